/*
 * Starts, stops and reports the reverberation integration and keeps its settings in step with the
 * page's controls. Run gathers the settings and the impulse into an Rt60Input, and the poll it
 * hands to RunRt60 pumps messages, so commands of this same page arrive while the integration is
 * still on the stack. g_running turns away a second run or a clear during that time, and g_abort
 * carries the press of "Abort" to the poll. After a finished run the decay window is repainted and
 * the texts are written from Rt60Results.
 */
#include "measurement/screens/rt60_page.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <span>
#include <vector>

#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/rt60.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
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

enum : int32_t {
  kIdNoisePower = 102,
  kIdImpulseLength = 105,
  kIdProcessingBin = 109,
  kIdTruncated = 110,
  kIdSubtracted = 111,
  kIdPenColours = 310,
  kRt60PageIdPrint = 1825,
  kIdRun = 10135,
  kRt60PageIdClear = 10137,
  kIdSubtract = 10180,
  kIdTruncate = 10181,
  kIdPercent = 10184,
  kIdTimeScale = 10185,
  kIdAbort = 10212,
};

constexpr char kTitle[] = "Kelvanora Message";

// True only while RunRt60 is on the stack; Run sets and resets it around the call.
bool g_running = false;
bool g_abort = false;
// The noise tail's text as the edit was last left with (or shown with), put back when it is left
// with a refused one.
std::string g_keptPercentText = "40";

// The share of the impulse taken as its noise tail: whole percent, 0 to 100. "" and the share in
// `percent` when the whole text is one; else "Noise Tail <text> Out Of Range (0-100 %)".
std::string NoiseTailTextFault(const char* text, int32_t* percent = nullptr) {
  double v = 0.0;
  std::string fault = ValueTextFault("Noise Tail", text, 0.0, 100.0, "%", &v);
  // 12.5 lies within the range but is refused here, since the setting holds whole percent only.
  if (fault.empty() && v != std::trunc(v))
    fault = "Noise Tail " + std::string(text) + " Out Of Range (0-100 %)";
  // A refused text leaves the caller's value untouched, so a setting passed in keeps its last good
  // share.
  if (fault.empty() && percent != nullptr) *percent = int32_t(v);
  return fault;
}

// The two work arrays of the integration.
std::vector<float>& Work(int32_t which) {
  // Each array gets its full size at first use and keeps it until the program ends, so a later run
  // finds the values of the one before.
  static std::vector<float> arrays[2];
  std::vector<float>& a = arrays[which];
  if (a.empty()) a.resize(kRt60WorkValues);
  return a;
}

void ShowResultsRt60Page(Hwnd page) {
  char text[64];
  // The stored time is that of a 30-dB decay, hence the doubling: 250 shows as "500.0 ms".
  if (Rt60Results.truncatedNotFound)
    std::snprintf(text, sizeof text, "RT60 Truncated = no decay found");
  else
    std::snprintf(text, sizeof text, "RT60 Truncated = %.1f ms", 2.0 * Rt60Results.truncated);
  plat::SetDlgItemText(page, kIdTruncated, text);
  if (Rt60Results.subtractedNotFound)
    std::snprintf(text, sizeof text, "RT60 Subtracted = no decay found");
  else
    std::snprintf(text, sizeof text, "RT60 Subtracted = %.1f ms", 2.0 * Rt60Results.subtracted);
  plat::SetDlgItemText(page, kIdSubtracted, text);
}

void ShowMethod(Hwnd page) {
  plat::CheckDlgButton(page, kIdSubtract, Rt60Settings.subtractMode == 1);
  // Any mode other than 1 counts as truncation, so one of the two buttons is checked whatever the
  // setting holds.
  plat::CheckDlgButton(page, kIdTruncate, Rt60Settings.subtractMode != 1);
}

void OnInitDialogRt60Page(Hwnd page) {
  char text[32];
  const double rate = double(MlsRateHz(MlsSettings));
  // The length in seconds is 2 to the power of the order over the rate: order 14 at 48000 Hz gives
  // 16384 / 48000, shown as "0.341".
  std::snprintf(text, sizeof text, "%.3f", double(1 << MlsOrderOf(MlsSettings)) / rate);
  plat::SetDlgItemText(page, kIdImpulseLength, text);
  std::snprintf(text, sizeof text, "%d", Rt60Settings.noiseTailPercent);
  plat::SetDlgItemText(page, kIdPercent, text);
  g_keptPercentText = text;
  plat::ComboResetContent(page, kIdTimeScale);
  for (const char* t : kRt60TimeScaleTexts) plat::ComboAddString(page, kIdTimeScale, t);
  plat::ComboSetCurSel(page, kIdTimeScale, Rt60Settings.timeScaleIndex);
  ShowMethod(page);
  ShowResultsRt60Page(page);
}

