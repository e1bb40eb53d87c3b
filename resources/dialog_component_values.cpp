// The value dialogs in the program's dialog font. Each row of a value dialog is a name, the
// edit wide enough for a value written with "%f" and the unit; the state buttons stand in a
// column on the right, "Done" below them.
#include "resources/dialog_component_values.h"

#include <array>

namespace kv {

namespace dialog_component_values {

using plat::ControlDef;
using plat::ControlKind;

// Shared by the dialogs made with ValueTemplate and by "EnterAmp".
constexpr const char* kValueCaption = "Enter Component Value";
// The right column ends at 140 + 40 = 180, so this leaves a margin of 6, the same as on the left.
constexpr int16_t kWidth = 186;

// A row: name at x 6, edit at x 30 (76 units), unit at x 110.
constexpr ControlDef Name(int32_t id, const char* text, int16_t y) {
  // The y passed in is that of the row's edit; the 2 units added centre the 8-unit text on the
  // 12-unit edit. The row at 26 thus has its name at 28.
  return {ControlKind::Static, id, text, 6, int16_t(y + 2), 22, 8};
}
// The id selects the parameter slot that the edit stands for; the order of the rows on screen does
// not.
constexpr ControlDef ValueEdit(int32_t id, int16_t y) {
  return {ControlKind::Edit, id, "", 30, y, 76, 12, plat::kCtlBorder};
}
// Uses the same 2-unit offset as Name, so all parts of a row are called with one y.
constexpr ControlDef Unit(int32_t id, const char* text, int16_t y) {
  return {ControlKind::Static, id, text, 110, int16_t(y + 2), 24, 8};
}
// The state column ends at y 40, so 46 is the smallest y that keeps the usual gap of 6.
constexpr ControlDef Done(int16_t y) {
  return {ControlKind::DefButton, plat::kIdOk, "Done", 140, y, 40, 14};
}
// kCtlGroup opens the radio group here, and Short and Open belong to it because they follow
// without a group style of their own. The three must stay adjacent and in this order in each
// table, or the buttons may no longer exclude one another.
constexpr ControlDef StateValue() {
  return {ControlKind::AutoRadioButton, kValueStateValue, "Value", 140, 6, 40, 10, plat::kCtlGroup};
}
// Has no kCtlGroup on purpose: with it, Short would start a second group and could be checked
// together with Value.
constexpr ControlDef StateShort() {
  return {ControlKind::AutoRadioButton, kValueStateShort, "Short", 140, 18, 40, 10};
}
// Last in the tables that use it, so no later control joins the radio group.
constexpr ControlDef StateOpen() {
  return {ControlKind::AutoRadioButton, kValueStateOpen, "Open", 140, 30, 40, 10};
}

// Name and unit ids count up in tens through the rows: 10 and 20 here, 30 and 40 for a second row,
// 50 and 60 for a third.
constexpr std::array<ControlDef, 7> kEnterR{{Name(10, "R", 8), ValueEdit(kValueEditParam0, 8),
                                             Unit(20, "ohm", 8), Done(46), StateValue(),
                                             StateShort(), StateOpen()}};
// The single edit is Param2, not Param0. In the R, L and C dialogs a quantity keeps its slot
// whatever else is shown: R is 0, L is 1 and C is 2.
constexpr std::array<ControlDef, 7> kEnterC{{Name(10, "C", 8), ValueEdit(kValueEditParam2, 8),
                                             Unit(20, "uF", 8), Done(46), StateValue(),
                                             StateShort(), StateOpen()}};
// Ten controls: three for each of the two rows, Done and the three state buttons. The lengths are
// written by hand and must follow any added control.
constexpr std::array<ControlDef, 10> kEnterRL{{Name(10, "R", 8), Unit(20, "ohm", 8),
                                               ValueEdit(kValueEditParam0, 8), Name(30, "L", 26),
                                               Unit(40, "mH", 26), ValueEdit(kValueEditParam1, 26),
                                               Done(46), StateValue(), StateShort(), StateOpen()}};
// Slot 1 is left out, since there is no L: the second row goes straight to Param2. The Zobel
// button shares the row of Done at y 46 and fits below the last edit, which ends at 38.
constexpr std::array<ControlDef, 11> kEnterRC{
    {Name(10, "R", 8),
     Unit(20, "ohm", 8),
     ValueEdit(kValueEditParam0, 8),
     Name(30, "C", 26),
     Unit(40, "uF", 26),
     ValueEdit(kValueEditParam2, 26),
     {ControlKind::Button, kValueZobel, "Zobel", 30, 46, 40, 14},
     Done(46),
     StateValue(),
     StateShort(),
     StateOpen()}};
// The third edit ends at y 56, below the state column, so Bump, Notch and Done move down to 64 and
// this dialog needs the greater height.
constexpr std::array<ControlDef, 15> kEnterRLC{
    {Name(10, "R", 8),
     Unit(20, "ohm", 8),
     ValueEdit(kValueEditParam0, 8),
     Name(30, "L", 26),
     Unit(40, "mH", 26),
     ValueEdit(kValueEditParam1, 26),
     Name(50, "C", 44),
     Unit(60, "uF", 44),
     ValueEdit(kValueEditParam2, 44),
     {ControlKind::Button, kValueBump, "Bump", 30, 64, 40, 14},
     {ControlKind::Button, kValueNotch, "Notch", 74, 64, 40, 14},
     Done(64),
     StateValue(),
     StateShort(),
     StateOpen()}};
// Here slots 0 and 1 hold Kr and Xr, so a slot number has a meaning only together with the kind of
// component. The rows have no units, which gives 2 * 2 + 4 = 8 controls.
constexpr std::array<ControlDef, 8> kEnterVR{{Name(10, "Kr", 8), ValueEdit(kValueEditParam0, 8),
                                              Name(30, "Xr", 26), ValueEdit(kValueEditParam1, 26),
                                              Done(46), StateValue(), StateShort(), StateOpen()}};
// Same slots and positions as kEnterVR; only the names differ.
constexpr std::array<ControlDef, 8> kEnterVL{{Name(10, "Ki", 8), ValueEdit(kValueEditParam0, 8),
                                              Name(30, "Xi", 26), ValueEdit(kValueEditParam1, 26),
                                              Done(46), StateValue(), StateShort(), StateOpen()}};
// "EnterAmp": the edits on the left, the 134 x 73 preview frame on the right, "Done" 33 x 28.
constexpr std::array<ControlDef, 10> kEnterAmp{
    {Name(10, "Gain", 8),
     ValueEdit(kValueEditParam0, 8),
     Name(30, "Rin", 26),
     Unit(40, "Mohm", 26),
     ValueEdit(kValueEditParam1, 26),
     Name(50, "Rout", 44),
     Unit(60, "ohm", 44),
     ValueEdit(kValueEditParam2, 44),
     {ControlKind::DefButton, plat::kIdOk, "Done", 30, 62, 33, 28},
     {ControlKind::Static, kAmpPreviewFrame, "", 140, 6, 134, 73}}};
// The list ends at y 66 and the check box and Done share the row beneath it. There are no edits
// and no state buttons.
constexpr std::array<ControlDef, 3> kEnterDR{
    {{ControlKind::ListBox, kDriverKindList, "", 6, 6, 240, 60},
     {ControlKind::CheckBox, kDriverOutOfPhase, "Out-of-Phase", 6, 70, 70, 10},
     {ControlKind::DefButton, plat::kIdOk, "Done", 206, 68, 40, 14}}};
// Done stands beside the two check boxes rather than below them, which keeps the dialog 40 units
// high.
constexpr std::array<ControlDef, 3> kMonitorNode{
    {{ControlKind::CheckBox, kMonitorNodeCheck, "Monitor Node", 8, 8, 70, 10},
     {ControlKind::CheckBox, kMonitorOutOfPhase, "Out-of-Phase", 8, 22, 70, 10},
     {ControlKind::DefButton, plat::kIdOk, "Done", 90, 14, 40, 14}}};

// The span lets one function take tables of different lengths, from 7 to 15 entries. It does not
// copy them, so a table passed here needs static storage, as the constexpr arrays have. The height
// is that of the Done button plus 20: 46 gives 66 and 64 gives 84.
constexpr plat::DialogTemplate ValueTemplate(const char* name, std::span<const ControlDef> c,
                                             int16_t height) {
  return {name, kValueCaption, 40, 40, kWidth, height, "", 8, plat::kDlgSysMenu, c};
}

}  // namespace dialog_component_values

// ValueTemplate runs once, on the first call, and its result stays in the static, so the returned
// reference remains valid for the callers.
const plat::DialogTemplate& EnterRTemplate() {
  static const plat::DialogTemplate t =
      dialog_component_values::ValueTemplate("EnterR", dialog_component_values::kEnterR, 66);
  return t;
}
const plat::DialogTemplate& EnterCTemplate() {
  static const plat::DialogTemplate t =
      dialog_component_values::ValueTemplate("EnterC", dialog_component_values::kEnterC, 66);
  return t;
}
const plat::DialogTemplate& EnterRLTemplate() {
  static const plat::DialogTemplate t =
      dialog_component_values::ValueTemplate("EnterRL", dialog_component_values::kEnterRL, 66);
  return t;
}
const plat::DialogTemplate& EnterRCTemplate() {
  static const plat::DialogTemplate t =
      dialog_component_values::ValueTemplate("EnterRC", dialog_component_values::kEnterRC, 66);
  return t;
}
// Passes 84 instead of 66, because Done is at y 64 and ends at 78.
const plat::DialogTemplate& EnterRLCTemplate() {
  static const plat::DialogTemplate t =
      dialog_component_values::ValueTemplate("EnterRLC", dialog_component_values::kEnterRLC, 84);
  return t;
}
const plat::DialogTemplate& EnterVRTemplate() {
  static const plat::DialogTemplate t =
      dialog_component_values::ValueTemplate("EnterVR", dialog_component_values::kEnterVR, 66);
  return t;
}
const plat::DialogTemplate& EnterVLTemplate() {
  static const plat::DialogTemplate t =
      dialog_component_values::ValueTemplate("EnterVL", dialog_component_values::kEnterVL, 66);
  return t;
}
// Does not use ValueTemplate, whose width of 186 is too small: the preview frame ends at 140 + 134
// = 274. The height of 96 follows from the taller Done button, which ends at 90.
const plat::DialogTemplate& EnterAmpTemplate() {
  static const plat::DialogTemplate t{
      "EnterAmp",        dialog_component_values::kValueCaption, 40, 40, 280, 96, "", 8,
      plat::kDlgSysMenu, dialog_component_values::kEnterAmp};
  return t;
}
// Has its own caption and size; the list and Done both end at x 246, 6 units from the edge.
const plat::DialogTemplate& EnterDRTemplate() {
  static const plat::DialogTemplate t{
      "EnterDR",         "Nominate Driver Type for This Icon", 40, 40, 252, 88, "", 8,
      plat::kDlgSysMenu, dialog_component_values::kEnterDR};
  return t;
}
// Width 136 leaves 6 units to the right of Done, which ends at 130.
const plat::DialogTemplate& MonitorNodeTemplate() {
  static const plat::DialogTemplate t{"MonitorNode",
                                      "Mark Monitoring Node",
                                      40,
                                      40,
                                      136,
                                      40,
                                      "",
                                      8,
                                      plat::kDlgSysMenu,
                                      dialog_component_values::kMonitorNode};
  return t;
}

}  // namespace kv
