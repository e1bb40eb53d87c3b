// "NonCoherenceAnalyser", the non-coherence analyser: the plot across the top,
// and below it the generator, its levels and buttons, the rate, resolution and
// window lists with the window's graph, the display switches, the analysis
// edits, the reference's Sig Adj bar and the meters.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kNcdClose = 2;
constexpr int32_t kNcdLevel1Label = 108;
constexpr int32_t kNcdLevel2Label = 109;
constexpr int32_t kNcdLevel3Label = 113;
constexpr int32_t kNcdSigAdjLabel = 116;
constexpr int32_t kNcdPrint = 1825;
constexpr int32_t kNcdRun = 10100;
constexpr int32_t kNcdStop = 10101;
constexpr int32_t kNcdOn = 10102;
constexpr int32_t kNcdOff = 10104;
constexpr int32_t kNcdPlot = 10105;
constexpr int32_t kNcdF1 = 10106;
constexpr int32_t kNcdF2 = 10107;
constexpr int32_t kNcdLevel2 = 10109;
constexpr int32_t kNcdRateList = 10120;
constexpr int32_t kNcdReadWave = 10124;
constexpr int32_t kNcdLevel1 = 10125;
constexpr int32_t kNcdInputMeter = 10128;
constexpr int32_t kNcdClear = 10137;
constexpr int32_t kNcdF3 = 10138;
constexpr int32_t kNcdLevel3 = 10139;
constexpr int32_t kNcdLock = 10140;
constexpr int32_t kNcdCycles = 10141;
constexpr int32_t kNcdResolutionList = 10144;
constexpr int32_t kNcdStore = 10154;
constexpr int32_t kNcdRefresh = 10155;
constexpr int32_t kNcdSine = 10180;
constexpr int32_t kNcdPinkNoise = 10181;
constexpr int32_t kNcdShowReference = 10184;
constexpr int32_t kNcdShowSignal = 10185;
constexpr int32_t kNcdSquare = 10188;
constexpr int32_t kNcdWhiteNoise = 10189;
constexpr int32_t kNcdNormalize = 10192;
constexpr int32_t kNcdDelay = 10193;
constexpr int32_t kNcdToneburst = 10194;
constexpr int32_t kNcdShowNcd = 10195;
constexpr int32_t kNcdTo = 10196;
constexpr int32_t kNcdFrom = 10198;
constexpr int32_t kNcdOutputMeter = 10200;
constexpr int32_t kNcdStatus = 10210;  // the stream problems
constexpr int32_t kNcdSigAdjBar = 10360;
constexpr int32_t kNcdWindowList = 10361;
constexpr int32_t kNcdInputCal = 10363;
constexpr int32_t kNcdWindowGraph = 10364;

const plat::DialogTemplate& NonCoherenceAnalyserTemplate();

}  // namespace kv
