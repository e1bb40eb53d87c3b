/*
 * Runs the dialog page that steers the cepstrum work: it turns the controls into settings, calls
 * the processing on the store's buffers and has the plot windows repainted. TAB_MLS_CEPSTRUM hands
 * control messages to OnCommand, which takes new views of the buffers each time and gives up when
 * they are not valid. Number edits are checked before they reach CepstrumSettings, and commands
 * that depend on them check the texts again. Spectra are kept in CepstrumCurves and shown by the
 * analysis window; time samples are kept in the buffers and shown by the editor window.
 */
#include "measurement/screens/cepstrum_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>

#include "data/driver_file.h"
#include "measurement/processing/cepstrum.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/screens/cepstrum_plots.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

// Control numbers of the page's dialog. Each call below finds its control by number, so a value
// changed here must be changed in the dialog template too.
enum : int32_t {
  kIdDiscontinuity = 110,
  kIdPenColours = 310,
  kIdPrint = 1825,
  kIdQ = 10107,
  kIdShow = 10135,
  kIdClear = 10137,
  kIdLogScale = 10142,
  kIdAverage = 10150,
  kIdWidth = 10151,
  kIdPlotReference = 10159,
  kIdGain = 10160,
  kIdFrequency = 10171,
  kIdSlope = 10172,
  kIdShowPhase = 10176,
  kIdTimeZoom = 10177,
  kIdReference = 10180,
  kIdLineDraw = 10181,
  kIdAllPass = 10198,
  kIdUndo = 10199,
  kIdAmplitudeZoom = 10210,
  kIdMinimumPhase = 10211,
  kIdUnwrap = 10212,
  kIdComplex = 10213,
  kIdReplot = 10214,
  kIdResynthesis = 10215,
  kIdUseNewSpl = 10216,
  kIdTilt = 10184,
  kIdShift = 10185,
};

constexpr char kTitle[] = "Kelvanora Message";
// The list position is the stored zoom and the plot scales by two to that power: position 3 reads
// "8xAmpl" and 1 << 3 is 8. A new entry also needs the clamps to 0..6 widened, here and in the
// plot mapping.
constexpr const char* kAmplitudeTexts[] = {"1xAmpl", "2xAmpl", "4xAmpl", "8xAmpl",
                                           "16xAmpl", "32xAmpl", "64xAmpl"};
constexpr const char* kTimeTexts[] = {"1xTime", "2xTime", "4xTime", "8xTime", "16xTime", "32xTime"};
constexpr const char* kSlopeTexts[] = {"1-st order", "2-nd order", "3-rd order", "4-th order",
                                       "5-th order", "6-th order", "7-th order"};

// Result of the last unwrap. It outlives the page, so a page opened again shows the same figure.
float g_discontinuity = 0.0f;

void Warn(Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, kTitle, plat::MbIcon::Warning);
}

// The format must take exactly one double; integer settings are converted by the parameter, which
// is why the width can be shown with "%.0f".
void SetText(Hwnd page, int32_t id, const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  plat::SetDlgItemText(page, id, text);
}

void ShowDiscontinuity(Hwnd page) {
  SetText(page, kIdDiscontinuity, "Discontinuity = %f", g_discontinuity);
}

// The editor window's view of the settings.
void SyncEditor() {
  // The edit state borrows the address of the editor samples and does not own them. Without valid
  // buffers it gets null and a count of zero, so a stale address is not left behind.
  const CepstrumBuffers b = StoreCepstrumBuffers();
  CepstrumEditState.tool = CepstrumSettings.tool;
  CepstrumEditState.zoom = CepstrumSettings.amplitudeZoom;
  CepstrumEditState.samples = b.valid() ? b.editor.data() : nullptr;
  CepstrumEditState.sampleCount = b.valid() ? int32_t(b.editor.size()) : 0;
}

