#include "dsp/solver/phase_extraction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/solver/minimum_phase_state.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/grid_spectrum.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr float kExtractionUnwrapDegrees = 260.0f;
constexpr float kExtractionCurveUnwrapDegrees = 180.0f;

void WarnExtraction(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, "Kelvanora Message", plat::MbIcon::Warning);
}

// The work of one call (user-interface thread): the grid spectrum and the
// smoothed level and phase of both channels, the reference correction.
struct ExtractionWork {
  GridPairs grid;
  float refLevel[kGridPoints], refPhase[kGridPoints];
  float inLevel[kGridPoints], inPhase[kGridPoints];
  float correction[kGridPoints];
  float spl[kGridPoints], phase[kGridPoints];
};
ExtractionWork g_extraction;

// The last windowed samples a channel's transform took and the spectrum they gave. The phase
// searches read one window for every start and delay they try, and every extraction reads the one
// reference: the same samples, bit for bit, give the spectrum kept, without a transform.
struct TransformMemo {
  std::vector<uint32_t> samples;  // the windowed samples' bits, in transform order
  std::vector<float> spectrum;    // their 2N transformed values
};
TransformMemo g_referenceMemo, g_inMemo, g_topMemo;

// channel[start - lead + k] x window[k] for k = 0..N-1 (0 before the channel's first sample)
// into the real parts of the transform buffer, window sample `lead` at time 0 (the samples
// before it the period's end, its negative times), transformed forward (or taken from `memo`
// when it holds those samples). A two-sided window reaches `lead` samples back before the
// start, and the start stays the time origin, as on the measurement pages.
void WindowedTransform(const float* channel, int32_t start, int64_t lead, const float* window,
                       int32_t n, float* buffer, TransformMemo& memo) {
  bool same = memo.samples.size() == size_t(n);
  const int64_t first = int64_t(start) - lead;
  for (int32_t k = 0; k < n; ++k) {
    const int64_t at = first + k;
    const float x = at < 0 ? 0.0f : channel[size_t(at)] * window[k];
    const size_t t = size_t(((int64_t(k) - lead) % n + n) % n);
    buffer[2 * t] = x;
    buffer[2 * t + 1] = 0.0f;
  }
  for (int32_t k = 0; k < n; ++k)
    same = same && memo.samples[size_t(k)] == std::bit_cast<uint32_t>(buffer[2 * size_t(k)]);
  if (same) {
    std::copy(memo.spectrum.begin(), memo.spectrum.end(), buffer);
    return;
  }
  memo.samples.resize(size_t(n));
  for (int32_t k = 0; k < n; ++k)
    memo.samples[size_t(k)] = std::bit_cast<uint32_t>(buffer[2 * size_t(k)]);
  ComplexFft(2 * n, -1, buffer, nullptr, nullptr);
  memo.spectrum.assign(buffer, buffer + 2 * size_t(n));
}

// The measurement pages' grid mapping, level and phase, the 260-degree unwrap and the smoothing.
void SpectrumToGrid(const float* buffer, int32_t n, double fs, GridAboveTop above, int32_t h,
                    float* level, float* phase) {
  GridPairs& g = g_extraction.grid;
  for (auto& p : g) p[0] = p[1] = 0.0f;
  GridMapping mapping;
  mapping.topHz = fs / 2.0;
  mapping.above = above;
  SpectrumOntoGrid(buffer, n, fs, mapping, g);
  for (int32_t j = 0; j < kGridPoints; ++j) {
    level[j] = kv::LevelDb(g[j][0], g[j][1]);
    phase[j] = kv::PhaseDeg(g[j][0], g[j][1]);
  }
  UnwrapGridPhase(phase, kExtractionUnwrapDegrees);
  SmoothGridValues(level, h);
  SmoothGridValues(phase, h);
}

MeasuredLevelBeyondGrid g_above;

// Where a converter's anti-alias filter may begin falling: the level read above the grid stops
// here.
constexpr double kConverterFlatShare = 0.45;
// Points read below the grid (the minimum-phase work grid's points below it).
constexpr int32_t kBeyondGridPoints = 80;

