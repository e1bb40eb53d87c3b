// The analyser plot and the room sketch, through the paths and texts they draw: curve rows by
// the plot mapping with the clamps, the scale labels (cut to four characters), the legend rows
// of both groups, pens from their words, a resolution below 1, an empty store; the texts of the
// window with ten curves; the sketch's projection lines for two speaker positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "platform/draw_trace.h"
#include "platform/testing/text_fit.h"
#include "room/image/image_plot_painter.h"
#include "room/image/tests/image_test_support.h"
#include "shell/shared_gdi.h"
#include "shell/child_creators.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

constexpr int32_t kW = 830, kH = 600;
constexpr double kU = (kH - 40) / 18.0;

struct Picture {
  plat::Image image{kW, kH};
  std::vector<plat::TracedPath> paths;
  std::vector<plat::Dc::TracedText> texts;
};

class ImagePlotTest : public ImageMethodProgram {
 protected:
  void SetUp() override {
    ImageMethodProgram::SetUp();
    SetScale("90", "5");
    ImagePlotSize() = {kW, kH};
  }
  static void SetScale(const char* centre, const char* resolution) {
    CopyFieldText(ScaleText(kScaleSplCentre), 11, centre);
    CopyFieldText(ScaleText(kScaleSplResolution), 11, resolution);
  }
  static void Fill(int32_t slot, const std::function<float(int32_t)>& value,
                   std::array<float, 5> pen = {0, 0, 200, 1, 1}, float used = 1.0f) {
    float* b = ImageMethodCurveStore[slot];
    for (int32_t j = 0; j < kGridPoints; ++j) b[j] = value(j);
    b[kImageUsedWord] = used;
    std::copy(pen.begin(), pen.end(), b + kImagePenWord);
  }
  template <class Painter>
  static Picture Draw(Painter draw) {
    Picture p;
    auto dc = plat::MakeImageDc(p.image);
    plat::TracePaths(&p.paths);
    plat::Dc::TraceTexts(&p.texts);
    draw(*dc);
    plat::TracePaths(nullptr);
    plat::Dc::TraceTexts(nullptr);
    return p;
  }
  static Picture Plot() {
    return Draw([](plat::Dc& dc) { DrawImageMethodPlot(dc); });
  }
  static std::vector<plat::TracedPath> Curves(const Picture& p) {
    std::vector<plat::TracedPath> curves;
    for (const auto& path : p.paths)
      if (path.points.size() >= plat::text_fit::kCurvePoints) curves.push_back(path);
    return curves;
  }
  static const plat::Dc::TracedText* FindText(const Picture& p, const std::string& text) {
    for (const auto& t : p.texts)
      if (t.text == text) return &t;
    return nullptr;
  }
};

// How far below the point given to TextOut a cell of the small label font starts.
int32_t LabelDrop() { return plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv); }

bool Same(plat::Point a, plat::Point b) {
  return a.x == b.x && a.y == b.y;
}

// Row of a value v on the scale T, S: 20 + 7u - (u/S)(v - T + 90), within 19 .. H - 21.
int32_t Row(double v, double T, double S) {
  const double y = 20 + 7 * kU - kU / S * (v - T + 90);
  return int32_t(std::clamp(y, 19.0, double(kH - 21)));
}

