// "DigiFilter", the digital filter screen: the rate, source and stream buttons with the volume,
// the stereo way boxes, one row per driver (switch, delay, offset, output link), the curve
// choice of the design plot, the component tweak list, the project buttons and the meters.
// The ids the digital equalizer shares carry no screen in their name.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kDspDone = 2;
constexpr int32_t kDspDelayOffset1 = 104;  // .. 107, offset [cm] of drivers 1..4
constexpr int32_t kDspVolumeText = 108;
constexpr int32_t kDfConeDelay1 = 114;     // .. 117, the "CD[ms]" column
constexpr int32_t kDspTweakList = 202;
constexpr int32_t kDspTweakBar = 203;
constexpr int32_t kDspTweakRestore = 204;
constexpr int32_t kDspTweakReadout = 120;
constexpr int32_t kDspProject1 = 811;      // .. 813
constexpr int32_t kDspDriver1 = 2150;      // "Dr 1" .. "Dr 4"
constexpr int32_t kDspPrint = 4306;
constexpr int32_t kDspStart = 10102;
constexpr int32_t kDspRateCombo = 10120;
constexpr int32_t kDspReadWav = 10124;
constexpr int32_t kDspVolumeBar = 10125;
constexpr int32_t kDspInputMeter = 10128;
constexpr int32_t kDspOutputMeter = 10129;
constexpr int32_t kDspStop = 10137;
constexpr int32_t kDspWay2 = 10154;        // "2x2-way", "2x3-way", "2x4-way", "2x5-way"
constexpr int32_t kDspWay5 = 10157;
constexpr int32_t kDspCalculate = 10205;
constexpr int32_t kDspClear = 10206;
constexpr int32_t kDfAmplitude = 10207;
constexpr int32_t kDfPhase = 10208;
constexpr int32_t kDspDelay1 = 10215;      // .. 10218, delay [ms] of drivers 1..4
constexpr int32_t kDspPlotSystem = 10220;
constexpr int32_t kDspLink1 = 10301;       // .. 10304, output link of drivers 1..4

const plat::DialogTemplate& DigiFilterTemplate();

}  // namespace kv