// One setting drives all three marks, so two tools cannot appear chosen together. The editor's
// copy is renewed here as well, which is why a tool change needs no further call.
void ShowTool(Hwnd page) {
  const int32_t t = CepstrumSettings.tool;
  plat::CheckDlgButton(page, kIdReference, t == kToolReference);
  plat::CheckDlgButton(page, kIdLineDraw, t == kToolLineDraw);
  plat::CheckDlgButton(page, kIdAverage, t == kToolMovingAverage);
  SyncEditor();
}

void FillCombo(Hwnd page, int32_t id, const char* const* texts, int32_t count, int32_t sel) {
  plat::ComboResetContent(page, id);
  for (int32_t i = 0; i < count; ++i) plat::ComboAddString(page, id, texts[i]);
  plat::ComboSetCurSel(page, id, sel);
}

// Posted by the page to itself when the editor window is still to be opened: the container opens
// the page's windows after the page, both at one place unless the user has moved one.
constexpr plat::Message kPlaceEditor = Msg::User + 1;

// The editor window moved beside the analysis window where it would cover it and the MDI client
// has room beside it; left where it is otherwise.
void PlaceEditorBesideAnalysis() {
  const Hwnd analysis = WindowHandle(kWinCepstrumAnalysis);
  const Hwnd editor = WindowHandle(kWinCepstrumEditor);
  // Before both windows and the MDI client exist there is nothing to compare, so the placing is
  // dropped.
  if (analysis == nullptr || editor == nullptr || MdiClientWindow == nullptr) return;
  const plat::Rect wanted = plat::GetWindowRect(editor);
  const plat::Point at = plat::PlaceBeside(wanted, plat::GetWindowRect(analysis),
                                           plat::GetClientRect(MdiClientWindow));
  if (at.x != wanted.left || at.y != wanted.top)
    plat::MoveWindow(editor, at.x, at.y, wanted.Width(), wanted.Height());
}

// The number edits, each feeding one setting.
struct CepstrumEdit {
  int32_t id;
  CepstrumValue which;
};
// Lookups go by id or by value, so the order is free, but the position of an entry is also its
// slot in g_keptCepstrumTexts.
constexpr CepstrumEdit kCepstrumEdits[] = {
    {kIdTilt, CepstrumValue::Tilt},        {kIdShift, CepstrumValue::Shift},
    {kIdFrequency, CepstrumValue::Frequency}, {kIdGain, CepstrumValue::Gain},
    {kIdQ, CepstrumValue::Q},              {kIdWidth, CepstrumValue::Width},
};
// Null means the control is not a number edit; OnCommand then goes on to its switch.
const CepstrumEdit* CepstrumEditOf(int32_t id) {
  for (const CepstrumEdit& e : kCepstrumEdits)
    if (e.id == id) return &e;
  return nullptr;
}

// Callers pass only values whose text was accepted by CepstrumValueTextFault. The width loses any
// fraction: 12.7 would be stored as 12.
void StoreCepstrumValue(CepstrumValue which, double v) {
  CepstrumSettingsRecord& s = CepstrumSettings;
  switch (which) {
    case CepstrumValue::Tilt: s.tilt = float(v); break;
    case CepstrumValue::Shift: s.shift = float(v); break;
    case CepstrumValue::Frequency: s.referenceFrequency = float(v); break;
    case CepstrumValue::Gain: s.referenceGain = float(v); break;
    case CepstrumValue::Q: s.referenceQ = float(v); break;
    case CepstrumValue::Width: s.averageWidth = int32_t(v); break;
  }
}

// The text each edit was last left with (or shown with), put back when it is left with a
// refused one: the keys typed on the way may have stored a value the user never meant.
std::string g_keptCepstrumTexts[std::size(kCepstrumEdits)];

// The slot comes from the distance to the start of the table, so `e` must refer to an element of
// kCepstrumEdits itself; a copy would give a meaningless index.
std::string& KeptCepstrumText(const CepstrumEdit& e) {
  return g_keptCepstrumTexts[&e - kCepstrumEdits];
}

