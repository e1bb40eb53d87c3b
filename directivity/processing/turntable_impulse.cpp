#include "directivity/processing/turntable_impulse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/directivity_balloon.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/grid_spectrum.h"
#include "measurement/processing/impulse_to_spl.h"
#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/signals.h"
#include "numerics/time_windows.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv {

TurntableGridCurves TurntableWorkCurves;

namespace {

float g_grid[2 * kGridCount];  // G, the complex grid work curve
float g_level[kGridCount];
float g_phase[kGridCount];

bool IsSymmetricWindow(int32_t type) {
  return type >= kWindowBlackmanHarrisSymm && type <= kWindowRectangularSymm;
}

// The check of a call with the settings as they stand: "" when it may run.
std::string Refusal(int32_t n) {
  if (std::string width = WindowWidthRefusal(MlsSettings.windowWidthText, n); !width.empty())
    return width;
  if (std::string offset = LevelOffsetTextFault(MlsSettings.addDbText); !offset.empty())
    return offset;
  if (std::string calibration = CalibrationTextFault(Preferences.generalTexts[kCalibrationDbText]);
      !calibration.empty())
    return calibration;
  if (std::string delay = PulseDelayTextFault(MlsSettings.pulseDelayText); !delay.empty())
    return delay;
  if (MlsSettings.matchedFilterActive == 1) return MatchedFilterRefusal();
  const int64_t lead = WindowBLeadSamples(MlsSettings.windowType, MlsSettings.windowWidthText, n);
  if (lead > ImpulseViewState.windowStart)
    return SymmetricStartRefusal(lead, ImpulseViewState.windowStart);
  return std::string();
}

// The first sample of the measurement window on the In channel of an n-point transform: a
// two-sided window reaches back to its peak, which the window's length for n places.
int64_t MeasurementWindowFirst(int32_t n) {
  return int64_t(ImpulseViewState.windowStart) -
         WindowBLeadSamples(MlsSettings.windowType, MlsSettings.windowWidthText, n);
}

// The window check of an impulse with the time windows as they stand (the matched filter
// reads its own copy of the capture).
std::string PeakRefusal(const float* in, int32_t inValues, int32_t n) {
  if (MlsSettings.matchedFilterActive == 1) return {};
  return WindowPeakRefusal(in, inValues, MeasurementWindowFirst(n), TimeWindowB, n);
}

// The samples of the measured impulse that the measurement window of an n-point transform
// weighs (its weights not zero), as the windows stand.
struct SampleSpan {
  int64_t from = 0;
  int64_t to = -1;
};
SampleSpan MeasurementWindowSpan(int32_t n) {
  int32_t begin = 0;
  while (begin < n && TimeWindowB[begin] == 0.0f) ++begin;
  int32_t end = n;
  while (end > begin && TimeWindowB[end - 1] == 0.0f) --end;
  const int64_t first = MeasurementWindowFirst(n);
  return {first + begin, first + end - 1};
}


// The farthest sample of a slot that the reference window (from kTurntableRefFirstSample) and
// the measurement window read, as the windows stand.
int64_t WindowsLastSample(int32_t n) {
  int32_t endA = n;
  while (endA > 0 && TimeWindowA[endA - 1] == 0.0f) --endA;
  return std::max<int64_t>(kTurntableRefFirstSample + endA - 1, MeasurementWindowSpan(n).to);
}

// While it lives the width text is `width` (when above 0); the typed text comes back at its end.
class WidthTextSwap {
 public:
  explicit WidthTextSwap(int32_t width) {
    std::memcpy(typed_, MlsSettings.windowWidthText, sizeof typed_);
    if (width > 0)
      std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "%d", width);
  }
  ~WidthTextSwap() { std::memcpy(MlsSettings.windowWidthText, typed_, sizeof typed_); }
  WidthTextSwap(const WidthTextSwap&) = delete;
  WidthTextSwap& operator=(const WidthTextSwap&) = delete;

 private:
  char typed_[kMlsTextSize];
};

// The time windows of width `width` generated; the span of the measurement window and the
// farthest sample both windows read.
struct WindowReach {
  SampleSpan span;
  int64_t last = 0;
};
WindowReach ReachOf(int32_t width, int32_t n) {
  const WidthTextSwap swap(width);
  GenerateMlsTimeWindows();
  return {MeasurementWindowSpan(n), WindowsLastSample(n)};
}

// The measurement window fitted to the samples a slot keeps and to the transform: the widest
// window, up to the one typed, whose reference and measurement windows read no sample past
// the slot's and whose width the n-point transform holds (with the matched filter, which lays
// no window on the slot, the transform alone). `used` 0 when the typed text is no width (the
// conversion's own check names it); a refusal when the window start leaves no room for the
// narrowest window.
struct WindowFit {
  std::string refusal;
  std::string note;  // what was fitted, "" when the typed width was used
  int32_t typed = 0;
  int32_t used = 0;
};

