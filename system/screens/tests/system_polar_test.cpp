// The "Polar Plots" dialog, the "System Polar Plots" window and the sweeps at Fo in a started
// program: the diagram geometry and labels at the pixels the mapping puts them, the user's path
// from the project to a vertical sweep against two point sources (record, legend and picture),
// the dialog's commands, the data marks, and the state every sweep puts back.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "records/plot_scale_texts.h"
#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/front_panel_state.h"
#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/enter_node_page.h"
#include "crossover/schematic/component_value_dialogs.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/text_fit.h"
#include "platform/window.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_component_values.h"
#include "resources/dialog_frontpanel.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "store/preferences.h"
#include "system/solver/system_history.h"
#include "system/solver/system_response.h"
#include "system/screens/front_baffle_views.h"
#include "system/screens/polar_collection.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/polar_set_generation.h"
#include "system/solver/system_power_at_bin.h"
#include "system/solver/tests/two_way_fixture.h"
#include "system/screens/system_polar_dialog.h"
#include "system/screens/tests/polar_dialog_fixture.h"
#include "system/screens/tests/system_test_support.h"

namespace kv {
namespace {

using namespace two_way;
using system_test::TextAt;

plat::Colour PenColourInSystemPolar(int32_t pen) {
  const PenEntry& p = PenColourTable[pen + 1];  // curve pens start at table row 1
  return plat::Rgb(uint32_t(p.red), uint32_t(p.green), uint32_t(p.blue));
}

std::vector<std::string> ShownInSystemPolar() {
  return plat::ShownMessageTexts();
}

// A pixel of colour c within +-1 px of (x, y).
bool InkNear(const plat::Image& image, int32_t x, int32_t y, plat::Colour c) {
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (image.Pixel(x + dx, y + dy) == c) return true;
  return false;
}

// ---- The window's geometry ------------------------------------------------------------------

class FrontBaffleViews : public system_test::SystemStoreTest {
 protected:
  void SetUp() override {
    SystemStoreTest::SetUp();
    ResetPolarState();
    ResponsePlotMode = kPlotCrossoverOnly;
    ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], 640);
  }
  static plat::Image Paint(int32_t w = 640, int32_t h = 480) {
    plat::Image image(w, h, system_test::kWhite);
    auto dc = plat::MakeImageDc(image);
    PaintFrontBaffleViews(*dc, w, h);
    dc->Flush();
    return image;
  }
};

// 640 x 480: q = 20 and r = 23 pixels per ring; ring 9 of the left diagram spans x 30..210 and
// y 33..447 about (30, 240); the labels read 5 .. -35 in mode 0 and 95 .. 55 in modes 1..6.
TEST_F(FrontBaffleViews, RingsAndLabelsWhereTheMappingPutsThem) {
  const BaffleViewGeometry g = BaffleViewGeometryOf(640, 480);
  EXPECT_EQ(g.q, 20.0);
  EXPECT_EQ(g.r, 23.0);
  const plat::Colour grey = plat::Rgb(64, 64, 64);
  const plat::Image image = Paint();
  EXPECT_TRUE(InkNear(image, 210, 240, grey));
  EXPECT_TRUE(InkNear(image, 30, 33, grey));
  // Its lowest point lies under the opaque label "90" of the lowest ray; 60 degrees down shows.
  EXPECT_TRUE(InkNear(image, 120, int32_t(std::lround(240 + 207 * std::sin(M_PI / 3))), grey));
  // Ring 9 at 45 degrees below the axis, and nothing of it beyond x = 211.
  EXPECT_TRUE(InkNear(image, int32_t(std::lround(30 + 180 * std::cos(M_PI / 4))),
                      int32_t(std::lround(240 + 207 * std::sin(M_PI / 4))), grey));
  for (int32_t y = 20; y < 460; ++y) EXPECT_NE(image.Pixel(215, y), grey) << y;
  struct Case {
    int32_t mode;
    int32_t top;  // the label of ring 9
  };
  for (const Case c : {Case{0, 5}, Case{3, 95}, Case{6, 95}, Case{7, 5}}) {
    ResponsePlotMode = c.mode;
    const plat::Image labels = Paint();
    for (int32_t i = 0; i <= 8; ++i) {
      const std::string text = std::to_string(c.top - 5 * i);
      EXPECT_TRUE(TextAt(labels, 30 + (9 - i) * 20, 23 * 10 + 12, text.c_str(), kCadHelvFont, 0))
          << "mode " << c.mode << " ring " << 9 - i;
    }
  }
}

// An overlay of 0 dB everywhere (160 units) lies on ring 8 at 0, +-45 and +-89 degrees, drawn
// where the rays of the same labels run: listening angle j on the ray labelled j - 90, angle 0
// joined too; a record with the visible word 0.5 is not drawn; a resolution below 0.1 leaves
// the window blank.
TEST_F(FrontBaffleViews, OverlayOnTheRaysOfItsAngles) {
  const plat::Colour red = plat::Rgb(200, 0, 0);
  auto fill = [&](int32_t record, float visible) {
    float* r = PolarOverlayCurves[record];
    for (int32_t j = 0; j < 180; ++j) r[j] = float(PolarRadiusUnits(0.0, 5.0));
    r[kOverlayVisible] = visible;
    r[751] = 200.0f;
    r[754] = 1.0f;
    r[755] = 1.0f;
  };
  fill(0, 1.0f);
  const plat::Image image = Paint();
  for (const int32_t d : {-89, -45, 0, 45, 89}) {
    const double t = d * M_PI / 180.0;
    const int32_t x = int32_t(std::lround(30 + 160 * std::cos(t)));
    const int32_t y = int32_t(std::lround(240 + 160 * std::sin(t) * 23.0 / 20.0));
    EXPECT_TRUE(InkNear(image, x, y, red)) << d << " deg at " << x << ", " << y;
  }
  // Angle 0 (listening angle 0, ray -90) is joined to angle 1: the segment's ink near the top.
  EXPECT_TRUE(InkNear(image, 30, int32_t(std::lround(240 - 160 * 23.0 / 20.0)), red));
  fill(0, 0.5f);
  const plat::Image hidden = Paint();
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 320; ++x) ASSERT_NE(hidden.Pixel(x, y), red);
  // A refused resolution draws as the start-up one.
  fill(0, 1.0f);
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplResolution],
                PlotScaleRowDefault(kScaleSplResolution));
  const plat::Image start_up = Paint();
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplResolution], "abc");
  EXPECT_EQ(Paint(), start_up);
}