// Needed after the program itself writes the edits; otherwise a later refusal would bring back a
// text older than the one on show.
void KeepShownCepstrumTexts(Hwnd page) {
  for (const CepstrumEdit& e : kCepstrumEdits) KeptCepstrumText(e) = plat::GetDlgItemText(page, e.id);
}

// A keystroke stores the value only while the whole text passes; leaving the edit with a refused
// text says so and puts back the text it was last left with, and its value.
void CepstrumEditCommand(Hwnd page, const CepstrumEdit& e, uint32_t code) {
  const std::string text = plat::GetDlgItemText(page, e.id);
  double v = 0.0;
  const std::string fault = CepstrumValueTextFault(e.which, text.c_str(), &v);
  if (code == plat::Notification::EditChange && fault.empty()) StoreCepstrumValue(e.which, v);
  if (code != plat::Notification::KillFocus) return;
  std::string& kept = KeptCepstrumText(e);
  if (fault.empty()) {
    kept = text;
    return;
  }
  Warn(page, fault.c_str());
  plat::SetDlgItemText(page, e.id, kept);
  // Parsing the kept text again recovers its value, as `v` came from the refused one. If an edit
  // left at 1.500 is changed to 2, then to a refused text, the keystroke has already stored 2;
  // this puts 1.5 back. Should the kept text itself be refused, the setting stays as it is.
  if (CepstrumValueTextFault(e.which, kept.c_str(), &v).empty()) StoreCepstrumValue(e.which, v);
}

// The edits of `which` as they stand, each checked before a command uses it: false after the
// first refusal's message (an edit still holding a text it refuses, not yet left).
bool CepstrumTextsOrRefuse(Hwnd page, std::initializer_list<CepstrumValue> which) {
  for (const CepstrumValue w : which)
    for (const CepstrumEdit& e : kCepstrumEdits) {
      if (e.which != w) continue;
      // Reads the edit, not the setting: the setting still holds the last accepted value while the
      // edit may show something else.
      const std::string text = plat::GetDlgItemText(page, e.id);
      if (const std::string fault = CepstrumValueTextFault(w, text.c_str()); !fault.empty()) {
        Warn(FrameWindow, fault.c_str());
        return false;
      }
    }
  return true;
}

void OnInitDialog(Hwnd page) {
  if (WindowHandle(kWinCepstrumEditor) == nullptr) plat::PostMessage(page, kPlaceEditor);
  const CepstrumSettingsRecord& s = CepstrumSettings;
  ShowTool(page);
  plat::CheckDlgButton(page, kIdShowPhase, s.showPhase == 1);
  plat::CheckDlgButton(page, kIdLogScale, s.logScale == 1);
  SetText(page, kIdTilt, "%.3f", s.tilt);
  SetText(page, kIdShift, "%.3f", s.shift);
  SetText(page, kIdFrequency, "%.2f", s.referenceFrequency);
  SetText(page, kIdGain, "%.2f", s.referenceGain);
  SetText(page, kIdQ, "%.4f", s.referenceQ);
  SetText(page, kIdWidth, "%.0f", s.averageWidth);
  ShowDiscontinuity(page);
  // Must come after the six edits are filled, since it reads their texts back from the dialog.
  KeepShownCepstrumTexts(page);
  // The counts given to FillCombo must equal the lengths of the text arrays, because it reads that
  // many pointers.
  FillCombo(page, kIdAmplitudeZoom, kAmplitudeTexts, 7, s.amplitudeZoom);
  FillCombo(page, kIdTimeZoom, kTimeTexts, 6, s.timeZoom);
  FillCombo(page, kIdSlope, kSlopeTexts, 7, s.referenceSlope);
  const CepstrumBuffers b = StoreCepstrumBuffers();
  // Opening the page empties the undo copy and the reference but leaves the editor samples. Until
  // something fills the undo copy again, "Undo" therefore writes zeros to the editor.
  if (b.valid()) {
    std::fill(b.undo.begin(), b.undo.end(), 0.0f);
    std::fill(b.reference.begin(), b.reference.end(), 0.0f);
  }
}

