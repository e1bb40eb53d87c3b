// The directivity map's and half disc's cells painted the slow way, as the views are defined:
// for each band from the lowest up, its pen and brush, then every sub-cell of the set whose level
// lies in that band drawn as its own 4 x 4 rectangle, so higher bands cover lower ones. The
// tests hold the views' direct pass against it pixel for pixel; the benchmark times both.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/draw.h"
#include "shell/shared_gdi.h"

namespace kv::band_scan {

// The level bands as written in the definition: absolute (base + c step, base + (c + 1) step],
// the top band above base + 36 step; normalised (c step, (c + 1) step], the top above 0.9999 x 36
// step.
inline bool InBand(int32_t c, float L, float base, float step, bool normalised) {
  if (normalised) {
    if (c == 36) return double(L) > 0.9999 * 36.0 * double(step);
    return float(c) * step < L && L <= float(c + 1) * step;
  }
  if (c == 36) return L > base + 36.0f * step;
  return base + float(c) * step < L && L <= base + float(c + 1) * step;
}

// Ramp entry of band c: band 36 dark red (0), band 18 entry 36, band 17 entry 18, band 0 dark
// blue (19).
inline int32_t RampOfBand(int32_t c) {
  const int32_t k = 36 - c;
  if (k <= 17) return k;
  if (k == 18) return 36;
  if (k == 19) return 18;
  return 55 - k;
}

struct ScanInput {
  const float* const* rows;  // 37 rows of stored levels
  float base, step;
  bool normalised;
  int32_t w, h;
};

inline float Max(const float* const* rows, int32_t* angle, int32_t* bin) {
  float m = -999.9f;
  for (int32_t a = 0; a < 37; a++)
    for (int32_t j = 0; j < 749; j++)
      if (rows[a][j] > m) m = rows[a][j], *angle = a, *bin = j;
  return m;
}

// The interpolated level of sub-row n between a and a + 1 at bin j; false when blank.
inline bool Level(const ScanInput& in, int32_t a, int32_t j, int32_t n, float subtract, float* L) {
  if (!in.normalised) {
    const float va = in.rows[a][j] + 90.0f, vb = in.rows[a + 1][j] + 90.0f;
    *L = va + float(n) * (vb - va) * 0.05f;
    return true;
  }
  const float va = in.rows[a][j], vb = in.rows[a + 1][j], von = in.rows[18][j];
  *L = 36.0f * in.step - (von - (va + float(n) * (vb - va) * 0.05f)) - subtract;
  return va >= in.base - 115.0f;
}

inline void Cell(plat::Dc& dc, float x, float y) {
  dc.Rectangle(int32_t(x - 2.0f), int32_t(y - 2.0f), int32_t(x + 2.0f), int32_t(y + 2.0f));
}

inline void SelectBand(plat::Dc& dc, int32_t c) {
  dc.SelectPen(plat::SolidPen(1, ColourRampColour(RampOfBand(c))));
  dc.SelectBrush(plat::SolidBrush(ColourRampColour(RampOfBand(c))));
}

// Band c's sectors: cell(a, n, j) for every sub-cell whose level lies in band c.
template <typename Cell>
void ScanBand(const ScanInput& in, int32_t c, float subtract, Cell cell) {
  for (int32_t a = 0; a < 36; a++)
    for (int32_t j = 0; j < 748; j++)
      for (int32_t n = 0; n < 20; n++) {
        float L;
        if (Level(in, a, j, n, subtract, &L) && InBand(c, L, in.base, in.step, in.normalised))
          cell(a, n, j);
      }
}

// The map: x = 61 + j (W - 80) / 750, y = 19 + a q / 2 + 0.75 n, drawn while y < H - 22.
inline void MapScan(plat::Dc& dc, const ScanInput& in) {
  int32_t ga = 0, gj = 0;
  const float gmax = Max(in.rows, &ga, &gj);
  const float max_diff = std::fabs(std::fabs(gmax) - std::fabs(in.rows[18][gj]));
  const float q = float(in.h - 40) / 18.0f, dx = float(in.w - 80) / 750.0f;
  for (int32_t c = 0; c <= 36; c++) {
    SelectBand(dc, c);
    ScanBand(in, c, max_diff, [&](int32_t a, int32_t n, int32_t j) {
      const float y = 19.0f + float(a) * q / 2.0f + 0.75f * float(n);
      if (y < float(in.h - 22)) Cell(dc, 61.0f + float(j) * dx, y);
    });
  }
}

// The half disc: centre (60 + (W - 80) / 2, 20 + q), angle 5a - 90 + n / 4 degrees (radians by
// dividing by 57.288), radius j / 2; drawn inside 62 < x < W - 22 and y < H - 22; without
// normalisation the +90 degree ray of the last angle after each band's sectors.
inline void DiscScan(plat::Dc& dc, const ScanInput& in) {
  const float q = float(in.h - 40) / 18.0f;
  const float cx = 60.0f + float(in.w - 80) / 2.0f, cy = 20.0f + q;
  auto draw = [&](float theta, int32_t j) {
    const float r = float(j) / 2.0f;
    const float x = cx + r * std::sin(theta / 57.288f), y = cy + r * std::cos(theta / 57.288f);
    if (y < float(in.h - 22) && x > 62.0f && x < float(in.w - 22)) Cell(dc, x, y);
  };
  for (int32_t c = 0; c <= 36; c++) {
    SelectBand(dc, c);
    ScanBand(in, c, 0.0f, [&](int32_t a, int32_t n, int32_t j) {
      draw(float(5 * a - 90) + 0.25f * float(n), j);
    });
    if (!in.normalised)
      for (int32_t j = 0; j < 748; j++)
        if (InBand(c, in.rows[36][j] + 90.0f, in.base, in.step, false)) draw(90.0f, j);
  }
}

}  // namespace kv::band_scan
