// The Volterra picture in its own plot window: the axis labels of a 1 Hz to
// 500 Hz range and of the four THD and SPL scales, the measured curves at the
// rows their mapping predicts (with the slope correction, the top limit and
// F4/F5 by the preference), the final-values panel against the closed forms
// of the air stiffness and the mended box terms, and the model drawn over the
// picture where the linear driver's phasor puts it.
#include "measurement/screens/volterra_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/volterra_model.h"
#include "platform/clipboard.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kMagenta = plat::Rgb(255, 0, 255);
constexpr plat::Colour kGridDots = plat::Rgb(164, 164, 0);
constexpr double kRhoC2 = 139961.4048;

// The dialog stand-in: it keeps where the last right click reached it.
plat::LParam HostRightClick = 0;
plat::LResult HostProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::Msg::RButtonDown) HostRightClick = lp;
  return plat::DefWindowProc(w, m, wp, lp);
}

class VolterraPlotsTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    if (!plat::IsClassRegistered("VolterraTestHost"))
      plat::RegisterClass({"VolterraTestHost", HostProc});
    host_ = plat::CreateWindow("VolterraTestHost", "Volterra", plat::kStyleVisible, 0, 0, 1040, 740,
                               nullptr);
    ASSERT_NE(host_, nullptr);
    plot_ = MakeVolterraPlotWindow(host_, 5, 5);
    ASSERT_NE(plot_, nullptr);
    Prefs().nonLinearStart = 0;  // 1 Hz
    Prefs().nonLinearStop = 0;   // 500 Hz
    for (auto& curve : CurrentDriverRecord->volterra_curves) std::fill_n(curve, 750, -200.0f);
    SetSlope(0, 0.0f);
  }
  void TearDown() override {
    plat::Dc::TraceTexts(nullptr);
    if (plat::IsWindow(host_)) plat::DestroyWindow(host_);
    StartedProgram::TearDown();
  }
  static PreferencesRecord& Prefs() { return *PreferencesRecordPtr; }
  static void SetSlope(int32_t corner, float slope) {
    Prefs().volterraSwitches[0] = corner;
    std::memcpy(&Prefs().volterraSwitches[1], &slope, sizeof slope);
  }
  static void SetText(int32_t slot, const char* text) {
    CopyFieldText(Prefs().volterraTexts[slot], 21, text);
  }
  // Paints and returns the texts drawn, in order.
  std::vector<plat::Dc::TracedText> Paint(int32_t flag) {
    std::vector<plat::Dc::TracedText> drawn;
    plat::Dc::TraceTexts(&drawn);
    PaintVolterraPlots(plot_, flag);
    plat::Dc::TraceTexts(nullptr);
    return drawn;
  }
  std::vector<plat::Dc::TracedText> FinalValues() {
    std::vector<plat::Dc::TracedText> drawn;
    plat::Dc::TraceTexts(&drawn);
    plat::Dc* dc = plat::GetDc(plot_);
    ShowVolterraFinalValues(*dc);
    plat::ReleaseDc(plot_, dc);
    plat::Dc::TraceTexts(nullptr);
    return drawn;
  }
  plat::Image Shown() const { return plat::CaptureClientArea(plot_); }
  // The texts drawn from column x above the axis captions, in order.
  static std::vector<std::string> Column(const std::vector<plat::Dc::TracedText>& drawn,
                                         int32_t x) {
    std::vector<std::string> texts;
    for (const auto& t : drawn)
      if (t.cell.left == x && t.cell.top < 440) texts.push_back(t.text);
    return texts;
  }
  // The texts drawn at row y: the ink of the small font starts a little below it.
  static std::vector<std::string> Row(const std::vector<plat::Dc::TracedText>& drawn, int32_t y) {
    std::vector<std::string> texts;
    for (const auto& t : drawn)
      if (t.cell.top >= y && t.cell.top < y + 5) texts.push_back(t.text);
    return texts;
  }
  static bool Has(const std::vector<plat::Dc::TracedText>& drawn, const std::string& text) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const auto& t) { return t.text == text; });
  }
  // The number after `prefix` in the drawn text that starts with it.
  static double ValueAfter(const std::vector<plat::Dc::TracedText>& drawn,
                           const std::string& prefix) {
    for (const auto& t : drawn)
      if (t.text.rfind(prefix, 0) == 0) return std::atof(t.text.c_str() + prefix.size());
    ADD_FAILURE() << "no " << prefix;
    return NAN;
  }
  static bool NearRow(const plat::Image& image, int32_t x, int32_t row, plat::Colour c) {
    for (int32_t y = row - 1; y <= row + 1; ++y)
      if (image.Pixel(x, y) == c) return true;
    return false;
  }
  static int32_t CountInColumn(const plat::Image& image, int32_t x, plat::Colour c) {
    int32_t n = 0;
    for (int32_t y = 0; y < image.Height(); ++y) n += image.Pixel(x, y) == c;
    return n;
  }
  plat::Hwnd host_ = nullptr, plot_ = nullptr;
};

