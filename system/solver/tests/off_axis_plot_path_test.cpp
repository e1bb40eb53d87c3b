// The user's path to an off-axis crossover plot, end to end: "File > Open Project 1" with two
// driver files of flat 90 dB and 8 ohm, "Crossover Tools > Load Circuit" with a two-way of
// 24 dB/oct Linkwitz-Riley ladders (its ways sum to an all-pass), "System Tools > Front Panel
// Layout" placing the woofer at Y = 20 cm and the tweeter at Y = 40 cm as POINT sources, then
// the crossover plot control: "Auto Nodes", both slots on, "Off-Axis SPL+Dif+Flt", Plot. At the
// listening point the diffraction divides out, so the SPL is |U1 E1 + U2 E2|, which the test
// computes from the ladders and the two path lengths; the page shows it at the rows the plot's
// geometry gives. Then the listening point 20 degrees up and Plot again: the dip near the
// crossover frequency moves as the new path difference says. The records end as they began.
// And Plot in mode 2 with a baffle outline of two nodes: one box, nothing divided.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "baffle/baffle_edges.h"
#include "baffle/front_panel_state.h"
#include "crossover/plots/cad_plot_pages.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/reference_circuits.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_cad_plots.h"
#include "resources/dialog_frontpanel.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "system/solver/listening_factors.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv {
namespace {

constexpr int32_t kTabControlId = 1;  // the tab control of the plot window's client area

using namespace two_way;

class OffAxisPlotPath : public TwoWayProgramTest {
 protected:
  // The plot control: "Auto Nodes", slots 1 and 2 on, then the "Frequency" page in `mode`
  // with "Multiplot" clear, Plot.
  void PlotInMode(int32_t mode) {
    if (WindowHandle(kWinCadPlotControl) == nullptr) Choose(cmd::kCadFrequencyTimeDomain);
    const plat::Hwnd control = WindowHandle(kWinCadPlotControl);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(plat::SelectRow(control, kContainerTabControlId, 0));
    plat::PumpMessages();
    const plat::Hwnd nodes = TabContainerPage[kTabCadPlotControl];
    if (!plat::IsDlgButtonChecked(nodes, kNodeAutoNodes)) {
      ASSERT_TRUE(plat::PressButton(nodes, kNodeAutoNodes));
    }
    for (int32_t k = 0; k < 2; k++)
      if (!plat::IsDlgButtonChecked(nodes, kNodeFirstOn + k)) {
        ASSERT_TRUE(plat::PressButton(nodes, kNodeFirstOn + k));
      }
    EXPECT_EQ(SystemDriverSlots.driver_kinds[0], 1);
    EXPECT_EQ(SystemDriverSlots.driver_kinds[1], 4);
    ASSERT_TRUE(plat::SelectRow(control, kContainerTabControlId, 1));
    plat::PumpMessages();
    const plat::Hwnd page = TabContainerPage[kTabCadPlotControl];
    ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, mode));
    if (plat::IsDlgButtonChecked(page, kFreqMultiplot)) {
      ASSERT_TRUE(plat::PressButton(page, kFreqMultiplot));
    }
    plat::ClearMessageBoxRecord();  // what the mode and box changes showed is not Plot's
    ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
    plat::PumpMessages();
  }

  // The SPL page of the plot window, repainted.
  plat::Image SplPicture() {
    const plat::Hwnd window = WindowHandle(kWinCadFrequencyDomain);
    EXPECT_TRUE(plat::SelectRow(window, kTabControlId, 0));
    plat::PumpMessages();
    const plat::Hwnd page = TabHostPage[kWinCadFrequencyDomain];
    plat::InvalidateWindow(page);
    plat::PumpMessages();
    return plat::CaptureClientArea(page);
  }

};

