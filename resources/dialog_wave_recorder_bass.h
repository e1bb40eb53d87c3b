// "WaveRecorder_Bass", the bass processor: the plot across the top; below it
// the five equalizer sections side by side with the meters at their right;
// then the rate list, the monitor, recorder and screen buttons, the output
// level, the equalizer's buttons and switches, and the bass synthesizer's band
// and level.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kBassDone = 2;
constexpr int32_t kBassOutputLevelLabel = 108;
constexpr int32_t kBassSynthLevelLabel = 122;
constexpr int32_t kBassStartMonitor = 2150;
constexpr int32_t kBassStopMonitor = 2151;
constexpr int32_t kBassHighPassType = 4400;
constexpr int32_t kBassHighPassSlope = 4401;
constexpr int32_t kBassHighPassFo = 4402;
constexpr int32_t kBassShelf1Type = 4406;
constexpr int32_t kBassShelf1Fo = 4407;
constexpr int32_t kBassShelf1Gain = 4408;
constexpr int32_t kBassShelf2Type = 4410;
constexpr int32_t kBassShelf2Fo = 4411;
constexpr int32_t kBassShelf2Gain = 4412;
constexpr int32_t kBassLowPassType = 4420;
constexpr int32_t kBassLowPassSlope = 4421;
constexpr int32_t kBassLowPassFo = 4422;
constexpr int32_t kBassNotchType = 4430;
constexpr int32_t kBassNotchQ = 4431;
constexpr int32_t kBassNotchGain = 4432;
constexpr int32_t kBassNotchFo = 4433;
constexpr int32_t kBassF1 = 4440;
constexpr int32_t kBassF2 = 4441;
constexpr int32_t kBassSynthLevel = 4442;
constexpr int32_t kBassShowEq = 4500;
constexpr int32_t kBassAllFlat = 4501;
constexpr int32_t kBassBypassEq = 4502;
constexpr int32_t kBassLongFft = 4503;
constexpr int32_t kBassStartRecorder = 10102;
constexpr int32_t kBassPlot = 10105;
constexpr int32_t kBassRateList = 10120;
constexpr int32_t kBassReadWav = 10124;
constexpr int32_t kBassOutputLevel = 10125;
constexpr int32_t kBassInputMeter = 10128;
constexpr int32_t kBassOutputMeter = 10129;
constexpr int32_t kBassStopRecorder = 10137;

const plat::DialogTemplate& WaveRecorderBassTemplate();

}  // namespace kv