// The settings a fit depends on, so that a batch of conversions fits once.
struct FitKey {
  char width[kMlsTextSize];
  char front[kMlsTextSize];
  int32_t type, frontOn, order, start, matched;
  bool operator==(const FitKey& o) const {
    return std::memcmp(width, o.width, sizeof width) == 0 &&
           std::memcmp(front, o.front, sizeof front) == 0 && type == o.type &&
           frontOn == o.frontOn && order == o.order && start == o.start && matched == o.matched;
  }
};
FitKey CurrentFitKey() {
  FitKey k{};
  std::memcpy(k.width, MlsSettings.windowWidthText, sizeof k.width);
  std::memcpy(k.front, MlsSettings.frontWindowText, sizeof k.front);
  k.type = MlsSettings.windowType;
  k.frontOn = MlsSettings.frontWindowOn;
  k.order = MlsOrderOf(MlsSettings);
  k.start = ImpulseViewState.windowStart;
  k.matched = MlsSettings.matchedFilterActive;
  return k;
}

WindowFit ComputeWindowFit(int32_t n) {
  WindowFit f;
  if (TimeWindowA == nullptr || TimeWindowB == nullptr ||
      !WindowWidthTextFault(MlsSettings.windowWidthText, kLargestWindowWidth, &f.typed).empty())
    return f;
  const int32_t most = std::min(f.typed, n - 1);
  int32_t w = most;
  char text[400];
  if (MlsSettings.matchedFilterActive != 1) {
    WindowReach reach = ReachOf(w, n);
    const SampleSpan typedSpan = reach.span;
    int32_t generated = w;  // the width the windows stand for
    // The reach grows with the width sample for sample: a step back by the excess lands on the
    // widest that fits, or next to it.
    for (int32_t step = 0; step < 64 && reach.last >= kTurntableIrSamples; ++step) {
      w -= int32_t(std::max<int64_t>(1, reach.last - (kTurntableIrSamples - 1)));
      if (w < kSmallestWindowWidth) break;
      reach = ReachOf(w, n);
      generated = w;
    }
    if (w < kSmallestWindowWidth) {
      const WindowReach narrowest = ReachOf(kSmallestWindowWidth, n);
      const int64_t start = ImpulseViewState.windowStart;
      std::snprintf(text, sizeof text, kSlotWindowStartText, static_cast<long long>(start),
                    kSmallestWindowWidth, kTurntableIrSamples, kTurntableIrSamples - 1,
                    static_cast<long long>(start - (narrowest.last - (kTurntableIrSamples - 1))));
      f.refusal = text;
      GenerateMlsTimeWindows();
      return f;
    }
    for (int32_t step = 0; step < 64 && w < most; ++step) {
      const WindowReach wider = ReachOf(w + 1, n);
      generated = w + 1;
      if (wider.last >= kTurntableIrSamples) break;
      ++w;
      reach = wider;
    }
    if (w < most) {
      std::snprintf(text, sizeof text, kSlotWindowFittedText, f.typed,
                    static_cast<long long>(typedSpan.from), static_cast<long long>(typedSpan.to),
                    kTurntableIrSamples, kTurntableIrSamples - 1, w,
                    static_cast<long long>(reach.span.from), static_cast<long long>(reach.span.to));
      f.note = text;
    }
    // The windows back as the typed width lays them (the transform holds at most `most`).
    if (generated != most) GenerateMlsTimeWindows();
  }
  if (f.note.empty() && w < f.typed) {
    std::snprintf(text, sizeof text, kTransformWindowFittedText, f.typed, n, w);
    f.note = text;
  }
  f.used = w;
  return f;
}

const WindowFit& FitSlotWindow(int32_t n) {
  static FitKey key{};
  static bool held = false;
  static WindowFit fit;
  const FitKey now = CurrentFitKey();
  if (!held || !(now == key)) {
    fit = ComputeWindowFit(n);
    key = now;
    held = true;
  }
  return fit;
}

// The refusal of a matched filter whose n samples, read unwindowed from the window start of a
// capture, reach past the samples a slot keeps, naming both; "" when it is off or reads no
// further. A slot's own conversion reads its zeros there instead of the capture's tail.
std::string MatchedReadRefusal(int32_t n) {
  if (MlsSettings.matchedFilterActive != 1) return {};
  const int64_t from = ImpulseViewState.windowStart, to = from + n - 1;
  if (to < kTurntableIrSamples) return {};
  char text[400];
  constexpr int32_t shortest = int32_t(1) << 13;
  std::snprintf(text, sizeof text, kMatchedReadPastText, static_cast<long long>(from),
                static_cast<long long>(to), kTurntableIrSamples, kTurntableIrSamples - 1,
                shortest - 1, static_cast<long long>(kTurntableIrSamples - shortest));
  return text;
}

// Level and phase of G, the phase unwrapped at 260 degrees, into `level` and `phase`.
void GridLevelAndUnwrappedPhase(float* level, float* phase) {
  for (int32_t k = 0; k < kGridCount; ++k) {
    level[k] = LevelDb(g_grid[2 * k], g_grid[2 * k + 1]);
    phase[k] = PhaseDeg(g_grid[2 * k], g_grid[2 * k + 1]);
  }
  UnwrapPhaseDegrees(phase, kTurntableUnwrapThreshold, phase);
}

