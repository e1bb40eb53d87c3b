// The system optimizer's templates: the "Targets" page "SystemOptimization_Targets" of the
// container "System Optimization Control", its ripple dialog "AddRipples" and the
// "Optimization" page "SystemOptimization_Main".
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

// "SystemOptimization_Main". The value-list area is static 1400, the readouts statics 1500
// (progress) and 1200 (impedance), "Abort" 4012 (component_value_list.h, system_optimizer_run.h).
enum SystemOptimizationMainControl : int32_t {
  kSysOptHeading = 101,
  kSysOptStepLabel = 102,  // "Step = %d %%"
  kSysOptList = 202,       // the component numbers; double click picks or drops one
  kSysOptOptimize = 1,
  kSysOptAmplLabel = 4000,  // 100 - zinWeight
  kSysOptZinLabel = 4001,   // zinWeight
  kSysOptNewValues = 4010,
  kSysOptClear = 4011,
  kSysOptPrint = 4306,
  kSysOptOldValues = 4308,
  kSysOptZinLimit = 4333,
  kSysOptLockAll = 4346,
  kSysOptWeightBar = 4347,
  kSysOptZinApply = 4348,
  kSysOptAccept = 4349,
  kSysOptPhaseApply = 4350,
  kSysOptStepBar = 4352,
  kSysOptRow = 2011,  // the option row, ResponsePlotMode
};

const plat::DialogTemplate& SystemOptimizationMainTemplate();

}  // namespace kv
