// Room check, mode list and read-outs of the image method.
#include "room/image/room_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/controls.h"
#include "records/record_text.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr double kHalfSoundSpeed = kImageSoundSpeed / 2.0;  // 172 m/s
constexpr float kSmallestSide = 1.0f;                      // m; a side must exceed it
constexpr float kLargestSide = 100.0f;                     // m; a side may reach it

// Positions are centimetres times 0.01 and sides decimal texts, both rounded to floats: a
// microphone on the wall may read a rounding above the side.
constexpr float kWallSlack = 1e-4f;  // m

bool Within(float value, float length) {
  return value >= -kWallSlack && value <= length + kWallSlack;
}

}  // namespace

const char* RoomCheckFailure(const RoomSize& room, float beta, const float speaker[3],
                             const float microphone[3]) {
  for (const float side : {room.lx, room.ly, room.lz})
    if (!(side > kSmallestSide && side <= kLargestSide)) return kRoomDimensionsError;
  if (!(microphone[1] > speaker[1])) return kRoomPositionError;
  const float lengths[3] = {room.lx, room.ly, room.lz};
  for (int32_t axis = 0; axis < 3; ++axis)
    if (!Within(speaker[axis], lengths[axis]) || !Within(microphone[axis], lengths[axis]))
      return kRoomPositionError;
  const double b = double(beta);
  if (!(b >= kWallReflectionMin && b <= kWallReflectionMax)) return kRoomReflectionError;
  return nullptr;
}

std::vector<RoomMode> RoomModesBelow(const RoomSize& room, double topHz) {
  std::vector<RoomMode> modes;
  const double L[3] = {double(room.lx), double(room.ly), double(room.lz)};
  if (!(L[0] > 0.0 && L[1] > 0.0 && L[2] > 0.0) || !(topHz > 0.0)) return modes;
  // Along one axis f = c n / 2L, so no index above 2 L f_top / c gives a mode below the top.
  int32_t top[3];
  for (int32_t a = 0; a < 3; ++a) top[a] = int32_t(std::floor(topHz * L[a] / kHalfSoundSpeed));
  for (int32_t nz = 0; nz <= top[2]; ++nz)
    for (int32_t ny = 0; ny <= top[1]; ++ny)
      for (int32_t nx = 0; nx <= top[0]; ++nx) {
        if (nx == 0 && ny == 0 && nz == 0) continue;  // no wave: the room's static pressure
        const double qx = nx / L[0], qy = ny / L[1], qz = nz / L[2];
        const double f = kHalfSoundSpeed * std::sqrt(qx * qx + qy * qy + qz * qz);
        if (f < topHz) modes.push_back({nx, ny, nz, f});
      }
  // Modes of one frequency (a cube's, or sides in ratio) in the order of their indices, however
  // the rounding of each computation fell: frequencies compared to the microhertz.
  std::stable_sort(modes.begin(), modes.end(), [](const RoomMode& a, const RoomMode& b) {
    return std::llround(a.hz * 1e6) < std::llround(b.hz * 1e6);
  });
  return modes;
}

std::vector<std::string> RoomModeTexts(const std::vector<RoomMode>& modes) {
  std::vector<std::string> texts;
  const size_t shown = std::min(modes.size(), size_t(kRoomModeRowsShown));
  texts.reserve(shown + 1);
  char text[48];
  for (size_t k = 0; k < shown; ++k) {
    const RoomMode& m = modes[k];
    const int32_t nonZero = (m.nx != 0) + (m.ny != 0) + (m.nz != 0);
    const char kind = nonZero == 1 ? 'A' : nonZero == 2 ? 'T' : 'O';
    std::snprintf(text, sizeof text, "%c%zu = %.2f Hz", kind, k + 1, m.hz);
    texts.emplace_back(text);
  }
  if (shown < modes.size()) {
    std::snprintf(text, sizeof text, "... %zu More", modes.size() - shown);
    texts.emplace_back(text);
  }
  return texts;
}

int32_t ValidateRoomAndListModes(plat::Hwnd control) {
  const RoomSize room = ReadRoomSize();
  if (const char* failure =
          RoomCheckFailure(room, ReadWallReflection(), RoomImage.speaker, RoomImage.microphone)) {
    WarnUser(WindowHandle(kWinImageMethodAnalyser), failure);
    return 0;
  }
  const std::vector<RoomMode> modes = RoomModesBelow(room, kRoomModeTopHz);
  RoomImage.modeTexts = RoomModeTexts(modes);
  plat::ListResetContent(control, kRoomModeList);
  for (const std::string& text : RoomImage.modeTexts)
    plat::ListAddString(control, kRoomModeList, text);
  char caption[40];
  std::snprintf(caption, sizeof caption, "%zu %s", modes.size(), kRoomModeCaptionText);
  plat::SetDlgItemText(control, kRoomModeCaption, caption);
  return int32_t(modes.size());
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
