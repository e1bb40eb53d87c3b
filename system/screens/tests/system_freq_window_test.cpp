// The "System Frequency Domain" window in the started program, driven as a user does: the
// system solved for one driver behind the system's source (the "Plot" of the system plot
// control: visible flags, plot-mode word, response and impedance solves, repaint), the SPL
// page's curve at the rows the closed form gives, the read-outs, the click copy into the
// compare store and its count, the Compare page's pick and erase, Clear, the overlap-curves
// control, the scale dialog, and the "Power / Directivity" page's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "baffle/baffle_edges.h"
#include "baffle/front_panel_state.h"
#include "crossover/plots/cad_compare_page.h"
#include "crossover/plots/cad_plot_pages.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "records/project_record.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_plots.h"
#include "shell/window_handles.h"
#include "store/preferences.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_impedance.h"
#include "system/solver/system_response.h"
#include "system/solver/tests/listening_fixture.h"
#include "system/screens/system_freq_pages.h"
#include "system/screens/system_power_page.h"
#include "system/screens/tests/system_test_support.h"

namespace kv::system_test {
namespace {

using solver_test::Cd;
constexpr int32_t kTabControlId = 1;
const solver_test::DriverModel kDriver{6.0, 0.5};

// The driver's on-axis response: a second-order high-pass at 80 Hz, Q 0.7.
Cd Response(double f) {
  const Cd s(0.0, f / 80.0);
  return s * s / (s * s + s / 0.7 + 1.0);
}
// The level relative to 90 dB behind the 0.001-ohm source.
double LevelDb(double f) {
  const Cd z = kDriver.Z(f);
  return 20.0 * std::log10(std::abs(z / (z + 0.001) * Response(f)));
}

class SystemWindow : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    plat::ClearMessageBoxRecord();
    Preferences.integerSettings[kCycleColour] = 0;
    ClearSystemPlots();
    SetScales();
    Choose(cmd::kSystemFrequencyTimeDomain);
    window_ = WindowHandle(kWinSystemFrequencyDomain);
    ASSERT_NE(window_, nullptr);
    area_ = SystemPageArea();
    ASSERT_TRUE(area_.HasArea()) << area_.width << " x " << area_.height;
    ShowTab(0);
    Picture();  // the paint computes the grid of the window's width
    ClearCad();
    CadNodeCount = 0;
    solver_test::PlaceParts({{15, -1, 1}, {14, 1, 0}, {18, 0, -1}});
    CadElements[1]->driver_kind = 1;
    solver_test::SetDriver(1, Response, "90", kDriver);
    solver_test::SetTrace(0, "1");
    SystemDriverSlots.driver_kinds[0] = 1;
    SystemDriverSlots.polar_angle_indexes[0] = 37;
    ResponsePlotMode = kPlotHorizontalMeasured;
  }

  // What the system plot control's "Plot" does with "Multiplot" off.
  void Plot() {
    const CurveHistory& h = SystemHistory();
    for (int32_t ring :
         {kRingSpl, kRingPhase, kRingGroupDelay, kRingImpedance, kRingImpedancePhase, kRingPpdr})
      SystemCurve(CurrentRingSlot(h, ring))[kCurveValidWord] = 1.0f;
    SystemCurve(CurrentRingSlot(h, kRingSpl))[kCurvePlotModeWord] = float(ResponsePlotMode);
    ASSERT_EQ(SolveSystemResponse(1), 0);
    ASSERT_EQ(SolveSystemImpedance(1), 0);
    ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
    plat::InvalidateWindow(window_);
  }

  void ShowTab(int32_t tab) {
    ASSERT_TRUE(plat::SelectRow(window_, kTabControlId, tab));
    plat::PumpMessages();
    page_ = TabHostPage[kWinSystemFrequencyDomain];
    ASSERT_NE(page_, nullptr);
  }
  plat::Image Picture() {
    plat::InvalidateWindow(window_);
    if (page_ != nullptr) plat::InvalidateWindow(page_);
    plat::PumpMessages();
    return plat::CaptureClientArea(page_ != nullptr ? page_ : window_);
  }
  std::string Title() const { return plat::GetWindowText(window_); }
  void Send(plat::Message m, int32_t x, int32_t y) {
    plat::SendMessage(page_, m, 0, plat::MakeLParam(x, y));
  }