void RepaintAnalysis() {
  RepaintChild(kWinCepstrumAnalysis);
}
void RepaintEditor() {
  RepaintChild(kWinCepstrumEditor);
}

void ShowSplAndPhase(Hwnd page, const CepstrumBuffers& b) {
  // The whole command is refused at any other rate, before a curve or an edit is touched.
  if (MlsRateHz(MlsSettings) != 48000) {
    Warn(FrameWindow, kCepstrumRateText);
    return;
  }
  if (CurrentDriverRecord == nullptr || CepstrumCurves == nullptr) return;
  const DriverRecordCurves& c = CurrentDriverRecord->curves;
  PrepareCepstrumSpectrum(c.spl_real, c.spl_imag, FrequencyGrid, b, CepstrumCurves);
  // The edits are refreshed from the settings once the spectrum is prepared, and the kept texts
  // with them, so that edits, settings and the text to fall back on agree.
  SetText(page, kIdTilt, "%.3f", CepstrumSettings.tilt);
  SetText(page, kIdShift, "%.3f", CepstrumSettings.shift);
  KeepShownCepstrumTexts(page);
  RepaintAnalysis();
}

void Unwrap(Hwnd page, const CepstrumBuffers& b) {
  if (CepstrumCurves == nullptr) return;
  // Tilt and shift are checked first so that the unwrap cannot run on a stored value that differs
  // from a refused text still on show.
  if (!CepstrumTextsOrRefuse(page, {CepstrumValue::Tilt, CepstrumValue::Shift})) return;
  g_discontinuity = UnwrapCepstrumSpectrum(FrequencyGrid, b, CepstrumCurves);
  ShowDiscontinuity(page);
  RepaintAnalysis();
}

void Reference(Hwnd page, const CepstrumBuffers& b) {
  if (!CepstrumTextsOrRefuse(page,
                             {CepstrumValue::Frequency, CepstrumValue::Gain, CepstrumValue::Q}))
    return;
  // Accepted texts are not enough: the settings as a whole can still be refused, and then the old
  // reference stays.
  if (const char* refusal = ReferenceCepstrumRefusal()) {
    Warn(FrameWindow, refusal);
    return;
  }
  BuildReferenceCepstrumInto(b);
  RepaintEditor();
}

// Overwrites the real, imaginary, level and phase curves of the current driver record in place; no
// copy of the earlier curves is taken here.
void UseNewSpl(const CepstrumBuffers& b) {
  if (CurrentDriverRecord == nullptr || CepstrumCurves == nullptr) return;
  DriverRecordCurves& c = CurrentDriverRecord->curves;
  WriteResynthesisBack(FrequencyGrid, b, CepstrumCurves, c.spl_real, c.spl_imag, c.spl_db,
                       c.spl_phase);
  RepaintAnalysis();
}

void PenColours() {
  // A window already open is only raised, so a second one is not created.
  if (Hwnd w = WindowHandle(kWinPenColours)) {
    plat::BringWindowToTop(w);
    return;
  }
  if (ChildCreator create = ChildCreatorOf(kWinPenColours)) {
    create();
    if (FrameWindow != nullptr) plat::UpdateWindow(FrameWindow);
  }
}

