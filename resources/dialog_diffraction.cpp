// The two diffraction templates: the calculator, 617 x 523 dialog units (the
// frame gives it 926 x 850 pixels), and the node entry, 101 x 400 (152 x 650).
#include "resources/dialog_diffraction.h"

namespace kv {

namespace dialog_diffraction {

using plat::ControlDef;
using K = plat::ControlKind;
using plat::kCtlGroup;
using plat::kCtlVScroll;

// Controls fill a left column from x 4 to 196 and the drawing area takes the rest from 201, which
// at 1.5 pixels a unit is 301.5, the 301 named below. Ids are not unique: the hint appears twice,
// both list headings share kDcListLabel, and plain captions have 0, so none of these can be picked
// out by id alone. The edge radios form a group starting at Square. The edit modes and raster
// sizes are check boxes, which do not exclude each other by themselves, so any such rule has to
// come from the dialog's code.
constexpr ControlDef kCalculatorControls[] = {
    // Edge profile and its sketch.
    {K::Static, kDcProfileSketch, "", 4, 2, 90, 60},
    {K::RadioButton, kDcSquare, "Square", 100, 2, 60, 10, kCtlGroup},
    {K::RadioButton, kDcBevel, "Bevel", 100, 13, 60, 10},
    {K::RadioButton, kDcRound, "Round", 100, 24, 60, 10},
    {K::Static, 0, "a=", 100, 39, 10, 8},
    {K::Edit, kDcBevelEdit, "", 112, 37, 32, 12},
    {K::Static, 0, "cm", 148, 39, 14, 8},
    {K::Static, 0, "r=", 100, 52, 10, 8},
    {K::Edit, kDcRadiusEdit, "", 112, 50, 32, 12},
    {K::Static, 0, "cm", 148, 52, 14, 8},
    // Microphone.
    {K::GroupBox, kDcMicGroup, "Mike-Speaker Dist. + Position", 4, 64, 192, 48},
    {K::CheckBox, kDcDirectivity, "Directivity", 8, 74, 70, 10},
    {K::CheckBox, kDcShowPhase, "Show Phase", 90, 74, 70, 10},
    {K::ScrollBar, kDcMicBar, "", 8, 86, 130, 9},
    {K::Static, kDcMicLabel, "", 142, 87, 50, 8},
    {K::Static, kDcMicPointLabel, "", 8, 99, 184, 8},
    // Outline editing.
    {K::GroupBox, kDcNodesGroup, "Edit Baffle Shape: Nodes", 4, 114, 192, 60},
    {K::CheckBox, kDcAdd, "Add ", 8, 124, 40, 12},
    {K::CheckBox, kDcMove, "Move ", 52, 124, 40, 12},
    {K::CheckBox, kDcDelete, "Delete ", 96, 124, 44, 12},
    {K::Edit, kDcNodeEdit, "", 150, 124, 40, 12},
    {K::CheckBox, kDcInsert, "Insert After Node", 8, 140, 88, 12},
    {K::Button, kDcDeleteAll, "Delete All Vertices", 100, 140, 90, 13},
    {K::CheckBox, kDcRaster1mm, "1mm Raster", 8, 157, 56, 12},
    {K::CheckBox, kDcRaster2mm, "2mm", 68, 157, 36, 12},
    {K::CheckBox, kDcRaster5mm, "5mm", 108, 157, 36, 12},
    {K::CheckBox, kDcRaster10mm, "10mm", 148, 157, 40, 12},
    {K::Static, kDcHint, "Right-Click On Baffle For Coordinates", 4, 176, 192, 8},
    // Element length and driver grid.
    {K::Static, kDcListLabel, "Element Length", 4, 186, 90, 8},
    {K::ListBox, kDcElementLengthList, "", 4, 195, 90, 30, kCtlVScroll},
    {K::Static, kDcListLabel, "Piston", 100, 186, 40, 8},
    {K::ListBox, kDcPistonList, "", 100, 195, 96, 30, kCtlVScroll},
    // Drivers.
    {K::GroupBox, kDcDriversGroup, "Location of driver 1,2,3,4 [cm]", 4, 227, 192, 58},
    {K::ListBox, kDcConfigurationList, "", 8, 237, 112, 29, kCtlVScroll},
    {K::CheckBox, kDcDipole, "Dipole", 126, 238, 60, 10},
    {K::Static, kDcDriverLabels[0], "DR1=?", 8, 266, 90, 8},
    {K::Static, kDcDriverLabels[1], "DR2=?", 100, 266, 94, 8},
    {K::Static, kDcDriverLabels[2], "DR3=?", 8, 274, 90, 8},
    {K::Static, kDcDriverLabels[3], "DR4=?", 100, 274, 94, 8},
    {K::Button, kDcExample1, "Eg: 1", 4, 287, 44, 13},
    {K::Button, kDcExample2, "Eg: 2", 52, 287, 44, 13},
    {K::Button, kDcExample3, "Eg: 3", 100, 287, 44, 13},
    {K::Button, kDcExample4, "Eg: 4", 148, 287, 44, 13},
    // Room gain.
    {K::GroupBox, kDcRoomGainGroup, "Room Gain Effect Controls", 4, 303, 192, 162},
    {K::CheckBox, kDcIncludeRoomGain, "Include Room Gain", 8, 312, 80, 10},
    {K::Static, 0, "Reflection Coefficient", 90, 313, 76, 8},
    {K::Edit, kDcReflectionEdit, "", 166, 311, 28, 12},
    {K::Static, kDcRoomSketch, "", 8, 325, 186, 106},
    {K::ScrollBar, kDcSpeakerZBar, "", 8, 433, 104, 9},
    {K::Static, kDcSpeakerZLabel, "Zs", 116, 434, 78, 8},
    {K::ScrollBar, kDcSpeakerXBar, "", 8, 443, 104, 9},
    {K::Static, kDcSpeakerXLabel, "Xs", 116, 444, 78, 8},
    {K::ScrollBar, kDcSpeakerYBar, "", 8, 453, 104, 9},
    {K::Static, kDcSpeakerYLabel, "Ys", 116, 454, 78, 8},
    // Runs and the dialog's own buttons.
    {K::Button, kDcPlot, "Plot", 4, 467, 44, 14},
    {K::Button, kDcPolarX, "Diff Polar X", 52, 467, 70, 14},
    {K::Button, kDcPolarY, "Diff Polar Y", 126, 467, 70, 14},
    {K::Button, kDcClear, "Clear", 4, 483, 40, 14},
    {K::Button, kDcPrint, "Print", 48, 483, 40, 14},
    {K::Button, kDcDone, "Done", 92, 483, 40, 14},
    {K::Static, kDcSegmentsLabel, "Segments = 0", 136, 486, 60, 8},
    // The drawing area; the dialog puts it at client pixel (301, 5).
    {K::Static, kDcBaffleArea, "", 201, 3, 409, 502},
    {K::Static, kDcHint, "Right-Click On Baffle For Coordinates", 201, 510, 192, 8},
};

// Three blocks, for a node, the drivers and the mike, each have an update button below their
// edits. kNeDriverEdits alternates X and Y: driver d has its X at 2 (d - 1) and its Y one later,
// so DR3 uses 4 and 5. The opening texts are the index plus one, so DR3 starts with 5 and 6.
// Driver rows are 11 units apart for edits 11 high, so a taller edit would overlap the next row.
// Nothing in the table lies above y 249.
constexpr ControlDef kNodeEntryControls[] = {
    {K::Static, kNeRowLabel, "", 2, 250, 20, 8},
    {K::Edit, kNeNodeX, "", 24, 249, 34, 11},
    {K::Edit, kNeNodeY, "", 60, 249, 34, 11},
    {K::Button, kNeUpdateNode, "Update This Node", 2, 261, 92, 12},
    {K::Static, kNeDriverHeading, "Driver Location in [cm]", 2, 275, 94, 8},
    {K::Static, 0, "DR1 X", 2, 285, 20, 8},
    {K::Edit, kNeDriverEdits[0], "1", 23, 284, 30, 11},
    {K::Static, 0, "Y", 55, 285, 6, 8},
    {K::Edit, kNeDriverEdits[1], "2", 63, 284, 30, 11},
    {K::Static, 0, "DR2 X", 2, 296, 20, 8},
    {K::Edit, kNeDriverEdits[2], "3", 23, 295, 30, 11},
    {K::Static, 0, "Y", 55, 296, 6, 8},
    {K::Edit, kNeDriverEdits[3], "4", 63, 295, 30, 11},
    {K::Static, 0, "DR3 X", 2, 307, 20, 8},
    {K::Edit, kNeDriverEdits[4], "5", 23, 306, 30, 11},
    {K::Static, 0, "Y", 55, 307, 6, 8},
    {K::Edit, kNeDriverEdits[5], "6", 63, 306, 30, 11},
    {K::Static, 0, "DR4 X", 2, 318, 20, 8},
    {K::Edit, kNeDriverEdits[6], "7", 23, 317, 30, 11},
    {K::Static, 0, "Y", 55, 318, 6, 8},
    {K::Edit, kNeDriverEdits[7], "8", 63, 317, 30, 11},
    {K::Button, kNeUpdateDrivers, "Update Driver Location", 2, 329, 92, 12},
    {K::Static, 0, "MK X", 2, 345, 20, 8},
    {K::Edit, kNeMicX, "", 23, 344, 30, 11},
    {K::Static, 0, "Y", 55, 345, 6, 8},
    {K::Edit, kNeMicY, "", 63, 344, 30, 11},
    {K::Button, kNeUpdateMic, "Update Mike Location", 2, 356, 92, 12},
    {K::Button, kNeClose, "Close", 2, 370, 92, 12},
};

}  // namespace dialog_diffraction

// The drawing area ends at x 610 and y 505 and the hint below it at y 518, all inside 617 x 523;
// enlarging the area means raising the template's size as well.
const plat::DialogTemplate& DiffractionCalculatorTemplate() {
  // Built once, no later than the first call, and the language guards that step when several
  // threads arrive together. Later calls return the same object, so the reference may be kept. The
  // control table is a compile-time constant and needs no building first. With 1.5 by 1.625 pixels
  // a unit, 617 gives 925.5 and 523 gives 849.9, which round to the frame's 926 x 850.
  static const plat::DialogTemplate kTemplate{
      "DiffractionCalculator", "Enclosure Diffraction Calculator",     0, 0, 617, 523, "", 8,
      plat::kDlgSysMenu,       dialog_diffraction::kCalculatorControls};
  return kTemplate;
}

// The caption names only a node, but the same dialog also takes the positions of the drivers and
// the mike.
const plat::DialogTemplate& ManualDiffractionEntryTemplate() {
  // The same one-time set-up as the calculator's, in a static of its own. The size leaves a
  // margin: Close ends at 370 + 12 = 382 of 400 units and the widest row at 96 of 101. At the
  // calculator's scale 101 units are 151.5 pixels, hence 152, and 400 are 650.
  static const plat::DialogTemplate kTemplate{"ManualDiffractionEntry",
                                              "Edit Location Of Node",
                                              0,
                                              0,
                                              101,
                                              400,
                                              "",
                                              8,
                                              plat::kDlgSysMenu,
                                              dialog_diffraction::kNodeEntryControls};
  return kTemplate;
}

}  // namespace kv
