// The level meter drawn into a real window's image, read back as a user sees it: the segments
// of each column found by walking up its middle, their number, size and colours, which are lit
// for given levels, the reference mark, the clearing of the old picture, and windows from taller
// than the full meter down to too short to show every segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/soundcard/level_meter.h"
#include "numerics/tests/level_meter_reading.h"
#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace {

using namespace plat;
using kv::testing::ExpectedLitSegments;
using kv::testing::SeenSegment;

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
  // The segments of the column whose left border is at x = columnLeft, bottom first.
  std::vector<SeenSegment> Segments(int32_t columnLeft) {
    return kv::testing::MeterColumn(CaptureClientArea(window_), columnLeft, 0, client_.bottom);
  }
  int Lit(int32_t columnLeft) { return kv::testing::LitSegments(Segments(columnLeft)); }

  Hwnd window_ = nullptr;
  Rect client_;
};

TEST_F(LevelMeter, SegmentsLitForLevels) {
  const float levels[][2] = {{0.0f, 1.99f},  {2.0f, 3.99f}, {33.9f, 34.0f},
                             {100.0f, -0.01f}, {36.0f, -1.0f}, {-5.0f, 16.0f}};
  for (const auto& l : levels) {
    SCOPED_TRACE(::testing::Message() << l[0] << ", " << l[1]);
    EXPECT_EQ(kv::PaintLevelMeter(window_, l[0], l[1]), 0);
    EXPECT_EQ(Lit(5), ExpectedLitSegments(l[0]));
    EXPECT_EQ(Lit(22), ExpectedLitSegments(l[1]));
  }
}

// From a window taller than the full meter down to the shortest that shows every segment with a
// row inside its borders: all 18 stand, of one height, over as much of the window as whole rows
// per segment allow (a pitch one row larger would not fit above the two free bottom rows), the
// full pitch of 10 rows at most; full scale lights them all, the top one in the ramp's last colour.
TEST_F(LevelMeter, EverySegmentStandsOverTheWindowsHeight) {
  for (const int32_t height : {260, 186, 185, 151, 100, 58, 57, 40, 39}) {
    SCOPED_TRACE(height);
    Open(60, height + 40);  // the frame's title and borders aside
    Open(60, height + 40 + (height - client_.Height()));
    ASSERT_EQ(client_.Height(), height);
    EXPECT_EQ(kv::PaintLevelMeterWithMark(window_, 36.0f, 36.0f), 0);
    for (const int32_t column : {5, 22}) {
      const std::vector<SeenSegment> seen = Segments(column);
      ASSERT_EQ(seen.size(), size_t(kv::kLevelMeterSegments)) << column;
      const int32_t inside = seen[0].bottom - seen[0].top;  // the rows between two borders
      for (const SeenSegment& s : seen) EXPECT_EQ(s.bottom - s.top, inside);
      EXPECT_GE(inside, 1);
      const int32_t pitch = inside + 1;
      EXPECT_EQ(seen[0].bottom, height - 3) << "two free rows and a border under the meter";
      const int32_t span = 18 * pitch + 1;
      EXPECT_LE(span, height - 2);
      EXPECT_TRUE(pitch == 10 || 18 * (pitch + 1) + 1 > height - 2) << "pitch " << pitch;
      EXPECT_LE(pitch, 10);
      EXPECT_EQ(seen.back().colour, Rgb(128, 0, 0)) << "the top segment at full scale";
      EXPECT_EQ(Lit(column), 18);
    }
  }
}

TEST_F(LevelMeter, ColoursRunFromGreenAtTheBottomToDarkRedAtTheTop) {
  kv::PaintLevelMeter(window_, 36.0f, 0.0f);
  const std::vector<SeenSegment> seen = Segments(5);
  ASSERT_EQ(seen.size(), 18u);
  EXPECT_EQ(seen[0].colour, Rgb(64, 164, 0));
  EXPECT_EQ(seen[7].colour, Rgb(255, 255, 0));
  EXPECT_EQ(seen[17].colour, Rgb(128, 0, 0));
  // A window this tall shows the full meter, 183 rows at its bottom: above is the background.
  EXPECT_EQ(Pixel(11, client_.bottom - 183), kBlack);
  EXPECT_EQ(Pixel(11, client_.bottom - 184), kBackground);
  // Between the columns and right of them nothing is drawn.
  EXPECT_EQ(Pixel(19, client_.bottom - 8), kBackground);
  EXPECT_EQ(Pixel(35, client_.bottom - 8), kBackground);

  // A ramp supplied by the program's shared drawing objects takes over.
  kv::SetLevelMeterRampSource([](int32_t index) { return Rgb(uint32_t(index), 0, 200); });
  kv::PaintLevelMeter(window_, 36.0f, 0.0f);
  const std::vector<SeenSegment> ramp = Segments(5);
  ASSERT_EQ(ramp.size(), 18u);
  EXPECT_EQ(ramp[0].colour, Rgb(17, 0, 200));
  EXPECT_EQ(ramp[17].colour, Rgb(0, 0, 200));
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
  EXPECT_EQ(Lit(5), 6);

  // In a short window the mark runs behind the segments: each keeps its colour or white.
  Open(60, 98);
  for (const float left : {36.0f, 0.0f}) {
    kv::PaintLevelMeterWithMark(window_, left, 36.0f - left);
    EXPECT_EQ(Pixel(20, 11), kBlack);
    EXPECT_EQ(Lit(5), ExpectedLitSegments(left));
    EXPECT_EQ(Lit(22), ExpectedLitSegments(36.0f - left));
  }
}

// A window that cannot show both columns of 18 segments says so: too short, the lower segments
// at the least pitch (one row inside the borders), as many as it holds; too narrow, the right
// column cut by its edge; no window at all, nothing.
TEST_F(LevelMeter, AWindowThatCannotShowTheWholeMeterSaysSo) {
  Open(60, 60);
  Open(60, 60 + 38 - client_.Height());
  ASSERT_EQ(client_.Height(), 38);
  EXPECT_EQ(kv::PaintLevelMeter(window_, 36.0f, 36.0f), 1);
  EXPECT_EQ(Pixel(11, client_.bottom - 4), Rgb(64, 164, 0)) << "bottom segment at 2 rows";
  EXPECT_EQ(Pixel(11, client_.bottom - 4 - 2 * 16), kv::LevelMeterSegmentColour(16));

  Open(60, 220);
  Open(60 + 30 - client_.Width(), 220);
  ASSERT_EQ(client_.Width(), 30);
  EXPECT_EQ(kv::PaintLevelMeter(window_, 36.0f, 36.0f), 1);
  EXPECT_EQ(Lit(5), 18) << "the left column stands whole";

  EXPECT_EQ(kv::PaintLevelMeter(nullptr, 1.0f, 1.0f), 1);
}

}  // namespace
