// The layout dialog's procedure: creation from the records, the eleven scroll bars, the edits
// of the driver sizes, the mode boxes and buttons, the slot list's click and the floating
// menu. An edit writes through as it changes when its whole text passes its check (at most 10
// characters); one left with a refused text says so and gets back its last accepted text.
#include "baffle/front_panel_dialog.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "baffle/dialog_position.h"
#include "baffle/front_panel_drawing.h"
#include "baffle/front_panel_state.h"
#include "baffle/front_scene.h"
#include "data/project_file.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "resources/dialog_frontpanel.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// What a scroll bar edits.
enum class BarTarget { Placement, MicH, MicV, Distance, PivotX, PivotY, Zoom };
struct BarDef {
  int32_t id;
  int32_t minimum, maximum, page;
  BarTarget target;
  int32_t placementIndex;  // SlotScrollPositions index of a placement bar
};
constexpr BarDef kBars[] = {
    {kFpXBar, 0, 2000, 100, BarTarget::Placement, 0},
    {kFpYBar, 0, 2300, 100, BarTarget::Placement, 1},
    {kFpZBar, 0, 1000, 100, BarTarget::Placement, 2},
    {kFpTiltBar, 0, 120, 5, BarTarget::Placement, 3},
    {kFpRotationBar, 0, 120, 5, BarTarget::Placement, 4},
    {kFpMicHBar, 0, 180, 10, BarTarget::MicH, -1},
    {kFpMicVBar, 0, 180, 10, BarTarget::MicV, -1},
    {kFpMicDistanceBar, 1, 5000, 100, BarTarget::Distance, -1},
    {kFpPivotXBar, 0, 120, 10, BarTarget::PivotX, -1},
    {kFpPivotYBar, 0, 160, 10, BarTarget::PivotY, -1},
    {kFpZoomBar, 1, 200, 10, BarTarget::Zoom, -1},
};

struct ListColumn {
  const char* title;
  int32_t width;
};
constexpr ListColumn kSlotColumns[7] = {{"Type", 100},     {"AC[mm]", 70}, {"X[cm]", 69},
                                        {"Y[cm]", 69},     {"Z[cm]", 69},  {"V_Tilt[deg]", 70},
                                        {"H_Rot[deg]", 70}};
constexpr ListColumn kDelayColumns[6] = {{"Type", 100},       {"Mk[m]", 78},
                                         {"Mk-ACe[m]", 85},   {"Mk-ACd[m]", 85},
                                         {"Mk-CtX[deg]", 85}, {"Mk-CtY[deg]", 85}};

constexpr int32_t kCopyScreen = 9999;  // "Copy Screen" of the floating menu

bool g_initialising = false;

// A placement word as a scroll position, truncated toward zero (a word a file left out of any
// range counts as 0).
int32_t TruncPosition(float v) {
  return v > -1e6f && v < 1e6f ? int32_t(v) : 0;
}

bool Open(int32_t id) {
  plat::Hwnd w = WindowHandle(id);
  return w != nullptr && plat::IsWindow(w);
}

template <typename... Args>
void SetText(plat::Hwnd dialog, int32_t id, const char* format, Args... args) {
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  plat::SetDlgItemText(dialog, id, text);
}

// The driver text an edit shows, null when its record is missing.
char* EditedText(int32_t id) {
  for (int32_t k = 0; k < 6; ++k)
    if (id == kFpDiameters[k]) {
      DriverRecord* r = SlotKindRecord(k == 5 ? 0 : k + 1);
      return r != nullptr ? r->parameters.diameter : nullptr;
    }
  if (id == kFpPort) {
    DriverRecord* r = SlotKindRecord(1);
    return r != nullptr ? r->port_diameter : nullptr;
  }
  for (int32_t k = 0; k < 8; ++k)
    if (id == kFpRibbons[k]) {
      static constexpr int32_t kKinds[4] = {3, 4, 5, 0};
      DriverRecord* r = SlotKindRecord(kKinds[k / 2]);
      if (r == nullptr) return nullptr;
      return k % 2 == 0 ? r->parameters.ribbon_width : r->parameters.ribbon_height;
    }
  return nullptr;
}


