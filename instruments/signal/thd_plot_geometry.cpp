/*
 * Maps distortion levels and percentages to pixel rows, formats the axis labels, and searches the
 * 750-point frequency axis. Both y functions pass through one clamp, so their results stay within
 * 0..350. Smoothing takes three calls in order: ThdPointsPerOctave measures the axis,
 * ThdSmoothingWidth divides that count, and SmoothThdPercent averages over the width. The axis
 * searches scan from the low end and count on ascending frequencies.
 */
#include "instruments/signal/thd_plot_geometry.h"
#include "shell/pixel_coordinate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kv {

namespace {

constexpr int32_t kThdAxisCount = 750;

int32_t ThdHeld(double y) {
  return PixelCoordinate(std::clamp(y, 0.0, double(kThdPlotHeight)));  // NaN: 0
}

// A label cut to four characters.
void ThdCutLabel(char* text, int32_t size) {
  // A buffer of four bytes or fewer has no fifth byte to write, and snprintf has already ended the
  // text inside it.
  if (size > 4) text[4] = '\0';
}

}  // namespace

int32_t ThdLevelY(double v, double n, double reference, double step) {
  // With step 10 and reference 90, k is 2.5, so v - n = -40 lands at y = 200.
  const double k = 25.0 / step;
  return ThdHeld(100.0 - k * (v - n) + k * (reference - 90.0));
}

int32_t ThdPercentY(double percent, int32_t range) {
  static constexpr double kScale[4] = {2.5, 25.0, 250.0, 2500.0};
  return ThdHeld(kThdPlotHeight - kScale[std::clamp(range, 0, 3)] * percent);
}

void ThdDbLabel(int32_t row, double reference, double step, char* text, int32_t size) {
  std::snprintf(text, size_t(size), "%.0f", (4.0 * step + reference) - row * step - 110.0);
  ThdCutLabel(text, size);
}

void ThdPercentLabel(int32_t row, int32_t range, char* text, int32_t size) {
  switch (std::clamp(range, 0, 3)) {
    case 0:
      std::snprintf(text, size_t(size), "%.0f", 10.0 * (14 - row));
      break;
    case 1:
      std::snprintf(text, size_t(size), "%.0f", double(14 - row));
      break;
    case 2:
      std::snprintf(text, size_t(size), "%.1f", (14 - row) / 10.0);  // no "-0.0" at the bottom
      break;
    default:
      std::snprintf(text, size_t(size), "%.2f", (14 - row) / 100.0);
      break;
  }
  ThdCutLabel(text, size);
}

int32_t ThdPointsPerOctave(const float* axis) {
  for (int32_t k = 0; k < kThdAxisCount; ++k)
    if (axis[k] >= 2.0f * axis[0]) return k;
  return kThdAxisCount;
}

int32_t ThdSmoothingWidth(int32_t index, int32_t pointsPerOctave) {
  static constexpr int32_t kDivisor[kThdSmoothingCount - 1] = {3, 6, 12, 24, 48};
  if (index < 0 || index >= kThdSmoothingCount - 1) return 1;
  return std::max(1, pointsPerOctave / kDivisor[index]);
}

void SmoothThdPercent(const float* in, float* out, int32_t width) {
  const int32_t w = std::clamp(width, 1, kThdAxisCount);
  for (int32_t i = 0; i <= kThdAxisCount - 1 - w; ++i) {
    double sum = 0.0;
    for (int32_t j = 0; j < w; ++j) sum += in[i + j];
    out[i] = float(sum / w);
  }
}

int32_t ThdAxisIndex(const float* axis, double hz) {
  // std::clamp hands a NaN back unchanged, so it is replaced by 1.0 before the search compares
  // anything with it.
  const double v = std::isnan(hz) ? 1.0 : std::clamp(hz, 1.0, 98686.91);
  for (int32_t i = 0; i < kThdAxisCount; ++i)
    if (double(axis[i]) > v) return i;
  return kThdAxisCount - 1;
}

int32_t ThdLastIndexAtOrBelow(const float* axis, double hz) {
  const double v = std::isnan(hz) ? 1.0 : std::clamp(hz, 1.0, 98686.91);
  int32_t last = 0;
  for (int32_t i = 0; i < kThdAxisCount && double(axis[i]) <= v; ++i) last = i;
  return last;
}

int32_t ThdPercentRangeHolding(double largest) {
  int32_t range = 0;
  // A largest value of 1.0 passes 14 and 1.4 but not 0.14, giving range 2; a value above 14, or a
  // NaN, stops the loop at once with range 0.
  for (double top = 14.0; range < 3 && largest <= top; top /= 10.0) ++range;
  return range;
}

}  // namespace kv
