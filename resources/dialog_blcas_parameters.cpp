// The BL/Cas screen at 480 x 438 units in the program's dialog font at 10 points: the driver
// data, meter and model columns at the top left, the three groups of the measurement down the
// left side, the BL/Cas and sweep plots on the right and the excursion plot along the bottom.
#include "resources/dialog_blcas_parameters.h"

#include <array>

namespace kv {

namespace dialog_blcas_parameters {

using plat::ControlDef;
using K = plat::ControlKind;

// The length is deduced from the rows, so adding a control needs no count changed. The eight value
// labels take consecutive identifiers from kBlcA1Label in the order A1, A2, A4, AS, B1, B2, B4,
// BS: B4 is + 6. Reordering them, or giving one of the seven numbers after kBlcA1Label to another
// control, would put a value under the wrong bar or make two controls answer to one number. Fixed
// captions carry their own numbers between 101 and 136 instead of a shared -1, so a new caption
// needs one not yet used in this table.
constexpr auto kBlc = std::to_array<ControlDef>({
    {K::Static, kBlcCurvePlot, "", 180, 2, 275, 123},
    {K::Static, kBlcSweepPlot, "", 180, 140, 275, 128},
    {K::Static, kBlcExcursionPlot, "", 25, 285, 429, 141},
    {K::Static, kBlcMeter, "", 77, 8, 21, 93},
    // Driver data: label, edit, unit on each row.
    {K::Static, 103, "Driver Data", 3, 0, 50, 8},
    {K::Static, 114, "Re", 3, 11, 13, 8},
    {K::Edit, kBlcRe, "", 16, 10, 40, 10, plat::kCtlBorder},
    {K::Static, 115, "ohm", 58, 11, 17, 8},
    {K::Static, 116, "Vas", 3, 21, 13, 8},
    {K::Edit, kBlcVas, "", 16, 20, 40, 10, plat::kCtlBorder},
    {K::Static, 117, "Lt", 58, 21, 17, 8},
    {K::Static, 118, "Qm", 3, 31, 13, 8},
    {K::Edit, kBlcQm, "", 16, 30, 40, 10, plat::kCtlBorder},
    {K::Static, 119, "Qe", 3, 41, 13, 8},
    {K::Edit, kBlcQe, "", 16, 40, 40, 10, plat::kCtlBorder},
    {K::Static, 120, "BL", 3, 51, 13, 8},
    {K::Edit, kBlcBl, "", 16, 50, 40, 10, plat::kCtlBorder},
    {K::Static, 121, "N/A", 58, 51, 17, 8},
    {K::Static, 122, "Vb", 3, 62, 13, 8},
    {K::Edit, kBlcVb, "", 16, 61, 40, 10, plat::kCtlBorder},
    {K::Static, 123, "Lt", 58, 62, 17, 8},
    {K::Static, 124, "Qb", 3, 72, 13, 8},
    {K::Edit, kBlcQb, "", 16, 71, 40, 10, plat::kCtlBorder},
    {K::Static, 125, "Dia", 3, 82, 13, 8},
    {K::Edit, kBlcDia, "", 16, 81, 40, 10, plat::kCtlBorder},
    {K::Static, 126, "cm", 58, 82, 17, 8},
    {K::Static, 127, "Le", 3, 92, 13, 8},
    {K::Edit, kBlcLe, "", 16, 91, 40, 10, plat::kCtlBorder},
    {K::Static, 128, "H", 58, 92, 17, 8},
    {K::Static, 129, "Fs", 3, 102, 13, 8},
    {K::Edit, kBlcFs, "", 16, 101, 40, 10, plat::kCtlBorder},
    {K::Static, 130, "Hz", 58, 102, 17, 8},
    // The model: BL(x) terms, then Cas(x) terms, each bar with its value label below.
    {K::CheckBox, kBlcIncludeBl, "Include BL(x)", 105, 1, 70, 9},
    {K::ScrollBar, kBlcA1Bar, "", 104, 11, 60, 7},
    {K::Static, kBlcA1Label, "A1 = ", 109, 19, 55, 8},
    {K::ScrollBar, kBlcA2Bar, "", 104, 30, 60, 7},
    {K::Static, kBlcA1Label + 1, "A2 = ", 109, 38, 55, 8},
    {K::ScrollBar, kBlcA4Bar, "", 104, 48, 60, 7},
    {K::Static, kBlcA1Label + 2, "A4 = ", 109, 56, 55, 8},
    {K::ScrollBar, kBlcAsBar, "", 104, 66, 60, 7},
    {K::Static, kBlcA1Label + 3, "AS = ", 109, 74, 55, 8},
    {K::CheckBox, kBlcIncludeCas, "Include Cas(x)", 105, 87, 70, 9},
    {K::ScrollBar, kBlcB1Bar, "", 104, 97, 60, 7},
    {K::Static, kBlcA1Label + 4, "B1 = ", 109, 105, 55, 8},
    {K::ScrollBar, kBlcB2Bar, "", 104, 114, 60, 7},
    {K::Static, kBlcA1Label + 5, "B2 = ", 109, 122, 55, 8},
    {K::ScrollBar, kBlcB4Bar, "", 104, 131, 60, 7},
    {K::Static, kBlcA1Label + 6, "B4 = ", 109, 139, 55, 8},
    {K::ScrollBar, kBlcBsBar, "", 104, 149, 60, 7},
    {K::Static, kBlcA1Label + 7, "BS = ", 109, 158, 55, 8},
    {K::Button, kBlcPrint, "Print", 80, 170, 28, 12},
    {K::Button, kBlcClear, "Clear", 110, 170, 28, 12},
    {K::Button, kBlcDone, "Done", 140, 170, 28, 12},
    // The simulations.
    {K::Static, kBlcVinLabel, "Vin = ", 105, 184, 62, 8},
    {K::ScrollBar, kBlcVinBar, "", 100, 193, 60, 8},
    {K::Static, 135, "At:", 97, 204, 15, 8},
    {K::Edit, kBlcAt, "", 113, 203, 39, 10, plat::kCtlBorder},
    {K::Static, 136, "Hz", 154, 204, 14, 8},
    {K::Static, 133, "Time", 93, 218, 19, 8},
    {K::Edit, kBlcTime, "", 113, 217, 39, 10, plat::kCtlBorder},
    {K::Static, 134, "sec", 154, 218, 16, 8},
    {K::Button, kBlcSplThd, "SPL/THD", 110, 231, 45, 10},
    {K::Button, kBlcExcursion, "Excursion", 110, 244, 45, 10},
    // The tone burst.
    {K::GroupBox, 104, "Generate Tone Burst", 2, 112, 74, 72},
    {K::Edit, kBlcToneFrequency, "", 6, 122, 44, 10, plat::kCtlBorder},
    {K::Static, 101, "Hz", 53, 123, 14, 8},
    {K::Static, kBlcVolumeLabel, "", 6, 134, 66, 8},
    {K::ScrollBar, kBlcVolume, "", 6, 143, 66, 7},
    {K::Static, 102, "Sampling Rate", 6, 152, 66, 8},
    {K::ListBox, kBlcRateList, "", 6, 161, 36, 21, plat::kCtlBorder | plat::kCtlVScroll},
    {K::Button, kBlcStart, "Start", 45, 166, 28, 12},
    // The capture.
    {K::GroupBox, 107, "Capture Control", 2, 185, 90, 71},
    {K::Static, 109, "Linear Vin", 5, 196, 44, 8},
    {K::Edit, kBlcLinearVin, "", 50, 195, 30, 10, plat::kCtlBorder},
    {K::Static, 111, "V", 83, 196, 7, 8},
    {K::Static, 110, "Nonlinear Vin", 5, 207, 45, 8},
    {K::Edit, kBlcNonlinearVin, "", 50, 206, 30, 10, plat::kCtlBorder},
    {K::Static, 112, "V", 83, 207, 7, 8},
    {K::Static, 105, "Skip ", 5, 218, 44, 8},
    {K::Static, 106, "Transitions", 5, 226, 44, 8},
    {K::Edit, kBlcSkip, "", 50, 220, 30, 10, plat::kCtlBorder},
    {K::CheckBox, kBlcSaveLinear, "Save Linear", 4, 236, 61, 9},
    {K::Button, kBlcShowLow, "Show", 66, 235, 24, 10},
    {K::CheckBox, kBlcSaveNonlinear, "Save Nonlinear", 4, 246, 61, 9},
    {K::Button, kBlcShowHigh, "Show", 66, 245, 24, 10},
    // The fit.
    {K::GroupBox, 113, "Curve Fit Control", 2, 257, 165, 23},
    {K::Button, kBlcFindGain, "Find System Gain", 5, 267, 56, 10},
    {K::Button, kBlcNonlinearFit, "Nonlinear Fit", 63, 267, 46, 10},
    {K::Button, kBlcShowFit, "Show BL/Cas Fit", 111, 267, 54, 10},
});

}  // namespace dialog_blcas_parameters

// The groups down the left side are stacked one unit apart: the tone burst ends at 112 + 72 = 184
// and the capture starts at 185; the capture ends at 256 and the fit starts at 257. The fit ends
// at 280, five units above the excursion plot at 285. A taller group therefore means shifting
// everything below it, frames and contents alike, since contents are placed from the screen's
// corner and do not follow their frame. Across, the fit group ends at 167 and the plots start at
// 180, so there is little room to widen it.
const plat::DialogTemplate& BlCasParametersTemplate() {
  // Built once, on the first call, and constant afterwards; C++ makes that first initialisation
  // happen once even when two threads arrive together. The size of 480 by 438 leaves a margin
  // around the controls: the upper plots end furthest right, at 180 + 275 = 455, and the excursion
  // plot lowest, at 285 + 141 = 426, so 25 units stay free at the right and 12 at the bottom. The
  // 10 is the font's point size; the units are dialog units, which follow the font, so changing it
  // rescales the whole screen and not just its text.
  static const plat::DialogTemplate t{"BLCasParameters",
                                      "Non-linear Parameters Modeling / Extraction",
                                      0,
                                      0,
                                      480,
                                      438,
                                      "",
                                      10,
                                      plat::kDlgSysMenu,
                                      dialog_blcas_parameters::kBlc};
  // The object is static, so the reference outlives the call and each caller gets the same
  // template.
  return t;
}

}  // namespace kv