  double Q() const { return (area_.height - 40) / 18.0; }
  // A pointer column on point n's own column (its index is n, or n's neighbour where two
  // points share a column).
  int32_t XAt(int32_t n) const { return X(n); }
  // Point i's column, at its own frequency: 60 + (i + 1)(W - 80) / 750, truncated.
  int32_t X(int32_t i) const {
    return int32_t(60.0 + double(i + 1) * double(area_.width - 80) / 750.0);
  }
  // The shifted level row of a stored SPL value with centre c and resolution r.
  double SplRow(double v, double c = 90, double r = 5) const {
    return 20 + 7 * Q() - Q() / r * v + Q() / r * (c - 90);
  }
  static plat::Colour PenOf(const float* r) {
    return plat::Rgb(uint32_t(r[751]) & 255, uint32_t(r[752]) & 255, uint32_t(r[753]) & 255);
  }
  // The pen's colour within a pixel of (x, y).
  static bool Near(const plat::Image& image, int32_t x, int32_t y, plat::Colour c) {
    for (int32_t dy = -1; dy <= 1; dy++)
      if (image.Pixel(x, y + dy) == c) return true;
    return false;
  }

  plat::Hwnd window_ = nullptr;
  plat::Hwnd page_ = nullptr;
  CadPlotArea area_;
};

// Plot in "H-Measured SPL+Flt", the SPL page, a copy, the Compare page and its erase, the
// scale dialog: one user's path.
TEST_F(SystemWindow, PlotCopyCompareEraseAndRescale) {
  Plot();
  const float* spl = SystemCurve(0);
  const plat::Image image = Picture();
  for (int32_t i : {150, 400, 650}) {
    const double f = FrequencyGrid[i];
    ASSERT_NEAR(spl[i], LevelDb(f), 0.01) << f;
    EXPECT_TRUE(Near(image, X(i), int32_t(SplRow(LevelDb(f))), PenOf(spl))) << f;
  }
  // Legend rows: the ring name and geometry (row A), the beam (row C).
  EXPECT_STREQ(GeometryLegends[0], "Mx=0 deg, My=0 deg, Mz=100.0 cm");
  EXPECT_TRUE(TextAt(image, area_.width - 265, 25, "SPL"));
  EXPECT_TRUE(TextAt(image, area_.width - 240, 25, GeometryLegends[0]));
  EXPECT_TRUE(TextAt(image, 90, 100, "Single Beam"));
  EXPECT_TRUE(TextAt(image, 65, 25, "D1 OnAxis"));

  // The read-out, then a click on the curve.
  const int32_t x = XAt(500), n = CadPlotIndexAt(x, 200, area_);
  ASSERT_NEAR(n, 500, 1);
  Send(plat::Msg::MouseMove, x, 200);
  char want[128];
  std::snprintf(want, sizeof want, "System Frequency Domain  Ampl = %.2f dB, Freq = %.1f Hz",
                double(spl[n] + 90.0f), double(FrequencyGrid[n]));
  EXPECT_EQ(Title(), want);
  const int32_t y = int32_t(SplRow(spl[n]));
  Send(plat::Msg::LButtonDown, x, y + 2);
  EXPECT_EQ(Title(), "System Frequency Domain  Copied Curve 1, 14 Buffer(s) Left");
  EXPECT_EQ(CompareKindOf(CompareCurve(SystemHistory(), 0)), kCompareSpl);
  // The highlight lies on the curve until the button comes up.
  EXPECT_TRUE(Near(plat::CaptureClientArea(page_), X(300), int32_t(SplRow(spl[300])),
                   plat::Rgb(255, 0, 255)));
  Send(plat::Msg::LButtonUp, x, y);

  // The Compare page shows the copy; a click on it and "Yes" erase it.
  ShowTab(7);
  const plat::Image compare = Picture();
  EXPECT_TRUE(Near(compare, X(300), int32_t(SplRow(spl[300])), PenOf(spl)));
  Send(plat::Msg::MouseMove, x, 200);
  EXPECT_NE(Title().find(FormatText("SPL=%.1f  ", double(spl[n] + 90.0f))), std::string::npos);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Send(plat::Msg::LButtonDown, x, y);
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "Do You Wish To Erase This Curve ?");
  EXPECT_EQ(SystemCompareCount, 0);
  EXPECT_EQ(CompareKindOf(CompareCurve(SystemHistory(), 0)), kCompareEmpty);

  // A right click, CAD_Scales, resolution 10: the curve moves to the rows the new scale gives.
  ShowTab(0);
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::TypeText(d, kCadScalesSplResolution, "10");
    plat::PressButton(d, kCadScalesDone);
  });
  Send(plat::Msg::RButtonDown, 200, 200);
  const plat::Image rescaled = Picture();
  for (int32_t i : {150, 400, 650})
    EXPECT_TRUE(Near(rescaled, X(i), int32_t(SplRow(spl[i], 90, 10)), PenOf(spl))) << i;
  EXPECT_TRUE(TextAt(rescaled, 21, 12, "160", kCadHelvFont, 4, kSystemPageBackground));
}

