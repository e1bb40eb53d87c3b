// Levels no pixel can stand for (infinite, not a number, far beyond any window) in the rows the
// polar views read: every painter places them through the one pixel rule, truncation toward
// zero held within +-2^20, so a repaint is defined (the sanitised build stops on a
// float-to-integer conversion out of range) and the curves keep their points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "directivity/screens/cta_performance_plot.h"
#include "directivity/screens/front_baffle_polar.h"
#include "directivity/screens/tests/cta_test_fixture.h"
#include "platform/draw_trace.h"
#include "shell/pixel_coordinate.h"

namespace kv {
namespace polar_levels_beyond_float_test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PixelCoordinateTest, TruncatesTowardZeroAndHoldsWhatNoWindowShows) {
  constexpr int32_t kLimit = 1 << 20;
  const struct {
    double v;
    int32_t want;
  } cases[] = {
      {0.0, 0},          {1.9, 1},           {-1.9, -1},         {255.999, 255},
      {-0.5, 0},         {1048575.7, 1048575}, {1048577.0, kLimit}, {-1048577.0, -kLimit},
      {2147483648.0, kLimit}, {-2147483649.0, -kLimit}, {1e30, kLimit}, {-1e30, -kLimit},
      {kInf, kLimit},    {-kInf, -kLimit},   {std::nan(""), 0},  {-std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelCoordinate(c.v), c.want) << c.v;
}

class PolarLevelsBeyondFloat : public cta_test::CtaWindows {
 protected:
  void SetUp() override {
    CtaWindows::SetUp();
    std::strcpy(CtaPolarFrequencyText(), "1700.0");
  }
  // Every painter of the polar views on one image; the paths the front-baffle polar drew.
  static std::vector<plat::TracedPath> PaintAll(int32_t w, int32_t h) {
    std::vector<plat::TracedPath> paths;
    plat::Image image(w, h, system_test::kWhite);
    {
      auto dc = plat::MakeImageDc(image);
      plat::TracePaths(&paths);
      EXPECT_EQ(PaintFrontBafflePolarPlots(*dc, w, h), 0);
      plat::TracePaths(nullptr);
      for (const int32_t view : {0, 1}) {
        CtaMapStyle() = view;
        PaintCta2034Plot(*dc, w, h, true);
        PaintCta2034Plot(*dc, w, h, false);
      }
      CtaMapStyle() = 0;
      EXPECT_EQ(PaintCta2034PerformancePlot(*dc, w, h), 0);
      dc->Flush();
    }
    return paths;
  }
};

// The levels of a set converted with offsets of 700 and 30000 dB, and the infinities and NaNs
// such a set turns into: the front-baffle polar's curves keep their 37 points (10-degree
// stride), each inside the held range.
TEST_F(PolarLevelsBeyondFloat, RepaintsPlaceEveryLevelWithinTheHeldRange) {
  const float levels[] = {700.0f, 30000.0f, 3.0e38f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::nanf("")};
  for (const float level : levels) {
    SCOPED_TRACE(level);
    cta_test::FillRows(true, level);
    cta_test::FillRows(false, level);
    const std::vector<plat::TracedPath> paths = PaintAll(1020, 620);
    int32_t curves = 0;
    for (const plat::TracedPath& p : paths) {
      if (p.points.size() == 37) ++curves;
      for (const plat::Point& q : p.points) {
        ASSERT_LE(std::abs(q.x), 1 << 20);
        ASSERT_LE(std::abs(q.y), 1 << 20);
      }
    }
    EXPECT_EQ(curves, 2);  // the horizontal and the vertical polar
  }
}

}  // namespace
}  // namespace polar_levels_beyond_float_test
}  // namespace kv
