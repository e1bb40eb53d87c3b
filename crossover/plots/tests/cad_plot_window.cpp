// The newcomer's path through the "CAD Frequency Domain " window in the started program: a
// second-order two-way crossover with two drivers, the plot window opened from the menu, "Plot"
// pressed on the plot control; the SPL, phase, impedance and group delay curves agree with an
// independent computation and land on the pixels the plot geometry predicts (written out here
// by hand) on every page. Then the read-out, a copy into the compare store, the Compare page's
// picture, read-out, labels and erase, and the scale dialog from a right click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <string>
#include <vector>

#include "crossover/plots/cad_compare_page.h"
#include "crossover/plots/cad_plot_pages.h"
#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_cad_plots.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

using cad_test::ActiveWindowInMenu;
using solver_test::Cd;
using solver_test::CircuitPart;
using solver_test::DriverModel;

const DriverModel kWoofer{6.0, 0.8};
const DriverModel kTweeter{4.0, 0.05};
constexpr int32_t kTabControlId = 1;  // the tab control the window makes over its client area

Cd HighPass(double f, double fs, double q) {
  const Cd s(0.0, f / fs);
  return s * s / (s * s + s / q + 1.0);
}
Cd WooferResponse(double f) {
  return HighPass(f, 40.0, 0.5);
}
Cd TweeterResponse(double f) {
  return HighPass(f, 1500.0, 0.8);
}

// Low-pass: 2.2 mH (0.2 ohm) in series, 20 uF across the woofer; high-pass: 6.8 uF in series,
// 0.3 mH (0.1 ohm) across the tweeter.
const std::vector<CircuitPart> kCrossover = {{15, -1, 1},
                                             {5, 1, 2, {{0, 0.2f}, {1, 2.2f}}},
                                             {3, 2, 0, {{2, 20}}},
                                             {14, 2, 0},
                                             {3, 1, 3, {{2, 6.8f}}},
                                             {5, 3, 0, {{0, 0.1f}, {1, 0.3f}}},
                                             {14, 3, 0},
                                             {18, 0, -1}};

// The independent acoustic sum: each driver's terminal voltage (closed-form divider, 1 V in)
// times its response and its level relative to 90 dB (88 dB and 92 dB).
Cd AcousticSum(double f) {
  using solver_test::Parallel;
  using solver_test::ZC;
  using solver_test::ZL;
  const Cd zw = kWoofer.Z(f), zt = kTweeter.Z(f);
  const Cd lowShunt = Parallel(ZC(f, 20.0), zw);
  const Cd vw = lowShunt / (0.2 + ZL(f, 2.2) + lowShunt);
  const Cd highShunt = Parallel(0.1 + ZL(f, 0.3), zt);
  const Cd vt = highShunt / (ZC(f, 6.8) + highShunt);
  return vw * WooferResponse(f) * std::pow(10.0, -0.1) +
         vt * TweeterResponse(f) * std::pow(10.0, 0.1);
}
Cd InputImpedance(double f) {
  using solver_test::Parallel;
  using solver_test::ZC;
  using solver_test::ZL;
  const Cd low = 0.2 + ZL(f, 2.2) + Parallel(ZC(f, 20.0), kWoofer.Z(f));
  const Cd high = ZC(f, 6.8) + Parallel(0.1 + ZL(f, 0.3), kTweeter.Z(f));
  return Parallel(low, high);
}
// Group delay in ms from the phase slope between neighbouring grid points.
double GroupDelayMs(double f0, double f1) {
  double dphi = std::arg(AcousticSum(f1)) - std::arg(AcousticSum(f0));
  dphi -= 2.0 * std::numbers::pi * std::round(dphi / (2.0 * std::numbers::pi));
  return -dphi / (2.0 * std::numbers::pi * (f1 - f0)) * 1000.0;
}
double WrapDegrees(double d) {
  return d - 360.0 * std::round(d / 360.0);
}