// The project curve of a set and a sweep of the same levels lie on the same pixels (one
// radius law, one orientation); the sweep family's bad range is reported once for both planes.
TEST_F(FrontBaffleViews, ProjectCurvesMeetTheSweepAndBadRangesSpeakOnce) {
  ProjectRecord& p = *ProjectSlotRecord(0);
  const int32_t n = FoBin();
  for (int32_t b = 0; b < kPolarAngleCount; ++b)
    ProjectVerticalPolarRow(p, b)[1 + n] = float(-10.0 * std::abs(b - 18) / 18.0);
  PolarSweepVertical = 1;
  plat::Image image(640, 480, system_test::kWhite);
  {
    auto dc = plat::MakeImageDc(image);
    DrawProjectPolarCurves(*dc, 640, 480, 1);
    dc->Flush();
  }
  EXPECT_EQ(ProjectPolarDrawMode, 0);
  const plat::Colour blue = plat::Rgb(0, 0, 164);
  for (const int32_t b : {0, 9, 18, 27, 36}) {
    const double level = -10.0 * std::abs(b - 18) / 18.0;
    const double t = (-90.0 + 5.0 * b) * M_PI / 180.0, radius = level * 4.0 + 160.0;
    EXPECT_TRUE(InkNear(image, int32_t(std::lround(30 + radius * std::cos(t))),
                        int32_t(std::lround(240 + radius * std::sin(t) * 23.0 / 20.0)), blue))
        << b;
  }
  struct Case {
    const char *from, *to, *step, *message;
  };
  for (const Case c : {Case{"2000", "1000", "1", kFromToMessage},
                       Case{"1000", "2000", "100", kStepMessage},
                       Case{"1000", "2000", "0", kStepMessage}}) {
    CopyFieldText(p.polar_view_texts[0], c.from);
    CopyFieldText(p.polar_view_texts[1], c.to);
    CopyFieldText(p.polar_view_texts[2], c.step);
    PolarSweepVertical = PolarSweepHorizontal = 1;
    p.horizontal_polar_rows[0].words[1] = 1.0f;
    plat::ClearMessageBoxRecord();
    plat::Image none(640, 480, system_test::kWhite);
    auto dc = plat::MakeImageDc(none);
    DrawProjectPolarCurves(*dc, 640, 480, 2);
    ASSERT_EQ(ShownInSystemPolar().size(), 1u) << c.from << " " << c.to << " " << c.step;
    EXPECT_EQ(ShownInSystemPolar()[0], c.message);
    EXPECT_STREQ(p.polar_view_texts[2], c.step);
  }
}

TEST_F(FrontBaffleViews, FoBinRule) {
  struct Case {
    double f;
    int32_t bin;
  };
  const double below = FrequencyGrid[0] * 0.5, above = FrequencyGrid[749] * 2.0;
  for (const Case c : {Case{below, 0}, Case{0.0, 0}, Case{above, 749},
                       Case{FrequencyGrid[300], 300}, Case{FrequencyGrid[300] * 1.0001, 300},
                       Case{FrequencyGrid[301] * 0.9999, 300}})
    EXPECT_EQ(PolarBinOf(c.f), c.bin) << c.f;
  // The project's Fo text is read whole: a number cut short or followed by more reads 0 Hz, not
  // the frequency its first characters name; a number beyond the grid takes the grid's end.
  struct Text {
    const char* text;
    double f;
  };
  for (const Text t : {Text{"1000", 1000.0}, Text{"1.2345e+03", 1234.5}, Text{" 2500 ", 2500.0},
                       Text{"", 0.0}, Text{"1000x", 0.0}, Text{"5000 1", 0.0}, Text{"nan", 0.0},
                       Text{"inf", 0.0}, Text{"1e300", 1e300}, Text{"-20", -20.0}}) {
    CopyFieldText(ProjectSlotRecord(0)->polar_reference_text, t.text);
    EXPECT_EQ(FoBin(), PolarBinOf(t.f)) << t.text;
  }
  EXPECT_GT(PolarBinOf(1000.0), 0);  // so "1000x" would show a text read in part
}

// The data marks: the tops table, red for a flag of exactly 1.0 only, the chosen source.
TEST_F(FrontBaffleViews, DataMarksFollowTheFlagsOfTheChosenSource) {
  ProjectRecord& p = *ProjectSlotRecord(0);
  for (int32_t b = 0; b < kPolarAngleCount; ++b) {
    p.horizontal_polar_rows[b].words[6] = 0.0f;
    DriverPolarSlotWords(*DriverSlotRecords[0], 216 + b)[0] = 0.0f;
  }
  p.horizontal_polar_rows[18].words[6] = 1.0f;  // 0 deg: the top of the left column
  p.horizontal_polar_rows[0].words[6] = 2.0f;   // -90 deg: green still
  p.horizontal_polar_rows[36].words[6] = 1.0f;  // +90 deg: the last of the right column
  DriverPolarSlotWords(*DriverSlotRecords[0], 216 + 17)[0] = 1.0f;  // -5 deg of the woofer
  const plat::Colour red = plat::Rgb(228, 0, 0), green = plat::Rgb(64, 164, 0);
  ASSERT_EQ(ColourRampColour(2), red);
  ASSERT_EQ(ColourRampColour(17), green);
  struct Case {
    int32_t source;
    std::vector<int32_t> red_left, red_right;  // rows
  };
  for (const Case& c : {Case{6, {0}, {17}}, Case{1, {1}, {}}}) {
    PolarDataSource = c.source;
    plat::Image left(12, 352, system_test::kWhite), right(12, 352, system_test::kWhite);
    {
      auto l = plat::MakeImageDc(left);
      auto r = plat::MakeImageDc(right);
      DrawHorizontalPolarDataMarks(*l, *r);
      l->Flush();
      r->Flush();
    }
    for (int32_t row = 0; row < 19; ++row) {
      const bool is_red = std::count(c.red_left.begin(), c.red_left.end(), row) > 0;
      EXPECT_EQ(left.Pixel(5, kPolarMarkTops[row] + 5), is_red ? red : green)
          << "source " << c.source << " left row " << row;
    }
    for (int32_t row = 0; row < 18; ++row) {
      const bool is_red = std::count(c.red_right.begin(), c.red_right.end(), row) > 0;
      EXPECT_EQ(right.Pixel(5, kPolarMarkTops[row] + 5), is_red ? red : green)
          << "source " << c.source << " right row " << row;
    }
    EXPECT_EQ(right.Pixel(5, 339 + 5), system_test::kWhite);
  }
}

