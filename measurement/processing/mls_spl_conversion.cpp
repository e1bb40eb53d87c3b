#include "measurement/processing/mls_spl_conversion.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/driver_record.h"
#include "records/project_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/room_capture.h"
#include "numerics/fft.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "numerics/time_windows.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr int32_t kMlsSplConversionSpectrumColumnValues = 536000;
constexpr int32_t kClearedImpulseValues = 268000;
constexpr uintptr_t kTimerRunMls = 10702;
constexpr int32_t kGroupDelayPenRows[10] = {4, 0, 9, 7, 6, 10, 8, 1, 3, 2};

// The work curves of one conversion (program-wide, as the rest of its buffers).
float g_h[2 * kGridCount];        // GridWorkSpectrum
float g_refLevel[kGridCount];     // RefGridSpectrum
float g_refPhase[kGridCount];
float g_inLevel[kGridCount];      // InGridSpectrum
float g_inPhase[kGridCount];
float g_correction[kGridCount];   // ReferenceCorrectionCurve
float g_scratch[2][kGridCount];

bool IsSymmetric(int32_t type) {
  return type >= kWindowBlackmanHarrisSymm && type <= kWindowRectangularSymm;
}

int32_t FftPoints() {
  return int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
}

void WarnMlsSplConversion(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, "Kelvanora Message", plat::MbIcon::Warning);
}

// Level and phase of the grid spectrum, the phase unwrapped at 260 degrees,
// both smoothed with half-width m.
void GridLevelAndPhase(const float* h, int32_t m, float* level, float* phase) {
  float* rawLevel = g_scratch[0];
  float* rawPhase = g_scratch[1];
  for (int32_t i = 0; i < kGridCount; ++i) {
    rawLevel[i] = LevelDb(h[2 * i], h[2 * i + 1]);
    rawPhase[i] = PhaseDeg(h[2 * i], h[2 * i + 1]);
  }
  UnwrapPhaseDegrees(rawPhase, kUnwrapThresholdSpl, rawPhase);
  SmoothGridCurve(rawLevel, m, level);
  SmoothGridCurve(rawPhase, m, phase);
}

struct Conversion {
  int32_t n;
  double rate;
  double df;
  int32_t m;
  bool symmetric;
  float* fft;
};

// Each pass overwrites the whole transform buffer and averages the bins
// straight from it, so between the passes only the grid spectrum starts
// anew; the spectrum blocks are cleared once, at the end.
void ClearWork() {
  std::fill_n(g_h, 2 * kGridCount, 0.0f);
}

// Level and phase (not unwrapped) of the complex mean over 2m + 1 grid
// points, the ends copied inward.
void ComplexSmoothedLevelAndPhase(const float* h, int32_t m, float* level, float* phase) {
  for (int32_t i = m; i < kGridCount - m; ++i) {
    double re = 0.0, im = 0.0;
    for (int32_t j = i - m; j <= i + m; ++j) {
      re += h[2 * j];
      im += h[2 * j + 1];
    }
    re /= double(2 * m + 1);
    im /= double(2 * m + 1);
    level[i] = LevelDb(re, im);
    phase[i] = PhaseDeg(re, im);
  }
  for (int32_t j = 0; j < m; ++j) {
    level[j] = level[m];
    phase[j] = phase[m];
    level[kGridCount - 1 - j] = level[kGridCount - 1 - m];
    phase[kGridCount - 1 - j] = phase[kGridCount - 1 - m];
  }
}

void ReferencePass(const Conversion& c, bool complexSmoothing) {
  const float* ref = ImpulseRefChannel;
  const float* window = TimeWindowA;
  for (int32_t k = 0; k < c.n; ++k) {
    c.fft[2 * k] = ref[kRefFirstSample + k] * window[k];
    c.fft[2 * k + 1] = 0.0f;
  }
  ComplexFft(2 * c.n, -1, c.fft, nullptr, nullptr);
  if (c.symmetric) RotateSpectrum(c.fft, c.n, c.df, kSymmetricRefAdvance / c.rate);
  AverageBinsOntoGrid(c.fft, c.fft + 1, 2, c.n, c.rate, FrequencyGrid, AboveNyquist::RealAt1k,
                      g_h);
  if (complexSmoothing)
    ComplexSmoothedLevelAndPhase(g_h, c.m, g_refLevel, g_refPhase);
  else
    GridLevelAndPhase(g_h, c.m, g_refLevel, g_refPhase);
  ReferenceLevelCorrection(g_refLevel, c.rate / 2.0, g_correction);
  ClearWork();
  std::fill_n(g_inLevel, kGridCount, 0.0f);
  std::fill_n(g_inPhase, kGridCount, 0.0f);
  std::fill_n(CepstrumWorkArrays[3], kClearedImpulseValues, 0.0f);
}

