// The CTA-2034 level map rendered literally from its definition: 37 band passes, lowest first,
// each testing every cell of both halves and drawing a 4 x 2 rectangle in the band's pen and
// brush where the cell's level lies in the band. The painter's one direct pass must give the
// same picture.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/draw.h"
#include "shell/shared_gdi.h"

namespace kv::cta_scan {

// Band i's ramp entry: 19 + i for the lower 18 bands, 36 - i above.
inline int32_t RampOfBand(int32_t i) {
  return i <= 17 ? 19 + i : 36 - i;
}

// Band i holds base + i step < v <= base + (i + 1) step, band 36 everything above its edge.
inline bool InBand(int32_t i, float v, float base, float step) {
  const float lower = base + float(i) * step;
  if (i == 36) return v > lower;
  return v > lower && v <= base + float(i + 1) * step;
}

struct MapInput {
  const float (*rows)[758];
  float base, step;
  int32_t stride;  // 0 five degrees, 1 ten degrees
  int32_t w, h;
};

// Tests per pass: 74 slots x 748 points x 8 sub-rows, or 38 x 748 x 20.
inline void MapScan(plat::Dc& dc, const MapInput& in) {
  const int32_t t = in.stride == 1 ? 2 : 1, n = in.stride == 1 ? 20 : 8;
  const float wp = float(in.w - 80), r = float(in.h - 40) * (1.0f / 18.0f);
  for (int32_t band = 0; band < 37; band++) {
    const plat::Colour colour = ColourRampColour(RampOfBand(band));
    const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(1, colour));
    const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(colour));
    for (int32_t half = 0; half < 2; half++)
      for (int32_t s = half == 0 ? 0 : 36; s <= (half == 0 ? 36 : 72); s += t) {
        const float y0 = half == 0 ? 19.0f + 9.0f * r + float(s) * r / 4.0f
                                   : 19.0f - 9.0f * r + float(s) * r / 4.0f;
        const int32_t next = s == 72 ? t : s + t;
        for (int32_t j = 0; j < 748; j++) {
          const float a = in.rows[s][j], e = in.rows[next][j];
          const float x = 60.0f + float(j + 1) * wp / 750.0f;
          for (int32_t k = 0; k < n; k++) {
            const float v = a + float(k) * (e - a) / float(n);
            const float y = y0 + 0.75f * float(k);
            if (std::isfinite(v) && InBand(band, v, in.base, in.step) && y < float(in.h - 22))
              dc.Rectangle(int32_t(x - 2.0f), int32_t(y - 1.0f), int32_t(x + 2.0f),
                           int32_t(y + 1.0f));
          }
        }
      }
    dc.SelectBrush(old_brush);
    dc.SelectPen(old_pen);
  }
}

}  // namespace kv::cta_scan
