/*
 * Handles the post-processing page: its commands combine, shift and copy five response buffers and
 * a master buffer, and its painters draw them as thumbnails beside a speaker sketch. The texts and
 * plus/minus flags live in global sets, so InitDialog fills the controls from them and the edit
 * notifications write back. A Command message goes first to the two edit tables, then to the id
 * ranges of the buffer rows, and last to a switch. Commands that need typed numbers check them
 * before they touch a buffer, and most end in Finish, which shows a refusal or repaints.
 */
#include "measurement/screens/process_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "data/driver_file.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "enclosure/screens/enclosure_sketches.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/hbt_transform.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/process_buffers.h"
#include "measurement/processing/step_response.h"
#include "measurement/screens/frequency_pages.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/screen_copy.h"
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

// The row ids are computed with. For the "-" box 10303, (10303 - 10300) / 2 = 1 gives the second
// row, and the remainder 1 picks minus over plus. The ranges of ten and of five must stay free of
// other ids, because OnCommandProcessPage tests the ranges before its switch and would take those
// commands as row buttons.
enum : int32_t {
  kIdPlusFirst = 10300,   // 10300, 10302, .. ("-" one above)
  kIdSplToFirst = 10310,  // 10310, 10312, .. ("Clear Buffer n" one above)
  kIdThumbFirst = 10320,  // 10320 .. 10324
  kIdShowFirst = 10340,   // 10340 .. 10344
  kIdExecute = 10325,
  kIdMerge = 10326,
  kIdMergeA = 10327,
  kIdMergeB = 10328,
  kIdAddLevel = 10330,
  kIdLevel = 10331,
  kIdLevelDest = 10332,
  kIdAddDelay = 10333,
  kIdDelay = 10334,
  kIdDelayDest = 10335,
  kIdCopy = 10336,
  kIdCopyDest = 10337,
  kIdClearAll = 10338,
  kIdRatio = 10339,
  // Must follow directly on the five show boxes: Clear All unticks 10340 to 10345 in one loop.
  kIdShowMaster = 10345,
  kIdDiffDest = 10346,
  kIdCopyHbt = 10347,
  kIdShowDriver = 10348,
  kIdPhaseDiff = 10351,
  kIdPhase1 = 10352,
  kIdPhase2 = 10353,
  kIdClearPhase = 10354,
  kIdCone = 10355,
  kIdPort = 10356,
  kIdPortCompute = 10357,
  kIdPortResult = 10358,
  kIdMergeHz = 10172,
  kIdShowPhase = 10192,
  kIdAddDiff = 10162,
  kIdSubtractDiff = 10179,
  kIdHpStop = 10152,
  kIdLpStart = 10153,
  kIdHpRoll = 10154,
  kIdLpRoll = 10155,
  kIdHbt = 10156,
  kIdHbtToDriver = 10157,
  kIdHbtDelay = 10161,
  kProcessPageIdStep = 10133,
  kIdClearHbt = 10137,
  kIdSketch = 10138,
};

constexpr int32_t kPostProcessingPlotPage = 6;

// Entry n is the window of buffer n + 1. The entries are null before the first InitDialog and
// again after Destroy, and the code that paints through them tests for that.
Hwnd g_thumbs[5] = {};
Hwnd g_sketch = nullptr;

void Warn(Hwnd owner, const char* text, const char* title = kFrameMessageTitle) {
  plat::MessageBox(owner, text, title, plat::MbIcon::Warning);
}

// The plot window repaints whole.
void InvalidatePlot() {
  if (Hwnd w = WindowHandle(kWinMlsFrequencyDomain)) plat::InvalidateWindow(w, true);
}

void RepaintThumbnails() {
  for (int32_t n = 0; n < 5; ++n)
    if (g_thumbs[n] != nullptr) PaintProcessBufferThumbnail(n + 1, g_thumbs[n]);
}