// The matched filter's processed spectrum into the bin columns.
void MatchedFilterPass(const Conversion& c) {
  MatchedFilterRun run;
  run.shape = CurrentMatchedFilter();
  run.mode = std::clamp(MlsSettings.matchedFilterMode, 0, 3);
  run.n = c.n;
  run.rate = c.rate;
  run.rawIn = LongCaptureArray;
  run.rawInValues = kRawInImpulseValues;
  run.windowStart = ImpulseViewState.windowStart;
  run.refWindow = TimeWindowA;
  run.pulseDelayMs = std::atof(MlsSettings.pulseDelayText);
  const MatchedFilterBuffers buffers{HadamardBuffer, c.fft, CepstrumWorkArrays[2]};
  ApplyMatchedFilter(run, FrequencyGrid, buffers, c.fft);
}

bool MatchedFilterActive() {
  return MlsSettings.matchedFilterActive == 1 && LongCaptureArray != nullptr &&
         HadamardBuffer != nullptr && CepstrumWorkArrays[2] != nullptr;
}

void MeasurementPass(const Conversion& c) {
  if (MatchedFilterActive()) {
    MatchedFilterPass(c);
    AverageBinsOntoGrid(c.fft, c.fft + 1, 2, c.n, c.rate, FrequencyGrid, AboveNyquist::Zero, g_h);
    GridLevelAndPhase(g_h, c.m, g_inLevel, g_inPhase);
    return;
  }
  const float* in = ImpulseInChannel;
  const float* window = TimeWindowB;
  const int32_t start = ImpulseViewState.windowStart;
  const int32_t shift = c.symmetric ? std::atoi(MlsSettings.windowWidthText) + 1 : 0;
  for (int32_t k = 0; k < c.n; ++k) {
    const int64_t at = int64_t(start) + k - shift;
    const float v = at >= 0 && at < kMlsChannelValues ? in[at] : 0.0f;
    c.fft[2 * k] = v * window[k];
    c.fft[2 * k + 1] = 0.0f;
  }
  ComplexFft(2 * c.n, -1, c.fft, nullptr, nullptr);
  RotateSpectrum(c.fft, c.n, c.df, std::atof(MlsSettings.pulseDelayText) / 1000.0);
  AverageBinsOntoGrid(c.fft, c.fft + 1, 2, c.n, c.rate, FrequencyGrid, AboveNyquist::Zero, g_h);
  GridLevelAndPhase(g_h, c.m, g_inLevel, g_inPhase);
}

void CorrectAndOffset(DriverRecord& record) {
  const double offset = std::atof(MlsSettings.addDbText) +
                        std::atof(Preferences.generalTexts[kCalibrationDbText]);
  const bool previewFilter = MatchedFilterActive() && MlsSettings.matchedFilterMode == 0;
  for (int32_t i = 0; i < kGridCount; ++i) {
    const double a = std::pow(10.0, 0.05 * g_inLevel[i]);
    const double p = g_inPhase[i] / kDegreesPerRadianMls;
    double re = a * std::cos(p), im = a * std::sin(p);
    if (previewFilter) {
      record.curves.spl_db[i] = float(LevelDb(re, im) + offset);
      record.curves.spl_phase[i] = PhaseDeg(re, im);
      continue;
    }
    const double ca = std::pow(10.0, 0.05 * g_correction[i]);
    const double cp = -g_refPhase[i] / kDegreesPerRadianMls;
    const double cre = ca * std::cos(cp), cim = ca * std::sin(cp);
    const double r2 = re * cre - im * cim;
    im = re * cim + im * cre;
    re = r2;
    record.curves.spl_db[i] = float(LevelDb(re, im) + offset);
    record.curves.spl_phase[i] = PhaseDeg(re, im);
  }
}

