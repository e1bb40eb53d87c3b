// The "ImpedanceModel" page template: a child dialog placed below the tab
// strip of the driver editor container's tab control. The two picture
// windows are made by the page at kImpPreviewFrameUnits and
// kImpCurvesFrameUnits.
#include "resources/dialog_impedancemodel.h"

namespace kv {

namespace dialog_impedancemodel {

using plat::ControlDef;
using plat::ControlKind;

// Describes the impedance model page: three parameter sets side by side, the chooser between them,
// and the enclosure list and buttons. This helper gives the top of line k in the left column, 2
// for the first and 102 for the eleventh, and the constant table uses it for each edit there, with
// the labels 2 units lower. The other columns use written-out coordinates on the same 10 unit
// pitch. The finished table goes into a template that is built on first use and then shared.
constexpr int16_t Row(int k) {
  return int16_t(2 + 10 * k);
}

// The left edits run from 4201 to 4211 in row order, so the edit on line k has id 4201 + k,
// matching the range named in the header; a line inserted in the middle would shift that relation.
// Id 4212 is skipped because it belongs to a picture window, and the motor edits continue with
// 4213 to 4216. The group flag on the first radio button and the next one, on the static right
// after the third, enclose exactly the three choices, so keep other controls out from between
// them. No control reaches past x = 274, which keeps the picture windows, starting at 278,
// uncovered.
constexpr ControlDef kControls[] = {
    // The expanded L-R model.
    {ControlKind::Static, -1, "Le(1kHz):", 2, Row(0) + 2, 40, 8},
    {ControlKind::Edit, 4201, "", 43, Row(0), 28, 10, plat::kCtlGroup},
    {ControlKind::Static, -1, "mH", 73, Row(0) + 2, 34, 8},
    {ControlKind::Static, -1, "Ze(10kHz):", 2, Row(1) + 2, 40, 8},
    {ControlKind::Edit, 4202, "", 43, Row(1), 28, 10},
    {ControlKind::Static, -1, "ohm", 73, Row(1) + 2, 34, 8},
    {ControlKind::Static, -1, "R1", 2, Row(2) + 2, 40, 8},
    {ControlKind::Edit, 4203, "", 43, Row(2), 28, 10},
    {ControlKind::Static, -1, "% of Ze ", 73, Row(2) + 2, 34, 8},
    {ControlKind::Static, -1, "L1", 2, Row(3) + 2, 40, 8},
    {ControlKind::Edit, 4204, "", 43, Row(3), 28, 10},
    {ControlKind::Static, -1, "% of Le", 73, Row(3) + 2, 34, 8},
    {ControlKind::Static, -1, "R2", 2, Row(4) + 2, 40, 8},
    {ControlKind::Edit, 4205, "", 43, Row(4), 28, 10},
    {ControlKind::Static, -1, "% of Ze", 73, Row(4) + 2, 34, 8},
    {ControlKind::Static, -1, "L2", 2, Row(5) + 2, 40, 8},
    {ControlKind::Edit, 4206, "", 43, Row(5), 28, 10},
    {ControlKind::Static, -1, "% of Le", 73, Row(5) + 2, 34, 8},
    {ControlKind::Static, -1, "R3", 2, Row(6) + 2, 40, 8},
    {ControlKind::Edit, 4207, "", 43, Row(6), 28, 10},
    {ControlKind::Static, -1, "% of Ze", 73, Row(6) + 2, 34, 8},
    {ControlKind::Static, -1, "L3", 2, Row(7) + 2, 40, 8},
    {ControlKind::Edit, 4208, "", 43, Row(7), 28, 10},
    {ControlKind::Static, -1, "% of Le", 73, Row(7) + 2, 34, 8},
    {ControlKind::Static, -1, "R4", 2, Row(8) + 2, 40, 8},
    {ControlKind::Edit, 4209, "", 43, Row(8), 28, 10},
    {ControlKind::Static, -1, "% of Ze", 73, Row(8) + 2, 34, 8},
    {ControlKind::Static, -1, "L4", 2, Row(9) + 2, 40, 8},
    {ControlKind::Edit, 4210, "", 43, Row(9), 28, 10},
    {ControlKind::Static, -1, "% of Le", 73, Row(9) + 2, 34, 8},
    {ControlKind::Static, -1, "R5", 2, Row(10) + 2, 40, 8},
    {ControlKind::Edit, 4211, "", 43, Row(10), 28, 10},
    {ControlKind::Static, -1, "% of Re", 73, Row(10) + 2, 34, 8},
    // The model chooser.
    {ControlKind::RadioButton, kImpLrRadio, "Expanded L-R Model", 108, 2, 104, 10, plat::kCtlGroup},
    {ControlKind::RadioButton, kImpMotorRadio, "Motor Impedance Model", 108, 12, 104, 10},
    {ControlKind::RadioButton, kImpSemiRadio, "Semi-Inductance Model", 108, 22, 104, 10},
    // The motor impedance model.
    {ControlKind::Static, -1, "Rem(w) = Kr*w^Xr", 108, 35, 70, 8, plat::kCtlGroup},
    {ControlKind::Static, -1, "Lem(w) = Ki*w^Xi", 108, 43, 70, 8},
    {ControlKind::Static, -1, "Kr [ohm]:", 108, 54, 38, 8},
    {ControlKind::Edit, 4213, "", 148, 52, 30, 10},
    {ControlKind::Static, -1, "Xr:", 108, 64, 38, 8},
    {ControlKind::Edit, 4214, "", 148, 62, 30, 10},
    {ControlKind::Static, -1, "Ki [H]:", 108, 74, 38, 8},
    {ControlKind::Edit, 4215, "", 148, 72, 30, 10},
    {ControlKind::Static, -1, "Xi:", 108, 84, 38, 8},
    {ControlKind::Edit, 4216, "", 148, 82, 30, 10},
    // The semi-inductance model.
    {ControlKind::Static, -1, "Le[mH]", 182, 54, 34, 8},
    {ControlKind::Edit, kImpLeValue, "", 218, 52, 40, 10},
    {ControlKind::Static, -1, "Leb[mH]", 182, 64, 34, 8},
    {ControlKind::Edit, kImpLebValue, "", 218, 62, 40, 10},
    {ControlKind::Static, -1, "Ke[sH]", 182, 74, 34, 8},
    {ControlKind::Edit, kImpKeValue, "", 218, 72, 40, 10},
    {ControlKind::Static, -1, "Rss[ohm]", 182, 84, 34, 8},
    {ControlKind::Edit, kImpRssValue, "", 218, 82, 40, 10},
    // The enclosure type and the buttons.
    {ControlKind::ListBox, kImpTypeList, "", 214, 2, 60, 46, plat::kCtlVScroll},
    {ControlKind::DefButton, kImpPlot, "Plot", 108, 102, 50, 14},
    {ControlKind::Button, kImpPrint, "Print", 164, 102, 50, 14},
    {ControlKind::Button, kImpCopy, "Copy", 220, 102, 50, 14},
};

}  // namespace dialog_impedancemodel

// The template is constructed on the first call and shared by all later ones. The caller gets a
// const reference that stays valid for the rest of the program and owns nothing.
const plat::DialogTemplate& ImpedanceModelTemplate() {
  // The values are positional: name, caption, x 2, y 16, width 468, height 125, font, point size,
  // style and controls. The size also bounds the picture rectangles in the header, which end at x
  // = 465 and y = 121, so shrinking the page means changing those as well. The child style makes
  // this a page inside another window rather than a dialog with its own frame.
  static const plat::DialogTemplate kTemplate{"ImpedanceModel",
                                              "",
                                              2,
                                              16,
                                              468,
                                              125,
                                              "",
                                              8,
                                              plat::kDlgChild,
                                              dialog_impedancemodel::kControls};
  // The reference outlives the call because the object is static.
  return kTemplate;
}

}  // namespace kv
