#include "instruments/signal/spectrum_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "data/driver_plot_mapping.h"
#include "instruments/signal/lobe_power.h"

namespace kv {

SpectrumSettingsRecord SpectrumSettings;

namespace {

constexpr double kSpectrumPi = std::numbers::pi;
constexpr double kFloorPower = 1e-10;

struct LevelRow {
  double slope, linearOffset, warpedOffset;
};
// The offsets put the top of the plot at +9, +15, +30 or +60 dB of the labels
// and 0 dB at 10 log10 P = 167 (linear) or 166 (warped).
constexpr LevelRow kLevelRows[kSpectrumDbCount] = {
    {100.0, -1341.0, -1332.0}, {60.0, -673.0, -667.0}, {30.0, -171.0, -168.0}, {15.0, 80.0, 81.0}};

int32_t Bin(double f, double binHz) {
  return int32_t(f / binHz);
}

constexpr int32_t kRectangularWindow = 2;
constexpr int32_t kSemiRectangularWindow = 4;
// The largest change of the THD reading, relative, that the fundamental's leakage may cause: half
// the 1 % the read-out is held to, the rest left to what the bound does not see (the 16-bit
// steps, the lobe sums of tones at different offsets from the bins).
constexpr double kLeakageShare = 0.005;

// The rectangular window's kernel of kSpectrumFrames frames at x block bins from a tone, its
// amplitude there relative to the tone's: sin(pi x) / (M sin(pi x / M)).
double RectangularKernel(double x) {
  const double m = kSpectrumFrames;
  const double d = m * std::sin(kSpectrumPi * x / m);
  return d == 0.0 ? 1.0 : std::sin(kSpectrumPi * x) / d;
}

// sum of cos(t (k - M/2)) over k = a..b: the real part of the geometric sum, t in radians a frame.
double CentredCosineSum(double t, int32_t a, int32_t b) {
  const double n = b - a + 1;
  const double half = std::sin(t / 2.0);
  // sin(n t / 2) / sin(t / 2), its limit where t is a whole number of turns.
  const double ratio =
      std::fabs(half) < 1e-300 ? n * std::cos(n * t / 2.0) / std::cos(t / 2.0) : std::sin(n * t / 2.0) / half;
  // The sum's middle frame (a + b) / 2 lies (a + b) / 2 - M/2 from the centre.
  return std::cos(t * ((a + b) / 2.0 - kSpectrumFrames / 2.0)) * ratio;
}

// The "Semi-Rectangular" window's kernel at x block bins, relative to its value at the tone. The
// window, symmetric about frame M/2, is 1.2 less 0.6 (1 + cos(8 pi k / M)) over the tapers
// k < M/8 and k >= 7M/8, so its transform with the linear phase taken out is the sum of
// cos(t (k - M/2)) w[k] over those ranges in closed form (t = 2 pi x / M).
double SemiRectangularKernelSum(double x) {
  constexpr int32_t m = kSpectrumFrames;
  const double t = 2.0 * kSpectrumPi * x / m, turn = 8.0 * kSpectrumPi / m;
  const auto tapers = [&](double u) {
    return CentredCosineSum(u, 0, m / 8 - 1) + CentredCosineSum(u, 7 * m / 8, m - 1);
  };
  return 1.2 * CentredCosineSum(t, 0, m - 1) -
         0.6 * (tapers(t) + 0.5 * (tapers(t - turn) + tapers(t + turn)));
}

double SemiRectangularKernel(double x) {
  static const double atTone = SemiRectangularKernelSum(0.0);
  return SemiRectangularKernelSum(x) / atTone;
}

// The kernel of the windows whose side lobes may carry the fundamental into its harmonics' lobes.
double LeakingKernel(int32_t windowIndex, double x) {
  return windowIndex == kRectangularWindow ? RectangularKernel(x) : SemiRectangularKernel(x);
}

// The bound of the fundamental's leakage into the harmonics' lobes under the rectangular or
// semi-rectangular window, as a share of the harmonic power H read there. With the window's
// linear phase taken out (both are symmetric), the bins b of harmonic h's lobe hold
// r g_b e^ia + p_b e^ib + q_b e^ic: its own kernel g_b = K(b - h F0) at r = sqrt(P_h / F) of the
// fundamental's amplitude, and the fundamental's two images p_b = K(b - F0) and q_b = K(b + F0),
// at phases the power spectrum does not tell.
// Whatever the phases, the lobe's power moves from r^2 |g|^2 by at most
// 2 r (|g.p| + |g.q|) + (|p| + |q|)^2; summed over the harmonics, over A sum r^2 (A = |g|^2,
// the lobe's sum of a unit tone at the fundamental's offset). `centre` is F0 in transform bins,
// two to a block bin; `parts` the harmonics' lobe sums P_h over the fundamental's F.
double LeakageShare(int32_t windowIndex, double centre, double lobe, const double* parts, int32_t count) {
  const double toBlock = double(kSpectrumFrames) / kSpectrumFftPoints;
  const auto kernel = [&](double x) { return LeakingKernel(windowIndex, x); };
  double unit = 0.0;  // A
  for (int32_t b = int32_t(std::ceil(centre - lobe)); b <= int32_t(std::floor(centre + lobe)); ++b) {
    const double k = kernel((b - centre) * toBlock);
    unit += k * k;
  }
  double moved = 0.0, read = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double at = (i + 2) * centre;
    const double r = std::sqrt(parts[i]);
    double gp = 0.0, gq = 0.0, pp = 0.0, qq = 0.0;
    for (int32_t b = int32_t(std::ceil(at - lobe)); b <= int32_t(std::floor(at + lobe)); ++b) {
      const double g = kernel((b - at) * toBlock);
      const double p = kernel((b - centre) * toBlock);
      const double q = kernel((b + centre) * toBlock);
      gp += g * p;
      gq += g * q;
      pp += p * p;
      qq += q * q;
    }
    const double images = std::sqrt(pp) + std::sqrt(qq);
    moved += 2.0 * r * (std::fabs(gp) + std::fabs(gq)) + images * images;
    read += unit * parts[i];
  }
  return read > 0.0 ? moved / read : HUGE_VAL;
}

}  // namespace