std::string SmoothingName() {
  return kSmoothingTexts[std::clamp(MlsSettings.smoothing, 0, kSmoothingCount - 1)];
}


}  // namespace

int32_t SmoothingHalfWidth(int32_t span) {
  int32_t m = 0;
  while (span > 0) {
    ++m;
    span >>= 1;
  }
  return m;
}

BinRange GridBinRange(const float* grid, int32_t i, double df, int32_t n) {
  int32_t lo = int32_t(std::max(0.0, std::trunc(double(grid[i - 1]) / df)));
  int32_t hi = int32_t(std::max(0.0, std::trunc(double(grid[i]) / df)));
  if (hi - lo > kMostBinsPerPoint - 1) hi = lo + kMostBinsPerPoint - 1;
  hi = std::min(hi, n / 2);
  lo = std::min(lo, hi);
  return {lo, hi};
}

void AverageBinsOntoGrid(const float* re, const float* im, int32_t n, double rate,
                         const float* grid, AboveNyquist rule, float* h) {
  AverageBinsOntoGrid(re, im, 1, n, rate, grid, rule, h);
}

void AverageBinsOntoGrid(const float* re, const float* im, int32_t stride, int32_t n, double rate,
                         const float* grid, AboveNyquist rule, float* h) {
  const double df = rate / n;
  const double nyquist = rate / 2.0;
  int32_t at1k = -1;
  for (int32_t i = 1; i < kGridCount; ++i) {
    if (double(grid[i]) < nyquist) {
      const BinRange b = GridBinRange(grid, i, df, n);
      double sr = 0.0, si = 0.0;
      for (int32_t k = b.lo; k <= b.hi; ++k) {
        sr += re[size_t(k) * size_t(stride)];
        si += im[size_t(k) * size_t(stride)];
      }
      const double count = b.hi - b.lo + 1;
      h[2 * i] = float(sr / count);
      h[2 * i + 1] = float(si / count);
    } else {
      h[2 * i] = rule == AboveNyquist::RealAt1k && at1k >= 0 ? h[2 * at1k] : 0.0f;
      h[2 * i + 1] = 0.0f;
    }
    if (at1k < 0 && grid[i] >= 1000.0f) at1k = i;
  }
  h[2 * 749] = h[2 * 748];
  h[2 * 749 + 1] = h[2 * 748 + 1];
  h[0] = h[2];
  h[1] = h[3];
}

float LevelDb(double re, double im) {
  return float(10.0 * std::log10(re * re + im * im + 1e-13));
}

float PhaseDeg(double re, double im) {
  return float(std::atan2(im, re == 0.0 ? 1e-9 : re) * kDegreesPerRadianMls);
}

void RotateSpectrum(float* x, int32_t n, double df, double tau) {
  if (tau == 0.0) return;
  // e^(j theta k) by a running product in double, set exactly every 1024 bins.
  const double step = kTwoPiRotation * df * tau;
  const std::complex<double> w = std::polar(1.0, step);
  std::complex<double> z = 1.0;
  for (int32_t k = 0; k < n; ++k) {
    if ((k & 1023) == 0) z = std::polar(1.0, step * k);
    const double re = x[2 * k], im = x[2 * k + 1];
    x[2 * k] = float(re * z.real() - im * z.imag());
    x[2 * k + 1] = float(re * z.imag() + im * z.real());
    z *= w;
  }
}

void ComputeGroupDelayCurve(const float* phase, const float* grid, int32_t span, float* gd) {
  float unwrapped[kGridCount];
  UnwrapPhaseDegrees(phase, kUnwrapThresholdGroupDelay, unwrapped);
  unwrapped[0] = phase[0];
  float raw[kGridCount];
  float previous = float(unwrapped[0] / kDegreesPerRadianMls);
  for (int32_t i = 1; i < kGridCount; ++i) {
    const float phi = float(unwrapped[i] / kDegreesPerRadianMls);
    const double df = double(grid[i]) - double(grid[i - 1]);
    raw[i] = df != 0.0 ? float(-1000.0 * (double(phi) - previous) / (6.284 * df)) : 0.0f;
    previous = phi;
  }
  raw[0] = raw[1];
  std::copy_n(raw, kGridCount, gd);
  const int32_t g = 2 * span;
  for (int32_t i = g; g > 0 && i <= kGridCount - 1 - g; ++i) {
    double sum = 0.0;
    for (int32_t j = i - g; j <= i + g; ++j) sum += raw[j];
    gd[i] = float(sum / (2 * g + 1));
  }
  gd[0] = gd[1];
  gd[kGridCount - 1] = gd[kGridCount - 2];
}

