// The decay waterfall drawn into an image: the slice offsets of the oblique
// projection, the ramp colours, the level scale, the compare view with its
// Nyquist rule, the magenta slice trace and the captions, each at the pixels
// the projection predicts.
#include "measurement/screens/csd_waterfall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/csd_decay.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr int32_t kW = 1000, kH = 700;

class CsdWaterfallTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    storage_.assign(kCsdRowCount * kCsdRowFloats, -120.0f);
    for (int32_t r = 0; r < kCsdRowCount; ++r) rows_[r] = storage_.data() + r * kCsdRowFloats;
    block_.assign(kCsdComparisonSize, 0);
    view_.width = kW;
    view_.height = kH;
    view_.rows = rows_;
    view_.block = block_.data();
    view_.rateIndex = 5;
    view_.startCode = 3;  // 10 Hz
    view_.stopCode = 5;   // 20 kHz
  }
  // Every slice visible at the level `level(s, j)` (stored, dB minus 90).
  template <class F>
  void SetSlices(F level) {
    for (int32_t s = 0; s < kCsdSliceCount; ++s) {
      for (int32_t j = 0; j < kGridPoints; ++j) rows_[10 + s][j] = level(s, j);
      rows_[10 + s][750] = 1.0f;
    }
  }
  void SetSet(int32_t set, int32_t s, int32_t j, float v) {
    std::memcpy(block_.data() + (set == 1 ? kCsdSet1Offset : kCsdSet2Offset) + s * kCsdRowBytes + 4 * j, &v, 4);
  }
  plat::Image Paint() {
    plat::Image image(kW, kH);
    auto dc = plat::MakeImageDc(image);
    PaintCsdWaterfallView(*dc, view_);
    return image;
  }
  double U() const { return (kH - 40) / 18.0; }
  static int32_t PointAt(double hz) {
    int32_t j = 0;
    while (j < 749 && FrequencyGrid[j] < hz) ++j;
    return j;
  }
  // The projection's column of point j (its own frequency).
  static double Column(int32_t j) { return 80.0 + (j + 1) * (kW - 125.0) / 750.0; }

  std::vector<float> storage_;
  float* rows_[kCsdRowCount] = {};
  std::vector<uint8_t> block_;
  CsdWaterfallView view_;
};

TEST_F(CsdWaterfallTest, SlicesShiftObliquelyInRampColoursAtTheScaledLevel) {
  SetSlices([](int32_t, int32_t) { return 0.0f; });  // displayed 90 dB
  const plat::Image image = Paint();
  const double u = U();
  const int32_t j = 400;
  // With T 90 and R 5 the stored 0 lies on the back-wall line labelled "90":
  // the outline of slice 0 there.
  const double y0 = 25 + 2 * u;
  EXPECT_EQ(image.Pixel(int32_t(Column(j)), int32_t(y0)), plat::Rgb(0, 0, 0));
  // Each slice's fill just under its own outline, offset by -2s and +s u/6,
  // in ramp entry s up to 17 and 54 - s above.
  for (int32_t s : {0, 1, 17, 18, 30, 35}) {
    const int32_t x = int32_t(Column(j) - 2 * s);
    const int32_t y = int32_t(y0 + s * u / 6);
    EXPECT_EQ(image.Pixel(x, y), plat::Rgb(0, 0, 0)) << s;
    EXPECT_EQ(image.Pixel(x, y + 3), ColourRampColour(s <= 17 ? s : 54 - s)) << s;
  }
  // The frequency grid is rewritten for this window: the last point is the stop.
  EXPECT_NEAR(FrequencyGrid[749], 20000.0f, 20.0f);
  EXPECT_EQ(FrequencyGridColumns[0], int32_t(80 + (kW - 125) / 750.0f));
}

TEST_F(CsdWaterfallTest, LevelsClampToTheWallsAndResolutionZeroReadsOneDb) {
  SetSlices([](int32_t, int32_t j) { return j < 375 ? -120.0f : 100.0f; });
  view_.resolution = 0;  // one dB per division
  const plat::Image image = Paint();
  const double u = U();
  // -120 lies below the base line: clamped to it; +100 above the top: clamped to 25.
  EXPECT_EQ(image.Pixel(int32_t(Column(100)), int32_t(25 + 11 * u)), plat::Rgb(0, 0, 0));
  EXPECT_EQ(image.Pixel(int32_t(Column(600)), 25), plat::Rgb(0, 0, 0));
  // A level 3 dB below 90 at one dB per division lies 3u below the "90" line.
  SetSlices([](int32_t, int32_t) { return -3.0f; });
  const plat::Image second = Paint();
  EXPECT_EQ(second.Pixel(int32_t(Column(400)), int32_t(25 + 2 * u + 3 * u)), plat::Rgb(0, 0, 0));
}

