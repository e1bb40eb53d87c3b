// The "T/S Editor" page. Every field notification stores the control's text in its record
// slot and runs the field's derived updates (imperial read-out, TS wizard, efficiency); the
// wizard writes the fields it recomputes through the controls, which notify this procedure
// again before the write returns.
#include "data/driver_editor_page.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/curve_repair.h"
#include "data/driver_efficiency.h"
#include "data/driver_file.h"
#include "data/driver_plot_curves.h"
#include "data/file_commands.h"
#include "records/record_text.h"
#include "data/ts_wizard.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "resources/dialog_drivereditor.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "shell/workspace_groups.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr size_t kModelReadLimit = 17;  // characters of the model's name the record keeps
constexpr double kMillimetreToInch = 0.0393701;
constexpr double kCentimetreToInch = 0.393701;

struct FieldRow {
  int32_t control;
  size_t offset;  // of the record slot in DriverParameterTexts
  size_t capacity;
  int32_t readout;  // static control of the imperial read-out, 0 for none
  double factor;
  const char* format;
  bool efficiency;  // the efficiency read-out follows
};

#define KV_SLOT(member) offsetof(DriverParameterTexts, member), sizeof(DriverParameterTexts::member)

// Fill order of the opening and of "New".
constexpr auto kFields = std::to_array<FieldRow>({
    {kDeRe, KV_SLOT(re), 0, 0, nullptr, false},
    {kDeQe, KV_SLOT(qe), 0, 0, nullptr, true},
    {kDeQt, KV_SLOT(qt), 0, 0, nullptr, false},
    {kDeLe, KV_SLOT(le), 0, 0, nullptr, false},
    {kDeBl, KV_SLOT(bl), 0, 0, nullptr, false},
    {kDeEddy, KV_SLOT(eddy_r), 0, 0, nullptr, false},
    {kDePower, KV_SLOT(power), 0, 0, nullptr, false},
    {kDeEfficiency, KV_SLOT(efficiency), 0, 0, nullptr, false},
    {kDeQm, KV_SLOT(qm), 0, 0, nullptr, false},
    {kDeVas, KV_SLOT(vas), kDeVasImperial, 0.0353147, "%.2f ft^3", true},
    {kDeDiameter, KV_SLOT(diameter), kDeDiameterImperial, kCentimetreToInch,
     "%.2f in", false},
    {kDeArea, KV_SLOT(area), kDeAreaImperial, kCentimetreToInch* kCentimetreToInch,
     "%.2f in^2", false},
    {kDeXmax, KV_SLOT(xmax), kDeXmaxImperial, kMillimetreToInch, "%.3f in", false},
    {kDeMass, KV_SLOT(moving_mass), kDeMassImperial, 0.035274, "%.2f ounc", false},
    {kDeFs, KV_SLOT(fs), 0, 0, nullptr, true},
    {kDeOffset, KV_SLOT(offset), kDeOffsetImperial, kMillimetreToInch, "%.3f in",
     false},
    {kDeGapHeight, KV_SLOT(gap_height), kDeGapHeightImperial, kMillimetreToInch,
     "%.3f in", false},
    {kDeCoilHeight, KV_SLOT(coil_height), kDeCoilHeightImperial, kMillimetreToInch,
     "%.3f in", false},
    // The ribbon fields are labelled "cm" but read out with the millimetre factor.
    {kDeRibbonWidth, KV_SLOT(ribbon_width), kDeRibbonWidthImperial,
     kMillimetreToInch, "%.3f in", false},
    {kDeRibbonHeight, KV_SLOT(ribbon_height), kDeRibbonHeightImperial,
     kMillimetreToInch, "%.3f in", false},
    {kDeModel, KV_SLOT(driver_model), 0, 0, nullptr, false},
});

#undef KV_SLOT

const FieldRow* FindField(int32_t control) {
  for (const FieldRow& f : kFields)
    if (f.control == control) return &f;
  return nullptr;
}