void OnCommand(Hwnd page, WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  const uint32_t code = plat::HighWord(wParam);
  const bool selected = code == plat::Notification::SelChange;
  CepstrumSettingsRecord& s = CepstrumSettings;
  const CepstrumBuffers b = StoreCepstrumBuffers();
  // Holds for every control on the page, including the edits, "Print" and "Pen Colours": without
  // valid buffers none of them does anything.
  if (!b.valid()) return;
  if (const CepstrumEdit* e = CepstrumEditOf(id)) {
    CepstrumEditCommand(page, *e, code);
    return;
  }
  switch (id) {
    case kIdShow: ShowSplAndPhase(page, b); break;
    case kIdUnwrap: Unwrap(page, b); break;
    case kIdComplex:
    case kIdMinimumPhase:
    case kIdAllPass:
      ComputeCepstrum(id == kIdComplex ? kCepstrumComplex
                      : id == kIdMinimumPhase ? kCepstrumMinimumPhase
                                              : kCepstrumAllPass,
                      b);
      RepaintEditor();
      break;
    case kIdReplot: RepaintEditor(); break;
    case kIdUndo:
      // Copies one way only, so a second "Undo" gives the same samples again and the state it
      // replaced is lost.
      std::copy(b.undo.begin(), b.undo.end(), b.editor.begin());
      RepaintEditor();
      break;
    case kIdAmplitudeZoom:
      if (selected) {
        // The clamp turns a missing selection, reported as a negative index, into entry 0.
        s.amplitudeZoom = std::clamp(plat::ComboGetCurSel(page, id), 0, 6);
        SyncEditor();
        RepaintEditor();
      }
      break;
    case kIdTimeZoom:
      if (selected) {
        s.timeZoom = std::clamp(plat::ComboGetCurSel(page, id), 0, 5);
        // Any zoom but the first goes back to the start of the record; the stored origin and the
        // scroll bar are reset together so that they agree.
        if (s.timeZoom != 0) {
          CepstrumEditState.scrollOrigin = 0;
          if (Hwnd editor = WindowHandle(kWinCepstrumEditor))
            plat::SetScrollPos(editor, plat::kBarHorizontal, 0);
        }
        RepaintEditor();
      }
      break;
    case kIdLineDraw: s.tool = kToolLineDraw; ShowTool(page); break;
    case kIdAverage: s.tool = kToolMovingAverage; ShowTool(page); break;
    case kIdReference: s.tool = kToolReference; ShowTool(page); break;
    case kIdPlotReference:
      if (s.tool == kToolReference) Reference(page, b);
      break;
    case kIdSlope:
      // Only stores the choice; the reference changes when it is next built.
      if (selected) s.referenceSlope = std::clamp(plat::ComboGetCurSel(page, id), 0, 6);
      break;
    case kIdLogScale:
      s.logScale = s.logScale == 1 ? 0 : 1;
      plat::CheckDlgButton(page, id, s.logScale == 1);
      // Both traces are computed again for the new scale. The minimum-phase cepstrum is always the
      // one computed, whichever was chosen before, and it goes ahead even when the reference is
      // refused.
      Reference(page, b);
      ComputeCepstrum(kCepstrumMinimumPhase, b);
      RepaintEditor();
      break;
    case kIdResynthesis:
      if (!CepstrumTextsOrRefuse(page, {CepstrumValue::Tilt, CepstrumValue::Shift})) break;
      if (CepstrumCurves != nullptr) ResynthesizeCepstrum(FrequencyGrid, b, CepstrumCurves);
      RepaintAnalysis();
      break;
    case kIdShowPhase:
      s.showPhase = s.showPhase == 1 ? 0 : 1;
      plat::CheckDlgButton(page, id, s.showPhase == 1);
      break;
    case kIdUseNewSpl: UseNewSpl(b); break;
    case kIdPenColours: PenColours(); break;
    case kIdPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      break;
    case kIdClear:
      if (CepstrumCurves != nullptr) ClearCepstrum(b, CepstrumCurves);
      RepaintAnalysis();
      RepaintEditor();
      break;
    default: break;
  }
}

}  // namespace

// Returns 1 for the messages it deals with and 0 for the rest, which leaves those to the dialog's
// default handling.
LResult TAB_MLS_CEPSTRUM(Hwnd page, plat::Message message, WParam wParam, LParam) {
  switch (message) {
    case Msg::InitDialog:
      OnInitDialog(page);
      return 1;
    case Msg::Command:
      OnCommand(page, wParam);
      return 1;
    case Msg::RButtonDown:
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 1;
    case kPlaceEditor:
      PlaceEditorBesideAnalysis();
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
