// The "TransferFunction" page template: a child dialog placed below the tab
// strip of the driver editor container's tab control.
#include "resources/dialog_transfer_function.h"

namespace kv {

namespace dialog_transfer_function {

using plat::ControlDef;
using plat::ControlKind;

// Captions and group boxes share the id -1, so they cannot be told apart by id; a text that
// changes at run time needs an id of its own, like the distance text and the filter read-outs. Do
// not derive the impedance ids from the SPL ids by an offset: the SPL side numbers Hilbert-Bode
// (5009, 5010) before reference (5011, 5012), the impedance side the other way round, so 5009 + 4
// = 5013 is the reference modulus, not the Hilbert-Bode one. The "[dB/oct]" beside the Pin edit
// belongs to the slopes in the row above; Pin is in watts.
constexpr ControlDef kControls[] = {
    // The SPL side.
    {ControlKind::GroupBox, -1, "SPL Hilbert-Bode -- SPL Reference", 2, 0, 148, 86},
    {ControlKind::Static, -1, "High-Pass Tail", 6, 9, 66, 8},
    {ControlKind::Static, -1, "Low-Pass Tail", 78, 9, 66, 8},
    {ControlKind::Static, -1, "Stop [Hz]", 6, 21, 32, 8},
    {ControlKind::Edit, kTfSplHighPassStop, "", 40, 19, 34, 11, plat::kCtlGroup},
    {ControlKind::Static, -1, "Start [Hz]", 78, 21, 32, 8},
    {ControlKind::Edit, kTfSplLowPassStart, "", 112, 19, 34, 11},
    {ControlKind::Static, -1, "Slope", 6, 34, 32, 8},
    {ControlKind::Edit, kTfSplHighPassSlope, "", 40, 32, 34, 11},
    {ControlKind::Static, -1, "Slope", 78, 34, 32, 8},
    {ControlKind::Edit, kTfSplLowPassSlope, "", 112, 32, 34, 11},
    {ControlKind::Static, -1, "Pin [Watt]", 6, 47, 32, 8},
    {ControlKind::Edit, kTfInputPower, "", 40, 45, 58, 11},
    {ControlKind::Static, -1, "[dB/oct]", 104, 47, 40, 8},
    {ControlKind::Static, -1, "Hilbert-Bode", 6, 60, 50, 8},
    {ControlKind::Button, kTfSplHbtAmplitude, "Amplitude", 58, 58, 44, 12},
    {ControlKind::Button, kTfSplHbtPhase, "Phase", 104, 58, 42, 12},
    {ControlKind::Static, -1, "Reference", 6, 74, 50, 8},
    {ControlKind::Button, kTfSplReferenceAmplitude, "Amplitude", 58, 72, 44, 12},
    {ControlKind::Button, kTfSplReferencePhase, "Phase", 104, 72, 42, 12},
    // The impedance side.
    {ControlKind::GroupBox, -1, "Zin Hilbert-Bode -- Zin Reference", 152, 0, 140, 86},
    {ControlKind::Static, -1, "High-Pass Tail", 156, 9, 64, 8},
    {ControlKind::Static, -1, "Low-Pass Tail", 222, 9, 66, 8},
    {ControlKind::Static, -1, "Stop [Hz]", 156, 21, 30, 8},
    {ControlKind::Edit, kTfZinHighPassStop, "", 188, 19, 32, 11},
    {ControlKind::Static, -1, "Start [Hz]", 222, 21, 32, 8},
    {ControlKind::Edit, kTfZinLowPassStart, "", 256, 19, 32, 11},
    {ControlKind::Static, -1, "Slope", 156, 34, 30, 8},
    {ControlKind::Edit, kTfZinHighPassSlope, "", 188, 32, 32, 11},
    {ControlKind::Static, -1, "Slope", 222, 34, 32, 8},
    {ControlKind::Edit, kTfZinLowPassSlope, "", 256, 32, 32, 11},
    {ControlKind::Static, -1, "Slopes in [dB/oct]", 156, 47, 132, 8},
    {ControlKind::Static, -1, "Hilbert-Bode", 156, 60, 50, 8},
    {ControlKind::Button, kTfZinHbtModulus, "Modulus", 204, 58, 42, 12},
    {ControlKind::Button, kTfZinHbtPhase, "Phase", 248, 58, 40, 12},
    {ControlKind::Static, -1, "Reference", 156, 74, 46, 8},
    {ControlKind::Button, kTfZinReferenceModulus, "Modulus", 204, 72, 42, 12},
    {ControlKind::Button, kTfZinReferencePhase, "Phase", 248, 72, 40, 12},
    // Commands, distance and its options.
    {ControlKind::Button, kTfNew, "New", 2, 88, 36, 12},
    {ControlKind::Button, kTfClear, "Clear", 40, 88, 36, 12},
    {ControlKind::Button, kTfPhaseDifference, "Phase Difference", 78, 88, 72, 12},
    {ControlKind::Button, kTfHelp, "Help", 152, 88, 36, 12},
    {ControlKind::CheckBox, kTfDistanceInPhase, "Include Distance In PHASE Plots", 2, 101, 145,
     10},
    {ControlKind::CheckBox, kTfDistanceInAmplitude, "Include Distance In AMPLITUDE Plots", 149,
     101, 145, 10},
    {ControlKind::ScrollBar, kTfDistanceBar, "", 2, 112, 98, 10},
    {ControlKind::Static, kTfDistanceText, "Dist = 0.00000[m], Delay = 0.00000[ms]", 104, 113,
     188, 8},
    // The guiding filter.
    {ControlKind::GroupBox, -1, "Guiding Filter Optimizer", 296, 0, 169, 123},
    {ControlKind::Static, -1, "From [Hz]", 300, 9, 52, 8},
    {ControlKind::Edit, kTfFrom, "", 300, 18, 52, 11},
    {ControlKind::Static, -1, "To [Hz]", 356, 9, 52, 8},
    {ControlKind::Edit, kTfTo, "", 356, 18, 52, 11},
    {ControlKind::Static, -1, "Level [dB]", 412, 9, 50, 8},
    {ControlKind::Edit, kTfLevel, "", 412, 18, 50, 11},
    {ControlKind::Button, kTfCreateGuidingFilter, "Create Minimum-Phase Guiding Filter", 300, 32,
     162, 12},
    {ControlKind::Button, kTfStartFilter, "Start Filter", 300, 46, 70, 12},
    {ControlKind::CheckBox, kTfShowGuidingFilter, "Show Minimum-Phase Guiding Filter", 300, 60,
     162, 10},
    {ControlKind::Static, kTfCountReadout, "Counter", 300, 73, 80, 8},
    {ControlKind::Static, kTfErrorReadout, "Error", 300, 81, 80, 8},
    {ControlKind::Static, kTfRunReadout, "Run #", 300, 89, 80, 8},
    {ControlKind::Static, kTfLevelReadout, "Level", 300, 97, 80, 8},
    {ControlKind::Static, kTfHighPassReadout, "HP", 382, 73, 80, 8},
    {ControlKind::Static, kTfHighVariableReadout, "HPV", 382, 81, 80, 8},
    {ControlKind::Static, kTfHighSlopeReadout, "SL", 382, 89, 80, 8},
    {ControlKind::Static, kTfLowPassReadout, "LP", 382, 97, 80, 8},
    {ControlKind::Static, kTfLowVariableReadout, "LPV", 382, 105, 80, 8},
    {ControlKind::Static, kTfLowSlopeReadout, "SL", 382, 113, 80, 8},
};

}  // namespace dialog_transfer_function

// Each call returns the same object, so callers may keep the reference but must not free it. The
// controls sit in three blocks side by side: SPL from x = 2 to 150, impedance from 152 to 292 and
// the guiding filter from 296 to 465, which leaves 2 units at the right edge of the 467. A wider
// block therefore means moving its neighbours and raising the page width with them.
const plat::DialogTemplate& TransferFunctionTemplate() {
  // The values run name, caption, x, y, width, height, font face, point size, style and controls.
  // With the child style and no caption the page depends on a container window, and y = 16 keeps
  // it clear of the tab strip. The height of 125 is nearly used up: the guiding filter group ends
  // at 123 and the distance bar at 112 + 10 = 122, so another row needs a taller page. The two
  // read-outs that start as "SL" differ by position and id: 122 stands in the HP block at y = 89,
  // 128 in the LP block at y = 113.
  static const plat::DialogTemplate kTemplate{"TransferFunction",
                                              "",
                                              2,
                                              16,
                                              467,
                                              125,
                                              "",
                                              8,
                                              plat::kDlgChild,
                                              dialog_transfer_function::kControls};
  // The table holds no ranges or start values for the scroll bar and the edits, so whoever builds
  // the page from it has to supply them.
  return kTemplate;
}

}  // namespace kv
