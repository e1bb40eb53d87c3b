// The "System-Wide Preferences" window: procedure, creator, controls, painter
// and the handling of each control. The colour-scheme box follows the shared
// rules of app/pen_rules.
#include "app/preferences_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/pen_rules.h"
#include "app/startup.h"
#include "data/project_file.h"
#include "measurement/processing/level_offset.h"
#include "records/record_text.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_pen_colours.h"
#include "resources/dialog_preferences.h"
#include "records/room_store.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

plat::Hwnd SystemPreferencesWindow = nullptr;

namespace {

constexpr int32_t kTypedTextLimit = 9;  // characters taken from the node limit's edit
// The characters a general text's 11-byte field keeps: a longer text is refused whole.
constexpr int32_t kGeneralTextChars = sizeof Preferences.generalTexts[0] - 1;

// The FEM node limit as last typed (or shown at creation).
char NodeLimitText[11] = "100";

// The two general texts that feed calculations, each as its edit was last left with a usable
// text (or shown at creation): the calibration offset, the speed of sound.
std::string KeptCalibrationText = "0.00";
std::string KeptSpeedOfSoundText = "344.00";

bool IsListRuleId(int32_t id) {
  switch (id) {
    case kIdSystemStartList:
    case kIdSystemStopList:
    case kIdBoxStartList:
    case kIdBoxStopList:
    case kIdNonLinearStartList:
    case kIdNonLinearStopList:
    case kIdNonLinearScaleList:
    case kIdFemStartList:
    case kIdFemStopList:
      return true;
    default:
      return false;
  }
}

void TextAt(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

template <typename... Args>
void FormatAt(plat::Dc& dc, int32_t x, int32_t y, const char* format, Args... args) {
  char text[192];
  std::snprintf(text, sizeof text, format, args...);
  dc.TextOut(x, y, text);
}

// The integer value of the text's leading decimal digits (after blanks and a
// sign); `hasDigits` says whether there were any.
int64_t LeadingInteger(const char* text, bool* hasDigits) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t v = 0;
  *hasDigits = false;
  while (*p >= '0' && *p <= '9') {
    *hasDigits = true;
    if (v < 1000000000) v = v * 10 + (*p - '0');
    ++p;
  }
  return negative ? -v : v;
}

// The row index of a list rule, or -1 when it is no row of the list.
int32_t CaretRow(plat::Hwnd window, int32_t id, int32_t rows) {
  const int32_t row = plat::ListGetCaretIndex(window, id);
  return row >= 0 && row < rows ? row : -1;
}

void ApplyListRule(plat::Hwnd window, int32_t id) {
  const int32_t rows = id == kIdNonLinearScaleList ? 4 : kRangeCodeCount;
  const int32_t row = CaretRow(window, id, rows);
  if (row < 0) return;
  ProjectRecord* project = ProjectSlotRecord(0);
  DriverRecord* driver = CurrentDriverRecord;
  PreferencesRecord* record = PreferencesRecordPtr;
  switch (id) {
    case kIdSystemStartList:
    case kIdSystemStopList: {
      const int32_t i = id == kIdSystemStartList ? 0 : 1;
      FrequencyRangeCodes[i] = row;
      if (project) project->system_range_codes[i] = row;
      if (driver) driver->range_codes[i] = row;
      if (RoomCorrection) RoomCorrection->rangeCodes[i] = row;
      break;
    }
    case kIdBoxStartList:
    case kIdBoxStopList: {
      const int32_t i = id == kIdBoxStartList ? 2 : 3;
      FrequencyRangeCodes[i] = row;
      if (driver) driver->range_codes[i] = row;
      break;
    }
    case kIdFemStartList:
      RoomPlotRangeCodes[0] = row;
      break;
    case kIdFemStopList:
      RoomPlotRangeCodes[1] = row;
      break;
    case kIdNonLinearStartList:
      if (record) record->nonLinearStart = row;
      break;
    case kIdNonLinearStopList:
      if (record) record->nonLinearStop = row;
      break;
    case kIdNonLinearScaleList:
      if (record) record->nonLinearSwitches[2] = row;
      break;
    default:
      break;
  }
}

// The on/off value behind a toggling check box, or null.
int32_t* ToggleValue(int32_t id) {
  PreferencesRecord* record = PreferencesRecordPtr;
  switch (id) {
    case kIdShowEssPlots:
      return record ? &record->nonLinearSwitches[0] : nullptr;
    case kIdShowThdPlots:
      return record ? &record->nonLinearSwitches[1] : nullptr;
    case kIdShowCadNodes:
      return &Preferences.integerSettings[kShowCadNodes];
    case kIdCycleColour:
      return &Preferences.integerSettings[kCycleColour];
    case kIdAutomaticNodeNumbering:
      return &Preferences.integerSettings[kCadAutoMode];
    case kIdAutomaticMultiplot:
      return &Preferences.automaticMultiplot;
    case kIdUseAsTransferFunction:
      return &Preferences.useMlsAsTransfer;
    case kIdSwapCardInputs:
      return &Preferences.swapCardInputs;
    case kIdCadCompareLabels:
      return &Preferences.cadCompareLabels;
    default:
      return nullptr;
  }
}

char* EditText(int32_t id) {
  switch (id) {
    case kIdSpeedOfSoundEdit:
      return Preferences.generalTexts[kSpeedOfSoundText];
    case kIdOutputDelayEdit:
      return Preferences.generalTexts[kOutputDelayText];
    case kIdCalibrationEdit:
      return Preferences.generalTexts[kCalibrationDbText];
    default:
      return nullptr;
  }
}

// An edit whose text feeds a calculation: the setting it fills, the text last accepted and the
// check of a text.
struct CheckedEdit {
  int32_t id;
  int32_t setting;  // index of Preferences.generalTexts
  std::string* kept;
  std::string (*fault)(const char* text);
};

std::string CalibrationFault(const char* text) {
  return LevelTextFault("Calibration", text);
}
std::string SpeedOfSoundFault(const char* text) {
  return SpeedOfSoundTextFault(text);
}

// The calibration offset in dB, added to every measured SPL point (an offset is typed through
// others), and the speed of sound in m/s ("3" on the way to "343").
const CheckedEdit kCheckedEdits[] = {
    {kIdCalibrationEdit, kCalibrationDbText, &KeptCalibrationText, CalibrationFault},
    {kIdSpeedOfSoundEdit, kSpeedOfSoundText, &KeptSpeedOfSoundText, SpeedOfSoundFault},
};

const CheckedEdit* CheckedEditOf(int32_t id) {
  for (const CheckedEdit& e : kCheckedEdits)
    if (e.id == id) return &e;
  return nullptr;
}

EditTextCheck CheckOf(const CheckedEdit& e) {
  return WithinField(e.id == kIdCalibrationEdit ? "Calibration" : "Speed of Sound",
                     size_t(kGeneralTextChars),
                     [&e](const std::string& text) { return e.fault(text.c_str()); });
}

// The edit left, or the window closed: a refused text is named, and the edit and the setting get
// back the text accepted before it was typed. True when refused.
bool LeaveCheckedEdit(plat::Hwnd window, const CheckedEdit& e) {
  const bool refused = RefuseEditText(window, e.id, CheckOf(e), *e.kept);
  CopyFieldText(Preferences.generalTexts[e.setting], 11, *e.kept);
  return refused;
}

// A text typed is stored when its check passes and left unstored otherwise, so the calculations
// keep the last accepted value while a number is typed. Leaving the edit with a refused text
// shows its message; the edit and the setting get back the text accepted before it was typed.
void ApplyCheckedEdit(plat::Hwnd window, const CheckedEdit& e, uint32_t code) {
  char* setting = Preferences.generalTexts[e.setting];
  const EditTextCheck check = CheckOf(e);
  if (TakeEditText(window, e.id, code, check)) {
    CopyFieldText(setting, 11, WholeEditText(window, e.id));
  } else if (code == plat::Notification::EditChange &&
             WholeEditText(window, e.id).size() > size_t(kGeneralTextChars)) {
    CopyFieldText(setting, 11, *e.kept);  // never a part of a text too long
  } else if (code == plat::Notification::KillFocus) {
    LeaveCheckedEdit(window, e);
  }
}

// The output delay's edit: its text goes whole into its setting, or not at all.
FieldTextEdit OutputDelayEdit() {
  return {kIdOutputDelayEdit, "Delay Output By", Preferences.generalTexts[kOutputDelayText],
          size_t(kGeneralTextChars) + 1};
}

// The node limit and its text before the keys typed since the edit was last left (limit -1:
// no keys yet): what a text too long for the edit gives way to.
int32_t NodeLimitBeforeKeys = -1;
std::string NodeLimitTextBeforeKeys;

void RestoreNodeLimitBeforeKeys() {
  if (NodeLimitBeforeKeys < 0) return;
  RoomNodeLimit = NodeLimitBeforeKeys;
  CopyFieldText(NodeLimitText, NodeLimitTextBeforeKeys);
}

// The node limit's edit left: a text longer than it takes is refused whole, and the limit and
// text it had before the keys come back. True when refused.
bool RefuseLongNodeLimit(plat::Hwnd window) {
  const std::string text = WholeEditText(window, kIdFemNodeLimitEdit);
  const std::string fault = TextLengthFault("FEM Node Limit", text, size_t(kTypedTextLimit));
  if (!fault.empty()) {
    ShowEditRefusal(window, fault);
    RestoreNodeLimitBeforeKeys();
    PutBackEditText(window, kIdFemNodeLimitEdit, NodeLimitText);
  }
  NodeLimitBeforeKeys = -1;
  return !fault.empty();
}

// The user closes the window: an edit still holding a typed text is left as the Tab key leaves
// it, so a refused text is named and put back rather than dropped without a word, and the window
// stays open on it. True when one was refused.
bool RefuseTextsOnClose(plat::Hwnd window) {
  for (const CheckedEdit& e : kCheckedEdits)
    if (LeaveCheckedEdit(window, e)) return true;
  return RefuseFieldText(window, OutputDelayEdit()) || RefuseLongNodeLimit(window);
}

// The typed node limit is stored only when it is one the room matrices hold;
// a larger one is refused with a message and the edit shows the stored limit
// again. A text without digits (or 0) is left unstored while it is typed.
void ApplyNodeLimit(plat::Hwnd window) {
  if (PuttingBackEditText()) return;
  if (NodeLimitBeforeKeys < 0) {
    NodeLimitBeforeKeys = RoomNodeLimit;
    NodeLimitTextBeforeKeys = NodeLimitText;
  }
  // A text longer than the edit takes is no limit: the one before the keys stands until the
  // edit is left, which refuses the text whole.
  const std::string whole = WholeEditText(window, kIdFemNodeLimitEdit);
  if (whole.size() > size_t(kTypedTextLimit)) {
    RestoreNodeLimitBeforeKeys();
    return;
  }
  char typed[kTypedTextLimit + 1];
  CopyFieldText(typed, whole);
  bool hasDigits = false;
  const int64_t value = LeadingInteger(typed, &hasDigits);
  if (!hasDigits || value < 1) {
    CopyFieldText(NodeLimitText, typed);
    return;
  }
  if (value > kRoomNodeCapacity) {
    plat::MessageBox(window, kNodeLimitMessage, kFrameMessageTitle, plat::MbIcon::Warning);
    std::snprintf(NodeLimitText, sizeof NodeLimitText, "%d", RoomNodeLimit);
    plat::SetDlgItemText(window, kIdFemNodeLimitEdit, NodeLimitText);
    return;
  }
  CopyFieldText(NodeLimitText, typed);
  RoomNodeLimit = static_cast<int32_t>(value);
}

const char* DeviceRowTable(bool input, int32_t row) {
  char** rows = input ? SoundDeviceNameRowsIn : SoundDeviceNameRowsOut;
  return rows && rows[row] ? rows[row] : "***";
}

plat::WaveResult DeviceCaps(bool input, int32_t id, plat::WaveDeviceCaps* caps) {
  return input ? plat::WaveInGetCaps(id, caps) : plat::WaveOutGetCaps(id, caps);
}

void ShowDeviceChoice(plat::Hwnd window, plat::Dc* dc, bool input) {
  const int32_t id = input ? kIdInputDeviceList : kIdOutputDeviceList;
  const int32_t row = CaretRow(window, id, kSoundDeviceRowCount);
  if (row < 0) return;
  (input ? Preferences.waveInDevice : Preferences.waveOutDevice) = row;
  if (!dc) return;
  plat::WaveDeviceCaps caps;
  const bool known = DeviceCaps(input, row, &caps) == plat::WaveError::Ok;
  const int32_t y = input ? 600 : 500;
  dc->SetBkMode(plat::BkMode::Opaque);
  dc->SetBkColour(kButtonFaceColour);
  FormatAt(*dc, 750, y, input ? "In Device: %d  " : "Out Devic: %d  ", row);
  FormatAt(*dc, 750, y + 15, "N: %s    ", known ? caps.name : DeviceRowTable(input, row));
  FormatAt(*dc, 750, y + 30, "Ch: %d   ", known ? caps.channels : 0);
}

// Rewrites the first n rows of a device list (and of its name table) with the
// devices present; the other rows keep their texts.
void FillDeviceRows(plat::Hwnd window, bool input) {
  const int32_t listId = input ? kIdInputDeviceList : kIdOutputDeviceList;
  char** table = input ? SoundDeviceNameRowsIn : SoundDeviceNameRowsOut;
  int32_t n = input ? PreferencesInputDeviceCount() : PreferencesOutputDeviceCount();
  if (n > kSoundDeviceRowCount) n = kSoundDeviceRowCount;
  for (int32_t id = 0; id < n; ++id) {
    plat::WaveDeviceCaps caps;
    char row[160];
    if (DeviceCaps(input, id, &caps) == plat::WaveError::Ok) {
      std::snprintf(row, sizeof row, "%s,  ID: %d", caps.name, id);
    } else {
      std::snprintf(row, sizeof row,
                    input ? "Failed on waveInGetDevCaps, device id %d"
                          : "Failed on waveOutGetDevCaps, device id %d",
                    id);
    }
    if (table && table[id]) CopyFieldText(table[id], 128, row);
    plat::ListDeleteString(window, listId, id);
    plat::ListInsertString(window, listId, id, row);
  }
}

void StoreGeometry(plat::Hwnd window) {
  const plat::Rect r = plat::GetWindowRect(window);
  WindowRect& slot = WindowGeometryTable[kPreferencesGeometryEntry];
  slot = WindowRect{r.left, r.top, r.Width(), r.Height()};
  if (slot.x < 0 || (UsableWidth > 0 && slot.x > UsableWidth)) slot.x = 0;
  if (slot.y < 0 || (UsableHeight > 0 && slot.y > UsableHeight)) slot.y = 0;
  if (UsableWidth > 0 && slot.width > UsableWidth) slot.width = UsableWidth;
  if (UsableHeight > 0 && slot.height > UsableHeight) slot.height = UsableHeight;
}

void HandlePreferencesWindow(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  plat::Dc* dc = plat::GetDc(window);
  HandlePreferencesControl(window, dc, message, wParam, lParam);
  if (dc) plat::ReleaseDc(window, dc);
}

}  // namespace

