// The "Image Method Analyser" as a test reads it: its client area captured, with the curve
// rule's mapping for the default scale (centre 90 dB, 5 dB a division), written out: value j of
// a curve at x = 60 + j (W - 80) / 750, a level v at y = 20 + 7u - (u/5) v within 19 .. H - 21,
// u = (H - 40) / 18.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "store/preferences.h"

namespace kv::analyser_picture {

struct AnalyserPicture {
  plat::Image image;
  int32_t width;
  int32_t height;

  int32_t Column(int32_t j) const { return 60 + j * (width - 80) / 750; }
  int32_t Row(double level) const {
    const double u = (height - 40) / 18.0;
    return int32_t(std::clamp(20 + 7 * u - u / 5 * level, 19.0, height - 21.0));
  }
  // Whether point j of a curve at `level` is drawn in `colour` (on its row or one beside it).
  bool DrawnAt(int32_t j, double level, plat::Colour colour) const {
    const int32_t x = Column(j), y = Row(level);
    for (int32_t dy = -1; dy <= 1; ++dy)
      if (image.Pixel(x, y + dy) == colour) return true;
    return false;
  }
};

inline AnalyserPicture CaptureAnalyser(plat::Hwnd analyser) {
  const plat::Rect client = plat::GetClientRect(analyser);
  return {plat::CaptureClientArea(analyser), client.right, client.bottom};
}

// The colour of row `row` of the curve pens.
inline plat::Colour PenRowColour(int32_t row) {
  const PenEntry& pen = CurvePenEntry(row);
  return plat::Rgb(pen.red, pen.green, pen.blue);
}

}  // namespace kv::analyser_picture