void BuildSpectrumGrid(double startHz, double stopHz, float* f) {
  const double ratio = stopHz / startHz;
  for (int32_t i = 0; i < kSpectrumPoints; ++i)
    f[i] = float(startHz * std::pow(ratio, double(i) / kSpectrumPoints));
}

double SpectrumLevel(double power, int32_t dbIndex, bool warped) {
  const LevelRow& r = kLevelRows[std::clamp(dbIndex, 0, kSpectrumDbCount - 1)];
  return r.slope * std::log10(power + kFloorPower) + (warped ? r.warpedOffset : r.linearOffset);
}

double SpectrumLevelLimited(double power, int32_t dbIndex, bool warped) {
  const double y = SpectrumLevel(power, dbIndex, warped);
  if (!(y >= 1.0)) return 1.0;  // a NaN power reads as the floor
  return std::min(y, double(kSpectrumTop));
}

int32_t SpectrumDbLabel(int32_t dbIndex, int32_t row) {
  static constexpr int32_t kStep[kSpectrumDbCount] = {3, 5, 10, 20};
  const int32_t step = kStep[std::clamp(dbIndex, 0, kSpectrumDbCount - 1)];
  return 3 * step - step * row;
}

double SpectrumWindowValue(int32_t index, int32_t k, int32_t m) {
  const double q = 2.0 * kSpectrumPi / m;
  const double kq = k * q;
  switch (index) {
    case 0:
      return 0.42 - 0.5 * std::cos(kq) + 0.08 * std::cos(2.0 * kq);
    case 1:
      return 1.0 - std::cos(kq);
    case 2:
      return 1.0;
    case 3:
      return 1.0 - 1.24 * std::cos(kq) + 0.244 * std::cos(2.0 * kq) - 0.00305 * std::cos(3.0 * kq);
    default:
      if (k < m / 8 || k >= 7 * m / 8) return 0.6 * (1.0 - std::cos(k * 8.0 * kSpectrumPi / m));
      return 1.2;
  }
}

