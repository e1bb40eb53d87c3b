// "EditCrossover": 330 x 268 dialog units. The two lists side by side on top, the crossover
// limits across the full width below them, the passive loads on the left and the active seeds
// with the ratio on the right, the buttons under the active seeds.
#include "resources/dialog_editcrossover.h"

#include <array>

namespace kv {

namespace dialog_editcrossover {

using plat::ControlDef;
using plat::ControlKind;

// Captions and group boxes share this id because nothing has to address them singly; a caption
// that must change while the dialog is open needs an id of its own.
constexpr int32_t kLabel = -1;

// The length is written out, so it must change with the list: too many entries do not compile, but
// too few leave blank controls at the end. The four frequencies run across and then down, so
// kEditXoverF1 + 1 is to the right of the first and + 2 below it. Passive rows are 14 units apart:
// RL 3 has its edit at 177 + 28 = 205. R(load) continues that spacing as a sixth row, but its id
// 1508 is not part of the run 1540..1544. The ratio edit at 209 stands between two captions at 207
// and 217, because one value serves both network kinds.
constexpr std::array<ControlDef, 49> kControls{{
    {ControlKind::Static, kLabel, "1. Crossover Configuration", 6, 4, 150, 8},
    {ControlKind::ListBox, kEditXoverConfigurationList, "", 6, 14, 150, 100, plat::kCtlVScroll},
    {ControlKind::Static, kLabel, "2. Crossover Type", 174, 4, 150, 8},
    {ControlKind::ListBox, kEditXoverAlignmentList, "", 174, 14, 150, 100, plat::kCtlVScroll},

    {ControlKind::GroupBox, kLabel,
     "3. Crossover Limits --------------------------- Butterworth/Linkwitz", 6, 118, 318, 44},
    {ControlKind::Static, kLabel, "First F3dB", 12, 131, 56, 8},
    {ControlKind::Edit, kEditXoverF1, "", 72, 129, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[Hz]", 126, 131, 24, 8},
    {ControlKind::Static, kLabel, "Second F3dB", 174, 131, 56, 8},
    {ControlKind::Edit, kEditXoverF1 + 1, "", 234, 129, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[Hz]", 288, 131, 24, 8},
    {ControlKind::Static, kLabel, "Third F3dB", 12, 146, 56, 8},
    {ControlKind::Edit, kEditXoverF1 + 2, "", 72, 144, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[Hz]", 126, 146, 24, 8},
    {ControlKind::Static, kLabel, "Forth F3dB", 174, 146, 56, 8},
    {ControlKind::Edit, kEditXoverF1 + 3, "", 234, 144, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[Hz]", 288, 146, 24, 8},

    {ControlKind::GroupBox, kLabel, "4. Passive Network", 6, 166, 156, 96},
    {ControlKind::Static, kLabel, "RL 1", 12, 179, 56, 8},
    {ControlKind::Edit, kEditXoverRl1, "", 72, 177, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 126, 179, 28, 8},
    {ControlKind::Static, kLabel, "RL 2", 12, 193, 56, 8},
    {ControlKind::Edit, kEditXoverRl1 + 1, "", 72, 191, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 126, 193, 28, 8},
    {ControlKind::Static, kLabel, "RL 3", 12, 207, 56, 8},
    {ControlKind::Edit, kEditXoverRl1 + 2, "", 72, 205, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 126, 207, 28, 8},
    {ControlKind::Static, kLabel, "RL 4", 12, 221, 56, 8},
    {ControlKind::Edit, kEditXoverRl1 + 3, "", 72, 219, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 126, 221, 28, 8},
    {ControlKind::Static, kLabel, "RL 5", 12, 235, 56, 8},
    {ControlKind::Edit, kEditXoverRl1 + 4, "", 72, 233, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 126, 235, 28, 8},
    {ControlKind::Static, kLabel, "R(load)", 12, 249, 56, 8},
    {ControlKind::Edit, kEditXoverLoad, "", 72, 247, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 126, 249, 28, 8},

    {ControlKind::GroupBox, kLabel, "4. Active Network", 168, 166, 156, 72},
    {ControlKind::Static, kLabel, "Ro", 174, 179, 56, 8},
    {ControlKind::Edit, kEditXoverRo, "", 234, 177, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 288, 179, 28, 8},
    {ControlKind::Static, kLabel, "Co", 174, 193, 56, 8},
    {ControlKind::Edit, kEditXoverCo, "", 234, 191, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[uF]", 288, 193, 28, 8},
    {ControlKind::Static, kLabel, "Notched k-ratio", 174, 207, 58, 8},
    {ControlKind::Edit, kEditXoverRatio, "", 234, 209, 50, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "TP a-ratio", 174, 217, 58, 8},

    {ControlKind::DefButton, kEditXoverDone, "5. Done", 174, 246, 44, 14},
    {ControlKind::Button, kEditXoverCancel, "Cancel", 224, 246, 44, 14},
    {ControlKind::Button, kEditXoverPrint, "Print", 274, 246, 44, 14},
}};

}  // namespace dialog_editcrossover

// Returns the same object on each call, so the reference stays valid after the dialog has closed.
const plat::DialogTemplate& EditCrossoverTemplate() {
  // The passive group ends lowest, at 262 of 268 units, and the right-hand lists and groups end at
  // 324 of 330. A seventh passive row would need at least 14 more units of height, both here and
  // in its group box.
  static const plat::DialogTemplate kTemplate{
      "EditCrossover",   "Build-in Crossover Selector",  40, 20, 330, 268, "", 8,
      plat::kDlgSysMenu, dialog_editcrossover::kControls};
  // The template is only a description of the dialog; it holds none of the values typed into it,
  // so opening the dialog again starts from the same empty edits.
  return kTemplate;
}

}  // namespace kv
