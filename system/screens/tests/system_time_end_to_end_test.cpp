// The designer's path to the system's step response in a started program: "File > Open Project
// 1" (flat 90 dB, 8 ohm woofer and tweeter), "Crossover Tools > Load Circuit" (a two-way of
// 24 dB/oct Linkwitz-Riley ladders), the driver slots assigned with "Auto Nodes" on the
// crossover's Nodes page, then "System Tools > Frequency/Time Domain", tab "Time", "Crossover
// ONLY", "System" with the step. The ways of the ladders sum to the second-order all-pass
// (s^2 - sqrt2 s + 1) / (s^2 + sqrt2 s + 1), whose step is 1 - 4 e^(-wt/sqrt2) sin(wt/sqrt2):
// the system curve follows it, equals the crossover's own "FFT" curve of the same drivers, and
// is drawn in the "System Time Domain" window on the rows its painter maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "crossover/plots/tests/time_test_support.h"
#include "crossover/plots/time_curves.h"
#include "crossover/plots/time_plot_painter.h"
#include "crossover/solver/cad_plot_settings.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_time_pages.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv {
namespace {

using namespace two_way;
using time_test::PointTime;

constexpr int32_t kSystemTimeEndToEndNodesTab = 0;
constexpr int32_t kTimeTab = 2;
constexpr double kTwoPi = 6.283185307179586;

// Step response of the ladders' all-pass sum at t seconds.
double AllPassStep(double t) {
  if (t < 0.0) return 0.0;
  const double a = kTwoPi * kFc * t / std::sqrt(2.0);
  return 1.0 - 4.0 * std::exp(-a) * std::sin(a);
}

bool IsOpenInSystemTimeEndToEnd(int32_t id) {
  const plat::Hwnd w = WindowHandle(id);
  return w != nullptr && plat::IsWindow(w);
}

std::vector<std::string> ShownInSystemTimeEndToEnd() {
  return plat::ShownMessageTexts();
}

class SystemTimeEndToEnd : public TwoWayProgramTest {
 protected:
  void SetUp() override {
    TwoWayProgramTest::SetUp();
    ResetCadPlotSettings();  // the settings outlive a start of the program
    ResponsePlotMode = kPlotCrossoverOnly;
    ResetTimeCurveState();
    TimeTestSignal = TimeTestSignalRecord{0, 0, 1};  // the step
    // The plot settings set above are the ones a fresh start leaves, which a driver's save
    // packs: the driver as it now stands is the one its file holds, no work of the user's.
    KeepCurrentDriverAsHeld();
  }
  // The time scales as the scale dialog leaves them: every 2nd sample, 50 % a division (the
  // project brings its own, so after it opens).
  static void SetTimeScales() {
    CopyFieldText(ScaleText(kScaleTimeFactor), 11, "2");
    CopyFieldText(ScaleText(kScaleVoutVin), 11, "50");
  }
  // Tab `tab` of the control that `command` opens.
  plat::Hwnd Tab(int32_t command, int32_t window, int32_t tab) {
    if (WindowHandle(window) == nullptr) Choose(command);
    const plat::Hwnd container = WindowHandle(window);
    EXPECT_NE(container, nullptr);
    EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
    plat::PumpMessages();
    return CurrentTabPage;
  }
  static void SetBox(plat::Hwnd page, int32_t id, bool on) {
    if (plat::IsDlgButtonChecked(page, id) != on) {
      ASSERT_TRUE(plat::PressButton(page, id));
    }
  }
};

TEST_F(SystemTimeEndToEnd, StepOfTheTwoWayFollowsTheAllPassOnTheRowsThePainterMaps) {
  OpenProject();
  LoadCircuit();
  SetTimeScales();
  // The crossover's Nodes page assigns the slots the system shares.
  const plat::Hwnd nodes = Tab(cmd::kCadFrequencyTimeDomain, kWinCadPlotControl, kSystemTimeEndToEndNodesTab);
  ASSERT_NE(nodes, nullptr);
  SetBox(nodes, kNodeAutoNodes, false);
  SetBox(nodes, kNodeAutoNodes, true);
  SetBox(nodes, kNodeFirstOn, true);
  SetBox(nodes, kNodeFirstOn + 1, true);
  ASSERT_TRUE(ShownInSystemTimeEndToEnd().empty()) << ShownInSystemTimeEndToEnd().front();

  // The crossover's own step of the same drivers, for comparison.
  const plat::Hwnd cad_time = Tab(cmd::kCadFrequencyTimeDomain, kWinCadPlotControl, kTimeTab);
  ASSERT_NE(cad_time, nullptr);
  ASSERT_TRUE(plat::SelectRow(cad_time, kTimePlotMode, kPlotCrossoverOnly));
  ASSERT_TRUE(plat::PressButton(cad_time, kTimeFft));
  ASSERT_TRUE(ShownInSystemTimeEndToEnd().empty()) << ShownInSystemTimeEndToEnd().front();

  const plat::Hwnd page = Tab(cmd::kSystemFrequencyTimeDomain, kWinSystemPlotControl, kTimeTab);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetClassName(page), "SelectSystemTimePlots");
  ASSERT_TRUE(plat::SelectRow(page, kTimePlotMode, kPlotCrossoverOnly));
  ASSERT_TRUE(plat::PressButton(page, kTimeSystem));
  plat::PumpMessages();
  ASSERT_TRUE(ShownInSystemTimeEndToEnd().empty()) << ShownInSystemTimeEndToEnd().front();