void FillSpectrumWindow(int32_t index, int32_t m, float* w) {
  for (int32_t k = 0; k < m; ++k) w[k] = float(SpectrumWindowValue(index, k, m));
}

namespace {

struct WindowSums {
  double sum = 0.0, squares = 0.0;
};

WindowSums SpectrumWindowSums(int32_t index) {
  WindowSums s;
  for (int32_t k = 0; k < kSpectrumFrames; ++k) {
    const double w = float(SpectrumWindowValue(index, k, kSpectrumFrames));
    s.sum += w;
    s.squares += w * w;
  }
  return s;
}

}  // namespace

double SpectrumWindowPowerScale(int32_t index) {
  // A sine of peak a in both channels sums to 2a; its bin on a bin holds (2a / 2 x sum w)^2.
  constexpr double kFullScalePeak = 32767.0;
  constexpr double kZeroDbPower = 167.0;  // 10 log10 P drawn at the plot's 0 dB
  const double peak = kFullScalePeak * SpectrumWindowSums(index).sum;
  return std::pow(10.0, kZeroDbPower / 10.0) / (peak * peak);
}

double SpectrumNoiseBins(int32_t index) {
  const WindowSums s = SpectrumWindowSums(index);
  return double(kSpectrumFftPoints) * s.squares / (s.sum * s.sum);
}

double WarpedFrequency(double f, double fs, double lambda) {
  const double w = 2.0 * kSpectrumPi * f / fs;
  const double l2 = lambda * lambda;
  return fs / (2.0 * kSpectrumPi) *
         std::atan(std::sin(w) * (1.0 - l2) / (std::cos(w) * (1.0 + l2) - 2.0 * lambda));
}

int32_t WarpTapCount(double f1, double fw, int32_t previous) {
  const double w = std::fabs(f1 / fw * 0.95 * kWarpedFftPoints);
  if (std::isnan(w)) return std::clamp(previous, 1, kWarpMaxTaps);
  if (w >= kWarpMaxTaps) return kWarpMaxTaps;
  return std::max(int32_t(w), 1);
}

int32_t LimitWarpFactor(int32_t factor) {
  return std::clamp(factor, kWarpFactorLow, kWarpFactorHigh);
}