// The hit test of a copy, the buffer count and the page's own ring.
TEST_F(SystemWindow, ClicksCopyWithinTwoPixelsAndCountTheBuffers) {
  SetRecord(2, plat::Rgb(255, 0, 0), 0.0f, 1.0f);  // SPL ring position 2, on row 7
  SetRecord(7, plat::Rgb(0, 0, 255), -60.0f);      // a phase record on the SPL page's row 12
  CopyFieldText(SystemComponentLegends[2], kLegendBytes, "R1 = 4.7 ohm");
  const int32_t x = XAt(300), row = int32_t(20 + 7 * Q());
  struct Case {
    int32_t dy;
    bool copies;
  } cases[] = {{3, false}, {-3, false}, {2, true}, {-2, true}};
  for (const Case& c : cases) {
    const int32_t before = SystemCompareCount;
    Send(plat::Msg::LButtonDown, x, row + c.dy);
    EXPECT_EQ(SystemCompareCount, before + (c.copies ? 1 : 0)) << c.dy;
  }
  EXPECT_EQ(Title(), "System Frequency Domain  Copied Curve 3, 13 Buffer(s) Left");
  EXPECT_STREQ(CompareLegends[0], "R1 = 4.7 ohm");
  // The phase record is not searched by the SPL page.
  Send(plat::Msg::LButtonDown, x, int32_t(20 + 12 * Q()));
  EXPECT_EQ(SystemCompareCount, 2);
  // Copies 3 to 15: the fifteenth leaves 0, and later ones keep replacing the last buffer.
  for (int32_t k = 2; k < 15; k++) Send(plat::Msg::LButtonDown, x, row);
  EXPECT_EQ(Title(), "System Frequency Domain  Copied Curve 3, 0 Buffer(s) Left");
  Send(plat::Msg::LButtonDown, x, row);
  EXPECT_EQ(SystemCompareCount, 14);
  EXPECT_EQ(Title(), "System Frequency Domain  Copied Curve 3, 0 Buffer(s) Left");
  // Outside the plot: the plain title, no copy.
  Send(plat::Msg::LButtonDown, x, 19);
  EXPECT_EQ(Title(), "System Frequency Domain");
  // The read-out at x = 60 uses grid point 0 of the latest record (0, none written yet); y =
  // H - 20 is outside.
  SystemCurve(0)[0] = 3.0f;
  SystemCurve(0)[kCurvePlotModeWord] = 1.0f;
  Send(plat::Msg::MouseMove, 60, 200);
  EXPECT_EQ(Title(), FormatText("System Frequency Domain  Ampl = 93.00 dB, Freq = %.1f Hz",
                                double(FrequencyGrid[0])));
  Send(plat::Msg::MouseMove, 60, area_.height - 20);
  EXPECT_EQ(Title(), "System Frequency Domain");
}