int32_t PreferencesInputDeviceCount() {
  return plat::WaveInDeviceCount();
}

int32_t PreferencesOutputDeviceCount() {
  return plat::WaveOutDeviceCount();
}

plat::LResult SystemPreferencesWindowProc(plat::Hwnd window, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::Msg::Create:
      CreatePreferencesControls(window);
      return 0;
    case plat::Msg::Close:
      if (RefuseTextsOnClose(window)) return 0;
      return plat::DefWindowProc(window, message, wParam, lParam);
    case plat::Msg::Destroy:
      if (SystemPreferencesWindow == window) SystemPreferencesWindow = nullptr;
      return 0;
    case plat::Msg::Move:
    case plat::Msg::Size:
      StoreGeometry(window);
      plat::SetWindowText(window, kPreferencesTitle);
      return 0;
    case plat::Msg::Paint: {
      plat::Dc* dc = plat::BeginPaint(window);
      if (dc) {
        dc->FillRect(plat::GetClientRect(window), plat::SolidBrush(kButtonFaceColour));
        PaintPreferences(window, *dc);
      }
      plat::EndPaint(window);
      return 0;
    }
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (IsListRuleId(id)) {
        ApplyListRule(window, id);
      } else if (id >= kIdRedBar && id <= kIdBlueBar) {
        // the bars report through HScroll
      } else if (id == 10046) {
        // no control
      } else if (id >= kFirstPreferencesId && id <= kLastPreferencesId) {
        HandlePreferencesWindow(window, message, wParam, lParam);
      }
      return 0;
    }
    case plat::Msg::HScroll:
      HandlePreferencesWindow(window, message, wParam, lParam);
      return 0;
    case plat::Msg::MouseMove:
    case plat::Msg::LButtonDown:
    case plat::Msg::LButtonUp: {
      plat::LResult result = 0;
      HandleAreaCopy(kWinSystemPreferences, window, message, wParam, lParam, &result);
      return result;
    }
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    default:
      return plat::DefWindowProc(window, message, wParam, lParam);
  }
}