namespace {

// One value through every section, in order.
void ChainOneValue(float x, float* s, int32_t taps, float lambda) {
  float c = 0.0f;
  for (int32_t j = 0; j < taps; ++j) {
    const float y = lambda * (s[j] - x) + c;
    c = s[j];
    x = y;
    s[j] = y;
  }
}

// Values at once in a wavefront: at step t, value i of the group is in section t - i and reads
// the state that value i - 1 produced there one step before (its current x), so the group's
// values run as independent chains, four to a vector. Each value meets each section with the
// same operations in the same order as ChainOneValue; the last value of the group writes the
// states back, and the first reads them.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));
constexpr int32_t kVectors = 4;
constexpr int32_t kWave = 4 * kVectors;

// {a[k], b[0], b[1], b[2]}: b moved up one lane with a's lane k in front, in either compiler's
// spelling of the shuffle.
template <int kLane>
inline Floats4 SpectrumShiftIn(Floats4 a, Floats4 b) {
#if defined(__clang__)
  return __builtin_shufflevector(a, b, kLane, 4, 5, 6);
#else
  return __builtin_shuffle(a, b, Ints4{kLane, 4, 5, 6});
#endif
}

template <bool kMasked>
inline void WaveStep(int32_t t, int32_t taps, float* s, Floats4 lambda, Floats4 (&x)[kVectors],
                     Floats4 (&c)[kVectors]) {
  const float in = t < taps ? s[t] : 0.0f;
  Floats4 sv[kVectors];
  sv[0] = SpectrumShiftIn<0>(Floats4{in, in, in, in}, x[0]);
  for (int32_t v = 1; v < kVectors; ++v) sv[v] = SpectrumShiftIn<3>(x[v - 1], x[v]);
  for (int32_t v = 0; v < kVectors; ++v) {
    const Floats4 y = lambda * (sv[v] - x[v]) + c[v];
    if constexpr (kMasked) {
      // Lane i takes part while its section t - i lies in 0..taps-1.
      const Ints4 lane = Ints4{0, 1, 2, 3} + 4 * v;
      const Ints4 on = (lane <= t) & (lane > t - taps);
      x[v] = (Floats4)((on & (Ints4)y) | (~on & (Ints4)x[v]));
      c[v] = (Floats4)((on & (Ints4)sv[v]) | (~on & (Ints4)c[v]));
    } else {
      x[v] = y;
      c[v] = sv[v];
    }
  }
  const int32_t out = t - (kWave - 1);
  if (out >= 0 && out < taps) s[out] = x[kVectors - 1][3];
}

void ChainGroup(const float* u, float* s, int32_t taps, float lambda) {
  Floats4 x[kVectors], c[kVectors];
  for (int32_t v = 0; v < kVectors; ++v) {
    x[v] = Floats4{u[4 * v], u[4 * v + 1], u[4 * v + 2], u[4 * v + 3]};
    c[v] = Floats4{0.0f, 0.0f, 0.0f, 0.0f};
  }
  const Floats4 l{lambda, lambda, lambda, lambda};
  const int32_t full = std::min(taps, kWave - 1);
  int32_t t = 0;
  for (; t < full; ++t) WaveStep<true>(t, taps, s, l, x, c);
  for (; t < taps; ++t) WaveStep<false>(t, taps, s, l, x, c);
  for (; t < taps + kWave - 1; ++t) WaveStep<true>(t, taps, s, l, x, c);
}

}  // namespace

void RunWarpedChain(const float* u, int32_t frames, float* s, int32_t taps, float lambda) {
  int32_t k = 0;
  if (taps >= kWave)
    for (; k + kWave <= frames; k += kWave) ChainGroup(u + k, s, taps, lambda);
  for (; k < frames; ++k) ChainOneValue(u[k], s, taps, lambda);
}

void SumSpectrumCapture(const std::byte* data, int32_t frames, bool is24In32, const float* window,
                        float* out, int32_t stride, float* peak1, float* peak2) {
  float p1 = *peak1, p2 = *peak2;
  for (int32_t k = 0; k < frames; ++k) {
    float a, b;
    if (is24In32) {
      int32_t v[2];
      std::memcpy(v, data + size_t(k) * 8, sizeof v);
      a = float(v[0] / 65000);
      b = float(v[1] / 65000);
    } else {
      int16_t v[2];
      std::memcpy(v, data + size_t(k) * 4, sizeof v);
      a = float(v[0]);
      b = float(v[1]);
    }
    p1 = std::max(p1, std::fabs(a));
    p2 = std::max(p2, std::fabs(b));
    out[size_t(k) * size_t(stride)] = window != nullptr ? a * window[k] + b * window[k] : a + b;
  }
  *peak1 = p1;
  *peak2 = p2;
}

void SpectrumBinPowers(const float* transform, int32_t count, float* power, double scale) {
  for (int32_t k = 0; k < count; ++k) {
    const double re = transform[2 * k], im = transform[2 * k + 1];
    power[k] = float((re * re + im * im) * scale);
  }
}

