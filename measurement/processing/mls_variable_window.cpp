/*
 * Builds one SPL and phase curve by running the whole impulse conversion once per grid point, each
 * time with a window length chosen for that point's frequency. The long and short window texts are
 * checked first and set two corner frequencies, between which the length falls as 1/f. Each width
 * travels through the shared settings text: the loop writes it there, regenerates the time
 * windows, runs the passes and takes a single point from the driver record. Afterwards the
 * assembled curves go back into the record and into the ring slots, and the user's width text and
 * windows are restored.
 */
#include "measurement/processing/mls_variable_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crossover/plots/cad_scales.h"
#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/page_value_checks.h"
#include "records/record_text.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/time_windows.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// Window time multiplied by frequency stays at this value between the corners. The corner formula
// uses the same 1.8 and 0.22, so the branches meet without a jump: 500 ms gives Fl = 16.36 Hz, and
// 8.18 / 16.36 is 0.5 s again.
constexpr double kPeriodsFactor = 1.8 / 0.22;  // about 8.2 periods

// The width text a step of the run converts with: "%f" cut to 7 characters.
std::array<char, 64> WidthText(double width) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%f", width);
  // "%f" writes at least eight characters, so index 7 always lies inside the text. The widest
  // window the checks pass, 262143 samples, becomes "262143.", so the cut takes decimals only.
  text[7] = '\0';
  return text;
}

// Relies on the symmetric types having adjacent values; one placed outside this range would skip
// the lead check in VariableWindowRefusal.
bool IsSymmetricType(int32_t type) {
  return type >= kWindowBlackmanHarrisSymm && type <= kWindowRectangularSymm;
}

// The progress drawing into the frequency-domain window (none while it is closed).
class Progress {
 public:
  Progress() {
    window_ = WindowHandle(kWinMlsFrequencyDomain);
    if (window_ == nullptr) return;
    dc_ = plat::GetDc(window_);
    const plat::Rect r = plat::GetClientRect(window_);
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    h_ = (height_ - 40) / 18.0;
    // The plot's scale as the frequency window draws it (a refused text at its start-up value).
    centre_ = double(ScaleWhole(kScaleSplCentre));
    res_ = double(ScaleWhole(kScaleSplResolution));
    // Step divides by the resolution, so a zero must not get through.
    if (res_ == 0.0) res_ = 5.0;
  }
  // The dots are drawn straight onto the window, so the repaint asked for here replaces them with
  // the window's regular content.
  ~Progress() {
    if (dc_ != nullptr) plat::ReleaseDc(window_, dc_);
    if (window_ != nullptr) plat::InvalidateWindow(window_, true);
  }
  void Step(int32_t s, double f, double ms, double spl, double phase) {
    if (dc_ == nullptr) return;
    char text[96];
    std::snprintf(text, sizeof text, "Step = %d, F = %.2f[Hz], Window = %.2f[ms]   ", s, f, ms);
    dc_->TextOut(63, 53, text);
    const int32_t x = int32_t(60 + s * (width_ - 80) / 750.0);
    // The centre level lies seven divisions down, and each division is res_ dB. With a height of
    // 580 (h_ = 30), centre 90 and resolution 5, 100 dB gives 20 + 210 - 60 = 170, drawn at 200.
    dc_->SetPixel(x, Limit(20 + 7 * h_ - (h_ / res_) * (spl - centre_)) + 30, plat::Rgb(196, 0, 0));
    // Phase takes 20 degrees a division about the ninth, so -180 to 180 fills the 18 divisions.
    if (MlsSettings.showPhase == 1)
      dc_->SetPixel(x, Limit(20 + 9 * h_ - 0.05 * h_ * phase) + 30, plat::Rgb(0, 0, 196));
  }

 private:
  int32_t Limit(double y) const {
    return int32_t(std::clamp(y, 19.0, double(height_ - 21)));
  }
  plat::Hwnd window_ = nullptr;
  plat::Dc* dc_ = nullptr;
  int32_t width_ = 0, height_ = 0;
  double h_ = 0.0, centre_ = 90.0, res_ = 5.0;
};

}  // namespace

VariableWindowBand VariableWindowBandOf(double longMs, double shortMs) {
  return {1.8 / (0.22 * longMs / 1000.0), 1.8 / (0.22 * shortMs / 1000.0)};
}

void VariableWindowLabel(const char* longText, const char* shortText, char* out, int32_t size) {
  const VariableWindowBand b = VariableWindowBandOf(std::atof(longText), std::atof(shortText));
  std::snprintf(out, size_t(size), "Fl=%.1f Fh=%.0f", b.fl, b.fh);
}

