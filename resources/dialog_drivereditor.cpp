// The page "DriverEditor", 466 x 120 dialog units: three columns of fields (label, edit, unit
// label, imperial read-out), the Type list and the wizard switch with its note below, the
// efficiency read-out and two rows of buttons along the bottom.
#include "resources/dialog_drivereditor.h"

#include <array>

namespace kv {

namespace dialog_drivereditor {

using plat::ControlDef;
using plat::ControlKind;

// Fields are 9 units high, so neighbouring rows are one unit apart.
constexpr int16_t kRow = 10;  // dialog units between field rows
constexpr int16_t kTop = 2;

// Rows count from 0 and 8 is the last usable one: its field spans 82..91, while a row 9 would span
// 92..101 and run into the buttons at 94.
constexpr int16_t RowY(int row) {
  return int16_t(kTop + row * kRow);
}

// The columns: where the label starts and its width, then the edit, the unit label and the
// imperial read-out, each right of the one before.
struct Column {
  // Left edge of the column. The other three members are widths, and the positions of the parts
  // follow from them through EditX, UnitX and ImperialX.
  int16_t x;
  int16_t label;
  int16_t unit;
  // Zero in a column that has no imperial read-outs; Imperial must not be used with such a column,
  // as its text would have no width.
  int16_t imperial;
};
constexpr int16_t kEditWidth = 30;
// Gives label 0..68, edit 69..99 and unit 100..128, two units short of the second column.
constexpr Column kCol1{0, 68, 28, 0};
// Gives edit 199..229, unit 230..252 and read-out 255..299. The read-out ends exactly where the
// third column starts, so widening any part here means moving kCol3.
constexpr Column kCol2{130, 68, 22, 44};
// Gives edit 380..410, unit 411..425 and read-out 428..464, two units inside the page width of
// 466.
constexpr Column kCol3{299, 80, 14, 36};

// One unit of space after the label. UnitX and ImperialX build on this result, so a change here
// shifts everything to the right of the label.
constexpr int16_t EditX(Column c) {
  return int16_t(c.x + c.label + 1);
}
constexpr int16_t UnitX(Column c) {
  return int16_t(EditX(c) + kEditWidth + 1);
}
// Three units of space instead of one, to set the converted value apart from the metric unit. For
// kCol2 that is 230 + 22 + 3 = 255.
constexpr int16_t ImperialX(Column c) {
  return int16_t(UnitX(c) + c.unit + 3);
}

// Right-aligned so that the text ends next to its edit, and one unit lower than the edit to keep
// both texts level. All labels share the id -1, so none of them can be addressed on its own.
constexpr ControlDef Label(Column c, int row, const char* text) {
  return {ControlKind::Static, -1, text, c.x, int16_t(RowY(row) + 1), c.label, 8, plat::kCtlRight};
}
constexpr ControlDef Field(Column c, int row, int32_t id) {
  return {ControlKind::Edit, id, "", EditX(c), RowY(row), kEditWidth, 9, plat::kCtlBorder};
}
constexpr ControlDef Unit(Column c, int row, const char* text) {
  return {ControlKind::Static, -1, text, UnitX(c), int16_t(RowY(row) + 1), c.unit, 8, 0};
}
// Starts empty and, unlike the unit label, carries a real id, so that its text can be set while
// the page is open.
constexpr ControlDef Imperial(Column c, int row, int32_t id) {
  return {ControlKind::Static, id, "", ImperialX(c), int16_t(RowY(row) + 1), c.imperial, 8, 0};
}
constexpr ControlDef Button(int32_t id, const char* text, int16_t x, int16_t y, int16_t width) {
  return {ControlKind::Button, id, text, x, y, width, 12, 0};
}

// Buttons are 12 units high: this row ends at 106 and the second, from 107, at 119, which uses up
// the page height of 120.
constexpr int16_t kButtonRow1 = 94;
constexpr int16_t kButtonRow2 = 107;

// Rows 0..8 of a column take one quantity each, with Unit or Imperial left out where there is
// none. The second column stops at row 7, and the efficiency read-out uses its row 8 from 138 to
// 298, just short of the third column. In the third column the Type list covers 42..84 beside its
// label, so the wizard switch and its note go into the label area to the left of the list, ending
// at 375 and 377 before the list starts at 380. The model name gets a wider edit because no unit
// follows it.
constexpr auto kControls = std::to_array<ControlDef>({
    // Electrical and motor column.
    Label(kCol1, 0, "DC Resistance Re"),
    Field(kCol1, 0, kDeRe),
    Unit(kCol1, 0, "ohm *"),
    Label(kCol1, 1, "Electrical Qe"),
    Field(kCol1, 1, kDeQe),
    Unit(kCol1, 1, "*"),
    Label(kCol1, 2, "Total Qt"),
    Field(kCol1, 2, kDeQt),
    Label(kCol1, 3, "Coil Inductance"),
    Field(kCol1, 3, kDeLe),
    Unit(kCol1, 3, "mH *"),
    Label(kCol1, 4, "B*L Product"),
    Field(kCol1, 4, kDeBl),
    Unit(kCol1, 4, "Wb/m *"),
    Label(kCol1, 5, "Eddy Resistance"),
    Field(kCol1, 5, kDeEddy),
    Unit(kCol1, 5, "ohm"),
    Label(kCol1, 6, "Power Handling"),
    Field(kCol1, 6, kDePower),
    Unit(kCol1, 6, "Watt"),
    Label(kCol1, 7, "Efficiency"),
    Field(kCol1, 7, kDeEfficiency),
    Unit(kCol1, 7, "dB"),
    Label(kCol1, 8, "Mechanical Qm"),
    Field(kCol1, 8, kDeQm),
    Unit(kCol1, 8, "*"),
    // Mechanical column, with the imperial read-outs, and the efficiency read-out below.
    Label(kCol2, 0, "Compliance Vas"),
    Field(kCol2, 0, kDeVas),
    Unit(kCol2, 0, "Lt *"),
    Imperial(kCol2, 0, kDeVasImperial),
    Label(kCol2, 1, "Effective Diam."),
    Field(kCol2, 1, kDeDiameter),
    Unit(kCol2, 1, "cm *"),
    Imperial(kCol2, 1, kDeDiameterImperial),
    Label(kCol2, 2, "Effective Area"),
    Field(kCol2, 2, kDeArea),
    Unit(kCol2, 2, "cm^2*"),
    Imperial(kCol2, 2, kDeAreaImperial),
    Label(kCol2, 3, "Suspension Xmax"),
    Field(kCol2, 3, kDeXmax),
    Unit(kCol2, 3, "mm"),
    Imperial(kCol2, 3, kDeXmaxImperial),
    Label(kCol2, 4, "Dynamic Mass"),
    Field(kCol2, 4, kDeMass),
    Unit(kCol2, 4, "gm *"),
    Imperial(kCol2, 4, kDeMassImperial),
    Label(kCol2, 5, "Free Air Res. Fs"),
    Field(kCol2, 5, kDeFs),
    Unit(kCol2, 5, "Hz *"),
    Label(kCol2, 6, "Ribbon Width"),
    Field(kCol2, 6, kDeRibbonWidth),
    Unit(kCol2, 6, "cm"),
    Imperial(kCol2, 6, kDeRibbonWidthImperial),
    Label(kCol2, 7, "Ribbon Height"),
    Field(kCol2, 7, kDeRibbonHeight),
    Unit(kCol2, 7, "cm"),
    Imperial(kCol2, 7, kDeRibbonHeightImperial),
    {ControlKind::Static, kDeEfficiencyReadout, kDriverEditorEfficiencyStart, int16_t(kCol2.x + 8),
     int16_t(RowY(8) + 1), 160, 10, 0},
    // Geometry and naming column.
    Label(kCol3, 0, "AC Centre Offset"),
    Field(kCol3, 0, kDeOffset),
    Unit(kCol3, 0, "mm"),
    Imperial(kCol3, 0, kDeOffsetImperial),
    Label(kCol3, 1, "Magnetic Gap Height"),
    Field(kCol3, 1, kDeGapHeight),
    Unit(kCol3, 1, "mm"),
    Imperial(kCol3, 1, kDeGapHeightImperial),
    Label(kCol3, 2, "Voice Coil Height"),
    Field(kCol3, 2, kDeCoilHeight),
    Unit(kCol3, 2, "mm"),
    Imperial(kCol3, 2, kDeCoilHeightImperial),
    Label(kCol3, 3, "Model"),
    {ControlKind::Edit, kDeModel, "", EditX(kCol3), RowY(3), 84, 9, plat::kCtlBorder},
    Label(kCol3, 4, "Type"),
    {ControlKind::ListBox, kDeType, "", EditX(kCol3), RowY(4), 70, 42, plat::kCtlBorder},
    {ControlKind::CheckBox, kDeWizard, "Use TS Wizard", int16_t(kCol3.x + 10), RowY(6), 66, 10, 0},
    {ControlKind::Static, kDeWizardNote, "", kCol3.x, int16_t(RowY(7) + 2), 78, 18, 0},
    // Buttons: the curve tools, then the driver's.
    Button(kDeEditAmplitude, "Edit Amplitude", 2, kButtonRow1, 64),
    Button(kDeEditImpedance, "Edit Impedance", 68, kButtonRow1, 64),
    Button(kDeRepairAmplitude, "Repair Amplitude", 134, kButtonRow1, 72),
    Button(kDeRepairImpedance, "Repair Impedance", 208, kButtonRow1, 72),
    Button(kDeMinusDiffract, "-Diffract", 282, kButtonRow1, 44),
    Button(kDePlusDiffract, "+Diffract", 328, kButtonRow1, 44),
    Button(kDeNew, "New", 2, kButtonRow2, 64),
    Button(kDeSaveFile, "Save File", 68, kButtonRow2, 64),
    Button(kDePrint, "Print", 134, kButtonRow2, 72),
    Button(kDeHelp, "Help", 208, kButtonRow2, 72),
});

}  // namespace dialog_drivereditor

const plat::DialogTemplate& DriverEditorTemplate() {
  // Has no caption, being a child page and not a window of its own. The size has to follow the
  // layout constants above: a further field row needs both button rows and this height moved down
  // by kRow.
  static const plat::DialogTemplate kTemplate{
      "DriverEditor", "", 2, 16, 466, 120, "", 8, plat::kDlgChild, dialog_drivereditor::kControls};
  return kTemplate;
}

}  // namespace kv
