// The crossover optimizer's run on a known optimum: a second-order low-pass into a driver with a
// motional resonance, its mode-1 response from known values the target, the picked values
// started 30 % off; the refusals; an "Abort" delivered while the run pumps; and the value sets.
#include "crossover/networks/cad_optimizer_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "crossover/networks/optimization_target.h"
#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/super_elements.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/command_ids.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_state.h"
#include "store/rosenbrock_search.h"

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

// The same known optimum through blocks: a parametric filter block (type 3) before the L-C,
// its Fo, Q and gain picked; and a delay "T" block (kind 15) feeding one of two paths, its gain
// picked. The picked values
// start 30 % off (alternating up and down); the run ends within 3 % of each and 0.5 dB of the
// target.
struct CadBlockOptimumCase {
  const char* name;
  void (*place)();
  std::vector<int32_t> slots;                     // the numbers picked (locked ones stay locked)
  std::vector<std::pair<int32_t, int32_t>> values;  // (element, parameter) of the picked values
};

void PlaceParametricBlock() {
  AddInput(1);
  AddElement(kCadFilterModule, 1, 2,
             {{1, 1000.0f}, {2, 0.0001f}, {3, 3.0f}, {4, 0.0f}, {6, 2000.0f}, {9, 2.0f},
              {10, 6.0f}, {11, 0.0f}, {12, 1.0f}, {13, 0.0f}});
  AddRL(2, 3, 0.2f, kKnownL);
  AddC(3, 0, kKnownC);
  AddElement(kCadDriver, 3, 0);
  AddGround(0);
  SetTrace(0, "3");
}

// The curves are compared without their level, so the block's gain must shape the response: it
// drives a C path beside an L path from the input into the driver.
void PlaceDelayBlock() {
  AddInput(1);
  AddElement(kCadSuperComponent, 1, 2,
             {{0, 2.0f}, {1, 1000.0f}, {2, 0.0001f}, {3, 15.0f}, {11, 0.0f}, {12, 1.0f}});
  AddRL(1, 3, 0.2f, kKnownL);
  AddC(2, 3, kKnownC);
  AddElement(kCadDriver, 3, 0);
  AddGround(0);
  SetTrace(0, "3");
}

TEST_F(CadOptimizerRun, FindsTheKnownBlockValues) {
  const CadBlockOptimumCase cases[] = {
      // Numbers of the block: level, Fo, Q, gain and the delay (locked).
      {"parametric Fo, Q, gain", PlaceParametricBlock, {1, 2, 3, 4}, {{1, 6}, {1, 9}, {1, 10}}},
      {"T block gain", PlaceDelayBlock, {0}, {{1, 0}}},
  };
  for (const CadBlockOptimumCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    c.place();
    // The blocks' tables built before the working copy is taken, as "OPTIMIZE" does.
    ASSERT_EQ(PrecomputeSuperElements(), 0);
    CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = responseCurve[k];
    BuildComponentLabels();
    for (int32_t s = 0; s < kComponentLabelCount; s++)
      if (ComponentOptimizeFlags[s] != kOptimizeFixed) ComponentOptimizeFlags[s] = 0;
    for (const int32_t s : c.slots)
      if (ComponentOptimizeFlags[s] != kOptimizeFixed) ComponentOptimizeFlags[s] = 1;
    std::vector<float> known;
    for (size_t i = 0; i < c.values.size(); i++) {
      const auto [e, p] = c.values[i];
      known.push_back(CadValueRecords[e]->parameters[p]);
      for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
        set[e]->parameters[p] = known[i] * (i % 2 == 0 ? 1.3f : 0.7f);
    }
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
    EXPECT_EQ(SharedOptimizerState().variables, int32_t(c.values.size()));
    for (size_t i = 0; i < c.values.size(); i++) {
      const auto [e, p] = c.values[i];
      EXPECT_NEAR(OptimizerValueRecords[e]->parameters[p], known[i], 0.03f * known[i]) << i;
    }
    for (int32_t k = 0; k < kGridPoints; k++) ASSERT_NEAR(Slot(7, k), targetCurve[k], 0.5f) << k;
  }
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

// What the first trial needs is checked before it: with no trace ticked, a target without a
// number where the error sums, or a picked value not above 0, the run is refused with a
// message naming what is missing, no trial runs and every value stays as it was.
TEST_F(CadOptimizerRun, RefusesBeforeTheFirstTrialWhatItCannotRun) {
  const auto at = [](int32_t k) {
    char text[96];
    std::snprintf(text, sizeof text, "The Target In Slot %d Holds No Number At %.2f Hz (Point %d)",
                  TargetRings.optimizer_slot + 1, double(FrequencyGrid[k]), k);
    return std::string(text);
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<std::string()> message;
  } cases[] = {
      {"no trace ticked", [] { std::fill_n(SystemDriverSlots.on_flags, kCadTraceSlots, 0); },
       [] { return std::string(kCadOptimizerNoTraceMessage); }},
      {"target not a number", [] { targetCurve[300] = std::nanf(""); }, [&] { return at(300); }},
      {"target infinite", [] { targetCurve[749] = -INFINITY; }, [&] { return at(749); }},
      {"picked value at 0",
       [] {
         for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
           set[2]->parameters[2] = 0.0f;
       },
       [] { return std::string(ComponentLabels[2]) + "\nA Picked Value Must Be Above 0 To Be Optimized"; }},
  };
  StartOff();
  const std::vector<float> target(targetCurve, targetCurve + kGridPoints);
  const SystemDriverSlotsRecord traces = SystemDriverSlots;
  const CadValueRecord capacitor = *CadValueRecords[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::copy(target.begin(), target.end(), targetCurve);
    SystemDriverSlots = traces;
    for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords}) *set[2] = capacitor;
    c.arrange();
    BuildComponentLabels();
    const std::vector<unsigned char> live = LiveValueBytes();
    std::vector<float> working;
    for (int32_t e = 1; e <= 2; e++)
      working.insert(working.end(), OptimizerValueRecords[e]->parameters,
                     OptimizerValueRecords[e]->parameters + 3);
    const std::string expected = c.message();
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{expected});
    EXPECT_EQ(OptimizerWords.trialCount, 0);
    EXPECT_EQ(LiveValueBytes(), live);
    std::vector<float> after;
    for (int32_t e = 1; e <= 2; e++)
      after.insert(after.end(), OptimizerValueRecords[e]->parameters,
                   OptimizerValueRecords[e]->parameters + 3);
    EXPECT_EQ(after, working);
  }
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
// A window of the program that asks for a paint while the run is under way.
plat::Hwnd WatchedPaintWindow = nullptr;
int32_t PaintsDuringTheRun = 0;

