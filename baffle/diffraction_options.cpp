// Start-up values of the diffraction settings and the piston segment row kept
// with the working design.
#include "baffle/diffraction_options.h"

#include "data/driver_file.h"

namespace kv {

DiffractionOptionValues DiffractionOptions;
RoomSpeakerPosition RoomGainSpeaker;
int32_t ListeningSphericalFlag = 1;

void ResetDiffractionOptions() {
  DiffractionOptions = DiffractionOptionValues{};
  RoomGainSpeaker = RoomSpeakerPosition{};
  ListeningSphericalFlag = 1;
}

int32_t PistonSegments() {
  const int32_t row = WorkingDesign.piston_segment_count;
  return row >= 0 && row <= 12 ? row : 0;
}

void SetPistonSegments(int32_t row) {
  WorkingDesign.piston_segment_count = row >= 0 && row <= 12 ? row : 0;
}

}  // namespace kv
