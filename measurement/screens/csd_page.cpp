/*
 * Runs the dialog page that sets up and starts the CSD waterfall, tone burst, STFT and wavelet
 * analyses. TAB_MLS_CSD receives the page's messages: start-up fills the controls from
 * CsdSettings, and commands change settings, start runs, save or load slices, or have result
 * windows painted again. Typed numbers pass a text check before they reach the settings, and the
 * last accepted text is kept so that a refused one can be put back. RunCsdPlots gathers the shared
 * impulse and window buffers into one input, computes the slices from it, and has the time windows
 * generated again afterwards.
 */
#include "measurement/screens/csd_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

#include "records/record_text.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/control_overlay.h"
#include "measurement/screens/csd_time_frequency_runs.h"
#include "measurement/screens/csd_waterfall.h"
#include "measurement/screens/impulse_window.h"
#include "measurement/screens/time_frequency_plots.h"
#include "numerics/frequency_ranges.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

enum : int32_t {
  kIdRunStatus = 104,
  kIdStftRange = 110,
  kIdWaveletRange = 115,
  kIdStftRun = 30,
  kIdWaveletProgress1 = 35,
  kIdWaveletProgress2 = 36,
  kIdWaveletUnits1 = 55,
  kIdWaveletUnits2 = 75,
  kCsdPageIdPrint = 1825,
  kCsdPageIdClear = 10137,
  kIdCsdPlots = 10151,
  kIdTimeStep = 10171,
  kIdBurstFrequency = 10180,
  kIdBurstCycles = 10181,
  kIdStftPlot = 10183,
  kIdShowBurst = 10184,
  kIdEnvelope = 10185,
  kIdStftTimeStep = 10186,
  kIdSingleFrequency = 10188,
  kIdSweep = 10189,
  kIdHalfWidth = 10191,
  kIdCsdWidth = 10192,
  kIdBurstResolution = 10193,
  kIdStftBase = 10194,
  kIdStftIncrement = 10195,
  kIdTimeScale = 10196,
  kIdPeriodScale = 10197,
  kIdRunWavelets = 10250,
  kIdWaveletTimeStep = 10251,
  kIdWaveletBase = 10252,
  kIdWaveletIncrement = 10253,
  kIdWaveletReplot = 10254,
  kIdStftReplot = 10255,
  kIdConstantQ = 10256,
  kIdConstantWidth = 10257,
  kIdWaveletWidth = 10258,
  kIdSelfTestIr = 10260,
  kIdComplexGauss = 10261,
  kIdWaveletScale = 10262,
  kIdSelfTestEcho = 10263,
  kIdSelfTestSine = 10264,
  kIdLinScale = 10265,
  kIdDbScale = 10266,
  kIdShowMeasuredSpl = 10267,
  kIdShowWaveletSpl = 10268,
  kIdIrShift = 10269,
  kIdAbort = 10270,
  kIdPreview = 10271,
  kIdRealGauss = 10272,
  kIdRotate = 10273,
  kIdSliceOn = 10650,
  kIdSliceFrequency = 10651,
  kCsdPageIdReplot = 10652,
  kIdSave1 = 10653,
  kIdSave2 = 10654,
  kIdCompare = 10655,
  kIdInvert = 10656,
  kIdShow1 = 10657,
  kIdShow2 = 10658,
};

constexpr char kCsdPageTitle[] = "Kelvanora Message";
// Samples in the preview trace. At 5/12 pixel per sample the last one, 544, lands 227 pixels from
// the pane's left edge.
constexpr int32_t kPreviewSamples = 545;

// Both handles are set at the end of start-up and cleared on Destroy; code that can run without
// the page tests them for null first.
Hwnd g_preview = nullptr;
Hwnd g_page = nullptr;
// The window width's text as the edit was last left with a width the check takes, or shown at
// creation: a refused text puts it back whole.
std::string g_keptWidthText = "1000";

void WarnCsdPage(Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, kCsdPageTitle, plat::MbIcon::Warning);
}

void Repaint(int32_t id) {
  RepaintChild(id);
}

// Paints "CSD Frequency Domain" at once on a context of its own.
void PaintCsdWindowNow() {
  Hwnd window = WindowHandle(kWinCsdFrequencyDomain);
  if (window == nullptr) return;
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  PaintCsdWaterfall(window, *dc);
  plat::ReleaseDc(window, dc);
}

// Declared ahead because start-up calls it, while the edit table it walks stands further down.
void KeepShownCsdTexts();

// The ranges the two maps draw: their base and increment as the plots read them.
void ShowRanges(Hwnd page) {
  char text[96];
  const StftView stft = CurrentStftView(0, 0);
  const double b = stft.base, d = stft.increment;
  // The map's top lies 36 increments above its base: base 50 with increment 1.5 reads "Range: 50.0
  // To 104.0[dB]".
  std::snprintf(text, sizeof text, "Range: %.1f To %.1f[dB]", b, b + 36.0 * d);
  plat::SetDlgItemText(page, kIdStftRange, text);
  const WaveletView wavelet = CurrentWaveletView(0, 0);
  const double wb = wavelet.base, wd = wavelet.increment;
  std::snprintf(text, sizeof text, "Range: %.1f-%.1f", wb, wb + 36.0 * wd);
  plat::SetDlgItemText(page, kIdWaveletRange, text);
}

