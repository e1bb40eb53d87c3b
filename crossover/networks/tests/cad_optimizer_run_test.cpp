// The crossover optimizer's run on a known optimum: a second-order low-pass into a driver with a
// motional resonance, its mode-1 response from known values the target, the picked values
// started 30 % off; the refusals; an "Abort" delivered while the run pumps; and the value sets.
#include "crossover/networks/cad_optimizer_run.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/command_ids.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_state.h"

namespace kv::solver_test {
namespace {

constexpr float kKnownL = 1.5f;   // mH
constexpr float kKnownC = 15.0f;  // uF

constexpr std::array<plat::ControlDef, 3> kRunPageControls = {
    {{plat::ControlKind::Static, kCadOptimizerProgressLine, "", 4, 4, 150, 10},
     {plat::ControlKind::Static, kCadOptimizerImpedanceLine, "", 4, 16, 150, 10},
     {plat::ControlKind::Button, kCadOptimizerAbortButton, "Abort", 4, 30, 40, 14}}};
constexpr plat::DialogTemplate kRunPage = {
    "CadOptimizerRunTestPage", "Run", 10, 10, 160, 50, "", 8, plat::kDlgVisible, kRunPageControls};

// The page's "Abort" as the real page handles it.
plat::LResult RunPageProc(plat::Hwnd, plat::Message message, plat::WParam wParam, plat::LParam) {
  if (message == plat::Msg::Command && plat::LowWord(wParam) == kCadOptimizerAbortButton)
    CadOptimizerAbortRequested = true;
  return 0;
}

class CadOptimizerRun : public OptimizerTest {
 protected:
  void SetUp() override {
    OptimizerTest::SetUp();
    OptimizerSettings = OptimizerSettingsRecord{};
    ClearCad();
    AddInput(1);
    AddRL(1, 2, 0.2f, kKnownL);
    AddC(2, 0, kKnownC);
    AddElement(kCadDriver, 2, 0);
    AddGround(0);
    SetTrace(0, "2");
    SetDriver(
        0, [](double f) { return Cd(f / (f + 80.0), 40.0 / (f + 80.0)); }, "90");
    FillMotionalDriver(RecordOfKind(0), MotionalDriver{});
    CopyLiveToWorkingCopy();
    // The target: the response of the known values.
    EXPECT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = responseCurve[k];
    SetErrorRanges(0, kGridPoints, 0, 0);
    BuildComponentLabels();
    for (int32_t s = 0; s < kComponentLabelCount; s++)
      if (ComponentOptimizeFlags[s] != kOptimizeFixed) ComponentOptimizeFlags[s] = 0;
    plat::ClearMessageBoxRecord();
  }
  // The picked L and C started 30 % off, alternating up and down.
  static void StartOff() {
    for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords}) {
      set[1]->parameters[1] = kKnownL * 1.3f;
      set[2]->parameters[2] = kKnownC * 0.7f;
    }
    ComponentOptimizeFlags[0] = 1;  // L of the L-R
    ComponentOptimizeFlags[2] = 1;  // C
  }
  int32_t Run(plat::Hwnd page = nullptr) {
    plat::Image image(600, 400);
    auto dc = plat::MakeImageDc(image);
    return RunCadOptimizer(*dc, nullptr, page);
  }
};

// The run meets the known values within 3 % and the target within 0.5 dB.
TEST_F(CadOptimizerRun, FindsTheKnownOptimum) {
  StartOff();
  const plat::Hwnd page = plat::CreateDialog(kRunPage, nullptr, RunPageProc);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Run(page), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_NEAR(OptimizerValueRecords[1]->parameters[1], kKnownL, 0.03f * kKnownL);
  EXPECT_NEAR(OptimizerValueRecords[2]->parameters[2], kKnownC, 0.03f * kKnownC);
  for (int32_t k = 0; k < kGridPoints; k++) ASSERT_NEAR(Slot(7, k), targetCurve[k], 0.5f) << k;
  EXPECT_EQ(Slot(7, 750), 1.0f);
  EXPECT_EQ(Slot(6, 750), 0.0f);
  // The read-outs: "Cmp" counts the two variables.
  EXPECT_EQ(plat::GetDlgItemText(page, kCadOptimizerProgressLine).rfind("Cmp = 2, Error = ", 0),
            0u);
  EXPECT_EQ(plat::GetDlgItemText(page, kCadOptimizerImpedanceLine).rfind("Zmin = 4.0,   Zin = ", 0),
            0u);
  EXPECT_FALSE(CadOptimizerRunning);
  plat::DestroyWindow(page);
}