// Erasing copy 3 of five moves copy 4 down with its legend and name, zeroes copy 14, and the
// next copy fills 4. "Clear" then hides the copies and keeps their values.
TEST_F(SystemWindow, EraseMovesCopiesWithLegendsAndClearKeepsValues) {
  const CurveHistory& h = SystemHistory();
  for (int32_t j = 0; j < 5; j++) {
    SetRecord(10 + j % 5, plat::Rgb(0, 0, 0), float(10 * (j + 1)));  // impedance ring
    CopyCurveToCompare(h, 10 + j % 5, kCompareImpedance, FormatText("legend %d", j).c_str());
    CopyFieldText(CompareCurveNames[j], FormatText("name %d", j));
  }
  ShowTab(7);
  // Copy 3 holds 40 ohm: row H - 20 - 4 q.
  const int32_t x = XAt(300);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Send(plat::Msg::LButtonDown, x, int32_t(area_.height - 20 - 4 * Q()));
  EXPECT_EQ(SystemCompareCount, 4);
  EXPECT_FLOAT_EQ(CompareCurve(h, 3)[300], 50.0f);
  EXPECT_STREQ(CompareLegends[3], "legend 4");
  EXPECT_STREQ(CompareCurveNames[3], "name 4");
  for (int32_t w = 0; w < kCompareCopyWords; w++) ASSERT_EQ(CompareCurve(h, 14)[w], 0.0f) << w;
  // "No" keeps the copy.
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Send(plat::Msg::LButtonDown, x, int32_t(area_.height - 20 - 1 * Q()));
  EXPECT_EQ(SystemCompareCount, 4);
  EXPECT_EQ(CopyCurveToCompare(h, 10, kCompareImpedance, "next"), 4);

  ASSERT_TRUE(plat::PressButton(page_, kCompareClearButton));
  EXPECT_EQ(SystemCompareCount, 0);
  for (int32_t c = 0; c < kCompareSlots; c++) {
    EXPECT_FLOAT_EQ(CompareCurve(h, c)[kCurveValidWord], 0.0f) << c;
    EXPECT_STREQ(CompareCurveNames[c], "   ") << c;
  }
  EXPECT_FLOAT_EQ(CompareCurve(h, 0)[300], 10.0f);
  EXPECT_NE(Picture().Pixel(X(300), int32_t(area_.height - 20 - Q())), plat::Rgb(0, 0, 0));
}

// The overlap-curves control shows each copy's box and name; a box hides the copy at once.
TEST_F(SystemWindow, OverlapCurvesControlShowsAndNamesCopies) {
  const CurveHistory& h = SystemHistory();
  SetRecord(5, plat::Rgb(0, 160, 0), 0.0f);
  CopyCurveToCompare(h, 5, kComparePhase, "p");
  CopyCurveToCompare(h, 5, kComparePhase, "q");
  ShowTab(7);
  bool ticked0 = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ticked0 = plat::IsDlgButtonChecked(d, kCompareShowBoxBase);
    plat::TypeText(d, kCompareLabelEditBase + 1, "second");
    plat::PressButton(d, kCompareShowBoxBase);
    plat::SendMessage(d, plat::Msg::Close);
  });
  Send(plat::Msg::RButtonDown, 200, 200);
  EXPECT_TRUE(ticked0);
  EXPECT_FLOAT_EQ(CompareCurve(h, 0)[kCurveValidWord], 0.0f);
  EXPECT_STREQ(CompareCurveNames[1], "second");
  // The name's given row is 38 (30 + 15 - 7). Where the blue quarter line on grid row 2
  // (y = 20 + 2 q) runs through its cell, it stands the fewest rows off the line, below at equal
  // distance.
  const int32_t line = int32_t(20.0f + 2.0f * area_.q);
  int32_t cy = 0;
  {
    plat::Image scratch(10, 10, plat::Rgb(255, 255, 255));
    auto dc = plat::MakeImageDc(scratch);
    dc->SelectFont(kCadHelvFont);
    cy = dc->TextExtent("second").cy;
  }
  int32_t y = 38;
  if (y <= line && line < y + cy) y = line + 1 - y <= y + cy - line ? line + 1 : line - cy;
  EXPECT_TRUE(TextAt(Picture(), 110, y, "second")) << "line at " << line;
  // The read-out still lists the hidden copy.
  Send(plat::Msg::MouseMove, XAt(300), 200);
  EXPECT_EQ(Title().rfind("System Frequency Domain  Ph=0.0  Ph=0.0    ", 0), 0u) << Title();
}

// Every page at the window's default size after a plot, with copies of each kind on the
// Compare page and every ring on the Overlap page: no label runs into another or out of the
// plot area the page paints (the page's own width offscreen, where child frames are thinner
// than the sizes count on, is 8 pixels less).
TEST_F(SystemWindow, NoLabelOfAnyPageOverlapsAnotherOrLeavesThePlot) {
  Plot();
  const CurveHistory& h = SystemHistory();
  CopyCurveToCompare(h, CurrentRingSlot(h, kRingSpl), kCompareSpl, "spl");
  CopyCurveToCompare(h, CurrentRingSlot(h, kRingImpedance), kCompareImpedance, "zin");
  CopyCurveToCompare(h, CurrentRingSlot(h, kRingGroupDelay), kCompareGroupDelay, "gd");
  for (int32_t& flag : OverlapCurveFlags) flag = 1;
  for (int32_t tab = 0; tab < 9; tab++) {
    ShowTab(tab);
    const plat::Rect client = plat::GetClientRect(page_);
    const plat::Rect bounds{0, 0, std::max(client.right, area_.width), client.bottom};
    plat::text_fit::ExpectTextsFit(page_, "tab " + std::to_string(tab), &bounds);
  }
}

