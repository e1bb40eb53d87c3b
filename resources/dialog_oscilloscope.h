// "Oscilloscope", the two-channel oscilloscope: the screen, the vertical
// positions, trigger levels and delay on the right with the meters, the
// generator, its levels and the lists below.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// The same value as Win32's IDCANCEL. The ids here are sorted by number, not by place on the
// screen.
constexpr int32_t kScopeClose = 2;
// Ids are unique only within this dialog: 106, 107, 111 and 117 also occur on the component-meter
// page, for other controls.
constexpr int32_t kScopeY1Label = 106;
constexpr int32_t kScopeY2Label = 107;
constexpr int32_t kScopeLevel1Label = 108;
constexpr int32_t kScopeLevel2Label = 111;
constexpr int32_t kScopeLevel3Label = 117;
// Shared with the "Print" button of the component-meter page, as 10137 is with its "Clear".
constexpr int32_t kScopePrint = 1825;
constexpr int32_t kScopeRun = 10100;
constexpr int32_t kScopeStop = 10101;
constexpr int32_t kScopeOn = 10102;
constexpr int32_t kScopeOff = 10104;
constexpr int32_t kScopeScreen = 10105;
constexpr int32_t kScopeF1 = 10106;
constexpr int32_t kScopeF2 = 10107;
// The level bars are 10125, 10109 and 10139 and their labels 108, 111 and 117, so neither can be
// computed from a channel index.
constexpr int32_t kScopeLevel2 = 10109;
constexpr int32_t kScopeRateList = 10120;
constexpr int32_t kScopeReadWave = 10124;
constexpr int32_t kScopeLevel1 = 10125;
constexpr int32_t kScopeInputMeter = 10128;
constexpr int32_t kScopeClearScreen = 10137;
constexpr int32_t kScopeF3 = 10138;
constexpr int32_t kScopeLevel3 = 10139;
constexpr int32_t kScopeLock = 10140;
constexpr int32_t kScopeCycles = 10141;
constexpr int32_t kScopeVerticalList = 10144;
constexpr int32_t kScopeStore = 10154;
constexpr int32_t kScopeRefresh = 10155;
constexpr int32_t kScopeTimeBaseList = 10157;
// The waveform ids are not a closed range: 10180..10204 also takes in the position bars and sync
// buttons, and misses Read WAVE at 10124. Test them one by one.
constexpr int32_t kScopeSine = 10180;
constexpr int32_t kScopePinkNoise = 10181;
constexpr int32_t kScopeY1 = 10182;
constexpr int32_t kScopeY2 = 10183;
constexpr int32_t kScopeShowCh1 = 10184;
constexpr int32_t kScopeShowCh2 = 10185;
constexpr int32_t kScopeSquare = 10188;
constexpr int32_t kScopeWhiteNoise = 10189;
constexpr int32_t kScopeSyncCh1 = 10192;
constexpr int32_t kScopeSyncCh2 = 10193;
constexpr int32_t kScopeToneburst = 10194;
constexpr int32_t kScopeDelay = 10195;
constexpr int32_t kScopeSlopePos = 10196;
constexpr int32_t kScopeSlopeNeg = 10197;
constexpr int32_t kScopeTrigger1 = 10198;
constexpr int32_t kScopeTrigger2 = 10199;
constexpr int32_t kScopeOutputMeter = 10200;
constexpr int32_t kScopePulse = 10203;
constexpr int32_t kScopeBipolarPulse = 10204;
constexpr int32_t kScopeStatus = 10210;  // the stream problems

const plat::DialogTemplate& OscilloscopeTemplate();

}  // namespace kv
