/*
 * Drives the enclosure design page: edits go into the current driver record, and the page is
 * filled back from that record. The record is the working copy, so the imperial read-outs, the
 * checks before a plot and the refreshes after a calculator all read it and not the edits. Two
 * tables carry most of the logic: one ties each box edit to its record field and read-out, the
 * other lists the controls each enclosure type uses. Commands reach one dispatcher, which tries
 * box edits first, then type switches, then the remaining buttons. A driver record must be current
 * before anything here touches a field.
 */
#include "enclosure/screens/tab_enclosure_design_page.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/solver/dipole_geometry.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_enclosure_design.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

// Both pointers start null, and TakeFemVolumes skips a null one, so the page works without any
// room model installed.
EnclosureFemBoxHooks EnclosureFemBox;

namespace {

// Byte offsets of the page's fields that the simulations' field list does not name.
constexpr int32_t kFieldHornSt = 27670;
constexpr int32_t kFieldFlareConst = 27659;
constexpr int32_t kFieldHornFlareLaw = 27684;
constexpr int32_t kFieldHyperbolic3dB = 28080;

// A box text: its edit, record field, the "New" text, and the imperial read-out (0 = none)
// with its factor and format.
struct BoxText {
  // The edit's control id also keys its kept text, the one put back after a refusal.
  int32_t id;
  int32_t field;
  const char* fresh;
  int32_t readout;
  float factor;
  const char* format;
};
constexpr BoxText kBoxTexts[] = {
    {1013, kFieldRearVb, "0.0", 3050, 0.0353147f, "%.2f ft^3"},
    {1014, kFieldRearFb, "0.0", 0, 0.0f, ""},
    {1015, kFieldRearQb, "10.0", 0, 0.0f, ""},
    {1016, kFieldFrontVb, "0.0", 3051, 0.0353147f, "%.2f ft^3"},
    {1017, kFieldFrontFb, "0.0", 0, 0.0f, ""},
    {1018, kFieldFrontQb, "0.0", 0, 0.0f, ""},
    {1020, kFieldRadiatorVap, "0.0", 3052, 0.0353147f, "%.2f ft^3"},
    {1021, kFieldRadiatorFp, "0.0", 0, 0.0f, ""},
    {1022, kFieldPortQp, "30.0", 0, 0.0f, ""},
    {1023, kFieldRadiatorDiameter, "0.0", 3053, 0.393701f, "%.2f in"},
    {1024, kFieldPortDiameter, "100.0", 3054, 0.0393701f, "%.2f in"},
    {1025, kFieldLineLength, "0.0", 3055, 39.3701f, "%.1f in"},
    {1026, kFieldLineStuffing, "0.0", 0, 0.0f, ""},
    {1027, kFieldLineTaper, "0.0", 0, 0.0f, ""},
    {1028, kFieldFlareConst, "0.0", 0, 0.0f, ""},
    {1029, kFieldHornSt, "0.0", 0, 0.0f, ""},
    {1040, kFieldHyperbolic3dB, "20.0", 0, 0.0f, ""},
    {1992, kFieldDipoleWidth, "0.00", 3056, 39.3701f, "%.1f in"},
    {1993, kFieldDipoleRearLength, "0.00", 3057, 39.3701f, "%.1f in"},
};

// The row index is what the record stores, so moving a row would change the meaning of records
// already saved. FillList takes exactly four rows.
constexpr const char* kTabEnclosureDesignPageConfigurations[] = {
    "Single Driver", "2 Drivers-Parallel", "2 Drivers-Series",
    "4 Parallel/Series"};
// Row order is stored in the record here too: 0 is "Conical", the row "New" goes back to.
constexpr const char* kHornTypes[] = {"Conical", "Exponential", "Tractrix", "Hyperbolic"};

// The controls "EnableEnclosureFields" governs, and those each type enables.
constexpr int32_t kGoverned[] = {1013, 1014, 1015, 1016, 1017, 1018, 7060, 1020, 1021, 1022, 1023,
                                 1024, 1025, 1026, 1027, 1028, 1029, 1040, 1981, 1992, 1993};
// Only the first `count` ids are valid; the rest of the array is zero filled. A type that needs
// more than eight controls requires a larger array.
struct TypeFields {
  int32_t count;
  int32_t ids[8];
};
// Used by two rows of the table, BP 1 and BP 4. The second list, shared by BP 2, BP 3 and BP 5,
// differs only by control 1014, the rear Fb text.
constexpr TypeFields kBP1Fields = {7, {1013, 1015, 1016, 1017, 1018, 1022, 1024}};
constexpr TypeFields kBP2Fields = {8, {1013, 1014, 1015, 1016, 1017, 1018, 1022, 1024}};
// By EnclosureType.
constexpr TypeFields kTypeFields[kEnclosureTypeCount] = {
    {2, {1013, 1015}},                                      // Sealed
    {6, {1013, 1014, 1015, 1022, 1024, 7060}},              // Vented
    kBP1Fields,                                             // BP 1
    kBP2Fields,                                             // BP 2
    kBP2Fields,                                             // BP 3
    kBP1Fields,                                             // BP 4
    kBP2Fields,                                             // BP 5
    {7, {1013, 1015, 1020, 1021, 1022, 1023, 7060}},        // Passive Radiator
    {3, {1025, 1026, 1027}},                                // T- Line
    {8, {1013, 1015, 1025, 1026, 1028, 1029, 1040, 1981}},  // Horn
    {8, {1016, 1017, 1018, 1022, 1024, 1025, 1026, 1027}},  // T-Line/Vented
    {3, {1025, 1026, 1992}},                                // U-Dipole
    {4, {1025, 1026, 1992, 1993}},                          // H-Dipole
};

// Set when the page is initialised so that RefreshEnclosureDesignPage can find it later. Nothing
// here resets it when the window goes, so it has to be tested with IsWindow before use.
plat::Hwnd DesignPage = nullptr;
plat::Hwnd SketchFrame = nullptr;

// Dereferences the global without a test. The page procedure and RefreshEnclosureDesignPage check
// for null first, and a new caller must do the same.
DriverRecord& DriverTabEnclosureDesignPage() {
  return *CurrentDriverRecord;
}

// Converts the text held in the record, not the one in the edit, so a caller has to store a new
// text before asking for its read-out.
void ShowReadout(plat::Hwnd page, const BoxText& t) {
  if (t.readout == 0) return;
  const float value = float(DriverTextValue(DriverTabEnclosureDesignPage(), t.field)) * t.factor;
  char text[48];
  std::snprintf(text, sizeof text, t.format, double(value));
  plat::SetDlgItemText(page, t.readout, text);
}

// Shows the record's texts and keeps each as the one a refusal puts back.
void ShowFieldsTabEnclosureDesignPage(plat::Hwnd page) {
  for (const BoxText& t : kBoxTexts) {
    const std::string text(
        FieldText(DriverField(DriverTabEnclosureDesignPage(), t.field), kDriverTextBytes));
    KeptEditText(page, t.id) = text;
    plat::SetDlgItemText(page, t.id, text);
    ShowReadout(page, t);
  }
  // The radiator count is an integer field, not a text, so it stands outside the table and is
  // turned into digits here.
  const std::string count =
      std::to_string(DriverInt(DriverTabEnclosureDesignPage(), kFieldRadiatorCount));
  KeptEditText(page, kEncRadiatorCount) = count;
  plat::SetDlgItemText(page, kEncRadiatorCount, count);
}

// The reference to an array of four makes the compiler reject a table with another number of rows.
// The old rows are cleared first, so filling again does not double them.
void FillList(plat::Hwnd page, int32_t id, const char* const (&rows)[4], int32_t selected) {
  plat::ListResetContent(page, id);
  for (const char* row : rows) plat::ListAddString(page, id, row);
  plat::ListSetCurSel(page, id, selected);
}

// Writes the litres of the finite-element box models in enclosure mode into Rear Box Vb.
void TakeFemVolumes() {
  if (DriverInt(DriverTabEnclosureDesignPage(), kFieldFemBox) != 1) return;
  // The order matters when both models are in enclosure mode: each writes the same field, so the
  // wedge volume replaces the brick volume.
  for (bool (*volume)(double*) : {EnclosureFemBox.brickVolumeLitres,
                                  EnclosureFemBox.wedgeVolumeLitres}) {
    double litres = 0.0;
    // A missing hook, or a model that reports false, leaves the field as it was.
    if (volume == nullptr || !volume(&litres)) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", litres);
    // Cuts the text to what a driver field can hold, terminator included, before it is stored. An
    // ordinary volume is far shorter: 56.789 becomes "56.79".
    text[kDriverTextBytes - 1] = '\0';
    SetDriverText(DriverTabEnclosureDesignPage(), kFieldRearVb, text);
  }
}

// Fills the page from the record and the shared selection. The type switches and enabled fields
// come from the selection flags, the lists and ticks from the record.
void OnInitTabEnclosureDesignPage(plat::Hwnd page) {
  DesignPage = page;
  ResponsePlotKind = 1;
  ShowEnclosureArrangement(page);
  ShowEnclosureTypeSwitches(page);
  EnableEnclosureFields(page);
  FillList(page, kEncConfiguration, kTabEnclosureDesignPageConfigurations,
           DriverInt(DriverTabEnclosureDesignPage(), kFieldConfiguration));
  FillList(page, kEncHornType, kHornTypes,
           DriverInt(DriverTabEnclosureDesignPage(), kFieldHornFlareLaw));
  plat::CheckDlgButton(page, kEncFemBox,
                       DriverInt(DriverTabEnclosureDesignPage(), kFieldFemBox) == 1);
  plat::CheckDlgButton(page, kEncPortResonances,
                       DriverInt(DriverTabEnclosureDesignPage(), kFieldPortResonances) == 1);
  SketchFrame = MakeEnclosureSketchFrame(page);
  // Has to come before the fields are shown, so that the rear volume edit and its read-out start
  // with the finite-element volume.
  TakeFemVolumes();
  ShowFieldsTabEnclosureDesignPage(page);
}

// Tells the edits, which send several kinds of notification, from the buttons and lists. The
// radiator count is added by hand because it has no row in the table.
bool IsBoxEdit(int32_t id) {
  if (id == kEncRadiatorCount) return true;
  for (const BoxText& t : kBoxTexts)
    if (t.id == id) return true;
  return false;
}

// Returns null for an id without a row, which OnBoxText uses to pass the command on and
// CheckSelectedEnclosureTexts to skip the control.
const BoxText* BoxTextOfEdit(int32_t id) {
  for (const BoxText& t : kBoxTexts)
    if (t.id == id) return &t;
  return nullptr;
}

// An empty result means accepted, and a field for which no range is defined accepts any text.
std::string BoxTextFault(int32_t field, std::string_view text) {
  const DriverTextRange* range = DriverFieldRange(field);
  return range != nullptr ? DriverTextFault(*range, text) : std::string();
}

std::string RecordBoxText(int32_t field) {
  return std::string(
      FieldText(DriverField(DriverTabEnclosureDesignPage(), field), kDriverTextBytes));
}

void Refuse(plat::Hwnd page, const std::string& fault) {
  plat::MessageBox(page, fault, "Kelvanora Message", plat::MbIcon::Warning);
}

// A box text is stored whole as it is typed while its range takes it; leaving the edit with a
// text the range refuses says so and puts back, into the edit and the record, the text kept
// when the edit was last shown or left accepted (not one its keys passed through, the "48" of
// "48 0"). Leaving with an accepted text stores nothing, so that a value another screen (a
// calculator) wrote meanwhile stays.
bool OnBoxText(plat::Hwnd page, int32_t id, uint32_t code) {
  const BoxText* t = BoxTextOfEdit(id);
  // False tells OnCommand that the id is not a box text and that it should go on looking. Once the
  // edit is found the result is true, even when nothing was stored.
  if (t == nullptr) return false;
  const std::string typed = plat::GetDlgItemText(page, id);
  const std::string fault = BoxTextFault(t->field, typed);
  // A refused text during typing matches none of the branches: no message appears and the record
  // keeps the last accepted text until the edit is left.
  if (fault.empty() && code == plat::Notification::EditChange) {
    SetDriverText(DriverTabEnclosureDesignPage(), t->field, typed.c_str());
    ShowReadout(page, *t);
  } else if (fault.empty() && code == plat::Notification::KillFocus) {
    // The kept text is taken from the record and not from the edit, so a value a calculator stored
    // meanwhile becomes the one to put back.
    KeptEditText(page, id) = RecordBoxText(t->field);
  } else if (code == plat::Notification::KillFocus) {
    Refuse(page, fault);
    const std::string kept = KeptEditText(page, id);
    // The record is restored before ShowReadout runs, because the read-out is computed from it.
    SetDriverText(DriverTabEnclosureDesignPage(), t->field, kept.c_str());
    plat::SetDlgItemText(page, id, kept);
    ShowReadout(page, *t);
  }
  return true;
}

// Follows the same rules as OnBoxText, but the check also parses the text into `count`, which is
// what gets stored.
void OnRadiatorCount(plat::Hwnd page, uint32_t code) {
  int32_t count = 0;
  const std::string typed = plat::GetDlgItemText(page, kEncRadiatorCount);
  const std::string fault = RadiatorCountTextFault(typed, &count);
  if (fault.empty() && code == plat::Notification::EditChange) {
    SetDriverInt(DriverTabEnclosureDesignPage(), kFieldRadiatorCount, count);
  } else if (fault.empty() && code == plat::Notification::KillFocus) {
    KeptEditText(page, kEncRadiatorCount) =
        std::to_string(DriverInt(DriverTabEnclosureDesignPage(), kFieldRadiatorCount));
  } else if (code == plat::Notification::KillFocus) {
    Refuse(page, fault);
    const std::string kept = KeptEditText(page, kEncRadiatorCount);
    // The kept text may come straight from the record, where it was not checked when shown, so it
    // is parsed again and stored only if accepted. The edit gets it back either way.
    if (RadiatorCountTextFault(kept, &count).empty())
      SetDriverInt(DriverTabEnclosureDesignPage(), kFieldRadiatorCount, count);
    plat::SetDlgItemText(page, kEncRadiatorCount, kept);
  }
}

// Resets the texts, radiator count, horn type and configuration in the record and then shows them.
// The enclosure type selection, the finite-element option and the port resonance option are left
// alone.
void OnNew(plat::Hwnd page) {
  for (const BoxText& t : kBoxTexts)
    SetDriverText(DriverTabEnclosureDesignPage(), t.field, t.fresh);
  SetDriverInt(DriverTabEnclosureDesignPage(), kFieldRadiatorCount, 1);
  SetDriverInt(DriverTabEnclosureDesignPage(), kFieldHornFlareLaw, 0);
  SetDriverInt(DriverTabEnclosureDesignPage(), kFieldConfiguration, 0);
  // ShowFieldsTabEnclosureDesignPage does not touch the two lists, so their selection is set here
  // to match the zeros just stored.
  plat::ListSetCurSel(page, kEncConfiguration, 0);
  plat::ListSetCurSel(page, kEncHornType, 0);
  ShowFieldsTabEnclosureDesignPage(page);
}

// The tick is turned by this code, not by the button itself: the state read is the one before the
// click. Switching off leaves the last volume in the rear Vb field.
void OnFemBox(plat::Hwnd page) {
  if (plat::IsDlgButtonChecked(page, kEncFemBox)) {
    SetDriverInt(DriverTabEnclosureDesignPage(), kFieldFemBox, 0);
    plat::CheckDlgButton(page, kEncFemBox, false);
    return;
  }
  // The field must be 1 before TakeFemVolumes is called, since that function returns at once for
  // any other value.
  SetDriverInt(DriverTabEnclosureDesignPage(), kFieldFemBox, 1);
  plat::CheckDlgButton(page, kEncFemBox, true);
  TakeFemVolumes();
  plat::SetDlgItemText(
      page, 1013,
      std::string(
          FieldText(DriverField(DriverTabEnclosureDesignPage(), kFieldRearVb), kDriverTextBytes)));
}

plat::LResult OnCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  // An edit's text is taken when it changes and checked again as it is left: a text stored
  // before is never put over a value another screen (a calculator) wrote meanwhile.
  const bool edit = IsBoxEdit(id);
  // Other edit notifications, such as gaining the focus, must end here; otherwise they would go on
  // to the handlers below.
  if (edit && code != plat::Notification::EditChange && code != plat::Notification::KillFocus)
    return 0;
  if (OnBoxText(page, id, code)) return 0;
  // Negative for an id that is not a type switch, which lets the command go on to the switch
  // statement.
  const int32_t type = EnclosureTypeOfSwitch(id);
  if (type >= 0) {
    // The flags change first, because the enabled fields are worked out from them.
    ToggleEnclosureType(page, type);
    EnableEnclosureFields(page);
    RepaintEnclosureSketch(SketchFrame);
    return 0;
  }
  switch (id) {
    case kEncRadiatorCount:
      OnRadiatorCount(page, code);
      return 0;
    case kEncConfiguration:
      SetDriverInt(DriverTabEnclosureDesignPage(), kFieldConfiguration,
                   plat::ListGetCaretIndex(page, id));
      return 0;
    case kEncHornType:
      SetDriverInt(DriverTabEnclosureDesignPage(), kFieldHornFlareLaw,
                   plat::ListGetCaretIndex(page, id));
      return 0;
    case kEncStandard:
    case kEncIsobaric:
      ChooseEnclosureArrangement(page, id == kEncIsobaric);
      return 0;
    case kEncFemBox:
      OnFemBox(page);
      return 1;
    case kEncPortResonances: {
      // As with the finite-element option, the tick read is the old one, so its opposite is both
      // shown and stored.
      const bool on = !plat::IsDlgButtonChecked(page, id);
      plat::CheckDlgButton(page, id, on);
      SetDriverInt(DriverTabEnclosureDesignPage(), kFieldPortResonances, on ? 1 : 0);
      return 1;
    }
    // The conditions run left to right and stop at the first that fails: with no curve window open
    // nothing is checked or reported, and the simulations start only after the selection and texts
    // pass. A result of 1 brings up the data error message.
    case kEncPlot:
      // Most members refuse bad data without a word: the general message says so, as on the
      // other two pages.
      if (EnclosureCurveWindowOpen() && CheckEnclosurePlotSelection(page) &&
          CheckSelectedEnclosureTexts(page) &&
          PlotEnclosureCurves(FamilyCurveStart, FamilyCurveStop) == 1)
        ShowEnclosureDataError(page);
      return 0;
    case kEncClear:
      ClearEnclosureCurves(EnclosureClearForm::Design);
      return 1;
    case kEncNew:
      OnNew(page);
      return 0;
    case kEncScale:
      ScaleEnclosurePlots();
      return 0;
    case kEncPrint:
      PrintEnclosurePage(page);
      return 1;
    // Choices from the floating menu opened by a right click arrive here as commands, so ids this
    // page does not know are handed on to it.
    default:
      ForwardFloatingMenuCommand(plat::WParam(uint32_t(id)));
      return 0;
  }
}

}  // namespace