class CadPlotWindow : public cad_test::CadProgramTest {
 public:
  void SetUp() override {
    CadProgramTest::SetUp();
    plat::ClearMessageBoxRecord();
    // The rows below are those of the default scales and plot settings (no offset typed, the
    // reference resistance of a start).
    ResetCadScaleSettings();
    for (const auto& [row, text] : {std::pair{kScaleSplCentre, "90"},
                                    {kScaleSplResolution, "5"},
                                    {kScaleImpedance, "10"},
                                    {kScaleGroupDelay, "1"},
                                    {kScalePower, "1"},
                                    {kScaleImpulseDuration, "1.0"},
                                    {kScaleTimeFactor, "2"},
                                    {kScalePhaseDriverA, "1"},
                                    {kScalePhaseDriverB, "2"},
                                    {kScaleVoutVin, "50"}})
      CopyFieldText(ScaleText(row), 11, text);
    ResetCadPlotSettings();
    CadLastEditedElement = -1;  // no value stepped: legends without a value
    for (int32_t k = 0; k < 10; ++k) {  // every legend text
      CadCurveLegends[k][0] = '\0';
      CadBeamLabels[k][0] = '\0';
    }
    Preferences.integerSettings[kCycleColour] = 0;
    Preferences.automaticMultiplot = 0;
    Preferences.cadCompareLabels = 0;
    ResetCompareTables();
    ResetCadRings();
    Choose(cmd::kCadFrequencyTimeDomain);
    window_ = WindowHandle(kWinCadFrequencyDomain);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(plat::IsWindow(window_));
    area_ = CadPageArea();
    ASSERT_TRUE(area_.HasArea()) << area_.width << " x " << area_.height;
    Picture();  // the paint computes the frequency grid of the window's width
    DrawCrossover();
  }

  void DrawCrossover() {
    ClearCad();
    CadNodeCount = 0;
    solver_test::PlaceParts(kCrossover);
    CadElements[3]->driver_kind = 1;
    CadElements[6]->driver_kind = 4;
    solver_test::SetDriver(
        1, [](double f) { return WooferResponse(f); }, "88", kWoofer);
    solver_test::SetDriver(
        4, [](double f) { return TweeterResponse(f); }, "92", kTweeter);
    solver_test::SetTrace(0, "2");
    SystemDriverSlots.driver_kinds[0] = 1;
    solver_test::SetTrace(1, "3");
    SystemDriverSlots.driver_kinds[1] = 4;
    for (int32_t t = 0; t < 2; t++) SystemDriverSlots.polar_angle_indexes[t] = 37;
    ResponsePlotMode = kPlotHorizontalMeasured;
  }

  void PressPlot() { cad_test::PressCadFrequencyPlot(); }

  // No legend text inside the frame of the page shown stands on the solid line of a grid row
  // (row r at y = 20 + r q).
  void ExpectLegendsClearOfRows(const std::string& where, const std::vector<int32_t>& rows) {
    for (const auto& t : plat::text_fit::TextsOfPaint(page_)) {
      const plat::Rect& c = t.cell;
      if (c.left <= 60 || c.right >= area_.width - 19 || c.top <= 20) continue;  // not a legend
      for (const int32_t row : rows) {
        const int32_t y = int32_t(20.0f + float(row) * area_.q);
        EXPECT_FALSE(c.top <= y && y < c.bottom)
            << where << ": \"" << t.text << "\" at " << c.left << "," << c.top << "-" << c.right
            << "," << c.bottom << " struck through by the line on row " << row << " (y " << y
            << ")";
      }
    }
  }

  void ShowTab(int32_t tab) {
    ASSERT_TRUE(plat::SelectRow(window_, kTabControlId, tab));
    plat::PumpMessages();
    page_ = TabHostPage[kWinCadFrequencyDomain];
    ASSERT_NE(page_, nullptr);
  }

  plat::Image Picture() {
    plat::InvalidateWindow(window_);
    if (page_ != nullptr) plat::InvalidateWindow(page_);
    plat::PumpMessages();
    return plat::CaptureClientArea(page_ != nullptr ? page_ : window_);
  }

