// "SpectrumAnalyser", the two-channel spectrum analyser: the plot across the
// top, and below it the generator, its levels and buttons, the analyser's
// lists, the warped mode, the display switches, the window preview and the
// meters.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// Sorted by number, not by place on the screen. An id has to be unique only within its own dialog:
// 10137 is "Clear" here and kRcStop on the room correction screen.
constexpr int32_t kAnalyserClose = 2;
// The three level labels are not consecutive, 108, 109 and 113, so the third cannot be reached as
// the first plus two.
constexpr int32_t kAnalyserLevel1Label = 108;
constexpr int32_t kAnalyserLevel2Label = 109;
constexpr int32_t kAnalyserLevel3Label = 113;
constexpr int32_t kAnalyserWarpLabel = 117;
constexpr int32_t kAnalyserPrint = 1825;
constexpr int32_t kAnalyserRun = 10100;
constexpr int32_t kAnalyserStop = 10101;
constexpr int32_t kAnalyserOn = 10102;
constexpr int32_t kAnalyserOff = 10104;
constexpr int32_t kAnalyserPlot = 10105;
constexpr int32_t kAnalyserF1 = 10106;
constexpr int32_t kAnalyserF2 = 10107;
constexpr int32_t kAnalyserLevel2 = 10109;
constexpr int32_t kAnalyserRateList = 10120;
constexpr int32_t kAnalyserReadWave = 10124;
// The level bars are 10125, 10109 and 10139, in no numeric order, so each needs its own name in a
// lookup.
constexpr int32_t kAnalyserLevel1 = 10125;
constexpr int32_t kAnalyserInputMeter = 10128;
constexpr int32_t kAnalyserClear = 10137;
constexpr int32_t kAnalyserF3 = 10138;
constexpr int32_t kAnalyserLevel3 = 10139;
constexpr int32_t kAnalyserLock = 10140;
constexpr int32_t kAnalyserCycles = 10141;
constexpr int32_t kAnalyserDbList = 10144;
constexpr int32_t kAnalyserStore = 10154;
constexpr int32_t kAnalyserRefresh = 10155;
constexpr int32_t kAnalyserLine = 10156;
constexpr int32_t kAnalyserBar = 10157;
// The six sources do not form a range: kAnalyserShowPeak and kAnalyserShowCurrent lie between
// them, and kAnalyserReadWave is far below at 10124.
constexpr int32_t kAnalyserSine = 10180;
constexpr int32_t kAnalyserPinkNoise = 10181;
constexpr int32_t kAnalyserShowPeak = 10184;
constexpr int32_t kAnalyserShowCurrent = 10185;
constexpr int32_t kAnalyserSquare = 10188;
constexpr int32_t kAnalyserWhiteNoise = 10189;
constexpr int32_t kAnalyserToneburst = 10194;
constexpr int32_t kAnalyserOctaveList = 10195;
constexpr int32_t kAnalyserOutputMeter = 10200;
constexpr int32_t kAnalyserStatus = 10210;  // the stream problems
constexpr int32_t kAnalyserWarped = 10360;
constexpr int32_t kAnalyserWindowList = 10361;
constexpr int32_t kAnalyserWarpBar = 10362;
constexpr int32_t kAnalyserPreview = 10364;

const plat::DialogTemplate& SpectrumAnalyserTemplate();

}  // namespace kv
