// The CTA-2034 windows in the running program: opened from the turntable page's buttons, sized
// by their class rules, their views switched with "CSD" and "XY", their records chosen with
// "Show:", the scale dialog on a right click and "Reverse CSD Angles" of "System Polar Plots".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/screens/cta_performance_plot.h"
#include "directivity/screens/cta_windows.h"
#include "directivity/screens/front_baffle_polar.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "resources/dialog_cad_plots.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "shell/shared_gdi.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {
namespace {

constexpr int32_t kCtaTurntableTab = 9;
constexpr plat::Colour kDarkRed = plat::Rgb(128, 0, 0);

class CtaWindowsProgram : public MeasurementScreenTest {
 protected:
  void SetUp() override {
    PolarDataSource = 6;  // the page opens with it chosen in "Show:"
    MeasurementScreenTest::SetUp();
    TurntableStrideFlag = 1;
    CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplCentre], "90");
    CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplResolution], "5");
    CopyFieldText(PolarLowestLevelText, "45.0");
    CopyFieldText(PolarStepUpText, "1.3");
  }
  void TearDown() override {
    MeasurementScreenTest::TearDown();
    TurntableStrideFlag = 0;
  }
  void OpenPage() {
    page_ = ShowMeasurementTab(kCtaTurntableTab);
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(plat::GetClassName(page_), "TAB_MLS_Turntable");
  }
  void Press(plat::Hwnd w, int32_t id) {
    ASSERT_TRUE(plat::PressButton(w, id));
    plat::PumpMessages();
  }
  // A right click in the window, "CAD_Scales" answered with the SPL centre 100 and "Done".
  static void RightClickForCentre100(plat::Hwnd window) {
    plat::QueueDialogAction([](plat::Hwnd d) {
      plat::TypeText(d, kCadScalesSplCentre, "100");
      plat::PressButton(d, kCadScalesDone);
    });
    plat::SendMessage(window, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 100));
    plat::PumpMessages();
    ASSERT_STREQ(WorkingDesign.cad_scale_texts[kScaleSplCentre], "100");
  }
  static plat::Image Picture(plat::Hwnd window, std::vector<plat::Dc::TracedText>* texts = nullptr) {
    plat::Dc::TraceTexts(texts);
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    return plat::CaptureClientArea(window);
  }
  static std::vector<std::string> AngleLabels(const std::vector<plat::Dc::TracedText>& texts,
                                              int32_t w, int32_t h) {
    const float q = float((h - 40) / 18.0);
    std::vector<std::string> out;
    for (int32_t m = 0; m <= 6; m++)
      for (const auto& t : texts)
        if (t.cell.left == w - 44 - 12 * m && t.cell.top == int32_t(float(11 + m) * q + 20.0f)) {
          out.push_back(t.text);  // the first paint traced
          break;
        }
    return out;
  }
};

// The map's cell of grid point j: centred on 60 + (j + 1)(W - 80) / 750; the first sub-row of
// upper-half slot s (turntable angle 5 s, shown as 5 s - 360) at 19 - 9 r + s r / 4.
int32_t MapColumn(int32_t w, int32_t j) {
  return int32_t(60.0f + float(j + 1) * float(w - 80) / 750.0f);
}
int32_t MapRow(int32_t h, int32_t s) {
  const float r = float(h - 40) * (1.0f / 18.0f);
  return int32_t(19.0f - 9.0f * r + float(s) * r / 4.0f);
}

// Every row at 50 dB but the 0-degree row at 95 dB: in the 10-degree layout its slice stands at
// position 18, 36 pixels left and 3 rows down, filled in ramp entry 0 from its base line up to
// its level.
void PutAZeroDegreeRidge(float (*rows)[758]) {
  for (int32_t r = 0; r < 75; r++) std::fill_n(rows[r], 758, 50.0f);
  std::fill_n(rows[0], 758, 95.0f);
}

