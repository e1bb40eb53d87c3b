/*
 * Writes an exponential sweep as interleaved two-channel PCM together with a float copy, and turns
 * such a copy into the inverse filter 1/S. GenerateExponentialSweep has to fill the copy before
 * BuildEssInverseFilter reads it. Both take their fade-ins from tables built on first use and kept
 * at file scope, one slot per rate index. The address and key of the last generated copy are kept
 * there too, so that a caller can learn what a copy holds without comparing samples.
 */
#include "measurement/processing/ess_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "measurement/processing/ess_settings.h"
#include "numerics/fft.h"
#include "numerics/signals.h"

namespace kv {

namespace {

constexpr float kTwoPi = 6.283185307179586f;

// (1 - exp(-(t^2/2)/s^2))^4 for t = i / rate up to the first sample where it
// is exactly 1; beyond the table the envelope is 1.
struct FadeTable {
  double rate = 0.0;
  std::vector<double> values;
};

// Rebuilds the slot's table when its stored rate differs from the requested one; the initial rate
// of 0 forces the first build. The returned reference holds until the slot is rebuilt for another
// rate.
const std::vector<double>& Fade(FadeTable (&tables)[kEssRateCount], int32_t rateIndex,
                                double width) {
  FadeTable& t = tables[std::clamp(rateIndex, 0, kEssRateCount - 1)];
  const double rate = EssRateHz(rateIndex);
  if (t.rate != rate) {
    t.values.clear();
    for (int32_t i = 0;; ++i) {
      const double tau = i / rate;
      const double e = 1.0 - std::exp(-(tau * tau / 2.0) / (width * width));
      const double e4 = e * e * e * e;
      // The loop ends once the exponential is too small to change 1.0 in double precision, at
      // about 8.65 widths: near 0.21 s for the sweep's fade-in and 0.41 s for the second.
      if (e4 == 1.0) break;
      t.values.push_back(e4);
    }
    t.rate = rate;
  }
  return t.values;
}

// Fade compares the rate but not the width, so each array must be used with one width only.
FadeTable g_sweepFade[kEssRateCount];
FadeTable g_secondFade[kEssRateCount];

// The last generation: its array and key.
const float* g_generatedCopy = nullptr;
EssSweepKey g_generatedKey;

double Lookup(const std::vector<double>& table, int32_t i) {
  return size_t(i) < table.size() ? table[size_t(i)] : 1.0;
}

}  // namespace

double EssSweepPhaseConstant(float f1, float f2, int32_t rateIndex, int32_t lengthIndex) {
  const float w1 = kTwoPi * f1;
  const float w2 = kTwoPi * f2;
  const double l = std::log(double(w2) / double(w1));
  const int32_t n = EssSweepSamples(rateIndex, lengthIndex);
  return (n / EssRateHz(rateIndex)) * double(w1) / l;
}

void GenerateExponentialSweep(uint8_t* play, float* copy, float f1, float f2,
                              const EssSweepSettings& settings) {
  // Both buffers are cleared whole, so a short sweep is followed by silence and not by the tail of
  // a longer one.
  std::memset(play, 0, kEssPlayBytes);
  std::fill_n(copy, kEssSpectrumFloats, 0.0f);
  const double l = std::log(double(kTwoPi * f2) / double(kTwoPi * f1));
  const int32_t n = EssSweepSamples(settings.rateIndex, settings.lengthIndex);
  const std::vector<double>& fade = Fade(g_sweepFade, settings.rateIndex, kEssFadeInWidth);
  const double scale = EssSweepPhaseConstant(f1, f2, settings.rateIndex, settings.lengthIndex);
  const double level = std::clamp(settings.level, 0, 100);
  for (int32_t i = 0; i < n; ++i) {
    // The frequency at sample i is f1 exp(l i / n): a sweep from 20 Hz to 20 kHz passes 632 Hz
    // halfway through.
    const double phi = scale * (std::exp(l * i / n) - 1.0);
    const double shape = Lookup(fade, i) * std::sin(phi);
    if (settings.format24 != 0) {
      const int32_t v = int32_t(level * kPcm24PerLevel * (kPcm24ContainerShift * shape));
      std::memcpy(play + 8 * size_t(i), &v, 4);
      std::memcpy(play + 8 * size_t(i) + 4, &v, 4);
      // The copy takes the quantised sample, not the ideal sine, so the inverse filter follows
      // what is played.
      copy[2 * size_t(i)] = float(v);
    } else {
      // The MLS page's 16-bit amplitude per per cent: the same level plays the same peak.
      const int16_t v = int16_t(int32_t(level * kPcm16PerLevel * shape));
      std::memcpy(play + 4 * size_t(i), &v, 2);
      std::memcpy(play + 4 * size_t(i) + 2, &v, 2);
      copy[2 * size_t(i)] = float(v);
    }
  }
  g_generatedCopy = copy;
  // The level is stored unclamped: 100 and 150 give equal samples but unequal keys.
  g_generatedKey = EssSweepKey{f1, f2, settings};
}

bool GeneratedSweepIn(const float* copy, EssSweepKey* key) {
  // The match is by address alone, so a new array at a freed copy's address would pass for it
  // unless ForgetGeneratedSweep ran first.
  if (copy == nullptr || copy != g_generatedCopy) return false;
  *key = g_generatedKey;
  return true;
}

void ForgetGeneratedSweep() {
  g_generatedCopy = nullptr;
}

const double* EssSecondFadeInTable(int32_t rateIndex, int32_t* length) {
  const std::vector<double>& t = Fade(g_secondFade, rateIndex, kEssSecondFadeInWidth);
  *length = int32_t(t.size());
  return t.data();
}

float LargestMagnitude(const float* x, int32_t count, int32_t stride) {
  float m[8] = {};
  const size_t step = size_t(stride);
  int32_t i = 0;
  // The running maximum must stay the first argument, because std::max returns that one when the
  // other is NaN.
  for (; i + 8 <= count; i += 8)
    for (int32_t l = 0; l < 8; ++l) m[l] = std::max(m[l], std::fabs(x[size_t(i + l) * step]));
  for (; i < count; ++i) m[0] = std::max(m[0], std::fabs(x[size_t(i) * step]));
  float peak = 0.0f;
  for (float v : m) peak = std::max(peak, v);
  return peak;
}

bool BuildEssInverseFilter(const float* copy, float* inverse, int32_t rateIndex, int32_t points,
                           bool impedanceRun) {
  const size_t floats = 2 * size_t(points);
  const std::vector<double>& fade = Fade(g_secondFade, rateIndex, kEssSecondFadeInWidth);
  const int32_t faded = std::min(int32_t(fade.size()), points);
  // The faded copy into the filter's array, its peak taken on the way.
  float peak = 0.0f;
  for (int32_t i = 0; i < faded; ++i) {
    const float v = float(copy[2 * size_t(i)] * fade[size_t(i)] * (1.0 / 512.0));
    inverse[2 * size_t(i)] = v;
    inverse[2 * size_t(i) + 1] = copy[2 * size_t(i) + 1];
    peak = std::max(peak, std::fabs(v));
  }
  for (int32_t i = faded; i < points; ++i) {
    const float v = float(copy[2 * size_t(i)] * (1.0 / 512.0));
    inverse[2 * size_t(i)] = v;
    inverse[2 * size_t(i) + 1] = copy[2 * size_t(i) + 1];
    peak = std::max(peak, std::fabs(v));
  }
  if (!(peak > 0.0f)) {
    // The array needs room for 8192 floats beyond the transform's 2 * points, since they are
    // cleared too.
    std::fill_n(inverse, floats + 8192, 0.0f);
    return false;
  }
  if (impedanceRun) {
    const float factor = 8192.0f / peak;
    for (int32_t i = 0; i < points; ++i) inverse[2 * size_t(i)] *= factor;
  } else {
    for (int32_t i = 0; i < points; ++i) inverse[2 * size_t(i)] /= peak;
  }
  ComplexFft(int32_t(floats), -1, inverse, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  for (size_t k = 0; k < floats; k += 2) {
    const float re = inverse[k];
    const float im = inverse[k + 1];
    float d = re * re + im * im;
    // Keeps the reciprocal finite: a bin of exactly 0 yields 0. Otherwise S = 3 + 4i has d = 25
    // and gives 0.12 - 0.16i.
    if (d == 0.0f) d = 1e-10f;
    const float r = 1.0f / d;
    inverse[k] = re * r;
    inverse[k + 1] = -im * r;
  }
  return true;
}

}  // namespace kv
