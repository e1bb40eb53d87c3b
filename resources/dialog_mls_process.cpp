#include "resources/dialog_mls_process.h"

namespace kv {

namespace {

using K = plat::ControlKind;
constexpr uint32_t kNone = 0;

constexpr plat::ControlDef kProcessControls[] = {
    {K::GroupBox, 124, "  +   -   ---------  Label   ----  Show Curve  ", 2, 0, 159, 134, kNone},
    {K::CheckBox, 10300, "+", 5, 16, 10, 10, kNone},
    {K::CheckBox, 10301, "-", 16, 16, 10, 10, kNone},
    {K::Static, 10320, "", 28, 9, 70, 24, plat::kCtlBorder},
    {K::CheckBox, 10340, "", 100, 16, 10, 10, kNone},
    {K::Button, 10310, "SPL to Buffer 1", 112, 12, 47, 10, kNone},
    {K::Button, 10311, "Clear Buffer 1", 112, 22, 47, 10, kNone},
    {K::CheckBox, 10302, "+", 5, 41, 10, 10, kNone},
    {K::CheckBox, 10303, "-", 16, 41, 10, 10, kNone},
    {K::Static, 10321, "", 28, 34, 70, 24, plat::kCtlBorder},
    {K::CheckBox, 10341, "", 100, 41, 10, 10, kNone},
    {K::Button, 10312, "SPL to Buffer 2", 112, 37, 47, 10, kNone},
    {K::Button, 10313, "Clear Buffer 2", 112, 47, 47, 10, kNone},
    {K::CheckBox, 10304, "+", 5, 66, 10, 10, kNone},
    {K::CheckBox, 10305, "-", 16, 66, 10, 10, kNone},
    {K::Static, 10322, "", 28, 59, 70, 24, plat::kCtlBorder},
    {K::CheckBox, 10342, "", 100, 66, 10, 10, kNone},
    {K::Button, 10314, "SPL to Buffer 3", 112, 62, 47, 10, kNone},
    {K::Button, 10315, "Clear Buffer 3", 112, 72, 47, 10, kNone},
    {K::CheckBox, 10306, "+", 5, 91, 10, 10, kNone},
    {K::CheckBox, 10307, "-", 16, 91, 10, 10, kNone},
    {K::Static, 10323, "", 28, 84, 70, 24, plat::kCtlBorder},
    {K::CheckBox, 10343, "", 100, 91, 10, 10, kNone},
    {K::Button, 10316, "SPL to Buffer 4", 112, 87, 47, 10, kNone},
    {K::Button, 10317, "Clear Buffer 4", 112, 97, 47, 10, kNone},
    {K::CheckBox, 10308, "+", 5, 116, 10, 10, kNone},
    {K::CheckBox, 10309, "-", 16, 116, 10, 10, kNone},
    {K::Static, 10324, "", 28, 109, 70, 24, plat::kCtlBorder},
    {K::CheckBox, 10344, "", 100, 116, 10, 10, kNone},
    {K::Button, 10318, "SPL to Buffer 5", 112, 112, 47, 10, kNone},
    {K::Button, 10319, "Clear Buffer 5", 112, 122, 47, 10, kNone},
    {K::Button, 10325, "Execute Above -> Master Buffer", 4, 136, 110, 9, kNone},
    {K::Button, 10339, "Buffer1/Buffer2", 116, 136, 44, 9, kNone},
    {K::CheckBox, 10345, "Show MB", 4, 147, 38, 9, kNone},
    {K::CheckBox, 10192, "Show Phase", 44, 147, 48, 9, kNone},
    {K::CheckBox, 10348, "Show Driver", 96, 147, 50, 9, kNone},
    {K::Button, 10351, "Show Phase Difference", 4, 158, 74, 9, kNone},
    {K::Static, 109, "B", 80, 158, 6, 8, kNone},
    {K::Edit, 10352, "", 86, 158, 14, 9, kNone},
    {K::Static, 110, " -B", 101, 158, 10, 8, kNone},
    {K::Edit, 10353, "", 112, 158, 14, 9, kNone},
    {K::Button, 10354, "Clear", 130, 158, 28, 9, kNone},
    {K::Button, 10326, "Merge B", 4, 168, 32, 9, kNone},
    {K::Edit, 10327, "", 38, 168, 14, 9, kNone},
    {K::Static, 111, "and B", 54, 169, 20, 8, kNone},
    {K::Edit, 10328, "", 74, 168, 14, 9, kNone},
    {K::Static, 112, "at", 90, 169, 8, 8, kNone},
    {K::Edit, 10172, "", 100, 168, 36, 9, kNone},
    {K::Static, 113, "Hz", 138, 169, 10, 8, kNone},
    {K::Button, 10333, "Add", 4, 179, 20, 9, kNone},
    {K::Edit, 10334, "", 26, 179, 26, 9, kNone},
    {K::Static, 114, "ms delay to Buffer", 54, 180, 66, 8, kNone},
    {K::Edit, 10335, "", 122, 179, 14, 9, kNone},
    {K::Button, 10330, "Add ", 4, 190, 20, 9, kNone},
    {K::Edit, 10331, "", 26, 190, 22, 9, kNone},
    {K::Static, 115, "dB to SPL in Buffer", 50, 191, 70, 8, kNone},
    {K::Edit, 10332, "", 122, 190, 14, 9, kNone},
    {K::Button, 10162, "Add Diff. To", 4, 201, 48, 9, kNone},
    {K::Button, 10179, "Subtract Diff. From", 54, 201, 66, 9, kNone},
    {K::Static, 116, "Buffer", 122, 202, 22, 8, kNone},
    {K::Edit, 10346, "", 144, 201, 14, 9, kNone},
    {K::Button, 10336, "Copy Master Buffer To ", 4, 212, 80, 9, kNone},
    {K::Static, 117, "Buffer", 86, 212, 22, 8, kNone},
    {K::Edit, 10337, "", 108, 212, 14, 9, kNone},
    {K::Button, 10338, "Clear PP Buffers", 4, 222, 60, 9, kNone},
    {K::Static, 108, "Indexing Scheme Explained Below", 4, 233, 120, 8, kNone},
    {K::Static, 105, "0=Driver File", 4, 241, 50, 8, kNone},
    {K::Static, 106, "1...5=Saved SPL", 56, 241, 56, 8, kNone},
    {K::Static, 107, "6=Master Buffer", 112, 241, 50, 8, kNone},
    {K::GroupBox, 125, "HB Transform ", 2, 250, 159, 79, kNone},
    {K::Static, 118, "HP stop", 6, 260, 30, 8, kNone},
    {K::Edit, 10152, "", 38, 258, 34, 9, kNone},
    {K::Static, 119, "Hz", 74, 260, 10, 8, kNone},
    {K::Static, 120, "Roll-off", 86, 260, 28, 8, kNone},
    {K::Edit, 10154, "", 114, 258, 22, 9, kNone},
    {K::Static, 121, "dB/oct", 138, 260, 22, 8, kNone},
    {K::Static, 122, "LP start", 6, 272, 30, 8, kNone},
    {K::Edit, 10153, "", 38, 270, 34, 9, kNone},
    {K::Static, 123, "Hz", 74, 272, 10, 8, kNone},
    {K::Static, 126, "Roll-off", 86, 272, 28, 8, kNone},
    {K::Edit, 10155, "", 114, 270, 22, 9, kNone},
    {K::Static, 127, "dB/oct", 138, 272, 22, 8, kNone},
    {K::Static, 128, "Delay", 6, 284, 30, 8, kNone},
    {K::Edit, 10161, "", 38, 282, 34, 9, kNone},
    {K::Static, 129, "ms", 74, 284, 10, 8, kNone},
    {K::Button, 10156, "Amplitude/Phase", 6, 294, 70, 9, kNone},
    {K::Button, 10157, "HBT->Driver File", 80, 294, 76, 9, kNone},
    {K::Button, 10347, "Copy HBT To Master Buffer", 6, 305, 100, 9, kNone},
    {K::Button, 10133, "Step Response", 6, 316, 70, 9, kNone},
    {K::Button, 10137, "Clear HBT", 80, 316, 76, 9, kNone},
    {K::GroupBox, 125, "Diaphgram / Vent SPL Adjustment ", 2, 331, 159, 62, kNone},
    {K::Static, 10138, "", 6, 340, 57, 32, plat::kCtlBorder},
    {K::Static, 130, "Cone Diameter [cm]", 68, 341, 70, 8, kNone},
    {K::Edit, 10355, "", 68, 349, 36, 9, kNone},
    {K::Static, 131, "Port Diameter [cm]", 68, 361, 70, 8, kNone},
    {K::Edit, 10356, "", 68, 369, 36, 9, kNone},
    {K::Button, 10357, "Required Port SPL Reduction [dB] = ", 6, 383, 124, 9, kNone},
    {K::Static, 10358, "6.00", 132, 384, 26, 8, kNone},
};

constexpr plat::ControlDef kReflectionControls[] = {
    {K::Static, 10138, "", 5, 5, 153, 149, plat::kCtlBorder},
    {K::Static, 124, "Mike - Speaker Distance [m]", 5, 162, 110, 8, kNone},
    {K::Edit, 10200, "", 118, 160, 40, 11, kNone},
    {K::Static, 101, "Driver - Reflection Distance [m]", 5, 177, 112, 8, kNone},
    {K::Edit, 10147, "", 118, 175, 40, 11, kNone},
    {K::Static, 102, "Reflected Path  ", 5, 194, 153, 8, kNone},
    {K::Button, 1825, "Print", 5, 208, 30, 12, kNone},
};

constexpr plat::DialogTemplate kProcess{"TAB_MLS_Process", "",       2, 16, 163, 394, "", 8,
                                        plat::kDlgChild,   kProcessControls};
constexpr plat::DialogTemplate kReflection{"TAB_REFLECTION", "",       2, 16, 163, 347, "", 8,
                                           plat::kDlgChild,  kReflectionControls};

}  // namespace

const plat::DialogTemplate& MlsProcessTemplate() {
  return kProcess;
}

const plat::DialogTemplate& ReflectionTemplate() {
  return kReflection;
}

}  // namespace kv