void ShowUnits(Hwnd page) {
  const char* units = CsdSettings.waveletLinScale == 1 ? "Units" : "dB";
  plat::SetDlgItemText(page, kIdWaveletUnits1, units);
  plat::SetDlgItemText(page, kIdWaveletUnits2, units);
}

// The list is emptied first because the wavelet list is filled again after a file was opened,
// which would otherwise double its entries. An index outside the list selects the nearest entry.
void FillTimeSteps(Hwnd page, int32_t id, int32_t selected) {
  plat::ListResetContent(page, id);
  for (const char* text : kCsdTimeStepTexts) plat::ListAddString(page, id, text);
  plat::ListSetCurSel(page, id, std::clamp(selected, 0, kCsdTimeStepCount - 1));
}

// The combo entry of a burst resolution value, -1 for a value not listed.
int32_t ResolutionEntry(int32_t value) {
  for (int32_t k = 0; k < kCsdTimeStepCount; ++k)
    if (CsdTimeStepSamples(k) == value) return k;
  return -1;
}

// Both limits are included, and a NaN fails the comparisons and is refused. The answer depends on
// the current FrequencyGrid, so a frequency accepted for one range can be refused for another.
bool SliceFrequencyAllowed(double f) {
  return f >= FrequencyGrid[1] && f <= FrequencyGrid[748];
}

// PaintOnlyProc takes a function of one window handle as its template argument, so this wrapper
// supplies the mode and drops the return value.
void PaintPreviewPane(Hwnd w) {
  PaintCsdImpulsePreview(w, 1);
}

// Two radio buttons: the first checked when `first`, else the second.
void CheckPair(Hwnd page, int32_t firstId, int32_t secondId, bool first) {
  plat::CheckDlgButton(page, firstId, first);
  plat::CheckDlgButton(page, secondId, !first);
}

// The wavelet group's controls from the settings (at start-up and after a
// wavelet file was opened).
void ShowWaveletSettings(Hwnd page) {
  const CsdPageSettings& s = CsdSettings;
  plat::CheckDlgButton(page, kIdRotate, WaveletRotateFlag() == 1);

  FillTimeSteps(page, kIdWaveletTimeStep, s.waveletTimeStepIndex);
  plat::SetDlgItemText(page, kIdWaveletBase, s.waveletBaseText);
  plat::SetDlgItemText(page, kIdWaveletIncrement, s.waveletIncrementText);
  plat::SetDlgItemText(page, kIdIrShift, s.irShiftText);
  plat::SetDlgItemText(page, kIdWaveletWidth, s.waveletWidthText);
  plat::SetDlgItemText(page, kIdWaveletScale, s.waveletScaleText);
  CheckPair(page, kIdConstantQ, kIdConstantWidth, s.constantQ == 1);
  // The setting holds a single mode, 0 for none, so at most one of the three boxes is checked.
  plat::CheckDlgButton(page, kIdSelfTestIr, s.selfTest == 1);
  plat::CheckDlgButton(page, kIdSelfTestEcho, s.selfTest == 2);
  plat::CheckDlgButton(page, kIdSelfTestSine, s.selfTest == 3);
  plat::CheckDlgButton(page, kIdShowMeasuredSpl, s.showMeasuredSpl == 1);
  plat::CheckDlgButton(page, kIdShowWaveletSpl, s.showWaveletSpl == 1);
  CheckPair(page, kIdLinScale, kIdDbScale, s.waveletLinScale == 1);
  ShowUnits(page);
  CheckPair(page, kIdComplexGauss, kIdRealGauss, s.complexWavelet == 1);
}

