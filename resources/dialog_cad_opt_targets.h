// The templates of the crossover optimizer's target pages and their ripple dialog:
// "CAD_Opt_Targets_Main" (tab "Targets" of "CAD Optimization Control": reference, ranges, shape),
// "CAD_Opt_Targets" (tab "Targets" of both plot controls: reference and shape, no ranges) and
// "AddRipples" ("Add Ripples": three ripples, each stepped by Peak, Dip, Narrow, Wide, Reset).
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum CadOptTargetsControl : int32_t {
  kTargetsSelectScales = 2,  // "CAD_Opt_Targets" only
  kTargetsHighPass = 1506,
  kTargetsLowPass = 1507,
  kTargetsFilterType = 1509,
  kTargetsAlignment = 1512,
  kTargetsQo = 1517,
  kTargetsClear = 4011,
  kTargetsOptimizeFrom = 4301,  // "CAD_Opt_Targets_Main" only: the four range edits
  kTargetsOptimizeTo = 4302,
  kTargetsShapeFrom = 4303,
  kTargetsRollOff = 4304,
  kTargetsAttenuation = 4305,
  kTargetsPrint = 4306,
  kTargetsShow = 4307,  // "Show Target" / "Plot Target"
  kTargetsShapeTo = 4309,
  kTargetsExcludeFrom = 4310,
  kTargetsExcludeTo = 4311,
  kTargetsAddRipples = 4312,
};

enum AddRipplesControl : int32_t {
  kRipplePeak1 = 4313,  // ripple k (0..2): Peak 4313 + 2k, Dip 4314 + 2k
  kRippleDip1 = 4314,
  kRippleNarrow1 = 4319,  // Narrow 4319 + 2k, Wide 4320 + 2k
  kRippleWide1 = 4320,
  kRippleFrequency1 = 4325,  // edits 4325 + k
  kRippleReset1 = 4328,      // 4328 + k
  kRippleClear = 4331,
  kRippleShowSpl = 4332,
  kRipplePrint = 4306,
  kRippleDone = 1823,
};
constexpr int32_t kAddRipplesDoneResult = 2;

const plat::DialogTemplate& CadOptTargetsMainTemplate();
const plat::DialogTemplate& CadOptTargetsTemplate();
const plat::DialogTemplate& AddRipplesTemplate();

}  // namespace kv
