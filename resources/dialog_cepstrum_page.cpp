/*
 * Supplies the layout of the cepstrum page as compile-time constants: a table of controls, a
 * template built on it and an accessor that returns a reference to that template. The control ids
 * are written as plain numbers in the table, so code that handles the page has to use the same
 * numbers, and a changed id must be changed there too.
 */
#include "resources/dialog_cepstrum_page.h"

namespace kv {

namespace dialog_cepstrum_page {

using K = plat::ControlKind;
// Spells out "no extra style", so that each row of the table shows all its fields.
constexpr uint32_t kNone = 0;

// Each group box stands before the controls it surrounds. The height of a combo box includes its
// opened list, which is why the one at y 122 with height 79 reaches over the controls below it.
// The empty static 10129 ends at 340 + 7 = 347, exactly the height of the page, so anything placed
// lower needs a taller template.
constexpr plat::ControlDef kControls[] = {
    {K::GroupBox, 112, "Initial Data", 3, 2, 100, 32, kNone},
    {K::Button, 10135, "Show SPL + Phase", 22, 14, 64, 10, kNone},
    {K::GroupBox, 104, "Edit Phase", 2, 37, 100, 65, kNone},
    {K::Static, 110, "Discontinuity", 8, 46, 84, 8, kNone},
    {K::Static, 105, "Tilt", 9, 59, 20, 8, kNone},
    {K::Static, 106, "Shift", 9, 74, 20, 8, kNone},
    {K::Edit, 10184, "", 31, 58, 40, 11, kNone},
    {K::Edit, 10185, "", 31, 72, 40, 11, kNone},
    {K::Static, 107, "rad", 76, 60, 16, 8, kNone},
    {K::Static, 108, "rad", 76, 74, 16, 8, kNone},
    {K::Button, 10212, "Unwrap", 36, 88, 32, 10, kNone},
    {K::GroupBox, 101, "Cepstrum Editor", 2, 105, 158, 155, kNone},
    {K::Button, 10213, "Complex Cepstrum", 13, 117, 70, 10, kNone},
    {K::Button, 10211, "Min-Phase Cepstrum", 13, 129, 70, 10, kNone},
    {K::Button, 10198, "All-Phase Cepstrum", 13, 142, 70, 10, kNone},
    {K::Button, 10214, "Replot", 13, 155, 30, 10, kNone},
    {K::Button, 10199, "Undo", 53, 154, 30, 10, kNone},
    {K::Static, 103, "Amplitude Zoom In", 90, 112, 60, 8, kNone},
    {K::ComboBox, 10210, "", 94, 122, 52, 79, plat::kCtlVScroll},
    {K::Static, 109, "Time Zoom Out", 94, 137, 51, 8, kNone},
    {K::ComboBox, 10177, "", 94, 147, 52, 68, plat::kCtlVScroll},
    {K::CheckBox, 10181, "Line Draw", 12, 169, 51, 8, kNone},
    {K::CheckBox, 10150, "Moving Average,  Width =", 12, 181, 94, 8, kNone},
    {K::Edit, 10151, "", 110, 179, 40, 11, kNone},
    {K::CheckBox, 10180, "Reference", 12, 193, 48, 8, kNone},
    {K::Button, 10159, "Plot Reference", 62, 192, 50, 10, kNone},
    {K::Static, 113, "Gain =", 20, 208, 22, 8, kNone},
    {K::Edit, 10160, "", 44, 206, 36, 11, kNone},
    {K::Static, 116, "Q =", 96, 208, 12, 8, kNone},
    {K::Edit, 10107, "", 110, 206, 36, 11, kNone},
    {K::Static, 114, "Frequency", 7, 221, 36, 8, kNone},
    {K::Edit, 10171, "", 44, 219, 50, 11, kNone},
    {K::Static, 115, "Hz", 99, 220, 12, 8, kNone},
    {K::Static, 111, "Slope", 16, 234, 24, 8, kNone},
    {K::ComboBox, 10172, "", 44, 232, 50, 79, plat::kCtlVScroll},
    {K::CheckBox, 10142, "Show Log- Lin Scale + Re-Calculate MPC", 13, 248, 143, 8, kNone},
    {K::GroupBox, 102, "Deconvolution", 2, 262, 158, 47, kNone},
    {K::Button, 10215, "SPL+Phase", 24, 275, 50, 10, kNone},
    {K::CheckBox, 10176, "Show Phase", 93, 275, 54, 8, kNone},
    {K::Button, 10216, "Use New SPL", 24, 290, 50, 10, kNone},
    {K::Button, 310, "Pen Colours", 10, 328, 55, 12, kNone},
    {K::Button, 1825, "Print", 104, 328, 20, 12, kNone},
    {K::Button, 10137, "Clear", 132, 328, 20, 12, kNone},
    {K::Static, 10129, "", 101, 340, 50, 7, kNone},
};

// kDlgChild makes this a page inside another window, unlike the dialogs with kDlgSysMenu, so it
// has no caption. Its origin of 2, 16 is relative to that parent.
constexpr plat::DialogTemplate kTemplate{"TAB_MLS_CEPSTRUM", "", 2, 16, 163, 347, "", 8,
                                         plat::kDlgChild, kControls};

}  // namespace dialog_cepstrum_page

// The template is a constant at namespace scope, so no first call has to build it.
const plat::DialogTemplate& CepstrumPageTemplate() {
  return dialog_cepstrum_page::kTemplate;
}

}  // namespace kv
