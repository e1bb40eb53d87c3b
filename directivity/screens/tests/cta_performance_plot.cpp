// The performance window's painter on images: the frame's label columns against the scale, the
// curves at the pixels the mapping predicts, the directivity indices on their own scale, the
// legends per group, the rows it writes back, and a source or group that names nothing.
#include "directivity/screens/cta_performance_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/cta_performance.h"
#include "directivity/screens/tests/cta_test_fixture.h"
#include "crossover/plots/cad_plot_painter.h"
#include "platform/draw_trace.h"
#include "platform/testing/text_fit.h"
#include "system/screens/system_polar_dialog.h"
#include "system/screens/tests/system_test_support.h"

namespace kv {
namespace cta_performance_plot_test {
namespace {

using system_test::kWhite;

constexpr plat::Colour kPerfNavy = plat::Rgb(0, 0, 192);
constexpr plat::Colour kPerfRed = plat::Rgb(192, 0, 0);

TurntablePolarData& PerfData() {
  return ProjectSlotRecord(0)->turntable;
}

// Level rows from a rule by plane and turntable angle, complex rows of the same magnitude, the
// vertical 0-degree row and the on-axis result row, which a conversion writes with it, at
// `on_axis`.
template <typename Level>
void PerfFill(Level level, float on_axis) {
  TurntablePolarData& d = PerfData();
  for (int32_t k = 0; k < 75; k++)
    for (bool h : {true, false}) {
      const float l = !h && k == 0 ? on_axis : level(h, 5 * k);
      const float m = float(std::pow(10.0, l / 20.0));
      for (int32_t i = 0; i < 758; i++) {
        (h ? d.horizontal_db : d.vertical_db)[k][i] = l;
        (h ? d.horizontal_complex : d.vertical_complex)[k][i] = {m, 0.0f};
      }
    }
  std::fill_n(d.result_curves[0], 758, on_axis);
}

class CtaPerformancePlot : public cta_test::CtaWindows {
 protected:
  void SetUp() override {
    CtaWindows::SetUp();
    CtaDisplaySelection() = 0;
  }
  void TearDown() override {
    CtaDisplaySelection() = 0;
    CtaWindows::TearDown();
  }
  static plat::Image Paint(int32_t w, int32_t h, std::vector<plat::Dc::TracedText>* texts = nullptr,
                           std::vector<plat::TracedPath>* paths = nullptr) {
    plat::Image image(w, h, kWhite);
    {
      auto dc = plat::MakeImageDc(image);
      plat::Dc::TraceTexts(texts);
      plat::TracePaths(paths);
      EXPECT_EQ(PaintCta2034PerformancePlot(*dc, w, h), 0);
      plat::TracePaths(nullptr);
      plat::Dc::TraceTexts(nullptr);
      dc->Flush();
    }
    return image;
  }
  // The texts written at x, top to bottom.
  static std::vector<std::string> ColumnAt(const std::vector<plat::Dc::TracedText>& texts,
                                           int32_t x) {
    std::vector<std::string> out;
    for (const auto& t : texts)
      if (t.cell.left == x) out.push_back(t.text);
    return out;
  }
  // The 750-point paths in drawing order: the curves.
  static std::vector<plat::TracedPath> Curves(const std::vector<plat::TracedPath>& paths) {
    std::vector<plat::TracedPath> out;
    for (const auto& p : paths)
      if (p.points.size() == 750) out.push_back(p);
    return out;
  }
};

// The label columns at W = 800, H = 400 (dy = 20): the level column C + 7 D down to C - 11 D
// cut to four characters, the angles 180 .. -180, the indices 36 .. 0 and their units.
TEST_F(CtaPerformancePlot, TheLabelColumnsFollowTheScale) {
  struct Case {
    const char *centre, *resolution;
    std::string first, last;
  };
  const Case cases[] = {
      {"90", "5", "125", "35"},
      {"100", "10", "170", "-10"},
      {"-200", "1", "-193", "-211"},  // the range ends
      {"200", "100", "900", "-900"},
      // A refused scale draws at the start-up 90 dB and 5 dB per division.
      {"90", "0.5", "125", "35"},
      {"-1000", "5", "125", "35"},
      {"nan", "inf", "125", "35"},
  };
  for (const Case& c : cases) {
    system_test::SetScales(c.centre, c.resolution);
    std::vector<plat::Dc::TracedText> texts;
    Paint(800, 400, &texts);
    const auto levels = ColumnAt(texts, 3);
    ASSERT_EQ(levels.size(), 20u) << c.centre;
    EXPECT_EQ(levels.front(), c.first);
    EXPECT_EQ(levels[18], c.last);
    EXPECT_EQ(levels.back(), "dB");
    for (const auto& t : texts)
      if (t.cell.left == 3 && t.text == c.first) {
        EXPECT_EQ(t.cell.top, 10 + plat::text_fit::TextCellDrop(kCadHelvFont));
      }
  }
  std::vector<plat::Dc::TracedText> texts;
  Paint(800, 400, &texts);
  std::vector<std::string> angles, indices;
  for (int32_t i = 0; i <= 18; i++) {
    angles.push_back(std::to_string(180 - 20 * i));
    indices.push_back(std::to_string(36 - 2 * i));
  }
  angles.push_back("deg");
  EXPECT_EQ(ColumnAt(texts, 30), angles);
  EXPECT_EQ(ColumnAt(texts, 800 - 17), indices);
  EXPECT_EQ(ColumnAt(texts, 800 - 30), std::vector<std::string>{"DI[dB]"});
  bool title = false;
  for (const auto& t : texts) title |= t.text == "ANSI Performance vs. Frequency";
  EXPECT_TRUE(title);
}

// The listening-window rows at 80 dB and every other row at 60; on axis (the vertical 0-degree
// row, which no curve but the sound power reads) 85 dB. C = 90, D = 5,
// dy = 20: the listening window at 20 + 20 (7 + 2) = 200, on axis at 180, each at its grid
// point's own frame column. The early-reflection index (components 60, 60, 80, 60, 60 dB:
// ER = 10 log10((1e8 + 4e6) / 5) = 73.17 dB, DI 6.83) at 20 + 20 (18 - 3.415) = 311.7.
TEST_F(CtaPerformancePlot, CurvesStandWhereTheMappingPutsThem) {
  PerfFill(
      [](bool h, int32_t a) {
        const bool window = h ? (a <= 30 || a >= 330) : (a == 10 || a == 350);
        return window ? 80.0f : 60.0f;
      },
      85.0f);
  std::vector<plat::TracedPath> paths;
  const plat::Image image = Paint(800, 400, nullptr, &paths);
  for (int32_t i : {100, 375, 700}) {
    const int32_t x = int32_t(60.0 + (i + 1) * 720.0 / 750.0);
    EXPECT_EQ(image.Pixel(x, 200), kPerfNavy) << i;
    EXPECT_EQ(image.Pixel(x, 180), kPerfRed) << i;
  }
  const auto curves = Curves(paths);
  ASSERT_EQ(curves.size(), 7u);
  const double er = 10.0 * std::log10((1e8 + 4e6) / 5.0);
  EXPECT_EQ(curves[5].points[0].y, int32_t(20.0 + 20.0 * (18.0 - (80.0 - er) / 2.0)));
  EXPECT_EQ(curves[2].points[0].x, 60);  // 60 + 720 / 750, truncated
  EXPECT_EQ(curves[2].points[0].y, 200);
  EXPECT_EQ(curves[2].points[749].x, 780);
  EXPECT_EQ(curves[2].points[749].y, 200);
}

// A 48 kHz run's rows end at its Nyquist frequency, where the on-axis row falls to the floor
// (the conversion leaves -130 dB there): the curves end at the last measured point instead of
// running along the bottom edge to the grid's 100 kHz. A curve that needs a row holding the
// record defaults is not drawn, its legend stays and a red note under the curves names what it
// lacks, the last note at H - 40 and each earlier one 15 pixels above; with both planes
// measured nothing is said.
TEST_F(CtaPerformancePlot, CurvesEndWhereTheDataEndAndWhatIsLackedIsNamed) {
  PerfFill([](bool, int32_t) { return 80.0f; }, 80.0f);
  TurntablePolarData& d = PerfData();
  const int32_t end = 600;
  for (float* row : {d.result_curves[0], d.horizontal_db[0], d.vertical_db[0]})
    std::fill(row + end, row + 758, -130.0f);
  std::vector<plat::TracedPath> paths;
  std::vector<plat::Dc::TracedText> texts;
  Paint(800, 400, &texts, &paths);
  int32_t curves = 0;
  for (const auto& p : paths)
    if (p.points.size() == size_t(end)) ++curves;
  EXPECT_EQ(curves, 7);
  EXPECT_EQ(CtaDataEnd(d), end);
  // The notes, top to bottom, with the tops of their first lines' cells.
  auto notes = [&] { return cta_test::CtaNotes(texts); };
  EXPECT_TRUE(notes().empty());
  // Only the horizontal plane: the vertical rows hold the record defaults. On axis alone is
  // drawn; the six curves that read vertical rows are named.
  for (int32_t k = 0; k < 75; k++)
    for (int32_t i = 0; i < 758; i++) {
      d.vertical_db[k][i] = 0.0f;
      d.vertical_complex[k][i] = {1e-6f, 0.0f};
    }
  texts.clear();
  paths.clear();
  Paint(800, 400, &texts, &paths);
  ASSERT_EQ(Curves(paths).size(), 0u);
  curves = 0;
  for (const auto& p : paths)
    if (p.points.size() == size_t(end)) ++curves;
  EXPECT_EQ(curves, 1);
  const std::string sp_v = "Vertical 10 To 170, 190 To 350 Degrees Not Measured";
  const std::string lw_v = "Vertical 10, 350 Degrees Not Measured";
  const std::string er_v = "Vertical 40 To 60, 320 To 340 Degrees Not Measured";
  const std::string pir_v = "Vertical 10 To 170, 190 To 350 Degrees Not Measured";
  // One line a note at W = 800, a cell's height + 2 apart, the last at H - 40.
  const int32_t drop = plat::text_fit::TextCellDrop(kCadHelvFont);
  int32_t step = 0;
  for (const auto& t : texts)
    if (t.cell.left == 65 && step == 0) step = t.cell.bottom - t.cell.top + 2;  // a legend
  const std::vector<cta_test::CtaNote> horizontal_only = {
      {"Sound Power Not Drawn: " + sp_v, 360 - 5 * step + drop},
      {"Listening Window Not Drawn: " + lw_v, 360 - 4 * step + drop},
      {"Early Reflections Not Drawn: " + er_v, 360 - 3 * step + drop},
      {"Sound Power DI Not Drawn: " + sp_v, 360 - 2 * step + drop},
      {"Early Reflection DI Not Drawn: Vertical 10, 40 To 60, 320 To 350 Degrees Not Measured",
       360 - step + drop},
      {"In-Room Prediction Not Drawn: " + pir_v, 360 + drop}};
  EXPECT_EQ(notes(), horizontal_only);
  // Neither plane (a record never measured, the on-axis row -50): no curve at all.
  SetDefaultTurntablePolarData(d);
  texts.clear();
  paths.clear();
  Paint(800, 400, &texts, &paths);
  EXPECT_TRUE(Curves(paths).empty());
  const auto none = notes();
  ASSERT_EQ(none.size(), 7u);
  EXPECT_EQ(none[0].text, "On Axis Not Drawn: 0 Degrees Not Measured");
  EXPECT_EQ(none[2].text,
            "Listening Window Not Drawn: Horizontal 0 To 30, 330 To 350 And Vertical 10, 350 "
            "Degrees Not Measured");
  // At W = 500 the longer notes run on over further lines, indented, inside W - 23; the notes
  // read the same.
  texts.clear();
  Paint(500, 400, &texts, nullptr);
  int32_t carried = 0, lowest = 0;
  for (const auto& t : texts) {
    if (t.cell.left == 75) carried++;
    if (t.cell.left == 65 || t.cell.left == 75) {
      EXPECT_LE(t.cell.right, 500 - 23) << t.text;
      lowest = std::max(lowest, t.cell.top);
    }
  }
  EXPECT_GT(carried, 0);
  EXPECT_EQ(lowest, 360 + drop);
  const auto narrow = notes();
  ASSERT_EQ(narrow.size(), none.size());
  for (size_t n = 0; n < none.size(); n++) EXPECT_EQ(narrow[n].text, none[n].text);
}

// A directivity index of 0 lies at H - 20, held at H - 21, whatever the centre; levels above
// the frame are held at 19.
TEST_F(CtaPerformancePlot, IndicesKeepTheirScaleWhateverTheCentre) {
  PerfFill([](bool, int32_t) { return 80.0f; }, 80.0f);
  for (const char* centre : {"90", "100", "40"}) {
    system_test::SetScales(centre, "5");
    std::vector<plat::TracedPath> paths;
    Paint(800, 400, nullptr, &paths);
    const auto curves = Curves(paths);
    ASSERT_EQ(curves.size(), 7u);
    for (const auto& p : curves[5].points) ASSERT_EQ(p.y, 400 - 21) << centre;
    // Centre 40: 80 dB is 8 divisions above it, above the frame's top.
    // On axis at 80 dB: 20 + 20 (7 + (C - 80) / 5), above the frame's top for C = 40.
    const std::string c = centre;
    EXPECT_EQ(curves[0].points[10].y, c == "40" ? 19 : c == "90" ? 200 : 240) << centre;
  }
}

// Each group's legends at (65, 25 + 15 n); an unknown group draws the frame only.
TEST_F(CtaPerformancePlot, LegendsPerGroup) {
  PerfFill([](bool, int32_t) { return 70.0f; }, 70.0f);
  struct Case {
    int32_t group;
    std::vector<std::string> legends;
  };
  const Case cases[] = {
      {0,
       {"On Axis", "Sound Power", "Listening Window", "Early Reflections", "Sound Power DI",
        "Early Reflection DI", "In-Room Prediction"}},
      {1,
       {"Floor Bounce", "Ceiling Bounce", "Front Wall Bounce", "Side Wall Bounces",
        "Rear Wall Bounces", "Early Reflections"}},
      {2, {"Front Wall Bounce", "Side Wall Bounces", "Rear Wall Bounces", "Horizontal Total"}},
      {3, {"Floor Bounce", "Ceiling Bounce", "Vertical Total"}},
      {4, {}},
  };
  for (const Case& c : cases) {
    CtaDisplaySelection() = c.group;
    std::vector<plat::Dc::TracedText> texts;
    std::vector<plat::TracedPath> paths;
    Paint(800, 400, &texts, &paths);
    std::vector<std::string> legends;
    for (const auto& t : texts)
      if (t.cell.left == 65) {
        EXPECT_EQ(t.cell.top, 25 + 15 * int32_t(legends.size()) +
                                  plat::text_fit::TextCellDrop(kCadHelvFont))
            << t.text;
        legends.push_back(t.text);
      }
    EXPECT_EQ(legends, c.legends) << c.group;
    EXPECT_EQ(Curves(paths).size(), c.legends.size()) << c.group;
  }
}

// The rows the paint writes back into the source record; a source naming no record draws no
// curve and writes nothing.
TEST_F(CtaPerformancePlot, ThePaintWritesTheGroupsRowsIntoTheSource) {
  PerfFill([](bool, int32_t) { return 70.0f; }, 70.0f);
  auto& rows = PerfData().result_curves;
  for (int32_t group : {0, 1, 2}) {
    for (int32_t r = 1; r < 11; r++) std::fill_n(rows[r], 758, 7.0f);
    CtaDisplaySelection() = group;
    Paint(640, 360);
    for (int32_t r = 1; r < 11; r++) {
      const bool written = group == 0 ? (r == 1 || r == 2 || (r >= 5 && r <= 8)) : group == 1 && r == 2;
      EXPECT_EQ(rows[r][10] != 7.0f, written) << group << " " << r;
    }
    if (group < 2) {
      EXPECT_NEAR(rows[2][10], 70.0f, 1e-4);
    }
  }
  for (int32_t r = 1; r < 11; r++) std::fill_n(rows[r], 758, 7.0f);
  CtaDisplaySelection() = 0;
  PolarDataSource = 9;
  std::vector<plat::TracedPath> paths;
  Paint(640, 360, nullptr, &paths);
  EXPECT_TRUE(Curves(paths).empty());
  for (int32_t r = 1; r < 11; r++) EXPECT_EQ(rows[r][10], 7.0f);
}

}  // namespace
}  // namespace cta_performance_plot_test
}  // namespace kv
