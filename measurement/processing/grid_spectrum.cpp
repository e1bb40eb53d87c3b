#include "measurement/processing/grid_spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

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

// The transforms of the windowed samples x at `points` frequencies of c[i] bins of `n` (fractions
// too): sum x[j] exp(-2 pi i c j / n), the sum the bins sample, taken between them. Eight
// frequencies at a time share each pass over the samples; each one's turning factor is renewed
// every 1,024 samples so that its rounding does not build up over a long window.
void WindowedTransforms(const std::vector<double>& x, int32_t n, const double* c, int32_t points,
                        std::complex<double>* out) {
  constexpr int32_t kBatch = 8, kRenew = 1024;
  const int32_t count = int32_t(x.size());
  for (int32_t first = 0; first < points; first += kBatch) {
    const int32_t batch = std::min(kBatch, points - first);
    double angle[kBatch], stepRe[kBatch], stepIm[kBatch], turnRe[kBatch], turnIm[kBatch];
    double sumRe[kBatch] = {}, sumIm[kBatch] = {};
    for (int32_t q = 0; q < kBatch; ++q) {
      angle[q] = q < batch ? -2.0 * M_PI * c[first + q] / n : 0.0;
      stepRe[q] = std::cos(angle[q]);
      stepIm[q] = std::sin(angle[q]);
    }
    for (int32_t block = 0; block < count; block += kRenew) {
      for (int32_t q = 0; q < kBatch; ++q) {
        turnRe[q] = std::cos(angle[q] * block);
        turnIm[q] = std::sin(angle[q] * block);
      }
      const int32_t end = std::min(block + kRenew, count);
      for (int32_t j = block; j < end; ++j) {
        const double v = x[size_t(j)];
        for (int32_t q = 0; q < kBatch; ++q) {
          sumRe[q] += v * turnRe[q];
          sumIm[q] += v * turnIm[q];
          const double re = turnRe[q] * stepRe[q] - turnIm[q] * stepIm[q];
          turnIm[q] = turnRe[q] * stepIm[q] + turnIm[q] * stepRe[q];
          turnRe[q] = re;
        }
      }
    }
    for (int32_t q = 0; q < batch; ++q) out[first + q] = {sumRe[q], sumIm[q]};
  }
}

}  // namespace

void SpectrumOntoGrid(const float* spectrum, int32_t n, double rate, const GridMapping& mapping,
                      float* pairs) {
  const double df = rate / n;
  const int32_t last =
      mapping.lastBin >= 0 ? std::min(mapping.lastBin, n / 2 - 1) : n / 2 - 1;
  // Where the grid is finer than the bins (half a step below one bin) and the windowed samples
  // are given, the point reads their transform at its own frequency.
  const auto halfStepBins = [&](int32_t j) {
    const double f = FrequencyGrid[j];
    const double below = j > 0 ? FrequencyGrid[j - 1] : 2.0 * f - FrequencyGrid[1];
    const double above = j + 1 < kGridPoints ? FrequencyGrid[j + 1] : 2.0 * f - below;
    return (above - below) / 4.0 / df;
  };
  int32_t exactPoint[kGridPoints];
  std::fill_n(exactPoint, kGridPoints, -1);
  std::vector<std::complex<double>> exact;
  if (mapping.samples != nullptr && mapping.window != nullptr) {
    // The samples past the window's last non-zero weight add nothing.
    int32_t count = std::clamp(mapping.count, 0, n);
    while (count > 0 && mapping.window[count - 1] == 0.0f) --count;
    std::vector<double> x(static_cast<size_t>(count));
    for (int32_t j = 0; j < count; ++j)
      x[size_t(j)] = double(mapping.samples[j]) * double(mapping.window[j]);
    std::vector<double> bins;
    for (int32_t j = 0; j < kGridPoints; ++j) {
      const double c = FrequencyGrid[j] / df;
      if (FrequencyGrid[j] < mapping.topHz && halfStepBins(j) < 1.0 && c <= last) {
        exactPoint[j] = int32_t(bins.size());
        bins.push_back(c);
      }
    }
    exact.resize(bins.size());
    WindowedTransforms(x, n, bins.data(), int32_t(bins.size()), exact.data());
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
      const int32_t m = std::clamp(int32_t(halfStepBins(j)), 0, 2);
      const double c = f / df;
      double sumRe = 0.0, sumIm = 0.0;
      if (exactPoint[j] >= 0) {
        sumRe = exact[size_t(exactPoint[j])].real();
        sumIm = exact[size_t(exactPoint[j])].imag();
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