TEST_F(CtaWindowsProgram, TheHorizontalWindowOpensFromThePageAndDrawsItsViews) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  PutAZeroDegreeRidge(ProjectSlotRecord(0)->turntable.horizontal_db);
  Press(page_, 10632);  // "CSD"
  Press(page_, 10801);  // "Horizontal CSD"
  const plat::Hwnd window = WindowHandle(kWinCsdHorizontal);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(plat::GetClassName(window), "Child_69");
  // The class rule: the plot is the remembered outer size less 13 and 40.
  const plat::Rect outer = plat::GetWindowRect(window);
  const ClientSize& size = ChildClientSize[kWinCsdHorizontal];
  EXPECT_EQ(size.width, outer.right - outer.left - 13);
  EXPECT_EQ(size.height, outer.bottom - outer.top - 40);
  EXPECT_EQ(size.height, 310);  // the rows below are those of a 310-row plot
  const int32_t w = size.width;
  plat::Image image = Picture(window);
  // S = 15, R = W - 125: point 375 at 80 + 376 R / 750, 36 to the left; the level at 25 + 2 S
  // - 3 (95 - 90) = 40 and the base line at 190, both 45 further down.
  const int32_t x = int32_t(80.0 + 376.0 * (w - 125) / 750.0) - 36;
  EXPECT_EQ(image.Pixel(x, 150), kDarkRed);
  EXPECT_EQ(image.Pixel(x, 85), plat::Rgb(0, 0, 0));
  EXPECT_NE(image.Pixel(x, 80), kDarkRed);
  plat::text_fit::ExpectTextsFit(window, "CSD at 310");

  // "Show:" on the current driver, whose rows are flat: the ridge goes.
  ASSERT_TRUE(plat::SelectRow(page_, 10631, 0));
  plat::PumpMessages();
  EXPECT_EQ(PolarDataSource, 0);
  EXPECT_NE(Picture(window).Pixel(x, 150), kDarkRed);
  ASSERT_TRUE(plat::SelectRow(page_, 10631, 6));
  plat::PumpMessages();

  // A right click, "CAD_Scales", centre 100: the ridge moves 2 rows down, the labels follow.
  ASSERT_NO_FATAL_FAILURE(RightClickForCentre100(window));
  std::vector<plat::Dc::TracedText> texts;
  image = Picture(window, &texts);
  EXPECT_EQ(image.Pixel(x, 85 + 30), plat::Rgb(0, 0, 0));
  EXPECT_NE(image.Pixel(x, 85 + 15), kDarkRed);
  const auto first = std::find_if(texts.begin(), texts.end(),
                                  [&](const auto& t) { return t.cell.left == w - 41; });
  ASSERT_NE(first, texts.end());
  EXPECT_EQ(first->text, "110");

  // "XY": the key at the left, no slices.
  Press(page_, 10633);
  image = Picture(window);
  EXPECT_EQ(image.Pixel(32, 17), kDarkRed);
  EXPECT_NE(image.Pixel(x, 150), kDarkRed);
  plat::text_fit::ExpectTextsFit(window, "XY at 310");

  // The tallest plot the class keeps (and as wide as the frame leaves room), in both views.
  plat::MoveWindow(window, 0, 0, 900, 700);
  plat::PumpMessages();
  const plat::Rect large = plat::GetWindowRect(window);
  EXPECT_EQ(ChildClientSize[kWinCsdHorizontal].width,
            std::min(large.right - large.left, 860) - 13);
  EXPECT_EQ(ChildClientSize[kWinCsdHorizontal].height, 560);
  plat::text_fit::ExpectTextsFit(window, "XY at 560");
  Press(page_, 10632);
  plat::text_fit::ExpectTextsFit(window, "CSD at 560");
}

