// The colour bands of the STFT and wavelet maps and the cell composer.
#include <algorithm>
#include <array>
#include <vector>
#include <cmath>

#include "measurement/screens/time_frequency_plots.h"
#include "numerics/frequency_ranges.h"
#include "shell/shared_gdi.h"

namespace kv {

int32_t DisplayStepRampEntry(int32_t step) {
  return step <= 18 ? step : 55 - step;
}

int32_t ColourBandOf(double v, double lo, double inc) {
  if (!(v > lo) || !(inc > 0.0)) return -1;
  if (v > lo + 36.0 * inc) return 36;
  // The estimate, then the band whose bounds hold v exactly as the loop tests them.
  int32_t b = std::clamp(int32_t(std::ceil((v - lo) / inc)) - 1, 0, 35);
  while (b > 0 && !(lo + b * inc < v)) --b;
  while (b < 35 && !(v <= lo + (b + 1) * inc)) ++b;
  return b;
}

double MapAxis::XOf(double f) const {
  return a * std::log10(f) + b;
}

MapAxis MakeMapAxis(int32_t width, int32_t startCode, int32_t stopCode) {
  MapAxis m;
  const double start = RangeStartHz(startCode), stop = RangeStopHz(stopCode);
  m.Wt = width - 80.0;
  m.a = m.Wt / std::log10(stop / start);
  m.b = 60.0 - m.a * std::log10(start);
  return m;
}

void PaintBandCells(plat::Dc& dc, const std::vector<BandCell>& cells, int32_t width,
                    int32_t height) {
  if (cells.empty() || width <= 0 || height <= 0 || !SharedGdiObjects.created) return;
  // Band order, keeping the given order within a band (a stable counting sort).
  std::array<size_t, kColourBands + 1> start{};
  for (const BandCell& c : cells) ++start[size_t(c.band) + 1];
  for (int32_t b = 0; b < kColourBands; ++b) start[size_t(b) + 1] += start[size_t(b)];
  std::vector<const BandCell*> ordered(cells.size());
  for (const BandCell& c : cells) ordered[start[size_t(c.band)]++] = &c;
  // Later cells cover earlier ones, pixel by pixel.
  std::vector<int8_t> picture(size_t(width) * size_t(height), int8_t(-1));
  for (const BandCell* c : ordered) {
    const int32_t l = std::max(c->left, 0), r = std::min(c->right, width);
    const int32_t t = std::max(c->top, 0), b = std::min(c->bottom, height);
    const auto step = int8_t(36 - c->band);
    for (int32_t y = t; y < b; ++y) std::fill(&picture[size_t(y) * width + l], &picture[size_t(y) * width + r], step);
  }
  const auto& g = SharedGdiObjects;
  for (int32_t y = 0; y < height; ++y) {
    const int8_t* row = &picture[size_t(y) * width];
    for (int32_t x = 0; x < width;) {
      if (row[x] < 0) {
        ++x;
        continue;
      }
      int32_t end = x + 1;
      while (end < width && row[end] == row[x]) ++end;
      dc.FillRect(plat::Rect{x, y, end, y + 1}, g.ColourRampBrushes[size_t(DisplayStepRampEntry(row[x]))]);
      x = end;
    }
  }
}

}  // namespace kv
