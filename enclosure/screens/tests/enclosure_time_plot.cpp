// The enclosure time-domain painters drawn into images: the "Time/Polar Freq" text kept within
// 1..2000 Hz (and no time labels in the paint that corrects it), the trace scale C and its
// floor, the clip rows, and a pen style outside 0..3 drawn solid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enclosure/screens/enclosure_time_plot_painter.h"
#include "enclosure/solver/enclosure_time_response.h"
#include "enclosure/screens/tests/enclosure_test_support.h"

namespace kv::testing {
namespace {

constexpr int32_t kW = 830, kH = 400;  // Wp = 750: sample j at x = 60 + j; sy = 20, y0 = 200
constexpr plat::Colour kPen = plat::Rgb(10, 20, 200);

class TimePlotTest : public EnclosureViewTest {
 protected:
  void SetUp() override {
    EnclosureViewTest::SetUp();
    for (int32_t b = 0; b < 14; b++) std::memset(EnclosureTimeCurves[b], 0, 760 * sizeof(float));
  }
  plat::Image Paint() {
    plat::Image image(kW, kH);
    auto dc = plat::MakeImageDc(image);
    EXPECT_EQ(DrawTimeDomainPlotFrameAt(*dc, kW, kH), 0);
    dc->Flush();
    return image;
  }
  float* Trace(int32_t b, double (*v)(int32_t j), float style = 1.0f) {
    float* c = EnclosureTimeCurves[b];
    for (int32_t j = 0; j < 750; j++) c[j] = float(v(j));
    c[750] = 1.0f;
    c[751] = 10;
    c[752] = 20;
    c[753] = 200;
    c[754] = 1;
    c[755] = style;
    return c;
  }
  std::string Frequency() {
    return std::string(FieldText(DriverField(Driver(), kFieldTimePolarFrequency), 11));
  }
};

// Any text pixel (dark) in the rectangle.
bool AnyText(const plat::Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t y = y0; y < y1; y++)
    for (int32_t x = x0; x < x1; x++)
      if (plat::RedOf(image.Pixel(x, y)) < 128 && plat::GreenOf(image.Pixel(x, y)) < 128)
        return true;
  return false;
}

TEST_F(TimePlotTest, FrequencyKeptWithinRangeWithoutTimeLabelsThatPaint) {
  const struct {
    const char* typed;
    const char* kept;
  } rows[] = {{"0.5", "1.0"}, {"5000", "2000.0"}, {"", "1.0"}, {"10.00", "10.00"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.typed);
    SetDriverText(Driver(), kFieldTimePolarFrequency, r.typed);
    const bool corrected = std::string(r.typed) != r.kept;
    // The "ms" label at (W - 20, H - 15) shows only in a paint that corrects nothing.
    EXPECT_EQ(AnyText(Paint(), kW - 20, kH - 15, kW - 2, kH), !corrected);
    EXPECT_EQ(Frequency(), r.kept);
    EXPECT_TRUE(AnyText(Paint(), kW - 20, kH - 15, kW - 2, kH));
  }
}

// A value of 1.0 lies 100 / p divisions above the zero line: p = 50 gives 2 divisions (y =
// 160); p = 0.5 draws as C = 50, 100 divisions, clipped to row 19; -0.25 at p = 50 is y = 210.
TEST_F(TimePlotTest, TraceScaleAndClipping) {
  const struct {
    const char* p;
    double value;
    int32_t row;
  } rows[] = {{"50", 1.0, 160}, {"50", -0.25, 210}, {"0.5", 1.0, 19}, {"0.5", -1.0, kH - 21},
              {"25", 0.5, 160}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.p) + " " + std::to_string(r.value));
    SetDriverText(Driver(), kFieldTimePercentPerDivision, r.p);
    static double value;
    value = r.value;
    Trace(kEnclosureTimeTestBuffer, [](int32_t) { return value; });
    const plat::Image image = Paint();
    for (int32_t j : {100, 400, 700}) EXPECT_EQ(image.Pixel(60 + j, r.row), kPen) << j;
  }
}

// A style word outside 0..3 draws a line in the trace's colour, unbroken (the pens' styles
// themselves are checked with the curve painter's SlotPen).
TEST_F(TimePlotTest, UnknownPenStyleDrawsSolid) {
  for (float style : {7.0f, -2.0f, NAN}) {
    Trace(kTypeVented, [](int32_t) { return 0.5; }, style);
    const plat::Image image = Paint();
    int32_t set = 0;
    for (int32_t x = 100; x < 700; x++) set += image.Pixel(x, 180) == kPen;
    EXPECT_EQ(set, 600) << style;
  }
}

TEST_F(TimePlotTest, LevelLabelsCountThePercentagePerDivision) {
  const struct {
    int32_t i;
    double p;
    const char* want;
  } rows[] = {{0, 50, "450."}, {9, 50, "0.00"}, {18, 50, "-450"}, {0, 0.5, "4.50"},
              {17, 0.5, "-4.0"}};
  for (const auto& r : rows) {
    char text[8];
    TimeLevelLabel(r.i, r.p, text);
    EXPECT_STREQ(text, r.want) << r.i << " " << r.p;
  }
}

}  // namespace
}  // namespace kv::testing