// ---- The dialog in a started program -----------------------------------------------------------

// The user's path: a vertical sweep at 1 kHz in "Crossover ONLY" against the two-source closed
// form (record, legend, the picture's trace), a tweak of the tweeter's capacitor to 50 % making
// a second trace in record 1, and "Clear" taking both away.
TEST_F(PolarDialog, UserPathSweepTweakAndClear) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsOpen(kWinSystemPolarPlots));
  ASSERT_TRUE(plat::TypeText(dialog, kSpFo, "1000"));
  EXPECT_STREQ(ProjectSlotRecord(0)->polar_reference_text, "1000");
  Press(dialog, kSpVertical);
  Press(dialog, kSpHorizontal);  // on at start-up: off, so only the left diagram sweeps
  ASSERT_EQ(PolarSweepVertical, 1);
  ASSERT_EQ(PolarSweepHorizontal, 0);
  ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotCrossoverOnly));
  plat::ClearMessageBoxRecord();
  const int32_t vertical = ListeningVertical();
  Press(dialog, kSpCalculate);
  ASSERT_TRUE(ShownInSystemPolar().empty()) << ShownInSystemPolar().front();
  EXPECT_EQ(ListeningVertical(), vertical);
  const int32_t n = PolarBinOf(1000.0);
  const double f = FrequencyGrid[n];
  char legend[64];
  std::snprintf(legend, sizeof legend, "SPL at %.1f Hz", f);
  EXPECT_STREQ(VerticalPolarLegends[0], legend);
  EXPECT_EQ(NextPolarOverlaySlot[0], 1);
  std::vector<double> truth(180);
  double top = -1e9;
  for (int32_t j = 0; j < 180; ++j) top = std::max(top, truth[size_t(j)] = ClosedFormDb(j, f));
  for (int32_t j = 0; j < 180; ++j)
    if (truth[size_t(j)] > top - 40.0) {
      EXPECT_NEAR(PolarOverlayCurves[0][j], truth[size_t(j)] * 4.0 + 160.0, 0.04) << j;
    }

  const plat::Hwnd window = WindowHandle(kWinSystemPolarPlots);
  auto picture = [&] {
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::PumpMessages();
    return plat::CaptureClientArea(window);
  };
  const plat::Rect client = plat::GetClientRect(window);
  const BaffleViewGeometry g = BaffleViewGeometryOf(client.Width(), client.Height());
  auto predicted = [&](int32_t j, double db) {
    return g.At(PolarPlane::Vertical, std::max(0.0, db * 4.0 + 160.0), j - 90.0);
  };
  const plat::Image first = picture();
  for (const int32_t j : {1, 45, 90, 135, 179}) {
    const plat::Point p = predicted(j, truth[size_t(j)]);
    EXPECT_TRUE(InkNear(first, p.x, p.y, PenColourInSystemPolar(0))) << j << " at " << p.x << ", " << p.y;
  }

  // The tweak group: the tweeter's first series capacitor (row 7) to 50 %.
  ASSERT_TRUE(plat::SelectRow(dialog, kTweakList, 7));
  ASSERT_TRUE(plat::DragSlider(dialog, kTweakScrollBar, 50));
  plat::PumpMessages();
  EXPECT_FLOAT_EQ(CadValueRecords[6]->parameters[2], Values().hc1 * 0.5f);
  EXPECT_EQ(PolarOverlayCurves[1][kOverlayVisible], 1.0f);
  EXPECT_EQ(NextPolarOverlaySlot[0], 2);
  for (const int32_t j : {45, 90, 135}) {
    const double db = ClosedFormDb(j, f, 0.5);
    EXPECT_NEAR(PolarOverlayCurves[1][j], db * 4.0 + 160.0, 0.04) << j;
  }
  const plat::Image second = picture();
  for (const int32_t j : {45, 90}) {
    const plat::Point p = predicted(j, ClosedFormDb(j, f, 0.5));
    EXPECT_TRUE(InkNear(second, p.x, p.y, PenColourInSystemPolar(0))) << j;
  }

  Press(dialog, kSpClear);
  EXPECT_EQ(PolarOverlayCurves[0][kOverlayVisible], 0.0f);
  EXPECT_EQ(PolarOverlayCurves[1][kOverlayVisible], 0.0f);
  EXPECT_EQ(NextPolarOverlaySlot[0], 0);
  EXPECT_STREQ(VerticalPolarLegends[0], "");
  const plat::Image cleared = picture();
  for (int32_t y = 0; y < client.Height(); ++y)
    for (int32_t x = 0; x < client.Width() / 2; ++x)
      ASSERT_NE(cleared.Pixel(x, y), PenColourInSystemPolar(0)) << x << ", " << y;
}

// In modes 2 and 4 the sweep at Fo and the generated vertical set agree at the 36 listening
// angles they share (0 to 175 in 5-degree steps), and the project curve of that set, drawn at Fo,
// lies on the sweep's trace.
TEST_F(PolarDialog, SweepMeetsTheGeneratedSet) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, kSpVertical);
  Press(dialog, kSpHorizontal);
  ASSERT_TRUE(plat::TypeText(dialog, kSpFo, "1500"));
  const int32_t n = FoBin();
  const plat::Hwnd window = WindowHandle(kWinSystemPolarPlots);
  for (const int32_t mode : {kPlotOffAxisDiffraction, kPlotOffAxisFiltered}) {
    SCOPED_TRACE(mode);
    ResponsePlotMode = mode;
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(GeneratePolarSet(false), 1);
    ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, mode));
    Press(dialog, kSpClear);
    Press(dialog, kSpCalculate);
    ASSERT_TRUE(ShownInSystemPolar().empty()) << ShownInSystemPolar().front();
    const double s = PolarRingResolution();
    for (int32_t k = 0; k < 36; ++k) {
      const double project = ProjectVerticalPolarRow(*ProjectSlotRecord(0), k)[1 + n];
      if (project < -35.0) continue;  // the sweep's radius stops at the centre
      const double swept = (PolarOverlayCurves[0][5 * k] - 160.0) * s / 20.0;
      EXPECT_NEAR(swept, project, 0.01) << 5 * k;
    }
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::PumpMessages();
    plat::Dc* dc = plat::GetDc(window);
    ASSERT_NE(dc, nullptr);
    const plat::Rect client = plat::GetClientRect(window);
    DrawProjectPolarCurves(*dc, client.Width(), client.Height(), 1);
    plat::ReleaseDc(window, dc);
    const plat::Image image = plat::CaptureClientArea(window);
    const BaffleViewGeometry g = BaffleViewGeometryOf(client.Width(), client.Height());
    for (const int32_t k : {4, 12, 18, 24, 32}) {
      const plat::Point p = g.At(PolarPlane::Vertical, PolarOverlayCurves[0][5 * k], 5 * k - 90.0);
      EXPECT_TRUE(InkNear(image, p.x, p.y, plat::Rgb(0, 0, 164))) << "project at " << 5 * k;
    }
  }
}