  // Point i's column and the row a value maps to by the page's scale, both written out here:
  // x = 60 + (i + 1)(W - 80) / 750, the point at its own frequency; rows limited to 19..H-21.
  int32_t X(int32_t i) const {
    return int32_t(60.0 + double(i + 1) * double(area_.width - 80) / 750.0);
  }
  int32_t Limit(double y) const {
    return y < 19.0 ? 19 : (y > area_.height - 21 ? area_.height - 21 : int32_t(y));
  }
  double Q() const { return (area_.height - 40) / 18.0; }

  // The curve's pixels at several points are in its pen's colour, away from the legends.
  void ExpectCurveAt(const plat::Image& image, int32_t slot,
                     double (*row)(const CadPlotWindow&, float)) {
    const float* r = CadCurve(slot);
    const plat::Colour pen =
        plat::Rgb(uint32_t(r[751]) & 255, uint32_t(r[752]) & 255, uint32_t(r[753]) & 255);
    int32_t checked = 0;
    for (int32_t i = 150; i < 700; i += 50) {
      const int32_t x = X(i), y = Limit(row(*this, r[i]));
      if (y < 120 || y >= image.Height()) continue;  // legend rows, or below the page
      EXPECT_EQ(image.Pixel(x, y), pen)
          << "slot " << slot << " point " << i << " at " << x << ", " << y;
      checked++;
    }
    EXPECT_GE(checked, 4) << "slot " << slot;
  }

  void CopyToCompare();

  plat::Hwnd window_ = nullptr;
  plat::Hwnd page_ = nullptr;
  CadPlotArea area_;
};

// Rows of the default scales (C 90, R 5, Z 10, G 1), written from the plot geometry.
double SplRow(const CadPlotWindow& t, float v) {
  return 20 + 7 * t.Q() - t.Q() / 5 * v;
}
double PhaseRow(const CadPlotWindow& t, float v) {
  return 20 + 9 * t.Q() - 0.05 * t.Q() * v;
}
double ImpedanceRow(const CadPlotWindow& t, float v) {
  return t.area_.height - 20 - t.Q() / 10 * v;
}
double DelayRow(const CadPlotWindow& t, float v) {
  return 20 + 9 * t.Q() - t.Q() * v;
}

// A left click on the latest SPL, impedance and group delay curve at point 400, on their pages:
// three copies for the Compare page's columns.
void CadPlotWindow::CopyToCompare() {
  struct Copy {
    int32_t tab, ring;
    double (*row)(const CadPlotWindow&, float);
  } copies[] = {
      {0, kRingSpl, SplRow}, {2, kRingImpedance, ImpedanceRow}, {4, kRingGroupDelay, DelayRow}};
  for (const Copy& c : copies) {
    ShowTab(c.tab);
    Picture();
    const float v = CadCurve(LatestCurveSlot(c.ring))[400];
    plat::SendMessage(page_, plat::Msg::LButtonDown, 0,
                      plat::MakeLParam(X(400), int32_t(c.row(*this, v)) + 1));
  }
}

TEST_F(CadPlotWindow, PlotFillsTheHistoryAndEveryPageDrawsItsCurve) {
  PressPlot();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const int32_t spl = LatestCurveSlot(kRingSpl), phase = LatestCurveSlot(kRingPhase);
  const int32_t zin = LatestCurveSlot(kRingImpedance), zph = LatestCurveSlot(kRingImpedancePhase);
  const int32_t gd = LatestCurveSlot(kRingGroupDelay);
  EXPECT_EQ(spl, 0);
  EXPECT_EQ(zin, 10);
  for (int32_t s : {spl, phase, zin, zph, gd}) EXPECT_FLOAT_EQ(CadCurve(s)[kCurveValidWord], 1.0f);

  // The values against the independent computation.
  for (int32_t i = 1; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const Cd h = AcousticSum(f);
    ASSERT_NEAR(CadCurve(spl)[i], 20.0 * std::log10(std::abs(h)), 0.01) << f;
    ASSERT_NEAR(WrapDegrees(CadCurve(phase)[i] - std::arg(h) * 57.288), 0.0, 0.05) << f;
    const Cd z = InputImpedance(f);
    ASSERT_NEAR(CadCurve(zin)[i], std::abs(z), 2e-4 * std::abs(z)) << f;
    ASSERT_NEAR(CadCurve(zph)[i], std::arg(z) * 57.288, 0.02) << f;
    const double want = GroupDelayMs(FrequencyGrid[i - 1], f);
    // 5 us absolute: where the phase passes +/-180 degrees the solver unwraps by its own
    // degree scale, a few hundredths of a degree off a full turn.
    ASSERT_NEAR(CadCurve(gd)[i], want, 0.01 * std::abs(want) + 5e-3) << f;
  }

  // Each page draws its curve where the geometry puts it.
  struct PageCase {
    int32_t tab, slot;
    double (*row)(const CadPlotWindow&, float);
  } pages[] = {{0, spl, SplRow},   {1, phase, PhaseRow}, {2, zin, ImpedanceRow},
               {3, zph, PhaseRow}, {4, gd, DelayRow},    {8, zin, ImpedanceRow}};
  for (const PageCase& p : pages) {
    ShowTab(p.tab);
    SCOPED_TRACE(p.tab);
    ExpectCurveAt(Picture(), p.slot, p.row);
  }
  // The Overlap page draws the rings that are ticked on the Frequency page.
  OverlapCurveFlags[kOverlapImpedance] = 1;
  ShowTab(5);
  ExpectCurveAt(Picture(), zin, ImpedanceRow);
}

