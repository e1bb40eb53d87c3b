// The scale dialog (312 x 212 dialog units, frequency domain on the left, time domain on the
// right, the buttons along the bottom) and the label dialog (183 x 162, one row per compare
// slot).
#include "resources/dialog_cad_plots.h"

#include <array>

namespace kv {
namespace dialog_cad_plots {

using plat::ControlDef;
using plat::ControlKind;

// The labels use id 0, so code can reach only the edits, groups, buttons and list through their
// ids. In the left group each caption sits 10 units above its edit and the rows repeat every 26
// units: captions at 16, 42, 68, 94 and 120, edits at 26, 52, 78, 104 and 130. Only "Square Wave"
// has kCtlGroup, which starts the group of three wave buttons, so the other two must follow it
// directly. The length 37 is written out: a further entry does not compile until it is raised, and
// too large a number leaves blank controls at the end.
constexpr std::array<ControlDef, 37> kCadScalesControls{{
    {ControlKind::GroupBox, kCadScalesFrequencyGroup, "Frequency Domain - Center --  Resolution", 4,
     4, 150, 150},
    {ControlKind::Static, 0, "Amplitude (I-D)", 10, 16, 108, 9},
    {ControlKind::Edit, kCadScalesSplCentre, "", 10, 26, 50, 12, plat::kCtlBorder},
    {ControlKind::Edit, kCadScalesSplResolution, "", 66, 26, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "Impedance", 10, 42, 60, 9},
    {ControlKind::Edit, kCadScalesImpedance, "", 10, 52, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "(k)ohm", 66, 54, 40, 9},
    {ControlKind::Static, 0, "Group Delay", 10, 68, 60, 9},
    {ControlKind::Edit, kCadScalesGroupDelay, "", 10, 78, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "ms", 66, 80, 20, 9},
    {ControlKind::Static, 0, "Power Dissipation", 10, 94, 80, 9},
    {ControlKind::Edit, kCadScalesPower, "", 10, 104, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "Watt", 66, 106, 30, 9},
    {ControlKind::Static, 0, "Reference Resistor", 10, 120, 80, 9},
    {ControlKind::Edit, kCadScalesReferenceResistor, "", 10, 130, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "ohm", 66, 132, 20, 9},
    {ControlKind::GroupBox, kCadScalesTimeGroup, "Time Domain", 158, 4, 148, 124},
    {ControlKind::Static, 0, "Vout/Vin per division [%]", 164, 16, 136, 9},
    {ControlKind::Edit, kCadScalesVoutVin, "", 164, 26, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "Time Scale Factor [1 - 10]", 164, 42, 136, 9},
    {ControlKind::Edit, kCadScalesTimeFactor, "", 164, 52, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "Impulse Duration [ms]", 164, 68, 136, 9},
    {ControlKind::Edit, kCadScalesImpulseDuration, "", 164, 78, 50, 12, plat::kCtlBorder},
    {ControlKind::RadioButton, kCadScalesSquareWave, "Square Wave", 164, 94, 90, 9,
     plat::kCtlGroup},
    {ControlKind::RadioButton, kCadScalesShortImpulse, "Short Impulse ", 164, 104, 90, 9},
    {ControlKind::RadioButton, kCadScalesStepFunction, "Step Function", 164, 114, 90, 9},
    {ControlKind::Static, 0, "Phase Difference = Phase(Dr1) - Phase(Dr2)", 158, 132, 150, 9},
    {ControlKind::Static, 0, "Dr", 158, 146, 12, 9},
    {ControlKind::Edit, kCadScalesPhaseDriverA, "", 172, 144, 24, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "- Dr", 200, 146, 18, 9},
    {ControlKind::Edit, kCadScalesPhaseDriverB, "", 220, 144, 24, 12, plat::kCtlBorder},
    {ControlKind::Static, 0, "Drivers should be adjacent", 158, 160, 150, 9},
    {ControlKind::Static, 0, "Analog THD Scale", 4, 158, 80, 9},
    {ControlKind::ListBox, kCadScalesThdList, "", 4, 168, 80, 40, plat::kCtlBorder},
    {ControlKind::DefButton, kCadScalesDone, "Done", 130, 190, 50, 14},
    {ControlKind::Button, kCadScalesCancel, "Cancel", 190, 190, 50, 14},
    {ControlKind::Button, kCadScalesPrint, "Print", 250, 190, 50, 14},
}};

// Builds the heading and 15 pairs of check box and edit, so the length is 1 + 2 * 15 = 31. A
// change in the number of slots must change the loop bound, both array lengths and the height of
// the dialog.
constexpr std::array<ControlDef, 31> MakeOverlapControls() {
  std::array<ControlDef, 31> c{};
  c[0] = {ControlKind::Static, 0, " Show Curve        Label", 4, 1, 120, 9};
  for (int16_t j = 0; j < 15; j++) {
    // Pair j takes entries 1 + 2j and 2 + 2j, behind the heading in entry 0. Slot 14 fills entries
    // 29 and 30, the last two. The casts are needed because int16_t arithmetic yields int, which
    // braces refuse to narrow.
    c[1 + 2 * j] = {ControlKind::CheckBox,
                    int32_t(kCompareShowBoxBase + j),
                    "",
                    20,
                    int16_t(10 + 10 * j),
                    9,
                    9};
    // The edit follows its check box and shares its y. Slot 14 has box 10434 and edit 10454 at y
    // 150, and the edit ends at 160 in a dialog 162 high. The two id bases lie 20 apart, so a slot
    // 20 would give its box the id of edit 0.
    c[2 + 2 * j] = {ControlKind::Edit,
                    int32_t(kCompareLabelEditBase + j),
                    "",
                    31,
                    int16_t(10 + 10 * j),
                    150,
                    10,
                    plat::kCtlBorder};
  }
  return c;
}
// As a constexpr variable the table is built at compile time, where an index past the end would
// stop the build.
constexpr std::array<ControlDef, 31> kOverlapControls = MakeOverlapControls();

}  // namespace dialog_cad_plots

// The template is created on the first call, and every call returns a reference to the same
// object.
const plat::DialogTemplate& CadScalesTemplate() {
  static const plat::DialogTemplate kTemplate{
      "CAD_SCALES",      "CAD Frequency/Time Domain Scale",   60, 40, 312, 212, "", 8,
      plat::kDlgSysMenu, dialog_cad_plots::kCadScalesControls};
  return kTemplate;
}

// Height 162 and the table's 10-unit row pitch belong together: one more slot would put a row at y
// 160 and needs a taller dialog.
const plat::DialogTemplate& CadOverlapCurvesControlTemplate() {
  static const plat::DialogTemplate kTemplate{"CAD_Overlap_Curves_Control",
                                              "Floating Label Control",
                                              80,
                                              40,
                                              183,
                                              162,
                                              "",
                                              8,
                                              plat::kDlgSysMenu,
                                              dialog_cad_plots::kOverlapControls};
  return kTemplate;
}

}  // namespace kv