char* SlotOf(DriverParameterTexts& texts, const FieldRow& f) {
  return reinterpret_cast<char*>(&texts) + f.offset;
}

// Set when the field the wizard writes refuses the value (HandleField).
bool WizardWriteRefused = false;

bool WriteControl(void* context, int32_t control, const char* text) {
  WizardWriteRefused = false;
  plat::SetDlgItemText(static_cast<plat::Hwnd>(context), control, text);
  const bool taken = !WizardWriteRefused;
  WizardWriteRefused = false;
  return taken;
}
void WriteWizardNote(void* context, const char* text) {
  plat::SetDlgItemText(static_cast<plat::Hwnd>(context), kDeWizardNote, text);
}

void ShowImperialReadout(plat::Hwnd page, const FieldRow& f, const DriverParameterTexts& texts) {
  std::string text;
  if (ImperialReadoutText(f.control, texts, &text)) plat::SetDlgItemText(page, f.readout, text);
}

// The read-out of the driver's values as they stand: without a Qe, Fs and Vas it can compute
// from, it says so rather than keep the figure of values no longer held.
void ShowEfficiency(plat::Hwnd page, const DriverRecord& record) {
  std::string text;
  if (!EfficiencyReadoutText(record, &text)) text = kDriverEditorEfficiencyStart;
  plat::SetDlgItemText(page, kDeEfficiencyReadout, text);
}

// Above 0 while the page puts a field's record text back (a refused text, a value the wizard
// derived out of range): that text is the record's already and derives nothing.
int32_t PuttingBack = 0;

// True while the derivation of a text the user is still typing runs: a value the wizard derives
// out of range is refused without a word, as the typed text itself is; leaving the edit derives
// again and says it then.
bool QuietRefusals = false;
// True while the page fills its fields from the record: those are not being typed.
bool Filling = false;

// The last accepted text of each field (by its row): the text it was filled with, left with,
// or given by the wizard. Typing stores every accepted text as it goes, so a text refused when
// the edit is left goes back to this one, not to whatever the typing passed through.
std::string KeptTexts[kFields.size()];

std::string& KeptTextOf(const FieldRow& f) {
  return KeptTexts[size_t(&f - kFields.data())];
}

// CurrentDriverReplacements when the page was last filled.
uint32_t ShownReplacements = 0;

// The driver as it stood before the user began typing into one field: every text the page
// takes on the way (a prefix such as "1e3" of "1e300") derives the wizard's values from this
// state, never from what an earlier prefix derived, and a refused text leaves it as it was.
// Ends when the field is left, when another field is handled, and when the page is filled.
struct TypingSession {
  const FieldRow* field = nullptr;
  plat::Hwnd page = nullptr;
  DriverParameterTexts before{};
  std::string kept[kFields.size()];
};
TypingSession Typing;

void EndTyping() {
  Typing.field = nullptr;
}

// Puts the texts back as they were when the typing began: the record, each other control that
// shows another text (the edit being typed keeps what the user typed), its imperial read-out
// and the last accepted texts.
void RestoreBeforeTyping(plat::Hwnd page) {
  DriverParameterTexts& texts = CurrentDriverRecord->parameters;
  const DriverParameterTexts now = texts;
  texts = Typing.before;
  ++PuttingBack;
  for (const FieldRow& f : kFields) {
    KeptTextOf(f) = Typing.kept[size_t(&f - kFields.data())];
    const std::string_view was = FieldText(SlotOf(texts, f), f.capacity);
    if (&f == Typing.field ||
        std::memcmp(SlotOf(texts, f), reinterpret_cast<const char*>(&now) + f.offset,
                    f.capacity) == 0)
      continue;
    plat::SetDlgItemText(page, f.control, std::string(was));
    if (f.readout != 0) ShowImperialReadout(page, f, texts);
  }
  --PuttingBack;
  ShowEfficiency(page, *CurrentDriverRecord);
}