// The texts read wrong in either window give one message; "Reverse CSD Angles" in "System
// Polar Plots" changes the vertical window's labels at its next paint.
TEST_F(CtaWindowsProgram, TheLevelMessageAndReversedAnglesReachBothWindows) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  Press(page_, 10633);  // "XY"
  Press(page_, 10804);  // "Vertical CSD"
  Press(page_, 10801);  // "Horizontal CSD"
  const plat::Hwnd vertical = WindowHandle(kWinCsdVertical);
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(plat::GetClassName(vertical), "Child_70");
  // Both maps: the vertical rows at 50 dB (band 3 of 45.0 + 1.3 dB steps, ramp entry 22), the
  // horizontal ones at 95 dB (band 36, dark red).
  for (int32_t r = 0; r < 75; r++) {
    std::fill_n(ProjectSlotRecord(0)->turntable.vertical_db[r], 758, 50.0f);
    std::fill_n(ProjectSlotRecord(0)->turntable.horizontal_db[r], 758, 95.0f);
  }
  const int32_t vw = ChildClientSize[kWinCsdVertical].width,
                vh = ChildClientSize[kWinCsdVertical].height;
  EXPECT_EQ(Picture(vertical).Pixel(MapColumn(vw, 375), MapRow(vh, 54)), ColourRampColour(22));
  const plat::Hwnd horizontal = WindowHandle(kWinCsdHorizontal);
  EXPECT_EQ(Picture(horizontal).Pixel(MapColumn(ChildClientSize[kWinCsdHorizontal].width, 375),
                                      MapRow(ChildClientSize[kWinCsdHorizontal].height, 54)),
            kDarkRed);
  // A step typed out of range into the page's "Step Up [dB]" and the edit left: the page's one
  // box, the step put back, and both windows painted again and again at the kept 1.3 dB step
  // with no box of their own.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page_, 10553, "25"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10170, plat::GetDlgItemText(page_, 10170)));  // left
  for (int32_t k = 0; k < 3; k++) {
    Picture(vertical);
    Picture(WindowHandle(kWinCsdHorizontal));
  }
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Step Up 25 Out Of Range (0.01-20 dB)");
  EXPECT_EQ(plat::GetDlgItemText(page_, 10553), "1.3");
  EXPECT_EQ(Picture(vertical).Pixel(32, 17), kDarkRed);
  plat::text_fit::ExpectTextsFit(vertical, "vertical XY");

  Press(page_, 10632);  // "CSD"
  std::vector<plat::Dc::TracedText> texts;
  Picture(vertical, &texts);
  const std::vector<std::string> normal = {"-180 deg", "-120 deg", "-60 deg", " 0 deg",
                                           "+60 deg",  "+120 deg", "+180 deg"};
  EXPECT_EQ(AngleLabels(texts, ChildClientSize[kWinCsdVertical].width,
                        ChildClientSize[kWinCsdVertical].height),
            normal);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kSystemPolarPlots));
  plat::PumpMessages();
  const plat::Hwnd dialog = WindowHandle(kWinSystemPolar);
  ASSERT_NE(dialog, nullptr);
  Press(dialog, kSpReverseCsd);
  // A step of 2 dB typed into the dialog: the 50-dB cells move from band 3 to band 2.
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpStepUp, "2"));
  // Back on the page (the measurement screen's group closes the dialog), the window again.
  ASSERT_NO_FATAL_FAILURE(OpenMeasurementScreen());
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  Press(page_, 10804);
  ASSERT_NE(WindowHandle(kWinCsdVertical), nullptr);
  texts.clear();
  Picture(WindowHandle(kWinCsdVertical), &texts);
  std::vector<std::string> reversed(normal.rbegin(), normal.rend());
  EXPECT_EQ(AngleLabels(texts, ChildClientSize[kWinCsdVertical].width,
                        ChildClientSize[kWinCsdVertical].height),
            reversed);
  Press(page_, 10633);  // "XY"
  EXPECT_EQ(Picture(WindowHandle(kWinCsdVertical))
                .Pixel(MapColumn(ChildClientSize[kWinCsdVertical].width, 375),
                       MapRow(ChildClientSize[kWinCsdVertical].height, 54)),
            ColourRampColour(21));
}