// Disabling everything first makes the result the union of the selected types. With Sealed and
// U-Dipole selected, 1013, 1015, 1025, 1026 and 1992 end up enabled, and no type switches off a
// field another one needs.
void EnableEnclosureFields(plat::Hwnd page) {
  for (const int32_t id : kGoverned) plat::EnableDlgItem(page, id, false);
  const int32_t* flags = EnclosureSelection() + kSelectionTypeFlags;
  for (int32_t t = 0; t < kEnclosureTypeCount; ++t) {
    if (flags[t] == 0) continue;
    for (int32_t n = 0; n < kTypeFields[t].count; ++n)
      plat::EnableDlgItem(page, kTypeFields[t].ids[n], true);
  }
}

// Reads the record and not the edits, so the plotting page can call it without this page being
// open. Types are taken in table order and the first refusal stops the check; fields used only by
// unselected types are not looked at.
bool CheckSelectedEnclosureTexts(plat::Hwnd owner) {
  const int32_t* flags = EnclosureSelection() + kSelectionTypeFlags;
  for (int32_t t = 0; t < kEnclosureTypeCount; ++t) {
    if (flags[t] == 0) continue;
    for (int32_t n = 0; n < kTypeFields[t].count; ++n) {
      const int32_t id = kTypeFields[t].ids[n];
      std::string fault;
      // The count is checked as text so that the same range rule serves here and while typing. A
      // control that is neither the count nor a box text leaves `fault` empty and passes.
      if (id == kEncRadiatorCount)
        fault = RadiatorCountTextFault(
            std::to_string(DriverInt(DriverTabEnclosureDesignPage(), kFieldRadiatorCount)));
      else if (const BoxText* text = BoxTextOfEdit(id))
        fault = BoxTextFault(text->field, RecordBoxText(text->field));
      if (fault.empty()) continue;
      Refuse(owner, fault);
      return false;
    }
  }
  return true;
}

void RefreshEnclosureDesignPage() {
  // The handle may be left over from a page already closed, and the helpers below dereference the
  // current record, so all three conditions have to hold.
  if (DesignPage == nullptr || !plat::IsWindow(DesignPage) || CurrentDriverRecord == nullptr)
    return;
  plat::ListSetCurSel(DesignPage, kEncConfiguration,
                      DriverInt(DriverTabEnclosureDesignPage(), kFieldConfiguration));
  ShowFieldsTabEnclosureDesignPage(DesignPage);
}

plat::LResult TAB_Enclosure_Design(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam) {
  // Without a current record each message is ignored, the initial one included, because the
  // handlers below read the record unconditionally.
  if (CurrentDriverRecord == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitTabEnclosureDesignPage(page);
      return 0;
    case plat::Msg::Command:
      return OnCommand(page, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
    case plat::Msg::RButtonDown:
      ShowFloatingMenu(page, lParam);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