// Every page at the window's default size, with curves, legends and a compared curve on it:
// no label runs into another or out of the page.
TEST_F(CadPlotWindow, NoLabelOfAnyPageOverlapsAnotherOrLeavesThePage) {
  PressPlot();
  CopyToCompare();
  EXPECT_EQ(CadCompareCount, 3);
  for (int32_t k = 0; k < kOverlapCurveCount; k++) OverlapCurveFlags[k] = 1;
  // The page is 13 pixels narrower than the window's outer width and the plot area 5 narrower
  // than its client: the two agree where child frames are 4 pixels wide. Offscreen frames are
  // thinner, so the bound is the plot area's width.
  for (int32_t tab = 0; tab < 9; tab++) {
    ShowTab(tab);
    const plat::Rect client = plat::GetClientRect(page_);
    const plat::Rect bounds{0, 0, std::max(client.right, area_.width), client.bottom};
    plat::text_fit::ExpectTextsFit(page_, "tab " + std::to_string(tab), &bounds);
  }
}

// The value labels read on the grid lines they name, in the painted picture: the middle of each
// label's ink lies on its line within 2 pixels on the SPL page ("Helv" labels) and within 2.5 on
// the Overlap page (the "Arial" columns, whose digits stand 8 pixels high: a whole number of
// pixels cannot centre them on a one-pixel line).
TEST_F(CadPlotWindow, ValueLabelsAreCentredOnTheirGridLines) {
  PressPlot();
  struct Case {
    int32_t tab;
    int32_t left, right;  // the label columns left of the frame
    double slack;
  } cases[] = {{CadPageKind::kPageSpl, 21, 58, 2.0}, {CadPageKind::kPageOverlap, 1, 58, 2.5}};
  for (const Case& c : cases) {
    ShowTab(c.tab);
    const plat::Image image = Picture();
    const double q = Q();
    for (int32_t i = 1; i <= 17; i++) {
      const int32_t line = int32_t(20.0 + i * q);
      const plat::Rect box{c.left, int32_t(line - q / 2) + 1, c.right, int32_t(line + q / 2)};
      const double middle = plat::text_fit::InkMiddleRow(image, box, cad_test::kWhite);
      ASSERT_FALSE(std::isnan(middle)) << "tab " << c.tab << " row " << i;
      EXPECT_NEAR(middle, line, c.slack) << "tab " << c.tab << " row " << i;
    }
  }
}

// Overlap with a curve of each group and their legends: no legend text lies on a curve.
TEST_F(CadPlotWindow, OverlapLegendsLieClearOfTheCurves) {
  PressPlot();
  for (int32_t k = 0; k < kOverlapCurveCount; k++) OverlapCurveFlags[k] = 1;
  ShowTab(CadPageKind::kPageOverlap);
  plat::text_fit::ExpectTextsClearOfCurves(page_, "Overlap");
}