void ReferencePass(int32_t n, double rate, int32_t e, float* fft) {
  TurntableGridCurves& c = TurntableWorkCurves;
  // The grid reads bins 0 .. n/2 only: the half spectrum of the real transform.
  WindowedHalfSpectrum(ImpulseRefChannel, kMeasurementChannelSamples, kTurntableRefFirstSample,
                       TimeWindowA, n, fft);
  if (IsSymmetricWindow(MlsSettings.windowType))
    RotateSpectrum(fft, n / 2 + 1, rate / n, kTurntableSymmetricRefAdvance / rate);
  std::fill_n(g_grid, 2 * kGridCount, 0.0f);
  AverageTurntableGrid(fft, n, rate, FrequencyGrid, TurntableAboveNyquist::ReferenceAt1kHz,
                       g_grid);
  GridLevelAndUnwrappedPhase(g_level, g_phase);
  SmoothGridCurve(g_level, e, c.refLevel);
  SmoothGridCurve(g_phase, e, c.refPhase);
  float top = 0.0f;
  for (int32_t k = 0; k < kGridCount; ++k) {
    c.correction[k] = std::max(c.refLevel[k], kTurntableRefLevelFloor);
    top = std::max(top, std::fabs(c.correction[k]));
  }
  for (int32_t k = 0; k < kGridCount; ++k)
    c.correction[k] = double(FrequencyGrid[k]) >= rate / 2.0 ? 0.0f : top - c.correction[k];
}

// The measured impulse a conversion reads: `in` for the window (values past `inValues` read as
// zero) and `rawIn` for the matched filter.
struct MeasuredImpulse {
  const float* in = nullptr;
  int32_t inValues = 0;
  const float* rawIn = nullptr;
  int32_t rawInValues = 0;
  bool slot = false;  // a slot of the set: a window reaching past its samples is refused
};

// Why a conversion of the measured impulse `m` on an n-point transform does not read exactly
// what a slot receives of it (the In channel's first kTurntableIrSamples samples, zeros after
// them), so that "IRs -> SPLs" of that slot would read otherwise; null when it does. Without
// the matched filter the measurement window must lie within the slot's samples. The matched
// filter reads n samples of its own copy of the capture from the window start, unwindowed:
// those below the slot's end must be the In channel's (an average of cycles is not the last
// cycle's copy), those past it zeros.
const char* SlotReadFault(const MeasuredImpulse& m, int32_t n) {
  if (MlsSettings.matchedFilterActive != 1)
    return MeasurementWindowSpan(n).to < kTurntableIrSamples ? nullptr : kReadPastSlotReason;
  if (m.rawIn == nullptr) return kMatchedCopyReason;
  const int64_t from = std::max<int64_t>(ImpulseViewState.windowStart, 0);
  const int64_t to = std::min<int64_t>(int64_t(ImpulseViewState.windowStart) + n, m.rawInValues);
  const int64_t slotEnd = std::min<int64_t>(to, kTurntableIrSamples);
  for (int64_t i = from; i < slotEnd; ++i)
    if (m.rawIn[i] != (i < m.inValues ? m.in[i] : 0.0f)) return kMatchedCopyReason;
  for (int64_t i = std::max<int64_t>(from, kTurntableIrSamples); i < to; ++i)
    if (m.rawIn[i] != 0.0f) return kReadPastSlotReason;
  return nullptr;
}

// The measured spectrum Y into `fft` (2n + 16 floats of work): bins 0 .. n/2.
void MeasurementSpectrum(const MeasuredImpulse& m, int32_t n, double rate, float* fft) {
  const double delayMs = std::atof(MlsSettings.pulseDelayText);
  if (MlsSettings.matchedFilterActive == 1) {
    MatchedFilterRun run;
    run.shape = CurrentMatchedFilter();
    run.mode = 3;
    run.n = n;
    run.rate = rate;
    run.rawIn = m.rawIn;
    run.rawInValues = m.rawInValues;
    run.windowStart = ImpulseViewState.windowStart;
    run.refWindow = TimeWindowA;
    run.pulseDelayMs = delayMs;
    const MatchedFilterBuffers buffers{HadamardBuffer, fft, CepstrumWorkArrays[2]};
    ApplyMatchedFilter(run, FrequencyGrid, buffers, fft);
    return;
  }
  // Time 0 at the start the user set, which a two-sided window reaches back before.
  const int64_t first = MeasurementWindowFirst(n);
  WindowedHalfSpectrum(m.in, m.inValues, first, TimeWindowB, n, fft,
                       int64_t(ImpulseViewState.windowStart) - first);
  RotateSpectrum(fft, n / 2 + 1, rate / n, delayMs / 1000.0);
}

