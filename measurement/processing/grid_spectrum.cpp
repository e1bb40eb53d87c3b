#include "measurement/processing/grid_spectrum.h"

#include <algorithm>
#include <cmath>

#include "numerics/phase_unwrap.h"
#include "shell/child_window_rules.h"

namespace kv {

void AverageSpectrumOntoGrid(const float* spectrum, int32_t n, double rate, double fTop,
                             double bMax, GridAveraging rule, GridPairs& grid) {
  const double df = rate / n;
  int32_t j1k = -1;
  for (int32_t j = 0; j < kGridPoints; ++j)
    if (FrequencyGrid[j] >= 1000.0f) {
      j1k = j;
      break;
    }
  double re = 0.0, im = 0.0;
  for (int32_t j = 1; j < kGridPoints; ++j) {
    const int64_t k0 = int64_t(FrequencyGrid[j - 1] / df);
    int64_t k1 = int64_t(FrequencyGrid[j] / df);
    if (k1 - k0 >= 6) k1 = k0 + 5;
    if (double(k1) > bMax) k1 = int64_t(bMax);
    if (k1 >= k0 && k0 >= 0) {
      re = im = 0.0;
      for (int64_t k = k0; k <= k1; ++k) {
        re += spectrum[2 * k];
        im += spectrum[2 * k + 1];
      }
      re /= double(k1 - k0 + 1);
      im /= double(k1 - k0 + 1);
    }
    if (FrequencyGrid[j] < fTop) {
      grid[j][0] = float(re);
      grid[j][1] = float(im);
    } else if (rule == GridAveraging::ReferenceAt1kHz) {
      grid[j][0] = j1k >= 0 ? grid[j1k][0] : 0.0f;
      grid[j][1] = 0.0f;
    }
  }
  if (rule == GridAveraging::ImpedanceMeasurement) {
    grid[748][0] = grid[747][0];
    grid[748][1] = grid[747][1];
  }
  grid[749][0] = grid[748][0];
  grid[749][1] = grid[748][1];
  grid[0][0] = grid[1][0];
  grid[0][1] = grid[1][1];
}

void UnwrapPhaseDegrees(const float* p, float t, float* out) {
  UnwrapPhase(p, kGridPoints, 360.0f, t, out);
  out[0] = out[1];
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