// Bad texts: a Fo typed that is no number in its range is refused on leaving its edit and on
// "Calculate" (message, the last accepted text back whole, no sweep); 0 Hz selects bin 0 and the
// legend names it; a resolution the rings cannot be drawn at (refused, or finer than 0.1 dB)
// sweeps at the start-up one.
TEST_F(PolarDialog, BadTexts) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, kSpVertical);
  Press(dialog, kSpHorizontal);
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpFo, "1000"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpFrom, "1000"));  // leaves Fo: 1000 accepted
  struct Refused {
    int32_t edit;
    const char* typed;
    const char* kept;
    const char* message;
  };
  const std::string from = plat::GetDlgItemText(dialog, kSpFrom);
  for (const Refused c : {Refused{kSpFo, "abc", "1000", "Polar Fo abc Out Of Range (0-98686.91 Hz)"},
                          Refused{kSpFo, "999999", "1000",
                                  "Polar Fo 999999 Out Of Range (0-98686.91 Hz)"},
                          Refused{kSpFo, "-inf", "1000", "Polar Fo -inf Out Of Range (0-98686.91 Hz)"},
                          Refused{kSpStep, "0.5", ProjectSlotRecord(0)->polar_view_texts[2],
                                  "Polar Step 0.5 Out Of Range (1-99)"},
                          Refused{kSpTo, "2e5", ProjectSlotRecord(0)->polar_view_texts[1],
                                  "Polar To 200000 Out Of Range (0-98686.91 Hz)"}}) {
    SCOPED_TRACE(c.typed);
    const std::string kept = c.kept;
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog, c.edit, c.typed));
    ASSERT_TRUE(plat::ReplaceText(dialog, kSpFrom, from));  // the click there leaves the edit
    ASSERT_EQ(ShownInSystemPolar().size(), 1u);
    EXPECT_EQ(ShownInSystemPolar()[0], c.message);
    EXPECT_EQ(plat::GetDlgItemText(dialog, c.edit), kept);

    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog, c.edit, c.typed));
    Press(dialog, c.edit == kSpFo ? kSpCalculate : kSpProjectSweep);
    ASSERT_FALSE(ShownInSystemPolar().empty());
    EXPECT_EQ(ShownInSystemPolar()[0], c.message);
    EXPECT_EQ(plat::GetDlgItemText(dialog, c.edit), kept);
    EXPECT_EQ(NextPolarOverlaySlot[0], 0);
    EXPECT_STREQ(VerticalPolarLegends[0], "");
  }
  int32_t record = 0;
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpFo, "0"));
  Press(dialog, kSpCalculate);
  char legend[64];
  std::snprintf(legend, sizeof legend, "SPL at %.1f Hz", double(FrequencyGrid[0]));
  EXPECT_STREQ(VerticalPolarLegends[record], legend);
  record++;
  // A stored resolution the scales refuse, or one finer than the rings are drawn (0.05 dB), is
  // drawn as the start-up one: the overlay is made.
  for (const char* resolution : {"0", "abc", "0.05"}) {
    CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplResolution], resolution);
    Press(dialog, kSpCalculate);
    EXPECT_STREQ(VerticalPolarLegends[record], legend) << resolution;
    record++;
    EXPECT_EQ(NextPolarOverlaySlot[0], record) << resolution;
  }
}