// The buffer-number edits: each text goes whole into its field as typed, or not at all; one
// longer than the field keeps is refused when the edit is left and before a command reads it.
std::span<const FieldTextEdit> BufferNumberEdits() {
  // The table is built on the first call and holds pointers into the global text set, so it gives
  // the current texts without being rebuilt.
  ProcessPageTextSet& t = ProcessPageTexts;
  static const FieldTextEdit kEdits[] = {
      {kIdMergeA, "Buffer", t.mergeA, sizeof t.mergeA},
      {kIdMergeB, "Buffer", t.mergeB, sizeof t.mergeB},
      {kIdDelayDest, "Buffer", t.delayDest, sizeof t.delayDest},
      {kIdLevelDest, "Buffer", t.levelDest, sizeof t.levelDest},
      {kIdDiffDest, "Buffer", t.diffDest, sizeof t.diffDest},
      {kIdCopyDest, "Buffer", t.copyDest, sizeof t.copyDest},
      {kIdPhase1, "Buffer", t.phase1, sizeof t.phase1},
      {kIdPhase2, "Buffer", t.phase2, sizeof t.phase2},
  };
  return kEdits;
}
const FieldTextEdit* BufferNumberEditOf(int32_t id) {
  for (const FieldTextEdit& e : BufferNumberEdits())
    if (e.id == id) return &e;
  return nullptr;
}
// Before a command reads them: the first of `ids` whose text is too long is refused.
bool RefuseBufferNumbers(Hwnd page, std::initializer_list<int32_t> ids) {
  // Each id passed must stand in BufferNumberEdits, since the result of the lookup is dereferenced
  // without a null test. The loop ends at the first refusal, so later ids are not checked.
  for (const int32_t id : ids)
    if (RefuseFieldText(page, *BufferNumberEditOf(id))) return true;
  return false;
}

// True while the page itself writes an edit (its notifications then store nothing).
bool g_processShowing = false;

// The page's number edits: each text is stored only when its whole text passes the number's
// check, and an edit left with a refused text shows the message and gets the stored one back.
struct ProcessNumberEdit {
  int32_t id;
  ProcessNumber which;
  char* field;
  // Counts the closing null, so the longest text taken is size - 1 characters.
  size_t size;
  int32_t driverText;  // the HB Transform's copy in the driver, or -1
};
// The position of an entry is also its index in g_keptProcessTexts. An entry added here needs that
// array, now ten long, to grow with it; the order may change freely, as the index is computed from
// the entry's address.
std::span<const ProcessNumberEdit> ProcessNumberEdits() {
  ProcessPageTextSet& t = ProcessPageTexts;
  PostProcessTextSet& p = PostProcessTexts;
  // DriverHbtTexts: LP roll-off, LP start, HP roll-off, HP stop.
  static const ProcessNumberEdit kEdits[] = {
      {kIdMergeHz, ProcessNumber::MergeFrequency, t.mergeHz, sizeof t.mergeHz, -1},
      {kIdDelay, ProcessNumber::Delay, t.delayMs, sizeof t.delayMs, -1},
      {kIdLevel, ProcessNumber::Level, t.levelDb, sizeof t.levelDb, -1},
      {kIdHpStop, ProcessNumber::HpStop, p.hpStop, sizeof p.hpStop, 3},
      {kIdHpRoll, ProcessNumber::HpRollOff, p.hpRollOff, sizeof p.hpRollOff, 2},
      {kIdLpStart, ProcessNumber::LpStart, p.lpStart, sizeof p.lpStart, 1},
      {kIdLpRoll, ProcessNumber::LpRollOff, p.lpRollOff, sizeof p.lpRollOff, 0},
      {kIdHbtDelay, ProcessNumber::HbtDelay, p.delayMs, sizeof p.delayMs, -1},
      {kIdCone, ProcessNumber::ConeDiameter, p.coneCm, sizeof p.coneCm, -1},
      {kIdPort, ProcessNumber::PortDiameter, p.portCm, sizeof p.portCm, -1},
  };
  return kEdits;
}
const ProcessNumberEdit* ProcessNumberEditOf(int32_t id) {
  for (const ProcessNumberEdit& e : ProcessNumberEdits())
    if (e.id == id) return &e;
  return nullptr;
}

// The flag is raised around the write because setting the text sends the page a change
// notification before the call returns. The caller stores the text itself.
void ShowProcessEditText(Hwnd page, int32_t id, const char* text) {
  g_processShowing = true;
  plat::SetDlgItemText(page, id, text);
  g_processShowing = false;
}

// The text each number edit was last left with (or shown with), put back when it is left with
// a refused one: the keys typed on the way may have stored a text the user never meant.
std::string g_keptProcessTexts[10];

// The HB Transform texts with a driver index go to two places, the page's set and the current
// driver's record. With no current driver, or an index of -1, only the page's field is written.
void StoreProcessNumberText(const ProcessNumberEdit& e, const std::string& text) {
  CopyFieldText(e.field, e.size, text);
  if (e.driverText >= 0 && CurrentDriverRecord != nullptr)
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[e.driverText], text);
}

