// "EditGroupComponent", 266 x 158 units: the current values in a column of labels on the left,
// the three edit columns beside them, each with its Import and Use button underneath, and
// "Restore" and "Exit" under the labels.
#include "resources/dialog_group_component.h"

#include <array>

namespace kv {

namespace dialog_group_component {

using plat::ControlDef;
using plat::ControlKind;

// Computes the group editor's control table at compile time from a few measures and the row and
// column counts in the header. The derived positions flow into the builder, whose loops place the
// rows and then the button pairs, and the finished table goes into a template made on first use.
// Static assertions stop the build when the grid no longer fits the dialog.
constexpr int16_t kTop = 12;    // first row
constexpr int16_t kPitch = 10;  // row to row
constexpr int16_t kLabelX = 4;  // the current values
constexpr int16_t kLabelWidth = 86;
constexpr int16_t kColumnX = 92;  // first edit column
constexpr int16_t kColumnStep = 58;
constexpr int16_t kColumnWidth = 56;
// With 12 rows this is 12 + 10 * 12 + 2 = 134, two units under the last edit, which ends at 132.
// The Use row follows at 146.
constexpr int16_t kImportY = kTop + kPitch * kGroupEditRows + 2;
constexpr int16_t kUseY = kImportY + 12;
constexpr int16_t kButtonHeight = 11;

constexpr const char* kImportTexts[kGroupEditColumns] = {"Import Group1", "Import Group2",
                                                         "Import Group3"};
constexpr const char* kUseTexts[kGroupEditColumns] = {"Use Group1", "Use Group2", "Use Group3"};

// Two captions, 12 rows of one label and three edits, three button pairs, then Restore and Exit: 2
// + 48 + 6 + 2 = 58. This must match what MakeControls writes: too small a count fails to compile,
// too large a one leaves blank entries at the end.
constexpr int32_t kControlCount =
    2 + kGroupEditRows * (1 + kGroupEditColumns) + 2 * kGroupEditColumns + 2;

constexpr std::array<ControlDef, kControlCount> MakeControls() {
  std::array<ControlDef, kControlCount> c{};
  size_t n = 0;
  c[n++] = {ControlKind::Static,
            kGroupCurrentCaption,
            "Current Component Values",
            kLabelX,
            2,
            kLabelWidth,
            8};
  c[n++] = {ControlKind::Static,
            kGroupImportedCaption,
            "Imported Component Values",
            kColumnX,
            2,
            kColumnStep * 2 + kColumnWidth,
            8,
            plat::kCtlCenter};
  // The ids carry the row: row 11 has label 20011 and edits 20111, 20211 and 20311. Row and column
  // counts must stay small enough that these ranges do not run into each other.
  for (int32_t r = 0; r < kGroupEditRows; ++r) {
    // The cast is needed because the sum is an int, and brace initialization refuses to narrow a
    // value that is not constant.
    const auto y = static_cast<int16_t>(kTop + kPitch * r);
    c[n++] = {ControlKind::Static,
              kGroupCurrentValue + r,
              "",
              kLabelX,
              static_cast<int16_t>(y + 1),
              kLabelWidth,
              8};
    for (int32_t k = 0; k < kGroupEditColumns; ++k)
      c[n++] = {ControlKind::Edit,
                GroupColumnEditId(k, r),
                "",
                static_cast<int16_t>(kColumnX + kColumnStep * k),
                y,
                kColumnWidth,
                10,
                plat::kCtlBorder};
  }
  for (int32_t k = 0; k < kGroupEditColumns; ++k) {
    const auto x = static_cast<int16_t>(kColumnX + kColumnStep * k);
    c[n++] = {ControlKind::Button, kGroupImport + k, kImportTexts[k], x, kImportY,
              kColumnWidth,        kButtonHeight};
    c[n++] = {ControlKind::Button, kGroupUse + k, kUseTexts[k], x, kUseY,
              kColumnWidth,        kButtonHeight};
  }
  c[n++] = {ControlKind::Button, kGroupRestore, "Restore", kLabelX, kImportY,
            kLabelWidth,         kButtonHeight};
  c[n++] = {ControlKind::DefButton, kGroupExit, "Exit", kLabelX, kUseY, kLabelWidth, kButtonHeight};
  return c;
}

constexpr auto kControls = MakeControls();
// The 158 repeats the height in the template below, so change both together. Now the buttons end
// at 146 + 11 = 157; a 13th row would give 167 and stop the build.
static_assert(kUseY + kButtonHeight <= 158, "the buttons stay inside the dialog");
static_assert(kColumnX + kColumnStep * 2 + kColumnWidth <= 264, "the columns stay inside");

}  // namespace dialog_group_component

const plat::DialogTemplate& EditGroupComponentTemplate() {
  static const plat::DialogTemplate t{
      "EditGroupComponent", "Group Component Editing",        20, 20, 266, 158, "", 8,
      plat::kDlgSysMenu,    dialog_group_component::kControls};
  return t;
}

}  // namespace kv