// Each text the dialog's sums read, typed key by key: Fo and "Offset [dB]" (read by "Calculate"
// and "Baloon Plots") and the sweep's From and Step (read by "... Sweep"); a blank text reads as
// 0, refused only where 0 is out of range (Step). No keystroke whose
// text fails reaches the project or the offset; leaving the edit with Tab refuses the text with
// its range and puts back the last accepted one whole; typed again, the command refuses it with
// the project and the offset byte for byte as they were and nothing swept. The edits hold the
// ten characters their texts keep, and a text of ten is read whole: Fo "1.2345e+03" sweeps at the
// last grid frequency not above 1234.5 Hz, an offset "1.2345e+01" adds 12.345 dB.
TEST_F(PolarDialog, EditsTakeOnlyWholeTextsInTheirRanges) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, kSpVertical);
  Press(dialog, kSpHorizontal);
  ASSERT_NO_FATAL_FAILURE(TypeRunSettings(dialog));
  ASSERT_TRUE(ShownInSystemPolar().empty()) << ShownInSystemPolar().front();
  ASSERT_NE(ProjectSlotRecord(0), nullptr);
  auto texts = [] {
    std::vector<uint8_t> bytes(sizeof(ProjectRecord) + sizeof PlotControlOptions.plot_offset);
    std::memcpy(bytes.data(), ProjectSlotRecord(0), sizeof(ProjectRecord));
    std::memcpy(bytes.data() + sizeof(ProjectRecord), PlotControlOptions.plot_offset,
                sizeof PlotControlOptions.plot_offset);
    return bytes;
  };
  const std::vector<uint8_t> before = texts();
  const float marker = ProjectPolarRequestMarker();
  struct Field {
    int32_t edit;
    const char* kept;
    const char* range;  // the message's tail
    const char* below;
    const char* above;
    std::vector<int32_t> commands;
  };
  const Field fields[] = {
      {kSpFo, "1000", "(0-98686.91 Hz)", "-0.001", "98686.92", {kSpCalculate, kSpBalloonPlots}},
      {kSpOffset, "0.0", "(-200-200 dB)", "-200.001", "200.0001", {kSpCalculate, kSpBalloonPlots}},
      {kSpFrom, "1000", "(0-98686.91 Hz)", "-1", "98686.92", {kSpProjectSweep}},
      {kSpStep, "5", "(1-99)", "0.999", "99.001", {kSpProjectSweep}},
  };
  const std::string names[] = {"Polar Fo", "Offset", "Polar From", "Polar Step"};
  for (size_t f = 0; f < std::size(fields); ++f) {
    const Field& field = fields[f];
    for (const char* typed :
         {"nan", "inf", "1e300", "", "abc", "5x", "7 7", field.below, field.above}) {
      if (*typed == '\0' && field.edit != kSpStep) continue;
      SCOPED_TRACE(names[f] + " '" + typed + "'");
      const std::string shown = std::string(typed) == "1e300" ? "1e+300" : typed;
      const std::string message = names[f] + " " + shown + " Out Of Range " + field.range;
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog, field.edit, typed));
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      EXPECT_EQ(ShownInSystemPolar(), std::vector<std::string>{message});
      EXPECT_EQ(plat::GetDlgItemText(dialog, field.edit), field.kept);
      EXPECT_TRUE(texts() == before);
      for (const int32_t command : field.commands) {
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(dialog, field.edit, typed));
        Press(dialog, command);
        EXPECT_EQ(ShownInSystemPolar(), std::vector<std::string>{message}) << command;
        EXPECT_EQ(plat::GetDlgItemText(dialog, field.edit), field.kept);
        EXPECT_TRUE(texts() == before);
        EXPECT_EQ(NextPolarOverlaySlot[0], 0);
        EXPECT_EQ(ProjectPolarRequestMarker(), marker);
        EXPECT_FALSE(IsOpen(kWinBalloonRotation));
      }
    }
  }
  plat::ClearMessageBoxRecord();
  for (const auto& [edit, end] :
       {std::pair{kSpFo, "0"}, std::pair{kSpFo, "98686.91"}, std::pair{kSpOffset, "-200"},
        std::pair{kSpOffset, "200"}, std::pair{kSpStep, "1"}, std::pair{kSpStep, "99"}}) {
    ASSERT_TRUE(plat::ReplaceText(dialog, edit, end));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(plat::GetDlgItemText(dialog, edit), end);
  }
  EXPECT_TRUE(ShownInSystemPolar().empty());
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpOffset, "1.2345e+01"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_EQ(plat::GetDlgItemText(dialog, kSpOffset), "1.2345e+01");
  EXPECT_DOUBLE_EQ(PlotOffsetDb(), 12.345);
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpFo, "1.2345e+03"));
  EXPECT_EQ(plat::GetDlgItemText(dialog, kSpFo), "1.2345e+03");
  Press(dialog, kSpCalculate);
  EXPECT_TRUE(ShownInSystemPolar().empty());
  int32_t bin = 0;
  while (bin + 1 < kGridPoints && double(FrequencyGrid[bin + 1]) <= 1234.5) bin++;
  ASSERT_GT(double(FrequencyGrid[bin]), 1000.0);
  char legend[64];
  std::snprintf(legend, sizeof legend, "SPL at %.1f Hz", double(FrequencyGrid[bin]));
  EXPECT_STREQ(VerticalPolarLegends[0], legend);
}

// Closed, by "Cancel" or by the close box, while an edit still holds a typed text it has not
// left: a text longer than the ten characters its field keeps, or one out of its range (whose
// first key stored a number on the way), is named as leaving the edit names it, the last
// accepted text comes back into the edit, the project, the offset and the level texts keep their
// bytes and the dialog stays open. Closed again, it closes without a word.
TEST_F(PolarDialog, ClosingOverARefusedTypedTextNamesItAndStaysOpen) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(TypeRunSettings(dialog));
  ASSERT_TRUE(ShownInSystemPolar().empty()) << ShownInSystemPolar().front();
  ASSERT_NE(ProjectSlotRecord(0), nullptr);
  auto texts = [] {
    std::vector<uint8_t> bytes;
    auto add = [&bytes](const void* p, size_t n) {
      const auto* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(ProjectSlotRecord(0), sizeof(ProjectRecord));
    add(PlotControlOptions.plot_offset, sizeof PlotControlOptions.plot_offset);
    add(PolarLowestLevelText, sizeof PolarLowestLevelText);
    add(PolarStepUpText, sizeof PolarStepUpText);
    return bytes;
  };
  const struct {
    int32_t edit;
    const char* typed;
    const char* message;
  } cases[] = {
      {kSpFo, "1000.000001", "Polar Fo 1000.000001 Too Long (At Most 10 Characters)"},
      {kSpFrom, "1000.000001", "Polar From 1000.000001 Too Long (At Most 10 Characters)"},
      {kSpStep, "5.000000001", "Polar Step 5.000000001 Too Long (At Most 10 Characters)"},
      {kSpOffset, "0.000000001", "Offset 0.000000001 Too Long (At Most 10 Characters)"},
      {kSpLowestLevel, "45.00000001", "Lowest Level 45.00000001 Too Long (At Most 10 Characters)"},
      {kSpStepUp, "10.00000001", "Step Up 10.00000001 Too Long (At Most 10 Characters)"},
      {kSpFo, "5x", "Polar Fo 5x Out Of Range (0-98686.91 Hz)"},
  };
  for (const auto& c : cases) {
    for (const bool cancel : {false, true}) {
      SCOPED_TRACE(std::string(c.typed) + (cancel ? " then Cancel" : " then the close box"));
      const std::vector<uint8_t> before = texts();
      const std::string shown = plat::GetDlgItemText(dialog, c.edit);
      ASSERT_TRUE(plat::ReplaceText(dialog, c.edit, c.typed));
      plat::ClearMessageBoxRecord();
      if (cancel)
        Press(dialog, kSpCancel);
      else
        plat::SendMessage(dialog, plat::Msg::Close, 0, 0);
      plat::PumpMessages();
      ASSERT_TRUE(plat::IsWindow(dialog));
      EXPECT_EQ(WindowHandle(kWinSystemPolar), dialog);
      EXPECT_EQ(ShownInSystemPolar(), std::vector<std::string>{c.message});
      EXPECT_EQ(plat::GetDlgItemText(dialog, c.edit), shown);
      EXPECT_TRUE(texts() == before);
    }
  }
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpCancel);
  plat::PumpMessages();
  EXPECT_TRUE(ShownInSystemPolar().empty()) << ShownInSystemPolar().front();
  EXPECT_FALSE(plat::IsWindow(dialog));
}