// Each accepted change is stored at once, so a command started from the keyboard sees the text as
// it stands. What the user settles on is only fixed on leaving the edit. If the kept text is "450"
// and the user types "500" and then a character the check refuses, the field holds "500"; leaving
// the edit brings both the edit and the field back to "450".
void ProcessNumberEditCommand(Hwnd page, const ProcessNumberEdit& e, uint32_t code) {
  // `e` must be a reference into the table itself, not a copy, or this subtraction gives a
  // meaningless index.
  std::string& kept = g_keptProcessTexts[&e - ProcessNumberEdits().data()];
  const std::string text = plat::GetDlgItemText(page, e.id);
  // A text longer than its field keeps is refused whole, never stored cut.
  const std::string fault = ProcessNumberTextFault(e.which, text.c_str(), nullptr, e.size - 1);
  // While the page writes an edit itself, the change is not stored here.
  if (code == plat::Notification::EditChange && !g_processShowing && fault.empty())
    StoreProcessNumberText(e, text);
  if (code != plat::Notification::KillFocus) return;
  if (fault.empty()) {
    kept = text;
    return;
  }
  Warn(page, fault.c_str());
  ShowProcessEditText(page, e.id, kept.c_str());
  // ShowProcessEditText keeps the notification from storing, so the field is set back here.
  // Without this line it would still hold the last accepted text typed on the way.
  StoreProcessNumberText(e, kept);
}

// The stored texts of `which`, each checked before a command uses it: the values, or false
// after the first refusal's message.
bool ProcessNumbersOrRefuse(std::initializer_list<std::pair<ProcessNumber, double*>> which) {
  // The values are written as the loop goes, so after a false return the first may be set and the
  // later ones not. Callers use none of them then.
  for (const auto& [number, value] : which)
    for (const ProcessNumberEdit& e : ProcessNumberEdits()) {
      if (e.which != number) continue;
      if (const std::string fault = ProcessNumberTextFault(number, e.field, value);
          !fault.empty()) {
        Warn(FrameWindow, fault.c_str());
        return false;
      }
    }
  return true;
}

