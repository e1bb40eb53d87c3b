/*
 * Lays out the reverberation page as constant data: a table row gives each control its kind, id,
 * text, place, size and style, and a child-style template joins the table to the page's name and
 * rectangle. One accessor hands that template out by reference, so there is no state to set up and
 * no order of calls to keep.
 */
#include "resources/dialog_rt60_page.h"

namespace kv {

namespace dialog_rt60_page {

using K = plat::ControlKind;
constexpr uint32_t kNone = 0;

// Ids do not follow the row order: "Truncate" is 10181 but stands before "Subtract", 10180.
constexpr plat::ControlDef kControls[] = {
    {K::GroupBox, 101, "RT60", 2, 0, 159, 200, kNone},
    {K::Button, 10135, "RT60", 6, 12, 50, 14, kNone},
    {K::Button, 10212, "Abort", 60, 12, 40, 14, kNone},
    {K::Static, 120, "IR Length [s]", 104, 10, 54, 8, kNone},
    {K::Static, 105, "", 104, 19, 54, 9, plat::kCtlBorder},
    {K::RadioButton, 10181, "Truncate", 6, 32, 50, 10, kNone},
    {K::RadioButton, 10180, "Subtract", 60, 32, 50, 10, kNone},
    {K::Static, 121, "From", 6, 47, 20, 8, kNone},
    {K::Edit, 10184, "", 28, 45, 24, 11, kNone},
    {K::Static, 122, "% of  IR", 56, 47, 40, 8, kNone},
    {K::Static, 123, "Time Scale", 6, 62, 50, 8, kNone},
    {K::ComboBox, 10185, "", 60, 60, 50, 80, plat::kCtlVScroll},
    {K::Static, 124, "Noise Power", 6, 78, 50, 8, kNone},
    {K::Static, 102, "0", 60, 77, 60, 9, plat::kCtlBorder},
    {K::Static, 125, "Processing bin", 6, 90, 50, 8, kNone},
    {K::Static, 109, "1", 60, 89, 60, 9, plat::kCtlBorder},
    {K::Static, 110, "", 6, 104, 150, 9, kNone},
    {K::Static, 111, "", 6, 116, 150, 9, kNone},
    {K::Static, 126, "RT60 calculation time increases with MLS length", 6, 132, 150, 18, kNone},
    {K::Static, 127, "MLS length can be selected from MLS TAB", 6, 152, 150, 9, kNone},
    {K::Button, 310, "Pen Colours", 6, 170, 60, 13, kNone},
    {K::Button, 1825, "Print", 134, 375, 27, 9, kNone},
    {K::Button, 10137, "Clear", 134, 384, 27, 9, kNone},
};

// "Clear" is the lowest control, 384 + 9 = 393, so the height of 394 leaves one unit below it.
constexpr plat::DialogTemplate kTemplate{"TAB_MLS_RT60", "", 2, 16, 163, 394, "", 8,
                                         plat::kDlgChild, kControls};

}  // namespace dialog_rt60_page

const plat::DialogTemplate& Rt60PageTemplate() {
  return dialog_rt60_page::kTemplate;
}

}  // namespace kv
