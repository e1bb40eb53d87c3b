#include "resources/dialog_mls_turntable.h"

namespace kv {

namespace {

using K = plat::ControlKind;
constexpr uint32_t kNone = 0;
constexpr uint32_t kGroup = plat::kCtlGroup;
constexpr uint32_t kList = plat::kCtlVScroll;

constexpr plat::ControlDef kControls[] = {
    // MLS Signal Generator
    {K::GroupBox, 101, "MLS Signal Generator", 2, 0, 159, 158, kNone},
    {K::Static, 103, "MLS Length", 6, 9, 40, 8, kNone},
    {K::ListBox, 10144, "", 6, 18, 40, 34, kList},
    {K::Static, 121, "Sampling", 50, 9, 36, 8, kNone},
    {K::ComboBox, 10120, "", 50, 18, 38, 90, kList},
    {K::CheckBox, 10192, "Phase", 50, 33, 32, 10, kNone},
    {K::CheckBox, 10229, "2 Channels", 90, 9, 50, 10, kNone},
    {K::CheckBox, 10199, "Use Saved IR", 90, 20, 52, 10, kNone},
    {K::CheckBox, 10637, "Use For CAD", 90, 31, 52, 10, kNone},
    {K::Static, 10128, "", 143, 9, 16, 36, kNone},
    {K::ScrollBar, 10125, "", 6, 54, 40, 9, kNone},
    {K::Static, 108, "", 50, 55, 90, 8, kNone},
    {K::Static, 114, "Pre-emphasis OFF", 6, 67, 62, 8, kNone},
    {K::Edit, 10228, "", 70, 65, 26, 11, kNone},
    {K::Static, 115, "[Hz]", 98, 67, 16, 8, kNone},
    {K::Button, 10102, "Run MLS", 6, 78, 38, 12, kNone},
    {K::Button, 10137, "Clear SPL", 46, 78, 38, 12, kNone},
    {K::Button, 10151, "IR -> SPL", 86, 78, 38, 12, kNone},
    {K::Static, 124, "Add", 127, 80, 14, 8, kNone},
    {K::Edit, 10170, "", 141, 78, 18, 11, kNone},
    {K::Static, 113, "Smoothing", 6, 94, 36, 8, kNone},
    {K::ComboBox, 10158, "", 44, 92, 40, 80, kList},
    {K::CheckBox, 10193, "Show window", 90, 93, 56, 10, kNone},
    {K::ComboBox, 10148, "", 6, 105, 78, 100, kList},
    {K::CheckBox, 10235, "Front Wnd", 88, 106, 44, 10, kNone},
    {K::Edit, 10236, "", 136, 105, 22, 11, kNone},
    {K::Static, 112, "Width", 6, 121, 22, 8, kNone},
    {K::Edit, 10149, "", 28, 119, 30, 11, kNone},
    {K::Static, 117, "Time[ms]", 62, 121, 32, 8, kNone},
    {K::Edit, 10230, "", 94, 119, 30, 11, kNone},
    {K::Static, 105, "IR Del[ms]", 6, 134, 38, 8, kNone},
    {K::Edit, 10641, "", 44, 132, 24, 11, kNone},
    {K::Static, 106, "Balloon [dB]", 72, 134, 44, 8, kNone},
    {K::Edit, 10643, "", 118, 132, 20, 11, kNone},
    {K::Button, 10642, "Add", 140, 132, 19, 11, kNone},
    {K::Button, 10638, "Save IRs", 6, 145, 36, 11, kNone},
    {K::Button, 10639, "Load IRs", 44, 145, 36, 11, kNone},
    {K::Button, 10640, "IRs -> SPLs", 82, 145, 44, 11, kNone},
    // RS232 Control
    {K::GroupBox, 102, "RS232 Control", 2, 159, 159, 28, kNone},
    {K::ComboBox, 10221, "", 6, 169, 32, 90, kList},
    {K::Button, 10177, "Connect via RS232", 40, 168, 42, 13, kNone},
    {K::Static, 10147, "", 84, 166, 75, 18, kNone},
    // Manual Turntable Control
    {K::GroupBox, 107, "Manual Turntable Control", 2, 188, 159, 72, kNone},
    {K::Button, 10227, "- Fine", 6, 197, 36, 10, kNone},
    {K::Button, 10226, "+ Fine", 44, 197, 36, 10, kNone},
    {K::Button, 10176, "-1 Degree", 6, 208, 36, 10, kNone},
    {K::Button, 10200, "+1 Degree", 44, 208, 36, 10, kNone},
    {K::Button, 1825, "-5 Degrees", 6, 219, 36, 10, kNone},
    {K::Button, 10231, "+5 Degrees", 44, 219, 36, 10, kNone},
    {K::Button, 10150, "-10 Degrees", 6, 230, 36, 10, kNone},
    {K::Button, 10196, "+10 Degrees", 44, 230, 36, 10, kNone},
    {K::Button, 10222, "-180 Degrees", 6, 241, 36, 10, kNone},
    {K::Button, 10400, "+180 Degrees", 44, 241, 36, 10, kNone},
    {K::RadioButton, 10634, "Move TT By Hand", 84, 196, 75, 9, kGroup},
    {K::RadioButton, 10635, "TT Cntrolled Via RS232", 84, 205, 75, 9, kNone},
    {K::Static, 109, "", 84, 215, 48, 28, kNone},
    {K::Button, 10190, "Abort", 134, 215, 25, 11, kNone},
    {K::Button, 10173, "Set As 0Deg", 134, 228, 25, 15, kNone},
    {K::Button, 10636, "Save At Angle", 84, 246, 75, 11, kNone},
    // Automatic ANSI-CTA-2034 Tests
    {K::GroupBox, 110, "Automatic ANSI-CTA-2034 Tests", 2, 261, 159, 44, kNone},
    {K::Button, 10379, "Execute", 6, 270, 30, 11, kNone},
    {K::Button, 10138, "Abort", 38, 270, 26, 11, kNone},
    {K::Button, 10198, "Clear ANSI", 6, 284, 40, 11, kNone},
    {K::RadioButton, 10194, "5 Deg Stride", 66, 269, 46, 8, kGroup},
    {K::RadioButton, 10197, "10 Deg Stride", 66, 277, 46, 8, kNone},
    {K::RadioButton, 10184, "Horizontal", 66, 286, 46, 8, kGroup},
    {K::RadioButton, 10185, "Vertical", 66, 294, 46, 8, kNone},
    {K::Static, 104, "", 112, 269, 47, 28, kNone},
    // Optional Matched Filter
    {K::GroupBox, 126, "Optional Matched Filter", 2, 306, 159, 22, kNone},
    {K::Static, 127, "F3dB", 4, 316, 16, 8, kNone},
    {K::Edit, 10370, "", 20, 314, 20, 11, kNone},
    {K::Static, 129, "Q", 42, 316, 5, 8, kNone},
    {K::Edit, 10371, "", 48, 314, 16, 11, kNone},
    {K::Edit, 10372, "", 66, 314, 12, 11, kNone},
    {K::Static, 130, "x 6dB/Oct", 80, 316, 30, 8, kNone},
    {K::CheckBox, 10373, "Use Matched Filter", 110, 315, 50, 10, kNone},
    // ANSI-CTA-2034 Display Control
    {K::GroupBox, 131, "ANSI-CTA-2034 Display Control", 2, 329, 159, 65, kNone},
    {K::Button, 10800, "Performance SPL", 4, 338, 52, 10, kNone},
    {K::Button, 10801, "Horizontal CSD", 58, 338, 50, 10, kNone},
    {K::Button, 10802, "Polar SPL Plots", 4, 349, 52, 10, kNone},
    {K::Button, 10804, "Vertical CSD", 58, 349, 50, 10, kNone},
    {K::RadioButton, 10803, "All", 112, 337, 46, 8, kGroup},
    {K::RadioButton, 10807, "Early", 112, 345, 46, 8, kNone},
    {K::RadioButton, 10806, "Horizontal", 112, 353, 46, 8, kNone},
    {K::RadioButton, 10805, "Vertical", 112, 361, 46, 8, kNone},
    {K::Static, 132, "Polar Freq [Hz]", 4, 362, 52, 8, kNone},
    {K::Edit, 10195, "", 56, 360, 26, 10, kNone},
    {K::RadioButton, 10632, "CSD", 86, 361, 24, 9, kGroup},
    {K::Static, 133, "Lowest Level [dB]", 4, 373, 60, 8, kNone},
    {K::Edit, 10552, "", 64, 371, 20, 10, kNone},
    {K::RadioButton, 10633, "XY", 86, 372, 24, 9, kNone},
    {K::Static, 135, "Show:", 112, 372, 24, 8, kNone},
    {K::Static, 134, "Step Up [dB]", 4, 384, 60, 8, kNone},
    {K::Edit, 10553, "", 64, 382, 20, 10, kNone},
    {K::ComboBox, 10631, "", 112, 381, 47, 90, kList},
};

constexpr plat::DialogTemplate kTemplate{"TAB_MLS_Turntable", "",       2, 16, 163, 394, "", 8,
                                         plat::kDlgChild,     kControls};

}  // namespace

const plat::DialogTemplate& MlsTurntableTemplate() {
  return kTemplate;
}

}  // namespace kv