// "System Polar Plots" from the menu at its start-up size, both planes swept at 1 kHz: no text
// leaves the window or runs into another (the title boxes clear of the ray labels under the
// frame's top line), and none lies on the sweeps' traces.
TEST_F(PolarDialog, SystemPolarPlotsReadAtTheirDefaultSize) {
  Prepare();
  WindowGeometryTable[52] = DefaultWindowRect(52);
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsOpen(kWinSystemPolarPlots));
  ASSERT_TRUE(plat::TypeText(dialog, kSpFo, "1000"));
  Press(dialog, kSpVertical);
  ASSERT_EQ(PolarSweepVertical, 1);
  ASSERT_EQ(PolarSweepHorizontal, 1);
  ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotCrossoverOnly));
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpCalculate);
  ASSERT_TRUE(ShownInSystemPolar().empty()) << ShownInSystemPolar().front();
  const plat::Hwnd window = WindowHandle(kWinSystemPolarPlots);
  plat::text_fit::ExpectTextsFit(window, "System Polar Plots");
  plat::text_fit::ExpectTextsClearOfCurves(window, "System Polar Plots");
}

// The dialog's commands as one table of effects.
TEST_F(PolarDialog, CommandTable) {
  Prepare();
  plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Each toggle pressed twice restores its setting.
  for (const int32_t id : {kSpVertical, kSpHorizontal, kSpTrackComponent}) {
    const int32_t before[3] = {PolarSweepVertical, PolarSweepHorizontal, PolarTrackComponent};
    Press(dialog, id);
    Press(dialog, id);
    EXPECT_EQ(PolarSweepVertical, before[0]) << id;
    EXPECT_EQ(PolarSweepHorizontal, before[1]) << id;
    EXPECT_EQ(PolarTrackComponent, before[2]) << id;
  }
  Press(dialog, kSpPiston);
  EXPECT_EQ(SourceModel(), 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpPiston));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, kSpPoint));
  Press(dialog, kSpPoint);
  EXPECT_EQ(SourceModel(), 0);
  // Both planes: records 0 and 10; after "Clear" the next sweeps fill 0 and 10 again.
  Press(dialog, kSpVertical);
  Press(dialog, kSpCalculate);
  Press(dialog, kSpCalculate);
  EXPECT_EQ(NextPolarOverlaySlot[0], 2);
  EXPECT_EQ(NextPolarOverlaySlot[1], 2);
  Press(dialog, kSpClear);
  Press(dialog, kSpCalculate);
  EXPECT_EQ(PolarOverlayCurves[0][kOverlayVisible], 1.0f);
  EXPECT_EQ(PolarOverlayCurves[10][kOverlayVisible], 1.0f);
  EXPECT_EQ(PolarOverlayCurves[1][kOverlayVisible], 0.0f);
  EXPECT_EQ(NextPolarOverlaySlot[0], 1);
  // Mode 10: the message, no flag changed.
  ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotAnsiSoundPower));
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpCalculate);
  ASSERT_EQ(ShownInSystemPolar().size(), 1u);
  EXPECT_EQ(ShownInSystemPolar()[0], kSystemOptionNotImplemented);
  EXPECT_EQ(PolarOverlayCurves[1][kOverlayVisible], 0.0f);
  EXPECT_EQ(NextPolarOverlaySlot[0], 1);
  ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotCrossoverOnly));
  // A value dialog open: every command ignored.
  ValueEditSavedProcs[0] = ComponentValueEditProc;
  plat::SendMessage(dialog, plat::Msg::Command, plat::MakeWParam(kSpVertical, 0), 0);
  plat::SendMessage(dialog, plat::Msg::Command, plat::MakeWParam(kSpCalculate, 0), 0);
  plat::SendMessage(dialog, plat::Msg::Command, plat::MakeWParam(kSpClear, 0), 0);
  ValueEditSavedProcs[0] = nullptr;
  EXPECT_EQ(PolarSweepVertical, 1);
  EXPECT_EQ(NextPolarOverlaySlot[0], 1);
  // Popup items 10000 and 10001 do nothing.
  plat::ClearMessageBoxRecord();
  for (const int32_t id : {10000, 10001})
    plat::SendMessage(dialog, plat::Msg::Command, plat::MakeWParam(uint32_t(id), 0), 0);
  EXPECT_TRUE(ShownInSystemPolar().empty());
  EXPECT_TRUE(IsOpen(kWinSystemPolar));
  // The window closed: 4012 does nothing; a tweak still sets the visible flags.
  CloseWindows({kWinSystemPolarPlots});
  ASSERT_FALSE(IsOpen(kWinSystemPolarPlots));
  Press(dialog, kSpCalculate);
  EXPECT_EQ(NextPolarOverlaySlot[0], 1);
  EXPECT_EQ(PolarOverlayCurves[1][kOverlayVisible], 0.0f);
  ASSERT_TRUE(plat::SelectRow(dialog, kTweakList, 7));
  ASSERT_TRUE(plat::DragSlider(dialog, kTweakScrollBar, 80));
  plat::PumpMessages();
  EXPECT_EQ(PolarOverlayCurves[1][kOverlayVisible], 1.0f);
  EXPECT_EQ(PolarOverlayCurves[11][kOverlayVisible], 1.0f);
  EXPECT_EQ(NextPolarOverlaySlot[0], 1);
  // "Cancel" takes the windows along; reopening makes the views whose Show flags are set: the
  // horizontal one (wanted from the start) unticked, the vertical one ticked.
  Choose(cmd::kSystemPolarPlots);
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  Press(dialog, kSpShowHorizontal);
  Press(dialog, kSpShowVertical);
  ASSERT_TRUE(IsOpen(kWinVerticalPolar));
  ASSERT_TRUE(IsOpen(kWinSystemPolarPlots));
  Press(dialog, kSpCancel);
  EXPECT_FALSE(IsOpen(kWinSystemPolar));
  EXPECT_FALSE(IsOpen(kWinSystemPolarPlots));
  EXPECT_FALSE(IsOpen(kWinVerticalPolar));
  EXPECT_EQ(PolarTweakHost, 0);
  dialog = Open();
  EXPECT_TRUE(IsOpen(kWinSystemPolarPlots));
  EXPECT_TRUE(IsOpen(kWinVerticalPolar));
  EXPECT_FALSE(IsOpen(kWinHorizontalPolar));
}