// Polar rows and the "Use For CAD" copies of slot `slot` from a conversion's final curves.
void StorePolarSlot(int32_t slot, const float* level, const float* phase) {
  DriverRecord& driver = *CurrentDriverRecord;
  auto* project = reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  const bool horizontal = Turntable.horizontalPlane == 1;
  const PolarTargets targets{&driver, project};
  for (int32_t k = 0; k < kGridCount; ++k) {
    const double m = std::pow(10.0, level[k] / 20.0);
    const double p = phase[k] / kDegreesPerRadianMls;
    const ComplexFloat pressure{float(m * std::cos(p)), float(m * std::sin(p))};
    for (TurntablePolarData* data : {&driver.turntable, &project->turntable}) {
      (horizontal ? data->horizontal_complex : data->vertical_complex)[slot][k] = pressure;
      (horizontal ? data->horizontal_db : data->vertical_db)[slot][k] = level[k];
      if (slot == 0) data->result_curves[0][k] = level[k];
    }
    StorePolarPoint(targets, horizontal, slot, k, pressure, level[k], phase[k],
                    TurntableUseForCad != 0);
  }
}

// The SPL, phase and group-delay rings from the driver's final curves; the SPL ring's legend
// when given.
void StoreRings(const char* legend) {
  const float* level = CurrentDriverRecord->curves.spl_db;
  const float* phase = CurrentDriverRecord->curves.spl_phase;
  float values[kGridCount];
  float gd[kGridCount];
  ComputeGroupDelayCurve(phase, FrequencyGrid, SmoothingSpan, gd);
  for (int32_t k = 0; k < kGridCount; ++k) values[k] = level[k] - kSlotLevelOffset;
  const MeasuredRingPens pens = CurrentMeasuredRingPens();
  StoreRingResult(kGroupSpl, values, legend, pens.spl);
  StoreRingResult(kGroupPhase, phase, nullptr, pens.phase);
  const int32_t gdSlot = StoreRingResult(kGroupGroupDelay, gd, nullptr, pens.groupDelay);
  if (legend != nullptr && gdSlot >= 0) ShowCurveSlot(gdSlot, false);
}

// The transform's work in ImpulseWorkArray back to zeros.
void ClearTurntableWork() {
  const size_t n = size_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
  std::fill_n(ImpulseWorkArray, 2 * n + kHalfSpectrumRealsOffset, 0.0f);
}

bool BuffersPresent() {
  return CurrentDriverRecord != nullptr && ProjectSlotRecords[0] != nullptr &&
         TurntableIrSet != nullptr && ImpulseRefChannel != nullptr && ImpulseInChannel != nullptr &&
         TimeWindowA != nullptr && TimeWindowB != nullptr && ImpulseWorkArray != nullptr &&
         HadamardBuffer != nullptr && CepstrumWorkArrays[2] != nullptr;
}

// What differs between the set's conversion and the page's own one.
struct ConversionRules {
  MeasuredImpulse impulse;
  bool fwdFilterSkipsReference = false;  // "Fwd Filter" on: the level and phase of B as they are
  bool preampCurve = true;
  bool waitCursor = false;  // shown over the page after the window check
};

// The conversion of the measured impulse into the driver's SPL and phase curves through the
// window fitted to a slot (FitSlotWindow); 1 after a refusal (its warning owned by `page`).
// `slotFault`, when given, receives why a slot's conversion would read otherwise.
int32_t ConvertMeasuredImpulse(plat::Hwnd page, const ConversionRules& rules,
                               const char** slotFault = nullptr) {
  const int32_t n = int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
  const WindowFit& fit = FitSlotWindow(n);
  const WidthTextSwap fitted(fit.used);
  std::string refusal = fit.refusal;
  if (refusal.empty()) refusal = Refusal(n);
  if (refusal.empty()) GenerateMlsTimeWindows();
  if (refusal.empty()) refusal = PeakRefusal(rules.impulse.in, rules.impulse.inValues, n);
  if (!refusal.empty()) {
    plat::MessageBox(page, refusal, "Kelvanora Message", plat::MbIcon::Warning);
    return 1;
  }
  if (rules.waitCursor) plat::SetCursor(page, plat::Cursor::Wait);
  LastResultKind = 1;
  const double rate = double(MlsRateHz(MlsSettings));
  const int32_t e = GridSmoothingHalfWidth(MlsSettings.smoothing);
  float* fft = ImpulseWorkArray;
  TurntableGridCurves& c = TurntableWorkCurves;

  ReferencePass(n, rate, e, fft);

  MeasurementSpectrum(rules.impulse, n, rate, fft);
  DriverRecord& driver = *CurrentDriverRecord;
  std::fill_n(g_grid, 2 * kGridCount, 0.0f);
  AverageTurntableGrid(fft, n, rate, FrequencyGrid, TurntableAboveNyquist::KeepValue, g_grid);
  GridLevelAndUnwrappedPhase(driver.curves.spl_db, driver.curves.spl_phase);
  SmoothGridCurve(driver.curves.spl_db, e, c.inLevel);
  SmoothGridCurve(driver.curves.spl_phase, e, c.inPhase);

  double calibrationDb = 0.0;  // checked whole by Refusal
  CalibrationTextFault(Preferences.generalTexts[kCalibrationDbText], &calibrationDb);
  const double offset = std::atof(MlsSettings.addDbText) + calibrationDb;
  const bool skipReference = rules.fwdFilterSkipsReference &&
                             MlsSettings.matchedFilterActive == 1 &&
                             MlsSettings.matchedFilterMode == 0;
  for (int32_t k = 0; k < kGridCount; ++k) {
    if (skipReference) {
      driver.curves.spl_db[k] = float(c.inLevel[k] + offset);
      driver.curves.spl_phase[k] = c.inPhase[k];
      continue;
    }
    const std::complex<double> p =
        std::polar(std::pow(10.0, c.inLevel[k] / 20.0), c.inPhase[k] / kDegreesPerRadianMls);
    const std::complex<double> q =
        std::polar(std::pow(10.0, c.correction[k] / 20.0), -c.refPhase[k] / kDegreesPerRadianMls);
    const std::complex<double> v = p * q;
    driver.curves.spl_db[k] = float(LevelDb(v.real(), v.imag()) + offset);
    driver.curves.spl_phase[k] = PhaseDeg(v.real(), v.imag());
  }
  if (MlsSettings.mikeCalibrationOn == 1 && CalibrationCurveWork[0] != nullptr)
    ApplyCalibrationCurve(CalibrationCurveWork[0], driver.curves.spl_db, driver.curves.spl_phase);
  if (rules.preampCurve && MlsSettings.preampCalibrationOn == 1 &&
      CalibrationCurveWork[1] != nullptr)
    ApplyCalibrationCurve(CalibrationCurveWork[1], driver.curves.spl_db, driver.curves.spl_phase);
  if (slotFault != nullptr)
    *slotFault = skipReference ? kFwdFilterReason : SlotReadFault(rules.impulse, n);
  return 0;
}

