// The template "CAD_Optimization_Main": the "Optimization" tab of "CAD Optimization Control", 204 x
// 191 units in 10-point Times New Roman. The component list (one row per component number,
// highlighted when picked), the run's buttons, the value sets' buttons, the step bar, the value
// list's area, the impedance constraint and conjugate boxes with their weight bar, the option
// combo and the two read-out lines.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum CadOptimizationMainControl : int32_t {
  kOptMainOptimize = 1,
  kOptMainListHeading = 101,
  kOptMainStepText = 102,  // the step read-out; the combo's label "Optimization:" has id 102 too
  kOptMainComponentList = 202,
  kOptMainWeightSpl = 4000,       // "%.2f" of 100 - zinWeight
  kOptMainWeightZin = 4001,       // "%.2f" of zinWeight
  kOptMainOptionCombo = 2011,     // the option row, ResponsePlotMode
  kOptMainImpedanceLine = 1200,   // "Zmin = %s,   Zin = %.2f,  Ztar = %s [ohm]"
  kOptMainValueList = 1400,       // the value list's area
  kOptMainProgressLine = 1500,    // "Cmp = %d, Error = %.1f, ZinErr = %.2f, Trial = %d"
  kOptMainNewValues = 4010,       // "New Val"
  kOptMainClear = 4011,
  kOptMainAbort = 4012,
  kOptMainPrint = 4306,
  kOptMainOldValues = 4308,       // "Old Val"
  kOptMainZinLimit = 4333,        // zinLimitText
  kOptMainLockAll = 4346,
  kOptMainWeightBar = 4347,       // zinWeight 0..100
  kOptMainConstraintApply = 4348, // zinConstraintOn
  kOptMainAccept = 4349,          // "Accept New Values"
  kOptMainConjugateApply = 4350,  // conjugateOn
  kOptMainZinTarget = 4351,       // zinTargetText
  kOptMainStepBar = 4352,         // stepPercent 1..200
};

const plat::DialogTemplate& CadOptimizationMainTemplate();

}  // namespace kv