// The range of a driver text an edit shows.
const DriverTextRange& DriverRangeOf(size_t offset) {
  return *FindDriverTextRange(offset);
}

// The check of an edit's text, whole: "" and the value stored when accepted, else the refusal.
std::string EditTextFault(int32_t id, std::string_view text, double* value = nullptr) {
  double read = 0.0;
  std::string fault;
  if (id == kFpDepth)
    fault = EnclosureDepthTextFault(std::string(text).c_str(), &read);
  else if (id == kFpBraceX || id == kFpBraceY)
    fault = BraceTextFault(id == kFpBraceX ? "Brace X" : "Brace Y", text, &read);
  else if (id == kFpPort)
    fault = PortDiameterTextFault(text, &read);
  else if (std::find(std::begin(kFpDiameters), std::end(kFpDiameters), id) !=
           std::end(kFpDiameters))
    fault = DriverTextFault(DriverRangeOf(offsetof(DriverParameterTexts, diameter)), text, &read);
  else
    for (int32_t k = 0; k < 8; ++k)
      if (id == kFpRibbons[k])
        fault = DriverTextFault(DriverRangeOf(k % 2 == 0 ? offsetof(DriverParameterTexts, ribbon_width)
                                                         : offsetof(DriverParameterTexts, ribbon_height)),
                                text, &read);
  if (fault.empty() && value != nullptr) *value = read;
  return fault;
}

// The last text each edit held that its check accepted (or that the dialog showed).
std::map<int32_t, std::string> KeptTexts;
// The text each edit held when it was last left (or shown), and the bytes of its record's text
// before the first key stored since: what a text too long for its field gives them back.
std::map<int32_t, std::string> LeftTexts;
std::map<int32_t, std::vector<char>> BytesBeforeKeys;

// The record's text an edit stores into, or null (the depth is a number).
char* StoredText(int32_t id) {
  if (id == kFpBraceX) return BraceXText();
  if (id == kFpBraceY) return BraceYText();
  return EditedText(id);
}

void ShowKept(plat::Hwnd dialog, int32_t id, const std::string& text) {
  KeptTexts[id] = text;
  LeftTexts[id] = text;
  BytesBeforeKeys.erase(id);
  plat::SetDlgItemText(dialog, id, text);
}
void ShowKept(plat::Hwnd dialog, int32_t id, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  ShowKept(dialog, id, text);
}

// A stored driver text: its number to one decimal when accepted (a value above 0 that one
// decimal would show as 0, such as a port of 0.04 mm, as itself), else the stored text itself,
// which the front views draw nothing for and the dialog's commands refuse.
void ShowStored(plat::Hwnd dialog, int32_t id) {
  const char* t = EditedText(id);
  if (t == nullptr) return;
  const std::string_view stored = FieldText(t, 11);
  double value = 0.0;
  if (EditTextFault(id, stored, &value).empty())
    ShowKept(dialog, id, DerivedValueText("%.1f", value));
  else
    ShowKept(dialog, id, std::string(stored));
}

// An accepted text into its record: the depth as its number, the others as typed.
void StoreAccepted(int32_t id, const std::string& text, double value) {
  if (id == kFpDepth) {
    if (float* depth = EnclosureDepthCm()) *depth = float(value);
  } else if (id == kFpBraceX || id == kFpBraceY) {
    CopyFieldText(id == kFpBraceX ? BraceXText() : BraceYText(), text);
  } else if (char* field = EditedText(id)) {
    CopyFieldText(field, 11, text);
  }
}

bool IsCheckedEdit(int32_t id) {
  return KeptTexts.count(id) != 0;
}

// An edit being left or about to be used: a refused text is said, and the last accepted text
// comes back whole into the edit. False on a refusal.
bool KeepOrRefuse(plat::Hwnd dialog, int32_t id) {
  const EditTextCheck check = [id](const std::string& text) { return EditTextFault(id, text); };
  // The put-back is no keystroke (EditChanged passes it by): the record keeps what the kept
  // text stored.
  const bool refused = RefuseEditText(dialog, id, check, KeptTexts[id]);
  LeftTexts[id] = KeptTexts[id];
  BytesBeforeKeys.erase(id);
  return !refused;
}

