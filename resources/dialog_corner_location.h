// The template of the image method's control screen ("CornerLocation", "Image Method
// Control") with its control ids: the six position bars with their labels, the room size and
// wall coefficient edits, the mode and speed lists, the read-outs and the buttons. Control 999
// is the origin of the room sketch drawn on the dialog's surface.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kClSketchOrigin = 999;
constexpr int32_t kClModeCaption = 102;
constexpr int32_t kClClear = 1000;
constexpr int32_t kClModeList = 1003;
constexpr int32_t kClAbort = 1004;
constexpr int32_t kClSpeedList = 1005;
constexpr int32_t kClReflectionEdit = 1009;
constexpr int32_t kClLengthEdit = 1010;  // Lx
constexpr int32_t kClWidthEdit = 1011;   // Ly
constexpr int32_t kClHeightEdit = 1012;  // Lz
constexpr int32_t kClSpeakerZBar = 1013;
constexpr int32_t kClMikeZBar = 1014;
constexpr int32_t kClSpeakerXBar = 1015;
constexpr int32_t kClMikeXBar = 1016;
constexpr int32_t kClSpeakerYBar = 1017;
constexpr int32_t kClMikeYBar = 1018;
constexpr int32_t kClMikeXLabel = 2000;
constexpr int32_t kClMikeZLabel = 2001;
constexpr int32_t kClMikeYLabel = 2002;
constexpr int32_t kClSpeakerXLabel = 2003;
constexpr int32_t kClSpeakerZLabel = 2004;
constexpr int32_t kClSpeakerYLabel = 2005;
constexpr int32_t kClDistanceText = 2006;
constexpr int32_t kClVolumeText = 2007;
constexpr int32_t kClTruncationText = 2008;  // what the last run's images left out can cost
constexpr int32_t kClYourSystem = 708;
constexpr int32_t kClYourRoom = 709;
constexpr int32_t kClPrint = 4015;
constexpr int32_t kClDone = 2;

const plat::DialogTemplate& CornerLocationTemplate();

}  // namespace kv