// Three plots in "Crossover ONLY" (the curve flat on the 90 dB row, under the beam legends at
// the left), copies of each kind on Compare, every ring on Overlap, the horizontal triple on
// Power: on every page at the window's default size the legend blocks lie clear of the curves,
// of each other and inside the plot.
TEST_F(SystemWindow, LegendsOfThreePlotsLieClearOfTheCurvesOnEveryPage) {
  ResponsePlotMode = kPlotCrossoverOnly;
  for (int32_t press = 0; press < 3; press++) Plot();
  for (int32_t s = 0; s < 3; s++) ASSERT_FLOAT_EQ(SystemCurve(s)[kCurveValidWord], 1.0f) << s;
  // Copies of the third plot's SPL, impedance and group delay (ring positions 2).
  const CurveHistory& h = SystemHistory();
  const struct {
    int32_t slot, kind;
    const char* legend;
  } copies[] = {
      {2, kCompareSpl, "spl"}, {12, kCompareImpedance, "zin"}, {22, kCompareGroupDelay, "gd"}};
  for (const auto& c : copies) {
    ASSERT_FLOAT_EQ(SystemCurve(c.slot)[kCurveValidWord], 1.0f) << c.slot;
    CopyCurveToCompare(h, c.slot, c.kind, c.legend);
  }
  for (int32_t& flag : SystemOverlapCurveFlags) flag = 1;
  ShowTab(5);
  ASSERT_TRUE(plat::PressButton(page_, kPowerHorizontalCalculate));
  ASSERT_EQ(PowerCurveFlags[kPowerHorizontal], 1);
  for (int32_t tab = 0; tab < 9; tab++) {
    ShowTab(tab);
    const std::string where = "tab " + std::to_string(tab);
    const plat::Rect client = plat::GetClientRect(page_);
    const plat::Rect bounds{0, 0, std::max(client.right, area_.width), client.bottom};
    plat::text_fit::ExpectTextsClearOfCurves(page_, where);
    plat::text_fit::ExpectTextsFit(page_, where, &bounds);
  }
}

