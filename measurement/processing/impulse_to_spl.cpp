#include "measurement/processing/impulse_to_spl.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

#include "numerics/constants.h"
#include "numerics/fft.h"
#include "shell/child_window_rules.h"

namespace kv {

namespace {

using SplComplex = std::complex<double>;

// Level and phase of the grid spectrum into {dB, degrees} pairs: the phase unwrapped at half a
// turn, then both smoothed over 2m + 1 points.
void SmoothedLevelAndPhase(const GridPairs& h, int32_t m, GridPairs& out) {
  float level[kGridPoints], phase[kGridPoints];
  for (int32_t j = 0; j < kGridPoints; ++j) {
    level[j] = LevelDb(h[j][0], h[j][1]);
    phase[j] = PhaseDeg(h[j][0], h[j][1]);
  }
  UnwrapGridPhase(phase);
  SmoothGridValues(level, m);
  SmoothGridValues(phase, m);
  for (int32_t j = 0; j < kGridPoints; ++j) {
    out[j][0] = level[j];
    out[j][1] = phase[j];
  }
}

// Level and phase of the complex mean over 2m + 1 grid points, the ends copied inward: the
// reference of the variable window, whose phase is not unwrapped.
void ComplexSmoothedLevelAndPhase(const GridPairs& h, int32_t m, GridPairs& out) {
  for (int32_t i = m; i < kGridPoints - m; ++i) {
    double re = 0.0, im = 0.0;
    for (int32_t j = i - m; j <= i + m; ++j) {
      re += h[j][0];
      im += h[j][1];
    }
    re /= double(2 * m + 1);
    im /= double(2 * m + 1);
    out[i][0] = LevelDb(re, im);
    out[i][1] = PhaseDeg(re, im);
  }
  for (int32_t j = 0; j < m; ++j) {
    out[j][0] = out[m][0];
    out[j][1] = out[m][1];
    out[kGridPoints - 1 - j][0] = out[kGridPoints - 1 - m][0];
    out[kGridPoints - 1 - j][1] = out[kGridPoints - 1 - m][1];
  }
}

SplComplex PolarDbDegrees(double db, double degrees) {
  return std::polar(std::pow(10.0, 0.05 * db), degrees / kCurveDegreesPerRadian);
}

// The band of a conversion's curves: where it wrote them, the points it measured, and a digest
// of what it wrote, so that values changed since are not taken for it. One entry for each curve
// pair the conversions write (the SPL and the impedance of the current driver), the newest
// conversion of a pair replacing its entry.
struct MeasuredBand {
  const float* value = nullptr;
  const float* phase = nullptr;
  int32_t points = kGridPoints;
  uint64_t digest = 0;
};
constexpr int32_t kMeasuredBands = 4;
MeasuredBand g_measuredBands[kMeasuredBands];
int32_t g_nextMeasuredBand = 0;

uint64_t CurveDigest(const float* spl, const float* phase) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the bytes of both curves
  for (const float* curve : {spl, phase}) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(curve);
    for (size_t k = 0; k < sizeof(float) * size_t(kGridPoints); ++k) {
      h ^= bytes[k];
      h *= 1099511628211ull;
    }
  }
  return h;
}

}  // namespace

std::string WindowPeakRefusal(const float* channel, int64_t values, int64_t first,
                              const float* window, int32_t n) {
  if (channel == nullptr || window == nullptr || n <= 0) return {};
  int32_t begin = 0;
  while (begin < n && window[begin] == 0.0f) ++begin;
  int32_t end = n;
  while (end > begin && window[end - 1] == 0.0f) --end;
  const int64_t last = std::min(values, std::max(int64_t(n), first + n));
  int64_t peak = -1;
  float top = 0.0f;
  for (int64_t i = 0; i < last; ++i)
    if (std::fabs(channel[i]) > top) {
      top = std::fabs(channel[i]);
      peak = i;
    }
  if (peak < 0) return {};
  const int64_t at = peak - first;
  const double weight = at >= begin && at < end ? std::fabs(double(window[at])) : 0.0;
  if (weight >= kLeastPeakWeight) return {};
  char text[256];
  const long long from = first + begin, to = first + end - 1;
  if (weight == 0.0)
    std::snprintf(text, sizeof text,
                  "The Impulse Peak At Sample %lld Lies Outside The Time Window (Samples %lld To "
                  "%lld)\nPlease Re-position OR Widen The Time Window",
                  static_cast<long long>(peak), from, to);
  else
    std::snprintf(text, sizeof text,
                  "The Time Window (Samples %lld To %lld) Keeps %.0f%% Of The Energy Of The "
                  "Impulse Peak At Sample %lld\nPlease Re-position OR Widen The Time Window",
                  from, to, 100.0 * weight * weight, static_cast<long long>(peak));
  return text;
}

