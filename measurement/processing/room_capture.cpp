/*
 * Averages a measured SPL curve over the midband grid points and stores such a curve, less a
 * reference level, in the room-correction record.
 */
#include "measurement/processing/room_capture.h"

#include <cstdint>

#include "records/room_store.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

float MidBandMeanLevel(const float* spl) {
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (FrequencyGrid[i] > 200.0f && FrequencyGrid[i] < 2000.0f) {
      sum += spl[i];
      ++count;
    }
  // With no grid point in the band the sum is 0 and the divisor becomes 1, so the result is 0
  // instead of a division by zero.
  return float(sum / (count > 0 ? count : 1));
}

void CaptureRoomCorrection(const float* spl, float reference) {
  RoomCorrectionRecord* room = RoomCorrection;
  if (room == nullptr) return;
  const bool left = room->leftChannel == 1 || room->bothChannels == 1;
  const bool right = room->rightChannel == 1 || room->bothChannels == 1;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    if (left) room->Block(kRoomLeft, kRoomSpl)[i] = spl[i] - reference;
    if (right) room->Block(kRoomRight, kRoomSpl)[i] = spl[i] - reference;
  }
}

}  // namespace kv
