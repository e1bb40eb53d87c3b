/*
 * Measures, per log-spaced band and as one percentage, how far a signal departs from coherence
 * with its reference. AnalyseNcdFrame runs a frame: it windows and transforms both blocks, reduces
 * them to band means and powers, optionally normalises the reference, then adds the means to the
 * run's sums. Those sums live in NcdAnalysis, so ClearRun must precede a run's first frame, the
 * window must already be built, and the options' frame count must match the frames added.
 */
#include "instruments/signal/ncd_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "measurement/processing/channel_difference.h"
#include "numerics/fft.h"

namespace kv {

NcdSettingsRecord NcdSettings;

namespace {

constexpr double kNcdPi = std::numbers::pi;
constexpr double kNcdFloor = 1e-13;
constexpr double kNcdLevelFloor = 1e-10;

struct NcdLevelRow {
  double a, b;
};
// Indexed by resolution. In row 2 a band power of 1e10 is drawn at 30 x 10 - 126 = 174.
constexpr NcdLevelRow kNcdLevelRows[4] = {{100.0, -1260.0}, {60.0, -612.0}, {30.0, -126.0}, {15.0, 117.0}};

}  // namespace

double NcdReferenceGain(int32_t position) {
  return (25000 - position) * 0.0001;
}

double NcdWindowValue(int32_t type, int32_t i, int32_t count) {
  const double x = 2.0 * kNcdPi * i / count;
  switch (type) {
    case 0:
      return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x);
    case 1:
      return 1.0 - std::cos(x);
    case 2:
      return std::sin(x / 2.0);
    case 3:
      return 1.0 - 1.24 * std::cos(x) + 0.244 * std::cos(2.0 * x) - 0.00305 * std::cos(3.0 * x);
    default:
      // At i = count / 16 the cosine's argument is pi, so the taper reaches 0.6 x 2 = 1.2 and
      // meets the flat part without a step.
      if (i < count / 16 || i >= 15 * (count / 16)) return 0.6 * (1.0 - std::cos(16.0 * kNcdPi * i / count));
      return 1.2;
  }
}

void BuildNcdWindow(int32_t type, float* window, int32_t count) {
  for (int32_t i = 0; i < count; ++i) window[i] = float(NcdWindowValue(type, i, count));
}

int32_t NcdDelaySamples(double rate, double delayMs) {
  if (!(delayMs > 0.0)) return 0;
  // The added 1 gives even a tiny delay one sample: 0.01 ms at 48 kHz is trunc(1.48) = 1. The
  // limit is tested before the cast can overflow.
  const double d = std::trunc(rate * 0.001 * delayMs + 1.0);
  return d >= kNcdMaxDelay ? kNcdMaxDelay : int32_t(d);
}

double ClampNcdFrequency(double hz) {
  if (!(hz > 1.0)) return 1.0;
  return hz > 98686.91 ? kNcdTopHz : hz;
}

int32_t NcdAxisIndex(const float* f, double hz) {
  int32_t index = 0;
  for (int32_t i = 0; i < kNcdGridPoints; ++i)
    if (double(f[i]) <= hz) index = i;
  return index;
}

double NcdDisplayLevel(double level, int32_t resolution) {
  const NcdLevelRow& r = kNcdLevelRows[std::clamp(resolution, 0, 3)];
  return std::clamp(r.a * std::log10(level + kNcdLevelFloor) + r.b, 1.0, 420.0);
}

double NcdDisplayValue(double gamma2) {
  // A coherence of 0.99 leaves q = 0.01 and a height of 30 log10(10) + 90 = 120. The logarithm
  // needs q above zero.
  const double q = 1.0 - gamma2;
  if (!(q > 0.0)) return 0.0;
  return std::clamp(30.0 * std::log10(100.0 * std::sqrt(q)) + 90.0, 0.0, 420.0);
}

void NcdAnalysis::ClearRun() {
  referenceMeans.fill({});
  signalMeans.fill({});
  ss.fill(0.0);
  rr.fill(0.0);
  sr.fill({});
  gamma2.fill(1.0);
  ncdDisplay.fill(0.0);
  norm = 1.0;
  ncd = 0.0;
}

