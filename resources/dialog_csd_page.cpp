/*
 * Describes the decay page entirely as compile-time data: a table of controls feeds one template,
 * and the accessor hands that template out by reference. No state changes at run time, so calls
 * may come in any order. Coordinates count from the page's corner, not from the group boxes, and
 * each frame is listed before the controls that lie in it, so moving a group means changing its
 * frame and its members together.
 */
#include "resources/dialog_csd_page.h"

namespace kv {

namespace dialog_csd_page {

using K = plat::ControlKind;
// An empty style mask; with it each row below fills its last column, so a row without flags can be
// told from one cut short.
constexpr uint32_t kNone = 0;

// The frames stack with one unit between them: 0 + 100 ends at 100 and the next starts at 101,
// then 165 and 166, 238 and 239, 374 and 375 for the strip. Making one group taller therefore
// means moving the rows below it and raising the template's height. Combo box 10193 is 90 units
// high and reaches y 209, past its group's end at 165, because a template's combo box height
// usually takes in the opened list. Two buttons read Re-Plot Spectrogram, 10255 for the STFT and
// 10254 for the wavelet group, so only the id tells them apart.
constexpr plat::ControlDef kControls[] = {
    // Cumulative Spectra Decay
    {K::GroupBox, 101, "Cumulative Spectra Decay", 2, 0, 159, 100, kNone},
    {K::Static, 102, "CSD Time Step", 6, 9, 50, 8, kNone},
    {K::ListBox, 10171, "", 6, 18, 50, 30, plat::kCtlVScroll},
    {K::Static, 103, "CSD Window Width", 60, 9, 64, 8, kNone},
    {K::Edit, 10192, "", 60, 18, 36, 11, kNone},
    {K::Button, 10151, "CSD Plots", 100, 18, 58, 12, kNone},
    {K::Button, 10652, "Re-Plot CSD", 100, 32, 58, 12, kNone},
    {K::CheckBox, 10650, "Slice CSD At Frequency [Hz]:", 6, 50, 110, 10, kNone},
    {K::Edit, 10651, "", 118, 49, 40, 11, kNone},
    {K::Button, 10653, "Save CSD1", 6, 63, 48, 12, kNone},
    {K::Button, 10654, "Save CSD2", 56, 63, 48, 12, kNone},
    {K::Button, 10655, "Compare CSDs", 106, 63, 52, 12, kNone},
    {K::Button, 10657, "Show CSD1", 6, 77, 48, 12, kNone},
    {K::Button, 10658, "Show CSD2", 56, 77, 48, 12, kNone},
    {K::CheckBox, 10656, "Invert", 110, 78, 40, 10, kNone},
    {K::Static, 104, "", 6, 90, 152, 8, kNone},
    // Tone Burst
    {K::GroupBox, 105, "Tone Burst", 2, 101, 159, 64, kNone},
    {K::Static, 106, "Freq [Hz]", 6, 110, 40, 8, kNone},
    {K::Edit, 10180, "", 6, 119, 40, 11, kNone},
    {K::Static, 107, "Cycles", 50, 110, 30, 8, kNone},
    {K::Edit, 10181, "", 50, 119, 24, 11, kNone},
    {K::Static, 108, "Burst Resolution", 78, 110, 60, 8, kNone},
    {K::ComboBox, 10193, "", 78, 119, 60, 90, plat::kCtlVScroll},
    {K::CheckBox, 10185, "Envelope", 6, 133, 44, 10, kNone},
    {K::RadioButton, 10188, "Single Frequency", 52, 133, 68, 10, kNone},
    {K::RadioButton, 10189, "Sweep ", 121, 133, 38, 10, kNone},
    {K::RadioButton, 10196, "Time scale", 6, 146, 50, 10, kNone},
    {K::RadioButton, 10197, "Period scale", 58, 146, 54, 10, kNone},
    {K::Button, 10184, "Show Burst", 114, 145, 44, 12, kNone},
    // STFT Spectrogram
    {K::GroupBox, 109, "STFT Spectrogram", 2, 166, 159, 72, kNone},
    {K::Static, 111, "Time Step", 6, 175, 40, 8, kNone},
    {K::ListBox, 10186, "", 6, 184, 50, 30, plat::kCtlVScroll},
    {K::Static, 112, "Window 1/2 Width", 60, 176, 62, 8, kNone},
    {K::Edit, 10191, "", 122, 175, 36, 11, kNone},
    {K::Static, 113, "Base Level", 60, 189, 40, 8, kNone},
    {K::Edit, 10194, "", 122, 188, 36, 11, kNone},
    {K::Static, 114, "Increment", 60, 202, 40, 8, kNone},
    {K::Edit, 10195, "", 122, 201, 36, 11, kNone},
    {K::Static, 110, "", 6, 216, 100, 8, kNone},
    {K::Button, 10183, "Plot Map", 6, 225, 40, 11, kNone},
    {K::Button, 10255, "Re-Plot Spectrogram", 48, 225, 74, 11, kNone},
    {K::Static, 30, "", 124, 227, 36, 8, kNone},
    // Wavelet Analysis
    {K::GroupBox, 122, "Wavelet Analysis", 2, 239, 159, 135, kNone},
    {K::Static, 116, "Time Step", 6, 248, 40, 8, kNone},
    {K::ListBox, 10251, "", 6, 257, 50, 22, plat::kCtlVScroll},
    {K::Static, 35, "", 6, 280, 50, 8, kNone},
    {K::Static, 117, "Base Level", 60, 249, 40, 8, kNone},
    {K::Edit, 10252, "", 100, 248, 30, 11, kNone},
    {K::Static, 55, "dB", 132, 250, 24, 8, kNone},
    {K::Static, 118, "Increment", 60, 262, 40, 8, kNone},
    {K::Edit, 10253, "", 100, 261, 30, 11, kNone},
    {K::Static, 75, "dB", 132, 263, 24, 8, kNone},
    {K::Static, 119, "Shift IR", 60, 275, 40, 8, kNone},
    {K::Edit, 10269, "", 100, 274, 30, 11, kNone},
    {K::Static, 36, "", 132, 276, 28, 8, kNone},
    {K::RadioButton, 10256, "Constant Q Wavelet", 6, 290, 80, 10, kNone},
    {K::Static, 120, "Scale", 92, 291, 22, 8, kNone},
    {K::Edit, 10262, "", 116, 289, 30, 11, kNone},
    {K::RadioButton, 10257, "Constant Width Wavelet", 6, 301, 95, 10, kNone},
    {K::Edit, 10258, "", 104, 300, 28, 11, kNone},
    {K::Static, 121, "ms", 134, 302, 12, 8, kNone},
    {K::RadioButton, 10261, "Complex Gauss Wavelet", 6, 312, 98, 10, kNone},
    {K::RadioButton, 10272, "Real Gauss Wavelet", 6, 322, 82, 10, kNone},
    {K::CheckBox, 10273, "Rotate", 110, 322, 36, 10, kNone},
    {K::CheckBox, 10260, "Self-Test IR", 4, 332, 50, 10, kNone},
    {K::CheckBox, 10263, "S-Test Echo", 55, 332, 53, 10, kNone},
    {K::CheckBox, 10264, "S-Test Sine", 109, 332, 51, 10, kNone},
    {K::RadioButton, 10265, "Lin Scale", 6, 342, 44, 10, kNone},
    {K::RadioButton, 10266, "dB Scale", 52, 342, 44, 10, kNone},
    {K::Static, 115, "", 98, 343, 62, 8, kNone},
    {K::CheckBox, 10267, "Show Measured SPL", 4, 352, 80, 10, kNone},
    {K::CheckBox, 10268, "Show Wavelet SPL", 85, 352, 75, 10, kNone},
    {K::Button, 10250, "Run Analysis", 6, 362, 50, 11, kNone},
    {K::Button, 10270, "Abort", 58, 362, 28, 11, kNone},
    {K::Button, 10254, "Re-Plot Spectrogram", 88, 362, 72, 11, kNone},
    // Preview, Print and Clear
    {K::Static, 10271, "", 2, 375, 130, 20, plat::kCtlBorder},
    {K::Button, 1825, "Print", 134, 375, 27, 9, kNone},
    {K::Button, 10137, "Clear", 134, 385, 27, 9, kNone},
};

// The size follows from the table: the strip starts at 375 and is 20 high, which gives 395, and
// the widest rows end at 161, which leaves the same two units of margin on the right as on the
// left. The start at (2, 16) is relative to the parent, as for any child dialog.
constexpr plat::DialogTemplate kTemplate{"TAB_MLS_CSD", "",       2, 16, 163, 395, "", 8,
                                         plat::kDlgChild, kControls};

}  // namespace dialog_csd_page

// The reference stays valid for the whole run, and being const it offers no way to alter the
// layout for a single dialog.
const plat::DialogTemplate& CsdPageTemplate() {
  return dialog_csd_page::kTemplate;
}

}  // namespace kv
