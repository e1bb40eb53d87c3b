// The network calculators in the program's dialog font: the design figures in a group on the
// left (name, edit, unit), the results below them, the sketch frames on the right and the four
// buttons along the bottom. The sketch frames are sized for the drawings in pixels.
#include "resources/dialog_calculators.h"

#include <array>

namespace kv {

namespace dialog_calculators {

using plat::ControlDef;
using K = plat::ControlKind;

// Edits are 12 units high, so a step of 14 leaves a gap of 2 between rows.
constexpr int16_t kRowStep = 14;

// Input row k of the "Design Parameters" group.
constexpr ControlDef Name(const char* text, int16_t k) {
  // Text starts 2 units below the top of the row's edit, which centres its 8 units against the
  // edit's 12. For row 1 the name is at 17 + 14 = 31 and the edit at 29. Names and units share id
  // -1, since no code needs to address them.
  return {K::Static, -1, text, 12, int16_t(17 + kRowStep * k), 24, 8};
}
// Rows count from 0. The edit spans x 38 to 86, between the name, which ends at 36, and the unit,
// which starts at 90.
constexpr ControlDef Input(int32_t id, int16_t k) {
  return {K::Edit, id, "", 38, int16_t(15 + kRowStep * k), 48, 12, plat::kCtlBorder};
}
// A row without a unit leaves this control out, as the Qm and Qe rows do.
constexpr ControlDef Unit(const char* text, int16_t k) {
  return {K::Static, -1, text, 90, int16_t(17 + kRowStep * k), 24, 8};
}
// The frame grows with the number of rows and ends 7 units below the last edit. With 2 rows it is
// 16 + 28 = 44 high and reaches y 48, while the edit of row 1 ends at 41. The count must match the
// rows listed after it, because nothing derives one from the other.
constexpr ControlDef Group(int16_t rows) {
  return {K::GroupBox, -1, "Design Parameters", 6, 4, 120, int16_t(16 + kRowStep * rows)};
}
// Label and value share one static, so code that sets its text must write the label again or it
// disappears. The y values are chosen by hand: the first result stands 6 units below the group,
// for example at 54 under a group ending at 48.
constexpr ControlDef Result(int32_t id, const char* text, int16_t y) {
  return {K::Static, id, text, 6, y, 150, 9};
}
// An empty static that only reserves an area; its id lets a painter find the frame to draw into.
constexpr ControlDef Sketch(int32_t id, int16_t x, int16_t y, int16_t w, int16_t h) {
  return {K::Static, id, "", x, y, w, h};
}
// The four buttons at row y: Calculate, Example, Done, Print.
constexpr ControlDef Calculate(int16_t y) {
  // Calculate is the default button and holds kIdOk, so that id means "compute" in these dialogs,
  // not "accept and close".
  return {K::DefButton, plat::kIdOk, "Calculate", 6, y, 50, 14};
}
// The id is a parameter because each calculator has its own number for this button.
constexpr ControlDef Example(int32_t id, int16_t y) {
  return {K::Button, id, " Example ", 60, y, 50, 14};
}
// Done takes kIdCancel because kIdOk already belongs to Calculate. A handler must therefore not
// read the cancel id as a wish to discard something.
constexpr ControlDef Done(int16_t y) {
  return {K::Button, plat::kIdCancel, "Done", 114, y, 50, 14};
}
// The last of four buttons at a pitch of 54 units; it ends at x 218, which sets a lower limit for
// the width of a calculator.
constexpr ControlDef Print(int32_t id, int16_t y) {
  return {K::Button, id, "Print", 168, y, 50, 14};
}

// std::to_array deduces the length, so controls can be added without keeping a count. Positions
// are not derived: another input row means a larger Group argument and new y values for results,
// buttons and the dialog height.
constexpr auto kLPad = std::to_array<ControlDef>(
    {Group(2), Name("Re", 0), Input(kLPadRe, 0), Unit("ohm", 0), Name("Att", 1), Input(kLPadAtt, 1),
     Unit("dB", 1), Sketch(kLPadSketch, 132, 4, 164, 66), Result(kLPadRp, "L-Pad Rp =", 54),
     Result(kLPadRs, "L-Pad Rs =", 66), Calculate(84), Example(kLPadExample, 84), Done(84),
     Print(kLPadPrint, 84)});

// Three rows end the group at y 62, so the results start at 68 and the buttons at 98.
constexpr auto kZobel = std::to_array<ControlDef>(
    {Group(3), Name("Re", 0), Input(kZobelRe, 0), Unit("ohm", 0), Name("Le", 1), Input(kZobelLe, 1),
     Unit("mH", 1), Name("Rel", 2), Input(kZobelRel, 2), Unit("ohm", 2),
     Sketch(kZobelSketch, 132, 4, 210, 62), Result(kZobelRz, "Zobel Rz =", 68),
     Result(kZobelCz, "Zobel Cz =", 80), Calculate(98), Example(kZobelExample, 98), Done(98),
     Print(kZobelPrint, 98)});

// With four rows the group ends at y 76. Qm and Qe have no unit, so their rows consist of two
// controls instead of three.
constexpr auto kNotch = std::to_array<ControlDef>(
    {Group(4), Name("Fs", 0), Input(kNotchFs, 0), Unit("Hz", 0), Name("Qm", 1), Input(kNotchQm, 1),
     Name("Qe", 2), Input(kNotchQe, 2), Name("Re", 3), Input(kNotchRe, 3), Unit("ohm", 3),
     Sketch(kNotchSketch, 132, 4, 210, 62), Result(kNotchRs, "Notch Rs =", 82),
     Result(kNotchLs, "Notch Ls =", 94), Result(kNotchCs, "Notch Cs =", 106), Calculate(124),
     Example(kNotchExample, 124), Done(124), Print(kNotchPrint, 124)});

// The only calculator with two sketch frames. The curve ends at y 74 and the circuit runs from 78
// to 142, so here the frames, not the results, push the buttons down to 148.
constexpr auto kBump = std::to_array<ControlDef>({Group(5),
                                                  Name("Re", 0),
                                                  Input(kBumpRe, 0),
                                                  Unit("ohm", 0),
                                                  Name("Ao", 1),
                                                  Input(kBumpAo, 1),
                                                  Unit("dB", 1),
                                                  Name("Fl", 2),
                                                  Input(kBumpFl, 2),
                                                  Unit("Hz", 2),
                                                  Name("Fh", 3),
                                                  Input(kBumpFh, 3),
                                                  Unit("Hz", 3),
                                                  Name("Al,h", 4),
                                                  Input(kBumpAlh, 4),
                                                  Unit("dB", 4),
                                                  Sketch(kBumpCurveSketch, 132, 4, 210, 70),
                                                  Sketch(kBumpCircuitSketch, 132, 78, 100, 64),
                                                  Result(kBumpRp, "Tank Rp =", 96),
                                                  Result(kBumpLp, "Tank Lp =", 108),
                                                  Result(kBumpCp, "Tank Cp =", 120),
                                                  Calculate(148),
                                                  Example(kBumpExample, 148),
                                                  Done(148),
                                                  Print(kBumpPrint, 148)});

// The lattice results: a label, the first- and second-order values and the unit per row.
constexpr int16_t kLatticeTop = 80;
// Rows are 11 units apart here, not kRowStep, as they hold plain text without edits. Row 10 is at
// 80 + 110 = 190 and ends at 198, inside the results box that ends at 204.
constexpr ControlDef RowLabel(const char* text, int16_t row) {
  return {K::Static, -1, text, 12, int16_t(kLatticeTop + 11 * row), 72, 8};
}
// Column 0 is the first order and column 1 the second: x 50 and x 96, each 44 wide, which leaves 2
// units between them and 4 before the unit.
constexpr ControlDef RowValue(int32_t id, int16_t column, int16_t row) {
  return {K::Static, id, "", int16_t(50 + 46 * column), int16_t(kLatticeTop + 11 * row), 44, 8};
}
constexpr ControlDef RowUnit(const char* text, int16_t row) {
  return {K::Static, -1, text, 144, int16_t(kLatticeTop + 11 * row), 16, 8};
}

// Rows 0, 3 and 6 are headings without values. From 6007 to 6018 the ids run in pairs, odd in the
// first-order column and even in the second. L2 and C2 have a second-order value only, so 6019 and
// 6020 both stand in column 1 and the odd/even rule stops there. The ids are literals and must
// stay within kLatticeFirstResult and kLatticeLastResult.
constexpr auto kLattice = std::to_array<ControlDef>(
    {Group(3),
     Name("Rload", 0),
     Input(kLatticeRload, 0),
     Unit("ohm", 0),
     Name("Fo", 1),
     Input(kLatticeFo, 1),
     Unit("Hz", 1),
     Name("Q", 2),
     Input(kLatticeQ, 2),
     {K::GroupBox, -1, "Calculated --- First Order ----- Second Order", 6, 64, 164, 140},
     RowLabel("Delays...", 0),
     RowLabel("T(F=0)=", 1),
     RowValue(6007, 0, 1),
     RowValue(6008, 1, 1),
     RowUnit("ms", 1),
     RowLabel("T(F=Fo)=", 2),
     RowValue(6009, 0, 2),
     RowValue(6010, 1, 2),
     RowUnit("ms", 2),
     RowLabel("Equivalent Distance...", 3),
     RowLabel("d(F=0)=", 4),
     RowValue(6011, 0, 4),
     RowValue(6012, 1, 4),
     RowUnit("cm", 4),
     RowLabel("d(F=Fo)=", 5),
     RowValue(6013, 0, 5),
     RowValue(6014, 1, 5),
     RowUnit("cm", 5),
     RowLabel("Components...", 6),
     RowLabel("L1=", 7),
     RowValue(6015, 0, 7),
     RowValue(6016, 1, 7),
     RowUnit("mH", 7),
     RowLabel("C1=", 8),
     RowValue(6017, 0, 8),
     RowValue(6018, 1, 8),
     RowUnit("uF", 8),
     RowLabel("L2=", 9),
     RowValue(6019, 1, 9),
     RowUnit("mH", 9),
     RowLabel("C2=", 10),
     RowValue(6020, 1, 10),
     RowUnit("uF", 10),
     Sketch(kLatticeSketch, 176, 4, 116, 212),
     Calculate(222),
     Example(kLatticeExample, 222),
     Done(222),
     Print(kLatticePrint, 222)});

}  // namespace dialog_calculators

// Each accessor keeps one template in a function-local static, built on the first call; callers
// share it through the reference.
const plat::DialogTemplate& LPadEntryTemplate() {
  static const plat::DialogTemplate t{
      "LPadEntry",       "L - Pad Calculator",     40, 40, 302, 104, "", 8,
      plat::kDlgSysMenu, dialog_calculators::kLPad};
  return t;
}
// Width 348 leaves 6 units to the right of the sketch, which ends at 132 + 210 = 342.
const plat::DialogTemplate& ZobelEntryTemplate() {
  static const plat::DialogTemplate t{
      "ZobelEntry",      "Zobel Calculator",        40, 40, 348, 118, "", 8,
      plat::kDlgSysMenu, dialog_calculators::kZobel};
  return t;
}
// Height 144 is the button row at 124, plus 14 for the buttons and a margin of 6.
const plat::DialogTemplate& NotchEntryTemplate() {
  static const plat::DialogTemplate t{
      "NotchEntry",      "Impedance Peak Equaliser", 40, 40, 348, 144, "", 8,
      plat::kDlgSysMenu, dialog_calculators::kNotch};
  return t;
}
// Height 168 likewise follows from buttons that end at 162.
const plat::DialogTemplate& BumpEntryTemplate() {
  static const plat::DialogTemplate t{
      "BumpEntry",       "Amplitude Peak Equaliser", 40, 40, 348, 168, "", 8,
      plat::kDlgSysMenu, dialog_calculators::kBump};
  return t;
}
// Height 242 follows from the buttons at 222, which clear the tall sketch ending at y 216.
const plat::DialogTemplate& LatticeEntryTemplate() {
  static const plat::DialogTemplate t{
      "LatticeEntry",    "Lattice Network Calculator", 40, 40, 298, 242, "", 8,
      plat::kDlgSysMenu, dialog_calculators::kLattice};
  return t;
}

}  // namespace kv
