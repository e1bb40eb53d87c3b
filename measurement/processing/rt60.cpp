/*
 * Sums the energy of an impulse response from its end backwards to get a smooth level decay, then
 * finds where that level has fallen 30 dB. RunRt60 checks the input, fills in.e with the energy by
 * one of two noise treatments, and runs EnergyCurve, Integrate and DecayAndMaxima in that order,
 * because the last reads the in.s that Integrate fills. The two methods write separate triples of
 * curves and separate fields of the shared Rt60Results, so a run of one leaves the other's result
 * standing.
 */
#include "measurement/processing/rt60.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "measurement/processing/curve_slots.h"
#include "store/preferences.h"

namespace kv {

const char* const kRt60Legends[kRt60CurveCount] = {"IR Tru", "RT60 Tru", "Max Tru",
                                                   "IR Sub", "RT60 Sub", "Max Sub"};
const char* const kRt60TimeScaleTexts[kRt60TimeScaleCount] = {"1xTime", "2xTime", "4xTime",
                                                              "8xTime", "16xTime"};

namespace {

constexpr int32_t kPens[kRt60CurveCount] = {16, 0, 1, 17, 2, 3};
constexpr int32_t kMinLength = 15500;
constexpr int32_t kResultPoints = 700;

void Fill(float* curve, float value) {
  std::fill_n(curve, kRt60Points, value);
}

void Show(float* curve, int32_t which, bool shown) {
  curve[kShownWord] = shown ? 1.0f : 0.0f;
  PutPenWords(curve + kShownWord + 1, CurvePenEntry(kPens[which]));
}

float Db(double v) {
  // The floor keeps the logarithm finite: zero energy gives 10 log10(1e-13) = -130 dB. The
  // absolute value does the same for the negative energies that noise subtraction can leave.
  return float(10.0 * std::log10(std::fabs(v) + double(kRt60Floor)));
}

// The energy at every display point's first sample.
void EnergyCurve(const Rt60Input& in, float* curve, int32_t which, int32_t step) {
  // The largest index is 749 x 320 = 239680, inside the 266000 work values, so points past the
  // impulse read the floor that RunRt60 filled in.
  for (int32_t j = 0; j < kRt60Points; ++j) curve[j] = Db(in.e[size_t(j) * size_t(step)]);
  Show(curve, which, false);
}

// Backward integral of e from sample n - 2 down to 1 with a running sum;
// false when the poll asked to stop.
bool Integrate(const Rt60Input& in, bool subtracted) {
  using Clock = std::chrono::steady_clock;
  const int32_t n = in.n;
  double sum = 0.0;
  auto next = Clock::now() + std::chrono::milliseconds(in.pollMs);
  // Going backwards lets one running sum give the energy that remains after every sample, without
  // a second loop.
  for (int32_t l = n - 2; l >= 1; --l) {
    sum += double(in.e[size_t(l)]);
    // After noise subtraction the sum can be zero or negative, where no level exists; such samples
    // get the empty value of -100.
    if (subtracted)
      in.s[size_t(l)] = sum > 0.0 ? float(10.0 * std::log10(sum + double(kRt60Floor))) : kRt60Empty;
    else
      in.s[size_t(l)] = Db(sum);
    // The clock is read only once in 1024 samples, to keep the timing cost out of the inner loop.
    if ((l & 1023) == 0 && in.poll && Clock::now() >= next) {
      if (in.poll(n - 1 - l)) return false;
      next = Clock::now() + std::chrono::milliseconds(in.pollMs);
    }
  }
  if (in.poll && in.poll(n - 2)) return false;
  return true;
}

void DecayAndMaxima(const Rt60Input& in, float* decay, float* maxima, int32_t first,
                    int32_t step) {
  const int32_t n = in.n;
  Fill(decay, kRt60Empty);
  Fill(maxima, kRt60Empty);
  const int64_t span = int64_t(kRt60Points) * step;
  // Later samples overwrite earlier ones, so a point keeps the last sample of its group: at step
  // 20 point 0 takes s[19] and point 1 takes s[39]. This also keeps s[0], which Integrate does not
  // fill, out of the curve.
  for (int64_t k = 0; k <= n - 2 && k < span; ++k) decay[k / step] = in.s[size_t(k)];
  for (int64_t b = 0; b < n - 1 && b < int64_t(kRt60Points - 1) * step; b += step) {
    float m = 0.0f;
    for (int64_t k = b; k < b + step; ++k) m = std::max(m, in.e[size_t(k)]);
    // A group without positive energy stays at the empty value, since m starts at 0.
    if (m > 0.0f) maxima[b / step] = Db(m);
  }
  Show(decay, first + 1, true);
  Show(maxima, first + 2, true);
}

}  // namespace

int32_t Rt60Step(int32_t timeScaleIndex) {
  // An index outside the table takes the nearest end: 20 samples per point at the bottom, 320 at
  // the top.
  return 20 << std::clamp(timeScaleIndex, 0, kRt60TimeScaleCount - 1);
}

int32_t Rt60DecayPoint(const float* curve) {
  // The comparison is strict: from a first point of -10 dB, a point at exactly -40 dB does not
  // count yet.
  for (int32_t k = 0; k < kResultPoints; ++k)
    if (curve[k] < curve[0] - 30.0f) return k;
  return -1;
}

Rt60Report RunRt60(const Rt60Input& in) {
  Rt60Report report;
  const int32_t n = in.n;
  const int32_t p = in.settings.noiseTailPercent;
  // For example, n = 16384 gives 16383 samples and passes, while n = 8192 is refused.
  if (n - 1 < kMinLength) {
    report.outcome = Rt60Outcome::TooShort;
    return report;
  }
  if (p < 0 || p > 100) {
    report.outcome = Rt60Outcome::BadPercent;
    return report;
  }
  // The impulse, the work arrays and the display span must hold n - 1 samples.
  if (int64_t(in.in.size()) < n - 1 || int64_t(in.e.size()) < kRt60WorkValues ||
      int64_t(in.s.size()) < kRt60WorkValues || n - 1 > kRt60WorkValues || in.curves == nullptr) {
    report.outcome = Rt60Outcome::TooShort;
    return report;
  }
  const int32_t step = Rt60Step(in.settings.timeScaleIndex);
  // Samples that the chosen method does not write, such as the truncated tail, keep this tiny
  // positive energy.
  std::fill(in.e.begin(), in.e.end(), kRt60Floor);
  std::fill(in.s.begin(), in.s.end(), kRt60Floor);
  // Index of the first tail sample, rounded down: 40 % of n = 16384 gives 60 x 16383 / 100 = 9829.
  const int32_t tail = int32_t(int64_t(100 - p) * (n - 1) / 100);
  const bool subtract = in.settings.subtractMode == 1;
  const int32_t first = subtract ? kRt60IrSub : kRt60IrTru;
  if (!subtract) {
    double kept = 0.0;
    for (int32_t k = 0; k < tail; ++k) {
      in.e[size_t(k)] = in.in[size_t(k)] * in.in[size_t(k)];
      kept += double(in.e[size_t(k)]);
    }
    // The noise that the kept part holds, from the tail the method leaves out.
    double noise = 0.0;
    for (int32_t k = tail; k <= n - 2; ++k) noise += double(in.in[size_t(k)]) * in.in[size_t(k)];
    // The tail's mean power times the number of kept samples. At 0 % the tail is empty and the
    // noise is set to 0, which avoids dividing by zero.
    noise = tail <= n - 2 ? noise / double(n - 1 - tail) * tail : 0.0;
    if (kept > 0.0 && noise > 0.0) {
      report.truncateRangeDb = float(10.0 * std::log10(kept / noise));
      report.floorTooHigh = report.truncateRangeDb < kRt60TruncateRangeDb;
    }
  } else {
    double noise = 0.0;
    for (int32_t k = tail; k <= n - 2; ++k) noise += double(in.in[size_t(k)]) * in.in[size_t(k)];
    // At 0 % the tail starts at n - 1, so the divisor is 1 and the noise power comes out as 0.
    noise = kRt60NoiseFactor * noise / double(n - tail);
    report.noisePower = float(noise);
    for (int32_t k = 0; k <= n - 2; ++k)
      in.e[size_t(k)] = float(double(in.in[size_t(k)]) * in.in[size_t(k)] - noise);
  }
  EnergyCurve(in, in.curves[first], first, step);
  if (!Integrate(in, subtract)) {
    report.outcome = Rt60Outcome::Aborted;
    return report;
  }
  float* decay = in.curves[first + 1];
  DecayAndMaxima(in, decay, in.curves[first + 2], first, step);
  const int32_t k = Rt60DecayPoint(decay);
  report.resultFound = k >= 0;
  // Display points become samples, then milliseconds: k = 600 at step 20 and 48000 Hz is 12000
  // samples, or 250 ms.
  if (k >= 0) report.resultMs = float(double(k) * step * 1000.0 / in.rate);
  (subtract ? Rt60Results.subtracted : Rt60Results.truncated) = report.resultMs;
  (subtract ? Rt60Results.subtractedNotFound : Rt60Results.truncatedNotFound) = k < 0;
  return report;
}

std::string Rt60FloorText(float rangeDb) {
  char text[256];
  std::snprintf(text, sizeof text,
                "The noise before the cut lies only %.1f dB below the decay's energy: "
                "Truncate needs %.0f dB for its 30 dB decay and reads long (Subtract removes "
                "the noise first)",
                double(rangeDb), kRt60TruncateRangeDb);
  return text;
}

void ClearEnergyDecayCurves(float** curves) {
  if (curves != nullptr)
    for (int32_t c = 0; c < kRt60CurveCount; ++c) {
      Fill(curves[c], kRt60Empty);
      std::fill_n(curves[c] + kShownWord, 6, 0.0f);
    }
  Rt60Results = Rt60ResultPair{};
}

}  // namespace kv