// The level (dB) of bins 0 .. n/2 of `buffer` about `hz`: their mean power over the grid's
// spacing centred on it (at least the nearest bin).
double BandLevelDb(const float* buffer, int32_t n, double fs, double hz, double ratio) {
  const double df = fs / n;
  const int32_t half = n / 2;
  int32_t lo = int32_t(std::ceil(hz / std::sqrt(ratio) / df));
  int32_t hi = int32_t(std::floor(hz * std::sqrt(ratio) / df));
  if (hi < lo) lo = hi = int32_t(std::lround(hz / df));
  lo = std::clamp(lo, 0, half);
  hi = std::clamp(hi, lo, half);
  double power = 0.0;
  for (int32_t k = lo; k <= hi; ++k)
    power += double{buffer[2 * k]} * buffer[2 * k] + double{buffer[2 * k + 1]} * buffer[2 * k + 1];
  return 10.0 * std::log10(power / (hi - lo + 1) + 1e-13);
}

// The measurement's level beyond the grid's ends from its transform, joined to the driver's
// levels at the grid's first and last points.
void ReadLevelBeyondGrid(const float* buffer, int32_t n, double fs, float bottomDb, float topDb) {
  MeasuredLevelBeyondGrid& a = g_above;
  a = MeasuredLevelBeyondGrid{};
  a.rateHz = fs;
  const double bottom = FrequencyGrid[0], top = FrequencyGrid[kGridPoints - 1];
  const double ratio = double{FrequencyGrid[kGridPoints - 1]} / FrequencyGrid[kGridPoints - 2];
  const double joinBelow = double{bottomDb} - BandLevelDb(buffer, n, fs, bottom, ratio);
  const double joinAbove = double{topDb} - BandLevelDb(buffer, n, fs, top, ratio);
  double hz = bottom;
  for (int32_t m = 0; m < kBeyondGridPoints && hz / ratio > fs / n; ++m) {
    hz /= ratio;
    a.belowHz.push_back(float(hz));
    a.belowDb.push_back(float(BandLevelDb(buffer, n, fs, hz, ratio) + joinBelow));
  }
  for (hz = top * ratio; hz <= kConverterFlatShare * fs; hz *= ratio) {
    a.aboveHz.push_back(float(hz));
    a.aboveDb.push_back(float(BandLevelDb(buffer, n, fs, hz, ratio) + joinAbove));
  }
}

// How far back the top octave's window reaches before the measurement window's first sample.
constexpr int32_t kTopReadLeadSamples = 64;

// The level over the octave below 0.45 x the rate (see MeasuredLevelBeyondGrid::topDb) from the
// measurement channel read from `first` with `lead` samples before it, into `buffer`.
void ReadTopOctave(const float* channel, int32_t first, int64_t lead, const float* window,
                   int32_t n, double fs, float* buffer) {
  static std::vector<float> extended;
  extended.assign(size_t(n), window[0]);
  std::copy_n(window, n - kTopReadLeadSamples, extended.begin() + kTopReadLeadSamples);
  WindowedTransform(channel, first, lead + kTopReadLeadSamples, extended.data(), n, buffer,
                    g_topMemo);
  MeasuredLevelBeyondGrid& a = g_above;
  const double ratio = double{FrequencyGrid[kGridPoints - 1]} / FrequencyGrid[kGridPoints - 2];
  const double top = kConverterFlatShare * fs;
  for (double hz = top; hz >= top / 2.0; hz /= ratio) {
    a.topHz.insert(a.topHz.begin(), float(hz));
    a.topDb.insert(a.topDb.begin(), float(BandLevelDb(buffer, n, fs, hz, ratio)));
  }
}

}  // namespace

const MeasuredLevelBeyondGrid& LastMeasuredLevelBeyondGrid() { return g_above; }

bool MinimumPhaseImpulsePresent(int32_t source) {
  if (source == kMpSourceEss) return EssRun.refImpulseFlag != 0 && EssRun.inImpulseFlag != 0;
  return MlsRun.refPeakIndex != 0 && MlsRun.inPeakIndex != 0;
}