// Before a text the user typed into `f` is taken: a new typing keeps the driver as it stands,
// a further key of the same typing starts again from it.
void BeginOrRewindTyping(plat::Hwnd page, const FieldRow& f) {
  if (Typing.field == &f) {
    RestoreBeforeTyping(page);
    return;
  }
  Typing.field = &f;
  Typing.page = page;
  Typing.before = CurrentDriverRecord->parameters;
  for (size_t k = 0; k < kFields.size(); ++k) Typing.kept[k] = KeptTexts[k];
}

// Shows the field's record text, deriving nothing.
void PutBackRecordText(plat::Hwnd page, const FieldRow& f) {
  DriverParameterTexts& texts = CurrentDriverRecord->parameters;
  ++PuttingBack;
  plat::SetDlgItemText(page, f.control, std::string(FieldText(SlotOf(texts, f), f.capacity)));
  --PuttingBack;
  if (f.readout != 0) ShowImperialReadout(page, f, texts);
}

// A field's handling: store the control's text, then its derived updates. A number field takes
// its whole text only when its range accepts it (DriverTextFault); any other text stays in the
// control while the user types and leaves the record as it was. Leaving the edit with it shows
// the refusal and puts the driver back as it was before the typing, byte for byte, the field
// showing its record text again (which derives nothing). A value the wizard writes out of range
// is refused and the field keeps its record text; while the user is still typing that is
// silent, and said when the edit is left with the text that derives it.
void HandleField(plat::Hwnd page, const FieldRow& f, uint32_t code) {
  if (CurrentDriverRecord == nullptr || PuttingBack > 0) return;
  // A driver read or defaulted since the page was filled is not the one its fields show: no
  // text of theirs (a field left as the page closes) goes into it.
  if (ShownReplacements != CurrentDriverReplacements) return;
  DriverParameterTexts& texts = CurrentDriverRecord->parameters;
  // The number fields have a range; the model's name has none.
  if (const DriverTextRange* range = FindDriverTextRange(f.offset)) {
    const std::string typed = plat::GetDlgItemText(page, f.control);
    const std::string fault = DriverTextFault(*range, typed);
    const bool wizard = TsWizardWriting();
    const bool leaving = code == plat::Notification::KillFocus;
    if (!fault.empty()) {
      if (wizard) {
        WizardWriteRefused = true;
        if (!QuietRefusals)
          plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
        PutBackRecordText(page, f);
        return;
      }
      if (!leaving) return;
      // Leaving with a refused text: the driver as it was before the typing, every derived
      // field with it, and the field's own text as the record holds it.
      if (Typing.field == &f) RestoreBeforeTyping(page);
      EndTyping();
      plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
      PutBackRecordText(page, f);
      KeptTextOf(f) = std::string(FieldText(SlotOf(texts, f), f.capacity));
      return;
    }
    // Passing through a field without typing changes nothing: its text is the record's.
    if (!wizard && leaving && Typing.field != &f) {
      KeptTextOf(f) = typed;
      return;
    }
    if (!wizard) BeginOrRewindTyping(page, f);
    if (wizard || leaving) KeptTextOf(f) = typed;
    CopyFieldText(SlotOf(texts, f), f.capacity, typed);
  } else {
    // The model's name is taken whole or not at all: a text that fits is stored as it is typed;
    // a longer one is refused when the edit is left, and the record goes back to what it held
    // before the keys (not to a prefix a key stored on the way), the field showing it again.
    const std::string typed = plat::GetDlgItemText(page, f.control);
    const bool leaving = code == plat::Notification::KillFocus;
    if (const std::string fault = TextLengthFault("Driver Model", typed, kModelReadLimit);
        !fault.empty()) {
      if (leaving) {
        if (Typing.field == &f) RestoreBeforeTyping(page);
        EndTyping();
        plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
        PutBackRecordText(page, f);
      }
      return;
    }
    if (TsWizardWriting() || Filling || leaving) {
      if (!leaving) EndTyping();
    } else {
      BeginOrRewindTyping(page, f);
    }
    CopyFieldText(SlotOf(texts, f), f.capacity, typed);
  }
  {
    // The user's keystroke (not a fill, not the wizard's own write, not leaving) derives quietly.
    const bool was = QuietRefusals;
    if (!TsWizardWriting()) QuietRefusals = code != plat::Notification::KillFocus && !Filling;
    RunTsWizardStep(f.control, texts, TsFieldWriter{WriteControl, page, WriteWizardNote});
    QuietRefusals = was;
  }
  if (f.efficiency) ShowEfficiency(page, *CurrentDriverRecord);
  if (f.readout != 0) ShowImperialReadout(page, f, texts);
  if (code == plat::Notification::KillFocus && Typing.field == &f) EndTyping();
}