void OnInitDialogCsdPage(Hwnd page) {
  CsdPageSettings& s = CsdSettings;
  // Comes first because the slice check below compares against FrequencyGrid.
  BuildExtendedFrequencyGrid(RangeStartHz(FrequencyRangeCodes[0]),
                             RangeStopHz(FrequencyRangeCodes[1]));
  FillTimeSteps(page, kIdTimeStep, s.timeStepIndex);
  // A slice stored as on but lying outside the present grid is switched off without a message,
  // before its check box is shown.
  if (s.sliceOn == 1 && !SliceFrequencyAllowed(s.sliceFrequency)) s.sliceOn = 0;
  plat::CheckDlgButton(page, kIdSliceOn, s.sliceOn == 1);
  plat::SetDlgItemText(page, kIdSliceFrequency, s.sliceFrequencyText);

  plat::ComboResetContent(page, kIdBurstResolution);
  for (const char* text : kCsdTimeStepTexts) plat::ComboAddString(page, kIdBurstResolution, text);
  // A stored resolution that matches no entry leaves the combo without a selection instead of
  // picking a wrong one.
  if (const int32_t entry = ResolutionEntry(s.burstResolution); entry >= 0)
    plat::ComboSetCurSel(page, kIdBurstResolution, entry);
  plat::SetDlgItemText(page, kIdBurstFrequency, s.burstFrequencyText);
  plat::SetDlgItemText(page, kIdBurstCycles, s.burstCyclesText);
  FillTimeSteps(page, kIdStftTimeStep, s.stftTimeStepIndex);
  plat::SetDlgItemText(page, kIdStftBase, s.stftBaseText);
  plat::SetDlgItemText(page, kIdStftIncrement, s.stftIncrementText);

  // Any value but 1 counts as single frequency, so one of the two buttons is checked whatever the
  // setting holds.
  CheckPair(page, kIdSingleFrequency, kIdSweep, s.burstSweep != 1);
  plat::CheckDlgButton(page, kIdEnvelope, s.burstEnvelope == 1);
  CheckPair(page, kIdTimeScale, kIdPeriodScale, s.burstTimeScale == 1);
  ShowWaveletSettings(page);
  plat::CheckDlgButton(page, kIdInvert, s.invert == 1);

  plat::SetDlgItemText(page, kIdHalfWidth, s.stftHalfWidthText);
  char text[32];
  std::snprintf(text, sizeof text, "%d", CsdWindowWidth());
  plat::SetDlgItemText(page, kIdCsdWidth, text);
  // The restore text starts as the width now shown, so a refused entry has something to go back to
  // before any other width was accepted.
  g_keptWidthText = text;
  ShowRanges(page);
  // Takes the texts from the settings, the same ones just put into the edits, as the first restore
  // texts.
  KeepShownCsdTexts();

  // These shared curves start from zero, so values left by earlier work are not carried into this
  // page. A buffer that was not allocated is skipped.
  for (ComplexPair* curve : {EqualizerResponseBuffer, ComplexScratch750B, ComplexWork1025,
                             ComplexScratchBuffer})
    if (curve != nullptr) std::fill_n(curve, kGridPoints, ComplexPair{});
  s.waveletAborted = 0;
  g_preview = OverlayControl(page, kIdPreview, "KvCsdPreview", PaintOnlyProc<PaintPreviewPane>);
  // Set last: until here RefreshCsdWaveletControls finds no page and leaves the half-filled
  // controls alone.
  g_page = page;
}

// The window of one slice drawn over the impulse window's picture.
void DrawWindowTrace(const float* window, int32_t start) {
  Hwnd impulse = WindowHandle(kWinMlsImpulseResponse);
  if (impulse == nullptr || window == nullptr || !SharedGdiObjects.created) return;
  plat::Dc* dc = plat::GetDc(impulse);
  if (dc == nullptr) return;
  const ClientSize size = ChildClientSize[kWinMlsImpulseResponse];
  // The plot height less 40 pixels of margin makes 18 divisions. Window value 0 is drawn 9
  // divisions below the top margin and value 1 is drawn 2 below it: at height 400 a division is 20
  // pixels, giving y = 200 and y = 60.
  const double v = (size.height - 40) / 18.0;
  const double x0 = ImpulseViewState.cursorX;
  const plat::Pen old = dc->SelectPen(SharedGdiObjects.PenPurple1);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    // Summed in 64 bits so that a large start cannot overflow. Positions outside the channel are
    // drawn as 0 instead of being read.
    const int64_t at = int64_t(start) + i;
    const float a = at >= 0 && at < kMlsChannelValues ? window[at] : 0.0f;
    const int32_t x = std::min(int32_t(x0 + i * (size.width - 80) / 752.0), size.width - 18);
    // For a window less than 40 pixels high the lower limit would fall above 19, and std::clamp
    // needs its bounds in order; the inner max keeps them so.
    const int32_t y = std::clamp(int32_t(20 + v * (9 - 7 * a)), 19, std::max(19, size.height - 21));
    if (i == 0)
      dc->MoveTo(x, y);
    else
      dc->LineTo(x, y);
  }
  dc->SelectPen(old);
  plat::ReleaseDc(impulse, dc);
}

// Closes a run begun by RunCsdPlots. The run was handed TimeWindowA and TimeWindowB as writable
// buffers, so the time windows are generated again before the impulse window is refreshed.
void EndRun() {
  plat::SetWaitCursor(false);
  Repaint(kWinCsdFrequencyDomain);
  BringToTop(kWinCsdFrequencyDomain);  // the waterfall drawn shows in front
  GenerateMlsTimeWindows();
  RefreshImpulseWindow();
}

// "Save CSD1" / "Save CSD2".
void SaveSet(int32_t set) {
  // Set before the checks, so the display returns to the plain slices even when nothing can be
  // saved.
  CsdSettings.displayMode = kCsdShowSlices;
  if (CsdSliceCurves == nullptr || CsdComparisonBlock == nullptr) return;
  const std::string path = std::string(FieldText(BaseDirectory)) + kCsdFileName;
  if (SaveCsdSet(set, CsdSliceCurves, CsdComparisonBlock, path.c_str()) != plat::FileStatus::Ok)
    WarnCsdPage(FrameWindow, kCsdSaveFailedText);
}