TEST_F(OffAxisPlotPath, TwoWayOffAxisFollowsThePathLengthsOnScreen) {
  OpenProject();
  LoadCircuit();
  PlaceDrivers(20.0f, 40.0f);
  ASSERT_EQ(ListeningVertical(), 90);
  const auto woofer = std::make_unique<DriverRecord>();
  const auto tweeter = std::make_unique<DriverRecord>();
  const BafflePointBlock mk = BaffleRecord->points[kBaffleMicPoint];

  struct Run {
    int32_t vertical;
    int32_t dip = 0;
  };
  Run runs[2] = {{90}, {110}};
  for (Run& run : runs) {
    if (run.vertical != ListeningVertical()) {
      // "Front Panel Layout" again, the microphone's vertical bar.
      if (!plat::IsWindow(dialog_)) Choose(cmd::kFrontPanelLayout);
      dialog_ = WindowHandle(kWinFrontPanelLayout);
      ASSERT_NE(dialog_, nullptr);
      ASSERT_TRUE(plat::DragSlider(dialog_, kFpMicVBar, run.vertical));
      ASSERT_EQ(ListeningVertical(), run.vertical);
    }
    // The records as the plot finds them (the layout dialog writes its edits into them).
    *woofer = *DriverSlotRecords[0];
    *tweeter = *DriverSlotRecords[3];
    plat::ClearMessageBoxRecord();
    PlotInMode(kPlotOffAxisFiltered);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    const Point l = ListeningPoint(run.vertical, ListeningHorizontal(), ListeningDistanceMm(),
                                   WorkingDesign.pivot_cm[0], WorkingDesign.pivot_cm[1]);
    const float* spl = CadCurve(LatestCurveSlot(kRingSpl));
    ASSERT_EQ(spl[kCurvePlotModeWord], float(kPlotOffAxisFiltered));
    for (int32_t i = 0; i < kGridPoints; i++)
      ASSERT_NEAR(spl[i], PredictedDb(FrequencyGrid[i], l, 25.0, 20.0, 40.0), 0.01)
          << FrequencyGrid[i] << " Hz at V = " << run.vertical;
    // The dip near the crossover: the deepest point between fc / 4 and fc x 4.
    double deepest = 1e9, predicted_deepest = 1e9;
    int32_t predicted_dip = 0;
    for (int32_t i = 0; i < kGridPoints; i++) {
      const double f = FrequencyGrid[i];
      if (f < kFc / 4 || f > kFc * 4) continue;
      if (spl[i] < deepest) deepest = spl[i], run.dip = i;
      const double p = PredictedDb(f, l, 25.0, 20.0, 40.0);
      if (p < predicted_deepest) predicted_deepest = p, predicted_dip = i;
    }
    EXPECT_LE(std::abs(run.dip - predicted_dip), 1) << "V = " << run.vertical;
    // The SPL page: the curve's pen at three frequencies, on the rows of the default scale
    // (centre 90 dB, 5 dB per division): y = 20 + 7q - q/5 x level, x = 60 + i (W - 80)/750.
    const plat::Image image = SplPicture();
    const CadPlotArea area = CadPageArea();
    const double q = (area.height - 40) / 18.0;
    const plat::Colour pen =
        plat::Rgb(uint32_t(spl[751]) & 255, uint32_t(spl[752]) & 255, uint32_t(spl[753]) & 255);
    for (const double f : {500.0, double(FrequencyGrid[run.dip]), 8000.0}) {
      int32_t i = 0;
      while (i + 1 < kGridPoints && FrequencyGrid[i + 1] <= f) i++;
      const int32_t x = int32_t(60.0f + float(i) * float(area.width - 80) / 750.0f);
      const double level = PredictedDb(FrequencyGrid[i], l, 25.0, 20.0, 40.0);
      const int32_t y = int32_t(20.0 + 7.0 * q - q / 5.0 * level);
      bool found = false;
      for (int32_t dy = -1; dy <= 1; dy++)
        if (image.Pixel(x, y + dy) == pen) found = true;
      EXPECT_TRUE(found) << f << " Hz: no curve pixel at " << x << ", " << y;
    }
    EXPECT_EQ(std::memcmp(DriverSlotRecords[0], woofer.get(), sizeof(DriverRecord)), 0);
    EXPECT_EQ(std::memcmp(DriverSlotRecords[3], tweeter.get(), sizeof(DriverRecord)), 0);
    EXPECT_EQ(std::memcmp(&BaffleRecord->points[kBaffleMicPoint], &mk, sizeof mk), 0);
  }
  // Up by 20 degrees the tweeter, above, comes nearer: the path difference and its dip move.
  EXPECT_NE(runs[0].dip, runs[1].dip);
}

// Mode 2 with a baffle outline of two nodes, not closed: the baffle check refuses with its one box
// before anything is divided, and nothing is plotted.
TEST_F(OffAxisPlotPath, RefusedBaffleDividesNothing) {
  OpenProject();
  LoadCircuit();
  BaffleNodeCount(*BaffleRecord) = 2;  // two corners drawn: the outline is not closed
  BaffleRecord->closed_state = 0;
  const std::unique_ptr<DriverRecord> woofer =
      std::make_unique<DriverRecord>(*DriverSlotRecords[0]);
  const std::unique_ptr<DriverRecord> tweeter =
      std::make_unique<DriverRecord>(*DriverSlotRecords[3]);
  const BafflePointBlock mk = BaffleRecord->points[kBaffleMicPoint];
  plat::ClearMessageBoxRecord();
  PlotInMode(kPlotOffAxisDiffraction);
  const std::vector<std::string> shown = plat::ShownMessageTexts();
  EXPECT_EQ(shown, std::vector<std::string>{kBaffleNotClosed});
  EXPECT_FALSE(ListeningGeometryCopiesPending());
  EXPECT_EQ(std::memcmp(DriverSlotRecords[0], woofer.get(), sizeof(DriverRecord)), 0);
  EXPECT_EQ(std::memcmp(DriverSlotRecords[3], tweeter.get(), sizeof(DriverRecord)), 0);
  EXPECT_EQ(std::memcmp(&BaffleRecord->points[kBaffleMicPoint], &mk, sizeof mk), 0);
  EXPECT_EQ(CadRingIndices[kRingSpl], 0);
}

}  // namespace
}  // namespace kv