// Row 11 "ANSI Listen Window" on the current driver's turntable sets: the target the window of
// the known values; the run meets the known values within 3 % and the target within 0.5 dB; the
// network-only curve (slot 8) is the optimised one without the polars' own window, which the
// test sums itself.
TEST_F(CadOptimizerRun, FindsTheKnownOptimumOnTheListeningWindow) {
  auto polar = [](int32_t row, int32_t i, bool vertical) {
    const double off = 5.0 * (row <= 36 ? row : 72 - row) * 3.14159265358979 / 180.0;
    const double m = std::pow(std::abs(std::cos(off / 2.0)), 0.5 + FrequencyGrid[i] / 2000.0);
    return vertical ? Cd(0.6 * m, 0.5 * m) : Cd(m, 0.0);
  };
  TurntablePolarData& t = RecordOfKind(0).turntable;
  for (int32_t row = 0; row < kTurntableAngleSlots; row++)
    for (int32_t i = 0; i < kGridPoints; i++) {
      const Cd h = polar(row, i, false), v = polar(row, i, true);
      t.horizontal_complex[row][i] = {float(h.real()), float(h.imag())};
      t.vertical_complex[row][i] = {float(v.real()), float(v.imag())};
    }
  ResponsePlotMode = kPlotAnsiListenWindow;
  ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
  for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = responseCurve[k];
  StartOff();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_NEAR(OptimizerValueRecords[1]->parameters[1], kKnownL, 0.03f * kKnownL);
  EXPECT_NEAR(OptimizerValueRecords[2]->parameters[2], kKnownC, 0.03f * kKnownC);
  for (int32_t k = 0; k < kGridPoints; k++) ASSERT_NEAR(Slot(7, k), targetCurve[k], 0.5f) << k;
  EXPECT_EQ(Slot(7, 750), 1.0f);
  EXPECT_EQ(Slot(8, 750), 1.0f);
  for (const int32_t k : {0, 300, 600, 749}) {
    double window = 0.0;  // horizontal 0, +-10, +-20, +-30 and vertical +-10 degrees
    for (const int32_t row : {0, 2, 4, 6, 66, 68, 70}) window += std::norm(polar(row, k, false));
    for (const int32_t row : {2, 70}) window += std::norm(polar(row, k, true));
    EXPECT_NEAR(Slot(8, k), Slot(7, k) + 90.0 - 10.0 * std::log10(window / 9.0), 1e-3) << k;
  }
}

TEST_F(CadOptimizerRun, RefusesRowsWithoutAnEvaluationAndAnEmptySelection) {
  StartOff();
  const std::vector<unsigned char> live = LiveValueBytes();
  for (const int32_t row : {0, 2, 3, 4, 5, 8, 12, -1}) {
    plat::ClearMessageBoxRecord();
    ResponsePlotMode = row;
    EXPECT_EQ(Run(), 0) << row;
    ASSERT_EQ(Messages().size(), 1u) << row;
    EXPECT_EQ(Messages()[0].rfind("Optimization Option Must Be Selected For", 0), 0u) << row;
  }
  ResponsePlotMode = kPlotHorizontalMeasured;
  plat::ClearMessageBoxRecord();
  ComponentOptimizeFlags[0] = ComponentOptimizeFlags[2] = 0;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No Components To Optimize"});
  EXPECT_EQ(LiveValueBytes(), live);
}

// A press of "Abort" waiting when the run pumps between trials ends it on the best point.
TEST_F(CadOptimizerRun, AbortEndsOnTheBestPoint) {
  StartOff();
  const plat::Hwnd page = plat::CreateDialog(kRunPage, nullptr, RunPageProc);
  ASSERT_NE(page, nullptr);
  plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(kCadOptimizerAbortButton, 0), 0);
  EXPECT_EQ(Run(page), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Process Aborted"});
  // The best point evaluated once more is in the working copy: packed, it is the search's x.
  OptimizerState& state = SharedOptimizerState();
  const std::vector<float> best(state.x, state.x + state.variables);
  PackOptimizedValues(state);
  EXPECT_EQ(std::vector<float>(state.x, state.x + state.variables), best);
  EXPECT_FALSE(CadOptimizerRunning);
  EXPECT_FALSE(CadOptimizerAbortRequested);
  plat::DestroyWindow(page);
}