// What a sweep puts back, as one table: a sweep, a baffle refusal, a solver refusal. The
// angles, MK, the sphere flag and the driver records end byte-identical; a refused sweep leaves
// its record and the counter as they were.
TEST_F(PolarDialog, StateRestoredOnEveryPath) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, kSpVertical);
  // The outline's working copies as any check of the baffle leaves them (the sweep checks it
  // too): what a sweep must leave as it found is the outline, not the copies it derives.
  ASSERT_EQ(PrepareBaffleEdges(), 0);
  struct Case {
    const char* name;
    int32_t mode;
    void (*spoil)();
    bool refused;
    bool message;  // fewer than 3 corners refuse without one
  };
  const Case cases[] = {
      {"sweep mode 0", kPlotCrossoverOnly, [] {}, false, false},
      {"sweep mode 4", kPlotOffAxisFiltered, [] {}, false, false},
      {"baffle refusal", kPlotOffAxisFiltered, [] { BaffleRecord->node_count = 2; }, true, false},
      {"solver refusal", kPlotCrossoverOnly,
       [] { for (int32_t& k : SystemDriverSlots.driver_kinds) k = 0; }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResponsePlotMode = c.mode;
    ListeningVertical() = 100;
    ListeningHorizontal() = 80;
    ListeningSphericalFlag = 1;
    const BaffleImage baffle_before = *BaffleRecord;
    c.spoil();
    const BaffleImage spoiled = *BaffleRecord;
    std::vector<uint8_t> drivers_before;
    for (int32_t k = 0; k < kDriverSlotCount; ++k) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(DriverSlotRecords[k]);
      drivers_before.insert(drivers_before.end(), bytes, bytes + sizeof(DriverRecord));
    }
    std::vector<float> record_before(PolarOverlayCurves[NextPolarOverlaySlot[0]],
                                     PolarOverlayCurves[NextPolarOverlaySlot[0]] + kOverlayRecordWords);
    const int32_t counter = NextPolarOverlaySlot[0];
    plat::ClearMessageBoxRecord();
    SweepTickedPlanes();
    EXPECT_EQ(ShownInSystemPolar().empty(), !c.message);
    EXPECT_EQ(ListeningVertical(), 100);
    EXPECT_EQ(ListeningHorizontal(), 80);
    EXPECT_EQ(ListeningSphericalFlag, 1);
    EXPECT_EQ(std::memcmp(&spoiled, BaffleRecord, sizeof spoiled), 0);
    std::vector<uint8_t> drivers_after;
    for (int32_t k = 0; k < kDriverSlotCount; ++k) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(DriverSlotRecords[k]);
      drivers_after.insert(drivers_after.end(), bytes, bytes + sizeof(DriverRecord));
    }
    EXPECT_TRUE(drivers_before == drivers_after);
    if (c.refused) {
      EXPECT_EQ(NextPolarOverlaySlot[0], counter);
      const float* after = PolarOverlayCurves[counter];
      for (int32_t w = 0; w < kOverlayRecordWords; ++w)
        if (w != kOverlayVisible) {
          ASSERT_EQ(after[w], record_before[size_t(w)]) << w;
        }
    } else {
      EXPECT_EQ(NextPolarOverlaySlot[0], (counter + 1) % 10);
    }
    *BaffleRecord = baffle_before;
    SystemDriverSlots.driver_kinds[0] = 1;
    SystemDriverSlots.driver_kinds[1] = 4;
  }
}

// The measured project group's heading is the two lines "This section uses Measured/Modelled"
// and "Data SAVED in Project File": the group's caption and a static at its top, above the
// group's buttons and inside it.
TEST(PolarDialogTemplate, MeasuredProjectGroupHasItsTwoLineHeading) {
  const plat::DialogTemplate& t = SystemPolarTemplate();
  const plat::ControlDef* group = nullptr;
  const plat::ControlDef* second = nullptr;
  const plat::ControlDef* first_button = nullptr;
  for (const plat::ControlDef& c : t.controls) {
    const std::string text = c.text;
    EXPECT_NE(text, "Measured Project Data");
    if (c.kind == plat::ControlKind::GroupBox && text == "This section uses Measured/Modelled")
      group = &c;
    if (c.kind == plat::ControlKind::Static && text == "Data SAVED in Project File") second = &c;
    if (c.id == kSpProjectAtFo) first_button = &c;
  }
  ASSERT_NE(group, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first_button, nullptr);
  auto inside = [&](const plat::ControlDef& c) {
    return c.x >= group->x && c.y > group->y && c.x + c.width <= group->x + group->width &&
           c.y + c.height <= group->y + group->height;
  };
  EXPECT_TRUE(inside(*second));
  EXPECT_TRUE(inside(*first_button));
  EXPECT_LE(second->y + second->height, first_button->y);
  // The group's controls all lie inside it.
  for (const int32_t id : {kSpProjectSweep, kSpFrom, kSpTo, kSpStep, kSpClearDriverPlot,
                           kSpClearCollected})
    for (const plat::ControlDef& c : t.controls)
      if (c.id == id) {
        EXPECT_TRUE(inside(c)) << id;
      }
}

// The schematic's value stepping with "System Polar Plots" open: one Up in the value dialog of
// the tweeter's first capacitor re-solves the ticked plane at Fo through the hook the program
// installs, into the next overlay record, on the closed form with the capacitor stepped up.
TEST_F(PolarDialog, ValueStepInTheSchematicSweepsTheTickedPlanes) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsOpen(kWinSystemPolarPlots));
  ASSERT_TRUE(plat::TypeText(dialog, kSpFo, "1000"));
  Press(dialog, kSpVertical);
  Press(dialog, kSpHorizontal);
  ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotCrossoverOnly));
  const int32_t slot = NextPolarOverlaySlot[0];
  ASSERT_EQ(PolarOverlayCurves[slot][kOverlayVisible], 0.0f);
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SendMessage(plat::GetDlgItem(d, kValueEditParam2), plat::Msg::KeyDown, plat::Key::Up, 0);
    plat::SendMessage(d, plat::Msg::Close, 0, 0);
  });
  // The step is the fine one while the keyboard reports Ctrl held (a Ctrl+A of an earlier test
  // in this process may have left it so).
  const bool fine = plat::IsKeyDown(plat::Key::Control);
  EditComponentValue(6);
  ASSERT_TRUE(ShownInSystemPolar().empty()) << ShownInSystemPolar().front();
  const float step = 1.0f + (fine ? 0.01f : 0.1f);
  ASSERT_FLOAT_EQ(CadValueRecords[6]->parameters[2], Values().hc1 * step);
  EXPECT_EQ(NextPolarOverlaySlot[0], slot + 1);
  EXPECT_EQ(PolarOverlayCurves[slot][kOverlayVisible], 1.0f);
  const double f = FrequencyGrid[PolarBinOf(1000.0)];
  for (const int32_t j : {45, 90, 135})
    EXPECT_NEAR(PolarOverlayCurves[slot][j], ClosedFormDb(j, f, step) * 4.0 + 160.0, 0.04) << j;
}

