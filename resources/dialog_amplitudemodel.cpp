// The "AmplitudeModel" page template: a child dialog placed below the tab
// strip of the driver editor container's tab control.
#include "resources/dialog_amplitudemodel.h"

namespace kv {

namespace dialog_amplitudemodel {

using plat::ControlDef;
using plat::ControlKind;

// Shared by the three list boxes. The dip/peak list needs the scroll bar: it holds fifty
// frequencies in 96 units of height, room for about a dozen lines of the 8-unit height the labels
// use.
constexpr uint32_t kList = plat::kCtlVScroll;

// A row gives kind, identifier, text, x, y, width, height and, where needed, a style. Labels and
// the group box share -1, as no code can address them singly; the others take their identifier
// from the header's enum. Positions count from the page's corner, even inside the group box: its
// contents start at 334 because the box starts at 330. Columns are tight: the two diffraction
// buttons cover 192 to 258 and 260 to 326, ending level with the 134-unit Calculate button above,
// so widening one means moving its neighbours.
constexpr ControlDef kControls[] = {
    // (1) and (2): the slopes.
    {ControlKind::Static, -1, "(1) HP F(3dB)", 4, 2, 60, 8},
    {ControlKind::Edit, kAmpHighPassCorner, "", 4, 11, 44, 12, plat::kCtlGroup},
    {ControlKind::Static, -1, "Hz", 50, 13, 12, 8},
    {ControlKind::ListBox, kAmpHighPassOrder, "", 4, 25, 56, 36, kList},
    {ControlKind::Static, -1, "(2) LP F(3dB)", 66, 2, 60, 8},
    {ControlKind::Edit, kAmpLowPassCorner, "", 66, 11, 44, 12},
    {ControlKind::Static, -1, "Hz", 112, 13, 12, 8},
    {ControlKind::ListBox, kAmpLowPassOrder, "", 66, 25, 56, 36, kList},
    // (3): the dip/peak sections.
    {ControlKind::Static, -1, "(3) Dip / Peak", 128, 2, 60, 8},
    {ControlKind::ListBox, kAmpDipList, "", 128, 11, 60, 96, kList},
    {ControlKind::Static, -1, "Freq:", 4, 66, 20, 8},
    {ControlKind::Edit, kAmpDipFrequency, "", 26, 64, 60, 12},
    {ControlKind::Static, -1, "Hz", 88, 66, 12, 8},
    {ControlKind::Button, kAmpPeak, "Peak", 4, 80, 56, 12},
    {ControlKind::Button, kAmpDip, "Dip", 66, 80, 56, 12},
    {ControlKind::Button, kAmpNarrow, ">> Narrow <<", 4, 94, 56, 12},
    {ControlKind::Button, kAmpWide, "<< Wide >>", 66, 94, 56, 12},
    // Steps 1 to 3.
    {ControlKind::Static, -1, "1. Calculate (1)+(2)+(3) SPL+Phase (Typically 2PI-6dB SPL)", 192, 2,
     134, 16},
    {ControlKind::Button, kAmpCalculate, "Calculate (1)+(2)+(3) SPL+Phase", 192, 19, 134, 14},
    {ControlKind::Static, -1, "2. Add Pre-Calculated Diffraction (Now, it's 4PI SPL)", 192, 37, 134,
     16},
    {ControlKind::Button, kAmpMinusDiffraction, "-Diffraction", 192, 54, 66, 14},
    {ControlKind::Button, kAmpPlusDiffraction, "+Diffraction", 260, 54, 66, 14},
    {ControlKind::Static, -1, "3. Move SPL Level Up/Down (If you need to)", 192, 72, 134, 16},
    {ControlKind::Edit, kAmpLevelShift, "", 192, 89, 40, 12},
    {ControlKind::Static, -1, "dB", 234, 91, 12, 8},
    {ControlKind::Button, kAmpAddLevel, "Add dBs To Current SPL", 192, 104, 134, 14},
    // The enclosure take-over.
    {ControlKind::GroupBox, -1, "SPL / Zin from Enclosure Design", 330, 0, 135, 123},
    {ControlKind::Static, -1, "Frequency Range in Enclosure ", 334, 10, 129, 8},
    {ControlKind::Static, -1, "Design Screen SHOULD match ", 334, 18, 129, 8},
    {ControlKind::Static, -1, "Driver Editor Screen", 334, 26, 129, 8},
    {ControlKind::Static, -1, "SPL + Zin Must Be Plotted First", 334, 36, 129, 8},
    {ControlKind::Static, -1, "Diffraction Must Be Plotted First", 334, 44, 129, 8},
    {ControlKind::CheckBox, kAmpIncludeDiffraction, "Include Diffraction", 334, 55, 129, 10},
    {ControlKind::CheckBox, kAmpSplice, "Splice Measured SPL Above", 334, 67, 129, 10},
    {ControlKind::Edit, kAmpSpliceFrequency, "", 334, 80, 50, 12},
    {ControlKind::Static, -1, "Hz", 386, 82, 12, 8},
    {ControlKind::Edit, kAmpSpliceLevel, "", 402, 80, 40, 12},
    {ControlKind::Static, -1, "dB", 444, 82, 12, 8},
    {ControlKind::Button, kAmpGetSplZin, "Get SPL+Zin", 334, 98, 129, 16},
};

}  // namespace dialog_amplitudemodel

// The template is built on the first call and shared by all later ones; the reference stays valid
// until the program ends, so callers neither copy nor free it.
const plat::DialogTemplate& AmplitudeModelTemplate() {
  // The numbers are x 2, y 16, width 467 and height 125; the 16 keeps the page below the tab
  // strip. The group box reaches furthest, to 330 + 135 = 465 across and 123 down, which leaves 2
  // units each way. A control placed beyond that needs a larger page here, and the size quoted in
  // the header changed with it.
  static const plat::DialogTemplate kTemplate{"AmplitudeModel",
                                              "",
                                              2,
                                              16,
                                              467,
                                              125,
                                              "",
                                              8,
                                              plat::kDlgChild,
                                              dialog_amplitudemodel::kControls};
  return kTemplate;
}

}  // namespace kv
