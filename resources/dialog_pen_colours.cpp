// The "Pen Colours" window's control table.
#include "resources/dialog_pen_colours.h"

namespace kv {

namespace dialog_pen_colours {

using plat::ControlDef;
using plat::ControlKind;
using plat::kCtlVScroll;

// The check boxes start at entry 1; entry 0, the dialogue box background, is offered only in the
// preferences window. Each row takes id and label with the same index, which keeps them paired
// even though the ids jump from 10022 at entry 14 to 10038 at entry 15. The last box, entry 18, is
// at 150 + 20 * 17 = 490 and ends at 510, inside the window height of 545.
constexpr ControlDef kControls[] = {
    {ControlKind::ScrollBar, kIdRedBar, "", 60, 35, 255, 14},
    {ControlKind::ScrollBar, kIdGreenBar, "", 60, 60, 255, 14},
    {ControlKind::ScrollBar, kIdBlueBar, "", 60, 85, 255, 14},
    {ControlKind::ListBox, kIdThicknessList, "", 80, 110, 100, 40, kCtlVScroll},
    {ControlKind::ListBox, kIdStyleList, "", 220, 110, 90, 40, kCtlVScroll},
    {ControlKind::CheckBox, kPenCheckBoxIds[1], kPenItemLabels[1], 10, 150, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[2], kPenItemLabels[2], 10, 170, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[3], kPenItemLabels[3], 10, 190, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[4], kPenItemLabels[4], 10, 210, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[5], kPenItemLabels[5], 10, 230, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[6], kPenItemLabels[6], 10, 250, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[7], kPenItemLabels[7], 10, 270, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[8], kPenItemLabels[8], 10, 290, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[9], kPenItemLabels[9], 10, 310, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[10], kPenItemLabels[10], 10, 330, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[11], kPenItemLabels[11], 10, 350, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[12], kPenItemLabels[12], 10, 370, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[13], kPenItemLabels[13], 10, 390, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[14], kPenItemLabels[14], 10, 410, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[15], kPenItemLabels[15], 10, 430, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[16], kPenItemLabels[16], 10, 450, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[17], kPenItemLabels[17], 10, 470, 200, 20},
    {ControlKind::CheckBox, kPenCheckBoxIds[18], kPenItemLabels[18], 10, 490, 200, 20},
};

}  // namespace dialog_pen_colours

// The span views a table with static storage, so it stays valid for the whole run and the caller
// must not free it. Its length comes from the array: three bars, two lists and 18 check boxes make
// 23.
std::span<const plat::ControlDef> PenColoursControls() {
  return dialog_pen_colours::kControls;
}

}  // namespace kv
