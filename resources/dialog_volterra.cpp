// The Volterra screen at 500 x 344 units in the 12-point face. The screen sets its controls at two
// pixels a unit (its picture is laid out in pixels), so that
// the parameter edits stand between the names (x 847) and the units (x 955) the picture draws
// 20 px apart, and the lower right corner holds the sweep, fit and level controls.
#include "resources/dialog_volterra.h"

#include <array>

namespace kv {

namespace dialog_volterra {

using plat::ControlDef;
using K = plat::ControlKind;

// The row count comes from the list, so a control can be added without touching a number.
// Parameter edit i stands at y = 2 + 10 i; edit 14 is at 142, or 284 pixels at two pixels a unit.
// In x the edits cover 437 to 474 units, 874 to 948 pixels, and so fit between the picture's names
// at 847 and units at 955. Moving an edit, or changing the order of the indices, puts its value
// beside the wrong name. There are two From/To pairs with the same captions: the sweep range at y
// = 239 and the fit range at y = 304, told apart by their ids.
constexpr auto kVolterra = std::to_array<ControlDef>({
    {K::Static, kVolterraPlotArea, "", 0, 0, 422, 228},
    {K::Edit, VolterraParameterEditId(0), "", 437, 2, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(1), "", 437, 12, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(2), "", 437, 22, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(3), "", 437, 32, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(4), "", 437, 42, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(5), "", 437, 52, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(6), "", 437, 62, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(7), "", 437, 72, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(8), "", 437, 82, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(9), "", 437, 92, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(10), "", 437, 102, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(11), "", 437, 112, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(12), "", 437, 122, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(13), "", 437, 132, 37, 10, plat::kCtlBorder},
    {K::Edit, VolterraParameterEditId(14), "", 437, 142, 37, 10, plat::kCtlBorder},
    {K::Static, kVolterraSamplingLabel, "Sampling", 422, 158, 40, 9},
    {K::ListBox, kVolterraRateList, "", 422, 168, 38, 48, plat::kCtlBorder | plat::kCtlVScroll},
    {K::Static, 111, "Lo", 463, 158, 8, 9},
    {K::Static, 112, "Ro", 471, 158, 10, 9},
    {K::Static, kVolterraOutputMeter, "", 461, 168, 19, 48, plat::kCtlBorder},
    {K::Static, 113, "Li", 482, 158, 8, 9},
    {K::Static, 114, "Ri", 490, 158, 9, 9},
    {K::Static, kVolterraCaptureMeter, "", 480, 168, 19, 48, plat::kCtlBorder},
    {K::Button, kVolterraSweep, "Sweep", 378, 226, 36, 12},
    {K::Button, kVolterraStopShow, "Stop/Show", 416, 226, 42, 12},
    {K::Button, kVolterraClear, "Clear", 460, 226, 36, 12},
    {K::Static, 115, "From", 378, 241, 20, 9},
    {K::Edit, kVolterraSweepFrom, "", 399, 239, 30, 11, plat::kCtlBorder},
    {K::Static, 116, "To", 432, 241, 10, 9},
    {K::Edit, kVolterraSweepTo, "", 443, 239, 36, 11, plat::kCtlBorder},
    {K::Static, 117, "Hz", 482, 241, 14, 9},
    {K::Button, kVolterraPlotModel, "Plot Model", 378, 252, 46, 12},
    {K::Static, 118, "SPL", 427, 254, 16, 9},
    {K::Edit, kVolterraSplOffset, "", 443, 252, 26, 11, plat::kCtlBorder},
    {K::Static, 119, "+/-dB", 471, 254, 26, 9},
    {K::Button, kVolterraManualFit, "Manual Fit F1", 378, 265, 60, 12},
    {K::Button, kVolterraPrint, "Print", 440, 265, 27, 12},
    {K::Button, kVolterraDone, "Done", 469, 265, 27, 12},
    {K::Static, 122, "Slope", 378, 280, 22, 9},
    {K::Edit, kVolterraSlopeEdit, "", 401, 278, 28, 11, plat::kCtlBorder},
    {K::Static, 123, "dB", 430, 280, 12, 9},
    {K::Static, 124, "To", 443, 280, 10, 9},
    {K::Edit, kVolterraCornerEdit, "", 454, 278, 28, 11, plat::kCtlBorder},
    {K::Static, 125, "Hz", 484, 280, 14, 9},
    {K::Button, kVolterraFitF2, "Fit F2", 378, 291, 36, 12},
    {K::Button, kVolterraFitF3, "Fit F3", 416, 291, 36, 12},
    {K::Button, kVolterraAbort, "Abort", 454, 291, 36, 12},
    {K::Static, 126, "From", 378, 306, 20, 9},
    {K::Edit, kVolterraFitFromEdit, "", 399, 304, 30, 11, plat::kCtlBorder},
    {K::Static, 127, "To", 432, 306, 10, 9},
    {K::Edit, kVolterraFitToEdit, "", 443, 304, 36, 11, plat::kCtlBorder},
    {K::Static, 128, "Hz", 482, 306, 14, 9},
    {K::Static, kVolterraVolumeLabel, "Volume", 378, 319, 52, 9},
    {K::ScrollBar, kVolterraVolumeBar, "", 432, 318, 64, 10},
});

}  // namespace dialog_volterra

// Returns the same read-only template on each call, so the reference may be kept. The table behind
// it is a constant of this file, and the ids in it, including those worked out by
// VolterraParameterEditId, are fixed at compile time.
const plat::DialogTemplate& VolterraTemplate() {
  // At two pixels a unit the 500 x 344 units become 1000 x 688 pixels. The rectangles only match
  // the picture at that fixed factor: a scale worked out from the 12-point font instead would
  // shift the edits away from the drawn names and units. The meters reach x = 499, so there is no
  // room left on the right, while below the volume bar, which ends at y = 328, 16 units remain.
  // The caption and the system menu make it a window of its own rather than a tab page.
  static const plat::DialogTemplate t{"Volterra",
                                      "Non-linear Parameters Extraction",
                                      10,
                                      10,
                                      500,
                                      344,
                                      "",
                                      12,
                                      plat::kDlgSysMenu,
                                      dialog_volterra::kVolterra};
  return t;
}

}  // namespace kv