// Needs longMs above shortMs, so that Fl lies below Fh. At 48000 Hz with 500 and 5 ms, the width
// is 24000 samples up to 16.4 Hz, 392.7 at 1000 Hz and 240 above 1636 Hz.
double VariableWindowWidth(double f, double longMs, double shortMs, double rate) {
  const VariableWindowBand b = VariableWindowBandOf(longMs, shortMs);
  if (f <= b.fl) return longMs * rate / 1000.0;
  if (f <= b.fh) return rate * kPeriodsFactor / f;
  return shortMs * rate / 1000.0;
}

double HighestVariableWindowMs(bool longWindow, int32_t n, double rate) {
  const double longest = longWindow ? kLongestLongWindowMs : kLongestShortWindowMs;
  return std::min(longest, double(n - 1) * 1000.0 / rate);
}

std::string FitVariableWindows(MlsAcquisitionSettings& s) {
  const int32_t n = int32_t(1) << std::clamp(MlsOrderOf(s), 13, 18);
  const double rate = double(MlsRateHz(s));
  std::string said;
  for (const bool longWindow : {true, false}) {
    char(&text)[kMlsTextSize] = longWindow ? s.longWindowText : s.shortWindowText;
    const double longest = longWindow ? kLongestLongWindowMs : kLongestShortWindowMs;
    const double highest = HighestVariableWindowMs(longWindow, n, rate);
    double v = 0.0;
    // Leaves alone a text that is no number, exceeds the window's own longest or is 1 ms or less,
    // as well as one that already fits; only a window past the record is rewritten.
    if (!ValueTextFault("", text, 1.0, longest, "", &v).empty() || v <= 1.0 || v <= highest)
      continue;
    // Composed before the text is overwritten, because the message quotes the old value.
    const std::string fault = VariableWindowTextFault(longWindow, text, n, rate);
    // Rounded down to the hundredth the field shows, so the new text lies inside.
    char fitted[kMlsTextSize];
    // Plain "%.2f" could round up past the record: 8192 points at 48000 Hz hold 170.6458 ms, which
    // would become 170.65, or 8191.2 samples against the 8191 allowed. The floor gives 170.64.
    std::snprintf(fitted, sizeof fitted, "%.2f", std::floor(highest * 100.0) / 100.0);
    CopyFieldText(text, fitted);
    if (!said.empty()) said += "\n";
    said += fault + ": Now " + fitted + " ms";
  }
  return said;
}

std::string VariableWindowTextFault(bool longWindow, const char* text, int32_t n, double rate,
                                    double* ms) {
  const char* name = longWindow ? "Long Window" : "Short Window";
  const double longest = longWindow ? kLongestLongWindowMs : kLongestShortWindowMs;
  const double fits = double(n - 1) * 1000.0 / rate;
  const double highest = HighestVariableWindowMs(longWindow, n, rate);
  double v = 0.0;
  // The infinite range leaves only unreadable text to be refused here. The record limit comes
  // before the fixed longest: 600 ms for the long window gets the range message with 8192 points
  // at 48000 Hz (170.6 ms fit), but "Please Reduce" with 65536 points (1365 ms fit).
  if (!ValueTextFault(name, text, -HUGE_VAL, HUGE_VAL, "", &v).empty() || (v > 1.0 && v > fits))
    return ValueTextFault(name, text, 1.0, highest, "ms");
  if (v > longest) return longWindow ? kReduceLongText : kReduceShortText;
  if (v <= 1.0) return longWindow ? kIncreaseLongText : kIncreaseShortText;
  if (ms != nullptr) *ms = v;
  return {};
}

namespace {
// Has to outlive the call, since VariableWindowRefusal returns a pointer into it.
std::string g_variableWindowRefusal;  // the refusal composed for the last check
}  // namespace