void ApplyCalibrationCurve(const float* pairs, float* spl, float* phase) {
  for (int32_t i = 0; i < kGridCount; ++i) {
    const double a = std::pow(10.0, 0.05 * (double(spl[i]) - pairs[2 * i]));
    const double p = (double(phase[i]) - pairs[2 * i + 1]) / kDegreesPerRadianMls;
    const double re = a * std::cos(p), im = a * std::sin(p);
    spl[i] = LevelDb(re, im);
    phase[i] = PhaseDeg(re, im);
  }
}

std::string SplConversionRefusal() {
  if (MlsRun.refPeakIndex == 0 || MlsRun.inPeakIndex == 0) return kNoImpulseText;
  if (std::atof(MlsSettings.windowWidthText) > FftPoints() - 1) return kWidthTooLongText;
  if (MlsSettings.matchedFilterActive == 1) {
    std::string refusal = MatchedFilterRefusal();
    if (!refusal.empty()) return refusal;
  } else if (IsSymmetric(MlsSettings.windowType) &&
      std::atol(MlsSettings.windowWidthText) + 1 > ImpulseViewState.windowStart)
    return kSymmetricStartText;
  if (CurrentDriverRecord == nullptr || ImpulseRefChannel == nullptr || TimeWindowA == nullptr ||
      CepstrumWorkArrays[3] == nullptr || ImpulseWorkArray == nullptr)
    return kNoImpulseText;
  return "";
}

void GenerateMlsTimeWindows() {
  TimeWindowSettings w;
  w.type = MlsSettings.windowType;
  w.windowLengthText = MlsSettings.windowWidthText;
  w.preWindowLengthText = MlsSettings.frontWindowText;
  w.preWindowOn = MlsSettings.frontWindowOn;
  w.mlsOrder = MlsOrderOf(MlsSettings);
  if (TimeWindowA != nullptr && TimeWindowB != nullptr)
    GenerateTimeWindow(w, std::span<float>(TimeWindowA, kMlsChannelValues),
                       std::span<float>(TimeWindowB, kMlsChannelValues));
}

bool ConvertImpulseToSpl(plat::Hwnd owner) {
  const std::string refusal = SplConversionRefusal();
  if (!refusal.empty()) {
    WarnMlsSplConversion(owner, refusal.c_str());
    return false;
  }
  plat::SetWaitCursor(true);
  LastResultKind = 1;
  GenerateMlsTimeWindows();
  RunSplConversionPasses(false);
  StoreMeasuredResponse();
  for (int32_t b = 0; b < 3; ++b)
    std::fill_n(CepstrumWorkArrays[b], kMlsSplConversionSpectrumColumnValues, 0.0f);
  plat::SetWaitCursor(false);
  RepaintChild(kWinDriverEditor);
  if (MlsSettings.autoRun == 1 && MlsRun.splRunFlag == 1) {
    WaveIoState.deviceBusy = 0;
    if (owner != nullptr) plat::SetTimer(owner, kTimerRunMls, 1000);
  }
  return true;
}

void RunSplConversionPasses(bool complexReferenceSmoothing) {
  Conversion c;
  c.n = FftPoints();
  c.rate = double(MlsRateHz(MlsSettings));
  c.df = c.rate / c.n;
  c.m = SmoothingHalfWidth(SmoothingSpan);
  c.symmetric = IsSymmetric(MlsSettings.windowType);
  c.fft = ImpulseWorkArray;
  ClearWork();
  std::fill_n(g_correction, kGridCount, 0.0f);
  std::fill_n(g_refLevel, kGridCount, 0.0f);
  std::fill_n(g_refPhase, kGridCount, 0.0f);
  ReferencePass(c, complexReferenceSmoothing);
  MeasurementPass(c);
  DriverRecord& record = *CurrentDriverRecord;
  CorrectAndOffset(record);
  if (MlsSettings.mikeCalibrationOn == 1 && CalibrationCurveWork[0] != nullptr)
    ApplyCalibrationCurve(CalibrationCurveWork[0], record.curves.spl_db,
                          record.curves.spl_phase);
  if (MlsSettings.preampCalibrationOn == 1 && CalibrationCurveWork[1] != nullptr)
    ApplyCalibrationCurve(CalibrationCurveWork[1], record.curves.spl_db,
                          record.curves.spl_phase);
}