// The Power / Directivity page: its six buttons, the measured triple against the definition
// of the directivity index on a piston's rows, and the boxes.
TEST_F(SystemWindow, MeasuredPowerOfAPiston) {
  ShowTab(5);
  for (int32_t id : {kPowerMeasuredBox, kPowerHorizontalBox, kPowerHorizontalCalculate,
                     kPowerVerticalBox, kPowerVerticalCalculate, kPowerClearButton})
    ASSERT_NE(plat::GetDlgItem(page_, id), nullptr) << id;
  // Rows 20 log10 |2 J1(x) / x|, x = k a sin(theta), a = 12.5 cm, theta = -90..90 in 5 steps.
  auto& rows =
      reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->horizontal_polar_rows;
  auto level = [](int32_t k, double f) {
    const double x =
        std::fabs(2 * M_PI * f / 343.0 * 0.125 * std::sin((5.0 * k - 90.0) * M_PI / 180.0));
    return x < 1e-9 ? 0.0 : 20.0 * std::log10(std::fabs(2 * std::cyl_bessel_j(1, x) / x));
  };
  for (int32_t k = 0; k < 37; k++)
    for (int32_t m = 0; m < 750; m++)
      rows[k].values[m] = float(std::max(level(k, FrequencyGrid[m]), -150.0));
  ASSERT_TRUE(plat::PressButton(page_, kPowerMeasuredBox));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kPowerMeasuredBox));
  EXPECT_EQ(PowerCurveFlags[kPowerMeasured], 1);
  for (int32_t m : {0, 200, 500, 700, 749}) {
    double mean = 0;
    for (int32_t k = 0; k < 37; k++) mean += std::pow(10.0, rows[k].values[m] / 10.0) / 37;
    EXPECT_NEAR(SystemCurve(58)[m], 10 * std::log10(1.0 / mean), 0.01) << m;
    EXPECT_FLOAT_EQ(SystemCurve(56)[m], 0.0f);
  }
  // The power level is 10 log10 of the mean power, unsmoothed at the ends: on-axis less it is
  // the index there.
  for (int32_t m : {0, 749})
    EXPECT_NEAR(SystemCurve(56)[m] - SystemCurve(57)[m], SystemCurve(58)[m], 1e-4) << m;
  // Switched off, the triple is hidden and kept.
  ASSERT_TRUE(plat::PressButton(page_, kPowerMeasuredBox));
  EXPECT_EQ(PowerCurveFlags[kPowerMeasured], 0);
  EXPECT_NE(SystemCurve(58)[700], 0.0f);

  // Equal rows: index 0 dB, the power equal to the rows.
  for (int32_t k = 0; k < 37; k++)
    for (int32_t m = 0; m < 750; m++) rows[k].values[m] = -6.0f;
  ASSERT_TRUE(plat::PressButton(page_, kPowerMeasuredBox));
  for (int32_t m : {0, 1, 400, 749}) {
    EXPECT_NEAR(SystemCurve(58)[m], 0.0, 1e-9) << m;
    EXPECT_NEAR(SystemCurve(57)[m], -6.0, 1e-5) << m;
  }
  // "Clear": the levels at -210, the read-out -120.0 for them.
  ASSERT_TRUE(plat::PressButton(page_, kPowerClearButton));
  Send(plat::Msg::MouseMove, XAt(300), 200);
  EXPECT_EQ(Title(), FormatText("System Frequency Domain  Meas_P=-120.0dB, Meas_DI=0.0dB, "
                                "Horiz_P=-120.0dB, Horiz_DI=0.0dB,  Vert_P=-120.0dB, "
                                "Vert_DI=0.00, Freq=%.1f Hz",
                                double(FrequencyGrid[300])));
}

// "Calculate" (horizontal) on a system whose response does not depend on the angle: the index
// 0 dB within the floor terms, the power level equal to the on-axis level, the geometry
// restored, three curves with their legends on the page.
TEST_F(SystemWindow, CalculateOnAnAngleFreeSystemGivesZeroIndex) {
  ResponsePlotMode = kPlotCrossoverOnly;
  ListeningHorizontal() = 80;
  const BafflePointBlock mic = BaffleRecord->points[kBaffleMicPoint];
  ShowTab(5);
  ASSERT_TRUE(plat::PressButton(page_, kPowerHorizontalCalculate));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(ListeningHorizontal(), 80);
  EXPECT_EQ(std::memcmp(&BaffleRecord->points[kBaffleMicPoint], &mic, sizeof mic), 0);
  EXPECT_EQ(PowerCurveFlags[kPowerHorizontal], 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kPowerHorizontalBox));
  for (int32_t m : {0, 100, 400, 749}) {
    EXPECT_NEAR(SystemCurve(61)[m], 0.0, 1e-6) << m;
    EXPECT_NEAR(SystemCurve(59)[m] - SystemCurve(60)[m], SystemCurve(61)[m], m % 749 ? 0.05 : 1e-5);
  }
  // The triple's rows, 15 apart, where they cover none of its curves.
  const plat::Image image = Picture();
  int32_t top = 21;
  while (top < area_.height && !TextAt(image, area_.width - 140, top, "Calculated H-SPL")) top++;
  ASSERT_LT(top, area_.height - 22);
  EXPECT_TRUE(TextAt(image, area_.width - 140, top, "Calculated H-SPL"));
  EXPECT_TRUE(TextAt(image, area_.width - 125, top + 15, "Horiz Pwr Calc"));
  EXPECT_TRUE(TextAt(image, area_.width - 125, top + 30, "Directivity Ind"));
  // The vertical twin into 62..64, the vertical angle restored.
  ListeningVertical() = 95;
  ASSERT_TRUE(plat::PressButton(page_, kPowerVerticalCalculate));
  EXPECT_EQ(ListeningVertical(), 95);
  EXPECT_EQ(PowerCurveFlags[kPowerVertical], 1);
  for (int32_t m : {0, 400, 749}) {
    EXPECT_NEAR(SystemCurve(64)[m], 0.0, 1e-6) << m;
    EXPECT_NEAR(SystemCurve(62)[m], SystemCurve(59)[m], 1e-6) << m;  // the floors differ
  }
}

