/*
 * Describes four dialogs as constant tables of controls and hands each out through its own
 * function. Three are borderless-title child pages placed at the same spot, and the fourth is a
 * separate window with a system menu for entering component data. Each table is private to this
 * file and reaches callers only inside a template that its function builds on the first call and
 * then returns by const reference. Nothing changes after that, so the functions can be called in
 * any order. Several command and check box ids recur across the pages, so an id has to be read
 * together with the page it came from.
 */
#include "resources/dialog_enclosure_design.h"


namespace kv {
namespace {

using plat::ControlDef;
using plat::ControlKind;
// Passed as the last value of the edits and list boxes, which are the entries drawn with a border.
// Entries that leave it out get the default of that member. The short name keeps each control on
// one line.
constexpr uint32_t kB = plat::kCtlBorder;

// The right-hand part is a grid: captions from 78 to 122, metric edits from 123 to 155, imperial
// read-outs from 157 to 205, inside the page width of 207. Edits are 11 high and mostly 11 apart,
// so they touch, and a new row means moving all rows below it. Captions sit one unit lower than
// their edit. The "999.99" texts stand in the read-outs until other text is set. In the dipole
// rows the ids run downwards: L is 1993 with read-out 3057, W is 1992 with 3056. Their captions
// start at 88 because the Plot button reaches 85.
constexpr ControlDef kDesignControls[] = {
    {ControlKind::Static, kEncSketchFrame, "", 3, 5, 72, 39},
    {ControlKind::Static, 0, "CONFIGURATION", 3, 44, 70, 8},
    {ControlKind::ListBox, kEncConfiguration, "", 3, 52, 65, 22, kB},
    {ControlKind::Static, 0, "ENCLOSURE TYPES", 3, 78, 70, 8},
    {ControlKind::CheckBox, 1031, "Sealed", 4, 88, 70, 8},
    {ControlKind::CheckBox, 1032, "Vented", 4, 97, 70, 8},
    {ControlKind::CheckBox, 1039, "Passive Radiator", 4, 107, 70, 8},
    {ControlKind::CheckBox, 1950, "T- Line", 4, 116, 70, 8},
    {ControlKind::CheckBox, 1920, "T-Line/Vented", 4, 126, 70, 8},
    {ControlKind::CheckBox, 1970, "Horn", 4, 135, 70, 8},
    {ControlKind::CheckBox, 1033, "BP 1", 4, 145, 70, 8},
    {ControlKind::CheckBox, 1034, "BP 2", 4, 154, 70, 8},
    {ControlKind::CheckBox, 1036, "BP 3", 4, 163, 70, 8},
    {ControlKind::CheckBox, 1037, "BP 4", 4, 173, 70, 8},
    {ControlKind::CheckBox, 1038, "BP 5", 4, 182, 70, 8},
    {ControlKind::CheckBox, 1990, "U-Dipole", 4, 192, 70, 8},
    {ControlKind::CheckBox, 1991, "H-Dipole", 4, 201, 70, 8},
    {ControlKind::CheckBox, kEncIsobaric, "Isobaric", 4, 210, 70, 8},
    {ControlKind::CheckBox, kEncStandard, "Standard", 4, 220, 70, 8},
    {ControlKind::CheckBox, kEncFemBox, "FEM for Box Modes", 4, 230, 76, 8},
    {ControlKind::CheckBox, kEncPortResonances, "Enable Port Resonances", 4, 240, 94, 8},
    {ControlKind::Button, kEncScale, "Scale", 4, 254, 25, 9},
    {ControlKind::Button, kEncNew, "New", 32, 254, 25, 9},
    {ControlKind::Button, kEncClear, "Clear", 4, 266, 25, 9},
    {ControlKind::Button, kEncPrint, "Print", 32, 266, 25, 9},
    {ControlKind::DefButton, kEncPlot, "Plot", 60, 254, 25, 21},
    {ControlKind::Static, 0, "ENCLOSURE     [ Metric ]           [ Imperial ]", 78, 1, 128, 8},
    {ControlKind::Static, 0, "Rear Box Vb   Lt", 78, 11, 44, 8},
    {ControlKind::Edit, 1013, "", 123, 10, 32, 11, kB},
    {ControlKind::Static, 3050, "999.99 ft^3", 157, 11, 48, 8},
    {ControlKind::Static, 0, "Rear Box Fb   Hz", 78, 22, 44, 8},
    {ControlKind::Edit, 1014, "", 123, 21, 32, 11, kB},
    {ControlKind::Static, 0, "Rear Box Qb", 78, 33, 44, 8},
    {ControlKind::Edit, 1015, "", 123, 32, 32, 11, kB},
    {ControlKind::Static, 0, "Front Box Vb  Lt", 78, 44, 44, 8},
    {ControlKind::Edit, 1016, "", 123, 43, 32, 11, kB},
    {ControlKind::Static, 3051, "999.99 ft^3", 157, 44, 48, 8},
    {ControlKind::Static, 0, "Front Box Fb  Hz", 78, 55, 44, 8},
    {ControlKind::Edit, 1017, "", 123, 54, 32, 11, kB},
    {ControlKind::Static, 0, "Front Box Qb", 78, 66, 44, 8},
    {ControlKind::Edit, 1018, "", 123, 65, 32, 11, kB},
    {ControlKind::Static, 0, "Number of Radiators", 78, 77, 66, 8},
    {ControlKind::Edit, kEncRadiatorCount, "", 146, 76, 20, 11, kB},
    {ControlKind::Static, 0, "Radiator Vap  Lt", 78, 90, 44, 8},
    {ControlKind::Edit, 1020, "", 123, 89, 32, 11, kB},
    {ControlKind::Static, 3052, "999.99 ft^3", 157, 90, 48, 8},
    {ControlKind::Static, 0, "Radiator Fp   Hz", 78, 101, 44, 8},
    {ControlKind::Edit, 1021, "", 123, 100, 32, 11, kB},
    {ControlKind::Static, 0, "PR/Port Qp", 78, 112, 44, 8},
    {ControlKind::Edit, 1022, "", 123, 111, 32, 11, kB},
    {ControlKind::Static, 0, "PR Diameter   cm", 78, 123, 44, 8},
    {ControlKind::Edit, 1023, "", 123, 122, 32, 11, kB},
    {ControlKind::Static, 3053, "999.99 in", 157, 123, 48, 8},
    {ControlKind::Static, 0, "Port Diameter mm", 78, 134, 44, 8},
    {ControlKind::Edit, 1024, "", 123, 133, 32, 11, kB},
    {ControlKind::Static, 3054, "999.99 in", 157, 134, 48, 8},
    {ControlKind::Static, 0, "TRANSMISSION-LINE / HORN", 78, 145, 120, 8},
    {ControlKind::Static, 0, "TL/H Length   m", 78, 155, 44, 8},
    {ControlKind::Edit, 1025, "", 123, 154, 32, 11, kB},
    {ControlKind::Static, 3055, "999.99 in", 157, 155, 48, 8},
    {ControlKind::Static, 0, "TL/H Stuffing kg/m3", 78, 166, 44, 8},
    {ControlKind::Edit, 1026, "", 123, 165, 32, 11, kB},
    {ControlKind::Static, 0, "TL Taper      T/D", 78, 177, 44, 8},
    {ControlKind::Edit, 1027, "", 123, 176, 32, 11, kB},
    {ControlKind::Static, 0, "Flare Const   1/m", 78, 188, 44, 8},
    {ControlKind::Edit, 1028, "", 123, 187, 32, 11, kB},
    {ControlKind::Static, 0, "Horn St/Sd", 78, 199, 44, 8},
    {ControlKind::Edit, 1029, "", 123, 198, 32, 11, kB},
    {ControlKind::Static, 0, "Hyperb.3dB    Hz", 78, 210, 44, 8},
    {ControlKind::Edit, 1040, "", 123, 209, 32, 11, kB},
    {ControlKind::Static, 0, "Horn Type", 78, 225, 36, 8},
    {ControlKind::ListBox, kEncHornType, "", 115, 223, 56, 21, kB},
    {ControlKind::Static, 0, "DIPOLE SYSTEM", 100, 245, 70, 8},
    {ControlKind::Static, 0, "L (dipole system) m", 88, 254, 34, 8},
    {ControlKind::Edit, 1993, "", 123, 253, 32, 11, kB},
    {ControlKind::Static, 3057, "999.99 in", 157, 254, 48, 8},
    {ControlKind::Static, 0, "W (dipole system) m", 88, 265, 34, 8},
    {ControlKind::Edit, 1992, "", 123, 264, 32, 11, kB},
    {ControlKind::Static, 3056, "999.99 in", 157, 265, 48, 8},
};

// The enclosure type boxes carry the same ids as in kDesignControls, so an id such as 1031 means
// the same type on both pages, and a change must be made in both tables. They are plain check
// boxes, and nothing in the table makes one exclude another. Screen order is not id order: the
// front family curves 1510 to 1512 stand above the rear ones 1507 to 1509, and "Imp. Phase" is
// 1105 beside 1505. Use the ids, never the position, to tell the curves apart. The last group ends
// at 245 + 32 = 277, leaving 2 units of the page height.
constexpr ControlDef kPlottingControls[] = {
    {ControlKind::Static, kEncSketchFrame, "", 3, 5, 73, 39},
    {ControlKind::DefButton, kEncPlot, "Plot", 77, 2, 25, 9},
    {ControlKind::Button, kEncPrint, "Print", 77, 15, 25, 9},
    {ControlKind::Button, kEncClear, "Clear", 77, 28, 25, 9},
    {ControlKind::Button, kEncNew, "New", 77, 41, 25, 9},
    {ControlKind::Button, kEncScale, "Scale", 77, 54, 25, 9},
    {ControlKind::Static, 101, "TRANSFER FUNCTION", 0, 59, 74, 8},
    {ControlKind::CheckBox, 1501, "System SPL", 3, 70, 50, 8},
    {ControlKind::CheckBox, kEncIncludeLe, "Include Le", 55, 70, 43, 8},
    {ControlKind::CheckBox, 1502, "System Phase", 3, 78, 50, 8},
    {ControlKind::CheckBox, 1505, "Impedance", 3, 86, 50, 8},
    {ControlKind::CheckBox, 1105, "Imp. Phase", 55, 86, 43, 8},
    {ControlKind::CheckBox, 1506, "Cone Excursion", 3, 94, 70, 8},
    {ControlKind::CheckBox, 1504, "Group Delay", 3, 102, 70, 8},
    {ControlKind::CheckBox, 1514, "Cone Velocity", 3, 110, 70, 8},
    {ControlKind::CheckBox, 1513, "Output Power Demand", 3, 118, 75, 8},
    {ControlKind::CheckBox, 1521, "Back EMF", 3, 126, 70, 8},
    {ControlKind::CheckBox, 1515, "Front Vent Air Exc", 3, 134, 75, 8},
    {ControlKind::CheckBox, 1516, "Front Vent Air Vel", 3, 142, 75, 8},
    {ControlKind::CheckBox, 1517, "Front Vent SPL", 3, 150, 75, 8},
    {ControlKind::CheckBox, 1522, "Front Box Press", 3, 158, 75, 8},
    {ControlKind::CheckBox, 1217, "Driver SPL", 3, 166, 75, 8},
    {ControlKind::CheckBox, 1218, "Driver Phase", 3, 174, 75, 8},
    {ControlKind::CheckBox, 1219, "Vent Phase", 3, 182, 75, 8},
    {ControlKind::CheckBox, 1518, "Rear Vent Air Exc", 3, 190, 75, 8},
    {ControlKind::CheckBox, 1519, "Rear Vent Air Vel", 3, 198, 75, 8},
    {ControlKind::CheckBox, 1520, "Rear Vent SPL", 3, 206, 75, 8},
    {ControlKind::CheckBox, 1523, "Rear Box Pressure", 3, 226, 75, 8},
    {ControlKind::Static, 140, "ENCLOSURE TYPES", 105, 4, 68, 8},
    {ControlKind::CheckBox, 1031, "Sealed", 108, 14, 70, 8},
    {ControlKind::CheckBox, 1032, "Vented", 108, 24, 70, 8},
    {ControlKind::CheckBox, 1039, "Passive Radiator", 108, 35, 70, 8},
    {ControlKind::CheckBox, 1950, "T- Line", 108, 45, 70, 8},
    {ControlKind::CheckBox, 1920, "T-Line/Vented", 108, 56, 70, 8},
    {ControlKind::CheckBox, 1970, "Horn", 108, 66, 70, 8},
    {ControlKind::CheckBox, 1033, "BP 1", 108, 77, 70, 8},
    {ControlKind::CheckBox, 1034, "BP 2", 108, 87, 70, 8},
    {ControlKind::CheckBox, 1036, "BP 3", 108, 97, 70, 8},
    {ControlKind::CheckBox, 1037, "BP 4", 108, 108, 70, 8},
    {ControlKind::CheckBox, 1038, "BP 5", 108, 118, 70, 8},
    {ControlKind::CheckBox, 1990, "U-Dipole", 108, 129, 70, 8},
    {ControlKind::CheckBox, 1991, "H-Dipole", 108, 139, 70, 8},
    {ControlKind::CheckBox, kEncIsobaric, "Isobaric", 108, 149, 70, 8},
    {ControlKind::CheckBox, kEncStandard, "Standard", 108, 159, 70, 8},
    {ControlKind::Static, 141, "FAMILY CURVES", 104, 170, 60, 8},
    {ControlKind::CheckBox, 1510, "Front Vb/TL Taper", 80, 180, 84, 8},
    {ControlKind::CheckBox, 1511, "Front Fb/TL Length", 80, 190, 84, 8},
    {ControlKind::CheckBox, 1512, "Front Qb/TL Stuff", 80, 200, 84, 8},
    {ControlKind::CheckBox, 1507, "Rear Vb", 80, 210, 84, 8},
    {ControlKind::CheckBox, 1508, "Rear Fb", 80, 220, 84, 8},
    {ControlKind::CheckBox, 1509, "Rear Qb", 80, 230, 84, 8},
    {ControlKind::Static, 135, "Start", 174, 180, 30, 8},
    {ControlKind::Edit, kEncFamilyStart, "", 165, 189, 40, 11, kB},
    {ControlKind::Static, 134, "Stop", 174, 202, 30, 8},
    {ControlKind::Edit, kEncFamilyStop, "", 165, 212, 40, 11, kB},
    {ControlKind::GroupBox, 136, "Time Domain/Polar", 0, 245, 172, 32},
    {ControlKind::Static, 142, "Time/Polar Freq", 4, 255, 50, 8},
    {ControlKind::Edit, kEncTimePolarFrequency, "", 56, 253, 45, 11, kB},
    {ControlKind::Static, 145, "Hz", 104, 255, 12, 8},
    {ControlKind::CheckBox, kEncTimeDomain, "Time Domain", 4, 265, 54, 8},
    {ControlKind::Button, kEncPulse, "Pulse", 140, 252, 25, 10},
    {ControlKind::Button, kEncTimeClear, "Clear", 140, 264, 25, 10},
};

// Plot and Clear reuse kEncPlot and kEncClear from the enclosure pages, while Print has its own
// kEqPrint. The value text, slider, list and restore button lie inside the first group, which ends
// at 2 + 138 = 140; the restore button ends at 133. The path text is 147 wide in a group of 157,
// so a long path has no more room than that on its single 8-unit line.
constexpr ControlDef kEqControls[] = {
    {ControlKind::GroupBox, 101, "Double-Click On List Box", 4, 2, 98, 138},
    {ControlKind::Static, kEqValueStatic, "Value", 14, 14, 71, 8},
    {ControlKind::ScrollBar, kEqSlider, "", 14, 29, 70, 8},
    {ControlKind::ListBox, kEqList, "", 9, 42, 87, 80, kB},
    {ControlKind::Button, kEqRestore, "Restore Component", 14, 123, 76, 10},
    {ControlKind::DefButton, kEncPlot, "Plot", 134, 111, 25, 20},
    {ControlKind::Button, kEncClear, "Clear", 134, 137, 25, 10},
    {ControlKind::Button, kEqPrint, "Print", 134, 152, 25, 10},
    {ControlKind::Button, kEqHelp, "Help", 133, 167, 27, 12},
    {ControlKind::CheckBox, kEqInclude, "Include EQ Circuit In System", 4, 147, 100, 8},
    {ControlKind::CheckBox, kEqShowOnly, "Show EQ Circuit Only", 4, 161, 80, 8},
    {ControlKind::Button, kEqLoad, "Load Simple EQ", 3, 177, 100, 12},
    {ControlKind::GroupBox, 103, "Loaded Circuit Is", 3, 194, 157, 26},
    {ControlKind::Static, kEqPath, "Path", 8, 206, 147, 8},
};

// One group box spans both lists, and the dashes in its caption push the second heading over the
// right-hand list at 112. The spacing depends on the font, so a change of face or size needs the
// dashes adjusted. The right-hand group runs from 53 to 105, the same span as the two left-hand
// groups with the gap between them. "Done" is the only button in the table and is the default one.
constexpr ControlDef kFcompControls[] = {
    {ControlKind::GroupBox, 103, "Filter Configuration --------------------- Filter Type", 2, 1,
     200, 50},
    {ControlKind::ListBox, kFcompConfiguration, "", 5, 10, 85, 38, kB},
    {ControlKind::ListBox, kFcompFilterType, "", 112, 10, 85, 38, kB},
    {ControlKind::GroupBox, 104, "Element cut-off/center frequency", 2, 53, 118, 25},
    {ControlKind::Edit, kFcompFrequency, "", 7, 63, 40, 12, kB},
    {ControlKind::Static, 30, "Hz", 50, 65, 15, 8},
    {ControlKind::GroupBox, 102, "Element Gain ", 3, 80, 117, 25},
    {ControlKind::Edit, kFcompGain, "", 7, 89, 40, 12, kB},
    {ControlKind::Static, 107, "dB", 50, 91, 15, 8},
    {ControlKind::GroupBox, 106, "Q-Circuit and Shelving", 122, 53, 80, 52},
    {ControlKind::Static, 111, "Gain", 126, 65, 16, 8},
    {ControlKind::Edit, kFcompShelvingGain, "", 143, 63, 40, 11, kB},
    {ControlKind::Static, 108, "dB", 185, 65, 12, 8},
    {ControlKind::Static, 116, "Q", 126, 79, 16, 8},
    {ControlKind::Edit, kFcompQ, "", 143, 77, 40, 11, kB},
    {ControlKind::DefButton, kFcompDone, "Done", 171, 111, 30, 15},
};

}  // namespace

// This page is 165 x 234, smaller than the two enclosure pages, though it starts at the same 2,
// 16. The lowest group of kEqControls ends at 194 + 26 = 220 and the rightmost at 3 + 157 = 160,
// so there is a little room to add controls.
const plat::DialogTemplate& BoxEqPlotsTemplate() {
  static const plat::DialogTemplate kTemplate{"TAB_BOX_EQ_Plots", "", 2, 16, 165, 234,
                                              "Times New Roman", 10, plat::kDlgChild,
                                              kEqControls};
  return kTemplate;
}

// Uses plat::kDlgSysMenu and has a caption text, where the other three use plat::kDlgChild and an
// empty one. Its position of 40, 30 also differs from theirs. The Done button ends at 111 + 15 =
// 126, 5 units above the lower edge.
const plat::DialogTemplate& EnterEqFcompTemplate() {
  static const plat::DialogTemplate kTemplate{"Enter_EQ_Fcomp", "Enter Modular-Component Data",
                                              40, 30, 205, 131, "Times New Roman", 10,
                                              plat::kDlgSysMenu, kFcompControls};
  return kTemplate;
}

// Position and size match the plotting page exactly, so either page covers the same area. Keep the
// two sizes equal when one changes. The height of 279 leaves 4 units below the lowest buttons and
// the last dipole edit, which all end at 275.
const plat::DialogTemplate& EnclosureDesignTemplate() {
  static const plat::DialogTemplate kTemplate{"TAB_Enclosure_Design", "", 2, 16, 207, 279,
                                              "Times New Roman", 10, plat::kDlgChild,
                                              kDesignControls};
  return kTemplate;
}

// The static is built once, on the first call, and later calls return the same object, so a caller
// may hold the reference for the life of the program. The width of 207 must hold the Start and
// Stop edits, which end at 165 + 40 = 205.
const plat::DialogTemplate& EnclosurePlottingTemplate() {
  static const plat::DialogTemplate kTemplate{"TAB_Enclosure_Plotting", "", 2, 16, 207, 279,
                                              "Times New Roman", 10, plat::kDlgChild,
                                              kPlottingControls};
  return kTemplate;
}

}  // namespace kv