void CreatePreferencesControls(plat::Hwnd window) {
  LoadWorkingPenFromSelection();
  std::snprintf(NodeLimitText, sizeof NodeLimitText, "%d", RoomNodeLimit);
  NodeLimitBeforeKeys = -1;
  for (const CheckedEdit& e : kCheckedEdits)
    *e.kept = FieldText(Preferences.generalTexts[e.setting], 11);
  for (const plat::ControlDef& c : PreferencesControls()) {
    const char* text = c.text;
    if (char* t = EditText(c.id)) text = t;
    if (c.id == kIdFemNodeLimitEdit) text = NodeLimitText;
    plat::CreateControl(window, c.kind, c.id, text,
                        plat::Rect{c.x, c.y, c.x + c.width, c.y + c.height}, c.style);
  }
  KeepFieldText(window, OutputDelayEdit());
  for (int32_t id : {kIdRedBar, kIdGreenBar, kIdBlueBar}) {
    plat::ScrollBarSetRange(window, id, 0, 255);
  }
  for (int32_t id : {kIdSystemStartList, kIdBoxStartList, kIdFemStartList, kIdNonLinearStartList}) {
    for (const char* row : kStartRows) plat::ListAddString(window, id, row);
  }
  for (int32_t id : {kIdSystemStopList, kIdBoxStopList, kIdNonLinearStopList}) {
    for (const char* row : kStopRows) plat::ListAddString(window, id, row);
  }
  for (const char* row : kFemStopRows) plat::ListAddString(window, kIdFemStopList, row);
  for (const char* row : kNonLinearScaleRows) {
    plat::ListAddString(window, kIdNonLinearScaleList, row);
  }
  FillPenLists(window);
  for (int32_t row = 0; row < kSoundDeviceRowCount; ++row) {
    plat::ListAddString(window, kIdInputDeviceList, DeviceRowTable(true, row));
    plat::ListAddString(window, kIdOutputDeviceList, DeviceRowTable(false, row));
  }
  ShowWorkingPen(window);
}