// Three plots in "Crossover ONLY" (three curves of each ring and their legends, both drivers'
// labels), three copied curves with their names and legends on Compare: on every page at the
// window's default size the legend blocks lie clear of the curves, of each other and inside the
// page.
TEST_F(CadPlotWindow, LegendsOfThreePlotsLieClearOfTheCurvesOnEveryPage) {
  // "Crossover ONLY": the low-pass branch runs flat on the 90 dB row, under the beam legends'
  // rows at the left.
  ResponsePlotMode = kPlotCrossoverOnly;
  Preferences.cadCompareLabels = 1;
  for (int32_t press = 0; press < 3; press++) PressPlot();
  for (int32_t k = 0; k < 3; k++) ASSERT_FLOAT_EQ(CadCurve(k)[kCurveValidWord], 1.0f) << k;
  CopyToCompare();
  ASSERT_EQ(CadCompareCount, 3);
  for (int32_t k = 0; k < kOverlapCurveCount; k++) OverlapCurveFlags[k] = 1;
  // Three branch power curves rising across the page, through the branch legend rows at the
  // right (the power axis: 30 + 17.5 q - q v).
  for (int32_t b = 0; b < 3; b++) {
    float* branch = CadCurve(kBranchPowerBase + b);
    for (int32_t i = 0; i < kGridPoints; i++) branch[i] = 18.0f * float(i) / 749.0f - float(b);
    branch[kCurveValidWord] = 1.0f;
  }
  // The solid lines each page's frame draws: the red centre line on grid row 9, and on the
  // overlap, compare and PPDR pages the blue quarter lines on rows 2, 6, 10 and 14 (grid row r at
  // y = 20 + r q). The legend texts inside the frame stand clear of them where the page has room;
  // the overlap page's five blocks among fifteen curves on a 290-row frame are not held to it.
  const std::vector<int32_t> centre = {9}, quarters = {9, 2, 6, 10, 14}, none = {};
  struct Page {
    int32_t tab;
    const char* name;
    const std::vector<int32_t>& solid_rows;
  } pages[] = {{kPageSpl, "SPL", centre},           {kPagePhase, "Phase", centre},
               {kPageZin, "Zin", centre},           {kPageZinPhase, "Zin phase", centre},
               {kPageGroupDelay, "Gr Del", centre}, {kPageOverlap, "Overlap", none},
               {kPageCompare, "Compare", quarters}, {kPagePower, "Power", none},
               {kPagePpdr, "PPDR", quarters}};
  for (const Page& p : pages) {
    ShowTab(p.tab);
    const plat::Rect client = plat::GetClientRect(page_);
    const plat::Rect bounds{0, 0, std::max(client.right, area_.width), client.bottom};
    plat::text_fit::ExpectTextsClearOfCurves(page_, p.name);
    plat::text_fit::ExpectTextsFit(page_, p.name, &bounds);
    ExpectLegendsClearOfRows(p.name, p.solid_rows);
  }
}

// Five plots: five curves in each of the five groups, all ticked for the Overlap page. Their
// twenty-five legend rows do not fit one column of the default page's height: no two texts share
// a pixel (the "Zin" and "GDL" blocks were drawn over each other) and every text stays inside
// the page.
TEST_F(CadPlotWindow, OverlapWithFiveCurvesPerGroupKeepsItsBlocksApart) {
  ResponsePlotMode = kPlotCrossoverOnly;
  for (int32_t press = 0; press < 5; press++) PressPlot();
  for (int32_t k = 0; k < 5; k++) ASSERT_FLOAT_EQ(CadCurve(20 + k)[kCurveValidWord], 1.0f) << k;
  for (int32_t k = 0; k < kOverlapCurveCount; k++) OverlapCurveFlags[k] = 1;
  ShowTab(kPageOverlap);
  const plat::Rect client = plat::GetClientRect(page_);
  const plat::Rect bounds{0, 0, std::max(client.right, area_.width), client.bottom};
  plat::text_fit::ExpectTextsFit(page_, "Overlap", &bounds);
  // Every group's five rows are there.
  int32_t tags[5] = {};
  const char* names[5] = {"SPL", "PH", "Zin", "ZPH", "GDL"};
  for (const auto& t : plat::text_fit::TextsOfPaint(page_))
    for (int32_t g = 0; g < 5; g++) tags[g] += t.text == names[g] ? 1 : 0;
  for (int32_t g = 0; g < 5; g++) EXPECT_EQ(tags[g], 5) << names[g];
}