// Every checked edit before a command that draws from them; the first refusal stops it.
bool AllEditsAccepted(plat::Hwnd dialog) {
  for (const auto& [id, kept] : KeptTexts)
    if (!KeepOrRefuse(dialog, id)) return false;
  return true;
}

void WriteMicLabels(plat::Hwnd dialog) {
  SetText(dialog, kFpMxLabel, "Mx = %d deg", int(ListeningHorizontal() - 90));
  SetText(dialog, kFpMyLabel, "My = %d deg", int(ListeningVertical() - 90));
  SetText(dialog, kFpMzLabel, "Mz = %.1f cm", double(ListeningDistanceMm()) / 10.0);
  SetText(dialog, kFpZoomLabel, "Zoom = %.2f ", double(FrontViewState.zoom) / 100.0);
  SetText(dialog, kFpPivotXLabel, "Pivot X = %d cm ", int(WorkingDesign.pivot_cm[0]));
  SetText(dialog, kFpPivotYLabel, "Pivot Y = %d cm ", int(WorkingDesign.pivot_cm[1]));
}

int32_t BarValue(const BarDef& b) {
  switch (b.target) {
    case BarTarget::Placement:
      return SlotScrollPositions[b.placementIndex];
    case BarTarget::MicH:
      return ListeningHorizontal();
    case BarTarget::MicV:
      return ListeningVertical();
    case BarTarget::Distance:
      return ListeningDistanceMm();
    case BarTarget::PivotX:
      return WorkingDesign.pivot_cm[0];
    case BarTarget::PivotY:
      return WorkingDesign.pivot_cm[1];
    case BarTarget::Zoom:
      return FrontViewState.zoom;
  }
  return 0;
}

void LoadPlacementPositions(int32_t slot) {
  const SlotPlacement* p = SlotPlacementOf(slot);
  if (p == nullptr) return;
  SlotScrollPositions[0] = TruncPosition(p->x);
  SlotScrollPositions[1] = TruncPosition(p->y);
  SlotScrollPositions[2] = TruncPosition(p->z + 500.0f);
  SlotScrollPositions[3] = TruncPosition(p->vertical_tilt + 60.0f);
  SlotScrollPositions[4] = TruncPosition(p->horizontal_rotation + 60.0f);
}

void SetBars(plat::Hwnd dialog, bool placementsOnly) {
  for (const BarDef& b : kBars) {
    if (placementsOnly && b.target != BarTarget::Placement) continue;
    plat::ScrollBarSetRange(dialog, b.id, b.minimum, b.maximum);
    plat::ScrollBarSetPos(dialog, b.id, std::clamp(BarValue(b), b.minimum, b.maximum));
  }
}

void SetCaption(plat::Hwnd dialog) {
  char caption[64];
  std::snprintf(caption, sizeof caption, "Front Panel - Driver %d", int(SelectedSlotIndex));
  plat::SetWindowText(dialog, caption);
}

void TickModes(plat::Hwnd dialog) {
  const int32_t mode = AcousticDelayMode();
  plat::CheckDlgButton(dialog, kFpDelayAll, mode == 1);
  plat::CheckDlgButton(dialog, kFpDelayNone, mode == 0);
  plat::CheckDlgButton(dialog, kFpDelayRelative, mode == 2);
  plat::CheckDlgButton(dialog, kFpPiston, SourceModel() == 1);
  plat::CheckDlgButton(dialog, kFpPoint, SourceModel() == 0);
}

void CreateList(plat::Hwnd dialog, int32_t id, plat::Rect pixels, const ListColumn* columns,
                int32_t count) {
  plat::CreateControl(dialog, plat::ControlKind::ListView, id, "", pixels);
  for (int32_t c = 0; c < count; ++c)
    plat::ListViewInsertColumn(dialog, id, c, columns[c].title, columns[c].width);
}

void ZeroDelayRow(int32_t slot) {
  const SlotPlacement* p = SlotPlacementOf(slot);
  char(&row)[6][kSlotCellBytes] = DelayListCells[slot];
  CopyFieldText(row[0], kSlotNameCellChars + 1, p != nullptr ? FieldText(p->name) : "");
  const char* zeros[5] = {"0.00", "0.00000", "0.00000", "0.00", "0.00"};
  for (int32_t c = 1; c < 6; ++c) CopyFieldText(row[c], zeros[c - 1]);
}

