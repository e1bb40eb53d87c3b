// The exponential sweep that the sweep page plays, its floating copy, the
// second fade-in that the processing applies to the copy and to the recorded
// channels, and the inverse filter 1/S built from the faded copy.
#pragma once

#include <cstdint>

namespace kv {

// Gaussian widths of the sweep's fade-in and of the processing's fade-in, s.
constexpr double kEssFadeInWidth = 0.023873241618275642;
constexpr double kEssSecondFadeInWidth = 0.047746482927568605;

struct EssSweepSettings {
  int32_t rateIndex = 1;
  int32_t lengthIndex = 1;
  int32_t format24 = 0;  // 1: 24 valid bits in 32-bit words
  int32_t level = 10;    // per cent

  bool operator==(const EssSweepSettings&) const = default;
};

// Everything a generated sweep depends on: two copies generated with equal
// keys hold equal floats.
struct EssSweepKey {
  float f1 = 0.0f;
  float f2 = 0.0f;
  EssSweepSettings settings;

  bool operator==(const EssSweepKey&) const = default;
};

// The sweep's phase constant C = (N / fs) w1 / ln(w2 / w1), N the sweep's
// samples, as the generator computes it: the sweep's phase is
// C (exp(ln(w2 / w1) i / N) - 1) at sample i. Its k-th harmonic is the sweep
// advanced by N ln k / ln(w2 / w1) samples with (k - 1) C less phase.
double EssSweepPhaseConstant(float f1, float f2, int32_t rateIndex, int32_t lengthIndex);

// Clears the play buffer (4,194,816 bytes) and the copy (4,194,816 floats),
// then writes the sweep from f1 to f2 into both channels of the play buffer
// (16-bit samples, or 32-bit words with `format24`) and each stored sample,
// as a float, into the copy's even elements (odd elements stay 0).
void GenerateExponentialSweep(uint8_t* play, float* copy, float f1, float f2,
                              const EssSweepSettings& settings);

// The key of the sweep last generated into `copy`, when that copy is the last
// one generated; false for any other array. The copy keeps the sweep until
// the next generation (nothing in the processing writes it).
bool GeneratedSweepIn(const float* copy, EssSweepKey* key);
// Forgets the last generation (its array is about to be freed).
void ForgetGeneratedSweep();

// The processing's fade-in (1 - exp(-(t^2/2)/s2^2))^4 of a rate as a table,
// built once per rate: its `length` entries below 1 (the fade is 1 beyond).
const double* EssSecondFadeInTable(int32_t rateIndex, int32_t* length);

// The largest |x[i * stride]| of `count` values, or 0; NaNs are passed over.
// The same value as a running std::max from 0, taken in eight independent
// chains so that a long array is not one chain of dependent comparisons.
float LargestMagnitude(const float* x, int32_t count, int32_t stride);

// Builds the inverse filter from the sweep copy over P points: the copy's
// first P real components are faded in and divided by 512, normalised (peak
// 1, or 8192 for an impedance run), transformed, and inverse[k] = 1 / S[k]
// with |S|^2 = 0 replaced by 1e-10. Returns false and leaves the inverse
// filter zero when the copy is silent (level 0). The transform runs in the
// inverse filter's array; the copy is only read.
bool BuildEssInverseFilter(const float* copy, float* inverse, int32_t rateIndex, int32_t points,
                           bool impedanceRun);

}  // namespace kv