TEST_F(VolterraPlotsTest, OneHertzToFiveHundredLabelsUpTo300AndGridsUpTo500) {
  const auto drawn = Paint(0);
  const std::vector<std::string> expected = {"2",  "3",  "4",  "5",  "6",   "8",   "10",  "20",
                                             "30", "40", "60", "80", "100", "200", "300", "Hz"};
  EXPECT_EQ(Row(drawn, 435), expected);
  const plat::Image image = Shown();
  const double k = 750.0 / std::log10(500.0);
  EXPECT_EQ(int32_t(k * std::log10(400.0) + 80.0), 803);
  for (const int32_t x : {803, 830}) EXPECT_EQ(image.Pixel(x, 12), kGridDots) << x;
  EXPECT_EQ(image.Pixel(int32_t(k * std::log10(300.0) + 80.0), 100), kGridDots);
  EXPECT_EQ(image.Pixel(200, 200), plat::Rgb(48, 106, 165));  // inside the plot, off the grid
}

TEST_F(VolterraPlotsTest, ThdAndSplLabelsFollowTheirScaleCodes) {
  const struct {
    int32_t code;
    std::vector<std::string> top, bottom;  // rows 0, 1 and 13, 14
  } thd[] = {{0, {"140 ", "130 "}, {" 10 ", " 0.0"}},
             {1, {"14.0", "13.0"}, {" 1.0", " 0.0"}},
             {2, {"1.4 ", "1.3 "}, {" 0.1", " 0.0"}},
             {3, {"0.14", "0.13"}, {"0.01", " 0.0"}},
             {4, {}, {}}};
  for (const auto& c : thd) {
    Prefs().nonLinearSwitches[2] = c.code;
    const std::vector<std::string> column = Column(Paint(0), 13);
    if (c.top.empty()) {
      EXPECT_TRUE(column.empty());
      continue;
    }
    ASSERT_EQ(column.size(), 15u) << c.code;
    EXPECT_EQ(std::vector<std::string>(column.begin(), column.begin() + 2), c.top);
    EXPECT_EQ(std::vector<std::string>(column.end() - 2, column.end()), c.bottom);
    EXPECT_EQ(column[4], c.code == 3   ? "0.1 "
                         : c.code == 2 ? "1.0 "
                         : c.code == 1 ? "10.0"
                                       : "100 ");
  }
  const struct {
    int32_t mode;
    const char *top, *bottom;
  } spl[] = {{0, "+9", "-33"}, {1, "+15", "-55"}, {2, "+30", "-110"}, {3, "+60", "-220"}};
  for (const auto& c : spl) {
    SplScaleMode = c.mode;
    std::vector<std::string> column = Column(Paint(0), 47);
    column.erase(std::remove(column.begin(), column.end(), "SPL[dB]"), column.end());
    ASSERT_EQ(column.size(), 15u);
    EXPECT_EQ(column.front(), c.top);
    EXPECT_EQ(column.back(), c.bottom);
  }
}