  const float* system = SystemTimeCurve(0);
  const float* crossover = CadTimeCurve(kTimeFftBase);
  ASSERT_EQ(system[kTimeVisibleWord], 1.0f);
  ASSERT_EQ(crossover[kTimeVisibleWord], 1.0f);
  double worst = 0.0, worst_twin = 0.0;
  for (int32_t j = 0; j < kTimeCurvePoints; j++) {
    const double error = std::abs(system[j] - AllPassStep(PointTime(j, 2)));
    // The all-pass jumps by 1 at t = 0, which a transform ending at 48 kHz rounds off over
    // the first two samples; from the third on the curve is within 1 % of full scale.
    if (j < 2)
      EXPECT_LT(error, 0.03) << j;
    else
      worst = std::max(worst, error);
    worst_twin = std::max(worst_twin, double(std::abs(system[j] - crossover[j])));
  }
  EXPECT_LT(worst, 0.01);        // within 1 % of full scale
  EXPECT_LT(worst_twin, 2e-4);   // the two source resistances differ by 0.0011 dB on 8 ohm

  // The picture: the curve's pen at the rows the painter maps for the closed form, +-1 px,
  // through the dip and back.
  ASSERT_TRUE(IsOpenInSystemTimeEndToEnd(kWinSystemTimeDomain));
  const plat::Hwnd window = WindowHandle(kWinSystemTimeDomain);
  plat::InvalidateWindow(window);
  plat::UpdateWindow(window);
  plat::PumpMessages();
  const plat::Image image = plat::CaptureClientArea(window);
  const plat::Rect client = plat::GetClientRect(window);
  const TimePlotArea area = MakeTimePlotArea(client.right, client.bottom);
  ASSERT_TRUE(area.HasArea());
  const plat::Colour pen = plat::Rgb(uint32_t(system[kTimePenWord]),
                                     uint32_t(system[kTimePenWord + 1]),
                                     uint32_t(system[kTimePenWord + 2]));
  int32_t hits = 0, tried = 0;
  for (int32_t j = 2; j <= 120; j += 6) {
    const int32_t x = TimePointColumn(j, area);
    const int32_t y = TimeCurveRow(float(AllPassStep(PointTime(j, 2))), 50.0f, area);
    tried++;
    for (int32_t dy = -1; dy <= 1; dy++)
      if (image.Pixel(x, y + dy) == pen) {
        hits++;
        break;
      }
  }
  EXPECT_EQ(hits, tried);
}

}  // namespace
}  // namespace kv
