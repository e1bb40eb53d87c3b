// The front panel layout template, 362 x 376 dialog units (the frame gives it 550 x 700
// pixels): the slot list and its placement bars with the driver size edits beside them, the
// delay list, the microphone, pivot and zoom bars, the delay mode and source model boxes, and
// the buttons. The list views are made by the dialog at pixels (1, 20) and (1, 290).
#include "resources/dialog_frontpanel.h"

namespace kv {

namespace dialog_frontpanel {

using plat::ControlDef;
using K = plat::ControlKind;

// Holds the front panel's fixed layout as one constant table and hands it out through a template
// built on first use. The ids from the header tie a row to the code that reads or sets it; fixed
// captions carry id 0, while the labels beside the microphone, pivot and zoom bars have ids and a
// starting text. The bands y 10 to 83 and 176 to 250 hold no controls and leave room for the two
// list views. Those views sit at fixed pixels but these rows are in dialog units, so moving rows
// or changing the font can make them overlap.
constexpr ControlDef kControls[] = {
    {K::Static, 0, "Driver Placements", 2, 2, 120, 8},
    // Placement of the selected slot.
    {K::Static, 0, "X", 2, 84, 28, 8},
    {K::ScrollBar, kFpXBar, "", 32, 83, 120, 9},
    {K::Static, 0, "Y", 2, 95, 28, 8},
    {K::ScrollBar, kFpYBar, "", 32, 94, 120, 9},
    {K::Static, 0, "Z", 2, 106, 28, 8},
    {K::ScrollBar, kFpZBar, "", 32, 105, 120, 9},
    {K::Static, 0, "V Tilt", 2, 117, 28, 8},
    {K::ScrollBar, kFpTiltBar, "", 32, 116, 120, 9},
    {K::Static, 0, "H Rot", 2, 128, 28, 8},
    {K::ScrollBar, kFpRotationBar, "", 32, 127, 120, 9},
    // Driver sizes of the drawings.
    {K::Static, 0, "Diameters [cm]", 160, 84, 100, 8},
    {K::Static, 0, "Woofer", 160, 96, 28, 8},
    {K::Edit, kFpDiameters[0], "", 189, 94, 30, 12},
    {K::Static, 0, "U/Bass", 224, 96, 28, 8},
    {K::Edit, kFpDiameters[1], "", 253, 94, 30, 12},
    {K::Static, 0, "Midrang", 288, 96, 38, 8},
    {K::Edit, kFpDiameters[2], "", 327, 94, 30, 12},
    {K::Static, 0, "Tweeter", 160, 109, 28, 8},
    {K::Edit, kFpDiameters[3], "", 189, 107, 30, 12},
    {K::Static, 0, "S/Tweet", 224, 109, 28, 8},
    {K::Edit, kFpDiameters[4], "", 253, 107, 30, 12},
    {K::Static, 0, "Default", 288, 109, 38, 8},
    {K::Edit, kFpDiameters[5], "", 327, 107, 30, 12},
    {K::Static, 0, "Port mm", 160, 122, 28, 8},
    {K::Edit, kFpPort, "", 189, 120, 30, 12},
    {K::Static, 0, "Depth", 224, 122, 28, 8},
    {K::Edit, kFpDepth, "", 253, 120, 30, 12},
    {K::Static, 0, "Brace X", 288, 122, 38, 8},
    {K::Edit, kFpBraceX, "", 327, 120, 30, 12},
    {K::Static, 0, "Brace Y", 288, 135, 38, 8},
    {K::Edit, kFpBraceY, "", 327, 133, 30, 12},
    {K::Static, 0, "Ribbon W/H [mm]", 160, 135, 110, 8},
    {K::Static, 0, "Mid", 160, 148, 24, 8},
    {K::Edit, kFpRibbons[0], "", 185, 146, 26, 12},
    {K::Edit, kFpRibbons[1], "", 213, 146, 26, 12},
    {K::Static, 0, "Tweet", 250, 148, 24, 8},
    {K::Edit, kFpRibbons[2], "", 275, 146, 26, 12},
    {K::Edit, kFpRibbons[3], "", 303, 146, 26, 12},
    {K::Static, 0, "S/Tw", 160, 161, 24, 8},
    {K::Edit, kFpRibbons[4], "", 185, 159, 26, 12},
    {K::Edit, kFpRibbons[5], "", 213, 159, 26, 12},
    {K::Static, 0, "Def", 250, 161, 24, 8},
    {K::Edit, kFpRibbons[6], "", 275, 159, 26, 12},
    {K::Edit, kFpRibbons[7], "", 303, 159, 26, 12},
    {K::Static, 0, "Microphone Distances and Delays", 2, 168, 150, 8},
    // Microphone, pivot and zoom.
    {K::ScrollBar, kFpMicHBar, "", 2, 250, 150, 9},
    {K::Static, kFpMxLabel, "Mx = 0 deg", 156, 251, 72, 8},
    {K::ScrollBar, kFpMicVBar, "", 2, 261, 150, 9},
    {K::Static, kFpMyLabel, "My = 0 deg", 156, 262, 72, 8},
    {K::ScrollBar, kFpMicDistanceBar, "", 2, 272, 150, 9},
    {K::Static, kFpMzLabel, "Mz = 100.0 cm", 156, 273, 72, 8},
    {K::ScrollBar, kFpPivotXBar, "", 2, 283, 150, 9},
    {K::Static, kFpPivotXLabel, "Pivot X = 25 cm ", 156, 284, 72, 8},
    {K::ScrollBar, kFpPivotYBar, "", 2, 294, 150, 9},
    {K::Static, kFpPivotYLabel, "Pivot Y = 55 cm ", 156, 295, 72, 8},
    {K::ScrollBar, kFpZoomBar, "", 2, 305, 150, 9},
    {K::Static, kFpZoomLabel, "Zoom = 1.00 ", 156, 306, 72, 8},
    {K::CheckBox, kFpPiston, "PISTON", 240, 250, 60, 10},
    {K::CheckBox, kFpPoint, "POINT ", 240, 262, 60, 10},
    {K::CheckBox, kFpDelayAll, "Include ALL Acoustic Delays in Plots ", 2, 318, 190, 10},
    {K::CheckBox, kFpDelayNone, "Exclude ALL Acoustic delays in Plots", 2, 329, 190, 10},
    {K::CheckBox, kFpDelayRelative, "Include Relative Offsets in Plots", 2, 340, 190, 10},
    // Buttons.
    {K::Button, kFpResetAll, "Reset All", 2, 356, 68, 14},
    {K::Button, kFpShowTilt, "Show Tilt Wndow", 74, 356, 68, 14},
    {K::Button, kFpConfigureSystem, "Configure System", 146, 356, 68, 14},
    {K::Button, kFpPrint, "Print", 218, 356, 68, 14},
    {K::Button, kFpCancel, "Cancel", 290, 356, 68, 14},
};

}  // namespace dialog_frontpanel

// Every call returns a reference to the same object, which lives until the program ends, so a
// caller may keep the reference and must not free it. The object is const and shared, so state of
// an open dialog, such as label texts or bar positions, has no place in it.
const plat::DialogTemplate& FrontPanelLayoutTemplate() {
  // The initializer is positional: name, caption, position 0, 0, size 362 x 376, font, point size,
  // style and controls. The size has to cover the table: the rightmost button ends at 290 + 68 =
  // 358 and the button row at 356 + 14 = 370, which leaves margins of 4 and 6 units. The control
  // table is passed whole, so a row added to it needs no count changed here.
  static const plat::DialogTemplate kTemplate{
      "FrontPanelLayout",          "Front Panel", 0, 0, 362, 376, "", 8, plat::kDlgSysMenu,
      dialog_frontpanel::kControls};
  // Returning a reference is valid only because the template is static; as a plain local it would
  // be gone when the call ends.
  return kTemplate;
}

}  // namespace kv