int32_t AnalyseSpectrumBands(const float* power, double binHz, const float* f, int32_t dbIndex,
                             float* bandPower, float* levels, float* peakHold) {
  int32_t peak = -1;
  float best = float(kFloorPower);
  for (int32_t i = 0; i < kSpectrumPoints - 1; ++i) {
    const int32_t k0 = Bin(f[i], binHz);
    const int32_t k1 = std::min(Bin(f[i + 1], binHz), kSpectrumHighestBin);
    float largest = 0.0f;
    bool any = false;
    for (int32_t k = std::max(k0, 0); k <= k1; ++k) {
      largest = std::max(largest, power[k]);
      any = true;
    }
    const float y = float(any ? SpectrumLevelLimited(largest, dbIndex, false) : 1.0);
    levels[i] = y;
    bandPower[i] = any ? std::max(largest + float(kFloorPower), float(kFloorPower))
                       : float(kFloorPower);
    peakHold[i] = std::max(peakHold[i], y);
    if (bandPower[i] > best) {
      best = bandPower[i];
      peak = i;
    }
  }
  return peak;
}

double SpectrumBandPower(const float* power, double binHz, double lo, double hi) {
  const double a = std::max(lo / binHz, -0.5);
  const double b = std::min(hi / binHz, kSpectrumHighestBin + 0.5);
  double sum = 0.0;
  if (!(b > a)) return sum;
  const int32_t last = std::min(int32_t(std::floor(b + 0.5)), kSpectrumHighestBin);
  for (int32_t k = std::max(int32_t(std::floor(a + 0.5)), 0); k <= last; ++k) {
    const double inside = std::min(b, k + 0.5) - std::max(a, k - 0.5);
    if (inside > 0.0) sum += double(power[k]) * inside;
  }
  return sum;
}

void AccumulateOctaveSums(const float* power, double binHz, const float* f, double ratio,
                          double noiseBins, float* octaveSum) {
  int32_t a = 0, b = 0, n = 0;
  while (b <= kSpectrumPoints - 2) {
    if (ratio * f[a] < f[b]) {
      const double band = SpectrumBandPower(power, binHz, f[a], f[b]) / noiseBins;
      for (int32_t j = 0; j < n; ++j) octaveSum[b - n + j] += float(band);
      n = 0;
      a = b;
    } else {
      ++b;
      ++n;
    }
  }
  // The points past the last closed band: their band is as wide as the others (the axis steps
  // evenly in ratio) and its bins lie in the transform, though its end lies past the axis's.
  if (n > 0 && f[1] > f[0]) {
    const double step = double(f[1]) / f[0];
    double top = f[a];
    while (!(ratio * f[a] < top)) top *= step;
    const double band = SpectrumBandPower(power, binHz, f[a], top) / noiseBins;
    for (int32_t j = a; j < b; ++j) octaveSum[j] += float(band);
  }
}

double OctaveCurveHeight(double powerSum, double averages, int32_t dbIndex) {
  const double y = SpectrumLevel(powerSum / std::max(averages, 1.0), dbIndex, false);
  if (!(y > 0.0)) return 0.0;
  return std::min(y, double(kSpectrumTop));
}

double SpectrumLobeBins(int32_t index) {
  static constexpr double kLobeBins[kSpectrumWindowCount] = {6.0, 4.0, 2.0, 7.0, 4.0};
  return kLobeBins[std::clamp(index, 0, kSpectrumWindowCount - 1)];
}