// The thumbnails and the sketch are windows of their own over their static
// frames (a static has no picture to paint on).
LResult ThumbnailProc(Hwnd w, plat::Message m, WParam wp, LParam lp) {
  if (m == Msg::Paint) {
    // As in Win32, BeginPaint and EndPaint mark the window as painted; without them Paint would be
    // sent again and again. The drawing then takes a device context of its own, so the same
    // painter also serves calls made outside a Paint message.
    plat::BeginPaint(w);
    plat::EndPaint(w);
    // The window finds its buffer by its place in g_thumbs. A Paint that arrives before CreateOver
    // has returned matches no entry and draws nothing; the page's own Paint handler draws the
    // thumbnails as well.
    for (int32_t n = 0; n < 5; ++n)
      if (g_thumbs[n] == w) PaintProcessBufferThumbnail(n + 1, w);
    return 0;
  }
  if (m == Msg::RButtonDown) {
    CopyScreenToClipboard(FrameWindow);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void PaintSpeakerSketch(Hwnd window) {
  // The handle is passed in from a global that is null while the page is closed, so both tests
  // come before a device context is asked for.
  if (window == nullptr || !plat::IsWindow(window)) return;
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  const plat::Rect r = plat::GetClientRect(window);
  dc->Rectangle(r.left, r.top, r.right, r.bottom);
  dc->SetBkMode(plat::BkMode::Transparent);
  DrawVentedBoxSketch(*dc, 35, 5);
  dc->SetBkMode(plat::BkMode::Opaque);
  plat::ReleaseDc(window, dc);
}

LResult SketchProc(Hwnd w, plat::Message m, WParam wp, LParam lp) {
  if (m == Msg::Paint) {
    plat::BeginPaint(w);
    plat::EndPaint(w);
    PaintSpeakerSketch(w);
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

Hwnd CreateOver(Hwnd page, int32_t id, const char* cls, plat::WndProc proc) {
  // One flag for each of the two window procedures. They are static because the page can be opened
  // many times while a class is registered once; a failed registration leaves the flag false, so
  // the next call tries again.
  static bool registered[2] = {};
  const int32_t k = proc == ThumbnailProc ? 0 : 1;
  if (!registered[k]) {
    plat::WindowClass wc;
    wc.name = cls;
    wc.proc = proc;
    registered[k] = plat::RegisterClass(wc);
  }
  // The static control in the dialog only marks the place: its rectangle becomes the position and
  // size of the new window.
  const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(page, id));
  return plat::CreateWindow(cls, "", plat::kStyleVisible, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, page);
}

void SetCheck(Hwnd page, int32_t id, bool on) {
  plat::CheckDlgButton(page, id, on);
}

// Checks both stored diameters without a message, unlike the Compute button, because it runs while
// the page opens. One refused text is enough for "No Data".
void ShowPortResult(Hwnd page) {
  double cone = 0.0, port = 0.0;
  if (ProcessNumberTextFault(ProcessNumber::ConeDiameter, PostProcessTexts.coneCm, &cone).empty() &&
      ProcessNumberTextFault(ProcessNumber::PortDiameter, PostProcessTexts.portCm, &port).empty())
    plat::SetDlgItemText(page, kIdPortResult, PortSplReduction(cone, port).text);
  else
    plat::SetDlgItemText(page, kIdPortResult, "No Data");
}

void OnInitDialogProcessPage(Hwnd page) {
  ProcessPageTextSet& t = ProcessPageTexts;
  for (int32_t n = 0; n < 5; ++n) {
    SetCheck(page, kIdPlusFirst + 2 * n, t.plus[n] == 1);
    SetCheck(page, kIdPlusFirst + 2 * n + 1, t.minus[n] == 1);
    // A buffer that does not exist leaves its box unticked.
    if (BufferReal(n + 1) != nullptr)
      SetCheck(page, kIdShowFirst + n, BufferReal(n + 1)[kShownWord] == 1.0f);
  }
  if (BufferReal(kMasterBuffer) != nullptr)
    SetCheck(page, kIdShowMaster, BufferReal(kMasterBuffer)[kShownWord] == 1.0f);
  SetCheck(page, kIdShowPhase, MlsSettings.showPhase == 1);
  // This one box stands for the measured SPL curve and its phase together; its state is taken from
  // the SPL slot.
  SetCheck(page, kIdShowDriver, CurveSlotShown(LatestMeasuredSplSlot()));
  for (int32_t n = 0; n < 5; ++n)
    g_thumbs[n] = CreateOver(page, kIdThumbFirst + n, "KvProcessThumbnail", ThumbnailProc);
  g_sketch = CreateOver(page, kIdSketch, "KvProcessSketch", SketchProc);
  const struct {
    int32_t id;
    const char* text;
  } texts[] = {{kIdCopyDest, t.copyDest},   {kIdLevel, t.levelDb},      {kIdLevelDest, t.levelDest},
               {kIdDelay, t.delayMs},       {kIdDelayDest, t.delayDest}, {kIdMergeHz, t.mergeHz},
               {kIdMergeA, t.mergeA},       {kIdMergeB, t.mergeB},       {kIdDiffDest, t.diffDest},
               {kIdPhase1, t.phase1},       {kIdPhase2, t.phase2},
               {kIdHpStop, PostProcessTexts.hpStop}, {kIdHpRoll, PostProcessTexts.hpRollOff},
               {kIdLpStart, PostProcessTexts.lpStart}, {kIdLpRoll, PostProcessTexts.lpRollOff},
               {kIdHbtDelay, PostProcessTexts.delayMs}, {kIdCone, PostProcessTexts.coneCm},
               {kIdPort, PostProcessTexts.portCm}};
  // Setting a text notifies the page, which reads it back: copy first. Every edit takes
  // whatever is typed; a text longer than its field is refused whole.
  for (const auto& e : texts) {
    char copy[16];
    std::snprintf(copy, sizeof copy, "%s", e.text);
    const ProcessNumberEdit* number = ProcessNumberEditOf(e.id);
    plat::SetDlgItemText(page, e.id, copy);
    // The shown text is the first kept one, so an edit left with a refused text before anything
    // else was accepted goes back to what the page opened with.
    if (number != nullptr) g_keptProcessTexts[number - ProcessNumberEdits().data()] = copy;
    if (const FieldTextEdit* buffer = BufferNumberEditOf(e.id)) KeepFieldText(page, *buffer);
  }
  ShowPortResult(page);
  LastResultKind = 1;
  SelectMlsFrequencyPage(kPostProcessingPlotPage);
}

void ToggleShown(Hwnd page, int32_t id, float* words) {
  if (words == nullptr) return;
  // Only exactly 1.0 counts as shown, so any other value is turned into 1.0 by the first click.
  // The flag is a float because it sits in the same array as the curve's points.
  const bool on = words[kShownWord] != 1.0f;
  words[kShownWord] = on ? 1.0f : 0.0f;
  SetCheck(page, id, on);
  InvalidatePlot();
}

void RowBox(Hwnd page, int32_t n, bool plusBox) {
  // A row can be added, subtracted or left out, but RowBox never leaves both flags at 1. Clicking
  // a ticked box clears it and leaves the row out; clicking an empty one sets it and clears its
  // partner. The boxes are set from the flags each time, so screen and sums agree.
  int32_t& flag = plusBox ? ProcessPageTexts.plus[n] : ProcessPageTexts.minus[n];
  int32_t& other = plusBox ? ProcessPageTexts.minus[n] : ProcessPageTexts.plus[n];
  const int32_t id = kIdPlusFirst + 2 * n + (plusBox ? 0 : 1);
  const int32_t otherId = kIdPlusFirst + 2 * n + (plusBox ? 1 : 0);
  if (flag == 1) {
    flag = 0;
    SetCheck(page, id, false);
    return;
  }
  flag = 1;
  SetCheck(page, id, true);
  other = 0;
  SetCheck(page, otherId, false);
}

// A finished buffer command: its refusal shown (frame-owned), or the plot
// and, when asked, the thumbnails repainted.
void Finish(const char* refusal, bool thumbnails, const char* title = kFrameMessageTitle) {
  // Null means success, so a command can hand the result of a buffer function straight on. After a
  // refusal nothing is repainted.
  if (refusal != nullptr) {
    Warn(FrameWindow, refusal, title);
    return;
  }
  InvalidatePlot();
  if (thumbnails) RepaintThumbnails();
}

// Runs the transform for each kind of measurement that was made, after checking that there is one
// and that the texts are usable. With both present, SPL goes first and impedance second, so
// LastResultKind ends at 2 and plot page 1 stays in front.
void AmplitudePhase() {
  if (MlsRun.splRunFlag != 1 && MlsRun.zinRunFlag != 1) {
    Warn(FrameWindow, kNoHbtDataText);
    return;
  }
  if (const std::string fault = HbtTextsFault(); !fault.empty()) {
    Warn(FrameWindow, fault.c_str());
    return;
  }
  auto show = [](CurveGroup group, const PenEntry* pen) {
    const CurveGroupInfo g = CurveGroupOf(group);
    // The ring index names the slot within the group, so it has to be read before it is advanced
    // below.
    float* words = CurveSlot(g.base + CurveRings[group]);
    if (words != nullptr) {
      words[kShownWord] = 1.0f;
      if (pen != nullptr) PutPenWords(words + kShownWord + 1, *pen);
    }
    // Moves on even when the slot was null, and wraps at the group's size: with a wrap of 3 the
    // index runs 0, 1, 2, 0.
    CurveRings[group] = (CurveRings[group] + 1) % g.wrap;
  };
  if (MlsRun.splRunFlag == 1) {
    LastResultKind = 1;
    ComputeHbtFromMeasuredSpl();
    show(kGroupHbtSpl, &CurvePenEntry(2));
    show(kGroupHbtPhase, &CurvePenEntry(3));
    SelectMlsFrequencyPage(0);
  }
  if (MlsRun.zinRunFlag == 1) {
    LastResultKind = 2;
    ComputeHbtFromMeasuredImpedance();
    show(kGroupHbtZin, nullptr);
    show(kGroupHbtZinPhase, nullptr);
    SelectMlsFrequencyPage(1);
  }
}

void HbtToDriver() {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return;
  // A real part of exactly zero is replaced by 1e-9. With an imaginary part of 1 this gives just
  // under 90 degrees, and with both parts zero it gives 0.
  auto phase = [](double re, double im) {
    return float(std::atan2(im, re == 0.0 ? 1e-9 : re) * kDegreesPerRadianMls);
  };
  // Turns the driver's complex curves into level and phase in the same record. Only the kind that
  // was measured is written; the other keeps its old values.
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double sr = d->curves.spl_real[i], si = d->curves.spl_imag[i];
    const double zr = d->curves.impedance_real[i], zi = d->curves.impedance_imag[i];
    if (MlsRun.splRunFlag == 1) {
      // A magnitude of 1 gives 90 dB and a magnitude of 10 gives 110 dB. The 1e-16 keeps the
      // logarithm finite: a point of zero comes out at -160 + 90 = -70 dB.
      d->curves.spl_db[i] = float(10.0 * std::log10(sr * sr + si * si + 1e-16) + 90.0);
      d->curves.spl_phase[i] = phase(sr, si);
    }
    if (MlsRun.zinRunFlag == 1) {
      // The 1e-10 under the root keeps the result above zero, at 0.00001 for a zero point.
      d->curves.impedance[i] = float(std::sqrt(zr * zr + zi * zi + 1e-10));
      d->curves.impedance_phase[i] = phase(zr, zi);
    }
  }
}

// Copies the complex response, not the levels, so the master can go on through the other buffer
// commands. Only the points and the pen words are written; the shown flag stays as it was.
void CopyHbtToMaster() {
  float* re = BufferReal(kMasterBuffer);
  float* im = BufferImag(kMasterBuffer);
  const DriverRecord* d = CurrentDriverRecord;
  // The test of the real array stands for the imaginary one too, which is used below without a
  // test of its own.
  if (re == nullptr || d == nullptr) return;
  PutPenWords(re + kShownWord + 1, CurvePenEntry(0));
  PutPenWords(im + kShownWord + 1, CurvePenEntry(1));
  std::copy_n(d->curves.spl_real, kGridPoints, re);
  std::copy_n(d->curves.spl_imag, kGridPoints, im);
}

void StepResponse(Hwnd page) {
  // The step is computed from the driver's complex SPL, so that has to be marked valid first.
  if (CurrentDriverRecord == nullptr || CurrentDriverRecord->spl_complex_valid != 1) {
    Warn(page, kRunHbtFirstText);
    return;
  }
  // A negative result leaves the plot page as it is.
  if (StepFromDriverComplexSpl(MlsRateHz(MlsSettings), CurvePenEntry(2)) >= 0)
    SelectMlsFrequencyPage(2);
}

void OnCommandProcessPage(Hwnd page, WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  ProcessPageTextSet& t = ProcessPageTexts;
  // The edits come first because they send several notification codes: the low word of wParam is
  // the control id, the high word the code. The buttons below ignore the code.
  if (const ProcessNumberEdit* e = ProcessNumberEditOf(id)) {
    ProcessNumberEditCommand(page, *e, plat::HighWord(wParam));
    return;
  }
  if (const FieldTextEdit* e = BufferNumberEditOf(id)) {
    plat::EnableWindow(plat::GetDlgItem(page, id), true);
    if (plat::HighWord(wParam) == plat::Notification::KillFocus)
      RefuseFieldText(page, *e);
    else
      TakeFieldText(page, *e, plat::HighWord(wParam));
    return;
  }
  if (id >= kIdPlusFirst && id <= kIdPlusFirst + 9) {
    RowBox(page, (id - kIdPlusFirst) / 2, (id - kIdPlusFirst) % 2 == 0);
    return;
  }
  if (id >= kIdSplToFirst && id <= kIdSplToFirst + 9) {
    // For 10313 the offset is 3: 3 / 2 + 1 = 2 is the buffer, and the odd remainder means clear.
    // Buffers count from 1 and thumbnails from 0, hence the n - 1 below.
    const int32_t n = (id - kIdSplToFirst) / 2 + 1;
    if ((id - kIdSplToFirst) % 2 == 0)
      LoadDriverIntoBuffer(n);
    else
      ClearBuffer(n);
    InvalidatePlot();
    if (g_thumbs[n - 1] != nullptr) PaintProcessBufferThumbnail(n, g_thumbs[n - 1]);
    return;
  }
  if (id >= kIdShowFirst && id <= kIdShowFirst + 4) {
    ToggleShown(page, id, BufferReal(id - kIdShowFirst + 1));
    return;
  }
  switch (id) {
    case kIdShowMaster: ToggleShown(page, id, BufferReal(kMasterBuffer)); break;
    case kIdShowPhase:
      MlsSettings.showPhase = MlsSettings.showPhase == 1 ? 0 : 1;
      SetCheck(page, id, MlsSettings.showPhase == 1);
      InvalidatePlot();
      break;
    case kIdShowDriver: {
      // Both slots are set from the one new state, so SPL and phase cannot drift apart, even if
      // they differed before the click.
      const bool on = !CurveSlotShown(LatestMeasuredSplSlot());
      ShowCurveSlot(LatestMeasuredSplSlot(), on);
      ShowCurveSlot(LatestMeasuredPhaseSlot(), on);
      SetCheck(page, id, on);
      InvalidatePlot();
      break;
    }
    case kIdExecute: SumIntoMaster(t.plus, t.minus); Finish(nullptr, false); break;
    case kIdRatio:
      RatioIntoMaster();
      SetCheck(page, kIdShowMaster, true);
      Finish(nullptr, false);
      break;
    case kIdMerge: {
      if (RefuseBufferNumbers(page, {kIdMergeA, kIdMergeB})) break;
      const int32_t a = BufferNumberOfText(t.mergeA), b = BufferNumberOfText(t.mergeB);
      double hz = 0.0;
      // Only the five buffers can be merged, not the master. These numbers are checked before the
      // frequency, so a bad buffer number is reported first, and the first buffer's message goes
      // before the second's.
      if (a < 1 || a > 5 || b < 1 || b > 5) {
        Finish(a < 1 || a > 5 ? kMerge1Text : kMerge2Text, false);
        break;
      }
      if (!ProcessNumbersOrRefuse({{ProcessNumber::MergeFrequency, &hz}})) break;
      // The pair is noted before the merge runs, and only once all three inputs have passed.
      MlsMergeBuffers[0] = a;
      MlsMergeBuffers[1] = b;
      Finish(MergeIntoMaster(a, b, hz), true);
      break;
    }
    case kIdAddLevel: {
      double db = 0.0;
      if (RefuseBufferNumbers(page, {kIdLevelDest})) break;
      const int32_t c = BufferNumberOfText(t.levelDest);
      // The destination may be 0 to 6 here, wider than the 1 to 5 of a merge. The level text is
      // read only when the destination is accepted.
      if (c < 0 || c > 6) Finish(kSaveDestinationText, false);
      else if (ProcessNumbersOrRefuse({{ProcessNumber::Level, &db}})) Finish(AddLevel(c, db), true);
      break;
    }
    case kIdAddDelay: {
      double ms = 0.0;
      if (RefuseBufferNumbers(page, {kIdDelayDest})) break;
      const int32_t c = BufferNumberOfText(t.delayDest);
      if (c < 0 || c > 6) Finish(kSaveDestinationText, false);
      else if (ProcessNumbersOrRefuse({{ProcessNumber::Delay, &ms}})) Finish(AddDelay(c, ms), true);
      break;
    }
    case kIdAddDiff:
    case kIdSubtractDiff:
      if (RefuseBufferNumbers(page, {kIdDiffDest})) break;
      // No range test is made here: AddDiffraction gets the number as read, and its return value
      // is the refusal, if there is one.
      Finish(AddDiffraction(BufferNumberOfText(t.diffDest), id == kIdSubtractDiff), false);
      plat::SetCursor(page, plat::Cursor::Arrow);
      break;
    case kIdCopy: {
      if (RefuseBufferNumbers(page, {kIdCopyDest})) break;
      const int32_t c = BufferNumberOfText(t.copyDest);
      const char* refusal = CopyMaster(c);
      // The box and the focus change only after a copy that was not refused. The test for c >= 1
      // keeps a destination of 0 from indexing before the first thumbnail.
      if (refusal == nullptr && c >= 1) {
        SetCheck(page, kIdShowFirst + c - 1, true);
        plat::SetFocus(g_thumbs[c - 1]);
      }
      Finish(refusal, true);
      break;
    }
    case kIdClearAll:
      ClearAllBuffers();
      for (int32_t k = kIdShowFirst; k <= kIdShowMaster; ++k) SetCheck(page, k, false);
      Finish(nullptr, true);
      break;
    case kIdPhaseDiff:
      if (RefuseBufferNumbers(page, {kIdPhase1, kIdPhase2})) break;
      Finish(PhaseDifference(BufferNumberOfText(t.phase1), BufferNumberOfText(t.phase2)), false,
             "KV Message");
      break;
    case kIdClearPhase: ClearPhaseDifference(); InvalidatePlot(); break;
    case kIdHbt: AmplitudePhase(); break;
    case kIdHbtToDriver: HbtToDriver(); break;
    case kIdCopyHbt: CopyHbtToMaster(); break;
    case kProcessPageIdStep:
      StepResponse(page);
      break;
    case kIdClearHbt:
      ClearMeasuredCurves();
      InvalidatePlot();
      break;
    case kIdPortCompute: {
      double cone = 0.0, port = 0.0;
      // Both diameters are checked as texts first and again as values by PortSplReduction. A
      // refusal leaves the earlier result standing.
      if (!ProcessNumbersOrRefuse({{ProcessNumber::ConeDiameter, &cone},
                            {ProcessNumber::PortDiameter, &port}}))
        break;
      const PortReduction r = PortSplReduction(cone, port);
      if (r.refusal != nullptr)
        Warn(FrameWindow, r.refusal);
      else
        plat::SetDlgItemText(page, kIdPortResult, r.text);
      break;
    }
    default: break;
  }
}

}  // namespace

void DrawProcessBufferThumbnail(plat::Dc& dc, const plat::Rect& r, int32_t n) {
  const float* re = BufferReal(n);
  const float* im = BufferImag(n);
  if (re == nullptr) return;
  dc.Rectangle(r.left, r.top, r.right, r.bottom);
  // The pen is stored as floats behind the curve points: 751 to 753 are red, green and blue, and
  // 755 is the style. Style 2 is dotted, 3 is dashed, and any other value is solid.
  const int32_t style = int32_t(re[755]);
  const plat::PenStyle ps = style == 2   ? plat::PenStyle::Dot
                            : style == 3 ? plat::PenStyle::Dash
                                         : plat::PenStyle::Solid;
  const plat::Pen old = dc.SelectPen(
      plat::Pen{ps, 1, plat::Rgb(uint8_t(int32_t(re[751])), uint8_t(int32_t(re[752])),
                                 uint8_t(int32_t(re[753])))});
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double p = double(re[i]) * re[i] + double(im[i]) * im[i] + 1e-13;
    // A power of 1 lands on row 15, 100 on row 5, and 1000 or more on the top row. A zero point
    // gives 15 + 65 = 80, limited to 45, so the trace stays within the band.
    const double v = std::clamp(15.0 - 5.0 * std::log10(p), 0.0, 45.0);
    // The row is rounded: truncating would put an exact 90 dB (v just below
    // 15 from the 1e-13 floor) one pixel above its 15.
    const int32_t x = int32_t(r.left + 2 + 0.16 * i), y = r.top + int32_t(std::lround(v));
    if (i == 0) dc.MoveTo(x, y);
    dc.LineTo(x, y);
  }
  dc.SelectPen(old);
}