// Fills every field from its record text, in the opening order; each fill runs the field's
// handling. The texts are copied first: the wizard may rewrite fields not yet filled.
void FillFields(plat::Hwnd page) {
  if (CurrentDriverRecord == nullptr) return;
  // What the fill derives from a driver as its file or defaults hold it is no edit of the
  // user's: such a driver is kept again as the fill leaves it.
  const bool held = !CurrentDriverEdited();
  ShownReplacements = CurrentDriverReplacements;
  Filling = true;
  for (const FieldRow& f : kFields) {
    const std::string text(FieldText(SlotOf(CurrentDriverRecord->parameters, f), f.capacity));
    plat::SetDlgItemText(page, f.control, text);
  }
  Filling = false;
  // The page shows a driver's values as stored: none typed yet, none changed.
  for (const FieldRow& f : kFields)
    KeptTextOf(f) = std::string(FieldText(SlotOf(CurrentDriverRecord->parameters, f), f.capacity));
  ForgetTypedTsValues();
  EndTyping();
  plat::SetDlgItemText(page, kDeWizardNote, "");
  if (held) KeepCurrentDriverAsHeld();
}

void OnInitDialogDriverEditorPage(plat::Hwnd page) {
  FillFields(page);
  plat::ListResetContent(page, kDeType);
  for (const char* name : kDriverTypeNames) plat::ListAddString(page, kDeType, name);
  if (CurrentDriverRecord != nullptr) {
    const int32_t row = DriverTypeRow(CurrentDriverRecord->parameters.driver_type,
                                      sizeof CurrentDriverRecord->parameters.driver_type);
    if (row >= 0) plat::ListSetCurSel(page, kDeType, row);
  }
  plat::CheckDlgButton(page, kDeWizard, TsWizardEnabled == 1);
  plat::SetFocus(plat::GetDlgItem(page, kDeRe));
}

plat::Hwnd PlotWindow() {
  plat::Hwnd plot = WindowHandle(kWinDriverEditor);
  return plot != nullptr && plat::IsWindow(plot) ? plot : nullptr;
}

template <typename Paint>
void PaintPlot(Paint paint) {
  plat::Hwnd plot = PlotWindow();
  if (plot == nullptr) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  paint(*dc);
  plat::ReleaseDc(plot, dc);
}

int32_t CurrentPlotMode() {
  return CurrentDriverRecord != nullptr ? CurrentDriverRecord->driver_plot_mode : 0;
}

void OnSaveFile(plat::Hwnd page) {
  const int32_t result = ChooseAndSaveDriverFile(page, DriverFileName, DriverFileTitle);
  if (FrameWindow != nullptr) plat::UpdateWindow(FrameWindow);
  if (result == 1) SetFrameTitleToPath(DriverFileName);
}