// The page's last "IR -> SPL": the samples a slot would keep of the impulses it converted and
// the curves it gave, which "Save At Angle" files as the saved angle's rows only when the slot
// receives those very samples and the conversion read nothing past them.
struct PageConversion {
  bool held = false;
  const char* slotFault = nullptr;  // why a slot's conversion would read otherwise; null: it would not
  float in[kTurntableIrSamples];
  float ref[kTurntableIrSamples];
  float level[kGridCount];
  float phase[kGridCount];
};
PageConversion g_pageConversion;

void KeepPageConversion(const char* slotFault) {
  PageConversion& c = g_pageConversion;
  c.held = true;
  c.slotFault = slotFault;
  std::copy_n(ImpulseInChannel, kTurntableIrSamples, c.in);
  std::copy_n(ImpulseRefChannel, kTurntableIrSamples, c.ref);
  std::copy_n(CurrentDriverRecord->curves.spl_db, kGridCount, c.level);
  std::copy_n(CurrentDriverRecord->curves.spl_phase, kGridCount, c.phase);
}

// Whether the kept conversion is of the impulses as they stand.
bool PageConversionOfCurrentImpulse() {
  const PageConversion& c = g_pageConversion;
  return c.held && std::memcmp(c.in, ImpulseInChannel, sizeof c.in) == 0 &&
         std::memcmp(c.ref, ImpulseRefChannel, sizeof c.ref) == 0;
}

}  // namespace

void AverageTurntableGrid(const float* spectrum, int32_t n, double rate, const float* grid,
                          TurntableAboveNyquist rule, float* g) {
  const double df = rate / n;
  const double nyquist = rate / 2.0;
  int32_t k1 = 0;
  while (k1 < kGridCount - 1 && grid[k1] < 1000.0f) ++k1;
  double re = 0.0, im = 0.0;
  for (int32_t k = 1; k <= kGridCount - 2; ++k) {
    const int64_t lo = int64_t(double(grid[k]) / df);
    int64_t hi = int64_t(double(grid[k + 1]) / df);
    if (hi - lo > 5) hi = lo + 5;
    if (hi > n / 2) hi = n / 2;
    if (hi >= lo && lo >= 0) {
      re = im = 0.0;
      for (int64_t b = lo; b <= hi; ++b) {
        re += spectrum[2 * b];
        im += spectrum[2 * b + 1];
      }
      re /= double(hi - lo + 1);
      im /= double(hi - lo + 1);
    }
    if (double(grid[k + 1]) < nyquist) {
      g[2 * k] = float(re);
      g[2 * k + 1] = float(im);
    } else if (rule == TurntableAboveNyquist::ReferenceAt1kHz) {
      g[2 * k] = g[2 * k1];
      g[2 * k + 1] = 0.0f;
    }
  }
  g[2 * 749] = g[2 * 748];
  g[2 * 749 + 1] = g[2 * 748 + 1];
  g[0] = g[2];
  g[1] = g[3];
}

bool TurntableSlotHoldsImpulse(int32_t slot) {
  if (TurntableIrSet == nullptr || slot < 0 || slot >= kTurntableIrSlots) return false;
  const float* samples = TurntableIrSet->slots[slot];
  return std::any_of(samples, samples + kTurntableIrSamples, [](float v) { return v != 0.0f; });
}

