#include "measurement/processing/grid_spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "numerics/phase_unwrap.h"
#include "shell/child_window_rules.h"

namespace kv {

namespace {

// The spectrum at `c` bins, linearly interpolated between the bins around it, `c` held within
// 0 .. last.
void GridSpectrumAt(const float* spectrum, int32_t last, double c, double& re, double& im) {
  c = std::clamp(c, 0.0, double(last));
  const int32_t k = std::min(int32_t(c), std::max(last - 1, 0));
  const double t = c - k;
  const int32_t k1 = std::min(k + 1, last);
  re = (1.0 - t) * spectrum[2 * k] + t * spectrum[2 * k1];
  im = (1.0 - t) * spectrum[2 * k + 1] + t * spectrum[2 * k1 + 1];
}

// The transform of the mapping's windowed samples at `c` bins of `n`: sum x[j] exp(-2 pi i c j / n),
// the sum the bins sample, taken at a frequency between them. The turning factor is renewed
// every 1,024 samples so that its rounding does not build up over a long window.
void WindowedTransformAt(const GridMapping& g, int32_t n, double c, double& re, double& im) {
  constexpr int32_t kRenew = 1024;
  const double angle = -2.0 * M_PI * c / n;
  const std::complex<double> step = std::polar(1.0, angle);
  std::complex<double> sum = 0.0;
  for (int32_t block = 0; block < g.count; block += kRenew) {
    std::complex<double> turn = std::polar(1.0, angle * block);
    const int32_t end = std::min(block + kRenew, g.count);
    for (int32_t j = block; j < end; ++j) {
      sum += double(g.samples[j]) * double(g.window[j]) * turn;
      turn *= step;
    }
  }
  re = sum.real();
  im = sum.imag();
}

}  // namespace

void SpectrumOntoGrid(const float* spectrum, int32_t n, double rate, const GridMapping& mapping,
                      float* pairs) {
  const double df = rate / n;
  const int32_t last =
      mapping.lastBin >= 0 ? std::min(mapping.lastBin, n / 2 - 1) : n / 2 - 1;
  // The samples past the window's last non-zero weight add nothing.
  GridMapping exact;
  if (mapping.samples != nullptr && mapping.window != nullptr) {
    exact = mapping;
    exact.count = std::clamp(mapping.count, 0, n);
    while (exact.count > 0 && mapping.window[exact.count - 1] == 0.0f) --exact.count;
  }
  int32_t at1k = -1;
  for (int32_t j = 0; j < kGridPoints; ++j) {
    const double f = FrequencyGrid[j];
    float* point = pairs + 2 * j;
    if (f >= mapping.topHz) {
      if (mapping.above == GridAboveTop::Fill) {
        point[0] = mapping.fill[0];
        point[1] = mapping.fill[1];
      } else if (mapping.above == GridAboveTop::RealAt1kHz) {
        point[0] = at1k >= 0 ? pairs[2 * at1k] : 0.0f;
        point[1] = 0.0f;
      }
    } else {
      const double below = j > 0 ? FrequencyGrid[j - 1] : 2.0 * f - FrequencyGrid[1];
      const double above = j + 1 < kGridPoints ? FrequencyGrid[j + 1] : 2.0 * f - below;
      const double halfStep = (above - below) / 4.0 / df;
      const int32_t m = std::clamp(int32_t(halfStep), 0, 2);
      const double c = f / df;
      double sumRe = 0.0, sumIm = 0.0;
      if (m == 0 && exact.samples != nullptr && c <= last) {
        WindowedTransformAt(exact, n, c, sumRe, sumIm);
      } else {
        for (int32_t i = -m; i <= m; ++i) {
          double re, im;
          GridSpectrumAt(spectrum, last, c + i, re, im);
          sumRe += re;
          sumIm += im;
        }
      }
      point[0] = float(sumRe / (2 * m + 1));
      point[1] = float(sumIm / (2 * m + 1));
    }
    if (at1k < 0 && f >= 1000.0) at1k = j;
  }
}

void SpectrumOntoGrid(const float* spectrum, int32_t n, double rate, const GridMapping& mapping,
                      GridPairs& grid) {
  SpectrumOntoGrid(spectrum, n, rate, mapping, &grid[0][0]);
}

void UnwrapPhaseDegrees(const float* p, float t, float* out) {
  UnwrapPhase(p, kGridPoints, kPhaseTurn, double(t), out);
}

void SmoothGridCurve(const float* in, int32_t m, float* out) {
  if (m <= 0) {
    std::copy_n(in, kGridPoints, out);
    return;
  }
  for (int32_t i = m; i <= kGridPoints - 1 - m; ++i) {
    double sum = 0.0;
    for (int32_t j = i - m; j <= i + m; ++j) sum += in[j];
    out[i] = float(sum / (2 * m + 1));
  }
  for (int32_t j = 0; j < m; ++j) {
    out[j] = out[m];
    out[kGridPoints - 1 - j] = out[kGridPoints - 1 - m];
  }
}

void ReferenceLevelCorrection(const float* referenceDb, double fTop, float* correction) {
  constexpr float kFloor = 1e-4f;
  float top = kFloor;
  for (int32_t j = 0; j < kGridPoints; ++j) top = std::max(top, referenceDb[j]);
  for (int32_t j = 0; j < kGridPoints; ++j)
    correction[j] =
        double(FrequencyGrid[j]) >= fTop ? 0.0f : top - std::max(referenceDb[j], kFloor);
}

void SmoothGridValues(float* values, int32_t h) {
  if (h <= 0) return;
  float copy[kGridPoints];
  std::copy_n(values, kGridPoints, copy);
  SmoothGridCurve(copy, h, values);
}

}  // namespace kv
