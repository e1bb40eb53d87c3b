// The room check every image-method run makes before it computes anything, which also lists every
// rigid-wall mode of the room below 210 Hz, and the distance and volume read-outs of the control
// screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"
#include "room/image/room_image_model.h"

namespace kv {

// Controls of the control screen these services write.
constexpr int32_t kRoomModeList = 1003;
constexpr int32_t kRoomDistanceText = 2006;
constexpr int32_t kRoomVolumeText = 2007;

constexpr char kRoomDimensionsError[] = "Room Dimensions Error";
constexpr char kRoomPositionError[] = "Loudspeaker - Mike Position Error";
constexpr char kRoomReflectionError[] = "Reflection Coefficient Out of Range";

// Bounds of the wall coefficient, compared in double with the coefficient read as a float.
constexpr double kWallReflectionMin = 0.00001;
constexpr double kWallReflectionMax = 0.99999;

// The message of the first check the room fails, or null when it passes: every side above
// 1.0 m and at most 100 m (a hall of a million modes below the list's top); the microphone above the speaker in Y and every coordinate of both within 0..L of its
// axis (outside, an image can fall on the microphone); the coefficient within its bounds.
const char* RoomCheckFailure(const RoomSize& room, float beta, const float speaker[3],
                             const float microphone[3]);

// One rigid-wall mode of the room: its indices and f = (c/2) sqrt((nx/Lx)^2 + (ny/Ly)^2 +
// (nz/Lz)^2), c the method's speed of sound.
struct RoomMode {
  int32_t nx, ny, nz;
  double hz;
};
// The top of the mode list, Hz: the method's grid ends just below it.
constexpr double kRoomModeTopHz = 210.0;
// Every mode below `topHz` (the indices not all 0), lowest first; equal frequencies in the
// order height, width, length index.
std::vector<RoomMode> RoomModesBelow(const RoomSize& room, double topHz);

// The list's rows for `modes`, numbered from 1 in their order: "A%d = %.2f Hz" for an axial
// mode (one index non-zero), "T.." tangential (two), "O.." oblique (three). A list box holds
// at most `kRoomModeRowsShown` of them; beyond, the last row says how many more there are
// ("... %d More").
constexpr int32_t kRoomModeRowsShown = 5000;
std::vector<std::string> RoomModeTexts(const std::vector<RoomMode>& modes);

// The caption above the list: "Room Modes" for a list of "***", "%d Room Modes" for a room's.
constexpr int32_t kRoomModeCaption = 102;
constexpr char kRoomModeCaptionText[] = "Room Modes";

// The check on the room of project slot 1 and the working positions; on a failure its message
// (owned by the analyser window) and 0, the mode list left as it was. Otherwise the mode texts
// refilled with every mode below 210 Hz, list 1003 of `control` holding all of them, the caption
// saying how many, and the count of modes.
int32_t ValidateRoomAndListModes(plat::Hwnd control);

// "Trans. Dist. = %.2f" (speaker to microphone, m) and "Encl. Vol. = %.2f" (m^3) into the
// control screen. Returns 0.
int32_t ShowRoomDistances(plat::Hwnd control);

}  // namespace kv
