// The thermal dialog: one row per driver text (label, edit, unit), the magnet list beside the
// buttons and the results in two columns. The motor dialog: the slope lists and the analysis
// switches on top of the two model columns at the left, the plot area at the right; it uses
// the dialog face at 12 points, so the 300-unit plot area holds the 601 x 421 pixel picture.
#include "resources/dialog_motor_tools.h"

#include <array>

namespace kv {

namespace dialog_motor_tools {

using plat::ControlDef;
using K = plat::ControlKind;

// A fixed text. It takes the same y as the edit of its row and moves down 2 units, so its 8-unit
// line sits inside the 11-unit edit: with y = 16 the edit covers 16 to 27 and the text 18 to 26.
// All labels share the id -1, so none can be addressed by id; a text that changes at run time
// needs Out.
constexpr ControlDef Label(const char* text, int16_t x, int16_t y, int16_t w) {
  // The sum y + 2 is an int, and braces reject an implicit narrowing of a value not known to be
  // constant, so the cast is required.
  return {K::Static, -1, text, x, int16_t(y + 2), w, 8};
}
// An edit starts exactly at y and is 11 units high, which sets the smallest row pitch that keeps
// neighbouring edits from overlapping.
constexpr ControlDef Edit(int32_t id, int16_t x, int16_t y, int16_t w) {
  return {K::Edit, id, "", x, y, w, 11, plat::kCtlBorder};
}
// A text with the geometry of Label but an id of its own, so that the dialog's code can replace
// it. The text given here is what shows until then, and the width must leave room for later
// values.
constexpr ControlDef Out(int32_t id, const char* text, int16_t x, int16_t y, int16_t w) {
  return {K::Static, id, text, x, int16_t(y + 2), w, 8};
}
// Buttons are 14 units high and are not shifted down, so a row of them needs more height than a
// row of edits.
constexpr ControlDef Button(int32_t id, const char* text, int16_t x, int16_t y, int16_t w) {
  return {K::Button, id, text, x, y, w, 14};
}

// ---- "TemperatureData", 213 x 192 -----------------------------------------------------------
constexpr int16_t ThermalRow(int16_t i) {
  // Valid for rows 0 to 6. Row 6 starts at 4 + 12 * 6 = 76 and its edit ends at 87, one unit above
  // the magnet list and the buttons at 88; a row 7 would land on them.
  return int16_t(4 + 12 * i);
}
// Rows 0 to 3 fit the results box, which covers y 122 to 188. Row 3 starts at 168 and its text
// covers 170 to 178; a row 4 would put text at 182 to 190, past the frame.
constexpr int16_t ResultRow(int16_t i) {
  return int16_t(132 + 12 * i);
}

// The array takes its length from the list, so entries can be added without a count to maintain.
// An input row is three pieces on one ThermalRow: name from x 4, edit from 24 to 58, unit from 61
// to 211. The results use two such triples per ResultRow, starting at x 6 and x 85, and only the
// middle piece has an id. Rtot is an edit like Rvc and Rmt; the template itself does not tie the
// three together.
constexpr auto kThermal = std::to_array<ControlDef>({
    Label("Rvc", 4, ThermalRow(0), 20),
    Edit(kThermalRvc, 24, ThermalRow(0), 34),
    Label("(deg C) / W, Voice Coil->Magnet", 61, ThermalRow(0), 150),
    Label("Rmt", 4, ThermalRow(1), 20),
    Edit(kThermalRmt, 24, ThermalRow(1), 34),
    Label("(deg C) / W, Magnet->Air", 61, ThermalRow(1), 150),
    Label("Rtot", 4, ThermalRow(2), 20),
    Edit(kThermalRtot, 24, ThermalRow(2), 34),
    Label("(deg C) / W, Rt=Rvc+Rmt", 61, ThermalRow(2), 150),
    Label("Pin", 4, ThermalRow(3), 20),
    Edit(kThermalPin, 24, ThermalRow(3), 34),
    Out(kThermalVin, "[W], Vin = 0.00 [V]", 61, ThermalRow(3), 150),
    Label("Ktmp", 4, ThermalRow(4), 20),
    Edit(kThermalKtmp, 24, ThermalRow(4), 34),
    Label("(Resistance increase)/deg", 61, ThermalRow(4), 150),
    Label("Zmin", 4, ThermalRow(5), 20),
    Edit(kThermalZmin, 24, ThermalRow(5), 34),
    Label("[ohm], Minimum impedance: 2,4,8...ohm", 61, ThermalRow(5), 150),
    Label("Rgen", 4, ThermalRow(6), 20),
    Edit(kThermalRgen, 24, ThermalRow(6), 34),
    Label("[ohm], Total Series Resistance", 61, ThermalRow(6), 150),
    Label("Magnet type:", 4, 90, 50),
    {K::ListBox, kThermalMagnet, "", 56, 88, 62, 32, plat::kCtlBorder},
    Button(kThermalCalculate, "Calculate", 124, 88, 42),
    Button(kThermalCancel, "Cancel", 168, 88, 42),
    Button(kThermalPrint, "Print", 124, 106, 42),
    Button(kThermalCopy, "Copy", 168, 106, 42),
    {K::GroupBox, -1, "Elevated Temperature Results", 2, 122, 209, 66},
    Label("Qe(hot) =", 6, ResultRow(0), 34),
    Out(kThermalQeHot, "", 40, ResultRow(0), 28),
    Label("PC(tot) =", 6, ResultRow(1), 34),
    Out(kThermalPcTotal, "", 40, ResultRow(1), 28),
    Label("dB", 69, ResultRow(1), 14),
    Label("SPL(Pin)=", 6, ResultRow(2), 34),
    Out(kThermalSplPin, "", 40, ResultRow(2), 28),
    Label("dB", 69, ResultRow(2), 14),
    Label("SPL(max)=", 6, ResultRow(3), 34),
    Out(kThermalSplMax, "", 40, ResultRow(3), 28),
    Label("dB", 69, ResultRow(3), 14),
    Label("Temp(VC)=", 85, ResultRow(0), 37),
    Out(kThermalCoilRise, "", 122, ResultRow(0), 28),
    Label("C above ambient", 151, ResultRow(0), 58),
    Label("Temp(Mg)=", 85, ResultRow(1), 37),
    Out(kThermalMagnetRise, "", 122, ResultRow(1), 28),
    Label("C above ambient", 151, ResultRow(1), 58),
    Label("Re(hot)=", 85, ResultRow(2), 37),
    Out(kThermalReHot, "", 122, ResultRow(2), 28),
    Label("ohm", 151, ResultRow(2), 58),
    Label("BL(hot)=", 85, ResultRow(3), 37),
    Out(kThermalBlHot, "", 122, ResultRow(3), 28),
    Label("Wb/m", 151, ResultRow(3), 58),
});

// ---- "NonLinearityData", 475 x 229 ----------------------------------------------------------
constexpr int16_t kModelTop = 124;
// Rows 0 to 7 are shared by both model columns. The pitch of 11 equals the height of an edit, so
// the edits touch without overlapping. Row 7 starts at 124 + 77 = 201 and ends at 212, just above
// the buttons at 213, which leaves no room for another row.
constexpr int16_t ModelRow(int16_t i) {
  return int16_t(kModelTop + 11 * i);
}
// Left edges of the two model columns. The Volterra units end at 2 + 58 + 26 = 86, before the
// second column at 88, whose edits end at 88 + 12 + 70 = 170, before the plot area at 173.
constexpr int16_t kVolterraX = 2, kDiffEqX = 88;

// kCtlGroup on the first radio button opens the run of three model choices, so the other two must
// stay directly behind it. The edit ids do not follow the rows throughout: B1 and B2 are 10198 and
// 10199 while B4 and its S are 10196 and 10197, so code must use the named constants and not count
// up from the first. Both S rows look alike on screen and differ only by id. The plot area is an
// empty static that reserves its rectangle.
constexpr auto kMotor = std::to_array<ControlDef>({
    {K::GroupBox, -1, "BL(x) Slope", 2, 0, 54, 52},
    {K::ListBox, kMotorBlSlope, "", 6, 10, 46, 38, plat::kCtlBorder},
    {K::GroupBox, -1, "Cas(x) Slope/Type", 58, 0, 112, 52},
    {K::ListBox, kMotorCasSlope, "", 62, 10, 46, 38, plat::kCtlBorder},
    {K::ListBox, kMotorCasType, "", 110, 10, 56, 38, plat::kCtlBorder},
    {K::GroupBox, -1, "Non-Linear Analysis", 2, 53, 168, 58},
    {K::CheckBox, kMotorIncludeBl, "Include BL(x)", 6, 63, 78, 10},
    {K::CheckBox, kMotorIncludeCas, "Include Cas(x)", 88, 63, 78, 10},
    {K::CheckBox, kMotorIncludePortZ, "Include Port Z(v)", 6, 74, 78, 10},
    {K::CheckBox, kMotorIncludeTemperature, "Include Temperature", 88, 74, 80, 10},
    {K::RadioButton, kMotorUseMechanical, "Use Mechanical Model", 6, 86, 82, 10, plat::kCtlGroup},
    {K::RadioButton, kMotorUseVolterra, "Use Volterra Model", 88, 86, 80, 10},
    {K::RadioButton, kMotorUseDiffEq, "Use Diff EQ Model", 6, 97, 82, 10},
    {K::Static, -1, "Volterra Model", kVolterraX, 114, 84, 8},
    Label("BL", kVolterraX, ModelRow(0), 14),
    Edit(kMotorVolterraBl, kVolterraX + 14, ModelRow(0), 42),
    Label("Tm", kVolterraX + 58, ModelRow(0), 26),
    Label("b1", kVolterraX, ModelRow(1), 14),
    Edit(kMotorVolterraB1, kVolterraX + 14, ModelRow(1), 42),
    Label("T", kVolterraX + 58, ModelRow(1), 26),
    Label("b2", kVolterraX, ModelRow(2), 14),
    Edit(kMotorVolterraB2, kVolterraX + 14, ModelRow(2), 42),
    Label("T/m", kVolterraX + 58, ModelRow(2), 26),
    Label("Vas", kVolterraX, ModelRow(3), 14),
    Edit(kMotorVolterraVas, kVolterraX + 14, ModelRow(3), 42),
    Label("Lt", kVolterraX + 58, ModelRow(3), 26),
    Label("k1", kVolterraX, ModelRow(4), 14),
    Edit(kMotorVolterraK1, kVolterraX + 14, ModelRow(4), 42),
    Label("N/m^2", kVolterraX + 58, ModelRow(4), 26),
    Label("k2", kVolterraX, ModelRow(5), 14),
    Edit(kMotorVolterraK2, kVolterraX + 14, ModelRow(5), 42),
    Label("N/m^3", kVolterraX + 58, ModelRow(5), 26),
    Label("Vb", kVolterraX, ModelRow(6), 14),
    Edit(kMotorVolterraVb, kVolterraX + 14, ModelRow(6), 42),
    Label("Lt", kVolterraX + 58, ModelRow(6), 26),
    Label("Dia", kVolterraX, ModelRow(7), 14),
    Edit(kMotorVolterraDia, kVolterraX + 14, ModelRow(7), 42),
    Label("cm", kVolterraX + 58, ModelRow(7), 26),
    {K::Static, -1, "Differential EQ Model", kDiffEqX, 114, 84, 8},
    Label("A1", kDiffEqX, ModelRow(0), 12),
    Edit(kMotorA1, kDiffEqX + 12, ModelRow(0), 70),
    Label("A2", kDiffEqX, ModelRow(1), 12),
    Edit(kMotorA2, kDiffEqX + 12, ModelRow(1), 70),
    Label("A4", kDiffEqX, ModelRow(2), 12),
    Edit(kMotorA4, kDiffEqX + 12, ModelRow(2), 70),
    Label("S", kDiffEqX, ModelRow(3), 12),
    Edit(kMotorAS, kDiffEqX + 12, ModelRow(3), 70),
    Label("B1", kDiffEqX, ModelRow(4), 12),
    Edit(kMotorB1, kDiffEqX + 12, ModelRow(4), 70),
    Label("B2", kDiffEqX, ModelRow(5), 12),
    Edit(kMotorB2, kDiffEqX + 12, ModelRow(5), 70),
    Label("B4", kDiffEqX, ModelRow(6), 12),
    Edit(kMotorB4, kDiffEqX + 12, ModelRow(6), 70),
    Label("S", kDiffEqX, ModelRow(7), 12),
    Edit(kMotorBS, kDiffEqX + 12, ModelRow(7), 70),
    Button(kMotorPlot, "Plot", 2, 213, 40),
    Button(kMotorClear, "Clear", 44, 213, 40),
    Button(kMotorPrint, "Print", 86, 213, 40),
    Button(kMotorDone, "Done", 128, 213, 40),
    {K::Static, kMotorPlotArea, "", 173, 4, 300, 220},
});

}  // namespace dialog_motor_tools

// Built once on the first call, then shared by all callers. The height of 192 leaves 4 units below
// the results box, so a further result row needs a taller box and a taller dialog.
const plat::DialogTemplate& TemperatureDataTemplate() {
  static const plat::DialogTemplate t{
      "TemperatureData", "Power Compression Analyser", 10, 10, 213, 192, "", 8,
      plat::kDlgSysMenu, dialog_motor_tools::kThermal};
  return t;
}

// Also a single shared object. The helpers give both dialogs the same heights in units, but at
// size 12 those units are larger on screen than at the size 8 of the thermal dialog. The plot area
// ends at x 473 and y 224, inside the 475 x 229 dialog.
const plat::DialogTemplate& NonLinearityDataTemplate() {
  static const plat::DialogTemplate t{
      "NonLinearityData", "BL(x) and Cas(x) Estimation", 10, 10, 475, 229, "", 12,
      plat::kDlgSysMenu,  dialog_motor_tools::kMotor};
  return t;
}

}  // namespace kv
