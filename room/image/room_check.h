// The room check every image-method run makes before it computes anything, which also lists the
// rigid-wall modes of the room below 210 Hz, and the distance and volume read-outs of the control
// screen.
#pragma once

#include <cstdint>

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
// 1.0 m; the microphone above the speaker in Y and every coordinate of both within 0..L of its
// axis (outside, an image can fall on the microphone); the coefficient within its bounds.
const char* RoomCheckFailure(const RoomSize& room, float beta, const float speaker[3],
                             const float microphone[3]);

// The rigid-wall modes below 210 Hz for the index triples 0..6, height index outermost and
// length index innermost: f = 172 sqrt((nx/Lx)^2 + (ny/Ly)^2 + (nz/Lz)^2), at least 1 Hz, as
// "A%d = %.2f Hz" (at most one index non-zero), "T.." (two) or "O.." (three). Writes the first
// 100 texts; returns the count of all.
int32_t ListRoomModes(const RoomSize& room, char (*texts)[kRoomModeTextBytes]);

// The check on the room of project slot 1 and the working positions; on a failure its message
// (owned by the analyser window) and 0, the mode list left as it was. Otherwise the mode texts
// refilled, the first 100 in list 1003 of `control`, and the count of modes.
int32_t ValidateRoomAndListModes(plat::Hwnd control);

// "Trans. Dist. = %.2f" (speaker to microphone, m) and "Encl. Vol. = %.2f" (m^3) into the
// control screen. Returns 0.
int32_t ShowRoomDistances(plat::Hwnd control);

}  // namespace kv