TEST_F(VolterraPlotsTest, NamesAndUnitsStandRightOfThePlotInTheWindow) {
  const auto drawn = Paint(0);
  EXPECT_EQ(Column(drawn, 847).size(), 15u);
  const std::vector<std::string> units = Column(drawn, 955);
  ASSERT_EQ(units.size(), 15u);
  EXPECT_EQ(units[5], "N/m^3");
  for (const auto& t : drawn)
    if (t.cell.left == 955) {
      EXPECT_LE(t.cell.right, kVolterraPlotWidth) << t.text;
    }
  // Their pixels are in the window, not clipped away.
  const plat::Image image = Shown();
  int32_t ink = 0;
  for (int32_t x = 955; x < kVolterraPlotWidth; ++x)
    for (int32_t y = 105; y < 120; ++y) ink += image.Pixel(x, y) == plat::Rgb(0, 0, 0);
  EXPECT_GT(ink, 0);
}

TEST_F(VolterraPlotsTest, MeasuredCurvesFollowTheSlopeAndTheirLimitsAndF4F5TheFlag) {
  float* f1 = CurrentDriverRecord->volterra_curves[0];
  float* f4 = CurrentDriverRecord->volterra_curves[3];
  std::fill_n(f1, 750, 140.0f);
  std::fill_n(f1 + 600, 150, 300.0f);  // far above the plot
  std::fill_n(f4, 750, 100.0f);
  SetSlope(300, -15.0f);
  float grid[750];
  BuildVolterraGrid(0, 0, grid);
  const plat::Colour f4Pen = plat::Rgb(192, 0, 0);

  Prefs().nonLinearSwitches[0] = 0;
  auto drawn = Paint(1);
  plat::Image image = Shown();
  for (const char* name : {"Fundamental F1", "F2", "F3", "F4", "F5"}) EXPECT_TRUE(Has(drawn, name));
  // Below the corner: 15 dB per decade more, at 3 px/dB.
  const double decades = std::log10(double(grid[300]) / double(grid[100]));
  EXPECT_TRUE(NearRow(image, 180, int32_t(601.0 - 420.0 - 3.0 * 15.0 * decades), kMagenta));
  EXPECT_TRUE(NearRow(image, 80 + 400, 601 - 420, kMagenta));
  EXPECT_EQ(image.Pixel(80 + 650, 10), kMagenta);  // held on the top edge
  EXPECT_FALSE(NearRow(image, 80 + 500, 601 - 300, f4Pen));

  Prefs().nonLinearSwitches[0] = 1;
  Paint(1);
  EXPECT_TRUE(NearRow(Shown(), 80 + 500, 601 - 300, f4Pen));

  // The final view: 6 px/dB from row 1098, no top limit.
  const auto values = FinalValues();
  image = Shown();
  EXPECT_TRUE(NearRow(image, 80 + 400, 1098 - 840, kMagenta));
  EXPECT_TRUE(NearRow(image, 180, int32_t(1098.0 - 840.0 - 6.0 * 15.0 * decades), kMagenta));
  EXPECT_EQ(image.Pixel(80 + 650, 10), kMagenta);  // the earlier picture's, under nothing new
  EXPECT_TRUE(Has(values, "Fundamental F1"));
  EXPECT_FALSE(Has(values, "F4"));
}

TEST_F(VolterraPlotsTest, FinalValuesFollowTheClosedFormsAndTheMendedBoxTerm) {
  const auto drawn = FinalValues();
  const double sd = 3.141592653589793 * 0.075 * 0.075, vas = 0.0288, vb = 0.017;
  const double ks0 = kRhoC2 * sd * sd / vas, kb0 = kRhoC2 * sd * sd / vb;
  const double kb1 = -2.4 * kb0 * sd / vb, kb2 = 1.7 * -kb1 * sd / vb;
  EXPECT_NEAR(ValueAfter(drawn, "Sd = "), sd, 1e-6);
  EXPECT_NEAR(ValueAfter(drawn, "Kb0 = ") / kb0, 1.0, 1e-4);
  EXPECT_NEAR(ValueAfter(drawn, "Kb1 = ") / kb1, 1.0, 1e-4);
  EXPECT_NEAR(ValueAfter(drawn, "Kb2 = ") / kb2, 1.0, 1e-4);
  EXPECT_NEAR(ValueAfter(drawn, "Ks0 = ") / ks0, 1.0, 1e-4);
  EXPECT_NEAR(ValueAfter(drawn, "K0=Kb0+Ks0=") / (ks0 + kb0), 1.0, 1e-4);
  EXPECT_NEAR(ValueAfter(drawn, "K0 = ") / ks0, 1.0, 1e-4);
  EXPECT_NEAR(ValueAfter(drawn, "k1 = ") / (-6067.0 - kb1), 1.0, 1e-4);
  EXPECT_NEAR(ValueAfter(drawn, "k2 = ") / (9000000.0 - kb2), 1.0, 1e-6);
  for (const char* typed :
       {"BL = 4.9", "b1 = 82.0", "b2 = -20000.0", "Le = 0.0015", "l1 = 0.0873", "l2 = 10.0"})
    EXPECT_TRUE(Has(drawn, typed)) << typed;
  // "Final Values" in RGB(196, 0, 0).
  const plat::Image image = Shown();
  const auto title = std::find_if(drawn.begin(), drawn.end(),
                                  [](const auto& t) { return t.text == "Final Values"; });
  ASSERT_NE(title, drawn.end());
  EXPECT_EQ(title->cell.left, 680);
  EXPECT_EQ(title->cell.top, 250);
  int32_t red = 0;
  for (int32_t x = title->cell.left; x < title->cell.right; ++x)
    for (int32_t y = title->cell.top; y < title->cell.bottom; ++y)
      red += image.Pixel(x, y) == plat::Rgb(196, 0, 0);
  EXPECT_GT(red, 0);
}

