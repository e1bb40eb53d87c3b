// The colour maps' one direct pass: each cell's band is worked out once and the cell is stamped
// into a plane of bands where the higher band stays, as painting the bands lowest first with
// overlapping rectangles would leave it; then every covered pixel is written once in its band's
// colour.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/draw.h"
#include "shell/pixel_coordinate.h"
#include "system/screens/polar_bands.h"

namespace kv {

class PolarBandCanvas {
  static int32_t CanvasTrunc(float v) { return PixelCoordinate(v); }

 public:
  PolarBandCanvas(int32_t width, int32_t height)
      : w_(std::max(width, 0)), h_(std::max(height, 0)), band_(size_t(w_) * size_t(h_), -1) {}
  // The cell Rectangle(x - 2, y - 2, x + 2, y + 2) of band c, corners truncated.
  void Stamp(float x, float y, int32_t c) {
    const int32_t l = std::max(CanvasTrunc(x - 2.0f), 0), r = std::min(CanvasTrunc(x + 2.0f), w_);
    const int32_t t = std::max(CanvasTrunc(y - 2.0f), 0), b = std::min(CanvasTrunc(y + 2.0f), h_);
    for (int32_t py = t; py < b; py++) {
      int8_t* row = band_.data() + size_t(py) * size_t(w_);
      for (int32_t px = l; px < r; px++) row[px] = std::max<int8_t>(row[px], int8_t(c));
    }
  }
  // The same cell kept by its top-left corner when it is the usual 4 x 4 inside the image; the
  // corners are spread over their cells once, in Settle.
  void Mark(float x, float y, int32_t c) {
    const int32_t l = CanvasTrunc(x - 2.0f), t = CanvasTrunc(y - 2.0f);
    if (CanvasTrunc(x + 2.0f) - l != 4 || CanvasTrunc(y + 2.0f) - t != 4 || l < 0 || t < 0 || l >= w_ ||
        t >= h_) {
      Stamp(x, y, c);
      return;
    }
    if (corner_.empty()) corner_.assign(band_.size(), -1);
    int8_t& o = corner_[size_t(t) * size_t(w_) + size_t(l)];
    o = std::max(o, int8_t(c));
  }
  // Pixel (x, y) takes the highest corner in x - 3..x, y - 3..y: along rows, then down columns.
  void Settle() {
    if (corner_.empty()) return;
    std::vector<int8_t> across(corner_.size(), -1);
    for (int32_t py = 0; py < h_; py++) {
      const int8_t* in = corner_.data() + size_t(py) * size_t(w_);
      int8_t* out = across.data() + size_t(py) * size_t(w_);
      for (int32_t px = 0; px < w_; px++) {
        int8_t m = in[px];
        for (int32_t k = 1; k <= 3 && k <= px; k++) m = std::max(m, in[px - k]);
        out[px] = m;
      }
    }
    for (int32_t py = 0; py < h_; py++) {
      int8_t* row = band_.data() + size_t(py) * size_t(w_);
      for (int32_t k = 0; k <= 3 && k <= py; k++) {
        const int8_t* in = across.data() + size_t(py - k) * size_t(w_);
        for (int32_t px = 0; px < w_; px++) row[px] = std::max(row[px], in[px]);
      }
    }
    corner_.clear();
  }
  // A row of bands (one per pixel column, -1 for none) merged into pixel rows top..bottom - 1.
  void StampLine(const int8_t* line, int32_t top, int32_t bottom) {
    for (int32_t py = std::max(top, 0); py < std::min(bottom, h_); py++) {
      int8_t* row = band_.data() + size_t(py) * size_t(w_);
      for (int32_t px = 0; px < w_; px++) row[px] = std::max(row[px], line[px]);
    }
  }
  // Every covered pixel once in colours[its band].
  void Paint(plat::Dc& dc, const plat::Colour* colours) const {
    std::vector<plat::Colour> run(static_cast<size_t>(w_));
    for (int32_t py = 0; py < h_; py++) {
      const int8_t* row = band_.data() + size_t(py) * size_t(w_);
      for (int32_t px = 0; px < w_;) {
        if (row[px] < 0) {
          px++;
          continue;
        }
        const int32_t first = px;
        for (; px < w_ && row[px] >= 0; px++) run[size_t(px - first)] = colours[row[px]];
        dc.SetPixelRow(first, py, run.data(), px - first);
      }
    }
  }

 private:
  int32_t w_, h_;
  std::vector<int8_t> band_;
  std::vector<int8_t> corner_;
};

}  // namespace kv
