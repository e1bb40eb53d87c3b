// "THD_Analog_Dialog", the THD/IMD analyser: the distortion plot with its dB
// strip on the left, the input-voltage plot with its time labels below it, and
// on the right the three generators, the volumes, the sweep range, the
// display switches, the lists, the buttons and the meters.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kThdDone = 2;
constexpr int32_t kThdVolume1Label = 119;
constexpr int32_t kThdVolume2Label = 112;
constexpr int32_t kThdVolume3Label = 113;
constexpr int32_t kThdMasterLabel = 116;
constexpr int32_t kThdFrom = 4303;
constexpr int32_t kThdTo = 4309;
constexpr int32_t kThdStart = 10102;
constexpr int32_t kThdStop = 10137;
constexpr int32_t kThdVolume1 = 10125;
constexpr int32_t kThdInputMeter = 10128;
constexpr int32_t kThdOutputMeter = 10129;
constexpr int32_t kThdFm = 10180;
constexpr int32_t kThdF2Free = 10182;
constexpr int32_t kThdF2Ratio = 10183;
constexpr int32_t kThdF3Offset = 10184;
constexpr int32_t kThdF2Offset = 10185;
constexpr int32_t kThdF3Free = 10186;
constexpr int32_t kThdF3Ratio = 10187;
constexpr int32_t kThdF2LockOffset = 10188;
constexpr int32_t kThdVolume3 = 10189;
constexpr int32_t kThdShowHarmonics = 10190;
constexpr int32_t kThdRateList = 10191;
constexpr int32_t kThdSmoothingList = 10192;
constexpr int32_t kThdDoNotSweep = 10194;
constexpr int32_t kThdImd = 10195;
constexpr int32_t kThdSweep = 10196;
constexpr int32_t kThdMaster = 10197;
constexpr int32_t kThdUpdateSpectrum = 10199;
constexpr int32_t kThdF3LockOffset = 10200;
constexpr int32_t kThdF2FreeRun = 10201;
constexpr int32_t kThdF3FreeRun = 10202;
constexpr int32_t kThdF2LockRatio = 10203;
constexpr int32_t kThdF3LockRatio = 10204;
constexpr int32_t kThdClearPlots = 10206;
constexpr int32_t kThdVolume2 = 10209;
constexpr int32_t kThdNormalize = 10214;
constexpr int32_t kThdVoltagePlot = 10280;
constexpr int32_t kThdDistortionPlot = 10281;
constexpr int32_t kThdTimeStrip = 10282;
constexpr int32_t kThdDbStrip = 10283;
constexpr int32_t kThdPlotF2 = 10902;  // .. 10909 "Plot F9"

const plat::DialogTemplate& ThdAnalogTemplate();

}  // namespace kv
