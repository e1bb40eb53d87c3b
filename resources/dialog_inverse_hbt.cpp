// The minimum phase extraction screen at 500 x 342 units in the program's dialog font, placed
// at (200, 50).
#include "resources/dialog_inverse_hbt.h"

#include <array>

namespace kv {

namespace dialog_inverse_hbt {

using plat::ControlDef;
using K = plat::ControlKind;

constexpr auto kIh = std::to_array<ControlDef>({
    // The tails of the Hilbert-Bode models.
    {K::Static, -1, "High-Pass PHASE Equivalent To SPL", 4, 2, 120, 8},
    {K::Static, -1, "Stop", 4, 13, 20, 8},
    {K::Edit, kIhHighPassStop, "", 26, 11, 36, 11, plat::kCtlGroup},
    {K::Static, -1, "Slope", 66, 13, 20, 8},
    {K::Edit, kIhHighPassSlope, "", 88, 11, 36, 11},
    {K::Static, -1, "Low-Pass PHASE Equivalent To SPL", 130, 2, 120, 8},
    {K::Static, -1, "Start", 130, 13, 20, 8},
    {K::Edit, kIhLowPassStart, "", 152, 11, 36, 11},
    {K::Static, -1, "Slope", 192, 13, 20, 8},
    {K::Edit, kIhLowPassSlope, "", 214, 11, 36, 11},
    // The methods.
    {K::Button, kIhStartHbt, "Start HBT Method", 4, 26, 80, 12},
    {K::CheckBox, kIhLpStartSweep, "Sweep -Hz/+Hz...", 88, 27, 74, 10},
    {K::Button, kIhStartIhbt, "Start IHBT Method", 4, 40, 80, 12},
    {K::CheckBox, kIhConstraintSweep, "Sweep +5,+10...", 88, 41, 74, 10},
    {K::Static, -1, "From [Hz]", 166, 26, 40, 8},
    {K::Edit, kIhFrom, "", 166, 35, 40, 11},
    {K::Static, -1, "To [Hz]", 210, 26, 40, 8},
    {K::Edit, kIhTo, "", 210, 35, 40, 11},
    // The readouts.
    {K::Static, kIhCounterReadout, "Counter", 4, 56, 60, 8},
    {K::Static, kIhErrorReadout, "Error", 66, 56, 60, 8},
    {K::Static, kIhRunReadout, "Run", 128, 56, 60, 8},
    {K::Static, kIhConReadout, "Con", 190, 56, 60, 8},
    {K::Static, kIhBinsReadout, "Bins", 4, 66, 60, 8},
    {K::Static, kIhStepReadout, "Step", 66, 66, 60, 8},
    {K::Static, kIhGainReadout, "Gain", 128, 66, 60, 8},
    {K::Static, kIhAngleReadout, "Angle", 190, 66, 60, 8},
    {K::Static, -1, "Gain", 4, 78, 20, 8},
    {K::Edit, kIhGain, "", 26, 76, 40, 11},
    {K::Static, -1, "Angle", 70, 78, 22, 8},
    {K::Edit, kIhAngle, "", 94, 76, 40, 11},
    {K::Static, -1, "Time Step [ms]", 140, 78, 60, 8},
    {K::Edit, kIhTimeStep, "", 202, 76, 48, 11},
    // The progress strip.
    {K::Static, kIhStrip, "", 256, 2, 240, 88, plat::kCtlBorder},
    // The curve commands and the display checks.
    {K::GroupBox, kIhGroup,
     "1. Phase Reference --------------------- 2. Inverse HBT --------------- 2.1 Show ", 2, 91, 496,
     34},
    {K::Button, kIhAmplitudeFromMeasurement, "Amplitude From Measurement", 6, 100, 98, 11},
    {K::Button, kIhPhaseFromMeasurement, "Phase From Measurement", 106, 100, 88, 11},
    {K::Button, kIhPhaseFromHbt, "Phase From HBT", 6, 112, 62, 11},
    {K::Button, kIhPhaseFromGuiding, "Phase From Guiding Filter", 70, 112, 124, 11},
    {K::Button, kIhSplFromPhase, "SPL From Selected Phase", 198, 100, 92, 11},
    {K::Static, -1, "Constraint [dB]", 198, 114, 50, 8},
    {K::Edit, kIhConstraint, "", 250, 112, 40, 11},
    {K::Static, -1, "Error Split [Hz]", 294, 102, 54, 8},
    {K::Edit, kIhSplit, "", 294, 112, 54, 11},
    {K::CheckBox, kIhHbtError, "HBT Error Fcn", 352, 100, 66, 10},
    {K::CheckBox, kIhIhbtError, "IHBT Error Fcn", 352, 112, 66, 10},
    {K::CheckBox, kIhMeasuredPhase, "Measured Phase", 420, 100, 74, 10},
    {K::CheckBox, kIhHbtPhase, "HBT Phase", 420, 112, 74, 10},
    // The plot.
    {K::Static, kIhPlot, "", 2, 127, 496, 199},
    // Source, guiding filter and the screen's buttons.
    {K::CheckBox, kIhMls, "MLS", 4, 329, 28, 10},
    {K::CheckBox, kIhEss, "ESS", 34, 329, 28, 10},
    {K::CheckBox, kIhShowGuiding, "Show Minimum-Phase Guiding Filter", 64, 329, 128, 10},
    {K::Button, kIhCreateGuiding, "Create Minimum-Phase Guiding Filter", 194, 328, 130, 12},
    {K::Button, kIhNew, "New", 328, 328, 40, 12},
    {K::Button, kIhClear, "Clear", 370, 328, 40, 12},
    {K::Button, kIhHelp, "Help", 412, 328, 40, 12},
    {K::Button, kIhClose, "Close", 454, 328, 42, 12},
});

}  // namespace dialog_inverse_hbt

const plat::DialogTemplate& InverseHbtTemplate() {
  static const plat::DialogTemplate t{"InverseHBT",      "Minimum Phase Extraction", 200, 50, 500, 342,
                                      "",                8,
                                      plat::kDlgSysMenu, dialog_inverse_hbt::kIh};
  return t;
}

}  // namespace kv