plat::LResult WatchedPaintProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  if (message != plat::Msg::Paint) return plat::DefWindowProc(window, message, wParam, lParam);
  if (CadOptimizerRunning) ++PaintsDuringTheRun;
  if (plat::Dc* dc = plat::BeginPaint(window))
    dc->FillRect({0, 0, 8, 8}, plat::SolidBrush(plat::Rgb(200, 10, 10)));
  plat::EndPaint(window);
  return 0;
}

plat::LResult WatchPageProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  if (message != plat::Msg::Command) return 0;
  if (plat::LowWord(wParam) == kCadOptimizerAbortButton) CadOptimizerAbortRequested = true;
  if (plat::LowWord(wParam) == kCadOptimizerProgressLine &&
      plat::HighWord(wParam) == plat::Notification::EditChange) {
    if (WatchedTrials > 0 && OptimizerWords.bestError > LastBestError) BestErrorRose = true;
    LastBestError = OptimizerWords.bestError;
    if (++WatchedTrials == 5) {
      plat::InvalidateWindow(WatchedPaintWindow);
      plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(kCadOptimizerAbortButton, 0), 0);
    }
  }
  return 0;
}

TEST_F(CadOptimizerRun, AbortAfterTheFifthTrial) {
  StartOff();
  WatchedTrials = 0;
  BestErrorRose = false;
  PaintsDuringTheRun = 0;
  plat::RegisterClass({"CadOptimizerRunWatchedPaint", WatchedPaintProc, 0, 0, plat::Rgb(255, 255, 255)});
  WatchedPaintWindow = plat::CreateWindow("CadOptimizerRunWatchedPaint", "watched",
                                          plat::kStyleVisible, 10, 10, 40, 40, nullptr);
  ASSERT_NE(WatchedPaintWindow, nullptr);
  plat::PumpMessages();  // its first paint
  PaintsDuringTheRun = 0;
  const plat::Hwnd page = plat::CreateDialog(kWatchPage, nullptr, WatchPageProc);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Run(page), 1);
  // The paint asked for with the press was drawn by the run's pump, not dropped.
  EXPECT_EQ(PaintsDuringTheRun, 1);
  EXPECT_FALSE(plat::PaintPending(WatchedPaintWindow));
  plat::DestroyWindow(WatchedPaintWindow);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Process Aborted"});
  // The press is handled at the pump after the fifth trial: the run ends there (the best point
  // evaluated once more is the sixth line).
  EXPECT_GE(WatchedTrials, 5);
  EXPECT_LE(WatchedTrials, 6);
  EXPECT_FALSE(BestErrorRose);
  plat::DestroyWindow(page);
}

// The run's search rules on scripted errors (one value, step 25 %), each against a hand count.
struct CadSearchCase {
  const char* name;
  float start;
  std::function<float(size_t, float)> error;  // of the evaluation's index and the value
  std::vector<float> firstEvaluated;          // the values evaluated first, in order
  size_t evaluations;  // every evaluation, the final one on the best point; 0: more than 10
  RosenbrockEnd end;
  bool staleHistory = false;  // an earlier search left a flat history in the shared state
};