const char* VariableWindowRefusal() {
  if (MlsRun.refPeakIndex == 0 || MlsRun.inPeakIndex == 0) return kNoImpulseText;
  const int32_t n = int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
  const double rate = double(MlsRateHz(MlsSettings));
  double l = 0.0, s = 0.0;
  // Each later check runs only while the text is still empty, so the first fault found is the one
  // reported, and l and s are compared only once both are known to be valid.
  g_variableWindowRefusal = VariableWindowTextFault(true, MlsSettings.longWindowText, n, rate, &l);
  if (g_variableWindowRefusal.empty())
    g_variableWindowRefusal = VariableWindowTextFault(false, MlsSettings.shortWindowText, n, rate, &s);
  if (g_variableWindowRefusal.empty() && l <= s) g_variableWindowRefusal = kLongNotAboveShortText;
  if (g_variableWindowRefusal.empty()) g_variableWindowRefusal = PulseDelayTextFault(MlsSettings.pulseDelayText);
  if (g_variableWindowRefusal.empty()) g_variableWindowRefusal = LevelOffsetTextFault(MlsSettings.addDbText);
  if (g_variableWindowRefusal.empty())
    g_variableWindowRefusal = CalibrationTextFault(Preferences.generalTexts[kCalibrationDbText]);
  if (g_variableWindowRefusal.empty())
    g_variableWindowRefusal = PageValueTextFault(PageValue::FrontWindow, MlsSettings.frontWindowText);
  if (!g_variableWindowRefusal.empty()) return g_variableWindowRefusal.c_str();
  // A two-sided window reaches back before the start by the lead its transform gives the
  // widest width of the run, the lowest frequency's; the widths come from the long and short
  // windows, so the start that fits is said.
  if (IsSymmetricType(MlsSettings.windowType)) {
    const int64_t lead =
        WindowBLeadSamples(MlsSettings.windowType,
                           WidthText(VariableWindowWidth(FrequencyGrid[0], l, s, rate)).data(), n);
    // A lead equal to the window start still fits, as the window then begins exactly at sample 0.
    if (lead > ImpulseViewState.windowStart) {
      g_variableWindowRefusal = SymmetricStartRefusal(lead, ImpulseViewState.windowStart, false);
      return g_variableWindowRefusal.c_str();
    }
  }
  if (CurrentDriverRecord == nullptr || ImpulseRefChannel == nullptr || TimeWindowA == nullptr ||
      ImpulseWorkArray == nullptr || CepstrumWorkArrays[3] == nullptr)
    return kNoImpulseText;
  return nullptr;
}

bool ComputeVariableWindowSpl(plat::Hwnd owner) {
  if (const char* refusal = VariableWindowRefusal()) {
    plat::MessageBox(owner, refusal, "Kelvanora Message", plat::MbIcon::Warning);
    return false;
  }
  plat::SetWaitCursor(true);
  LastResultKind = 1;
  if (MlsSettings.showTimeWindow == 1) ShowCurveSlot(kTimeWindowSlot, true);
  // The loop overwrites the user's width text, because GenerateMlsTimeWindows takes its width from
  // the settings; this copy is what restores it.
  char userWidth[kMlsTextSize];
  std::memcpy(userWidth, MlsSettings.windowWidthText, sizeof userWidth);
  const double l = std::atof(MlsSettings.longWindowText);
  const double sh = std::atof(MlsSettings.shortWindowText);
  const double rate = double(MlsRateHz(MlsSettings));
  const VariableWindowBand band = VariableWindowBandOf(l, sh);
  // Every run rewrites the record's whole curves, so the chosen points are gathered here and
  // copied back only after the last run.
  float spl[kGridCount], phase[kGridCount];
  {
    // The inner block ends the progress drawing, releasing its device context, before the results
    // are stored.
    Progress progress;
    const DriverRecord& record = *CurrentDriverRecord;
    for (int32_t s = 0; s < kGridCount; ++s) {
      const double f = FrequencyGrid[s];
      CopyFieldText(MlsSettings.windowWidthText,
                    WidthText(VariableWindowWidth(f, l, sh, rate)).data());
      // Repeats the three cases of VariableWindowWidth in ms for the progress text only; a change
      // to one must be made in the other.
      const double ms = f <= band.fl ? l : f <= band.fh ? 1000.0 * kPeriodsFactor / f : sh;
      GenerateMlsTimeWindows();
      RunSplConversionPasses(true);
      // The ring slots take levels without the 90 dB offset, while the record keeps it, hence the
      // subtraction here and the addition after the loop.
      spl[s] = record.curves.spl_db[s] - kSlotLevelOffset;
      phase[s] = record.curves.spl_phase[s];
      progress.Step(s, f, ms, record.curves.spl_db[s], phase[s]);
    }
  }
  DriverRecord& record = *CurrentDriverRecord;
  for (int32_t i = 0; i < kGridCount; ++i) {
    record.curves.spl_db[i] = spl[i] + kSlotLevelOffset;
    record.curves.spl_phase[i] = phase[i];
  }
  char legend[128];
  std::snprintf(legend, sizeof legend, "Var Win %dkHz, Len=%d, Smo=%s",
                int32_t(MlsRateHz(MlsSettings) / 1000), 1 << MlsOrderOf(MlsSettings),
                kSmoothingTexts[std::clamp(MlsSettings.smoothing, 0, kSmoothingCount - 1)]);
  StoreRingResult(kGroupSpl, spl, legend, CurvePenEntry(2));
  StoreRingResult(kGroupPhase, phase, nullptr, CurvePenEntry(4));
  std::memcpy(MlsSettings.windowWidthText, userWidth, sizeof userWidth);
  // Must follow the restored text, or the windows would stay at the width of the highest grid
  // point.
  GenerateMlsTimeWindows();
  if (plat::Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
  plat::SetWaitCursor(false);
  return true;
}

}  // namespace kv