double SpectrumThdPercent(const float* power, double binHz, const float* f, int32_t p, double fs,
                          int32_t windowIndex) {
  if (p < 0 || p >= kSpectrumPoints - 1) return kSpectrumThdNoReading;
  const auto bin = [&](int32_t k) { return double(power[k]); };
  const int32_t last = kSpectrumHighestBin;
  const double lobe = SpectrumLobeBins(windowIndex);
  // The strongest bin of the peak point's band, then the tone's own frequency in bins.
  const int32_t k0 = std::clamp(Bin(f[p], binHz), 0, last);
  const int32_t k1 = std::clamp(Bin(f[p + 1], binHz), k0, last);
  int32_t peak = k0;
  for (int32_t k = k0; k <= k1; ++k)
    if (power[k] > power[peak]) peak = k;
  const double centre = LobeCentre(bin, peak, lobe, last);
  const double nyquist = fs / 2.0;
  if (!(centre > 2.0 * lobe) || !(centre * binHz < nyquist)) return kSpectrumThdNoReading;
  const double fundamental = MainLobeSum(bin, centre, lobe, last);
  double harmonics = 0.0;
  double parts[49];  // each harmonic's lobe sum over the fundamental's
  int32_t harmonicCount = 0;
  for (int32_t h = 2; h <= 50; ++h) {
    const double fh = h * centre * binHz;
    if (!(fh < nyquist) || !(fh <= f[kSpectrumPoints - 2])) break;
    const double part = MainLobeSum(bin, h * centre, lobe, last);
    harmonics += part;
    parts[harmonicCount++] = fundamental > 0.0 ? part / fundamental : 0.0;
  }
  if (!(fundamental > 0.0) || !(harmonics > 0.0)) return kSpectrumThdNoReading;
  // A reading that may lie more than kLeakageShare off: the power H may move by
  // 1 - (1 - share)^2 of itself.
  if ((windowIndex == kRectangularWindow || windowIndex == kSemiRectangularWindow) &&
      !(LeakageShare(windowIndex, centre, lobe, parts, harmonicCount) <=
        1.0 - (1.0 - kLeakageShare) * (1.0 - kLeakageShare))) {
    return windowIndex == kRectangularWindow ? kSpectrumThdWindowLeaks : kSpectrumThdSemiRectangularLeaks;
  }
  return std::sqrt(harmonics / (fundamental + harmonics)) * 100.0;
}

void SpectrumThdText(double thdPercent, char* text, int32_t size) {
  if (thdPercent >= 0.0)
    std::snprintf(text, size_t(size), "THD: %.3f %%", thdPercent);
  else if (thdPercent == kSpectrumThdWindowLeaks)
    std::snprintf(text, size_t(size), "THD: NOT WITH RECTANGULAR - USE HANNING");
  else if (thdPercent == kSpectrumThdSemiRectangularLeaks)
    std::snprintf(text, size_t(size), "THD: NOT WITH SEMI-RECTANGULAR - USE HANNING");
  else
    std::snprintf(text, size_t(size), "THD: ERROR");
}

int32_t SpectrumGridSteps(double fmin, double fmax, float* steps, int32_t max) {
  const DriverPlotAxis axis{float(fmin), float(fmax), 0.0f, 0.0f};
  return std::min(DriverPlotGridFrequencies(axis, steps, max), max);
}

bool SpectrumGridLabel(double f, double fmin, char* text, int32_t size) {
  // The range's start itself stays bare below 7 Hz.
  if (f < 7.0 && f <= fmin) {
    if (size > 0) text[0] = '\0';
    return false;
  }
  return DriverPlotFrequencyLabel(float(f), text, size_t(size));
}

int32_t WarpedGridSteps(double fs, double lambda, double* steps, double* warped, int32_t max) {
  int32_t n = 0;
  double f = 10.0;
  double fw = WarpedFrequency(f, fs, lambda);
  // Past the tangent's pole fw turns negative (at rates whose fs / 4 lies below the
  // top), so the steps end there too.
  while (fw >= 1.0 && fw < kWarpedTopHz && n < max) {
    steps[n] = f;
    warped[n] = fw;
    ++n;
    f += f < 100.0 ? 10.0 / lambda : 20.0 / lambda;
    const double next = WarpedFrequency(f, fs, lambda);
    if (next <= fw) break;
    fw = next;
  }
  return n;
}

}  // namespace kv