// The piston's closed form in both planes of project record 1: levels 90 + 20 log10 |2 J1(x)/x|
// and complex values of magnitude |D| with the sign of D, x = k a sin(theta), at the grid's
// frequencies; the on-axis row 90 dB.
double ProgramPistonD(double hz, double degrees) {
  const double x = std::fabs(2.0 * M_PI * hz / plat::kPistonSoundSpeed * plat::kPistonRadiusM *
                             std::sin(degrees * M_PI / 180.0));
  return x < 1e-9 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
}
void FillProgramPiston() {
  TurntablePolarData& t = ProjectSlotRecord(0)->turntable;
  for (int32_t k = 0; k < 75; k++)
    for (int32_t i = 0; i < 758; i++) {
      const double d = ProgramPistonD(FrequencyGrid[std::min(i, 749)], 5.0 * k);
      const float level = float(90.0 + 20.0 * std::log10(std::max(std::fabs(d), 1e-6)));
      const float m = float(std::pow(10.0, 90.0 / 20.0) * d);
      t.horizontal_db[k][i] = t.vertical_db[k][i] = level;
      t.horizontal_complex[k][i] = t.vertical_complex[k][i] = {m, 0.0f};
    }
  std::fill_n(t.result_curves[0], 758, 90.0f);
}
// The listening window of the piston at grid point i: the power mean of its nine directions.
double ProgramPistonListeningWindow(int32_t i) {
  double s = 0.0;
  for (int32_t a : {0, 10, 20, 30, -10, -20, -30, 10, -10}) {
    const double d = ProgramPistonD(FrequencyGrid[i], a);
    s += d * d;
  }
  return 90.0 + 10.0 * std::log10(s / 9.0);
}
// True when the column x holds `colour` at y or one pixel beside it (a 2-pixel pen).
bool ColourNear(const plat::Image& image, int32_t x, int32_t y, plat::Colour colour) {
  for (int32_t dy : {0, -1, 1})
    if (image.Pixel(x, y + dy) == colour) return true;
  return false;
}

// "Performance SPL" opens "Child_71" over the piston's rows: the "Listening Window" pen on the
// pixels the mapping predicts from the closed form; "Early" shows the components' legends; a
// right click's "CAD_Scales" with centre 100 moves the curve two divisions down; the texts fit
// at the window's default (its smallest height) and largest sizes.
TEST_F(CtaWindowsProgram, PerformanceSplShowsThePistonsCurves) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  Press(page_, 10803);  // "All"
  Press(page_, 10800);  // "Performance SPL"
  const plat::Hwnd window = WindowHandle(kWinPerformanceSpl);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(plat::GetClassName(window), "Child_71");
  Picture(window);  // the paint rewrites the grid for the system range
  FillProgramPiston();
  const int32_t w = ChildClientSize[kWinPerformanceSpl].width,
                h = ChildClientSize[kWinPerformanceSpl].height;
  const double dy = (h - 40) / 18.0;
  auto check_window_curve = [&](const plat::Image& image, double centre) {
    int32_t checked = 0;
    for (int32_t i = 100; i < 750; i += 10) {
      const double y = 20.0 + dy * (7.0 + (centre - ProgramPistonListeningWindow(i)) / 5.0);
      if (y < 25.0 || y > h - 25.0) continue;
      // Where a curve drawn later (early reflections, in-room prediction, the indices) crosses
      // the window's, it covers it.
      const auto& rows = ProjectSlotRecord(0)->turntable.result_curves;
      bool covered = false;
      for (int32_t row : {2, 5})
        covered |= std::fabs(20.0 + dy * (7.0 + (centre - rows[row][i]) / 5.0) - y) < 4.0;
      for (int32_t row : {7, 8}) covered |= std::fabs(20.0 + dy * (18.0 + rows[row][i] / 2.0) - y) < 4.0;
      if (covered) continue;
      const int32_t x = int32_t(60.0 + (i + 1) * (w - 80) / 750.0);
      EXPECT_TRUE(ColourNear(image, x, int32_t(y), plat::Rgb(0, 0, 192)))
          << "point " << i << " at " << x << ", " << int32_t(y);
      checked++;
    }
    EXPECT_GT(checked, 10);
  };
  check_window_curve(Picture(window), 90.0);
  // The listening window written back into the record's row 1.
  EXPECT_NEAR(ProjectSlotRecord(0)->turntable.result_curves[1][500],
              ProgramPistonListeningWindow(500), 0.01);
  plat::text_fit::ExpectTextsFit(window, "performance at its default size");

  Press(page_, 10807);  // "Early"
  std::vector<plat::Dc::TracedText> texts;
  Picture(window, &texts);
  std::vector<std::string> legends;
  for (const auto& t : texts)
    if (t.cell.left == 65) legends.push_back(t.text);
  EXPECT_EQ(legends, (std::vector<std::string>{"Floor Bounce", "Ceiling Bounce",
                                               "Front Wall Bounce", "Side Wall Bounces",
                                               "Rear Wall Bounces", "Early Reflections"}));
  Press(page_, 10803);  // "All"

  ASSERT_NO_FATAL_FAILURE(RightClickForCentre100(window));
  check_window_curve(Picture(window), 100.0);

  plat::MoveWindow(window, 0, 0, 1100, 800);
  plat::PumpMessages();
  plat::text_fit::ExpectTextsFit(window, "performance at its largest size");
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplCentre], "90");
}