void PaintPreferences(plat::Hwnd window, plat::Dc& dc) {
  dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  dc.SelectBrush(plat::HollowBrush());
  dc.SelectFont(plat::SystemFont());
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SetBkColour(kButtonFaceColour);
  struct Frame {
    int16_t left, top, right, bottom;
  };
  static constexpr Frame kFrames[] = {
      {5, 2, 400, 150},      {760, 2, 1003, 150},   {760, 155, 1003, 203}, {410, 410, 750, 630},
      {5, 160, 400, 690},    {410, 2, 750, 405},    {410, 638, 750, 690},  {760, 210, 1003, 265},
      {760, 270, 1003, 325}, {760, 330, 1003, 385}, {760, 390, 1003, 425}, {760, 430, 1003, 485},
  };
  for (const Frame& f : kFrames) dc.RoundRect(f.left, f.top, f.right, f.bottom, 10, 10);
  struct Caption {
    int16_t x, y;
    const char* text;
  };
  static constexpr Caption kCaptions[] = {
      {10, 5, "Frequency Range"},
      {10, 30, "System From:"},
      {250, 30, "To:"},
      {10, 70, "Box From:"},
      {250, 70, "To:"},
      {10, 110, "FEM From:"},
      {250, 110, "To:"},
      {765, 5, "Environment"},
      {765, 30, "Temperature"},
      {765, 55, "Speed of Sound"},
      {960, 55, "m/s"},
      {765, 80, "Calibration"},
      {960, 80, "dB"},
      {765, 160, "CAD Labels Control ON/OFF"},
      {415, 415, "Non-Linear Screen"},
      {415, 430, "Frequency Range"},
      {415, 445, "From:"},
      {590, 445, "To:"},
      {415, 570, "Scale:"},
      {10, 165, "Graph Colour Scheme"},
      {10, 190, "Red"},
      {10, 210, "Green"},
      {10, 230, "Blue"},
      {10, 250, "Thickness"},
      {185, 250, "Type"},
      {315, 280, "Thick / Type"},
      {415, 5, "Audio Devices"},
      {415, 190, "Delay Output By [samples]"},
      {415, 220, "Preferred Input Waveform Device"},
      {415, 310, "Preferred Output Waveform Device"},
      {415, 642, "CAD Screen Nodes"},
      {765, 215, "SPL Colours"},
      {765, 275, "CAD Nodes"},
      {765, 335, "CAD Multiplots"},
      {765, 400, "FEM Node Limit"},
      {765, 435, "SPL Calculated In MLS"},
  };
  for (const Caption& c : kCaptions) TextAt(dc, c.x, c.y, c.text);

  // 1. The stored list rows.
  plat::ListSetCurSel(window, kIdSystemStartList, FrequencyRangeCodes[0]);
  plat::ListSetCurSel(window, kIdSystemStopList, FrequencyRangeCodes[1]);
  plat::ListSetCurSel(window, kIdBoxStartList, FrequencyRangeCodes[2]);
  plat::ListSetCurSel(window, kIdBoxStopList, FrequencyRangeCodes[3]);
  plat::ListSetCurSel(window, kIdFemStartList, RoomPlotRangeCodes[0]);
  plat::ListSetCurSel(window, kIdFemStopList, RoomPlotRangeCodes[1]);
  if (const PreferencesRecord* record = PreferencesRecordPtr) {
    plat::ListSetCurSel(window, kIdNonLinearStartList, record->nonLinearStart);
    plat::ListSetCurSel(window, kIdNonLinearStopList, record->nonLinearStop);
    plat::ListSetCurSel(window, kIdNonLinearScaleList, record->nonLinearSwitches[2]);
  }
  plat::ListSetCurSel(window, kIdThicknessList, WorkingPen.thickness - 1);
  plat::ListSetCurSel(window, kIdStyleList, WorkingPen.style - 1);
  // 2. and 3. The working colour, the selected box and the 19 swatches.
  DrawWorkingValues(dc, kPreferencesPenGeometry);
  const int32_t selected = SelectedPenEntry(0);
  if (selected >= 0) plat::CheckDlgButton(window, kPenCheckBoxIds[selected], true);
  for (int32_t k = 0; k < kPenCount; ++k) DrawPenSwatch(dc, kPreferencesPenGeometry, k);
  // 4. Signs, mixer, sample width and the two label switches.
  plat::CheckDlgButton(window, kIdInvertDataChannel, Preferences.dataChannelSign == -1);
  plat::CheckDlgButton(window, kIdInvertReferenceChannel, Preferences.referenceChannelSign == -1);
  plat::CheckDlgButton(window, kIdKvControlsMixer, Preferences.mixerControl == 1);
  plat::CheckDlgButton(window, kIdYouControlMixer, Preferences.mixerControl != 1);
  plat::CheckDlgButton(window, kIdSixteenBitCard, Preferences.sampleWidth == 0);
  plat::CheckDlgButton(window, kIdTwentyFourBitCard, Preferences.sampleWidth != 0);
  plat::CheckDlgButton(window, kIdSwapCardInputs, Preferences.swapCardInputs != 0);
  plat::CheckDlgButton(window, kIdCadCompareLabels, Preferences.cadCompareLabels != 0);
  // 5. and 6. The devices present.
  FormatAt(dc, 660, 220, "[out ot %d]", PreferencesInputDeviceCount());
  FillDeviceRows(window, true);
  plat::ListSetCurSel(window, kIdInputDeviceList, Preferences.waveInDevice);
  FormatAt(dc, 660, 310, "[out of %d]", PreferencesOutputDeviceCount());
  FillDeviceRows(window, false);
  plat::ListSetCurSel(window, kIdOutputDeviceList, Preferences.waveOutDevice);
  // 7. The other switches.
  for (int32_t id : {kIdShowEssPlots, kIdShowThdPlots, kIdShowCadNodes, kIdCycleColour,
                     kIdAutomaticNodeNumbering, kIdAutomaticMultiplot, kIdUseAsTransferFunction}) {
    const int32_t* value = ToggleValue(id);
    plat::CheckDlgButton(window, id, value && *value == 1);
  }
  // 8. The calibration edit ends up with the focus.
  for (int32_t id :
       {kIdSpeedOfSoundEdit, kIdOutputDelayEdit, kIdFemNodeLimitEdit, kIdCalibrationEdit}) {
    plat::SetFocus(plat::GetDlgItem(window, id));
  }
  plat::SetWindowText(window, kPreferencesTitle);
}