// "Show CSD1" (1), "Show CSD2" (2) and "Compare CSDs" (0): a file that cannot
// be read whole leaves the slices, the block and the display as they were.
void ShowFromFile(int32_t which) {
  if (CsdSliceCurves == nullptr || CsdComparisonBlock == nullptr) return;
  const std::string path = std::string(FieldText(BaseDirectory)) + kCsdFileName;
  // The load has to succeed before the rows or the mode change; that order is what leaves the
  // current picture intact after a failure.
  if (!LoadCsdFile(path.c_str(), CsdComparisonBlock)) {
    WarnCsdPage(FrameWindow, kCsdOpenFailedText);
    return;
  }
  // The loaded set takes the place of the rows in CsdSliceCurves, so a later "Replot" shows it and
  // not the last run. Comparing (0) puts set 1 there, just as "Show CSD1" does.
  CopyCsdSetToRows(which == 2 ? 2 : 1, CsdComparisonBlock, CsdSliceCurves);
  CsdSettings.displayMode = which == 0 ? kCsdShowDifference : which == 1 ? kCsdShowSet1 : kCsdShowSet2;
  PaintCsdWindowNow();
}

// Switching off needs no check; switching on needs a frequency within the grid. The box is then
// set from the flag, so after a refusal it shows the slice as off.
void ToggleSlice(Hwnd page) {
  CsdPageSettings& s = CsdSettings;
  if (s.sliceOn == 1) {
    s.sliceOn = 0;
  } else if (SliceFrequencyAllowed(s.sliceFrequency)) {
    s.sliceOn = 1;
  } else {
    WarnCsdPage(page, kCsdSliceFrequencyText);
  }
  plat::CheckDlgButton(page, kIdSliceOn, s.sliceOn == 1);
}

// Choosing the active mode again switches the self test off. From mode 1, a click on the echo box
// gives 2, and a second click on it gives 0.
void SetSelfTest(Hwnd page, int32_t mode) {
  CsdPageSettings& s = CsdSettings;
  s.selfTest = s.selfTest == mode ? 0 : mode;
  plat::CheckDlgButton(page, kIdSelfTestIr, s.selfTest == 1);
  plat::CheckDlgButton(page, kIdSelfTestEcho, s.selfTest == 2);
  plat::CheckDlgButton(page, kIdSelfTestSine, s.selfTest == 3);
}

// Stores `value` in the flag and checks button `on` while clearing `off`. Unlike CheckPair, which
// only shows a state, it also changes the setting, so callers pass the clicked button as `on`.
void Pair(Hwnd page, int32_t& flag, int32_t value, int32_t on, int32_t off) {
  flag = value;
  plat::CheckDlgButton(page, on, true);
  plat::CheckDlgButton(page, off, false);
}

// The window width typed is stored while a width the check takes stands in the edit, so the runs
// keep the last accepted width while a number is typed. Leaving the edit with a refused text
// shows its message; the edit and the width get back the text accepted before it was typed.
void ApplyWidthEdit(Hwnd page, uint32_t code) {
  const std::string typed = plat::GetDlgItemText(page, kIdCsdWidth);
  int32_t samples = 0;
  const std::string fault = CsdWindowWidthTextFault(typed.c_str(), &samples);
  if (fault.empty()) {
    // An accepted keystroke changes the width at once, but the restore text moves only when the
    // edit is left. A number that passes halfway through typing therefore does not become the text
    // to go back to.
    CsdWindowWidth() = samples;
    if (code == plat::Notification::KillFocus) g_keptWidthText = typed;
    return;
  }
  if (code != plat::Notification::KillFocus) return;
  WarnCsdPage(page, fault.c_str());
  // Only the text was kept, so it is checked again to get its number back. Should it no longer
  // pass, the width stays as it is.
  if (CsdWindowWidthTextFault(g_keptWidthText.c_str(), &samples).empty())
    CsdWindowWidth() = samples;
  plat::SetDlgItemText(page, kIdCsdWidth, g_keptWidthText.c_str());
}

// The number edits, each with the field of the settings it stores into.
struct CsdNumberEdit {
  int32_t id;
  CsdValue which;
  char (*field)[kCsdTextSize];
};
// The table is built on the first call and points into the global CsdSettings, so edits write
// straight to the live settings. A row's position also selects its restore text. The window width
// has no row here, as it is stored as a number and handled by ApplyWidthEdit.
const CsdNumberEdit* CsdNumberEdits() {
  CsdPageSettings& s = CsdSettings;
  static const CsdNumberEdit kEdits[] = {
      {kIdSliceFrequency, CsdValue::SliceFrequency, &s.sliceFrequencyText},
      {kIdBurstCycles, CsdValue::BurstCycles, &s.burstCyclesText},
      {kIdBurstFrequency, CsdValue::BurstFrequency, &s.burstFrequencyText},
      {kIdHalfWidth, CsdValue::StftHalfWidth, &s.stftHalfWidthText},
      {kIdStftBase, CsdValue::StftBase, &s.stftBaseText},
      {kIdStftIncrement, CsdValue::StftIncrement, &s.stftIncrementText},
      {kIdWaveletWidth, CsdValue::WaveletWidth, &s.waveletWidthText},
      {kIdWaveletScale, CsdValue::WaveletScale, &s.waveletScaleText},
      {kIdWaveletBase, CsdValue::WaveletBase, &s.waveletBaseText},
      {kIdWaveletIncrement, CsdValue::WaveletIncrement, &s.waveletIncrementText},
      {kIdIrShift, CsdValue::IrShift, &s.irShiftText},
  };
  return kEdits;
}
// Must equal the number of rows in the table above. With a smaller count the last rows would be
// neither found nor given a restore text; a larger one would read past the table.
constexpr int32_t kCsdNumberEditCount = 11;
const CsdNumberEdit* CsdNumberEditOf(int32_t id) {
  for (int32_t k = 0; k < kCsdNumberEditCount; ++k)
    if (CsdNumberEdits()[k].id == id) return &CsdNumberEdits()[k];
  // Null tells the command handler that the control is not a number edit and belongs to its
  // switch.
  return nullptr;
}

