/*
 * Lays out the sweep page as one constant table, a row per control with its kind, id, text,
 * position, size and style, and wraps it in a child-page template that the accessor hands out.
 * Nothing here runs or changes at run time. The ids are plain numbers with no names in the header,
 * so code that works with a control has to use the same number as its row, and renumbering a row
 * means changing both places.
 */
#include "resources/dialog_ess_acquire.h"

namespace kv {

namespace dialog_ess_acquire {

using K = plat::ControlKind;
// The style of a row that adds no flag of its own; the rows that do need one name kCtlVScroll or
// kCtlBorder instead.
constexpr uint32_t kNone = 0;

// Find controls by id, which is unique here, and not by text: "Use It", "Add", "dB" and "ms" each
// occur twice. The "Use It" box 10198 at y 253 goes with "Cal. Mike File" at 252, and 10223 at 267
// with "Cal. Preamp File" at 266. Positions count from the page's corner, not from the group, so
// moving a group means moving its rows too. The caption "Window Width    Front Window" serves two
// edits, at x 6 and x 46, and its inner spaces are what bring the second half over the second
// edit.
constexpr plat::ControlDef kControls[] = {
    // ESS Signal Generator
    {K::GroupBox, 101, "ESS Signal Generator", 2, 0, 159, 96, kNone},
    {K::Static, 103, "ESS Length", 6, 10, 40, 8, kNone},
    {K::ListBox, 10144, "", 6, 19, 40, 30, plat::kCtlVScroll},
    {K::Static, 121, "Sampling Rate", 50, 10, 52, 8, kNone},
    {K::ComboBox, 10120, "", 50, 19, 40, 60, plat::kCtlVScroll},
    {K::CheckBox, 10188, "Delay Read ", 50, 33, 52, 10, kNone},
    {K::Edit, 10189, "", 103, 32, 20, 11, kNone},
    {K::Static, 104, "ms", 124, 34, 10, 8, kNone},
    {K::CheckBox, 10199, "Use Saved Buffer", 50, 45, 70, 10, kNone},
    {K::CheckBox, 10190, "Save As System", 50, 56, 65, 10, kNone},
    {K::ScrollBar, 10125, "", 6, 52, 40, 9, kNone},
    {K::Static, 108, "", 6, 66, 90, 8, kNone},
    {K::Static, 10320, "", 6, 75, 110, 20, plat::kCtlBorder},
    {K::Static, 10128, "", 136, 19, 24, 62, kNone},
    {K::Static, 123, "Ref", 137, 82, 13, 8, kNone},
    {K::Static, 122, "In", 151, 82, 9, 8, kNone},
    // IR Processing
    {K::GroupBox, 111, "IR Processing", 2, 97, 159, 76, kNone},
    {K::Static, 112, "Window Type", 6, 106, 46, 8, kNone},
    {K::ComboBox, 10148, "", 6, 115, 94, 100, plat::kCtlVScroll},
    {K::CheckBox, 10193, "Show", 60, 105, 31, 10, kNone},
    {K::Static, 109, "Zoom", 104, 106, 24, 8, kNone},
    {K::ComboBox, 10221, "", 104, 115, 48, 90, plat::kCtlVScroll},
    {K::Static, 110, "Window Width    Front Window", 6, 129, 110, 8, kNone},
    {K::Edit, 10149, "", 6, 138, 36, 11, kNone},
    {K::Edit, 10236, "", 46, 138, 22, 11, kNone},
    {K::CheckBox, 10235, "Front Wnd", 70, 139, 47, 10, kNone},
    {K::Edit, 10230, "", 118, 138, 40, 11, kNone},
    {K::Static, 117, "Time[ms]", 118, 129, 36, 8, kNone},
    {K::Static, 105, "Pulse delay", 6, 154, 40, 8, kNone},
    {K::Edit, 10147, "", 46, 152, 30, 11, kNone},
    {K::Static, 106, "ms", 78, 154, 12, 8, kNone},
    {K::Button, 10150, "Clear IR", 92, 152, 34, 12, kNone},
    {K::Button, 10196, "Save IR", 128, 152, 31, 12, kNone},
    {K::Button, 10173, "In1 - In2", 6, 163, 40, 9, kNone},
    {K::Button, 10231, "Export IR in ASCII", 48, 163, 70, 9, kNone},
    // SPL Measurement
    {K::GroupBox, 116, "SPL Measurement", 2, 174, 159, 68, kNone},
    {K::Button, 10102, "Run ESS", 6, 182, 40, 12, kNone},
    {K::Button, 10137, "Clear SPL/Zin", 48, 182, 52, 12, kNone},
    {K::Button, 10151, "IR -> SPL", 102, 182, 40, 12, kNone},
    {K::CheckBox, 10192, "Phase", 4, 197, 35, 10, kNone},
    {K::CheckBox, 10194, "GrDel", 40, 197, 32, 10, kNone},
    {K::Static, 124, "Add", 74, 198, 15, 8, kNone},
    {K::Edit, 10170, "", 90, 196, 22, 11, kNone},
    {K::Static, 125, "dB", 114, 198, 10, 8, kNone},
    {K::Static, 113, "Smoothing", 6, 211, 36, 8, kNone},
    {K::ComboBox, 10158, "", 44, 209, 44, 80, plat::kCtlVScroll},
    {K::CheckBox, 10124, "Harmonics", 6, 226, 46, 10, kNone},
    {K::Static, 126, "Add", 74, 227, 15, 8, kNone},
    {K::Edit, 10174, "", 90, 225, 22, 11, kNone},
    {K::Static, 127, "dB", 114, 227, 10, 8, kNone},
    // Calibration Files
    {K::GroupBox, 119, "Calibration Files", 2, 243, 159, 58, kNone},
    {K::CheckBox, 10198, "Use It", 4, 253, 34, 10, kNone},
    {K::Button, 10163, "Cal. Mike File", 40, 252, 54, 12, kNone},
    {K::CheckBox, 10223, "Use It", 4, 267, 34, 10, kNone},
    {K::Button, 10224, "Cal. Preamp File", 40, 266, 54, 12, kNone},
    {K::Button, 10225, "Show Cal. Files", 96, 252, 62, 12, kNone},
    {K::Button, 10600, "Create", 96, 266, 30, 12, kNone},
    {K::Button, 10601, "Export", 128, 266, 30, 12, kNone},
    {K::Button, 10602, "Reset", 6, 280, 28, 9, kNone},
    {K::Button, 10227, "Target", 36, 280, 28, 9, kNone},
    {K::Button, 10226, "System", 66, 280, 28, 9, kNone},
    {K::Button, 10176, "Export SPL", 96, 280, 40, 9, kNone},
    {K::Button, 10200, "FR -> Step", 96, 290, 40, 10, kNone},
    {K::Button, 1825, "Print", 138, 290, 21, 10, kNone},
    // Impedance
    {K::GroupBox, 102, "Impedance", 2, 302, 159, 32, kNone},
    {K::Button, 10138, "Calibrate", 6, 311, 34, 12, kNone},
    {K::Static, 107, "Cal=", 42, 313, 16, 8, kNone},
    {K::Edit, 10129, "", 58, 311, 36, 11, kNone},
    {K::Edit, 10139, "", 96, 311, 30, 11, kNone},
    {K::Static, 120, "Ohm", 128, 313, 16, 8, kNone},
    {K::Button, 10140, "Run ESS ", 6, 324, 34, 9, kNone},
    {K::Button, 10159, "IR -> Zin", 42, 324, 36, 9, kNone},
    {K::Button, 10177, "Export Zin", 80, 324, 40, 9, kNone},
    // Lead Resistance
    {K::GroupBox, 128, "Lead Resistance", 2, 336, 159, 18, kNone},
    {K::Button, 10379, "Calculate", 6, 342, 36, 11, kNone},
    {K::Edit, 10380, "", 46, 342, 30, 11, kNone},
    {K::Static, 130, "ohm", 78, 344, 14, 8, kNone},
};

// The page has no caption because it is a child inside another window. The last group ends at 336
// + 18 = 354, which leaves 40 of the 394 units free below it. Being constexpr, the template is
// ready before any run-time initialization, so other static objects may use it while they are
// being set up.
constexpr plat::DialogTemplate kTemplate{"TAB_ESS_Acquire", "",       2, 16, 163, 394, "", 8,
                                         plat::kDlgChild,   kControls};

}  // namespace dialog_ess_acquire

// Returns the one shared constant, so the caller has nothing to free and the reference never goes
// stale.
const plat::DialogTemplate& EssAcquireTemplate() {
  return dialog_ess_acquire::kTemplate;
}

}  // namespace kv