int32_t PaintProcessBufferThumbnail(int32_t n, Hwnd window) {
  // Returns 0 on every path, so the result does not tell whether anything was drawn.
  if (BufferReal(n) == nullptr || window == nullptr || !plat::IsWindow(window)) return 0;
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return 0;
  DrawProcessBufferThumbnail(*dc, plat::GetClientRect(window), n);
  plat::ReleaseDc(window, dc);
  return 0;
}

plat::Hwnd ProcessThumbnailWindow(int32_t n) {
  return n >= 1 && n <= 5 ? g_thumbs[n - 1] : nullptr;
}

PortReduction PortSplReduction(double coneCm, double portCm) {
  // Written so that not a number is refused too.
  if (!(coneCm >= 1)) return {"Cone Diameter Too Small", ""};
  if (!(coneCm <= 100)) return {"Cone Diameter Too Large", ""};
  if (!(portCm >= 1)) return {"Port Diameter Too Small", ""};
  if (!(portCm <= 100)) return {"Port Diameter Too Large", ""};
  char text[32];
  // A 20 cm cone with a 10 cm port gives 20 log10(2) = "6.0". A port larger than the cone gives a
  // negative figure. Within the accepted diameters the result lies between -40.0 and 40.0, so the
  // text fits.
  std::snprintf(text, sizeof text, "%.1f", 20.0 * std::log10(coneCm / portCm));
  return {nullptr, text};
}

LResult TAB_MLS_Process(Hwnd page, plat::Message message, WParam wParam, LParam lParam) {
  (void)lParam;
  switch (message) {
    case Msg::InitDialog:
      OnInitDialogProcessPage(page);
      return 1;
    case Msg::Paint:
      // The thumbnails and the sketch are separate windows, so a repaint of the page draws them
      // again over its own surface.
      RepaintThumbnails();
      PaintSpeakerSketch(g_sketch);
      return 0;
    case Msg::Command:
      OnCommandProcessPage(page, wParam);
      return 0;
    case Msg::RButtonDown: CopyScreenToClipboard(FrameWindow); return 0;
    case Msg::Destroy:
      // Only the handles are dropped. With them null, later repaint calls and
      // ProcessThumbnailWindow find no window, while the texts and flags stay for the next
      // opening.
      std::fill(std::begin(g_thumbs), std::end(g_thumbs), nullptr);
      g_sketch = nullptr;
      return 0;
    default: return 0;
  }
}

}  // namespace kv
