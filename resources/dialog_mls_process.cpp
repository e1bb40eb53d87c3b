#include "resources/dialog_mls_process.h"

namespace kv {

namespace dialog_mls_process {

using K = plat::ControlKind;
constexpr uint32_t kNone = 0;

constexpr plat::ControlDef kProcessControls[] = {
    {K::GroupBox, 124, "  +   -   ---------  Label   ----  Show Curve  ", 2, 0, 159, 159, kNone},
    {K::CheckBox, 10300, "+", 3, 11, 18, 10, kNone},
    {K::CheckBox, 10301, "-", 3, 24, 18, 10, kNone},
    {K::Static, 10320, "", 22, 9, 70, 29, plat::kCtlBorder},
    {K::CheckBox, 10340, "", 95, 18, 10, 10, kNone},
    {K::Button, 10310, "SPL to Buffer 1", 109, 14, 50, 10, kNone},
    {K::Button, 10311, "Clear Buffer 1", 109, 24, 50, 10, kNone},
    {K::CheckBox, 10302, "+", 3, 41, 18, 10, kNone},
    {K::CheckBox, 10303, "-", 3, 54, 18, 10, kNone},
    {K::Static, 10321, "", 22, 39, 70, 29, plat::kCtlBorder},
    {K::CheckBox, 10341, "", 95, 48, 10, 10, kNone},
    {K::Button, 10312, "SPL to Buffer 2", 109, 44, 50, 10, kNone},
    {K::Button, 10313, "Clear Buffer 2", 109, 54, 50, 10, kNone},
    {K::CheckBox, 10304, "+", 3, 71, 18, 10, kNone},
    {K::CheckBox, 10305, "-", 3, 84, 18, 10, kNone},
    {K::Static, 10322, "", 22, 69, 70, 29, plat::kCtlBorder},
    {K::CheckBox, 10342, "", 95, 78, 10, 10, kNone},
    {K::Button, 10314, "SPL to Buffer 3", 109, 74, 50, 10, kNone},
    {K::Button, 10315, "Clear Buffer 3", 109, 84, 50, 10, kNone},
    {K::CheckBox, 10306, "+", 3, 101, 18, 10, kNone},
    {K::CheckBox, 10307, "-", 3, 114, 18, 10, kNone},
    {K::Static, 10323, "", 22, 99, 70, 29, plat::kCtlBorder},
    {K::CheckBox, 10343, "", 95, 108, 10, 10, kNone},
    {K::Button, 10316, "SPL to Buffer 4", 109, 104, 50, 10, kNone},
    {K::Button, 10317, "Clear Buffer 4", 109, 114, 50, 10, kNone},
    {K::CheckBox, 10308, "+", 3, 131, 18, 10, kNone},
    {K::CheckBox, 10309, "-", 3, 144, 18, 10, kNone},
    {K::Static, 10324, "", 22, 129, 70, 29, plat::kCtlBorder},
    {K::CheckBox, 10344, "", 95, 138, 10, 10, kNone},
    {K::Button, 10318, "SPL to Buffer 5", 109, 134, 50, 10, kNone},
    {K::Button, 10319, "Clear Buffer 5", 109, 144, 50, 10, kNone},
    {K::Button, 10325, "Execute Above -> Master Buffer", 4, 160, 106, 9, kNone},
    {K::Button, 10339, "Buffer1/Buffer2", 111, 160, 50, 9, kNone},
    {K::CheckBox, 10345, "Show MB", 4, 169, 43, 9, kNone},
    {K::CheckBox, 10192, "Show Phase", 48, 169, 53, 9, kNone},
    {K::CheckBox, 10348, "Show Driver", 102, 169, 57, 9, kNone},
    {K::Button, 10351, "Show Phase Difference", 4, 179, 74, 9, kNone},
    {K::Static, 109, "B", 80, 179, 6, 8, kNone},
    {K::Edit, 10352, "", 86, 179, 14, 9, kNone},
    {K::Static, 110, " -B", 101, 179, 10, 8, kNone},
    {K::Edit, 10353, "", 112, 179, 14, 9, kNone},
    {K::Button, 10354, "Clear", 130, 179, 28, 9, kNone},
    {K::Button, 10326, "Merge B", 4, 189, 32, 9, kNone},
    {K::Edit, 10327, "", 38, 189, 14, 9, kNone},
    {K::Static, 111, "and B", 54, 189, 20, 8, kNone},
    {K::Edit, 10328, "", 74, 189, 14, 9, kNone},
    {K::Static, 112, "at", 90, 189, 8, 8, kNone},
    {K::Edit, 10172, "", 100, 189, 36, 9, kNone},
    {K::Static, 113, "Hz", 138, 189, 10, 8, kNone},
    {K::Button, 10333, "Add", 4, 199, 20, 9, kNone},
    {K::Edit, 10334, "", 26, 199, 26, 9, kNone},
    {K::Static, 114, "ms delay to Buffer", 54, 199, 66, 8, kNone},
    {K::Edit, 10335, "", 122, 199, 14, 9, kNone},
    {K::Button, 10330, "Add ", 4, 208, 20, 9, kNone},
    {K::Edit, 10331, "", 26, 208, 22, 9, kNone},
    {K::Static, 115, "dB to SPL in Buffer", 50, 209, 70, 8, kNone},
    {K::Edit, 10332, "", 122, 208, 14, 9, kNone},
    {K::Button, 10162, "Add Diff. To", 4, 218, 48, 9, kNone},
    {K::Button, 10179, "Subtract Diff. From", 54, 218, 66, 9, kNone},
    {K::Static, 116, "Buffer", 122, 219, 22, 8, kNone},
    {K::Edit, 10346, "", 144, 218, 14, 9, kNone},
    {K::Button, 10336, "Copy Master Buffer To ", 4, 228, 80, 9, kNone},
    {K::Static, 117, "Buffer", 86, 228, 22, 8, kNone},
    {K::Edit, 10337, "", 108, 228, 14, 9, kNone},
    {K::Button, 10338, "Clear PP Buffers", 4, 238, 60, 9, kNone},
    {K::Static, 108, "Indexing Scheme Explained Below", 4, 247, 120, 8, kNone},
    {K::Static, 105, "0=Driver File", 4, 255, 50, 8, kNone},
    {K::Static, 106, "1...5=Saved SPL", 56, 255, 56, 8, kNone},
    {K::Static, 107, "6=Master Buffer", 112, 255, 50, 8, kNone},
    {K::GroupBox, 125, "HB Transform ", 2, 263, 159, 72, kNone},
    {K::Static, 118, "HP stop", 6, 272, 30, 8, kNone},
    {K::Edit, 10152, "", 38, 270, 34, 9, kNone},
    {K::Static, 119, "Hz", 74, 272, 10, 8, kNone},
    {K::Static, 120, "Roll-off", 86, 272, 28, 8, kNone},
    {K::Edit, 10154, "", 114, 270, 22, 9, kNone},
    {K::Static, 121, "dB/oct", 138, 272, 22, 8, kNone},
    {K::Static, 122, "LP start", 6, 283, 30, 8, kNone},
    {K::Edit, 10153, "", 38, 281, 34, 9, kNone},
    {K::Static, 123, "Hz", 74, 283, 10, 8, kNone},
    {K::Static, 126, "Roll-off", 86, 283, 28, 8, kNone},
    {K::Edit, 10155, "", 114, 281, 22, 9, kNone},
    {K::Static, 127, "dB/oct", 138, 283, 22, 8, kNone},
    {K::Static, 128, "Delay", 6, 294, 30, 8, kNone},
    {K::Edit, 10161, "", 38, 292, 34, 9, kNone},
    {K::Static, 129, "ms", 74, 294, 10, 8, kNone},
    {K::Button, 10156, "Amplitude/Phase", 6, 303, 70, 9, kNone},
    {K::Button, 10157, "HBT->Driver File", 80, 303, 76, 9, kNone},
    {K::Button, 10347, "Copy HBT To Master Buffer", 6, 313, 100, 9, kNone},
    {K::Button, 10133, "Step Response", 6, 323, 70, 9, kNone},
    {K::Button, 10137, "Clear HBT", 80, 323, 76, 9, kNone},
    {K::GroupBox, 125, "Diaphgram / Vent SPL Adjustment ", 2, 336, 159, 57, kNone},
    {K::Static, 10138, "", 6, 345, 57, 32, plat::kCtlBorder},
    {K::Static, 130, "Cone Diameter [cm]", 68, 345, 70, 8, kNone},
    {K::Edit, 10355, "", 68, 353, 36, 9, kNone},
    {K::Static, 131, "Port Diameter [cm]", 68, 364, 70, 8, kNone},
    {K::Edit, 10356, "", 68, 371, 36, 9, kNone},
    {K::Button, 10357, "Required Port SPL Reduction [dB] = ", 6, 382, 124, 9, kNone},
    {K::Static, 10358, "6.00", 132, 383, 26, 8, kNone},
};

constexpr plat::ControlDef kReflectionControls[] = {
    // The sketch is drawn to (265, 265) pixels: the frame takes the page's width.
    {K::Static, 10138, "", 2, 2, 159, 168, plat::kCtlBorder},
    {K::Static, 124, "Mike - Speaker Distance [m]", 5, 178, 110, 8, kNone},
    {K::Edit, 10200, "", 118, 176, 40, 11, kNone},
    {K::Static, 101, "Driver - Reflection Distance [m]", 5, 193, 112, 8, kNone},
    {K::Edit, 10147, "", 118, 191, 40, 11, kNone},
    {K::Static, 102, "Reflected Path  ", 5, 210, 153, 8, kNone},
    {K::Button, 1825, "Print", 5, 224, 30, 12, kNone},
};

constexpr plat::DialogTemplate kProcess{"TAB_MLS_Process", "",       2, 16, 163, 394, "", 8,
                                        plat::kDlgChild,   kProcessControls};
constexpr plat::DialogTemplate kReflection{"TAB_REFLECTION", "",       2, 16, 163, 347, "", 8,
                                           plat::kDlgChild,  kReflectionControls};

}  // namespace dialog_mls_process

const plat::DialogTemplate& MlsProcessTemplate() {
  return dialog_mls_process::kProcess;
}

const plat::DialogTemplate& ReflectionTemplate() {
  return dialog_mls_process::kReflection;
}

}  // namespace kv