// The text each number edit was last left with (or shown with), put back when it is left with a
// refused one: the keys typed on the way may have stored a text the user never meant.
std::string g_keptCsdTexts[kCsdNumberEditCount];

// Needed whenever the edits are filled from the settings; otherwise a refused entry would bring
// back a text from before the refill.
void KeepShownCsdTexts() {
  for (int32_t k = 0; k < kCsdNumberEditCount; ++k) g_keptCsdTexts[k] = *CsdNumberEdits()[k].field;
}

void StoreCsdText(Hwnd page, const CsdNumberEdit& e, const std::string& text, double v) {
  CopyFieldText(*e.field, text);
  // ToggleSlice compares the number and not the text, so the two have to change together.
  if (e.which == CsdValue::SliceFrequency) CsdSettings.sliceFrequency = float(v);
  // The range labels are worked out from these four values and would go stale without this.
  if (e.which == CsdValue::StftBase || e.which == CsdValue::StftIncrement ||
      e.which == CsdValue::WaveletBase || e.which == CsdValue::WaveletIncrement)
    ShowRanges(page);
}

// A keystroke stores the text only while the whole of it passes; leaving the edit with a refused
// text says so and puts back the text it was last left with.
void CsdNumberEditCommand(Hwnd page, const CsdNumberEdit& e, uint32_t code) {
  const std::string text = plat::GetDlgItemText(page, e.id);
  double v = 0.0;
  const std::string fault = CsdValueTextFault(e.which, text.c_str(), &v);
  // A passing text is stored here at each change, so leaving the edit with a good text only has to
  // record it as the new restore text.
  if (code == plat::Notification::EditChange && fault.empty()) StoreCsdText(page, e, text, v);
  if (code != plat::Notification::KillFocus) return;
  // The distance from the table's start is the row number, so `e` has to be a reference into the
  // table itself and not a copy.
  std::string& kept = g_keptCsdTexts[&e - CsdNumberEdits()];
  if (fault.empty()) {
    kept = text;
    return;
  }
  WarnCsdPage(page, fault.c_str());
  plat::SetDlgItemText(page, e.id, kept);
  // The settings go back along with the edit. Say "250" was kept and the user types "2500" and
  // then "2500x": if "2500" passes it is already stored, and on leaving with "2500x" both the edit
  // and the setting return to "250".
  if (CsdValueTextFault(e.which, kept.c_str(), &v).empty()) StoreCsdText(page, e, kept, v);
}

// The edits of `which` as they stand, checked before the command that reads them: false after
// the first refusal's message (an edit still holding a text it refuses, not yet left).
bool CsdTextsOrRefuse(Hwnd page, std::initializer_list<CsdValue> which) {
  // Texts are checked in the order the caller lists them, so the user sees one message, for the
  // first bad value in that order.
  for (const CsdValue w : which)
    for (int32_t k = 0; k < kCsdNumberEditCount; ++k) {
      const CsdNumberEdit& e = CsdNumberEdits()[k];
      if (e.which != w) continue;
      const std::string text = plat::GetDlgItemText(page, e.id);
      if (const std::string fault = CsdValueTextFault(w, text.c_str()); !fault.empty()) {
        WarnCsdPage(page, fault.c_str());
        return false;
      }
    }
  return true;
}