namespace {

// The plane each slot's impulse was saved in, with a fingerprint of the samples it was saved
// with: samples written since by anything that named no plane no longer match it.
struct SlotPlaneTag {
  bool tagged = false;
  bool horizontal = true;
  uint64_t fingerprint = 0;
};
SlotPlaneTag g_slotPlanes[kTurntableIrSlots];

// FNV-1a over the slot's samples taken as 32-bit words, with a final mix.
uint64_t SlotFingerprint(int32_t slot) {
  const float* samples = TurntableIrSet->slots[slot];
  uint64_t h = 1469598103934665603ull;
  for (int32_t i = 0; i < kTurntableIrSamples; ++i) {
    uint32_t word;
    std::memcpy(&word, samples + i, sizeof word);
    h = (h ^ word) * 1099511628211ull;
  }
  return h ^ (h >> 29);
}

// 1 horizontal, 0 vertical, -1 a slot whose samples no save named a plane for.
int32_t SlotPlane(int32_t slot) {
  const SlotPlaneTag& t = g_slotPlanes[slot];
  if (!t.tagged || SlotFingerprint(slot) != t.fingerprint) return -1;
  return t.horizontal ? 1 : 0;
}

}  // namespace

void TagTurntableSlotPlane(int32_t slot, bool horizontal) {
  if (TurntableIrSet == nullptr || slot < 0 || slot >= kTurntableIrSlots) return;
  g_slotPlanes[slot] = {true, horizontal, SlotFingerprint(slot)};
}

void TagTurntableSetPlane(bool horizontal) {
  for (int32_t slot = 0; slot < kTurntableIrSlots; ++slot) TagTurntableSlotPlane(slot, horizontal);
}

bool TurntableSlotHoldsPlaneImpulse(int32_t slot, bool horizontal) {
  if (!TurntableSlotHoldsImpulse(slot)) return false;
  const int32_t plane = SlotPlane(slot);
  return plane < 0 || (plane == 1) == horizontal;
}

bool TurntableSlotHoldsOtherPlaneImpulse(int32_t slot, bool horizontal) {
  return TurntableSlotHoldsImpulse(slot) && !TurntableSlotHoldsPlaneImpulse(slot, horizontal);
}

namespace {

// The angles of slots first, first + stride, ... 72 for which `pick` holds, runs of them joined:
// "5 To 90, 100 To 355"; "" when none.
template <typename Pick>
std::string TurntableAngleRuns(int32_t first, int32_t stride, Pick pick) {
  std::string angles;
  for (int32_t slot = first; slot <= 72; slot += stride) {
    if (!pick(slot)) continue;
    int32_t last = slot;
    while (last + stride <= 72 && pick(last + stride)) last += stride;
    if (!angles.empty()) angles += ", ";
    angles += std::to_string(5 * slot);
    if (last != slot) angles += " To " + std::to_string(5 * last);
    slot = last;
  }
  return angles;
}

bool CurrentPlaneHorizontal() { return Turntable.horizontalPlane == 1; }

const char* PlaneName(bool horizontal) { return horizontal ? "Horizontal" : "Vertical"; }

// The saved slots of the selected plane that the 10-degree stride leaves out, the odd ones, as
// angle runs in its steps: "5 To 355" when every one holds an impulse.
std::string TurntableOffStrideAngles(int32_t stride) {
  if (stride != 2) return {};
  const bool horizontal = CurrentPlaneHorizontal();
  return TurntableAngleRuns(1, 2, [&](int32_t slot) {
    return TurntableSlotHoldsPlaneImpulse(slot, horizontal);
  });
}

std::string OffStrideText(const std::string& angles, int32_t stride) {
  return "Impulse Saved At " + angles + " Degrees\nLeft Out By The " + std::to_string(5 * stride) +
         " Deg Stride";
}

// The slots of the stride whose impulse was saved in the other plane than the selected one:
// "Impulse Saved In The Horizontal Plane At 0 To 30 Degrees\nLeft Out Of The Vertical Plane";
// "" when none.
std::string OtherPlaneText(int32_t stride) {
  const bool horizontal = CurrentPlaneHorizontal();
  const std::string angles = TurntableAngleRuns(0, stride, [&](int32_t slot) {
    return TurntableSlotHoldsOtherPlaneImpulse(slot, horizontal);
  });
  if (angles.empty()) return {};
  return std::string("Impulse Saved In The ") + PlaneName(!horizontal) + " Plane At " + angles +
         " Degrees\nLeft Out Of The " + PlaneName(horizontal) + " Plane";
}

void AddLine(std::string& text, const std::string& line) {
  if (line.empty()) return;
  if (!text.empty()) text += '\n';
  text += line;
}

}  // namespace

std::string TurntableOtherPlaneAngles(bool horizontal) {
  return TurntableAngleRuns(0, 1, [&](int32_t slot) {
    return TurntableSlotHoldsOtherPlaneImpulse(slot, horizontal);
  });
}

std::string TurntableLeftOutAnglesText(int32_t stride) {
  if (stride < 1) return {};
  std::string text;
  const std::string unsaved =
      TurntableAngleRuns(0, stride, [](int32_t slot) { return !TurntableSlotHoldsImpulse(slot); });
  if (!unsaved.empty())
    text = "No Impulse Saved At " + unsaved + " Degrees\nThose Angles Were Left Out";
  AddLine(text, OtherPlaneText(stride));
  if (const std::string off = TurntableOffStrideAngles(stride); !off.empty())
    AddLine(text, OffStrideText(off, stride));
  return text;
}