// "Plot" pressed three times with "Multiplot" ticked: five curves on the SPL and phase pages,
// with the beam legend under the rows. No legend text stands on the red centre line.
TEST_F(CadPlotWindow, LegendTextsKeepOffTheCentreLineWithFiveCurves) {
  ResponsePlotMode = kPlotCrossoverOnly;
  Preferences.automaticMultiplot = 1;
  for (int32_t press = 0; press < 3; press++) PressPlot();
  for (const int32_t tab : {kPageSpl, kPagePhase}) {
    ShowTab(tab);
    ExpectLegendsClearOfRows(tab == kPageSpl ? "SPL" : "Phase", {9});
  }
}

// The user works in the schematic, in front of the frequency window; "Plot" on the plot
// control brings the window the curves are drawn into to the front.
TEST_F(CadPlotWindow, PlotBringsTheFrequencyWindowToTheFront) {
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  ASSERT_NE(editor, nullptr);
  plat::BringWindowToTop(editor);
  plat::PumpMessages();
  ASSERT_EQ(ActiveWindowInMenu(plat::ReadMenu(plat::GetMenu(FrameWindow))),
            plat::GetWindowText(editor));
  PressPlot();
  EXPECT_EQ(ActiveWindowInMenu(plat::ReadMenu(plat::GetMenu(FrameWindow))),
            plat::GetWindowText(window_));
}

// "Plot" invalidates the window; the page it shows must draw the new curves without being
// asked itself.
TEST_F(CadPlotWindow, PlotRedrawsThePageShown) {
  ShowTab(0);
  Picture();
  PressPlot();
  plat::PumpMessages();
  ExpectCurveAt(plat::CaptureClientArea(page_), LatestCurveSlot(kRingSpl), SplRow);
}