int32_t ExtractMeasuredAmplitudePhase(plat::Hwnd owner, int32_t start, float delayMs,
                                      int32_t windowFirst) {
  const int32_t source = MinimumPhaseScreen.source;
  if (!MinimumPhaseImpulsePresent(source)) {
    WarnExtraction(owner, source == kMpSourceEss ? kMpNoEssText : kMpNoMlsText);
    return 1;
  }
  int32_t n = 0;
  double fs = 0.0;
  if (source == kMpSourceEss) {
    n = EssAnalysisPoints(EssSettings.lengthIndex);
    fs = EssRateHz(EssSettings.rateIndex);
  } else {
    n = int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
    fs = double(MlsRateHz(MlsSettings));
  }
  // The width as every conversion reads it: the whole text, at least the smallest width, at
  // most n - 1.
  if (const std::string refused =
          WindowWidthRefusal(MlsSettings.windowWidthText, n);
      !refused.empty()) {
    WarnExtraction(owner, refused.c_str());
    return 1;
  }
  const int32_t first = windowFirst < 0 ? start : std::min(windowFirst, start);
  if (first < 0 || int64_t(start) + n > kMlsChannelValues) {
    WarnExtraction(owner, kMpStartBeyondText);
    return 1;
  }
  // The levels added, each one finite number within a measurement's range.
  double addDb = 0.0, calibrationDb = 0.0;
  std::string levelFault = ValueTextFault("Add dB", MlsSettings.addDbText, -kLevelOffsetLimitDb,
                                          kLevelOffsetLimitDb, "dB", &addDb);
  if (levelFault.empty())
    levelFault = CalibrationTextFault(Preferences.generalTexts[kCalibrationDbText], &calibrationDb);
  if (!levelFault.empty()) {
    WarnExtraction(owner, levelFault.c_str());
    return 1;
  }
  DriverRecord* d = CurrentDriverRecord;
  float* buffer = ImpulseWorkArray;
  if (d == nullptr || TransferFunctionCurves == nullptr || ImpulseRefChannel == nullptr ||
      ImpulseInChannel == nullptr || TimeWindowA == nullptr || TimeWindowB == nullptr ||
      buffer == nullptr)
    return 1;

  ExtractionWork& w = g_extraction;
  const int32_t h = SmoothingHalfWidth(SmoothingSpan);
  const double df = fs / n;

  WindowedTransform(ImpulseRefChannel, kMpReferenceStart, 0, TimeWindowA, n, buffer,
                    g_referenceMemo);
  SpectrumToGrid(buffer, n, fs, GridAboveTop::RealAt1kHz, h, w.refLevel, w.refPhase);
  ReferenceLevelCorrection(w.refLevel, fs / 2.0, w.correction);

  const int64_t lead = WindowBLeadSamples(MlsSettings.windowType, MlsSettings.windowWidthText, n);
  WindowedTransform(ImpulseInChannel, first, lead, TimeWindowB, n, buffer, g_inMemo);
  // Only bins 0 .. N/2 are averaged onto the grid: the time origin is moved from the window's
  // first sample to the start, and the delay taken out, in those.
  RotateSpectrum(buffer, n / 2 + 1, df, double(start - first) / fs + double{delayMs} / 1000.0);
  SpectrumToGrid(buffer, n, fs, GridAboveTop::Keep, h, w.inLevel, w.inPhase);

  const double offset = addDb + calibrationDb;
  for (int32_t l = 0; l < kGridPoints; ++l) {
    // The measurement over the reference: the levels' difference raised by
    // the reference's largest level, the phases' difference.
    const double a = std::pow(10.0, (double{w.correction[l]} + w.inLevel[l]) / 20.0);
    const double p = (double{w.inPhase[l]} - w.refPhase[l]) / kDegreesPerRadianMls;
    const double re = a * std::cos(p), im = a * std::sin(p);
    w.spl[l] = float(kv::LevelDb(re, im) + offset);
    w.phase[l] = kv::PhaseDeg(re, im);
  }
  if (MlsSettings.mikeCalibrationOn == 1 && CalibrationCurveWork[0] != nullptr)
    ApplyCalibrationCurve(CalibrationCurveWork[0], w.spl, w.phase);
  if (MlsSettings.preampCalibrationOn == 1 && CalibrationCurveWork[1] != nullptr)
    ApplyCalibrationCurve(CalibrationCurveWork[1], w.spl, w.phase);

  ReadLevelBeyondGrid(buffer, n, fs, w.spl[0], w.spl[kGridPoints - 1]);
  ReadTopOctave(ImpulseInChannel, first, lead, TimeWindowB, n, fs, buffer);
  std::copy_n(w.spl, kGridPoints, d->curves.spl_db);
  std::copy_n(w.phase, kGridPoints, d->curves.spl_phase);
  float* level = TransferFunctionCurves[kMpMeasuredLevelCurve];
  float* phase = TransferFunctionCurves[kMpMeasuredPhaseCurve];
  float* unwrapped = TransferFunctionCurves[kMpUnwrappedPhaseCurve];
  for (int32_t l = 0; l < kGridPoints; ++l) {
    level[l] = w.spl[l];
    phase[l] = -w.phase[l];
  }
  UnwrapPhaseDegrees(phase, kExtractionCurveUnwrapDegrees, unwrapped);
  return 0;
}

}  // namespace kv