void Initialise(plat::Hwnd dialog) {
  WindowHandleTable[kWinFrontPanelLayout] = dialog;
  g_initialising = true;
  KeptTexts.clear();
  LeftTexts.clear();
  BytesBeforeKeys.clear();
  if (const float* depth = EnclosureDepthCm()) ShowKept(dialog, kFpDepth, "%.2f", *depth);
  for (int32_t id : kFpDiameters) ShowStored(dialog, id);
  for (int32_t id : kFpRibbons) ShowStored(dialog, id);
  ShowStored(dialog, kFpPort);
  ShowKept(dialog, kFpBraceX, std::string(FieldText(BraceXText())));
  ShowKept(dialog, kFpBraceY, std::string(FieldText(BraceYText())));
  g_initialising = false;

  SelectedSlotIndex = std::clamp(SelectedSlotIndex, 0, kSlotPlacementCount - 1);
  LoadPlacementPositions(SelectedSlotIndex);
  CreateList(dialog, kFpSlotList, plat::Rect{1, 20, 540, 130}, kSlotColumns, 7);
  for (int32_t r = 0; r < kSlotPlacementCount; ++r) FillSlotListRow(r);
  ResetListViewRows(kFpSlotList);
  CreateList(dialog, kFpDelayList, plat::Rect{1, 290, 540, 400}, kDelayColumns, 6);
  for (int32_t r = 0; r < kSlotPlacementCount; ++r) ZeroDelayRow(r);
  ResetListViewRows(kFpDelayList);
  SetBars(dialog, false);
  WriteMicLabels(dialog);
  TickModes(dialog);
  for (int32_t k = 0; k < kSystemSlotCount; ++k) Front3DScene.slotPaintOrder[k] = 0;
  plat::SetFocus(plat::GetDlgItem(dialog, kFpSlotList));
  SetCaption(dialog);
}

// The selected slot from the placement positions.
void WriteSelectedSlot() {
  SlotPlacement* p = SlotPlacementOf(SelectedSlotIndex);
  if (p == nullptr) return;
  p->x = float(SlotScrollPositions[0]);
  p->y = float(SlotScrollPositions[1]);
  p->z = float(SlotScrollPositions[2] - 500);
  p->vertical_tilt = float(SlotScrollPositions[3] - 60);
  p->horizontal_rotation = float(SlotScrollPositions[4] - 60);
}

void Scroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const int32_t id = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  const BarDef* bar = nullptr;
  for (const BarDef& b : kBars)
    if (b.id == id) bar = &b;
  if (bar == nullptr) return;
  const int32_t pos = ScrollTargetWithin(plat::ScrollBarGetPos(dialog, id), wParam, 1, bar->page,
                                         bar->minimum, bar->maximum);
  plat::ScrollBarSetPos(dialog, id, pos);
  switch (bar->target) {
    case BarTarget::Placement:
      SlotScrollPositions[bar->placementIndex] = pos;
      break;
    case BarTarget::MicH:
      ListeningHorizontal() = pos;
      break;
    case BarTarget::MicV:
      ListeningVertical() = pos;
      break;
    case BarTarget::Distance:
      ListeningDistanceMm() = pos;
      break;
    case BarTarget::PivotX:
      WorkingDesign.pivot_cm[0] = pos;
      break;
    case BarTarget::PivotY:
      WorkingDesign.pivot_cm[1] = pos;
      break;
    case BarTarget::Zoom:
      FrontViewState.zoom = pos;
      break;
  }
  WriteMicLabels(dialog);
  WriteSelectedSlot();
  RefreshFrontViews();
}

