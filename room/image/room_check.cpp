// Room check, mode list and read-outs of the image method.
#include "room/image/room_check.h"

#include <cmath>
#include <cstdio>

#include "platform/controls.h"
#include "records/record_text.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr int32_t kModeIndexMax = 6;
constexpr float kModeLimitHz = 210.0f;
constexpr float kModeFloorHz = 1.0f;
constexpr double kHalfSoundSpeed = kImageSoundSpeed / 2.0;  // 172 m/s
constexpr float kSmallestSide = 1.0f;                      // m; a side must exceed it

// Positions are centimetres times 0.01 and sides decimal texts, both rounded to floats: a
// microphone on the wall may read a rounding above the side.
constexpr float kWallSlack = 1e-4f;  // m

bool Within(float value, float length) {
  return value >= -kWallSlack && value <= length + kWallSlack;
}

}  // namespace

const char* RoomCheckFailure(const RoomSize& room, float beta, const float speaker[3],
                             const float microphone[3]) {
  if (!(room.lx > kSmallestSide && room.ly > kSmallestSide && room.lz > kSmallestSide))
    return kRoomDimensionsError;
  if (!(microphone[1] > speaker[1])) return kRoomPositionError;
  const float lengths[3] = {room.lx, room.ly, room.lz};
  for (int32_t axis = 0; axis < 3; ++axis)
    if (!Within(speaker[axis], lengths[axis]) || !Within(microphone[axis], lengths[axis]))
      return kRoomPositionError;
  const double b = double(beta);
  if (!(b >= kWallReflectionMin && b <= kWallReflectionMax)) return kRoomReflectionError;
  return nullptr;
}

int32_t ListRoomModes(const RoomSize& room, char (*texts)[kRoomModeTextBytes]) {
  int32_t count = 0;
  for (int32_t nz = 0; nz <= kModeIndexMax; ++nz)
    for (int32_t ny = 0; ny <= kModeIndexMax; ++ny)
      for (int32_t nx = 0; nx <= kModeIndexMax; ++nx) {
        const double qx = nx / double(room.lx), qy = ny / double(room.ly),
                     qz = nz / double(room.lz);
        float f = float(kHalfSoundSpeed * std::sqrt(qx * qx + qy * qy + qz * qz));
        if (f >= kModeLimitHz) continue;
        if (f <= kModeFloorHz) f = kModeFloorHz;
        if (count < kRoomModeTexts && texts != nullptr) {
          const int32_t nonZero = (nx != 0) + (ny != 0) + (nz != 0);
          const char kind = nonZero <= 1 ? 'A' : nonZero == 2 ? 'T' : 'O';
          FormatFieldText(texts[count], kRoomModeTextBytes, "%c%d = %.2f Hz", kind, count,
                          double(f));
        }
        ++count;
      }
  return count;
}

int32_t ValidateRoomAndListModes(plat::Hwnd control) {
  const RoomSize room = ReadRoomSize();
  if (const char* failure =
          RoomCheckFailure(room, ReadWallReflection(), RoomImage.speaker, RoomImage.microphone)) {
    WarnUser(WindowHandle(kWinImageMethodAnalyser), failure);
    return 0;
  }
  plat::ListResetContent(control, kRoomModeList);
  const int32_t count = ListRoomModes(room, RoomImage.modeTexts);
  for (int32_t k = 0; k < count && k < kRoomModeTexts; ++k)
    plat::ListAddString(control, kRoomModeList, RoomImage.modeTexts[k]);
  return count;
}

int32_t ShowRoomDistances(plat::Hwnd control) {
  const float* s = RoomImage.speaker;
  const float* m = RoomImage.microphone;
  const float dx = m[0] - s[0], dy = m[1] - s[1], dz = m[2] - s[2];
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  const RoomSize room = ReadRoomSize();
  const float volume = room.lx * room.ly * room.lz;
  char text[64];
  std::snprintf(text, sizeof text, "Trans. Dist. = %.2f", double(distance));
  plat::SetDlgItemText(control, kRoomDistanceText, text);
  std::snprintf(text, sizeof text, "Encl. Vol. = %.2f", double(volume));
  plat::SetDlgItemText(control, kRoomVolumeText, text);
  return 0;
}

}  // namespace kv
