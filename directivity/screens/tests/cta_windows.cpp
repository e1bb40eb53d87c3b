// The CTA-2034 windows' painters on images: the waterfall's pixels, pens and drawing order
// against hand-worked cases of its mapping, a piston's closed-form directivity through both
// planes, the frame's label lists, grid and scale texts, and the level-text message.
#include "directivity/screens/cta_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/screens/tests/cta_test_fixture.h"
#include "platform/audio.h"
#include "platform/draw_trace.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/side_files_state.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_polar_dialog.h"
#include "system/screens/tests/system_test_support.h"

namespace kv {
namespace {

using cta_test::CtaPistonDb;
using cta_test::CtaWindows;
using cta_test::FillRows;
using cta_test::ProjectRows;
using system_test::kWhite;

// The fill line of grid point i in pass `pass` (751 paths a pass: 750 fills, then the outline).
plat::TracedPath FillOf(const std::vector<plat::TracedPath>& paths, int32_t pass, int32_t i) {
  return paths.at(size_t(pass) * 751 + size_t(i));
}
const plat::TracedPath& OutlineOf(const std::vector<plat::TracedPath>& paths, int32_t pass) {
  return paths.at(size_t(pass) * 751 + 750);
}

// ---- The waterfall's mapping ----------------------------------------------------------------

// Worked by hand from the mapping: C = 90, D = 5; W = 800, H = 400 give R = 675, S = 20, the
// back plane's base line at 11 S + 25 = 245 and the level C at 25 + 2 S = 65; a point stands at
// 80 + (i + 1) R / 750.
TEST_F(CtaWindows, WaterfallPointsLandWhereTheMappingPutsThem) {
  struct Case {
    const char* what;
    int32_t w, h, stride, pass, row, column;
    float level;
    int32_t x, yb, yl;
  };
  const Case cases[] = {
      {"90 dB, back slice", 800, 400, 1, 0, 36, 0, 90.0f, 80, 245, 65},
      {"101 dB lies at 21, not held", 800, 400, 1, 0, 36, 0, 101.0f, 80, 245, 21},
      {"102 dB is held at 20", 800, 400, 1, 0, 36, 0, 102.0f, 80, 245, 20},
      {"44 dB lies on the base line", 800, 400, 1, 0, 36, 0, 44.0f, 80, 245, 245},
      {"last point of the back slice", 800, 400, 1, 0, 36, 749, 90.0f, 755, 245, 65},
      // p = 18: 36 pixels left, 60 down; 80 dB at 65 + 2 x 20.
      {"80 dB at 0 degrees, 10-degree layout", 800, 400, 1, 19, 0, 0, 80.0f, 44, 305, 165},
      // p = 36: 36 pixels left, 36 x 20 / 12 = 60 down.
      {"80 dB at 0 degrees, 5-degree layout", 800, 400, 0, 37, 0, 0, 80.0f, 44, 305, 165},
      // S = 520 / 18; front slice p = 36: 72 left, 6 S down; 80 + 722 / 750 - 72 = 8.96.
      {"front slice of the largest plot", 847, 560, 1, 37, 36, 0, 90.0f, 8, 516, 256},
      // S = 280 / 18 in single precision lies below 15 5/9, so 13.5 S + 25 falls short of 235,
      // while the held level (11 S + 25 stored as a float) plus 15 S / 6 reaches it.
      {"position 15 at H = 320, base 234, held level 235", 800, 320, 1, 15, 66, 0, 0.0f, 50, 234,
       235},
  };
  for (const Case& c : cases) {
    TurntableStrideFlag = c.stride;
    FillRows(true, 60.0f);
    ProjectRows(true)[c.row][c.column] = c.level;
    const auto paths = Waterfall(c.w, c.h);
    ASSERT_EQ(paths.size(), size_t(CtaSliceCount(c.stride)) * 751) << c.what;
    ASSERT_EQ(CtaSliceAt(c.stride, c.pass).row, c.row) << c.what;
    const plat::TracedPath fill = FillOf(paths, c.pass, c.column);
    ASSERT_EQ(fill.points.size(), 2u) << c.what;
    EXPECT_EQ(fill.points[0].x, c.x) << c.what;
    EXPECT_EQ(fill.points[0].y, c.yb) << c.what;
    EXPECT_EQ(fill.points[1].x, c.x) << c.what;
    EXPECT_EQ(fill.points[1].y, c.yl) << c.what;
    // The outline passes through the same level point.
    EXPECT_EQ(OutlineOf(paths, c.pass).points.at(size_t(c.column)).y, c.yl) << c.what;
  }
}

// W = 100 holds R at 10: the 750 points crowd into the columns 80..90.
TEST_F(CtaWindows, ANarrowWindowCrowdsTheSliceIntoTenColumns) {
  const auto paths = Waterfall(100, 400);
  EXPECT_EQ(FillOf(paths, 0, 0).points[0].x, 80);
  EXPECT_EQ(FillOf(paths, 0, 73).points[0].x, 80);   // 74 x 10 / 750 < 1
  EXPECT_EQ(FillOf(paths, 0, 74).points[0].x, 81);   // 75 x 10 / 750 = 1
  EXPECT_EQ(FillOf(paths, 0, 748).points[0].x, 89);
  EXPECT_EQ(FillOf(paths, 0, 749).points[0].x, 90);
}

// The ramp colours each slot takes, from the ramp's own RGB table.
TEST_F(CtaWindows, SlicesComeInTheirOrderWithThePenOfTheirAngle) {
  struct PenCase {
    int32_t stride, slot;
    plat::Colour colour;
  };
  const PenCase pens[] = {
      {1, 0, plat::Rgb(128, 0, 0)},  {1, 36, plat::Rgb(128, 0, 0)}, {1, 18, plat::Rgb(0, 128, 0)},
      {0, 36, plat::Rgb(0, 0, 128)}, {0, 35, plat::Rgb(0, 0, 196)}, {0, 37, plat::Rgb(0, 0, 196)},
      {0, 19, plat::Rgb(0, 164, 0)}, {0, 53, plat::Rgb(0, 164, 0)}, {0, 18, plat::Rgb(0, 128, 0)},
      {0, 54, plat::Rgb(0, 128, 0)},
  };
  for (const PenCase& c : pens) {
    const int32_t row = c.stride == 1 ? 2 * c.slot : c.slot;
    int32_t seen = 0;
    for (int32_t pass = 0; pass < CtaSliceCount(c.stride); pass++) {
      const CtaSlice s = CtaSliceAt(c.stride, pass);
      if (s.row != row) continue;
      seen++;
      EXPECT_EQ(ColourRampColour(s.ramp), c.colour) << c.stride << " slot " << c.slot;
    }
    EXPECT_GE(seen, 1) << c.stride << " slot " << c.slot;
  }
  for (const int32_t stride : {0, 1}) {
    const int32_t count = CtaSliceCount(stride), step = stride == 1 ? 10 : 5;
    ASSERT_EQ(count, stride == 1 ? 38 : 74);
    int32_t last_position = -1;
    for (int32_t pass = 0; pass < count; pass++) {
      const CtaSlice s = CtaSliceAt(stride, pass);
      // Back to front; the signed angle of the position is the row's turntable angle.
      EXPECT_GE(s.position, last_position);
      last_position = s.position;
      const int32_t turntable = 5 * s.row, shown = step * s.position - 180;
      EXPECT_EQ(((turntable - shown) % 360 + 360) % 360, 0) << stride << " pass " << pass;
      if (stride == 1) {
        EXPECT_EQ(s.row % 2, 0);
      }
    }
    // The rear first and last, the middle from 360 degrees, then from 0 degrees over it.
    EXPECT_EQ(CtaSliceAt(stride, 0).row, 36);
    EXPECT_EQ(CtaSliceAt(stride, count - 1).row, 36);
    const int32_t middle = count / 2 - 1;
    EXPECT_EQ(CtaSliceAt(stride, middle).row, 72);
    EXPECT_EQ(CtaSliceAt(stride, middle + 1).row, 0);
    EXPECT_EQ(CtaSliceAt(stride, middle).position, CtaSliceAt(stride, middle + 1).position);
  }
  // No slices for another flag; the result is 0 and the pen is back either way.
  for (const int32_t stride : {0, 1, 2, -1}) {
    TurntableStrideFlag = stride;
    plat::Image image(800, 400, kWhite);
    auto dc = plat::MakeImageDc(image);
    const plat::Pen before = plat::SolidPen(3, plat::Rgb(1, 2, 3));
    dc->SelectPen(before);
    std::vector<plat::TracedPath> paths;
    plat::TracePaths(&paths);
    EXPECT_EQ(PaintCtaCsdWaterfall(*dc, 800, 400, true), 0);
    plat::TracePaths(nullptr);
    EXPECT_EQ(paths.size(), size_t(CtaSliceCount(stride)) * 751) << stride;
    EXPECT_TRUE(dc->CurrentPen() == before) << stride;
  }
  // A source that names no record: no slices.
  PolarDataSource = -1;
  EXPECT_TRUE(Waterfall(800, 400).empty());
  PolarDataSource = 7;
  EXPECT_TRUE(Waterfall(800, 400).empty());
}

// A record measured at 35, 150 and 290 degrees only, the other rows at the record defaults:
// one slice per measured angle of the stride (three in 5-degree steps, the two even ones in
// 10-degree steps), each outline at its 80 dB; the unmeasured angles once lay on the floor.
TEST_F(CtaWindows, AnglesHoldingNoMeasurementHaveNoSlice) {
  SetDefaultTurntablePolarData(ProjectSlotRecord(0)->turntable);
  for (int32_t slot : {7, 30, 58}) std::fill_n(ProjectRows(true)[slot], 758, 80.0f);
  for (const int32_t stride : {0, 1}) {
    TurntableStrideFlag = stride;
    int32_t outlines = 0;
    for (const auto& p : Waterfall(800, 400))
      if (p.points.size() == 750 && p.colour == plat::Rgb(0, 0, 0)) outlines++;
    EXPECT_EQ(outlines, stride == 1 ? 2 : 3) << stride;
  }
}

// At the middle position the 0-degree slice covers the 360-degree one: the latter's outline
// shows only where its level is the higher. Rows elsewhere lie on the floor.
TEST_F(CtaWindows, TheZeroDegreeSliceCoversTheFullTurn) {
  auto* rows = ProjectRows(true);
  for (int32_t i = 0; i < 750; i++) {
    rows[72][i] = i < 375 ? 95.0f : 80.0f;  // 360 degrees
    rows[0][i] = 85.0f;                      // 0 degrees
  }
  plat::Image image;
  Waterfall(800, 400, true, &image);
  // p = 18: 36 left, 60 down. 95 dB at 65 - 20 = 45, 85 dB at 85, 80 dB at 105, plus 60.
  const int32_t left = 80 + (200 + 1) * 675 / 750 - 36, right = 80 + (600 + 1) * 675 / 750 - 36;
  EXPECT_EQ(image.Pixel(left, 45 + 60), plat::Rgb(0, 0, 0));       // the 360 outline shows
  EXPECT_EQ(image.Pixel(left, 65 + 60), plat::Rgb(128, 0, 0));     // its fill between
  EXPECT_EQ(image.Pixel(left, 85 + 60), plat::Rgb(0, 0, 0));       // the 0-degree outline
  EXPECT_EQ(image.Pixel(right, 105 + 60), plat::Rgb(128, 0, 0));   // hidden 360 outline
  EXPECT_EQ(image.Pixel(right, 85 + 60), plat::Rgb(0, 0, 0));
}

// A non-finite level (from a file) lies on the base line; a refused resolution text draws at
// the start-up 5 dB a row; a resolution of 2.5 acts as 2.
TEST_F(CtaWindows, FaultyLevelsAndScalesGiveFinitePoints) {
  auto* rows = ProjectRows(true);
  rows[36][0] = std::nanf("");
  rows[36][1] = INFINITY;
  rows[36][2] = -INFINITY;
  rows[36][3] = 88.0f;
  system_test::SetScales("90", "0.5");
  auto paths = Waterfall(800, 400);
  EXPECT_EQ(FillOf(paths, 0, 0).points[1].y, 245);
  EXPECT_EQ(FillOf(paths, 0, 1).points[1].y, 20);
  EXPECT_EQ(FillOf(paths, 0, 2).points[1].y, 245);
  EXPECT_EQ(FillOf(paths, 0, 3).points[1].y, 65 + 8);  // 2 dB below C at 5 dB a row of 20
  system_test::SetScales("90", "2.5");
  paths = Waterfall(800, 400);
  EXPECT_EQ(FillOf(paths, 0, 3).points[1].y, 65 + 20);  // 2 dB at 2 dB a row of 20 pixels
}

TEST_F(CtaWindows, APistonsSlicesFollowItsClosedForm) {
  TurntableStrideFlag = 0;
  const double fs = 5.0, fe = 100000.0;
  for (const bool horizontal : {true, false}) {
    auto* rows = ProjectRows(horizontal);
    for (int32_t r = 0; r <= 72; r++)
      for (int32_t i = 0; i < 750; i++)
        rows[r][i] = float(95.0 + CtaPistonDb(fs * std::pow(fe / fs, (i + 1) / 750.0), 5.0 * r));
    const int32_t w = 847, h = 560;
    const auto paths = Waterfall(w, h, horizontal);
    ASSERT_EQ(paths.size(), 74u * 751u);
    const double s = (h - 40) / 18.0, floor = 11.0 * s + 25.0;
    for (int32_t pass = 0; pass < 74; pass++) {
      // The slice of signed angle a = 5 p - 180 at position p, 5-degree layout.
      const int32_t p = pass <= 36 ? pass : pass - 1;
      const double a = 5.0 * p - 180.0;
      const auto& outline = OutlineOf(paths, pass).points;
      ASSERT_EQ(outline.size(), 750u);
      for (int32_t i = 0; i < 750; i += 7) {
        const double f = fs * std::pow(fe / fs, (i + 1) / 750.0);
        const double level = 95.0 + CtaPistonDb(f, a);
        const double y = std::clamp(25.0 + 2.0 * s - (s / 5.0) * (level - 90.0), 20.0, floor);
        const double x = 80.0 + (i + 1) * 722.0 / 750.0 - p;
        EXPECT_NEAR(outline[size_t(i)].x, std::floor(x), 1.0) << pass << " " << i;
        EXPECT_NEAR(outline[size_t(i)].y, std::floor(y + p * s / 12.0), 1.0)
            << (horizontal ? "horizontal " : "vertical ") << pass << " " << i;
      }
    }
  }
}

// ---- The frame ------------------------------------------------------------------------------

// The texts written at row y, left to right (a small font's cell starts a few pixels lower).
std::vector<std::string> TextsAtRow(const std::vector<plat::Dc::TracedText>& texts, int32_t y) {
  std::vector<plat::Dc::TracedText> row;
  for (const auto& t : texts)
    if (t.cell.top >= y && t.cell.top < y + 8) row.push_back(t);
  std::sort(row.begin(), row.end(),
            [](const auto& a, const auto& b) { return a.cell.left < b.cell.left; });
  std::vector<std::string> out;
  for (const auto& t : row) out.push_back(t.text);
  return out;
}

const plat::Dc::TracedText* FindText(const std::vector<plat::Dc::TracedText>& texts,
                                     const std::string& text) {
  for (const auto& t : texts)
    if (t.text == text) return &t;
  return nullptr;
}

TEST_F(CtaWindows, FrequencyLabelsOfBothViews) {
  using L = std::vector<std::string>;
  const L tail = {"10", "20", "30", "40", "60", "80", "100", "200", "300", "400", "600",
                  "1k", "2k", "3k", "4k", "6k", "8k", "10k"};
  auto with = [](L front, const L& middle, L back) {
    front.insert(front.end(), middle.begin(), middle.end());
    front.insert(front.end(), back.begin(), back.end());
    return front;
  };
  struct Case {
    const char* what;
    int32_t start_code, stop_code, style;
    L labels;
  };
  const Case cases[] = {
      {"CSD 5 Hz .. 100 kHz", 2, 7, 0, with({"6", "8"}, tail, {"20k", "30k", "40k", "60k", "80k", "Hz"})},
      {"XY 5 Hz .. 100 kHz", 2, 7, 1,
       with({"5", "6", "8"}, tail, {"20k", "30k", "40k", "60k", "80k", "Hz"})},
      {"CSD to 20 kHz labels 20k", 2, 5, 0, with({"6", "8"}, tail, {"20k", "Hz"})},
      {"XY to 20 kHz stops at 10k", 2, 5, 1, with({"5", "6", "8"}, tail, {"Hz"})},
      {"XY 20 Hz .. 20 kHz", 4, 5, 1,
       {"20", "30", "40", "60", "80", "100", "200", "300", "400", "600", "1k", "2k", "3k", "4k",
        "6k", "8k", "10k", "Hz"}},
      // Five decades on the same width: "80k" would run into "Hz" and is left out.
      {"CSD from 1 Hz", 0, 7, 0,
       with({"2", "3", "4", "5", "6", "8"}, tail, {"20k", "30k", "40k", "60k", "Hz"})},
      {"XY from 1 Hz", 0, 7, 1,
       with({"1", "2", "3", "4", "5", "6", "8"}, tail, {"20k", "30k", "40k", "60k", "Hz"})},
  };
  const int32_t w = 847, h = 560;
  for (const Case& c : cases) {
    FrequencyRangeCodes[0] = c.start_code;
    FrequencyRangeCodes[1] = c.stop_code;
    CtaMapStyle() = c.style;
    std::vector<plat::Dc::TracedText> texts;
    Plot(w, h, &texts);
    const L labels = TextsAtRow(texts, h - 15);
    EXPECT_EQ(labels, c.labels) << c.what;
    // "Hz": where 100 kHz stands on the CSD axis, at W - 20 in the XY view.
    const plat::Dc::TracedText* hz = FindText(texts, "Hz");
    ASSERT_NE(hz, nullptr) << c.what;
    const double fs = c.start_code == 0 ? 1.0 : 5.0, fe = c.stop_code == 7 ? 1e5 : 2e4;
    const int32_t csd_hz = int32_t(80.0 + 722.0 * std::log10(1e5 / fs) / std::log10(fe / fs)) - 75;
    EXPECT_EQ(hz->cell.left, c.style == 0 ? csd_hz : w - 20) << c.what;
  }
}

TEST_F(CtaWindows, AngleAndLevelLabelsFollowTheirWords) {
  const int32_t w = 800, h = 400;  // rows 20 pixels high
  auto angle_labels = [&](const std::vector<plat::Dc::TracedText>& texts) {
    std::vector<std::string> out;
    for (int32_t m = 0; m <= 6; m++)
      for (const auto& t : texts)
        if (t.cell.left == w - 44 - 12 * m && t.cell.top == (11 + m) * 20 + 20) out.push_back(t.text);
    return out;
  };
  std::vector<plat::Dc::TracedText> texts;
  Plot(w, h, &texts);
  EXPECT_EQ(angle_labels(texts), (std::vector<std::string>{"-180 deg", "-120 deg", "-60 deg",
                                                           " 0 deg", "+60 deg", "+120 deg",
                                                           "+180 deg"}));
  std::vector<std::string> levels;
  for (const auto& t : texts)
    if (t.cell.left == w - 41) levels.push_back(t.text);
  EXPECT_EQ(levels, (std::vector<std::string>{"100", "95", "90", "85", "80", "75", "70", "65",
                                              "60", "55", "50"}));
  ProjectSlotRecord(0)->polar_display_switch = 1;
  system_test::SetScales("95.5", "5");
  texts.clear();
  Plot(w, h, &texts);
  EXPECT_EQ(angle_labels(texts), (std::vector<std::string>{"+180 deg", "+120 deg", "+60 deg",
                                                           " 0 deg", "-60 deg", "-120 deg",
                                                           "-180 deg"}));
  levels.clear();
  for (const auto& t : texts)
    if (t.cell.left == w - 41) levels.push_back(t.text);
  ASSERT_EQ(levels.size(), 11u);
  EXPECT_EQ(levels.front(), "105");
  EXPECT_EQ(levels.back(), "55");
  EXPECT_NE(FindText(texts, "CSD Spectrum vs. Frequency"), nullptr);
}

TEST_F(CtaWindows, TheXyKeyRunsFromTheTopLevelToTheBase) {
  CtaMapStyle() = 1;
  const int32_t w = 800, h = 560;
  const float q = float((h - 40) / 18.0);
  struct Case {
    const char* base;
    const char* step;
    const char* top;
  };
  for (const Case& c : {Case{"45.0", "1.3", "91.8"}, Case{"100", "1", "136."}}) {
    CopyFieldText(PolarLowestLevelText, c.base);
    CopyFieldText(PolarStepUpText, c.step);
    std::vector<plat::Dc::TracedText> texts;
    int32_t result = -1;
    const plat::Image image = Plot(w, h, &texts, true, &result);
    EXPECT_EQ(result, 0);
    std::vector<std::string> key;
    for (const auto& t : texts)
      if (t.cell.left == 1 && t.cell.top >= 12) key.push_back(t.text);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(key.front(), c.top) << c.base;
    EXPECT_EQ(key.back(), std::string(c.base).substr(0, 4) == "100" ? "100." : "45.0");
    // The swatches: dark red at the top, dark green then green in the middle, navy at the bottom.
    auto swatch = [&](int32_t j) { return image.Pixel(32, int32_t(float(j) * q / 2.0f + 12.0f) + 5); };
    EXPECT_EQ(swatch(0), plat::Rgb(128, 0, 0));
    EXPECT_EQ(swatch(18), plat::Rgb(0, 128, 0));
    EXPECT_EQ(swatch(19), plat::Rgb(0, 164, 0));
    EXPECT_EQ(swatch(36), plat::Rgb(0, 0, 128));
    EXPECT_NE(FindText(texts, "Directivity vs. Frequency"), nullptr);
    std::vector<std::string> angles;
    for (const auto& t : texts)
      if (t.cell.left == 41 && t.cell.top >= 12) angles.push_back(t.text);
    ASSERT_EQ(angles.size(), 19u);
    EXPECT_EQ(angles.front(), "-180");
    EXPECT_EQ(angles[9], "0");
    EXPECT_EQ(angles.back(), "180");
  }
}

// After a paint the shared grid lies on fs (fe / fs)^((i + 1) / 750), also where the CSD axis
// would have no width; a view word other than 0 and 1 leaves the background alone.
TEST_F(CtaWindows, TheGridFollowsTheRangeAndOtherViewWordsDrawNothing) {
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 5;
  for (const int32_t style : {0, 1})
    for (const int32_t w : {847, 100}) {
      std::fill_n(FrequencyGrid, 750, -1.0f);
      CtaMapStyle() = style;
      Plot(w, 400);
      for (int32_t i = 0; i < 750; i++) {
        const double expected = 20.0 * std::pow(1000.0, (i + 1) / 750.0);
        ASSERT_TRUE(std::isfinite(FrequencyGrid[i]));
        if (style == 0 || w > 80) {
          ASSERT_NEAR(FrequencyGrid[i] / expected, 1.0, 1e-5) << style << " " << w << " " << i;
        }
      }
    }
  CtaMapStyle() = 2;
  int32_t result = -1;
  const plat::Image image = Plot(400, 320, nullptr, true, &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(image == plat::Image(400, 320, kWhite));
}

// The XY view's checks: bounds pass, everything beyond fails with its message once per change
// of the texts however often either window paints; the base level speaks first.
TEST_F(CtaWindows, LevelTextsAreCheckedWithOneMessagePerChange) {
  CtaMapStyle() = 1;
  struct Case {
    const char* base;
    const char* step;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {"100", "1.3", nullptr},       {"1", "1.3", nullptr},
      {"45", "20", nullptr},         {"45", "0.01", nullptr},
      {"100.5", "1.3", kBaseLevelMessage}, {"0.99", "1.3", kBaseLevelMessage},
      {"abc", "1.3", kBaseLevelMessage},   {"45", "20.1", kStepUpMessage},
      {"45", "0.009", kStepUpMessage},     {"45", "xyz", kStepUpMessage},
      {"100.5", "0.009", kBaseLevelMessage},
  };
  for (const Case& c : cases) {
    CopyFieldText(PolarLowestLevelText, c.base);
    CopyFieldText(PolarStepUpText, c.step);
    plat::ClearMessageBoxRecord();
    int32_t result = -1;
    plat::Image image;
    for (int32_t k = 0; k < 3; k++) {
      image = Plot(600, 400, nullptr, true, &result);
      Plot(600, 400, nullptr, false);
    }
    EXPECT_EQ(result, c.message == nullptr ? 0 : 1) << c.base << " " << c.step;
    const auto& boxes = plat::ShownMessageBoxes();
    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.base << " " << c.step;
      EXPECT_EQ(image.Pixel(32, 17), plat::Rgb(128, 0, 0)) << c.base << " " << c.step;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.base << " " << c.step;
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].title, "Kelvanora Message");
      EXPECT_EQ(image.Pixel(32, 17), kWhite) << "no key";
    }
  }
  // Put right, then wrong again: the message once more.
  CopyFieldText(PolarLowestLevelText, "100.5");
  CopyFieldText(PolarStepUpText, "1.3");
  plat::ClearMessageBoxRecord();
  Plot(600, 400);
  CopyFieldText(PolarLowestLevelText, "45");
  Plot(600, 400);
  CopyFieldText(PolarLowestLevelText, "100.5");
  Plot(600, 400);
  Plot(600, 400, nullptr, false);
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 2u);
}

}  // namespace
}  // namespace kv