TEST_F(VolterraPlotsTest, WithoutABoxVolumeThePanelStaysEmpty) {
  for (const char* vb : {"0", "-2", "abc"}) {
    SetText(kVolterraVb, vb);
    const auto drawn = FinalValues();
    EXPECT_FALSE(Has(drawn, "Final Values")) << vb;
    for (const auto& t : drawn) EXPECT_LT(t.cell.left, 670) << t.text;
  }
}

// The user's path: the window paints the picture with the measured curves,
// the model goes over it in its final pens, F1 where the linear driver's
// phasor puts it, and a repaint of the window brings back the picture alone.
TEST_F(VolterraPlotsTest, ThePictureAndTheFinalModelDrawnOverIt) {
  SplScaleMode = 1;
  SweepStopIndex = 600;
  CopyFieldText(Prefs().mlsProcessTexts[1], 11, "2.0");  // +2 dB moves the model 12 px down
  PaintVolterraPlots(plot_, 1);
  plat::Dc* dc = plat::GetDc(plot_);
  std::vector<plat::Dc::TracedText> drawn;
  plat::Dc::TraceTexts(&drawn);
  PlotVolterraModelFinal(*dc);
  plat::Dc::TraceTexts(nullptr);
  plat::ReleaseDc(plot_, dc);
  EXPECT_TRUE(Has(drawn, "Final Values"));

  float grid[750];
  BuildVolterraGrid(0, 0, grid);
  const VolterraModel model = VolterraModelFromTexts(Prefs().volterraTexts);
  const VolterraModelValues& v = model.values;
  const plat::Image image = Shown();
  const plat::Colour finalF1 = plat::Rgb(192, 0, 0);
  for (const int32_t i : {150, 350, 550}) {
    const std::complex<double> s(0.0, 2.0 * 3.141592653589793 * grid[i]);
    const std::complex<double> a = s * s * double(v.bl) /
                                   ((double(v.re) + s * double(v.le)) *
                                        (double(v.m) * s * s + double(v.rm) * s + double(v.k0)) +
                                    double(v.bl) * double(v.bl) * s);
    const double p1 = 17.0 * 17.0 * 0.25 * std::norm(a);
    const double row = 400.0 - 60.0 * std::log10(p1 + 1e-11) - 12.0;
    ASSERT_LT(row, 430.0);
    EXPECT_TRUE(NearRow(image, 80 + i, int32_t(row), finalF1)) << i;
  }
  // A right click on the picture reaches the dialog at the dialog's point.
  HostRightClick = 0;
  plat::SendMessage(plot_, plat::Msg::RButtonDown, 0, plat::MakeLParam(100, 200));
  EXPECT_EQ(HostRightClick, plat::MakeLParam(105, 205));
  // The window's own repaint: the picture with its curves, without the model.
  plat::InvalidateWindow(plot_, true);
  plat::UpdateWindow(plot_);
  EXPECT_EQ(CountInColumn(Shown(), 80 + 350, finalF1), 0);
}

}  // namespace
}  // namespace kv
