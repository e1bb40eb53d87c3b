// What the design plots' tests share: the pixel column of a curve point, where a label's text
// cell starts below the point given to TextOut, and the level labels a typed scale gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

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

// A level scale typed for a plot and the scale its whole-decibel labels show: the typed level at
// the reference line and step per division, or, where the labels cannot show one of them, its
// start-up value (90 dB, 5 dB per division) with `message` said ("" when both are taken).
struct LevelScaleCase {
  const char* reference;
  const char* step;
  int32_t drawnReference, drawnStep;
  const char* message;
};

// The labels of the 19 division lines, `labelOfLine(0)` at the top: line k reads the reference
// level plus (7 - k) steps, in whole decibels.
inline void ExpectLevelLabels(const std::function<std::string(int32_t)>& labelOfLine,
                              int32_t reference, int32_t step, const std::string& where) {
  for (int32_t line = 0; line <= 18; ++line)
    EXPECT_EQ(labelOfLine(line), std::to_string(reference + (7 - line) * step))
        << where << ", line " << line;
}

}  // namespace kv::design_plot_test
