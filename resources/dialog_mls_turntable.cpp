#include "resources/dialog_mls_turntable.h"

namespace kv {

namespace {

using K = plat::ControlKind;
constexpr uint32_t kNone = 0;
constexpr uint32_t kGroup = plat::kCtlGroup;
constexpr uint32_t kList = plat::kCtlVScroll;

constexpr plat::ControlDef kControls[] = {
    // MLS Signal Generator
    {K::GroupBox, 101, "MLS Signal Generator", 2, 0, 159, 139, kNone},
    {K::Static, 103, "MLS Length", 6, 9, 40, 8, kNone},
    {K::ListBox, 10144, "", 6, 18, 40, 24, kList},
    {K::Static, 121, "Sampling", 48, 9, 38, 8, kNone},
    {K::ComboBox, 10120, "", 48, 18, 42, 90, kList},
    {K::CheckBox, 10192, "Phase", 50, 31, 34, 10, kNone},
    {K::CheckBox, 10229, "2 Channels", 92, 8, 57, 10, kNone},
    {K::CheckBox, 10199, "Use Saved IR", 92, 19, 57, 10, kNone},
    {K::CheckBox, 10637, "Use For CAD", 92, 30, 57, 10, kNone},
    {K::ScrollBar, 10125, "", 6, 44, 40, 9, kNone},
    {K::Static, 108, "", 50, 45, 84, 8, kNone},
    {K::Static, 10128, "", 136, 42, 24, 36, kNone},
    {K::Static, 114, "Pre-emphasis OFF", 6, 57, 62, 8, kNone},
    {K::Edit, 10228, "", 70, 55, 26, 10, kNone},
    {K::Static, 115, "[Hz]", 98, 57, 16, 8, kNone},
    {K::Button, 10102, "Run MLS", 6, 66, 38, 11, kNone},
    {K::Button, 10137, "Clear SPL", 46, 66, 38, 11, kNone},
    {K::Button, 10151, "IR -> SPL", 86, 66, 38, 11, kNone},
    {K::Static, 113, "Smoothing", 5, 81, 36, 8, kNone},
    {K::ComboBox, 10158, "", 42, 79, 44, 80, kList},
    {K::CheckBox, 10235, "Front Wnd", 88, 80, 46, 10, kNone},
    {K::Edit, 10236, "", 136, 79, 22, 10, kNone},
    {K::ComboBox, 10148, "", 5, 91, 95, 100, kList},
    {K::CheckBox, 10193, "Show window", 102, 92, 57, 10, kNone},
    {K::Static, 112, "Width", 6, 105, 22, 8, kNone},
    {K::Edit, 10149, "", 28, 103, 30, 10, kNone},
    {K::Static, 117, "Time[ms]", 62, 105, 32, 8, kNone},
    {K::Edit, 10230, "", 94, 103, 30, 10, kNone},
    {K::Static, 124, "Add", 125, 105, 14, 8, kNone},
    {K::Edit, 10170, "", 139, 103, 20, 10, kNone},
    {K::Static, 105, "IR Del[ms]", 6, 117, 38, 8, kNone},
    {K::Edit, 10641, "", 44, 115, 22, 10, kNone},
    {K::Static, 106, "Balloon [dB]", 70, 117, 46, 8, kNone},
    {K::Edit, 10643, "", 116, 115, 22, 10, kNone},
    {K::Button, 10642, "Add", 140, 115, 19, 10, kNone},
    {K::Button, 10638, "Save IRs", 6, 127, 36, 10, kNone},
    {K::Button, 10639, "Load IRs", 44, 127, 36, 10, kNone},
    {K::Button, 10640, "IRs -> SPLs", 82, 127, 44, 10, kNone},
    // RS232 Control
    {K::GroupBox, 102, "RS232 Control", 2, 140, 159, 38, kNone},
    {K::ComboBox, 10221, "", 6, 150, 42, 90, kList},
    {K::Button, 10177, "Connect via RS232", 50, 149, 64, 12, kNone},
    {K::Static, 10147, "", 6, 163, 104, 14, kNone},
    // Manual Turntable Control
    {K::GroupBox, 107, "Manual Turntable Control", 2, 179, 159, 71, kNone},
    {K::RadioButton, 10634, "Move TT By Hand", 4, 188, 69, 9, kGroup},
    {K::RadioButton, 10635, "TT Cntrolled Via RS232", 73, 188, 86, 9, kNone},
    {K::Button, 10227, "- Fine", 6, 198, 46, 10, kNone},
    {K::Button, 10226, "+ Fine", 54, 198, 46, 10, kNone},
    {K::Button, 10176, "-1 Degree", 6, 208, 46, 10, kNone},
    {K::Button, 10200, "+1 Degree", 54, 208, 46, 10, kNone},
    {K::Button, 1825, "-5 Degrees", 6, 218, 46, 10, kNone},
    {K::Button, 10231, "+5 Degrees", 54, 218, 46, 10, kNone},
    {K::Button, 10150, "-10 Degrees", 6, 228, 46, 10, kNone},
    {K::Button, 10196, "+10 Degrees", 54, 228, 46, 10, kNone},
    {K::Button, 10222, "-180 Degrees", 6, 238, 46, 10, kNone},
    {K::Button, 10400, "+180 Degrees", 54, 238, 46, 10, kNone},
    {K::Static, 109, "", 102, 198, 57, 27, kNone},
    {K::Button, 10190, "Abort", 102, 225, 57, 8, kNone},
    {K::Button, 10173, "Set As 0Deg", 102, 233, 57, 8, kNone},
    {K::Button, 10636, "Save At Angle", 102, 241, 57, 8, kNone},
    // Automatic ANSI-CTA-2034 Tests
    {K::GroupBox, 110, "Automatic ANSI-CTA-2034 Tests", 2, 251, 159, 41, kNone},
    {K::Button, 10379, "Execute", 6, 259, 40, 10, kNone},
    {K::Button, 10138, "Abort", 6, 269, 40, 10, kNone},
    {K::Button, 10198, "Clear ANSI", 6, 279, 40, 10, kNone},
    {K::RadioButton, 10194, "5 Deg Stride", 48, 259, 57, 8, kGroup},
    {K::RadioButton, 10197, "10 Deg Stride", 48, 267, 57, 8, kNone},
    {K::RadioButton, 10184, "Horizontal", 48, 275, 57, 8, kGroup},
    {K::RadioButton, 10185, "Vertical", 48, 283, 57, 8, kNone},
    {K::Static, 104, "", 106, 259, 53, 28, kNone},
    // Optional Matched Filter
    {K::GroupBox, 126, "Optional Matched Filter", 2, 293, 159, 28, kNone},
    {K::Static, 127, "F3dB", 4, 303, 18, 8, kNone},
    {K::Edit, 10370, "", 22, 301, 20, 10, kNone},
    {K::Static, 129, "Q", 44, 303, 7, 8, kNone},
    {K::Edit, 10371, "", 51, 301, 16, 10, kNone},
    {K::Edit, 10372, "", 69, 301, 14, 10, kNone},
    {K::Static, 130, "x 6dB/Oct", 85, 303, 34, 8, kNone},
    {K::CheckBox, 10373, "Use Matched Filter", 4, 311, 76, 9, kNone},
    // ANSI-CTA-2034 Display Control, its "Show:" list at the foot of the page as wide as the
    // longest source it names ("S/Tweeter Driver File")
    {K::GroupBox, 131, "ANSI-CTA-2034 Display Control", 2, 321, 159, 72, kNone},
    {K::Button, 10800, "Performance SPL", 4, 329, 58, 10, kNone},
    {K::Button, 10801, "Horizontal CSD", 63, 329, 55, 10, kNone},
    {K::Button, 10802, "Polar SPL Plots", 4, 339, 58, 10, kNone},
    {K::Button, 10804, "Vertical CSD", 63, 339, 55, 10, kNone},
    {K::RadioButton, 10803, "All", 4, 349, 22, 8, kGroup},
    {K::RadioButton, 10807, "Early", 27, 349, 30, 8, kNone},
    {K::RadioButton, 10806, "Horizontal", 58, 349, 47, 8, kNone},
    {K::RadioButton, 10805, "Vertical", 107, 349, 40, 8, kNone},
    {K::Static, 132, "Polar Freq [Hz]", 4, 359, 52, 8, kNone},
    {K::Edit, 10195, "", 56, 357, 24, 10, kNone},
    {K::RadioButton, 10632, "CSD", 84, 358, 28, 8, kGroup},
    {K::RadioButton, 10633, "XY", 114, 358, 26, 8, kNone},
    {K::Static, 133, "Lowest Level [dB]", 4, 369, 60, 8, kNone},
    {K::Edit, 10552, "", 64, 367, 18, 10, kNone},
    {K::Static, 134, "Step Up [dB]", 84, 369, 44, 8, kNone},
    {K::Edit, 10553, "", 128, 367, 18, 10, kNone},
    {K::Static, 135, "Show:", 4, 380, 22, 8, kNone},
    {K::ComboBox, 10631, "", 28, 378, 100, 90, kList},
};

constexpr plat::DialogTemplate kTemplate{"TAB_MLS_Turntable", "",       2, 16, 163, 394, "", 8,
                                         plat::kDlgChild,     kControls};

}  // namespace

const plat::DialogTemplate& MlsTurntableTemplate() {
  return kTemplate;
}

}  // namespace kv