void Run(Hwnd page) {
  if (g_running) return;
  const int32_t n = 1 << MlsOrderOf(MlsSettings);
  // The clamp keeps the start inside the channel, so the span below has at least one value.
  // Without an impulse buffer the span stays empty.
  const int32_t start = std::clamp(ImpulseViewState.windowStart, 0, kMlsChannelValues - 1);
  Rt60Input in;
  if (ImpulseInChannel != nullptr)
    in.in = std::span<const float>(ImpulseInChannel + start, size_t(kMlsChannelValues - start));
  in.n = n;
  in.rate = double(MlsRateHz(MlsSettings));
  in.settings = Rt60Settings;
  in.e = Work(0);
  in.s = Work(1);
  in.curves = EnergyDecayCurves;
  // A pump that reports the program's close ends the run at once, without a message; the close
  // comes again once the run is over.
  bool closing = false;
  // Returning true asks the integration to stop: on the program's close, on "Abort", or when the
  // page was destroyed by a message just pumped. The capture of `closing` by reference holds
  // because the callback is used only while Run waits for RunRt60.
  in.poll = [page, &closing](int32_t done) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", done);
    plat::SetDlgItemText(page, kIdProcessingBin, text);
    if (plat::PumpMessages()) closing = true;
    return closing || g_abort || !plat::IsWindow(page);
  };
  g_running = true;
  g_abort = false;
  Rt60Report report;
  {
    // The inner block ends this scope before a message box can open.
    const plat::ComputationScope computing;
    report = RunRt60(in);
  }
  g_running = false;
  if (closing) return;
  switch (report.outcome) {
    case Rt60Outcome::TooShort:
      plat::MessageBox(page, kRt60ShortText, kTitle, plat::MbIcon::Warning);
      return;
    case Rt60Outcome::BadPercent:
      plat::MessageBox(page, kRt60PercentText, kTitle, plat::MbIcon::Warning);
      return;
    // The box belongs to the frame, not the page, because a destroyed page also ends a run this
    // way.
    case Rt60Outcome::Aborted:
      plat::MessageBox(FrameWindow, kRt60AbortText, kTitle, plat::MbIcon::Warning);
      RepaintChild(kWinRt60);
      return;
    case Rt60Outcome::Done: break;
  }
  // Messages were pumped during the run, so the page is tested again before its fields are
  // written.
  if (!plat::IsWindow(page)) return;
  // The noise power is written for the subtracting method only; after a truncating run the field
  // keeps its former text.
  if (Rt60Settings.subtractMode == 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(report.noisePower));
    plat::SetDlgItemText(page, kIdNoisePower, text);
  }
  RepaintChild(kWinRt60);
  ShowResultsRt60Page(page);
  if (!report.resultFound)
    plat::MessageBox(page, kRt60NoDecayText, kTitle, plat::MbIcon::Warning);
  else if (report.floorTooHigh)
    plat::MessageBox(page, Rt60FloorText(report.truncateRangeDb).c_str(), kTitle,
                     plat::MbIcon::Warning);
}

void ClearRt60Page(Hwnd page) {
  ClearEnergyDecayCurves(EnergyDecayCurves);
  plat::SetDlgItemText(page, kIdNoisePower, "0");
  plat::SetDlgItemText(page, kIdProcessingBin, "1");
  ShowResultsRt60Page(page);
  RepaintChild(kWinRt60);
}

void PenColours() {
  // A window that is already open is raised instead of being created a second time.
  if (Hwnd w = WindowHandle(kWinPenColours)) {
    plat::BringWindowToTop(w);
    return;
  }
  if (ChildCreator create = ChildCreatorOf(kWinPenColours)) {
    create();
    if (FrameWindow != nullptr) plat::UpdateWindow(FrameWindow);
  }
}

void OnCommandRt60Page(Hwnd page, WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  const uint32_t code = plat::HighWord(wParam);
  switch (id) {
    case kIdRun: Run(page); break;
    // Pressed with no run in progress, this stores false, so no stale abort is left behind.
    case kIdAbort: g_abort = g_running; break;
    case kRt60PageIdClear:
      if (!g_running) ClearRt60Page(page);
      break;
    case kIdSubtract:
    case kIdTruncate:
      Rt60Settings.subtractMode = id == kIdSubtract ? 1 : 0;
      ShowMethod(page);
      break;
    case kIdPercent: {
      // A keystroke is taken only when the whole text is a share; leaving the edit with another
      // says so and puts back the text it was last left with.
      const std::string text = plat::GetDlgItemText(page, id);
      const std::string fault = NoiseTailTextFault(text.c_str());
      // Typing "150" over a kept "40" takes 1 and then 15, and the full text is refused, which
      // leaves the setting at 15 while the edit has the focus.
      if (code == plat::Notification::EditChange && fault.empty())
        NoiseTailTextFault(text.c_str(), &Rt60Settings.noiseTailPercent);
      if (code != plat::Notification::KillFocus) break;
      if (fault.empty()) {
        g_keptPercentText = text;
        break;
      }
      plat::MessageBox(page, fault, kTitle, plat::MbIcon::Warning);
      plat::SetDlgItemText(page, id, g_keptPercentText);
      // Besides the text, the share must go back too, since keystrokes on the way to the refused
      // text may have changed it: in the case of "150" this returns the setting from 15 to 40.
      NoiseTailTextFault(g_keptPercentText.c_str(), &Rt60Settings.noiseTailPercent);
      break;
    }
    case kIdTimeScale:
      if (code == plat::Notification::SelChange) {
        const int32_t sel = plat::ComboGetCurSel(page, id);
        // The selection is tested because it can be negative when nothing is selected. The repaint
        // is needed as the plot's time labels depend on this index.
        if (sel >= 0 && sel < kRt60TimeScaleCount) Rt60Settings.timeScaleIndex = sel;
        RepaintChild(kWinRt60);
      }
      break;
    case kIdPenColours: PenColours(); break;
    case kRt60PageIdPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      break;
    default: break;
  }
}

}  // namespace

LResult TAB_MLS_RT60(Hwnd page, plat::Message message, WParam wParam, LParam) {
  switch (message) {
    case Msg::InitDialog:
      OnInitDialogRt60Page(page);
      return 1;
    case Msg::Command:
      OnCommandRt60Page(page, wParam);
      return 1;
    case Msg::RButtonDown:
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
