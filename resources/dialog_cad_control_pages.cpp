// The templates of the crossover plot control's pages "CAD_FreqPlots", "EnterNode" and
// "EnterBranches": child dialogs placed below the tab strip of the container's tab control.
#include "resources/dialog_cad_control_pages.h"

#include <array>
#include <iterator>

namespace kv {

namespace dialog_cad_control_pages {

using K = plat::ControlKind;

// Lays out the tab pages as constexpr control tables and hands each out through a getter that
// wraps a table in a static DialogTemplate. The table below serves the crossover frequency page
// directly and is also the base from which the system frequency page is derived at compile time,
// so a new row here appears on both. The node table is shared as it stands by two templates, and
// the branch table has one. Captions that no code needs to address carry the id -1, while the id
// constants tie the other rows to the enums in the header.
constexpr plat::ControlDef kFreqPlotsControls[] = {
    {K::GroupBox, kFreqParametersGroup, "Plot Parameters", 2, 0, 112, 106, 0},
    {K::ComboBox, kFreqPlotMode, "", 6, 10, 104, 100, plat::kCtlVScroll},
    {K::Button, kFreqPlot, "Plot", 6, 25, 50, 12, 0},
    {K::Button, kFreqClear, "Clear", 60, 25, 50, 12, 0},
    {K::Button, kFreqSelectScale, "Select Scale", 6, 39, 50, 12, 0},
    {K::Button, kFreqPrint, "Print", 60, 39, 50, 12, 0},
    {K::CheckBox, kFreqMultiplot, "Multiplot", 6, 54, 104, 9, 0},
    {K::CheckBox, kFreqExcludeSystem, "Exclude System Plot", 6, 63, 104, 9, 0},
    {K::CheckBox, kFreqDisableHistory, "Disable History", 6, 72, 104, 9, 0},
    {K::CheckBox, kFreqSavedMeasurement, "Saved Measurement", 6, 81, 104, 9, 0},
    {K::Static, -1, "Offset", 6, 93, 24, 8, 0},
    {K::Edit, kFreqOffset, "", 32, 91, 34, 12, 0},
    {K::Static, -1, "dB", 68, 93, 12, 8, 0},
    {K::Button, kFreqHelp, "Help", 84, 91, 26, 12, 0},
    {K::GroupBox, kFreqZoomGroup, "Frequency Zoom Window ", 118, 0, 114, 62, 0},
    {K::CheckBox, kFreqZoomShow, "Show", 122, 10, 40, 9, 0},
    {K::CheckBox, kFreqZoomLinear, "Linear Frequency Scale", 122, 20, 106, 9, 0},
    {K::Static, -1, "From:", 122, 31, 50, 8, 0},
    {K::Static, -1, "To:", 176, 31, 50, 8, 0},
    {K::ListBox, kFreqZoomFrom, "", 120, 40, 55, 20, plat::kCtlVScroll},
    {K::ListBox, kFreqZoomTo, "", 176, 40, 55, 20, plat::kCtlVScroll},
    {K::GroupBox, -1, "Overlap /  Zoom", 118, 64, 114, 42, 0},
    {K::CheckBox, kFreqOverlapAmplitude, "Amplitude", 122, 73, 52, 9, 0},
    {K::CheckBox, kFreqOverlapAmplitude + 1, "Phase", 176, 73, 52, 9, 0},
    {K::CheckBox, kFreqOverlapAmplitude + 2, "Impedance", 122, 83, 52, 9, 0},
    {K::CheckBox, kFreqOverlapAmplitude + 3, "Imp. Phase", 176, 83, 52, 9, 0},
    {K::CheckBox, kFreqOverlapGroupDelay, "Group Delay", 122, 93, 52, 9, 0},
    {K::GroupBox, kFreqTweakGroup, "Component Tweak", 2, 108, 170, 96, 0},
    {K::ListBox, kFreqTweakList, "", 6, 118, 162, 40, plat::kCtlVScroll},
    {K::ScrollBar, kFreqTweakScroll, "", 6, 160, 162, 10, 0},
    {K::Static, kFreqTweakValue, "Value", 6, 172, 162, 8, 0},
    {K::Button, kFreqRestoreValue, "Restore Cmp Value", 6, 184, 78, 12, 0},
    {K::Button, kFreqGlobalRestore, "Global Restore", 90, 184, 78, 12, 0},
    {K::Static, -1, "Listening", 176, 110, 56, 8, 0},
    {K::Static, -1, "Window", 176, 118, 56, 8, 0},
    {K::ListBox, kFreqListeningWindow, "", 176, 128, 56, 76, plat::kCtlVScroll},
};

// The system page: the crossover page's controls with the tweak group and the listening window
// 16 units shorter, and the two polar set buttons in the room below them.
constexpr plat::ControlDef kSystemPolarButtons[] = {
    {K::Button, kSystemGenerateHorizontal, "Generate H-Polar Plots", 2, 192, 112, 12, 0},
    {K::Button, kSystemGenerateVertical, "Generate V-Polar Plots", 118, 192, 114, 12, 0},
};
// Moves or shrinks one row for the system page, picking it by id and passing other rows through as
// they are. The parameter is a copy, so the crossover table keeps its own layout. The values set
// here are absolute: changing the y or height of one of these ids in kFreqPlotsControls does not
// reach the system page, and a change there usually needs its counterpart here.
constexpr plat::ControlDef SystemLayout(plat::ControlDef c) {
  switch (c.id) {
    // The group starts at y 108, so a height of 80 ends it at 188 instead of 204. That leaves the
    // strip from 192 to 204 for the two polar buttons.
    case kFreqTweakGroup:
      c.height = 80;
      break;
    // The list gives up 12 units, from 40 to 28, and now ends at 146. The scroll bar, the value
    // text and the restore buttons below it each move up by the same 12, which keeps their
    // spacing.
    case kFreqTweakList:
      c.height = 28;
      break;
    case kFreqTweakScroll:
      c.y = 148;
      break;
    case kFreqTweakValue:
      c.y = 160;
      break;
    // Both restore buttons stand in one row, so they share a y. At 172 with height 12 they end at
    // 184, inside the shortened group.
    case kFreqRestoreValue:
    case kFreqGlobalRestore:
      c.y = 172;
      break;
    // The listening window starts at y 128, so height 60 ends it at 188, level with the bottom of
    // the tweak group.
    case kFreqListeningWindow:
      c.height = 60;
      break;
    // The captions with id -1 also land here. They cannot be told apart by id, so a caption that
    // must move on the system page needs an id of its own first.
    default:
      break;
  }
  return c;
}
// Runs the lambda once during compilation and stores the finished table as a constant. A write
// past the end of the array would not be a constant expression, so it would stop the build instead
// of failing at run time.
constexpr auto kSystemFreqPlotsControls = [] {
  // The length is computed from both source tables, 36 + 2 = 38 rows at present, so adding a row
  // to either needs no change here.
  std::array<plat::ControlDef, std::size(kFreqPlotsControls) + std::size(kSystemPolarButtons)>
      all{};
  // One index runs through both loops: the adapted crossover rows fill 0 to 35 and the polar
  // buttons follow at 36 and 37.
  size_t n = 0;
  for (const plat::ControlDef& c : kFreqPlotsControls) all[n++] = SystemLayout(c);
  for (const plat::ControlDef& c : kSystemPolarButtons) all[n++] = c;
  return all;
}();

// Ten trace rows with a pitch of 14 units: row k has its edits and combos at y = 22 + 14k and its
// ON box one unit lower. Each row uses two edit ids but one id in each other column. For k = 3
// that gives y 64, edits 2107 and 2108, kind 2133, ON 2153 and polar 2263. The last row ends the
// edits at 2120, which is kNodeLastEdit. The combo heights of 90 and 120 far exceed the row pitch,
// because they take in the opened list and not just the closed box.
constexpr plat::ControlDef kEnterNodeControls[] = {
    {K::Static, -1, "Connected Between Nodes", 4, 2, 96, 8, 0},
    {K::Static, -1, "From", 4, 12, 28, 8, 0},
    {K::Static, -1, "To", 36, 12, 28, 8, 0},
    {K::Static, -1, "Driver Type", 70, 12, 52, 8, 0},
    {K::Static, -1, "ON ?", 126, 12, 20, 8, 0},
    {K::Static, -1, "Polar", 150, 12, 50, 8, 0},
    {K::Edit, kNodeFirstEdit + 0, "", 4, 22, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 1, "", 36, 22, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 0, "", 70, 22, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 0, "", 130, 23, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 0, "", 150, 22, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 2, "", 4, 36, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 3, "", 36, 36, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 1, "", 70, 36, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 1, "", 130, 37, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 1, "", 150, 36, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 4, "", 4, 50, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 5, "", 36, 50, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 2, "", 70, 50, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 2, "", 130, 51, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 2, "", 150, 50, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 6, "", 4, 64, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 7, "", 36, 64, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 3, "", 70, 64, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 3, "", 130, 65, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 3, "", 150, 64, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 8, "", 4, 78, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 9, "", 36, 78, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 4, "", 70, 78, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 4, "", 130, 79, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 4, "", 150, 78, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 10, "", 4, 92, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 11, "", 36, 92, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 5, "", 70, 92, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 5, "", 130, 93, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 5, "", 150, 92, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 12, "", 4, 106, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 13, "", 36, 106, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 6, "", 70, 106, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 6, "", 130, 107, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 6, "", 150, 106, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 14, "", 4, 120, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 15, "", 36, 120, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 7, "", 70, 120, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 7, "", 130, 121, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 7, "", 150, 120, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 16, "", 4, 134, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 17, "", 36, 134, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 8, "", 70, 134, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 8, "", 130, 135, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 8, "", 150, 134, 50, 120, plat::kCtlVScroll},
    {K::Edit, kNodeFirstEdit + 18, "", 4, 148, 28, 12, 0},
    {K::Edit, kNodeFirstEdit + 19, "", 36, 148, 28, 12, 0},
    {K::ComboBox, kNodeFirstKind + 9, "", 70, 148, 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kNodeFirstOn + 9, "", 130, 149, 14, 10, 0},
    {K::ComboBox, kNodeFirstPolar + 9, "", 150, 148, 50, 120, plat::kCtlVScroll},
    {K::CheckBox, kNodeAutoNodes, "Auto Nodes", 4, 166, 60, 12, 0},
    {K::Button, kNodeHelp, "Help", 150, 166, 50, 12, 0},
};

// Ten branch rows with a pitch of 13 units: the edit of row k is at y = 12 + 13k, its label two
// units lower and its ON box one. Edit ids advance by 2, ON ids by 1, so row 3 has edit 2107 and
// box 2153. The edits therefore take the odd ids 2101 to 2119, and the even id 2120 belongs to the
// input voltage; numbering the edits without gaps would break the 2101 + 2k rule. These ids repeat
// those of the node page, so an id identifies a control only together with its page.
constexpr plat::ControlDef kEnterBranchesControls[] = {
    {K::GroupBox, -1, "Branches --------- ON ?", 4, 2, 120, 146, 0},
    {K::Static, -1, "Br1", 10, 14, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 0, "", 32, 12, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 0, "", 82, 13, 14, 10, 0},
    {K::Static, -1, "Br2", 10, 27, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 2, "", 32, 25, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 1, "", 82, 26, 14, 10, 0},
    {K::Static, -1, "Br3", 10, 40, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 4, "", 32, 38, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 2, "", 82, 39, 14, 10, 0},
    {K::Static, -1, "Br4", 10, 53, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 6, "", 32, 51, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 3, "", 82, 52, 14, 10, 0},
    {K::Static, -1, "Br5", 10, 66, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 8, "", 32, 64, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 4, "", 82, 65, 14, 10, 0},
    {K::Static, -1, "Br6", 10, 79, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 10, "", 32, 77, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 5, "", 82, 78, 14, 10, 0},
    {K::Static, -1, "Br7", 10, 92, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 12, "", 32, 90, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 6, "", 82, 91, 14, 10, 0},
    {K::Static, -1, "Br8", 10, 105, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 14, "", 32, 103, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 7, "", 82, 104, 14, 10, 0},
    {K::Static, -1, "Br9", 10, 118, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 16, "", 32, 116, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 8, "", 82, 117, 14, 10, 0},
    {K::Static, -1, "Br10", 10, 131, 20, 8, 0},
    {K::Edit, kBranchFirstEdit + 18, "", 32, 129, 40, 11, 0},
    {K::CheckBox, kBranchFirstOn + 9, "", 82, 130, 14, 10, 0},
    {K::Static, -1, "Input Voltage", 130, 14, 70, 8, 0},
    {K::Edit, kBranchVoltage, "", 130, 24, 44, 12, 0},
    {K::Static, -1, "[ V ]", 176, 26, 22, 8, 0},
    {K::Button, kBranchClear, "Clear", 130, 60, 60, 14, 0},
    {K::Button, kBranchPlot, "Plot", 130, 78, 60, 14, 0},
};

}  // namespace dialog_cad_control_pages

// Returns the same object on every call, so callers may keep the reference for as long as the
// program runs.
const plat::DialogTemplate& CadFreqPlotsTemplate() {
  // Built on the first call; C++ guarantees that this happens once even if several threads arrive
  // together. The size of 234 by 206 leaves two units beyond the lowest and rightmost groups,
  // which end at 204 and 232, so a taller group needs a taller page.
  static const plat::DialogTemplate kTemplate{"CAD_FreqPlots",
                                              "",
                                              2,
                                              16,
                                              234,
                                              206,
                                              "",
                                              8,
                                              plat::kDlgChild,
                                              dialog_cad_control_pages::kFreqPlotsControls};
  return kTemplate;
}

// Uses the derived 38-row table but the same position and size as the crossover page. That works
// only because SystemLayout frees as much height as the polar buttons take up; they end at 192 +
// 12 = 204.
const plat::DialogTemplate& SystemFreqPlotsTemplate() {
  static const plat::DialogTemplate kTemplate{"SYSTEM_FreqPlots",
                                              "",
                                              2,
                                              16,
                                              234,
                                              206,
                                              "",
                                              8,
                                              plat::kDlgChild,
                                              dialog_cad_control_pages::kSystemFreqPlotsControls};
  return kTemplate;
}

// Wraps the very table that EnterNodeTemplate uses, so the two differ in name only and any change
// to a node row shows on both pages. A control meant for one of them would need a separate table,
// as the system frequency page has.
const plat::DialogTemplate& SystemEnterNodeTemplate() {
  static const plat::DialogTemplate kTemplate{"SystemEnterNode",
                                              "",
                                              2,
                                              16,
                                              205,
                                              182,
                                              "",
                                              8,
                                              plat::kDlgChild,
                                              dialog_cad_control_pages::kEnterNodeControls};
  return kTemplate;
}

// The page box of 205 by 182 holds the bottom row, which ends at 166 + 12 = 178. An eleventh trace
// at y 162 would run into the Auto Nodes box and the Help button, so it would need a rearranged
// page as well as new ids.
const plat::DialogTemplate& EnterNodeTemplate() {
  static const plat::DialogTemplate kTemplate{"EnterNode",
                                              "",
                                              2,
                                              16,
                                              205,
                                              182,
                                              "",
                                              8,
                                              plat::kDlgChild,
                                              dialog_cad_control_pages::kEnterNodeControls};
  return kTemplate;
}

// Has the same origin and size as the node page. The branch group ends at 148, so there is still
// room below it, unlike on the node page.
const plat::DialogTemplate& EnterBranchesTemplate() {
  static const plat::DialogTemplate kTemplate{"EnterBranches",
                                              "",
                                              2,
                                              16,
                                              205,
                                              182,
                                              "",
                                              8,
                                              plat::kDlgChild,
                                              dialog_cad_control_pages::kEnterBranchesControls};
  return kTemplate;
}

}  // namespace kv