int32_t CheckTurntableSetWindow(plat::Hwnd page, int32_t stride) {
  if (!BuffersPresent() || stride < 1) return 1;
  const int32_t n = int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
  const bool horizontal = CurrentPlaneHorizontal();
  bool anyImpulse = false, anyOtherPlane = false;
  for (int32_t slot = 0; slot <= 72; slot += stride) {
    anyImpulse = anyImpulse || TurntableSlotHoldsPlaneImpulse(slot, horizontal);
    anyOtherPlane = anyOtherPlane || TurntableSlotHoldsOtherPlaneImpulse(slot, horizontal);
  }
  // The checks read the width the conversions take.
  const WindowFit& fit = FitSlotWindow(n);
  const WidthTextSwap fitted(fit.used);
  std::string refusal = fit.refusal.empty() ? Refusal(n) : fit.refusal;
  if (refusal.empty() && !anyImpulse) {
    const std::string off = TurntableOffStrideAngles(stride);
    if (anyOtherPlane) {
      refusal = std::string("No Impulse Saved At Any Angle In The ") + PlaneName(horizontal) +
                " Plane";
      AddLine(refusal, OtherPlaneText(stride));
      if (!off.empty()) AddLine(refusal, OffStrideText(off, stride));
    } else {
      refusal = off.empty() ? std::string(kNoSavedImpulseText)
                            : "No Impulse Saved At Any Angle Of The " +
                                  std::to_string(5 * stride) + " Deg Stride\n" +
                                  OffStrideText(off, stride);
    }
  }
  if (refusal.empty()) {
    GenerateMlsTimeWindows();
    for (int32_t slot = 0; slot <= 72 && refusal.empty(); slot += stride)
      if (TurntableSlotHoldsPlaneImpulse(slot, horizontal))
        refusal = PeakRefusal(TurntableIrSet->slots[slot], kTurntableIrSamples, n);
  }
  if (refusal.empty()) return 0;
  plat::MessageBox(page, refusal, "Kelvanora Message", plat::MbIcon::Warning);
  return 1;
}

int32_t CheckTurntableRunWindow(plat::Hwnd page) {
  if (TimeWindowA == nullptr || TimeWindowB == nullptr) return 0;
  const int32_t n = int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
  const WindowFit& fit = FitSlotWindow(n);
  std::string refusal = fit.refusal;
  if (refusal.empty()) {
    const WidthTextSwap fitted(fit.used);
    if (!Refusal(n).empty()) return 0;  // each angle's conversion refuses it with its own words
    refusal = MatchedReadRefusal(n);
  }
  if (refusal.empty()) return 0;
  plat::MessageBox(page, refusal, "Kelvanora Message", plat::MbIcon::Warning);
  return 1;
}

int32_t ProcessTurntableImpulse(plat::Hwnd page, int32_t slot) {
  if (slot < 0 || slot >= kTurntableIrSlots || Turntable.autoRunActive == 1) return 1;
  if (!BuffersPresent() || !TurntableSlotHoldsPlaneImpulse(slot, CurrentPlaneHorizontal()))
    return 1;
  ConversionRules rules;
  rules.impulse = {TurntableIrSet->slots[slot], kTurntableIrSamples, TurntableIrSet->slots[slot],
                   kTurntableIrSamples, true};
  if (ConvertMeasuredImpulse(page, rules) != 0) return 1;
  StorePolarSlot(slot, CurrentDriverRecord->curves.spl_db, CurrentDriverRecord->curves.spl_phase);
  StoreRings(nullptr);
  ClearTurntableWork();
  return 0;
}


void TurntableSplLegend(char* text, size_t size) {
  std::snprintf(text, size, "MLS Sam=%dkHz, Len=%d, Smo=%s", int32_t(MlsRateHz(MlsSettings)) / 1000,
                1 << MlsOrderOf(MlsSettings),
                kSmoothingTexts[std::clamp(MlsSettings.smoothing, 0, kSmoothingCount - 1)]);
}

int32_t ConvertTurntableImpulseToSpl(plat::Hwnd page) {
  if (MlsRun.refPeakIndex == 0 || MlsRun.inPeakIndex == 0) {
    plat::MessageBox(page, kNoImpulseText, "Kelvanora Message", plat::MbIcon::Warning);
    return 1;
  }
  if (!BuffersPresent() || LongCaptureArray == nullptr) return 1;
  ConversionRules rules;
  rules.impulse = {ImpulseInChannel, kMlsChannelValues, LongCaptureArray, kRawInImpulseValues};
  rules.fwdFilterSkipsReference = true;
  rules.preampCurve = false;
  rules.waitCursor = true;
  const char* slotFault = nullptr;
  if (ConvertMeasuredImpulse(page, rules, &slotFault) != 0) return 1;
  KeepPageConversion(slotFault);
  const int32_t slot = Turntable.runAngle / 5;
  if (Turntable.autoRunActive == 1 && slot >= 0 && slot < kTurntableAngleSlots)
    StorePolarSlot(slot, CurrentDriverRecord->curves.spl_db, CurrentDriverRecord->curves.spl_phase);
  char legend[kTurntableLegendSize];
  TurntableSplLegend(legend, sizeof legend);
  StoreRings(legend);
  ClearTurntableWork();
  plat::SetCursor(page, plat::Cursor::Arrow);
  if (ShowTurntableConversion != nullptr) ShowTurntableConversion(page);
  // An automatic run's conversions say nothing: "Execute" said it before the run.
  if (Turntable.autoRunActive != 1)
    if (const std::string note = TakeTurntableConversionNote(); !note.empty())
      plat::MessageBox(page, note, "Kelvanora Message", plat::MbIcon::Information);
  return 0;
}

