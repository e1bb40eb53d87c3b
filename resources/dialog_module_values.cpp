// "EnterBehringer" and "EnterTDel" at their given rectangles; statics given only a position get
// the width of their text in the template's font, and a few labels and check boxes are a few
// units wider than given so that their texts show whole in the fonts of this platform.
#include "resources/dialog_module_values.h"

#include <array>

namespace kv {

namespace dialog_module_values {

using plat::ControlDef;
using plat::ControlKind;

// Style bits for every list box in both templates: a border, and a scroll bar because the boxes
// are only 20 or 38 units high and cannot grow with their content.
constexpr uint32_t kList = plat::kCtlVScroll | plat::kCtlBorder;
// Edits carry only the border. Statics, buttons, check boxes and group boxes below leave the style
// field off altogether.
constexpr uint32_t kEdit = plat::kCtlBorder;

// Each entry reads kind, id, text, x, y, width, height and optional style, in dialog units from
// the dialog's corner. The size 24 is written by hand: an entry too many does not compile, but one
// too few leaves a blank control at the end, so change the number with the list. Group boxes
// enclose their controls by coordinates alone: box 103 covers x 2 to 202 and y 1 to 51, and its
// lists end at x 197 and y 48. Moving a box means moving its contents as well.
constexpr std::array<ControlDef, 24> kEnterBehringer{{
    {ControlKind::DefButton, plat::kIdOk, "Done", 171, 112, 30, 15},
    {ControlKind::Button, plat::kIdCancel, "Cancel", 137, 112, 30, 15},
    {ControlKind::GroupBox, 103, "Filter Configuration --------------------- Filter Type", 2, 1,
     200, 50},
    {ControlKind::ListBox, kModuleConfigList, "", 5, 10, 85, 38, kList},
    {ControlKind::ListBox, kModuleTypeList, "", 112, 10, 85, 38, kList},
    {ControlKind::GroupBox, 104, "Element cut-off/center frequency", 2, 53, 118, 25},
    {ControlKind::Edit, kModuleFcEdit, "", 7, 63, 40, 12, kEdit},
    {ControlKind::Static, 30, "Hz", 51, 64, 11, 10},
    {ControlKind::GroupBox, 106, "Q-Circuit and Shelving", 122, 53, 80, 52},
    {ControlKind::Static, 111, "Gain", 125, 64, 16, 8},
    {ControlKind::Edit, kModuleEqGainEdit, "", 143, 63, 40, 11, kEdit},
    {ControlKind::Static, 108, "dB", 187, 64, 10, 8},
    {ControlKind::Static, 116, "Q", 131, 78, 8, 8},
    {ControlKind::Edit, kModuleQEdit, "", 143, 77, 40, 11, kEdit},
    {ControlKind::GroupBox, 105, "Delay (if selected) --- Distance [cm]", 2, 80, 118, 25},
    {ControlKind::Edit, kModuleDelayEdit, "", 6, 90, 50, 11, kEdit},
    {ControlKind::Static, 101, "ms", 57, 91, 10, 8},
    {ControlKind::Static, kModuleDistance, "", 72, 91, 45, 8},
    {ControlKind::GroupBox, 102, "Element Gain and Phasing", 3, 105, 129, 25},
    {ControlKind::Edit, kModuleGainEdit, "", 7, 115, 40, 12, kEdit},
    {ControlKind::Static, 107, "dB", 49, 117, 10, 8},
    {ControlKind::CheckBox, kModuleReversePhase, "Reverse Phase", 70, 117, 58, 8},
    {ControlKind::GroupBox, 109, "Behringer DCX2496", 3, 131, 199, 32},
    {ControlKind::ListBox, kModuleChannelList, "", 8, 140, 85, 20, kList},
}};

// The count 34 must follow the entries here too. Several ids also occur in kEnterBehringer with
// another meaning: 1022 is the Rin edit here and the Reverse Phase check box there, 1021 the Rout
// edit here and the channel list there. Code for one dialog must therefore use that dialog's own
// constants. The distance readout starts empty, so its width of 45 is set by the room left in its
// group: it spans x 71 to 116, and the box ends at 120.
constexpr std::array<ControlDef, 34> kEnterTDel{{
    {ControlKind::Static, 102, "Essential Parameters", 12, 2, 70, 8},
    {ControlKind::Static, 108, "Gain", 5, 15, 16, 8},
    {ControlKind::Static, 30, "Rin", 5, 26, 16, 8},
    {ControlKind::Static, 50, "Rout", 4, 36, 17, 8},
    {ControlKind::Edit, kSuperGainEdit, "", 22, 12, 40, 12, kEdit},
    {ControlKind::Edit, kSuperRinEdit, "", 22, 24, 40, 11, kEdit},
    {ControlKind::Edit, kSuperRoutEdit, "", 22, 35, 40, 11, kEdit},
    {ControlKind::Static, 40, "Mohm", 64, 26, 22, 8},
    {ControlKind::Static, 60, "ohm", 65, 36, 16, 8},
    {ControlKind::GroupBox, 103, "Filter Configuration ----------- Filter Type", 87, 1, 206, 50},
    {ControlKind::ListBox, kSuperFilterTypeList, "", 90, 10, 100, 38, kList},
    {ControlKind::ListBox, kSuperAlignmentList, "", 191, 10, 100, 38, kList},
    {ControlKind::GroupBox, 104, "High-Pass --------- Low-Pass (f3dB)", 2, 53, 118, 27},
    {ControlKind::Edit, kSuperHighPassEdit, "", 5, 64, 40, 12, kEdit},
    {ControlKind::Edit, kSuperLowPassEdit, "", 63, 64, 40, 12, kEdit},
    {ControlKind::Static, 30, "Hz", 47, 66, 12, 8},
    {ControlKind::Static, 60, "Hz", 106, 66, 12, 8},
    {ControlKind::GroupBox, 105, "Delay (if selected) --- Distance [cm]", 2, 80, 118, 24},
    {ControlKind::Edit, kSuperDelayEdit, "", 5, 90, 50, 11, kEdit},
    {ControlKind::Static, 101, "ms", 56, 91, 12, 8},
    {ControlKind::Static, kSuperDistance, "", 71, 91, 45, 8},
    {ControlKind::GroupBox, 106, "Qo/Fo Butterworth Target", 122, 53, 90, 51},
    {ControlKind::Edit, kSuperRoEdit, "", 133, 63, 50, 11, kEdit},
    {ControlKind::Edit, kSuperCoEdit, "", 133, 76, 50, 11, kEdit},
    {ControlKind::Edit, kSuperQoEdit, "", 133, 89, 40, 11, kEdit},
    {ControlKind::Static, 111, "R", 126, 65, 6, 8},
    {ControlKind::Static, 115, "C", 126, 78, 6, 8},
    {ControlKind::Static, 116, "Q", 126, 90, 6, 8},
    {ControlKind::Static, 117, "ohm", 186, 65, 16, 8},
    {ControlKind::Static, 118, "uF", 187, 78, 12, 8},
    {ControlKind::CheckBox, kSuperMinPhase, "Min. Phase", 213, 53, 53, 8},
    {ControlKind::CheckBox, kSuperInvertPhase, "Invert Phase", 213, 62, 53, 8},
    {ControlKind::Button, plat::kIdCancel, "Cancel", 233, 72, 30, 14},
    {ControlKind::DefButton, plat::kIdOk, "Done", 233, 89, 30, 14},
}};

}  // namespace dialog_module_values

// The template is built on the first call and lives until the program ends, so callers may keep
// the reference. The control array has static storage as well and outlives any dialog made from
// it.
const plat::DialogTemplate& EnterBehringerTemplate() {
  // Dialog units scale with the font, so the face and the size 10 belong to the coordinates above:
  // another font resizes the whole layout and may cut off label texts. The 205 x 165 area must
  // hold the lowest group box, which ends at y 131 + 32 = 163.
  static const plat::DialogTemplate t{"EnterBehringer",
                                      "Enter Modular-Component Data",
                                      40,
                                      40,
                                      205,
                                      165,
                                      "Times New Roman",
                                      10,
                                      plat::kDlgSysMenu,
                                      dialog_module_values::kEnterBehringer};
  return t;
}

// Works like EnterBehringerTemplate, with one shared object built on first use. The width of 296
// is set by the filter group, which reaches x 87 + 206 = 293, and the height of 107 by the delay
// and target groups, which both end at y 104.
const plat::DialogTemplate& EnterTDelTemplate() {
  static const plat::DialogTemplate t{
      "EnterTDel",       "Enter Super-Component Data",    40, 40, 296, 107, "", 8,
      plat::kDlgSysMenu, dialog_module_values::kEnterTDel};
  return t;
}

}  // namespace kv