TEST_F(ImagePlotTest, CurvesLieOnTheRowsOfTheMapping) {
  struct Case {
    const char* name;
    std::function<float(int32_t)> value;
    const char* centre;
    const char* resolution;
    double T, S;
  };
  const Case cases[] = {
      {"0 dB on the line of 90", [](int32_t) { return 0.0f; }, "90", "5", 90, 5},
      {"+40 clamped to the top", [](int32_t) { return 40.0f; }, "90", "5", 90, 5},
      {"-60 clamped to the bottom", [](int32_t) { return -60.0f; }, "90", "5", 90, 5},
      {"ramp", [](int32_t j) { return -30.0f + 0.07f * float(j); }, "90", "5", 90, 5},
      {"centre 70", [](int32_t j) { return -40.0f + 0.05f * float(j); }, "70", "10", 70, 10},
      // a stored resolution below 1 dB is refused: drawn at the start-up 5 dB per division
      {"resolution 0.5", [](int32_t j) { return -10.0f + 0.01f * float(j); }, "90", "0.5", 90,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearStore();
    SetScale(c.centre, c.resolution);
    Fill(0, c.value);
    const std::vector<plat::TracedPath> curves = Curves(Plot());
    ASSERT_EQ(curves.size(), 1u);
    const std::vector<plat::Point>& pts = curves[0].points;
    ASSERT_EQ(pts.size(), 751u);  // the start and a line to each of the 750 points
    for (int32_t j = 0; j < kGridPoints; ++j) {
      const plat::Point p = pts[size_t(j) + 1];
      ASSERT_EQ(p.x, 60 + j) << j;  // W' = 750: one column per point
      ASSERT_EQ(p.y, Row(c.value(j), c.T, c.S)) << j;
    }
  }
  // The rows of the three flat cases, as numbers.
  EXPECT_EQ(Row(0, 90, 5), 237);
  EXPECT_EQ(Row(40, 90, 5), 19);
  EXPECT_EQ(Row(-60, 90, 5), kH - 21);
}

TEST_F(ImagePlotTest, ScaleLabelsTitleAndAxes) {
  struct Case {
    const char* centre;
    const char* top;    // label of line 0
    const char* sixth;  // label of line 7, the centre
  };
  // A centre past +-200 dB is refused and drawn as the start-up 90.
  for (const Case& c : {Case{"90", "125", "90"}, Case{"-200", "-165", "-200"},
                        Case{"9990", "125", "90"}}) {
    SetScale(c.centre, "5");
    const Picture p = Plot();
    std::vector<const plat::Dc::TracedText*> left;
    for (const auto& t : p.texts)
      if (t.cell.left == 13) left.push_back(&t);
    ASSERT_EQ(left.size(), 20u);  // 19 labels and "dB"
    const int32_t drop = LabelDrop();
    EXPECT_EQ(left[0]->text, c.top);
    EXPECT_EQ(left[0]->cell.top, 10 + drop);
    EXPECT_EQ(left[7]->text, c.sixth);
    EXPECT_EQ(left[7]->cell.top, int32_t(10 + 7 * kU) + drop);
    EXPECT_EQ(left[19]->text, "dB");
    EXPECT_EQ(left[19]->cell.top, kH - 15 + drop);
    for (const auto* t : left) EXPECT_LE(t->text.size(), 4u);
  }
  SetScale("90", "5");
  const Picture p = Plot();
  std::vector<plat::Dc::TracedText> bottom;
  for (const auto& t : p.texts)
    if (t.cell.top == kH - 15 + LabelDrop() && t.cell.left >= 60) bottom.push_back(t);
  ASSERT_EQ(bottom.size(), 21u);  // 20 frequencies and "Hz"
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(bottom[size_t(i)].text, std::to_string(10 + 10 * i));
    EXPECT_EQ(bottom[size_t(i)].cell.left, 60 + i * 750 / 20) << i;
  }
  const plat::Dc::TracedText* hz = FindText(p, "Hz");
  ASSERT_NE(hz, nullptr);
  EXPECT_EQ(hz->cell.left, kW - 20);
  const plat::Dc::TracedText* title = FindText(p, "SPL / Phase vs. Frequency");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->cell.left, kW / 2 - 80);
  // The empty store: frame, grid, title and scales, no curve.
  EXPECT_TRUE(Curves(p).empty());
  EXPECT_EQ(p.image.Pixel(60, 20 + int32_t(3 * kU)), plat::Rgb(0, 128, 0));  // a grid dot
  EXPECT_EQ(p.image.Pixel(kW / 2, 10), plat::Rgb(255, 255, 64));                // title box
}

TEST_F(ImagePlotTest, LegendRowsAndPensFromTheirWords) {
  Fill(0, [](int32_t) { return 0.0f; }, {255, 0, 0, 1, 1});
  // colour words above 255 keep their low 8 bits: 300 -> 44, 384 -> 128, 511 -> 255
  Fill(7, [](int32_t) { return -20.0f; }, {300, 384, 511, 2, 3});
  Fill(4, [](int32_t) { return 10.0f; }, {0, 255, 0, 1, 1}, 0.5f);  // not used: not drawn
  CopyFieldText(ImageMethodLegends[0], kImageLegendBytes, "room zero");
  CopyFieldText(ImageMethodLegends[7], kImageLegendBytes, "system two");
  const Picture p = Plot();
  ASSERT_EQ(Curves(p).size(), 2u);
  struct LegendRow {
    const char* legend;
    int32_t y;
    plat::Colour colour;
  };
  for (const LegendRow r : {LegendRow{"room zero", 25, plat::Rgb(255, 0, 0)},
                            LegendRow{"system two", kH - 180 + 105, plat::Rgb(44, 128, 255)}}) {
    SCOPED_TRACE(r.legend);
    const plat::Dc::TracedText* legend = FindText(p, r.legend);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->cell.left, kW - 375);
    const int32_t top = r.y + LabelDrop();
    EXPECT_EQ(legend->cell.top, top);
    bool spl = false;
    for (const auto& t : p.texts)
      spl |= t.text == "SPL" && t.cell.left == kW - 400 && t.cell.top == top;
    EXPECT_TRUE(spl);
    bool sample = false;
    for (const auto& path : p.paths)
      sample |= path.points.size() == 2 && Same(path.points[0], {kW - 50, r.y + 5}) &&
                Same(path.points[1], {kW - 25, r.y + 5});
    EXPECT_TRUE(sample);
    EXPECT_EQ(p.image.Pixel(kW - 40, r.y + 5), r.colour);
  }
  EXPECT_EQ(p.image.Pixel(300, Row(-20, 90, 5)), plat::Rgb(44, 128, 255));
}

