// The crossover optimizer's target page and ripple dialog templates.
#include "resources/dialog_cad_opt_targets.h"

#include <array>

namespace kv {
namespace dialog_cad_opt_targets {

using plat::ControlDef;
using K = plat::ControlKind;
// Defines the optimizer's two target pages and the ripple dialog. The pages are written out row by
// row and give controls with the same role the same id, so code that reads a field by id can work
// with either page. The ripple dialog's table is generated by a constexpr function, since its
// three rows differ only in position and id. Three getters wrap the tables in static templates
// that live until the program ends.
constexpr uint32_t kList = plat::kCtlVScroll;

// Pages sit below the tab strip of their container's tab control.
constexpr int16_t kPageX = 2;
// Only the two child pages use this origin; the ripple dialog has a position of its own.
constexpr int16_t kPageY = 16;

// The row count is part of the type and must be kept in step by hand: an extra row fails to
// compile, but a missing one silently leaves a blank ControlDef at the end. The optimize and
// exclude ranges use the same columns, with the second set 23 units lower. The last group ends at
// 140 + 48 = 188, within the page height of 191.
constexpr std::array<ControlDef, 45> kMainControls{{
    {K::Static, 0, "Reference Type", 4, 2, 96, 9},
    {K::ListBox, kTargetsAlignment, "", 4, 11, 96, 46, kList},
    {K::Static, 0, "Reference Configuration", 104, 2, 96, 9},
    {K::ListBox, kTargetsFilterType, "", 104, 11, 96, 46, kList},
    {K::GroupBox, 0, "3. Reference Filter Cut-Off", 4, 59, 132, 34},
    {K::Static, 0, "High-Pass F3dB", 8, 70, 58, 9},
    {K::Edit, kTargetsHighPass, "", 68, 69, 44, 11},
    {K::Static, 0, "Hz", 114, 70, 16, 9},
    {K::Static, 0, "Low-Pass F3dB", 8, 82, 58, 9},
    {K::Edit, kTargetsLowPass, "", 68, 81, 44, 11},
    {K::Static, 0, "Hz", 114, 82, 16, 9},
    {K::GroupBox, 0, "Qo Target", 140, 59, 60, 34},
    {K::Static, 0, "Q", 146, 76, 10, 9},
    {K::Edit, kTargetsQo, "", 158, 75, 36, 11},
    {K::GroupBox, 0, "4. Optimize Within This Frequency Range", 4, 94, 150, 22},
    {K::Static, 0, "From:", 8, 104, 20, 9},
    {K::Edit, kTargetsOptimizeFrom, "", 28, 103, 36, 11},
    {K::Static, 0, "Hz", 66, 104, 12, 9},
    {K::Static, 0, "To:", 80, 104, 14, 9},
    {K::Edit, kTargetsOptimizeTo, "", 94, 103, 40, 11},
    {K::Static, 0, "Hz", 136, 104, 12, 9},
    {K::GroupBox, 0, "5. BUT Exclude This Frequency Range", 4, 117, 150, 22},
    {K::Static, 0, "From:", 8, 127, 20, 9},
    {K::Edit, kTargetsExcludeFrom, "", 28, 126, 36, 11},
    {K::Static, 0, "Hz", 66, 127, 12, 9},
    {K::Static, 0, "To:", 80, 127, 14, 9},
    {K::Edit, kTargetsExcludeTo, "", 94, 126, 40, 11},
    {K::Static, 0, "Hz", 136, 127, 12, 9},
    {K::Button, kTargetsShow, "Show Target", 158, 95, 42, 10},
    {K::Button, kTargetsAddRipples, "Add Ripples", 158, 106, 42, 10},
    {K::Button, kTargetsClear, "Clear", 158, 117, 42, 10},
    {K::Button, kTargetsPrint, "Print", 158, 128, 42, 10},
    {K::GroupBox, 0, "6. Additional Reference Curve Shape Control", 4, 140, 196, 48},
    {K::Static, 0, "From:", 8, 151, 20, 9},
    {K::Edit, kTargetsShapeFrom, "", 28, 150, 36, 11},
    {K::Static, 0, "Hz", 66, 151, 12, 9},
    {K::Static, 0, "To:", 80, 151, 14, 9},
    {K::Edit, kTargetsShapeTo, "", 94, 150, 40, 11},
    {K::Static, 0, "Hz", 136, 151, 12, 9},
    {K::Static, 0, "Roll-off:", 8, 163, 32, 9},
    {K::Edit, kTargetsRollOff, "", 42, 162, 36, 11},
    {K::Static, 0, "dB/dec", 80, 163, 30, 9},
    {K::Static, 0, "Attenuation:", 8, 175, 44, 9},
    {K::Edit, kTargetsAttenuation, "", 52, 174, 36, 11},
    {K::Static, 0, "dB, positive number for gain", 90, 175, 108, 9},
}};

// The shorter variant has no controls for the optimize and exclude ranges, so code shared with the
// main page must not expect those four edits here. In return it has the Select Scales button. The
// count of 29 has to follow the rows, as above.
constexpr std::array<ControlDef, 29> kPlotControls{{
    {K::Static, 0, "Reference Filter Type", 4, 2, 96, 9},
    {K::ListBox, kTargetsAlignment, "", 4, 11, 96, 56, kList},
    {K::Static, 0, "Reference Filter Configuration", 104, 2, 98, 9},
    {K::ListBox, kTargetsFilterType, "", 104, 11, 98, 56, kList},
    {K::GroupBox, 0, "Reference Filter Cut-Off / Qo", 4, 70, 198, 48},
    {K::Static, 0, "High-Pass F3dB", 8, 81, 58, 9},
    {K::Edit, kTargetsHighPass, "", 68, 80, 44, 11},
    {K::Static, 0, "Hz", 114, 81, 16, 9},
    {K::Static, 0, "Low-Pass F3dB", 8, 93, 58, 9},
    {K::Edit, kTargetsLowPass, "", 68, 92, 44, 11},
    {K::Static, 0, "Hz", 114, 93, 16, 9},
    {K::Static, 0, "Qo Target", 8, 105, 58, 9},
    {K::Edit, kTargetsQo, "", 68, 104, 44, 11},
    {K::GroupBox, 0, "Additional Reference Curve Shape Control", 4, 120, 198, 46},
    {K::Static, 0, "From:", 8, 130, 20, 9},
    {K::Edit, kTargetsShapeFrom, "", 28, 129, 36, 11},
    {K::Static, 0, "To:", 80, 130, 14, 9},
    {K::Edit, kTargetsShapeTo, "", 94, 129, 40, 11},
    {K::Static, 0, "Roll-off:", 8, 142, 32, 9},
    {K::Edit, kTargetsRollOff, "", 42, 141, 36, 11},
    {K::Static, 0, "dB/dec", 80, 142, 30, 9},
    {K::Static, 0, "Attenuation:", 8, 154, 44, 9},
    {K::Edit, kTargetsAttenuation, "", 52, 153, 36, 11},
    {K::Static, 0, "dB, positive number for gain", 90, 154, 108, 9},
    {K::Button, kTargetsShow, "Plot Target", 4, 168, 42, 12},
    {K::Button, kTargetsAddRipples, "Add Ripples", 48, 168, 44, 12},
    {K::Button, kTargetsClear, "Clear", 94, 168, 30, 12},
    {K::Button, kTargetsPrint, "Print", 126, 168, 30, 12},
    {K::Button, kTargetsSelectScales, "Select Scales", 158, 168, 44, 12},
}};

// One row per ripple: its centre edit and its five buttons.
constexpr std::array<ControlDef, 3 * 8 + 4> RippleControls() {
  // Eight controls for each of three ripples plus four buttons below them make 28 entries. Adding
  // a control to the loop means raising the 8 too.
  std::array<ControlDef, 3 * 8 + 4> c{};
  constexpr const char* kNames[3] = {"F1", "F2", "F3"};
  size_t n = 0;
  for (int32_t k = 0; k < 3; ++k) {
    // The rows start at y 5, 21 and 37, so the last one ends at 49 and clears the button row at
    // 57.
    const int16_t y = int16_t(5 + 16 * k);
    // y + 2 is computed as int, and brace initialization refuses to narrow a non-constant int,
    // hence the cast.
    c[n++] = {K::Static, 0, kNames[k], 3, int16_t(y + 2), 11, 9};
    c[n++] = {K::Edit, kRippleFrequency1 + k, "", 15, y, 39, 12};
    c[n++] = {K::Static, 0, "Hz", 55, int16_t(y + 2), 10, 9};
    // Peak and Dip ids alternate, as do Narrow and Wide, so both pairs step by 2. Ripple k = 1
    // gets Peak 4315, Dip 4316, Narrow 4321 and Wide 4322. The ranges adjoin without gaps: a
    // fourth ripple would give Peak the id 4319, which already belongs to the first Narrow button.
    c[n++] = {K::Button, kRipplePeak1 + 2 * k, "Peak", 66, y, 28, 12};
    c[n++] = {K::Button, kRippleDip1 + 2 * k, "Dip", 96, y, 28, 12};
    c[n++] = {K::Button, kRippleNarrow1 + 2 * k, "Narrow", 126, y, 30, 12};
    c[n++] = {K::Button, kRippleWide1 + 2 * k, "Wide", 158, y, 28, 12};
    // Reset, like the frequency edit, has one id per ripple and steps by 1: 4328 to 4330, directly
    // before Clear at 4331.
    c[n++] = {K::Button, kRippleReset1 + k, "Reset", 188, y, 26, 12};
  }
  c[n++] = {K::Button, kRippleClear, "Clear", 4, 57, 40, 13};
  c[n++] = {K::Button, kRippleShowSpl, "Show SPL", 48, 57, 48, 13};
  c[n++] = {K::Button, kRipplePrint, "Print", 100, 57, 40, 13};
  c[n++] = {K::DefButton, kRippleDone, "Done", 174, 57, 40, 13};
  return c;
}
// Being constexpr, the table is filled at compile time, so an index beyond 28 entries would break
// the build.
constexpr auto kRippleControls = RippleControls();

}  // namespace dialog_cad_opt_targets

// Returns one shared template, built on the first call.
const plat::DialogTemplate& CadOptTargetsMainTemplate() {
  static const plat::DialogTemplate kTemplate{
      "CAD_Opt_Targets_Main", "", dialog_cad_opt_targets::kPageX, dialog_cad_opt_targets::kPageY,
      204, 191, "", 8, plat::kDlgChild, dialog_cad_opt_targets::kMainControls};
  return kTemplate;
}

const plat::DialogTemplate& CadOptTargetsTemplate() {
  static const plat::DialogTemplate kTemplate{
      "CAD_Opt_Targets", "", dialog_cad_opt_targets::kPageX, dialog_cad_opt_targets::kPageY,
      205, 182, "", 8, plat::kDlgChild, dialog_cad_opt_targets::kPlotControls};
  return kTemplate;
}

// Unlike the two pages, this is not a child dialog: it has a title and a system menu. Its width of
// 218 leaves four units beside the Reset buttons, which end at 214.
const plat::DialogTemplate& AddRipplesTemplate() {
  static const plat::DialogTemplate kTemplate{"AddRipples", "Add Ripples", 40, 40, 218, 74, "", 8,
                                              plat::kDlgSysMenu,
                                              dialog_cad_opt_targets::kRippleControls};
  return kTemplate;
}

}  // namespace kv