void TransformNcdBlocks(NcdAnalysis& a, const float* reference, const float* signal, double gain) {
  const float g = float(gain);
  float* r = a.reference.data();
  float* s = a.signal.data();
  for (int32_t j = 0; j < kNcdFrames; ++j) {
    const float w = 2.0f * a.window[size_t(2 * j)];
    r[2 * j] = w * reference[j] * g;
    r[2 * j + 1] = 0.0f;
    s[2 * j] = w * signal[j];
    s[2 * j + 1] = 0.0f;
  }
  // The transforms run in place, so the upper half still holds the last frame's spectrum until it
  // is zeroed.
  std::fill(r + 2 * kNcdFrames, r + 2 * kNcdFftPoints, 0.0f);
  std::fill(s + 2 * kNcdFrames, s + 2 * kNcdFftPoints, 0.0f);
  ComplexFft(2 * kNcdFftPoints, -1, r, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  ComplexFft(2 * kNcdFftPoints, -1, s, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
}

void NcdBandMeans(const float* transform, double binHz, const float* f, NcdComplex* means, double* power) {
  for (int32_t k = 0; k < kNcdBands; ++k) {
    const int32_t lo = int32_t(double(f[k]) / binHz);
    const int32_t hi = std::min(int32_t(double(f[k + 1]) / binHz), kNcdNyquistBin);
    double re = 0.0, im = 0.0, p = 0.0;
    for (int32_t b = lo; b <= hi; ++b) {
      const double x = transform[2 * b], y = transform[2 * b + 1];
      re += x;
      im += y;
      p += x * x + y * y;
    }
    // The extra 1 keeps the divisor above zero when a band starts past the Nyquist bin. It also
    // halves a single-bin band: at 48 kHz, 100 to 101 Hz covers just bin 68, and e is 2.
    const double e = (lo <= hi ? hi - lo + 1 : 0) + 1;
    means[k] = NcdComplex(re / e, im / e);
    power[k] = p / e;
  }
}

double NormalizeNcdReference(const NcdComplex* signal, NcdComplex* reference) {
  // Starting both maxima at 1 keeps the ratio finite for silent blocks; two silent ones give n =
  // 1.
  double ms = 1.0, mr = 1.0;
  for (int32_t k = 0; k < kNcdBands; ++k) {
    ms = std::max(ms, std::norm(signal[k]));
    mr = std::max(mr, std::norm(reference[k]));
  }
  const double n = std::sqrt(ms / mr);
  for (int32_t k = 0; k < kNcdBands; ++k) reference[k] *= n;
  return n;
}

double AccumulateNcdFrame(NcdAnalysis& a, const NcdFrameOptions& o) {
  const double m = o.frames;
  double w = 0.0, u = 0.0;
  for (int32_t k = 0; k < kNcdBands; ++k) {
    const NcdComplex bs = a.signalMeans[size_t(k)];
    // Bound by reference, so calibration changes the stored means; a second call on the same means
    // would calibrate them twice.
    NcdComplex& br = a.referenceMeans[size_t(k)];
    a.ss[size_t(k)] += std::norm(bs);
    const double ps = a.ss[size_t(k)] / m + kNcdFloor;
    if (o.calLevelDb != nullptr && o.calPhaseDeg != nullptr)
      br *= std::polar(std::pow(10.0, 0.05 * double(o.calLevelDb[k])),
                       double(o.calPhaseDeg[k]) * kNcdPi / 180.0);
    a.rr[size_t(k)] += std::norm(br);
    const double pr = a.rr[size_t(k)] / m + kNcdFloor;
    a.sr[size_t(k)] += std::conj(bs) * br;
    // Well above the floor, a first frame gives about 1 whatever its phase. Two unit-power frames
    // with cross terms 1 and i give |1 + i|^2 / 4 = 0.5.
    double g2 = (std::norm(a.sr[size_t(k)]) + kNcdFloor) / (m * m) / (ps * pr);
    if (o.fromIndex < k && k < o.toIndex) {
      w += pr;
      u += pr * (1.0 - g2);
    } else {
      w += 1.0;
      u += 1e-11;
      g2 = 1.0;
    }
    a.gamma2[size_t(k)] = g2;
    if (g2 < 1.0) a.ncdDisplay[size_t(k)] = NcdDisplayValue(g2);
  }
  // Rounding and the floors can lift g2 above 1 and make u negative, hence the absolute value. The
  // added 1e-10 keeps the result at 0.001 or more.
  a.ncd = 100.0 * std::sqrt(std::fabs(u / w) + 1e-10);
  return a.ncd;
}

std::string CheckNcdCalibration(const float* image) {
  const struct {
    const char* name;
    int32_t word;
    double limit;
    const char* unit;
  } fields[] = {{"Level Difference", kNcdLevelWord, kNcdCalLevelLimitDb, "dB"},
                {"Phase Difference", kNcdPhaseWord, kNcdCalPhaseLimitDeg, "Degrees"}};
  for (const auto& field : fields)
    for (int32_t i = 0; i < kNcdCalEntries; ++i) {
      const double v = image[field.word + i];
      if (std::fabs(v) <= field.limit) continue;  // false for a NaN
      char text[128];
      std::snprintf(text, sizeof text, "%s %d %g Out Of Range (%g-%g %s)", field.name, i + 1, v, -field.limit,
                    field.limit, field.unit);
      return text;
    }
  return {};
}

double AnalyseNcdFrame(NcdAnalysis& a, const float* reference, const float* signal,
                       const NcdFrameOptions& o) {
  TransformNcdBlocks(a, reference, signal, o.gain);
  NcdBandMeans(a.signal.data(), o.binHz, o.axis, a.signalMeans.data(), a.signalLevel.data());
  NcdBandMeans(a.reference.data(), o.binHz, o.axis, a.referenceMeans.data(), a.referenceLevel.data());
  for (int32_t k = 0; k < kNcdBands; ++k) {
    a.signalLevel[size_t(k)] = NcdDisplayLevel(a.signalLevel[size_t(k)], o.resolution);
    a.referenceLevel[size_t(k)] = NcdDisplayLevel(a.referenceLevel[size_t(k)], o.resolution);
  }
  // The display levels are already taken, so normalising reaches the accumulated sums but not the
  // drawn reference level.
  a.norm = o.normalize ? NormalizeNcdReference(a.signalMeans.data(), a.referenceMeans.data()) : 1.0;
  return AccumulateNcdFrame(a, o);
}

}  // namespace kv