// A keystroke: the edit's whole text goes into its record only when its check accepts it. A
// text longer than its field gives the record back the bytes it had before the keys, never the
// part of the text a key stored on the way.
void EditChanged(plat::Hwnd dialog, int32_t id) {
  if (g_initialising || PuttingBackEditText() || !IsCheckedEdit(id)) return;
  const std::string text = plat::GetDlgItemText(dialog, id);
  char* stored = StoredText(id);
  double value = 0.0;
  if (EditTextFault(id, text, &value).empty()) {
    if (stored != nullptr && BytesBeforeKeys.count(id) == 0)
      BytesBeforeKeys[id].assign(stored, stored + kDriverParameterTextSize);
    KeptTexts[id] = text;
    StoreAccepted(id, text, value);
  } else if (const auto before = BytesBeforeKeys.find(id);
             text.size() >= kDriverParameterTextSize && before != BytesBeforeKeys.end()) {
    std::copy(before->second.begin(), before->second.end(), stored);
    BytesBeforeKeys.erase(before);
    KeptTexts[id] = LeftTexts[id];
  } else {
    return;
  }
  if (id != kFpBraceX && id != kFpBraceY) RefreshFrontViews();
}

void SetDelayMode(plat::Hwnd dialog, int32_t mode) {
  AcousticDelayMode() = mode;
  TickModes(dialog);
  UpdateSlotDelayList();
}

void ResetAll(plat::Hwnd dialog) {
  SelectedSlotIndex = 0;
  ListeningVertical() = 90;
  ListeningHorizontal() = 90;
  ListeningDistanceMm() = 1000;
  for (int32_t i = 0; i < kSlotPlacementCount; ++i) {
    SlotPlacement* p = SlotPlacementOf(i);
    if (p == nullptr) continue;
    p->x = 250.0f;
    p->y = 400.0f;
    p->z = 0.0f;
    p->vertical_tilt = 0.0f;
    p->horizontal_rotation = 0.0f;
    CopyFieldText(p->name, "Driver");
    FillSlotListRow(i);
    char name[24];
    std::snprintf(name, sizeof name, "%s %d", "Driver", int(i));
    CopyFieldText(SlotListCells[i][0], name);
    ZeroDelayRow(i);
    CopyFieldText(DelayListCells[i][0], name);
  }
  ResetListViewRows(kFpSlotList);
  ResetListViewRows(kFpDelayList);
  LoadPlacementPositions(0);
  SetBars(dialog, false);
  WriteMicLabels(dialog);
  RefreshFrontViews();
}

void ShowTilt() {
  if (!Open(kWinTilt)) {
    CreateTiltWindow();
    return;
  }
  plat::Hwnd tilt = WindowHandle(kWinTilt);
  if (plat::Dc* dc = plat::GetDc(tilt)) {
    DrawFrontPanel(*dc, plat::GetClientRect(tilt));
    UpdateSlotDelayList();
    plat::ReleaseDc(tilt, dc);
  }
}

void SlotListClicked(plat::Hwnd dialog) {
  const int32_t row = plat::ListViewGetSelected(dialog, kFpSlotList);
  if (row < 0 || row >= kSlotPlacementCount) return;
  SelectedSlotIndex = row;
  plat::SetFocus(plat::GetDlgItem(dialog, kFpSlotList));
  plat::ListViewSetSelected(dialog, kFpSlotList, row);
  ResetListViewRows(kFpDelayList);
  SetCaption(dialog);
  LoadPlacementPositions(row);
  SetBars(dialog, true);
}

void CloseLayout(plat::Hwnd dialog) {
  CloseWindows({kWinFrontRotation, kWinTilt});
  plat::DestroyWindow(dialog);
  if (WindowHandleTable[kWinFrontPanelLayout] == dialog)
    WindowHandleTable[kWinFrontPanelLayout] = nullptr;
}