namespace {

std::string g_saidNote;  // the conversion note last said

// The matched filter's mode names, as the MLS page lists them.
constexpr const char* kMatchedModeNames[4] = {"Fwd Filter", "Inv+SPL", "Inv+Wind",
                                              "Inv+Fwd+Wind"};

// A row of the plane back to the defaults that mark it unmeasured, in both records, with the
// "Use For CAD" copies that hold it.
void ClearPolarRow(int32_t slot, bool horizontal) {
  auto* project = reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  ClearPolarRowCopies(PolarTargets{CurrentDriverRecord, project}, horizontal, slot);
  for (TurntablePolarData* data : {&CurrentDriverRecord->turntable, &project->turntable}) {
    std::fill_n((horizontal ? data->horizontal_complex : data->vertical_complex)[slot],
                kTurntablePoints, ComplexFloat{1e-6f, 0.0f});
    std::fill_n((horizontal ? data->horizontal_db : data->vertical_db)[slot], kTurntablePoints,
                0.0f);
  }
}

}  // namespace

std::string TurntableConversionNote() {
  const int32_t n = int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
  std::string note = FitSlotWindow(n).note;
  if (MlsSettings.matchedFilterActive == 1 && MlsSettings.matchedFilterMode != 3) {
    char text[300];
    std::snprintf(text, sizeof text, kMatchedModeNoteText,
                  kMatchedModeNames[std::clamp(MlsSettings.matchedFilterMode, 0, 3)]);
    AddLine(note, text);
  }
  return note;
}

std::string TakeTurntableConversionNote() {
  std::string note = TurntableConversionNote();
  if (note == g_saidNote) return {};
  g_saidNote = note;
  return note;
}

void ForgetTurntablePageConversion() {
  g_pageConversion.held = false;
  g_saidNote.clear();
}

int32_t SaveTurntableImpulseAtSlot(plat::Hwnd page, int32_t slot) {
  if (slot < 0 || slot >= kTurntableIrSlots || !BuffersPresent()) return 1;
  const float* in = ImpulseInChannel;
  const float* largest = std::max_element(
      in, in + kMlsChannelValues, [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  const int32_t peak = int32_t(largest - in);
  if (*largest == 0.0f) {
    plat::MessageBox(page, kNoImpulseText, "Kelvanora Message", plat::MbIcon::Warning);
    return 1;
  }
  char text[512];
  if (peak >= kTurntableIrSamples) {
    std::snprintf(text, sizeof text, kPeakPastSlotText, peak, kTurntableIrSamples,
                  kTurntableIrSamples - 1, 5 * slot);
    plat::MessageBox(page, text, "Kelvanora Message", plat::MbIcon::Warning);
    return 1;
  }
  const bool horizontal = Turntable.horizontalPlane == 1;
  std::copy_n(ImpulseInChannel, kTurntableIrSamples, TurntableIrSet->slots[slot]);
  TagTurntableSlotPlane(slot, horizontal);
  const bool converted = PageConversionOfCurrentImpulse();
  if (converted && g_pageConversion.slotFault == nullptr && slot < kTurntableAngleSlots) {
    StorePolarSlot(slot, g_pageConversion.level, g_pageConversion.phase);
    return 0;
  }
  // The row measured from the impulse this one replaces no longer belongs to the slot.
  if (slot < kTurntableAngleSlots) ClearPolarRow(slot, horizontal);
  const TurntablePolarData& rows = CurrentDriverRecord->turntable;
  const std::string waiting = TurntableAngleRuns(0, 1, [&](int32_t s) {
    return TurntableSlotHoldsPlaneImpulse(s, horizontal) &&
           !TurntableRowMeasured(rows, horizontal, s);
  });
  std::string said = "Impulse Saved At " + std::to_string(5 * slot) + " Degrees\nIts Level Is Not " +
                     "Stored: " + (converted && g_pageConversion.slotFault != nullptr
                                       ? g_pageConversion.slotFault
                                       : kNotConvertedReason);
  if (!waiting.empty())
    said += std::string("\nSaved But Not Converted Into The ") +
            (horizontal ? "Horizontal" : "Vertical") + " Plane: " + waiting + " Degrees";
  said += "\nPress [ IRs -> SPLs ] To Convert The Saved Impulses";
  plat::MessageBox(page, said, "Kelvanora Message", plat::MbIcon::Information);
  return 0;
}

}  // namespace kv
