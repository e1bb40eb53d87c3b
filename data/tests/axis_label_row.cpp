// Axis labels along one row: a label that would touch one already written is
// left out, so that the unit text and the decades written first stay.
#include "shell/axis_labels.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/draw.h"

namespace kv {
namespace {

TEST(AxisLabelRow, ALabelTouchingOneAlreadyWrittenIsLeftOut) {
  plat::Image image(400, 40);
  auto dc = plat::MakeImageDc(image);
  dc->SelectFont(plat::SystemFont());
  const int32_t w100 = dc->TextExtent("100").cx;
  std::vector<plat::Dc::TracedText> drawn;
  plat::Dc::TraceTexts(&drawn);
  AxisLabelRow row(*dc, 20);
  EXPECT_TRUE(row.Write(100, "100"));
  const struct {
    int32_t x;
    const char* text;
    bool written;
  } cases[] = {
      {100 + w100, "200", false},                    // touching on the right
      {100 + w100 + 1, "300", true},                 // one free column between
      {100 - dc->TextExtent("80").cx, "80", false},  // touching on the left
      {100 + 1, "1k", false},                        // over it
      {10, "10", true},                              // far away
  };
  for (const auto& c : cases) EXPECT_EQ(row.Write(c.x, c.text), c.written) << c.text;
  plat::Dc::TraceTexts(nullptr);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].text, "100");
  EXPECT_EQ(drawn[1].text, "300");
  EXPECT_EQ(drawn[2].text, "10");
}

TEST(AxisLabelRow, DecadesAreTheWholePowersOfTen) {
  const struct {
    double hz;
    bool decade;
  } cases[] = {{1, true}, {10, true}, {1000, true}, {100000, true}, {0.1, true},
               {20, false}, {800, false}, {999.9, false}, {0, false}, {-10, false}};
  for (const auto& c : cases) EXPECT_EQ(IsDecadeFrequency(c.hz), c.decade) << c.hz;
  EXPECT_TRUE(IsDecadeFrequency(double(1000.0f)));
}

}  // namespace
}  // namespace kv