plat::LResult Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (code == plat::Notification::EditChange) {
    EditChanged(dialog, id);
    return 1;
  }
  if (code == plat::Notification::KillFocus) {
    if (IsCheckedEdit(id)) KeepOrRefuse(dialog, id);
    return 1;
  }
  switch (id) {
    case kFpDelayAll:
      SetDelayMode(dialog, 1);
      break;
    case kFpDelayNone:
      SetDelayMode(dialog, 0);
      break;
    case kFpDelayRelative:
      SetDelayMode(dialog, 2);
      break;
    case kFpPiston:
    case kFpPoint:
      SourceModel() = id == kFpPiston ? 1 : 0;
      TickModes(dialog);
      break;
    case kFpResetAll:
      ResetAll(dialog);
      break;
    case kFpShowTilt:
      if (AllEditsAccepted(dialog)) ShowTilt();
      break;
    case kFpConfigureSystem:
      if (!Open(kWinSystemPlotControl)) OpenContainer(kTabSystemPlotControl);
      break;
    case kFpPrint:
      if (AllEditsAccepted(dialog)) PrintWindowCapture(dialog, nullptr);
      break;
    case 901:
      // The frame re-creates this dialog: asked for after this message, not inside it.
      if (FrameWindow != nullptr)
        plat::PostMessage(FrameWindow, plat::Msg::Command, plat::MakeWParam(901, 0), 0);
      break;
    case 201:
    case 203:
    case 801:
    case 904:
    case 1102:
    case kCopyScreen:
      ForwardFloatingMenuCommand(plat::MakeWParam(uint32_t(id), 0));
      break;
    case kFpCancel:
      if (AllEditsAccepted(dialog)) CloseLayout(dialog);
      break;
    default:
      return 0;
  }
  return 1;
}

}  // namespace

void RefreshFrontViews() {
  if (Open(kWinFrontRotation)) {
    RefreshSlotDrivers();
    UpdateSlotDelayList();
    plat::InvalidateWindow(WindowHandle(kWinFrontRotation), true);
  }
  if (Open(kWinTilt)) {
    plat::Hwnd tilt = WindowHandle(kWinTilt);
    if (plat::Dc* dc = plat::GetDc(tilt)) {
      DrawFrontPanel(*dc, plat::GetClientRect(tilt));
      UpdateSlotDelayList();
      plat::ReleaseDc(tilt, dc);
    }
  }
}

plat::LResult FrontPanelLayoutProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(dialog);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(kFrontPanelGeometryEntry, lParam);
      return 0;
    case plat::Msg::HScroll:
    case plat::Msg::VScroll:
      Scroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::Command:
      return Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
    case plat::Msg::Notify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (header != nullptr && header->id == uintptr_t(kFpSlotList) &&
          header->code == plat::NotifyCode::Click)
        SlotListClicked(dialog);
      return 1;
    }
    case plat::Msg::RButtonDown:
      ShowFloatingMenu(dialog, lParam);
      return 1;
    case plat::Msg::Close:
      // An edit still holding a refused text is named and put back, as leaving it does, and
      // the dialog stays open on it.
      if (AllEditsAccepted(dialog)) CloseLayout(dialog);
      return 1;
    case plat::Msg::Destroy:
      // A dialog being made again (its entry already cleared) leaves the views open.
      if (WindowHandleTable[kWinFrontPanelLayout] == dialog) {
        WindowHandleTable[kWinFrontPanelLayout] = nullptr;
        CloseWindows({kWinFrontRotation, kWinTilt});
      }
      return 0;
    default:
      return 0;
  }
}

plat::Hwnd OpenFrontPanelLayout() {
  const WindowRect at = WindowGeometryTable[kFrontPanelGeometryEntry];
  plat::Hwnd open = WindowHandle(kWinFrontPanelLayout);
  if (open != nullptr && plat::IsWindow(open)) {
    // Only the dialog is made again: its front views stay open.
    WindowHandleTable[kWinFrontPanelLayout] = nullptr;
    plat::DestroyWindow(open);
  }
  plat::Hwnd dialog =
      plat::CreateDialog(FrontPanelLayoutTemplate(), FrameWindow, FrontPanelLayoutProc);
  WindowHandleTable[kWinFrontPanelLayout] = dialog;
  if (dialog == nullptr) return nullptr;
  // Beside the 3-D view where the screen has room: the view follows the dialog's edits. The
  // system screen's control and plots it comes with stay in view as far as the screen allows.
  ShowWindowBeside(dialog, at.x, at.y, kFrontPanelWidth, kFrontPanelHeight, kWinFrontRotation,
                   {kWinSystemPlotControl, kWinSystemFrequencyDomain, kWinSystemPolar,
                    kWinSystemPolarPlots, kWinHorizontalPolar, kWinVerticalPolar});
  return dialog;
}

}  // namespace kv
