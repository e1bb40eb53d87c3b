/*
 * Describes the component-meter page as a compile-time control table and a child template that
 * refers to it, returned by reference.
 */
#include "resources/dialog_rlc_page.h"

namespace kv {

namespace dialog_rlc_page {

using K = plat::ControlKind;
constexpr uint32_t kNone = 0;

// The ids are literals with no named constants, so code that reads or fills a control must use the
// same numbers. The bordered result fields do not follow row order: 112 for R(dc), 110 for L, 114
// for C.
constexpr plat::ControlDef kControls[] = {
    {K::GroupBox, 101, "RLC Meter", 2, 0, 159, 118, kNone},
    {K::Button, 10164, "Find R(dc)", 6, 12, 64, 13, kNone},
    {K::Static, 112, "", 76, 14, 50, 9, plat::kCtlBorder},
    {K::Static, 113, "ohm", 130, 14, 26, 9, kNone},
    {K::Button, 10165, "Find R(dc)+L", 6, 30, 64, 13, kNone},
    {K::Static, 110, "", 76, 32, 50, 9, plat::kCtlBorder},
    {K::Static, 115, "mH", 130, 32, 26, 9, kNone},
    {K::Button, 10166, "Find C", 6, 48, 64, 13, kNone},
    {K::Static, 114, "", 76, 50, 50, 9, plat::kCtlBorder},
    {K::Static, 116, "uF", 130, 50, 26, 9, kNone},
    {K::Static, 117, "Counter:", 6, 68, 34, 9, kNone},
    {K::Static, 106, "", 42, 68, 60, 9, kNone},
    {K::Static, 118, "Error:", 6, 80, 34, 9, kNone},
    {K::Static, 107, "", 42, 80, 110, 9, kNone},
    {K::Static, 111, "", 6, 94, 152, 18, kNone},
    {K::Button, 1825, "Print", 134, 375, 27, 9, kNone},
    {K::Button, 10137, "Clear", 134, 384, 27, 9, kNone},
};

// "Clear" ends at 384 + 9 = 393, one unit inside the page height of 394.
constexpr plat::DialogTemplate kTemplate{"TAB_MLS_RLC", "", 2, 16, 163, 394, "", 8,
                                         plat::kDlgChild, kControls};

}  // namespace dialog_rlc_page

const plat::DialogTemplate& RlcPageTemplate() {
  return dialog_rlc_page::kTemplate;
}

}  // namespace kv
