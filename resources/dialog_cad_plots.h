// The templates of the crossover frequency plots' dialogs: the shared scale dialog "CAD_SCALES"
// ("CAD Frequency/Time Domain Scale": the frequency- and time-domain scale edits, the PPDR
// reference resistor, the test-signal buttons, the THD scale list, "Done", "Cancel", "Print")
// and the Compare page's label dialog "CAD_Overlap_Curves_Control" ("Floating Label Control":
// a check box and a label edit per compare slot).
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// "CAD_SCALES".
constexpr int32_t kCadScalesDone = 1;
constexpr int32_t kCadScalesCancel = 2;
constexpr int32_t kCadScalesSplCentre = 1801;
constexpr int32_t kCadScalesSplResolution = 1802;
constexpr int32_t kCadScalesImpedance = 1803;
constexpr int32_t kCadScalesGroupDelay = 1804;
constexpr int32_t kCadScalesVoutVin = 1806;
constexpr int32_t kCadScalesReferenceResistor = 1829;
constexpr int32_t kCadScalesSquareWave = 1840;
constexpr int32_t kCadScalesShortImpulse = 1841;
constexpr int32_t kCadScalesTimeFactor = 2107;
constexpr int32_t kCadScalesPower = 2115;
constexpr int32_t kCadScalesStepFunction = 2152;
constexpr int32_t kCadScalesImpulseDuration = 2153;
constexpr int32_t kCadScalesPhaseDriverA = 4343;
constexpr int32_t kCadScalesPhaseDriverB = 4344;
constexpr int32_t kCadScalesPrint = 4306;
constexpr int32_t kCadScalesThdList = 214;
constexpr int32_t kCadScalesTimeGroup = 61;
constexpr int32_t kCadScalesFrequencyGroup = 62;

// "CAD_Overlap_Curves_Control": box 10420 + j and label edit 10440 + j for compare slot j.
constexpr int32_t kCompareShowBoxBase = 10420;
constexpr int32_t kCompareLabelEditBase = 10440;

const plat::DialogTemplate& CadScalesTemplate();
const plat::DialogTemplate& CadOverlapCurvesControlTemplate();

}  // namespace kv