void OnCommandCsdPage(Hwnd page, WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  const uint32_t code = plat::HighWord(wParam);
  const bool edit = code == plat::Notification::EditChange;
  CsdPageSettings& s = CsdSettings;
  // No other analysis starts while the wavelet workers run (they share the
  // page's work buffers); only "Abort" acts on the run.
  if (WaveletAnalysisRunning() && (id == kIdCsdPlots || id == kIdShowBurst || id == kIdStftPlot ||
                                   id == kIdRunWavelets || id == kCsdPageIdClear))
    return;
  // Number edits are dealt with before the switch. Their other notifications end here too, so a
  // case for one of these ids below would not be reached.
  if (const CsdNumberEdit* e = CsdNumberEditOf(id)) {
    if (code == plat::Notification::EditChange || code == plat::Notification::KillFocus)
      CsdNumberEditCommand(page, *e, code);
    return;
  }
  switch (id) {
    case kIdTimeStep:
      // Clamping turns a caret index of -1, or one past the list, into a valid entry, so the
      // stored index can be used directly.
      s.timeStepIndex = std::clamp(plat::ListGetCaretIndex(page, id), 0, kCsdTimeStepCount - 1);
      Repaint(kWinCsdFrequencyDomain);
      break;
    case kIdCsdWidth:
      if (edit || code == plat::Notification::KillFocus) ApplyWidthEdit(page, code);
      break;
    case kIdCsdPlots:
      // A returned text is the reason the run was refused. Null means there is nothing to tell:
      // the run has finished, or its buffers are not there.
      if (const char* refused = RunCsdPlots(page)) WarnCsdPage(page, refused);
      break;
    case kCsdPageIdReplot:
      s.displayMode = kCsdShowSlices;
      Repaint(kWinCsdFrequencyDomain);
      break;
    case kIdSliceOn:
      // Switching off skips the text check, so a bad number in the edit cannot keep the slice on.
      // The box is set again afterwards because ToggleSlice is not called when the check refuses.
      if (s.sliceOn == 1 || CsdTextsOrRefuse(page, {CsdValue::SliceFrequency})) ToggleSlice(page);
      plat::CheckDlgButton(page, kIdSliceOn, s.sliceOn == 1);
      break;
    case kIdSave1: SaveSet(1); break;
    case kIdSave2: SaveSet(2); break;
    case kIdShow1: ShowFromFile(1); break;
    case kIdShow2: ShowFromFile(2); break;
    case kIdCompare: ShowFromFile(0); break;
    case kIdInvert:
      s.invert = s.invert == 1 ? 0 : 1;
      plat::CheckDlgButton(page, kIdInvert, s.invert == 1);
      // Inverting acts on the comparison, so the page changes to the difference display even if
      // slices or a single set were shown.
      s.displayMode = kCsdShowDifference;
      PaintCsdWindowNow();
      break;
    // Tone burst.
    case kIdEnvelope:
      s.burstEnvelope = s.burstEnvelope == 1 ? 0 : 1;
      plat::CheckDlgButton(page, id, s.burstEnvelope == 1);
      break;
    case kIdSingleFrequency:
      Pair(page, s.burstSweep, 0, kIdSingleFrequency, kIdSweep);
      Repaint(kWinCsdToneBurst);
      break;
    case kIdSweep:
      Pair(page, s.burstSweep, 1, kIdSweep, kIdSingleFrequency);
      Repaint(kWinCsdToneBurst);
      break;
    case kIdBurstResolution:
      if (code == plat::Notification::SelChange) {
        const int32_t entry = plat::ComboGetCurSel(page, id);
        // An empty selection or an index past the list leaves the stored resolution unchanged.
        if (entry >= 0 && entry < kCsdTimeStepCount) s.burstResolution = CsdTimeStepSamples(entry);
      }
      break;
    case kIdTimeScale: Pair(page, s.burstTimeScale, 1, kIdTimeScale, kIdPeriodScale); break;
    case kIdPeriodScale: Pair(page, s.burstTimeScale, 0, kIdPeriodScale, kIdTimeScale); break;
    case kIdShowBurst:
      if (CsdTextsOrRefuse(page, {CsdValue::BurstCycles, CsdValue::BurstFrequency}))
        RunToneBurst(page);
      break;
    // STFT.
    case kIdStftPlot:
      if (CsdTextsOrRefuse(page,
                           {CsdValue::StftHalfWidth, CsdValue::StftBase, CsdValue::StftIncrement}))
        RunStft(page);
      break;
    case kIdStftReplot: Repaint(kWinSpectrogram); break;
    case kIdStftTimeStep:
      s.stftTimeStepIndex = std::clamp(plat::ListGetCaretIndex(page, id), 0, kCsdTimeStepCount - 1);
      break;
    // Wavelets.
    case kIdRunWavelets:
      if (CsdTextsOrRefuse(page, {CsdValue::WaveletWidth, CsdValue::WaveletScale,
                                  CsdValue::WaveletBase, CsdValue::WaveletIncrement,
                                  CsdValue::IrShift}))
        RunWaveletAnalysis(page, g_preview);
      break;
    case kIdWaveletTimeStep:
      s.waveletTimeStepIndex =
          std::clamp(plat::ListGetCaretIndex(page, id), 0, kCsdTimeStepCount - 1);
      break;
    case kIdAbort: AbortWaveletAnalysis(); break;
    case kIdWaveletReplot:
      // Only the two values that set the drawn range are checked here, so a bad width or scale
      // does not stop a replot.
      if (CsdTextsOrRefuse(page, {CsdValue::WaveletBase, CsdValue::WaveletIncrement}))
        Repaint(kWinWaveletSpectrogram);
      break;
    case kIdLinScale:
      Pair(page, s.waveletLinScale, 1, kIdLinScale, kIdDbScale);
      ShowUnits(page);
      Repaint(kWinWaveletSpectrogram);
      break;
    case kIdDbScale:
      Pair(page, s.waveletLinScale, 0, kIdDbScale, kIdLinScale);
      ShowUnits(page);
      Repaint(kWinWaveletSpectrogram);
      break;
    case kIdRotate:
      WaveletRotateFlag() = WaveletRotateFlag() == 1 ? 0 : 1;
      plat::CheckDlgButton(page, id, WaveletRotateFlag() == 1);
      Repaint(kWinWaveletSpectrogram);
      break;
    case kIdComplexGauss: Pair(page, s.complexWavelet, 1, kIdComplexGauss, kIdRealGauss); break;
    case kIdRealGauss: Pair(page, s.complexWavelet, 0, kIdRealGauss, kIdComplexGauss); break;
    case kIdConstantQ: Pair(page, s.constantQ, 1, kIdConstantQ, kIdConstantWidth); break;
    case kIdConstantWidth: Pair(page, s.constantQ, 0, kIdConstantWidth, kIdConstantQ); break;
    case kIdShowMeasuredSpl:
      s.showMeasuredSpl = s.showMeasuredSpl == 1 ? 0 : 1;
      plat::CheckDlgButton(page, id, s.showMeasuredSpl == 1);
      Repaint(kWinWaveletSpectrogram);
      break;
    case kIdShowWaveletSpl:
      s.showWaveletSpl = s.showWaveletSpl == 1 ? 0 : 1;
      plat::CheckDlgButton(page, id, s.showWaveletSpl == 1);
      Repaint(kWinWaveletSpectrogram);
      break;
    case kIdSelfTestIr: SetSelfTest(page, 1); break;
    case kIdSelfTestEcho: SetSelfTest(page, 2); break;
    case kIdSelfTestSine: SetSelfTest(page, 3); break;
    // Outside the groups.
    case kCsdPageIdPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      break;
    case kCsdPageIdClear:
      ClearCsdResultStores();
      break;
    default: break;
  }
}

}  // namespace