// The read-out, a copy into the compare store, the compare page's picture, read-out and erase.
TEST_F(CadPlotWindow, ReadOutCopyCompareAndErase) {
  PressPlot();
  ShowTab(0);
  const int32_t n = 400;
  const int32_t x = X(n);  // the column of grid index n
  ASSERT_EQ(CadPlotIndexAt(x, 200, area_), n);
  const int32_t spl = LatestCurveSlot(kRingSpl), zin = LatestCurveSlot(kRingImpedance);
  const float v = CadCurve(spl)[n];
  const double db = 20.0 * std::log10(std::abs(AcousticSum(FrequencyGrid[n]))) + 90.0;
  plat::SendMessage(page_, plat::Msg::MouseMove, 0, plat::MakeLParam(x, 200));
  char want[128];
  std::snprintf(want, sizeof want, "CAD Frequency Domain   Ampl = %.2f dB, Freq = %.1f Hz",
                double(v + 90.0f), double(FrequencyGrid[n]));
  EXPECT_EQ(plat::GetWindowText(window_), want);
  EXPECT_NEAR(v + 90.0, db, 0.01);
  // Off the plot: the plain title.
  plat::SendMessage(page_, plat::Msg::MouseMove, 0, plat::MakeLParam(x, 10));
  EXPECT_EQ(plat::GetWindowText(window_), "CAD Frequency Domain ");

  // A click on the curve copies it: compare slot 0, kind SPL, 14 buffers left.
  const int32_t y = int32_t(SplRow(*this, v));
  plat::SendMessage(page_, plat::Msg::LButtonDown, 0, plat::MakeLParam(x, y + 1));
  EXPECT_EQ(plat::GetWindowText(window_),
            "CAD Frequency Domain   Copied Curve 1, 14 Buffer(s) Left");
  EXPECT_EQ(CadCompareCount, 1);
  EXPECT_EQ(CompareKindOf(CompareCurve(0)), kCompareSpl);
  EXPECT_FLOAT_EQ(CompareCurve(0)[n], v);
  // A click far from every curve copies nothing.
  plat::SendMessage(page_, plat::Msg::LButtonDown, 0, plat::MakeLParam(x, area_.height - 30));
  EXPECT_EQ(CadCompareCount, 1);
  // The impedance page files its curve as kind 3.
  ShowTab(2);
  const float z = CadCurve(zin)[n];
  plat::SendMessage(page_, plat::Msg::LButtonDown, 0,
                    plat::MakeLParam(x, int32_t(ImpedanceRow(*this, z))));
  EXPECT_EQ(CadCompareCount, 2);
  EXPECT_EQ(CompareKindOf(CompareCurve(1)), kCompareImpedance);

  // The Compare page: both curves in their pens, the read-out lists them all.
  ShowTab(6);
  ASSERT_NE(plat::GetDlgItem(page_, kCompareClearButton), nullptr);
  const plat::Image image = Picture();
  const float* c0 = CompareCurve(0);
  EXPECT_EQ(image.Pixel(X(300), Limit(SplRow(*this, c0[300]))),
            plat::Rgb(uint32_t(c0[751]), uint32_t(c0[752]), uint32_t(c0[753])));
  plat::SendMessage(page_, plat::Msg::MouseMove, 0, plat::MakeLParam(x, 200));
  const std::string readout = plat::GetWindowText(window_);
  char splPiece[32], zinPiece[32];
  std::snprintf(splPiece, sizeof splPiece, "SPL=%.1f  ", double(v + 90.0f));
  std::snprintf(zinPiece, sizeof zinPiece, "Zin=%.1f  ", double(z));
  EXPECT_EQ(readout.rfind(std::string("CAD Frequency Domain   ") + splPiece + zinPiece, 0), 0u)
      << readout;

  // Labels: the dialog hides slot 1 and names slot 0.
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::TypeText(d, kCompareLabelEditBase, "first try");
    plat::PressButton(d, kCompareShowBoxBase + 1);
    plat::SendMessage(d, plat::Msg::Close);
  });
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(x, 200));
  EXPECT_STREQ(CompareCurveLabels[0], "first try");
  EXPECT_FLOAT_EQ(CompareCurve(1)[kCurveValidWord], 0.0f);

  // Erase slot 0 after "Yes": slot 1 moves down, the count drops to 1.
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::SendMessage(page_, plat::Msg::LButtonDown, 0,
                    plat::MakeLParam(x, int32_t(SplRow(*this, v))));
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "Do You Wish To Erase This Curve ?");
  EXPECT_EQ(plat::ShownMessageBoxes().back().icon, plat::MbIcon::Question);
  EXPECT_EQ(CadCompareCount, 1);
  EXPECT_EQ(CompareKindOf(CompareCurve(0)), kCompareImpedance);

  // Clear hides the rest, and the read-out still lists the cleared slot.
  ASSERT_TRUE(plat::PressButton(page_, kCompareClearButton));
  EXPECT_EQ(CadCompareCount, 0);
  EXPECT_FLOAT_EQ(CompareCurve(0)[kCurveValidWord], 0.0f);
  EXPECT_NE(CompareReadout(n).find(zinPiece), std::string::npos);
}

// With fifteen filled slots the read-out runs past 128 characters and still ends with the
// frequency.
TEST_F(CadPlotWindow, CompareReadoutIsNeverCut) {
  for (int32_t j = 0; j < kCompareSlots; j++) {
    float* r = CompareCurve(j);
    r[kCurveCompareKindWord] = float(1 + j % 6);
    r[10] = -123.456f;
  }
  const std::string text = CompareReadout(10);
  EXPECT_GT(text.size(), 128u);
  char tail[48];
  std::snprintf(tail, sizeof tail, "Freq=%.1f Hz", double(FrequencyGrid[10]));
  EXPECT_EQ(text.substr(text.size() - std::string(tail).size()), tail);
  EXPECT_NE(text.find("PPDR=-6.17  "), std::string::npos);  // -123.456 x 0.05
}