void WindowedHalfSpectrum(const float* channel, int64_t values, int64_t first, const float* window,
                          int32_t n, float* fft, int64_t origin) {
  float* reals = fft + n + kHalfSpectrumRealsOffset;
  const int64_t lo = std::clamp<int64_t>(-first, 0, n);
  const int64_t hi = std::clamp<int64_t>(values - first, lo, n);
  std::fill(reals, reals + lo, 0.0f);
  for (int64_t k = lo; k < hi; ++k) reals[k] = channel[first + k] * window[k];
  std::fill(reals + hi, reals + n, 0.0f);
  if (n > 0) std::rotate(reals, reals + ((origin % n) + n) % n, reals + n);
  RealFftForward(n, reals, fft);
}

float LevelDb(double re, double im) {
  return float(10.0 * std::log10(re * re + im * im + 1e-13));
}

float PhaseDeg(double re, double im) {
  return float(std::atan2(im, re == 0.0 ? 1e-9 : re) * kCurveDegreesPerRadian);
}

void RotateSpectrum(float* x, int32_t n, double df, double tau) {
  if (tau == 0.0) return;
  // e^(j theta k) by a running product in double, set exactly every 1024 bins.
  const double step = 2.0 * 3.14159265358979323846 * df * tau;
  const SplComplex w = std::polar(1.0, step);
  SplComplex z = 1.0;
  for (int32_t k = 0; k < n; ++k) {
    if ((k & 1023) == 0) z = std::polar(1.0, step * k);
    const double re = x[2 * k], im = x[2 * k + 1];
    x[2 * k] = float(re * z.real() - im * z.imag());
    x[2 * k + 1] = float(re * z.imag() + im * z.real());
    z *= w;
  }
}

void ApplyCalibrationCurve(const float* pairs, float* spl, float* phase) {
  for (int32_t i = 0; i < kGridPoints; ++i) {
    // The level divides in dB, exactly: a trip through the complex value would add the
    // conversion's power floor and lift a level offset far down (-200 dB) off its value.
    spl[i] = float(double(spl[i]) - double(pairs[2 * i]));
    const SplComplex turn = std::polar(1.0, (double(phase[i]) - pairs[2 * i + 1]) /
                                                kCurveDegreesPerRadian);
    phase[i] = PhaseDeg(turn.real(), turn.imag());
  }
}