// Mode 1 draws the In channel from the start of the time window. Any other mode draws `source`,
// which must hold 545 samples; when it is null a flat line is drawn at the middle level.
void DrawCsdImpulsePreview(plat::Dc& dc, const plat::Rect& client, int32_t mode,
                           const float* source) {
  if (!SharedGdiObjects.created) return;
  const plat::Brush oldBrush = dc.SelectBrush(GreyBackgroundBrush);
  dc.Rectangle(client.left, client.top, client.right, client.bottom);
  dc.SelectBrush(oldBrush);
  const plat::Pen oldPen = dc.SelectPen(SharedGdiObjects.PenNavy1);
  const int32_t type = MlsSettings.windowType;
  // A two-sided window starts its width before the cursor: the width read whole, none for a
  // text the width edits would not keep.
  int32_t width = -1;  // kept for a refused text
  WindowWidthTextFault(MlsSettings.windowWidthText, kLargestWindowWidth, &width);
  // With a two-sided type, a window start of 1000 and a width of 200 the trace begins at sample
  // 799. A refused text leaves the width at -1, the added 1 cancels it, and the trace begins at
  // 1000 itself.
  const int64_t start = int64_t(ImpulseViewState.windowStart) -
                        (type >= 5 ? int64_t(width) + 1 : 0);
  // Each zoom step doubles the height. A sample of 1000 rises 1.25 pixels at zoom 0 and 10 pixels
  // at zoom 3. The clamp keeps the power of two within 1 to 2^30.
  const double zoom = std::ldexp(1.0, std::clamp(MlsSettings.impulseZoom, 0, 30));
  for (int32_t i = 0; i < kPreviewSamples; ++i) {
    double y = 19.0;
    if (mode == 1) {
      const int64_t at = start + i;
      const float sample =
          ImpulseInChannel != nullptr && at >= 0 && at < kMlsChannelValues ? ImpulseInChannel[at] : 0.0f;
      y = 19.0 - zoom * sample * 0.00125;
    } else if (source != nullptr) {
      y = 19.0 - source[i] / 650.0;
    }
    // Peaks beyond the 45 pixel band are cut off flat, which also keeps the value in range for the
    // integer conversion below.
    y = std::clamp(y, 0.0, 45.0);
    const int32_t px = client.left + 1 + int32_t(i * 5.0 / 12.0), py = client.top + int32_t(y);
    if (i == 0)
      dc.MoveTo(px, py);
    else
      dc.LineTo(px, py);
  }
  dc.SelectPen(oldPen);
}

// Draws straight to the window, outside any paint message. It does nothing without a window or a
// drawing context, and the result is 0 in each case.
int32_t PaintCsdImpulsePreview(Hwnd window, int32_t mode, const float* source) {
  if (window == nullptr) return 0;
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return 0;
  DrawCsdImpulsePreview(*dc, plat::GetClientRect(window), mode, source);
  plat::ReleaseDc(window, dc);
  return 0;
}

void RefreshCsdWaveletControls() {
  if (g_page == nullptr) return;
  ShowWaveletSettings(g_page);
  ShowRanges(g_page);
  // The edits now show new texts, so the restore texts have to follow them.
  KeepShownCsdTexts();
}

// Each store gets its own empty value: a marker for the CSD rows, low levels for the burst and
// STFT maps, and zero for the wavelet map. A store that is not allocated is skipped, but its
// window is still repainted.
void ClearCsdResultStores() {
  if (CsdSliceCurves != nullptr)
    for (int32_t r = 0; r < kCsdRowCount; ++r) std::fill_n(CsdSliceCurves[r], 751, kCsdNoValue);
  Repaint(kWinCsdFrequencyDomain);
  if (ToneBurstMap != nullptr)
    for (int32_t r = 0; r < 751; ++r) {
      std::fill_n(ToneBurstMap[r], 400, -120.0f);
      // The last column of each row is set apart from the 400 before it and cleared to 0 instead
      // of -120.
      ToneBurstMap[r][400] = 0.0f;
    }
  Repaint(kWinCsdToneBurst);
  if (StftCurves != nullptr)
    for (int32_t r = 0; r < 80; ++r) std::fill_n(StftCurves[r], 751, -150.0f);
  Repaint(kWinSpectrogram);
  if (WaveletResultMap != nullptr)
    for (int32_t r = 0; r < 600; ++r) std::fill_n(WaveletResultMap[r], 751, 0.0f);
  Repaint(kWinWaveletSpectrogram);
}