// "Polar SPL Plots" opens "Child_72": at 1700 Hz (the page's "Polar Freq [Hz]") the horizontal
// point at 30 degrees on the pixel its geometry predicts from the piston's level; another
// frequency typed into the page moves it; the texts fit at the default and a large size.
TEST_F(CtaWindowsProgram, PolarSplPlotsShowThePistonAtThePolarFrequency) {
  ASSERT_NO_FATAL_FAILURE(OpenPage());
  PolarCurvePenIndex = 0;
  Turntable.runAngle = 0;
  Press(page_, 10802);  // "Polar SPL Plots"
  const plat::Hwnd window = WindowHandle(kWinPolarSpl);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(plat::GetClassName(window), "Child_72");
  plat::text_fit::ExpectTextsFit(window, "polar at its default size");
  plat::MoveWindow(window, 0, 0, 1040, 660);
  plat::PumpMessages();
  const int32_t w = ChildClientSize[kWinPolarSpl].width, h = ChildClientSize[kWinPolarSpl].height;
  FillProgramPiston();
  for (const char* hz : {"1700.0", "6000.0"}) {
    ASSERT_TRUE(plat::ReplaceText(page_, 10195, hz));
    ASSERT_STREQ(CtaPolarFrequencyText(), hz);
    const plat::Image image = Picture(window);
    int32_t n = 0;
    while (n < 749 && FrequencyGrid[n + 1] <= std::atof(hz)) n++;
    const double level = 90.0 + 20.0 * std::log10(std::fabs(ProgramPistonD(FrequencyGrid[n], 30.0)));
    ASSERT_GT(level, 40.0) << hz;
    const double q = (w - 40) / 30.0, r = (h - 20) * 0.05, v = (level - 35.0) / 5.0 * 0.5;
    const int32_t x = int32_t(3 * w / 4 + std::cos(M_PI / 6) * v * q),
                  y = int32_t(h / 2 + std::sin(M_PI / 6) * v * r);
    EXPECT_TRUE(ColourNear(image, x, y, plat::Rgb(0, 0, 164))) << hz << " at " << x << ", " << y;
  }
  plat::text_fit::ExpectTextsFit(window, "polar at a large size");
  ASSERT_TRUE(plat::ReplaceText(page_, 10195, "1700.0"));
}

}  // namespace
}  // namespace kv