void OnHelp(plat::Hwnd page) {
  const std::string path = std::string(FieldText(BaseDirectory)) + "WORKINGS.CHM";
  if (plat::HelpFileExists(path) && plat::OpenWithViewer(path)) return;
  plat::MessageBox(page, "Unable to Locate WORKINGS.CHM File", kFrameMessageTitle);
}

void OnCommandDriverEditorPage(plat::Hwnd page, int32_t id, uint32_t code) {
  if (const FieldRow* f = FindField(id)) {
    HandleField(page, *f, code);
    return;
  }
  switch (id) {
    case kDeType: {
      const int32_t row = plat::ListGetCaretIndex(page, kDeType);
      if (row >= 0 && row < int32_t(std::size(kDriverTypeNames)) && CurrentDriverRecord != nullptr &&
          ShownReplacements == CurrentDriverReplacements &&
          FieldText(CurrentDriverRecord->parameters.driver_type) != kDriverTypeNames[row]) {
        CopyFieldText(CurrentDriverRecord->parameters.driver_type, kDriverTypeNames[row]);
      }
      break;
    }
    case kDeWizard:
      TsWizardEnabled = TsWizardEnabled == 1 ? 0 : 1;
      plat::CheckDlgButton(page, kDeWizard, TsWizardEnabled == 1);
      break;
    case kDeNew:
      // A driver that differs from its file or defaults is asked for first; No keeps it.
      if (!AskBeforeReplacingDriver(page)) break;
      ClearDriverForEditor();
      FillFields(page);
      if (plat::Hwnd plot = PlotWindow()) plat::InvalidateWindow(plot);
      // The defaults belong to no file: the frame stops naming the last one.
      ResetFrameTitle();
      break;
    case kDeEditAmplitude:
      PaintPlot([](plat::Dc& dc) { PaintDriverSplCurve(dc, 0); });
      break;
    case kDeEditImpedance:
      PaintPlot([](plat::Dc& dc) { PaintDriverImpedanceCurve(dc); });
      break;
    case kDeRepairAmplitude:
      if (CurrentPlotMode() == 1)
        plat::MessageBox(FrameWindow, "Impedance Selected", kFrameMessageTitle,
                         plat::MbIcon::Warning);
      else
        RepairDriverSplCurve();
      break;
    case kDeRepairImpedance:
      if (CurrentPlotMode() == 0)
        plat::MessageBox(FrameWindow, "Amplitude Selected", kFrameMessageTitle,
                         plat::MbIcon::Warning);
      else
        RepairDriverImpedanceCurve();
      break;
    case kDeMinusDiffract:
    case kDePlusDiffract:
      DriverDiffractionCommand(page, id == kDeMinusDiffract);
      break;
    case kDeSaveFile:
      OnSaveFile(page);
      break;
    case kDePrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      break;
    case kDeHelp:
      OnHelp(page);
      break;
    default:
      // The floating menu's commands come back here.
      ForwardFloatingMenuCommand(plat::MakeWParam(uint32_t(id), 0));
      break;
  }
}

// The page's own selected-area copy: the first left press after "Copy To Clipboard (Selected
// Area)" takes the mouse, the second starts the drag, the release copies the dragged
// rectangle. A release with no extent copies nothing and leaves the copy armed.
SelectionDrag PageSelection = {};

void CloseDialogEntry(int32_t id) {
  plat::Hwnd dialog = WindowHandleTable[id];
  if (dialog == nullptr) return;
  plat::DestroyWindow(dialog);
  WindowHandleTable[id] = nullptr;
}

}  // namespace