TEST_F(CadOptimizerRun, ValueSetsSwitchTheSchematic) {
  plat::Image image(600, 400);
  auto dc = plat::MakeImageDc(image);
  const std::vector<unsigned char> start = LiveValueBytes();
  for (int32_t i = 0; i < kCadMaxElements; i++) {
    std::memcpy(OptimizerOldValues[i], CadValueRecords[i], sizeof(CadValueRecord));
    std::memcpy(OptimizerNewValues[i], CadValueRecords[i], sizeof(CadValueRecord));
  }
  OptimizerNewValues[1]->parameters[1] = 2.2f;
  EXPECT_EQ(RestoreCadOldValues(*dc), 0);
  EXPECT_EQ(ShowCadNewValues(*dc), 0);
  EXPECT_EQ(CadValueRecords[1]->parameters[1], 2.2f);
  EXPECT_EQ(OptimizerValueRecords[1]->parameters[1], 2.2f);
  EXPECT_EQ(RestoreCadOldValues(*dc), 0);
  EXPECT_EQ(LiveValueBytes(), start);
  EXPECT_EQ(AcceptCadNewValues(*dc), 0);
  EXPECT_EQ(RestoreCadOldValues(*dc), 0);
  EXPECT_EQ(CadValueRecords[1]->parameters[1], 2.2f);
  EXPECT_TRUE(Messages().empty());
}

// A page whose progress line is an edit: each trial's line notifies it as typing does; after the
// fifth it presses "Abort" the way a user's click arrives, queued; the bestError it sees after
// every trial never rises.
constexpr std::array<plat::ControlDef, 2> kWatchPageControls = {
    {{plat::ControlKind::Edit, kCadOptimizerProgressLine, "", 4, 4, 150, 12},
     {plat::ControlKind::Button, kCadOptimizerAbortButton, "Abort", 4, 30, 40, 14}}};
constexpr plat::DialogTemplate kWatchPage = {
    "CadOptimizerWatchPage", "Run", 10, 10, 160, 50, "", 8, plat::kDlgVisible, kWatchPageControls};
int32_t WatchedTrials = 0;
bool BestErrorRose = false;
float LastBestError = 0.0f;

plat::LResult WatchPageProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  if (message != plat::Msg::Command) return 0;
  if (plat::LowWord(wParam) == kCadOptimizerAbortButton) CadOptimizerAbortRequested = true;
  if (plat::LowWord(wParam) == kCadOptimizerProgressLine &&
      plat::HighWord(wParam) == plat::Notification::EditChange) {
    if (WatchedTrials > 0 && OptimizerWords.bestError > LastBestError) BestErrorRose = true;
    LastBestError = OptimizerWords.bestError;
    if (++WatchedTrials == 5)
      plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(kCadOptimizerAbortButton, 0), 0);
  }
  return 0;
}

TEST_F(CadOptimizerRun, AbortAfterTheFifthTrial) {
  StartOff();
  WatchedTrials = 0;
  BestErrorRose = false;
  const plat::Hwnd page = plat::CreateDialog(kWatchPage, nullptr, WatchPageProc);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Run(page), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Process Aborted"});
  // The press is handled at the pump after the fifth trial: the run ends there (the best point
  // evaluated once more is the sixth line).
  EXPECT_GE(WatchedTrials, 5);
  EXPECT_LE(WatchedTrials, 6);
  EXPECT_FALSE(BestErrorRose);
  plat::DestroyWindow(page);
}

// While a run draws into the "CAD Optimizer" window its close is refused.
class CadOptimizerWindowClose : public cad_test::CadProgramTest {};

TEST_F(CadOptimizerWindowClose, RefusedWhileARunIsUnderWay) {
  Choose(cmd::kCrossoverOptimizer);
  const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
  ASSERT_NE(plot, nullptr);
  CadOptimizerRunning = true;
  plat::SendMessage(plot, plat::Msg::Close);
  plat::PumpMessages();
  EXPECT_TRUE(plat::IsWindow(plot));
  CadOptimizerRunning = false;
  plat::SendMessage(plot, plat::Msg::Close);
  plat::PumpMessages();
  EXPECT_FALSE(plat::IsWindow(plot));
  EXPECT_EQ(WindowHandle(kWinCadOptimizer), nullptr);
}

}  // namespace
}  // namespace kv::solver_test