// "Calculate" in "Off-Axis SPL+Dif+Flt" on the default baffle with N = 0 (the driver one point
// on the baffle): the driver's response divided and put back bit for bit, the baffle's own
// index (about 0 dB where the wavelength dwarfs the baffle), on-axis less power equal to the
// index at the unsmoothed ends, three curves on the page.
TEST_F(SystemWindow, CalculateOffAxisOnTheDefaultBaffle) {
  ResponsePlotMode = kPlotOffAxisFiltered;
  ListeningHorizontal() = 90;
  ListeningVertical() = 90;
  SetDefaultBaffleRecord();
  SourceModel() = 1;
  CopyFieldText(DriverSlotRecords[0]->parameters.diameter, "20");
  SlotPlacementOf(0)->x = 250.0f;
  SlotPlacementOf(0)->y = 400.0f;
  const std::vector<float> before(DriverSlotRecords[0]->curves.spl_real,
                                  DriverSlotRecords[0]->curves.spl_real + kGridPoints);
  ShowTab(5);
  ASSERT_TRUE(plat::PressButton(page_, kPowerHorizontalCalculate));
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  EXPECT_EQ(std::memcmp(before.data(), DriverSlotRecords[0]->curves.spl_real,
                        sizeof(float) * kGridPoints),
            0);
  EXPECT_FALSE(ListeningGeometryCopiesPending());
  const float* di = SystemCurve(61);
  EXPECT_NEAR(di[0], 0.0, 0.5);  // 5 Hz
  for (int32_t m : {0, 749}) EXPECT_NEAR(SystemCurve(59)[m] - SystemCurve(60)[m], di[m], 1e-4) << m;
  const plat::Image image = Picture();
  EXPECT_TRUE(TextAt(image, area_.width - 140, 70, "Calculated H-SPL"));
  EXPECT_TRUE(TextAt(image, area_.width - 125, 100, "Directivity Ind"));
}