TEST_F(ImagePlotTest, WindowWithTenCurvesKeepsItsTextsApart) {
  CreateImageMethodAnalyserWindow();
  const plat::Hwnd window = WindowHandle(kWinImageMethodAnalyser);
  ASSERT_NE(window, nullptr);
  plat::MoveWindow(window, 0, 0, 860, 640);
  for (int32_t s = 0; s < kImageCurveBuffers; ++s) {
    float pen[kImagePenWords];
    ImageMethodPenWords(s % kImageRoomSlots, pen);
    Fill(s, [s](int32_t j) { return -40.0f + 2.0f * s + 30.0f * std::sin(j * 0.02f); },
         {pen[0], pen[1], pen[2], pen[3], pen[4]});
    FormatFieldText(ImageMethodLegends[s], kImageLegendBytes,
                    "Mike X = %.1f, Y = %.1f, Z = %.1fm, Speaker X = %.1f, Y = %.1f, Z = %.1fm",
                    12.0, 12.0, 4.0, 5.0, 4.0, 3.0);
  }
  plat::text_fit::ExpectTextsFit(window, "ten curves");
  const std::vector<plat::Dc::TracedText> texts = plat::text_fit::TextsOfPaint(window);
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const auto& t) { return t.text == "SPL"; }),
            10);
  EXPECT_EQ(plat::GetWindowText(window), kImageAnalyserTitle);
}

// Room sketch: with px = 12.5 X, py = 14.25 Y, pz = 25 Z (pixels), a point stands at
// (125 + a, 99 + b), a = px - 0.707 py, b = 0.707 py - pz; its projection lines run down to the
// floor, back to X = 0 and to the plane Y = 0.
TEST_F(ImagePlotTest, SketchProjectionLines) {
  struct Segment {
    plat::Point from, to;
  };
  auto lines = [](double X, double Y, double Z) {
    const double px = 12.5 * X, py = 14.25 * Y, pz = 25 * Z;
    const int a = int(px - 0.707 * py), b = int(0.707 * py - pz);
    std::vector<Segment> s;
    s.push_back({{122 + a, 101 + b}, {122 + a, int(101 + b + pz)}});
    s.push_back({{122 + a, 101 + b}, {int(122 + a - px), 101 + b}});
    s.push_back({{123 + a, 101 + b}, {int(125 + px), int(101 - pz)}});
    return s;
  };
  struct Case {
    std::array<int32_t, 6> cm;
    double X, Y, Z;
  };
  for (const Case& c : {Case{{1, 1, 1, 150, 230, 1}, 0.01, 0.01, 0.01},
                        Case{{400, 300, 200, 150, 230, 1}, 4, 3, 2}}) {
    SCOPED_TRACE(c.X);
    SetRoom({"5", "4", "3", "0.5", c.cm});
    const Picture p = Draw([](plat::Dc& dc) { DrawRoomViews(dc); });
    std::vector<Segment> want = lines(c.X, c.Y, c.Z);
    const std::vector<Segment> mike = lines(1.5, 2.3, 0.01);
    want.insert(want.end(), mike.begin(), mike.end());
    for (const Segment& s : want) {
      const bool found = std::any_of(p.paths.begin(), p.paths.end(), [&](const auto& path) {
        return path.points.size() == 2 && Same(path.points[0], s.from) &&
               Same(path.points[1], s.to);
      });
      EXPECT_TRUE(found) << s.from.x << "," << s.from.y << " - " << s.to.x << "," << s.to.y;
    }
    // The cabinet's outermost outline (k = 3) and the microphone's letter.
    const int a = int(12.5 * c.X - 0.707 * 14.25 * c.Y), b = int(0.707 * 14.25 * c.Y - 25 * c.Z);
    EXPECT_EQ(p.image.Pixel(122 + a, 90 + b), plat::Rgb(0, 0, 0));
    const int am = int(12.5 * 1.5 - 0.707 * 14.25 * 2.3), bm = int(0.707 * 14.25 * 2.3 - 0.25);
    const plat::Dc::TracedText* m = FindText(p, "M");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cell.left, 124 + am);
    EXPECT_EQ(m->cell.top, 97 + bm + LabelDrop());
    for (const char* label : {"Z [m]", "X [m]", "Y [m]", "Floor", "Wall", "12"})
      EXPECT_NE(FindText(p, label), nullptr) << label;
  }
}

}  // namespace
}  // namespace kv