void RunSplPasses(const SplPassSettings& s, SplPassCurves& work, float* spl, float* phase) {
  const double df = s.rate / s.n;
  // Every point below the Nyquist frequency read at its own frequency; above it the reference
  // holds its value at 1 kHz (no correction there) and the measurement nothing.
  GridMapping reference;
  reference.topHz = s.rate / 2.0;
  reference.above = GridAboveTop::RealAt1kHz;
  GridMapping measurement;
  measurement.topHz = s.rate / 2.0;
  measurement.above = GridAboveTop::Fill;
  GridPairs h;

  // The grid reads bins 0 .. n/2 only: the half spectrum of the real transforms.
  const int32_t bins = s.n / 2 + 1;
  WindowedHalfSpectrum(s.ref, s.refValues, kSplReferenceFirstSample, s.refWindow, s.n, s.fft);
  if (s.symmetric) RotateSpectrum(s.fft, bins, df, kSplSymmetricReferenceAdvance / s.rate);
  SpectrumOntoGrid(s.fft, s.n, s.rate, reference, h);
  if (s.complexReferenceSmoothing)
    ComplexSmoothedLevelAndPhase(h, s.halfWidth, work.reference);
  else
    SmoothedLevelAndPhase(h, s.halfWidth, work.reference);
  float refLevel[kGridPoints];
  for (int32_t j = 0; j < kGridPoints; ++j) refLevel[j] = work.reference[j][0];
  ReferenceLevelCorrection(refLevel, s.rate / 2.0, work.correction);

  if (s.measuredSpectrum) {
    s.measuredSpectrum(s.fft);
  } else {
    WindowedHalfSpectrum(s.in, s.inValues, s.inStart, s.inWindow, s.n, s.fft, s.inOrigin);
    RotateSpectrum(s.fft, bins, df, s.pulseDelaySeconds);
  }
  SpectrumOntoGrid(s.fft, s.n, s.rate, measurement, h);
  SmoothedLevelAndPhase(h, s.halfWidth, work.measurement);

  for (int32_t j = 0; j < kGridPoints; ++j) {
    SplComplex y = PolarDbDegrees(work.measurement[j][0], work.measurement[j][1]);
    if (s.referenceCorrection) y *= PolarDbDegrees(work.correction[j], -work.reference[j][1]);
    spl[j] = float(LevelDb(y.real(), y.imag()) + s.offsetDb);
    phase[j] = PhaseDeg(y.real(), y.imag());
  }
  if (s.mike != nullptr) ApplyCalibrationCurve(&s.mike[0][0], spl, phase);
  if (s.preamp != nullptr) ApplyCalibrationCurve(&s.preamp[0][0], spl, phase);
  const double nyquist = s.rate / 2.0;
  NoteMeasuredBand(spl, phase,
                   s.excitedTopHz > 0.0 ? std::min(s.excitedTopHz, nyquist) : nyquist);
}

void NoteMeasuredBand(const float* value, const float* phase, double topHz) {
  if (value == nullptr || phase == nullptr) return;
  int32_t measured = 0;
  while (measured < kGridPoints && FrequencyGrid[measured] < topHz) ++measured;
  MeasuredBand* entry = nullptr;
  for (MeasuredBand& b : g_measuredBands)
    if (b.value == value) entry = &b;
  if (entry == nullptr) {
    entry = &g_measuredBands[g_nextMeasuredBand];
    g_nextMeasuredBand = (g_nextMeasuredBand + 1) % kMeasuredBands;
  }
  *entry = {value, phase, measured, CurveDigest(value, phase)};
}

int32_t MeasuredCurvePoints(const float* value, const float* phase) {
  if (value == nullptr || phase == nullptr) return kGridPoints;
  for (const MeasuredBand& b : g_measuredBands)
    if (b.value == value && b.phase == phase && CurveDigest(value, phase) == b.digest)
      return b.points;
  return kGridPoints;
}

void ComputeGroupDelayCurve(const float* phase, const float* grid, int32_t span, float* gd) {
  float unwrapped[kGridPoints];
  UnwrapPhaseDegrees(phase, kHalfPhaseTurn, unwrapped);
  float raw[kGridPoints];
  for (int32_t i = 1; i < kGridPoints; ++i) {
    const double dPhi = (double(unwrapped[i]) - unwrapped[i - 1]) / kCurveDegreesPerRadian;
    const double df = double(grid[i]) - double(grid[i - 1]);
    raw[i] = df != 0.0 ? float(-1000.0 * dPhi / (kExactTwoPi * df)) : 0.0f;
  }
  raw[0] = raw[1];
  std::copy_n(raw, kGridPoints, gd);
  const int32_t g = 2 * span;
  for (int32_t i = g; g > 0 && i <= kGridPoints - 1 - g; ++i) {
    double sum = 0.0;
    for (int32_t j = i - g; j <= i + g; ++j) sum += raw[j];
    gd[i] = float(sum / (2 * g + 1));
  }
  gd[0] = gd[1];
  gd[kGridPoints - 1] = gd[kGridPoints - 2];
}

}  // namespace kv
