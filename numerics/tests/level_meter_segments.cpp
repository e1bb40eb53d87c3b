// The level meter drawn into a real window's image: which segments are lit for
// given levels, their colours and borders, the reference mark, the clearing
// of the old picture, and a window too short for the whole meter.
#include <gtest/gtest.h>

#include <vector>

#include "numerics/soundcard/level_meter.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace {

using namespace plat;

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kBackground = Rgb(158, 194, 216);

LResult MeterProc(Hwnd w, Message m, WParam wp, LParam lp) {
  return DefWindowProc(w, m, wp, lp);
}

class LevelMeter : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowClass wc;
    wc.name = "LevelMeterTest";
    wc.proc = MeterProc;
    wc.background = kBackground;
    ASSERT_TRUE(RegisterClass(wc));
    Open(60, 220);
  }
  void TearDown() override {
    DestroyWindow(window_);
    kv::SetLevelMeterRampSource(nullptr);
  }
  void Open(int32_t width, int32_t height) {
    if (window_) DestroyWindow(window_);
    window_ = CreateWindow("LevelMeterTest", "meter", kStyleVisible, 0, 0, width, height, nullptr);
    ASSERT_NE(window_, nullptr);
    client_ = GetClientRect(window_);
  }
  Colour Pixel(int32_t x, int32_t y) {
    Dc* dc = GetDc(window_);
    const Colour c = dc->GetPixel(x, y);
    ReleaseDc(window_, dc);
    return c;
  }
  // Number of lit segments of a column, checking that they run from the
  // bottom without a hole and carry their colours.
  int LitSegments(int32_t columnLeft) {
    int lit = 0;
    bool unlitSeen = false;
    for (int k = 0; k < kv::kLevelMeterSegments; ++k) {
      const int32_t y = client_.bottom - 8 - 10 * k;  // middle of segment k
      const Colour inside = Pixel(columnLeft + 6, y);
      EXPECT_EQ(Pixel(columnLeft, y), kBlack) << "left border of segment " << k;
      EXPECT_EQ(Pixel(columnLeft + 12, y), kBlack) << "right border of segment " << k;
      EXPECT_EQ(Pixel(columnLeft + 6, client_.bottom - 13 - 10 * k), kBlack) << "top border " << k;
      if (inside == kWhite) {
        unlitSeen = true;
      } else {
        EXPECT_FALSE(unlitSeen) << "segment " << k << " lit above an unlit one";
        EXPECT_EQ(inside, kv::LevelMeterSegmentColour(k)) << "segment " << k;
        ++lit;
      }
    }
    return lit;
  }

  Hwnd window_ = nullptr;
  Rect client_;
};

TEST_F(LevelMeter, SegmentsLitForLevels) {
  struct Case {
    float left, right;
    int litLeft, litRight;
  };
  const std::vector<Case> cases = {
      {0.0f, 1.99f, 1, 1},     {2.0f, 3.99f, 2, 2},   {33.9f, 34.0f, 17, 18},
      {100.0f, -0.01f, 18, 0}, {36.0f, -1.0f, 18, 0}, {-5.0f, 16.0f, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.left << ", " << c.right);
    EXPECT_EQ(kv::PaintLevelMeter(window_, c.left, c.right), 0);
    EXPECT_EQ(LitSegments(5), c.litLeft);
    EXPECT_EQ(LitSegments(22), c.litRight);
  }
}

TEST_F(LevelMeter, ColoursRunFromGreenAtTheBottomToDarkRedAtTheTop) {
  kv::PaintLevelMeter(window_, 36.0f, 0.0f);
  EXPECT_EQ(Pixel(11, client_.bottom - 8), Rgb(64, 164, 0));
  EXPECT_EQ(Pixel(11, client_.bottom - 8 - 70), Rgb(255, 255, 0));
  EXPECT_EQ(Pixel(11, client_.bottom - 8 - 170), Rgb(128, 0, 0));
  // The meter fills exactly the bottom 183 rows: above is the background.
  EXPECT_EQ(Pixel(11, client_.bottom - 183), kBlack);
  EXPECT_EQ(Pixel(11, client_.bottom - 184), kBackground);
  // Between the columns and right of them nothing is drawn.
  EXPECT_EQ(Pixel(19, client_.bottom - 8), kBackground);
  EXPECT_EQ(Pixel(35, client_.bottom - 8), kBackground);

  // A ramp supplied by the program's shared drawing objects takes over.
  kv::SetLevelMeterRampSource([](int32_t index) { return Rgb(uint32_t(index), 0, 200); });
  kv::PaintLevelMeter(window_, 36.0f, 0.0f);
  EXPECT_EQ(Pixel(11, client_.bottom - 8), Rgb(17, 0, 200));
  EXPECT_EQ(Pixel(11, client_.bottom - 8 - 170), Rgb(0, 0, 200));
}

TEST_F(LevelMeter, MarkAndClearing) {
  // An old picture is cleared to the background first.
  Dc* dc = GetDc(window_);
  dc->FillRect(client_, SolidBrush(Rgb(10, 20, 30)));
  ReleaseDc(window_, dc);
  kv::PaintLevelMeter(window_, 10.0f, 10.0f);
  EXPECT_EQ(Pixel(45, 5), kBackground);
  EXPECT_EQ(Pixel(45, 11), kBackground) << "no mark without the mark variant";

  kv::PaintLevelMeterWithMark(window_, 10.0f, 10.0f);
  for (int32_t x : {0, 20, client_.right - 1}) EXPECT_EQ(Pixel(x, 11), kBlack) << x;
  EXPECT_EQ(Pixel(20, 10), kBackground);
  EXPECT_EQ(Pixel(20, 12), kBackground);
  EXPECT_EQ(LitSegments(5), 6);
}

TEST_F(LevelMeter, ShortWindowShowsTheLowerSegments) {
  Open(60, 100);
  ASSERT_LT(client_.Height(), 183);
  EXPECT_EQ(kv::PaintLevelMeter(window_, 36.0f, 36.0f), 0);
  EXPECT_EQ(Pixel(11, client_.bottom - 8), Rgb(64, 164, 0));
  const int visible = (client_.bottom - 13) / 10 + 1;  // segments whose top row is inside
  const int k = visible - 1;
  EXPECT_EQ(Pixel(28, client_.bottom - 8 - 10 * k), kv::LevelMeterSegmentColour(k));
}

}  // namespace