TEST_F(CsdWaterfallTest, CompareShowsTheDifferenceAroundItsZeroLineAndNothingAboveNyquist) {
  SetSlices([](int32_t, int32_t) { return 0.0f; });
  view_.mode = kCsdShowDifference;
  view_.rateIndex = 4;  // 44.1 kHz, Nyquist 22050
  view_.stopCode = 6;   // 50 kHz
  // CSD1 - CSD2 = +10 dB everywhere on slice 0.
  for (int32_t j = 0; j < kGridPoints; ++j) {
    SetSet(1, 0, j, 10.0f);
    SetSet(2, 0, j, 0.0f);
  }
  const double u = U();
  const double zero = 25 + 5 * u;
  plat::Image image = Paint();
  const int32_t below = 300, above = 740;
  ASSERT_LT(FrequencyGrid[below], 22050.0f);
  ASSERT_GT(FrequencyGrid[above], 22050.0f);
  EXPECT_EQ(image.Pixel(int32_t(Column(below)), int32_t(zero - (u / 5) * 10)), plat::Rgb(0, 0, 0));
  EXPECT_EQ(image.Pixel(int32_t(Column(above)), int32_t(zero)), plat::Rgb(0, 0, 0));
  // A slice with no difference lies on the zero line.
  EXPECT_EQ(image.Pixel(int32_t(Column(below) - 2), int32_t(zero + u / 6)), plat::Rgb(0, 0, 0));
  // Invert: CSD2 - CSD1, -10 dB.
  view_.invert = 1;
  image = Paint();
  EXPECT_EQ(image.Pixel(int32_t(Column(below)), int32_t(zero + (u / 5) * 10)), plat::Rgb(0, 0, 0));
}

TEST_F(CsdWaterfallTest, SliceTraceThroughTheLastPointBelowTheFrequency) {
  // Slice s at -2s dB everywhere: the trace falls 2 dB a slice.
  SetSlices([](int32_t s, int32_t) { return -2.0f * s; });
  view_.sliceOn = 1;
  view_.sliceFrequency = 1000.0;
  const plat::Image image = Paint();  // the paint rewrites the grid first
  const int32_t K = PointAt(1000.0) - 1;
  const double u = U();
  const plat::Colour magenta = plat::Rgb(255, 0, 255);
  for (int32_t s : {0, 10, 13, 35}) {
    // Levels below the base line (from slice 28 on) clamp to it.
    const double y = std::min(25 + 2 * u + (u / 5) * (2.0 * s), 25 + 11 * u) + s * u / 6;
    EXPECT_EQ(image.Pixel(int32_t(Column(K) - 2 * s), int32_t(y)), magenta) << s;
  }
  // Beyond the slice frequency each slice lies on the base line.
  EXPECT_EQ(image.Pixel(int32_t(Column(K + 20)), int32_t(25 + 11 * u)), plat::Rgb(0, 0, 0));

  // A frequency beyond the grid: the trace keeps to the last point.
  view_.sliceFrequency = 1e6;
  const plat::Image far = Paint();
  EXPECT_EQ(far.Pixel(int32_t(Column(749)), int32_t(25 + 2 * u)), magenta);
}

TEST_F(CsdWaterfallTest, CaptionsOfTheShowAndCompareModesDiffer) {
  SetSlices([](int32_t, int32_t) { return 0.0f; });
  auto caption = [&](int32_t mode, int32_t invert) {
    view_.mode = mode;
    view_.invert = invert;
    const plat::Image image = Paint();
    std::vector<plat::Colour> pixels;
    for (int32_t y = kH - 43; y < kH - 25; ++y)
      for (int32_t x = kW / 2 - 100; x < kW / 2 + 60; ++x) pixels.push_back(image.Pixel(x, y));
    return pixels;
  };
  const auto plain = caption(kCsdShowSlices, 0), set1 = caption(kCsdShowSet1, 0),
             set2 = caption(kCsdShowSet2, 0), diff = caption(kCsdShowDifference, 0),
             inverted = caption(kCsdShowDifference, 1);
  EXPECT_NE(plain, set1);
  EXPECT_NE(set1, set2);
  EXPECT_NE(set2, diff);
  EXPECT_NE(diff, inverted);
}

}  // namespace
}  // namespace kv