void HandlePreferencesControl(plat::Hwnd window, plat::Dc* dc, plat::Message message,
                              plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::Msg::Command) {
    const int32_t id = int32_t(plat::LowWord(wParam));
    if (int32_t* value = ToggleValue(id)) {
      const int32_t next = *value == 1 ? 0 : 1;
      *value = next;
      plat::CheckDlgButton(window, id, next == 1);
    } else if (const CheckedEdit* checked = CheckedEditOf(id)) {
      ApplyCheckedEdit(window, *checked, plat::HighWord(wParam));
    } else if (id == kIdOutputDelayEdit) {
      if (plat::HighWord(wParam) == plat::Notification::KillFocus)
        RefuseFieldText(window, OutputDelayEdit());
      else
        TakeFieldText(window, OutputDelayEdit(), plat::HighWord(wParam));
    } else {
      switch (id) {
        case kIdInvertDataChannel:
        case kIdInvertReferenceChannel: {
          int32_t& sign = id == kIdInvertDataChannel ? Preferences.dataChannelSign
                                                     : Preferences.referenceChannelSign;
          sign = sign == 1 ? -1 : 1;
          plat::CheckDlgButton(window, id, sign == -1);
          break;
        }
        case kIdKvControlsMixer:
        case kIdYouControlMixer:
          Preferences.mixerControl = id == kIdKvControlsMixer ? 1 : 0;
          plat::CheckDlgButton(window, kIdKvControlsMixer, id == kIdKvControlsMixer);
          plat::CheckDlgButton(window, kIdYouControlMixer, id == kIdYouControlMixer);
          break;
        case kIdSixteenBitCard:
        case kIdTwentyFourBitCard:
          Preferences.sampleWidth = id == kIdSixteenBitCard ? 0 : 1;
          plat::CheckDlgButton(window, kIdSixteenBitCard, id == kIdSixteenBitCard);
          plat::CheckDlgButton(window, kIdTwentyFourBitCard, id == kIdTwentyFourBitCard);
          break;
        case kIdFemNodeLimitEdit:
          if (plat::HighWord(wParam) == plat::Notification::KillFocus)
            RefuseLongNodeLimit(window);
          else
            ApplyNodeLimit(window);
          break;
        case kIdInputDeviceList:
          ShowDeviceChoice(window, dc, true);
          break;
        case kIdOutputDeviceList:
          ShowDeviceChoice(window, dc, false);
          break;
        default:
          break;
      }
    }
  }
  ApplyPenEditorMessage(window, dc, kPreferencesPenGeometry, message, wParam, lParam);
}

int32_t CreateSystemPreferencesWindow() {
  const WindowRect& r = WindowGeometryTable[kPreferencesGeometryEntry];
  SystemPreferencesWindow =
      plat::CreateMdiChild(MdiClientWindow, kPreferencesClass, "Setting Internal Fields....", r.x,
                           r.y, r.width, r.height);
  return 0;
}

void RunPreferencesCommand() {
  if (!plat::IsWindow(SystemPreferencesWindow)) CreateSystemPreferencesWindow();
}

}  // namespace kv