// Turns the stored number back into text so that a run applies the same rule as the edit. This
// catches a bad width that never went through the edit.
std::string CsdWindowWidthFault() {
  char text[16];
  std::snprintf(text, sizeof text, "%d", CsdWindowWidth());
  return CsdWindowWidthTextFault(text);
}

// Returns the reason for a refusal, or null. The checks come before the wait cursor and before any
// buffer is written, so a refused run leaves the previous result standing.
const char* RunCsdPlots(Hwnd page) {
  if (!CsdImpulsePairReady()) return kCsdNoImpulseText;
  if (MlsSettings.windowType < 0 || MlsSettings.windowType > 4) return kCsdOneSidedText;
  // Static so that the pointer returned from it outlives this call; it stays good until the next
  // run is asked for.
  static std::string refusal;
  if (refusal = CsdWindowWidthFault(); !refusal.empty()) return refusal.c_str();
  double levelOffset = 0.0;
  if (refusal = LevelOffsetTextFault(MlsSettings.addDbText, &levelOffset);
      !refusal.empty())
    return refusal.c_str();
  if (CsdSliceCurves == nullptr || ImpulseRefChannel == nullptr || ImpulseInChannel == nullptr ||
      TimeWindowA == nullptr || TimeWindowB == nullptr || ImpulseWorkArray == nullptr)
    return nullptr;
  // Switched off again in EndRun, so no return may be added between here and that call.
  plat::SetWaitCursor(true);
  const int32_t rateIndex = CsdSourceRateIndex();
  CsdInputs in;
  in.ref = std::span<const float>(ImpulseRefChannel, kMlsChannelValues);
  in.in = std::span<const float>(ImpulseInChannel, kMlsChannelValues);
  // The sequence length as a power of two: order 14 gives 16384 samples.
  in.n = 1 << MlsOrderOf(MlsSettings);
  in.rate = CsdRateHz(rateIndex);
  in.fMax = CsdAnalysisLimitHz(rateIndex);
  in.width = CsdWindowWidth();
  in.step = CsdTimeStepSamples(CsdSettings.timeStepIndex);
  in.start = ImpulseViewState.windowStart;
  in.windowType = MlsSettings.windowType;
  in.levelOffset = levelOffset;
  in.passes = SmoothingSpanOf(std::clamp(MlsSettings.smoothing, 0, 5));
  // A null curve tells the computation that no microphone calibration applies.
  in.calibration = MlsSettings.mikeCalibrationOn == 1 ? CalibrationCurveWork[0] : nullptr;
  in.grid = FrequencyGrid;
  in.windowA = std::span<float>(TimeWindowA, kMlsChannelValues);
  in.windowB = std::span<float>(TimeWindowB, kMlsChannelValues);
  in.fftWork = std::span<float>(ImpulseWorkArray, kMlsChannelValues);
  const int32_t start = in.start;
  // Called during the run for a slice: draws the window just used over the impulse picture and
  // writes the progress line. The index counts from 0 and is shown from 1, so k = 0 reads "Run: 1
  // of 36".
  in.onSlice = [page, start](int32_t k, double w, double kappa) {
    DrawWindowTrace(TimeWindowB, start);
    char text[128];
    std::snprintf(text, sizeof text, "Run: %d of 36 Corr. = %f  W=%.0f  CP=%d", k + 1, kappa, w,
                  start);
    plat::SetDlgItemText(page, kIdRunStatus, text);
  };
  const CsdRunReport report = ComputeCsdSlices(in, CsdSliceCurves);
  // Comes before the warning, so the wait cursor is gone and the waterfall has been brought to the
  // front when the message box opens.
  EndRun();
  // The run has gone on over a window far from the In peak; it says so.
  if (report.farFromPeak) WarnCsdPage(page, kCsdFarWindowText);
  return nullptr;
}

LResult TAB_MLS_CSD(Hwnd page, plat::Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Msg::InitDialog:
      OnInitDialogCsdPage(page);
      return 1;
    case Msg::Command:
      OnCommandCsdPage(page, wParam);
      return 1;
    case Msg::Paint:
      // The pane is a window of its own, so its trace is drawn again whenever the page itself is
      // painted.
      if (g_preview != nullptr) PaintCsdImpulsePreview(g_preview, 1);
      return 0;
    case Msg::RButtonDown:
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 1;
    case Msg::Destroy:
      // Without this, later refreshes would use handles of windows that no longer exist.
      g_preview = nullptr;
      g_page = nullptr;
      return 0;
    default:
      (void)lParam;
      return 0;
  }
}

}  // namespace kv