MeasuredRingPens CurrentMeasuredRingPens() {
  const bool cycle = Preferences.integerSettings[kCycleColour] != 0;
  const int32_t r = std::clamp(CurveRings[kGroupSpl], 0, 9);
  const int32_t rp = std::clamp(CurveRings[kGroupPhase], 0, 9);
  const int32_t rg = std::clamp(CurveRings[kGroupGroupDelay], 0, 9);
  return {MeasuredRingPen(cycle ? r : 0, 0), MeasuredRingPen(cycle ? (rp + 1) % 10 : 1, 1),
          MeasuredRingPen(cycle ? kGroupDelayPenRows[rg] : 4, 4)};
}

void StoreMeasuredResponse() {
  if (CurrentDriverRecord == nullptr) return;
  const DriverRecord& record = *CurrentDriverRecord;
  const float* spl = record.curves.spl_db;
  const float* phase = record.curves.spl_phase;
  float values[kGridCount];
  float gd[kGridCount];

  ComputeGroupDelayCurve(phase, FrequencyGrid, SmoothingSpan, gd);

  const MeasuredRingPens pens = CurrentMeasuredRingPens();
  char legend[128];
  std::snprintf(legend, sizeof legend, "MLS Sam=%dkHz, Len=%d, Smo=%s",
                int32_t(MlsRateHz(MlsSettings) / 1000), FftPoints(), SmoothingName().c_str());
  for (int32_t i = 0; i < kGridCount; ++i) values[i] = spl[i] - kSlotLevelOffset;
  StoreRingResult(kGroupSpl, values, legend, pens.spl);
  StoreRingResult(kGroupPhase, phase, nullptr, pens.phase);
  StoreRingResult(kGroupGroupDelay, gd, nullptr, pens.groupDelay);

  if (ProjectSlotRecords[0] != nullptr) {
    auto& project = *reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes);
    if (MlsSettings.saveAsSystem == 1) {
      std::copy_n(values, kGridCount, project.curve_rows[0].values);
      std::copy_n(phase, kGridCount, project.curve_rows[1].values);
    }
    std::copy_n(gd, kGridCount, project.curve_rows[2].values);
  }
  CaptureRoomCorrection(spl, MidBandMeanLevel(spl));
  if (Preferences.useMlsAsTransfer == 1) {
    DriverRecord& out = *CurrentDriverRecord;
    for (int32_t i = 0; i < kGridCount; ++i) {
      const double a = std::pow(10.0, (double(spl[i]) - kSlotLevelOffset) / 20.0);
      out.curves.spl_real[i] = float(a * std::cos(phase[i] * 0.017453286));
      out.curves.spl_imag[i] = float(a * std::sin(phase[i] * 0.017453286));
    }
    out.spl_complex_valid = 1;
  }
  if (ShowFrequencyWindowFirstPage != nullptr) ShowFrequencyWindowFirstPage();
}

void ClearImpulseResponses() {
  MlsRun.refPeakIndex = 0;
  MlsRun.inPeakIndex = 0;
  // Slots 20..22 keep time curves with their shown word at 752; the
  // calibration traces keep it at 750.
  for (int32_t slot = kRefPreviewSlot; slot <= kCalibrationInSlot; ++slot)
    if (float* s = CurveSlot(slot))
      std::fill_n(s, (slot <= kTimeWindowSlot ? kTimeShownWord : kShownWord) + 1, 0.0f);
  if (ImpulseRefChannel != nullptr) std::fill_n(ImpulseRefChannel, kClearedImpulseValues, 0.0f);
  if (ImpulseInChannel != nullptr) std::fill_n(ImpulseInChannel, kClearedImpulseValues, 0.0f);
  if (plat::Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
  MlsRun.refPeakLevel = 0.0f;
  MlsRun.inPeakLevel = 0.0f;
}

}  // namespace kv
