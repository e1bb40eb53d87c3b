// Layouts of "TPCrossover" and "LinkwitzRiley": labelled edits in their groups on the left,
// the read-outs beside them, the buttons along the bottom.
#include "resources/dialog_filter_blocks.h"

#include <array>

namespace kv {

namespace dialog_filter_blocks {

using plat::ControlDef;
using K = plat::ControlKind;

// The y passed in is the top of the row, as for Edit. Adding 2 centres the 8-unit text beside a
// 12-unit edit: for y = 16 the text covers 18 to 26 and the edit 16 to 28. The default width of 60
// ends at 72 for x = 12, short of the edits at 76.
constexpr ControlDef Label(const char* text, int16_t x, int16_t y, int16_t w = 60) {
  return {K::Static, -1, text, x, int16_t(y + 2), w, 8};
}
// With the fixed width of 48, an edit at x 76 ends at 124, which is why its unit label stands at
// 128.
constexpr ControlDef Edit(int32_t id, int16_t x, int16_t y) {
  return {K::Edit, id, "", x, y, 48, 12, plat::kCtlBorder};
}
// A read-out has its own id so that its text can be set, and drops by 2 like Label, so both line
// up when given the same y.
constexpr ControlDef Value(int32_t id, int16_t x, int16_t y) {
  return {K::Static, id, "", x, int16_t(y + 2), 56, 8};
}
// At 54 units wide, buttons placed 58 apart keep a gap of 4.
constexpr ControlDef Button(int32_t id, const char* text, int16_t x, int16_t y) {
  return {K::Button, id, text, x, y, 54, 14};
}

// to_array takes the count from the list, so rows can be added without changing a size. Positions
// are absolute, so a group and its rows must be moved together.
constexpr auto kTpControls = std::to_array<ControlDef>({
    {K::GroupBox, -1, "Crossover Parameters", 6, 4, 150, 46},
    Label("Crossover Fc", 12, 16),
    Edit(kTpFc, 76, 16),
    Label("Hz", 128, 16, 20),
    Label("Overlap 1.5-2.0", 12, 32),
    Edit(kTpOverlap, 76, 32),
    {K::GroupBox, -1, "Filter Section", 6, 54, 150, 62},
    Label("Filter Qf", 12, 66),
    Edit(kTpQf, 76, 66),
    Label("Lowpass Fc", 12, 82),
    Edit(kTpLowPass, 76, 82),
    Label("Hz", 128, 82, 20),
    Label("Highpass Fc", 12, 98),
    Edit(kTpHighPass, 76, 98),
    Label("Hz", 128, 98, 20),
    {K::GroupBox, -1, "Equalizer Section", 6, 120, 150, 46},
    Label("Equalizer Gain", 12, 132),
    Edit(kTpGain, 76, 132),
    Label("Equalizer Qe", 12, 148),
    Edit(kTpQe, 76, 148),
    Button(kTpDone, "Done", 6, 174),
    Button(kTpPrint, "Print", 64, 174),
    Button(kTpExample, "Example", 122, 174),
});

// C1 appears twice under different ids: kLrC1 is the edit for entry on the left, kLrC1Out the
// read-out on the right. A caption such as "R2=R3=" means that one value stands for both parts.
constexpr auto kLrControls = std::to_array<ControlDef>({
    Label("Fo", 12, 8, 20),
    Edit(kLrFo, 34, 8),
    Label("Hz", 86, 8, 20),
    Label("Qo", 12, 24, 20),
    Edit(kLrQo, 34, 24),
    Label("Fp", 12, 40, 20),
    Edit(kLrFp, 34, 40),
    Label("Hz", 86, 40, 20),
    Label("Qp", 12, 56, 20),
    Edit(kLrQp, 34, 56),
    Label("C1", 12, 72, 20),
    Edit(kLrC1, 34, 72),
    Label("uF", 86, 72, 20),
    {K::GroupBox, -1, "Component Values", 112, 4, 150, 96},
    Label("R0=R5=", 118, 16, 40),
    Value(kLrR05, 160, 16),
    Label("ohm", 218, 16, 20),
    Label("R2=R3=", 118, 28, 40),
    Value(kLrR23, 160, 28),
    Label("ohm", 218, 28, 20),
    Label("R8=R9=", 118, 40, 40),
    Value(kLrR89, 160, 40),
    Label("ohm", 218, 40, 20),
    Label("C1=C6=", 118, 52, 40),
    Value(kLrC1Out, 160, 52),
    Label("uF", 218, 52, 20),
    Label("C4=", 118, 64, 40),
    Value(kLrC4, 160, 64),
    Label("uF", 218, 64, 20),
    Label("C10=", 118, 76, 40),
    Value(kLrC10, 160, 76),
    Label("uF", 218, 76, 20),
    Button(kLrLoadFilter, "Load Filter", 6, 108),
    Button(kLrCalculate, "Calculate", 70, 108),
    Button(kLrPrint, "Print", 134, 108),
    Button(kLrExample, "Example", 198, 108),
});

}  // namespace dialog_filter_blocks

// The buttons end at 174 + 14 = 188, which leaves 8 of the 196 units as a margin.
const plat::DialogTemplate& TPCrossoverTemplate() {
  static const plat::DialogTemplate t{
      "TPCrossover",     "Transient Perfect 2-Way Block",  40, 40, 184, 196, "", 8,
      plat::kDlgSysMenu, dialog_filter_blocks::kTpControls};
  return t;
}

// The width of 268 follows from the results group, which ends at 112 + 150 = 262.
const plat::DialogTemplate& LinkwitzRileyTemplate() {
  static const plat::DialogTemplate t{
      "LinkwitzRiley",   "Linkwitz-Riley Filter",          40, 40, 268, 130, "", 8,
      plat::kDlgSysMenu, dialog_filter_blocks::kLrControls};
  return t;
}

}  // namespace kv