// "Track Component": a tweak in the dialog re-solves the open system frequency window into its
// current records (the ladders' closed form with the capacitor at 50 %) only while the box is
// ticked.
TEST_F(PolarDialog, TrackComponentResolvesTheSystemWindowOnlyWhenTicked) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // The menu commands close the system frequency window and this dialog for each other; the
  // window is made beside the dialog by its creator.
  ASSERT_FALSE(IsOpen(kWinSystemFrequencyDomain));
  const ChildCreator create = ChildCreatorOf(kWinSystemFrequencyDomain);
  ASSERT_NE(create, nullptr);
  create();
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinSystemFrequencyDomain));
  ASSERT_TRUE(IsOpen(kWinSystemPolar));
  ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotCrossoverOnly));
  const CurveHistory& h = SystemHistory();
  const float* spl = HistoryCurve(h, CurrentRingSlot(h, kRingSpl));
  for (const bool tracked : {false, true}) {
    SCOPED_TRACE(tracked ? "tracked" : "not tracked");
    if (tracked) Press(dialog, kSpTrackComponent);
    ASSERT_EQ(PolarTrackComponent, tracked ? 1 : 0);
    const std::vector<float> before(spl, spl + kGridPoints);
    ASSERT_TRUE(plat::SelectRow(dialog, kTweakList, 7));
    ASSERT_TRUE(plat::DragSlider(dialog, kTweakScrollBar, tracked ? 50 : 80));
    plat::PumpMessages();
    if (!tracked) {
      for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_EQ(spl[i], before[size_t(i)]) << i;
      continue;
    }
    ASSERT_FLOAT_EQ(CadValueRecords[6]->parameters[2], Values().hc1 * 0.5f);
    EXPECT_EQ(spl[kCurveValidWord], 1.0f);
    // "Crossover ONLY": the two flat drivers summed as their ladders feed them.
    for (const int32_t i : {100, 300, 450, 600}) {
      const Voltages u = LadderVoltages(FrequencyGrid[i], 0.5, kSystemSource);
      EXPECT_NEAR(spl[i], 20.0 * std::log10(std::abs(u.woofer + u.tweeter)), 0.01)
          << FrequencyGrid[i];
    }
  }
}

// Closing the dialog sets the open front-panel layout's PISTON and POINT boxes from the source
// model chosen in the dialog, which they did not show before.
TEST_F(PolarDialog, CloseSetsTheFrontPanelSourceBoxes) {
  Prepare();
  for (const int32_t choice : {kSpPoint, kSpPiston}) {
    SCOPED_TRACE(choice == kSpPoint ? "POINT" : "PISTON");
    Choose(cmd::kFrontPanelLayout);
    const plat::Hwnd panel = WindowHandle(kWinFrontPanelLayout);
    ASSERT_NE(panel, nullptr);
    const bool piston = choice == kSpPiston;
    // The panel shows the other model first.
    if (plat::IsDlgButtonChecked(panel, piston ? kFpPiston : kFpPoint)) {
      ASSERT_TRUE(plat::PressButton(panel, piston ? kFpPoint : kFpPiston));
    }
    ASSERT_EQ(plat::IsDlgButtonChecked(panel, kFpPiston), !piston);
    const plat::Hwnd dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Press(dialog, choice);
    EXPECT_EQ(SourceModel(), piston ? 1 : 0);
    Press(dialog, kSpCancel);
    ASSERT_FALSE(IsOpen(kWinSystemPolar));
    EXPECT_EQ(plat::IsDlgButtonChecked(panel, kFpPiston), piston);
    EXPECT_EQ(plat::IsDlgButtonChecked(panel, kFpPoint), !piston);
  }
}

// A driver file without its diameter (the woofer's record reads "0"): under PISTON, which sums
// each driver's circle, the sweep at Fo in "Crossover ONLY" is refused with the diffraction
// calculator's message, once, writes no curve or legend and puts the swept angle back; under
// POINT the driver is its centre, and the same sweep meets the two point sources without a
// word.
TEST_F(PolarDialog, APistonWithoutADiameterIsRefusedAndAPointIsSwept) {
  Prepare();
  CopyFieldText(DriverSlotRecords[0]->parameters.diameter, "0");
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(plat::TypeText(dialog, kSpFo, "1000"));
  Press(dialog, kSpVertical);
  Press(dialog, kSpHorizontal);  // on at start-up: off, so only the left diagram sweeps
  ASSERT_EQ(PolarSweepVertical, 1);
  ASSERT_EQ(PolarSweepHorizontal, 0);
  ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotCrossoverOnly));
  const int32_t vertical = ListeningVertical();

  Press(dialog, kSpPiston);
  ASSERT_EQ(SourceModel(), 1);
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpCalculate);
  EXPECT_EQ(ShownInSystemPolar(), std::vector<std::string>{"Driver's Dia Data Error (< 1cm)"});
  EXPECT_EQ(ListeningVertical(), vertical);
  EXPECT_EQ(NextPolarOverlaySlot[0], 0);
  EXPECT_STREQ(VerticalPolarLegends[0], "");
  for (int32_t j = 0; j < 180; ++j) ASSERT_EQ(PolarOverlayCurves[0][j], 0.0f) << j;

  Press(dialog, kSpPoint);
  ASSERT_EQ(SourceModel(), 0);
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpCalculate);
  ASSERT_TRUE(ShownInSystemPolar().empty()) << ShownInSystemPolar().front();
  EXPECT_EQ(ListeningVertical(), vertical);
  EXPECT_EQ(NextPolarOverlaySlot[0], 1);
  const double f = FrequencyGrid[PolarBinOf(1000.0)];
  std::vector<double> truth(180);
  double top = -1e9;
  for (int32_t j = 0; j < 180; ++j) top = std::max(top, truth[size_t(j)] = ClosedFormDb(j, f));
  for (int32_t j = 0; j < 180; ++j)
    if (truth[size_t(j)] > top - 40.0) {
      EXPECT_NEAR(PolarOverlayCurves[0][j], truth[size_t(j)] * 4.0 + 160.0, 0.04) << j;
    }
}

}  // namespace
}  // namespace kv