// A right click on a page runs the scale dialog; a new centre moves the SPL curve by the
// predicted pixels (100 dB on the centre row: two divisions down).
TEST_F(CadPlotWindow, RightClickScalesMoveTheCurve) {
  PressPlot();
  ShowTab(0);
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::TypeText(d, kCadScalesSplCentre, "100");
    plat::PressButton(d, kCadScalesDone);
  });
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(200, 200));
  EXPECT_STREQ(ScaleText(kScaleSplCentre), "100");
  ExpectCurveAt(Picture(), LatestCurveSlot(kRingSpl), [](const CadPlotWindow& t, float v) {
    return 20 + 7 * t.Q() - t.Q() / 5 * v + 2 * t.Q();
  });
}

// The Dissipated Power page: a click on a branch curve selects that branch, and the read-out
// gives its Watt by the axis (stored figure x 0.06: the axis puts P / 10 W every 5/3 rows).
// The Overlap page ignores clicks.
TEST_F(CadPlotWindow, PowerPageSelectsABranchAndReadsOutTheAxisWatt) {
  for (int32_t b = 0; b < kBranchPowerCount; b++)
    CadCurve(kBranchPowerBase + b)[kCurveValidWord] = 0;
  float* branch3 = CadCurve(kBranchPowerBase + 3);
  for (int32_t i = 0; i < kGridPoints; i++) branch3[i] = 5.0f;  // 0.30 W
  branch3[kCurveValidWord] = 1.0f;
  ShowTab(7);
  const int32_t x = X(300);
  const int32_t y = int32_t(30 + 17.5 * Q() - Q() * 5.0);  // power scale 1
  plat::SendMessage(page_, plat::Msg::LButtonDown, 0, plat::MakeLParam(x, y));
  EXPECT_EQ(CadSelectedBranch, 3);
  char want[96];
  std::snprintf(want, sizeof want, "CAD Frequency Domain   Dissipation = 0.30 Watt, Freq = %.1f Hz",
                double(FrequencyGrid[300]));
  EXPECT_EQ(plat::GetWindowText(window_), want);
  // The axis agrees: 0.30 W lies 3 x (5/3) q above the axis's zero at the same distance the
  // curve lies above the curve of a 0 figure.
  EXPECT_NEAR((30 + 17.5 * Q()) - y, 0.30 / 0.1 * (5.0 / 3.0) * Q(), 1.0);

  ShowTab(5);
  const int32_t count = CadCompareCount;
  plat::SendMessage(page_, plat::Msg::LButtonDown, 0, plat::MakeLParam(x, int32_t(20 + 7 * Q())));
  EXPECT_EQ(CadCompareCount, count);
}

// The label dialog's texts fit their controls.
TEST_F(CadPlotWindow, LabelDialogTextsFit) {
  ShowTab(6);
  std::vector<plat::ClippedText> clipped;
  std::string caption;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    caption = plat::GetWindowText(d);
    clipped = plat::FindClippedTexts(d);
    plat::SendMessage(d, plat::Msg::Close);
  });
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(200, 200));
  EXPECT_EQ(caption, "Floating Label Control");
  for (const plat::ClippedText& c : clipped) ADD_FAILURE() << "clipped: " << c.text;
}

// Five plots fill the SPL ring and wrap its index to 0; the pages read the curve written last
// (the fifth, with 4 dB of offset), not ring position 0.
TEST_F(CadPlotWindow, ReadOutShowsTheCurveWrittenLastAfterTheRingWraps) {
  for (int32_t k = 0; k < 5; k++) {
    std::snprintf(PlotControlOptions.plot_offset, sizeof PlotControlOptions.plot_offset, "%d", k);
    PressPlot();
  }
  EXPECT_EQ(RingPosition(kRingSpl), 0);
  ShowTab(0);
  const int32_t n = 500;
  plat::SendMessage(page_, plat::Msg::MouseMove, 0, plat::MakeLParam(X(n), 200));
  const double db = 20.0 * std::log10(std::abs(AcousticSum(FrequencyGrid[n]))) + 90.0 + 4.0;
  float shown = 0.0f;
  ASSERT_EQ(std::sscanf(plat::GetWindowText(window_).c_str(), "CAD Frequency Domain   Ampl = %f dB",
                        &shown),
            1);
  EXPECT_NEAR(shown, db, 0.01);
}

}  // namespace
}  // namespace kv
