// "SpectrumAnalyser", the two-channel spectrum analyser: the plot across the
// top, and below it the generator, its levels and buttons, the analyser's
// lists, the warped mode, the display switches, the window preview and the
// meters.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kSpecClose = 2;
constexpr int32_t kSpecLevel1Label = 108;
constexpr int32_t kSpecLevel2Label = 109;
constexpr int32_t kSpecLevel3Label = 113;
constexpr int32_t kSpecWarpLabel = 117;
constexpr int32_t kSpecPrint = 1825;
constexpr int32_t kSpecRun = 10100;
constexpr int32_t kSpecStop = 10101;
constexpr int32_t kSpecOn = 10102;
constexpr int32_t kSpecOff = 10104;
constexpr int32_t kSpecPlot = 10105;
constexpr int32_t kSpecF1 = 10106;
constexpr int32_t kSpecF2 = 10107;
constexpr int32_t kSpecLevel2 = 10109;
constexpr int32_t kSpecRateList = 10120;
constexpr int32_t kSpecReadWave = 10124;
constexpr int32_t kSpecLevel1 = 10125;
constexpr int32_t kSpecInputMeter = 10128;
constexpr int32_t kSpecClear = 10137;
constexpr int32_t kSpecF3 = 10138;
constexpr int32_t kSpecLevel3 = 10139;
constexpr int32_t kSpecLock = 10140;
constexpr int32_t kSpecCycles = 10141;
constexpr int32_t kSpecDbList = 10144;
constexpr int32_t kSpecStore = 10154;
constexpr int32_t kSpecRefresh = 10155;
constexpr int32_t kSpecLine = 10156;
constexpr int32_t kSpecBar = 10157;
constexpr int32_t kSpecSine = 10180;
constexpr int32_t kSpecPinkNoise = 10181;
constexpr int32_t kSpecShowPeak = 10184;
constexpr int32_t kSpecShowCurrent = 10185;
constexpr int32_t kSpecSquare = 10188;
constexpr int32_t kSpecWhiteNoise = 10189;
constexpr int32_t kSpecToneburst = 10194;
constexpr int32_t kSpecOctaveList = 10195;
constexpr int32_t kSpecOutputMeter = 10200;
constexpr int32_t kSpecStatus = 10210;  // the stream problems
constexpr int32_t kSpecWarped = 10360;
constexpr int32_t kSpecWindowList = 10361;
constexpr int32_t kSpecWarpBar = 10362;
constexpr int32_t kSpecPreview = 10364;

const plat::DialogTemplate& SpectrumAnalyserTemplate();

}  // namespace kv