void TrackPageAreaCopy(SelectionDrag& s, plat::Hwnd page, plat::Message message,
                       plat::LParam lParam) {
  const int32_t x = plat::LowSigned(uintptr_t(lParam));
  const int32_t y = plat::HighSigned(uintptr_t(lParam));
  if (message == plat::Msg::LButtonDown) {
    if (!s.armed) {
      s.armed = 1;
      plat::SetCapture(page);
      plat::SetCursor(page, plat::Cursor::Cross);
    } else if (!s.dragging) {
      s = {1, 1, x, y, 0, 0};
    }
    return;
  }
  if (message == plat::Msg::MouseMove) {
    if (!s.dragging) return;
    s.dx = x - s.x0;
    s.dy = y - s.y0;
    DrawSelectionRectangle(page, s.x0, s.y0, s.dx, s.dy);
    DrawSelectionRectangle(page, s.x0, s.y0, s.dx, s.dy);
    return;
  }
  if (!s.dragging) return;
  s.dragging = 0;
  s.armed = 0;
  plat::SetCursor(page, plat::Cursor::Arrow);
  plat::ReleaseCapture();
  if (s.dx != 0 && s.dy != 0) {
    CopyClientAreaToClipboard(page, s.x0, s.y0, s.dx, s.dy);
    SelectedAreaArmed = 0;
  }
}

int32_t DriverTypeRow(const char* type_text, size_t capacity) {
  const std::string_view text = FieldText(type_text, capacity);
  if (text.empty()) return -1;
  const char first = text[0];
  for (int32_t row = 0; row < int32_t(std::size(kDriverTypeNames)); ++row) {
    const char initial = kDriverTypeNames[row][0];
    if (first == initial || first == initial - 'A' + 'a') return row;
  }
  return -1;
}

bool ImperialReadoutText(int32_t control, const DriverParameterTexts& texts, std::string* text) {
  const FieldRow* f = FindField(control);
  if (f == nullptr || f->readout == 0) return false;
  char line[64];
  std::snprintf(line, sizeof line, f->format,
                DriverTextNumber(texts, f->offset) * f->factor);
  *text = line;
  return true;
}

int32_t ClearDriverForEditor() {
  if (CurrentDriverRecord != nullptr)
    SetDefaultDriverRecord(*CurrentDriverRecord, WorkingDriverDefaultSources(), DataStateFlag);
  NoteCurrentDriverReplaced();
  return 0;
}

void TakeDriverEditorTyping() {
  if (Typing.field == nullptr || Typing.page == nullptr || !plat::IsWindow(Typing.page)) return;
  HandleField(Typing.page, *Typing.field, plat::Notification::KillFocus);
}

plat::LResult DriverEditor(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitDialogDriverEditorPage(page);
      return 0;  // the focus is set here
    case plat::Msg::Command:
      OnCommandDriverEditorPage(page, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::RButtonDown:
      ShowFloatingMenu(page, lParam);
      return 1;
    case plat::Msg::LButtonDown:
    case plat::Msg::MouseMove:
    case plat::Msg::LButtonUp:
      if (SelectedAreaArmed == 0) return 0;
      TrackPageAreaCopy(PageSelection, page, message, lParam);
      return 1;
    case plat::Msg::Destroy:
      if (plat::GetCapture() == page) plat::ReleaseCapture();
      PageSelection = {};
      return 0;
    default:
      break;
  }
  return 0;
}

void DriverEditorCommand(plat::Hwnd frame) {
  (void)frame;
  CloseCadWorkspace();
  CloseSystemWorkspace();
  CloseMeasurementWorkspace();
  CloseChildIfOpen(kWinEnclosureDiffraction);
  CloseDialogEntry(kWinDiffractionCalculator);
  CloseDialogEntry(kWinManualDiffractionEntry);
  CloseChildIfOpen(kWinEnclosureDesign);
  CloseChildIfOpen(kWinEnclosureTimeDomain);
  CloseDialogEntry(kWinTabEnclosureControl);
  CloseChildIfOpen(kWinEnclosureOptimizer);
  CloseDialogEntry(kWinEnclosureOptimizationBox);
  CloseChildIfOpen(kWinTransferFunction);
  OpenChildIfAbsent(kWinDriverEditor);
  OpenTabContainer(kTabEditorControl);
}

}  // namespace kv
