// The system optimizer's templates: the "Targets" page "SystemOptimization_Targets" of the
// container "System Optimization Control" and its ripple dialog "AddRipples".
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum SystemOptimizerTargetsControl : int32_t {
  kSysTgtOptimizeFrom = 4301,
  kSysTgtOptimizeTo = 4302,
  kSysTgtShapeFrom = 4303,
  kSysTgtRollOff = 4304,
  kSysTgtAttenuation = 4305,
  kSysTgtPrint = 4306,
  kSysTgtTarget = 4307,
  kSysTgtShapeTo = 4309,
  kSysTgtExcludeFrom = 4310,
  kSysTgtExcludeTo = 4311,
  kSysTgtAddRipples = 4312,
  kSysTgtPhaseFrom = 4340,
  kSysTgtPhaseTo = 4341,
  kSysTgtPhaseTarget = 4342,
  kSysTgtDriver1 = 4343,
  kSysTgtDriver2 = 4344,
  kSysTgtUseImported = 4355,
  kSysTgtClear = 4011,
  kSysTgtSlotKind1 = 4002,  // 4002..4006: the driver kinds of slots 1..5
};

const plat::DialogTemplate& SystemOptimizationTargetsTemplate();

}  // namespace kv