// "Calculate" in "Off-Axis SPL+Dif+Flt" on the default baffle with the POINT driver 20 cm to the
// right of the pivot, all delays, N = 0, pressed as a user does: at each of the 37 angles the
// driver is heard as U D 100/r e^(-jkr) F(angle) / F(listening point), U the 6-ohm driver's
// share behind the 0.001-ohm source, r from the geometry, F its centre's edge-diffraction sum
// relative to the direct sound (the drivers are divided at the listening point around the
// sweep). Records 59..61 against the mean power, the on-axis level and the 3-point smoothing
// of these; the on-axis curve on the page at the rows its closed form maps to.
TEST_F(SystemWindow, CalculateOffAxisAgainstThePathsAndTheEdgesOfEachAngle) {
  ResponsePlotMode = kPlotOffAxisFiltered;
  ListeningHorizontal() = 90;
  ListeningVertical() = 90;
  ListeningDistanceMm() = 1000;
  AcousticDelayMode() = 1;
  SourceModel() = 0;
  SetDefaultBaffleRecord();
  SetPistonSegments(0);
  SlotPlacementOf(0)->x = 450.0f;
  SlotPlacementOf(0)->y = 550.0f;
  ShowTab(5);
  ASSERT_TRUE(plat::PressButton(page_, kPowerHorizontalCalculate));
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  EXPECT_EQ(ListeningHorizontal(), 90);
  // The closed forms at every grid point, the listening angle last.
  std::vector<double> mean(kGridPoints, 0.0), on(kGridPoints);
  std::vector<Cd> f_listening(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; i++)
    f_listening[i] = solver_test::CentreDiffraction(45.0f, 55.0f, i);
  auto heard = [&](int32_t i) {
    const double f = FrequencyGrid[i];
    const MicrophoneCm l = ComputeMicrophonePosition();
    const double r = std::sqrt(std::pow(l.x - 45.0, 2) + std::pow(l.y - 55.0, 2) + l.z * l.z);
    const Cd z = kDriver.Z(f);
    return z / (z + 0.001) * Response(f) * solver_test::PointSource(f, r) *
           solver_test::CentreDiffraction(45.0f, 55.0f, i) / f_listening[i];
  };
  for (int32_t angle = 0; angle <= 180; angle += 5) {
    ListeningHorizontal() = angle;
    for (int32_t i = 0; i < kGridPoints; i++) mean[i] += std::norm(heard(i)) / 37.0;
  }
  ListeningHorizontal() = 90;
  for (int32_t i = 0; i < kGridPoints; i++) on[i] = 10.0 * std::log10(std::norm(heard(i)) + 1e-12);
  std::vector<double> power(kGridPoints), index(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; i++) {
    power[i] = 10.0 * std::log10(mean[i] + 1e-12);
    index[i] = on[i] - power[i];
  }
  auto smoothed = [](const std::vector<double>& c, int32_t m) {
    return m == 0 || m == kGridPoints - 1 ? c[m] : (c[m - 1] + c[m] + c[m + 1]) / 3.0;
  };
  const double offset = PlotOffsetDb();
  for (int32_t m = 0; m < kGridPoints; m++) {
    ASSERT_NEAR(SystemCurve(59)[m], on[m] + offset, 0.01) << FrequencyGrid[m] << " Hz";
    ASSERT_NEAR(SystemCurve(60)[m], smoothed(power, m) + offset, 0.01) << FrequencyGrid[m] << " Hz";
    ASSERT_NEAR(SystemCurve(61)[m], smoothed(index, m), 0.01) << FrequencyGrid[m] << " Hz";
  }
  // Off the pivot the angles hear the driver unevenly: the index is not flat.
  const auto [low, high] = std::minmax_element(index.begin(), index.end());
  EXPECT_GT(*high - *low, 1.0);
  EXPECT_FALSE(ListeningGeometryCopiesPending());
  // "Calculated H-SPL" in its green at the rows its closed form maps to on a 1 dB scale, where
  // the power curve drawn after it lies at least 3 rows away at the point and its neighbours and
  // the legends do not cover it.
  SetScales("90", "1");
  const plat::Image image = Picture();
  int32_t drawn = 0;
  for (int32_t m = 5; m < kGridPoints - 5; m += 5) {
    const double row = SplRow(on[m] + offset, 90, 1);
    double apart = 1e9;
    for (int32_t k = m - 1; k <= m + 1; k++)
      apart = std::min(apart, std::abs(row - SplRow(smoothed(power, k) + offset, 90, 1)));
    const bool under_legends = X(m) > area_.width - 150;  // the triple's legend block
    if (apart < 3.0 || under_legends || row < 25 || row > area_.height - 25) continue;
    EXPECT_TRUE(Near(image, X(m), int32_t(row), plat::Rgb(0, 128, 0)))
        << FrequencyGrid[m] << " Hz, row " << row;
    drawn++;
  }
  EXPECT_GE(drawn, 3);
}

// "Calculate" refusals: an unusable outline shows its warning and changes nothing; the ANSI
// modes give "Option Not Implemented" with the geometry restored and the records untouched.
TEST_F(SystemWindow, CalculateRefusalsChangeNothing) {
  ShowTab(5);
  for (int32_t r = 59; r <= 61; r++) SystemCurve(r)[10] = 7.0f;
  ResponsePlotMode = kPlotAnsiSoundPower;
  ListeningHorizontal() = 100;
  ASSERT_TRUE(plat::PressButton(page_, kPowerHorizontalCalculate));
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "Option Not Implemented");
  EXPECT_EQ(ListeningHorizontal(), 100);
  for (int32_t r = 59; r <= 61; r++) EXPECT_FLOAT_EQ(SystemCurve(r)[10], 7.0f) << r;
  EXPECT_EQ(PowerCurveFlags[kPowerHorizontal], 0);

  // A clockwise outline: the baffle's warning.
  plat::ClearMessageBoxRecord();
  ResponsePlotMode = kPlotCrossoverOnly;
  SetDefaultBaffleRecord();
  std::swap(BaffleRecord->nodes[0], BaffleRecord->nodes[1]);  // the first edge runs left
  ASSERT_TRUE(plat::PressButton(page_, kPowerVerticalCalculate));
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_NE(plat::ShownMessageBoxes().back().text.find("CLOCKWISE"), std::string::npos);
  EXPECT_EQ(PowerCurveFlags[kPowerVertical], 0);
  for (int32_t r = 59; r <= 61; r++) EXPECT_FLOAT_EQ(SystemCurve(r)[10], 7.0f) << r;
}

}  // namespace
}  // namespace kv::system_test