TEST_F(CadOptimizerRun, StepAndStopRules) {
  const auto scripted = [](std::vector<float> errors) {
    return [errors](size_t i, float) { return i < errors.size() ? errors[i] : 999.0f; };
  };
  const CadSearchCase cases[] = {
      // 0.1 uF: +0.25 tried at 0.35 and worse; the step becomes -0.125, its trial at -0.025 is
      // not positive and fails unevaluated; the step becomes +0.0625: 0.1625, then 0.06875,
      // 0.115625 and 0.0921875 (error 2.19, a success); its tripled step back to 0.06875 fails
      // and ends the stage. The direction turns along the move (-0.0078125), and the next
      // stage's step is 0.35 of it: 0.0921875 - 0.002734375 = 0.089453 has an error of 0.55,
      // below the bound. Nine evaluations with the final one.
      {"small capacitor", 0.1f, [](size_t, float x) { return std::fabs(x - 0.09f) * 1000.0f; },
       {0.1f, 0.35f, 0.1625f, 0.06875f, 0.115625f, 0.0921875f, 0.06875f, 0.089453125f,
        0.089453125f},
       9, RosenbrockEnd::ErrorBound},
      // Trial errors of 50.00, 50.05 and 50.02 (once a rule of flat trial errors stopped here)
      // while the best error is 50: the steps shrink below 1e-5 of the value, it converges.
      {"flat trial errors", 1.0f,
       [](size_t i, float) { return i == 0 ? 60.0f : i == 1 ? 50.0f : 50.05f - 0.03f * (i % 2); },
       {1.0f, 1.25f}, 0, RosenbrockEnd::Converged},
      // A flat history an earlier search left is no reason to stop either.
      {"stale history", 1.0f, scripted({100.0f, 100.0f, 100.0f}), {}, 0,
       RosenbrockEnd::Converged, true},
      {"start below 1.0", 1.0f, scripted({0.5f}), {1.0f, 1.0f}, 2, RosenbrockEnd::ErrorBound},
  };
  OptimizerSettings.stepPercent = 25;
  for (const CadSearchCase& c : cases) {
    OptimizerState& state = SharedOptimizerState();
    state.x[0] = c.start;
    if (c.staleHistory) std::fill_n(state.history, 3, 100.0f);
    std::vector<float> evaluated;
    const RosenbrockEnd end =
        RunRosenbrockSearch(state, CadOptimizerSearchSettings(1), [&](OptimizerState& s) {
          s.error = c.error(evaluated.size(), s.x[0]);
          evaluated.push_back(s.x[0]);
          return kEvaluationDone;
        });
    ASSERT_GE(evaluated.size(), c.firstEvaluated.size()) << c.name;
    for (size_t i = 0; i < c.firstEvaluated.size(); i++)
      EXPECT_FLOAT_EQ(evaluated[i], c.firstEvaluated[i]) << c.name << " " << i;
    if (c.evaluations > 0) EXPECT_EQ(evaluated.size(), c.evaluations) << c.name;
    else EXPECT_GT(evaluated.size(), 10u) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
}

// Started on the known values, the first error is below 1.0: the run finishes at once and the
// values stay as they were.
TEST_F(CadOptimizerRun, StartAtTheOptimumFinishesAtOnce) {
  ComponentOptimizeFlags[0] = ComponentOptimizeFlags[2] = 1;
  const std::vector<unsigned char> live = LiveValueBytes();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_EQ(OptimizerValueRecords[1]->parameters[1], kKnownL);
  EXPECT_EQ(OptimizerValueRecords[2]->parameters[2], kKnownC);
  EXPECT_EQ(LiveValueBytes(), live);
}

// Conjugate mode evaluates the impedance alone: the SPL error stays 0.0 on the progress line while
// the trials count, and the run moves |Zin| towards the target: its error ends below the start's.
TEST_F(CadOptimizerRun, ConjugateModeCountsTrialsOnTheImpedanceAlone) {
  StartOff();
  OptimizerSettings.conjugateOn = 1;
  const plat::Hwnd page = plat::CreateDialog(kRunPage, nullptr, RunPageProc);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(SolveCadOptimizerImpedance(OptimizerPassKind::Initial), 0);
  const float start_error = OptimizerWords.conjugateError;
  EXPECT_EQ(Run(page), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  const std::string line = plat::GetDlgItemText(page, kCadOptimizerProgressLine);
  int32_t cmp = 0, trial = 0;
  float error = -1.0f, zin_error = 0.0f;
  ASSERT_EQ(std::sscanf(line.c_str(), "Cmp = %d, Error = %f, ZinErr = %f, Trial = %d", &cmp,
                        &error, &zin_error, &trial),
            4)
      << line;
  EXPECT_EQ(line.rfind("Cmp = 2, Error = 0.0, ZinErr = ", 0), 0u) << line;
  EXPECT_GE(trial, 2) << line;
  EXPECT_LT(OptimizerWords.conjugateError, start_error);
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
