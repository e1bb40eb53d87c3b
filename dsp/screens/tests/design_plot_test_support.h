// What the design plots' tests share: the pixel column of a curve point and where a label's
// text cell starts below the point given to TextOut.
#pragma once

#include <cstdint>

#include "platform/testing/text_fit.h"
#include "shell/shared_gdi.h"

namespace kv::design_plot_test {

// Column of curve point i: 60 + (i + 1)(W - 80) / 750, truncated.
inline int32_t Column(int32_t i, int32_t w) {
  return int32_t(60.0 + (i + 1) * (w - 80) / 750.0);
}

// How far below the point given to TextOut a cell of the small label font starts.
inline int32_t LabelDrop() {
  return plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
}

}  // namespace kv::design_plot_test
