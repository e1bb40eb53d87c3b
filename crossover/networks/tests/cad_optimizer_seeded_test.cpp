// The crossover optimizer from seeded starts on a problem whose optimum is known: a fourth-order
// low-pass ladder (two coils with their resistance, two capacitors) into a moving-coil driver,
// the target the response of the known values, so that the error's minimum is 0 at those
// values. The starts: every sign pattern of the four values, near (10 %) and far (30 to 60 %),
// and a seed's (each value 20 to 60 % up or down). A run ends below the error bound at the
// known values, or says why it did not: the cap, no room, an abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_settle.h"
#include "store/optimizer_state.h"

namespace kv::solver_test {
namespace cad_optimizer_seeded {

// L1, L2 (mH) and C1, C2 (uF) of the ladder in the order they are placed.
constexpr std::array<double, 4> kKnown = {1.2, 22.0, 0.68, 6.8};

class SeededRun : public OptimizerTest {
 protected:
  void SetUp() override {
    OptimizerTest::SetUp();
    CadOptimizerEvaluationCap = kFitEvaluationCap;
    OptimizerSettings = OptimizerSettingsRecord{};
    ClearCad();
    AddInput(1);
    values_[0] = {AddRL(1, 2, 0.2f, float(kKnown[0])), 1};
    values_[1] = {AddC(2, 0, float(kKnown[1])), 2};
    values_[2] = {AddRL(2, 3, 0.1f, float(kKnown[2])), 1};
    values_[3] = {AddC(3, 0, float(kKnown[3])), 2};
    AddElement(kCadDriver, 3, 0);
    AddGround(0);
    SetTrace(0, "3");
    SetDriver(0, [](double f) { return Cd(f / (f + 80.0), 40.0 / (f + 80.0)); }, "90");
    FillMotionalDriver(RecordOfKind(0), MotionalDriver{});
    CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = responseCurve[k];
    SetErrorRanges(0, kGridPoints, 0, 0);
    ASSERT_NO_FATAL_FAILURE(solver_test::OptimizeOnly(values_));
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override { CadOptimizerEvaluationCap = kFitEvaluationCap; }

  void Start(const std::array<double, 4>& factors) {
    for (size_t i = 0; i < values_.size(); ++i)
      for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
        set[values_[i].first]->parameters[values_[i].second] = float(kKnown[i] * factors[i]);
    plat::ClearMessageBoxRecord();
  }
  double WorstOff() const {
    double worst = 0.0;
    for (size_t i = 0; i < values_.size(); ++i)
      worst = std::max(worst, std::abs(OptimizerValueRecords[values_[i].first]
                                               ->parameters[values_[i].second] /
                                           kKnown[i] -
                                       1.0));
    return worst;
  }
  static int32_t Run(plat::Hwnd page = nullptr) {
    plat::Image image(600, 400);
    auto dc = plat::MakeImageDc(image);
    return RunCadOptimizer(*dc, nullptr, page);
  }

  std::array<std::pair<int32_t, int32_t>, 4> values_{};
};

// The factors of a seeded start: each value 20 to 60 % off, up or down, by a xorshift sequence.
std::array<double, 4> SeededFactors(uint32_t seed) {
  uint32_t x = seed * 2654435761u;
  const auto next = [&] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return double(x) / 4294967296.0;
  };
  std::array<double, 4> f{};
  for (double& v : f) {
    const double off = 0.2 + 0.4 * next();
    v = next() < 0.5 ? 1.0 + off : 1.0 - off;
  }
  return f;
}

// Every sign pattern of the four values, near (10 %) and far (30, 50 and 60 %) in turn: each
// run ends below the error bound within 0.5 % of the known values and says it completed, by the
// search or by the settling that goes on from where the search stopped above the bound.
TEST_F(SeededRun, EverySignPatternEndsBelowTheBoundAtTheKnownValues) {
  constexpr double kOff[4] = {0.1, 0.3, 0.5, 0.6};
  for (int32_t pattern = 0; pattern < 16; ++pattern) {
    std::array<double, 4> factors{};
    const double off = kOff[pattern % 4];
    for (int32_t i = 0; i < 4; ++i)
      factors[size_t(i)] = (pattern >> i) & 1 ? 1.0 + off : 1.0 - off;
    SCOPED_TRACE(::testing::Message() << "pattern " << pattern << ", " << 100.0 * off << " %");
    Start(factors);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
    EXPECT_LT(SharedOptimizerState().error, 1.0f);
    EXPECT_LT(WorstOff(), 0.005);
    EXPECT_TRUE(CadOptimizerLastRun.end == RosenbrockEnd::ErrorBound ||
                CadOptimizerLastRun.settleEnd == SettleEnd::BelowBound);
  }
}

// Seed 11's search converged at an error of 1.07, above the bound of 1, and the run said
// "Optimisation completed" there. The run now settles from that point and ends below the
// bound, within 0.1 % of the known values. With the cap leaving less than one simplex after the
// search, the run says it converged and that the cap left no room; with the cap cutting the
// settling, it stops there exactly and says it did not converge.
TEST_F(SeededRun, ASearchStoppedAboveTheBoundIsSettledOrSaysWhyNot) {
  Start(SeededFactors(11));
  ASSERT_EQ(Run(), 0);
  const CadOptimizerRunRecord whole = CadOptimizerLastRun;
  std::printf("[ measured ] seed 11: search %d evaluations, settling %d\n", whole.firstSearch,
              whole.settling);
  EXPECT_EQ(whole.end, RosenbrockEnd::Converged);
  ASSERT_EQ(whole.settleEnd, SettleEnd::BelowBound);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_LT(SharedOptimizerState().error, 1.0f);
  EXPECT_LT(WorstOff(), 0.001);

  CadOptimizerEvaluationCap = whole.firstSearch + 1 + 5;  // room for 5 evaluations, not 6
  Start(SeededFactors(11));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(CadOptimizerLastRun.end, RosenbrockEnd::ConvergedNoRoom);
  EXPECT_FALSE(CadOptimizerLastRun.settleEnd.has_value());
  EXPECT_EQ(CadOptimizerLastRun.evaluations, whole.firstSearch);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Optimisation Converged After " +
                            std::to_string(OptimizerWords.trialCount) + kOptimizerNoRoomLine +
                            kCadOptimizerTryEscapeLine});

  const int32_t cap = whole.firstSearch + whole.settling / 2;
  CadOptimizerEvaluationCap = cap;
  Start(SeededFactors(11));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(CadOptimizerLastRun.end, RosenbrockEnd::Cap);
  EXPECT_EQ(CadOptimizerLastRun.settleEnd, SettleEnd::Cap);
  EXPECT_EQ(CadOptimizerLastRun.evaluations, cap);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Optimisation Stopped After " +
                            std::to_string(OptimizerWords.trialCount) +
                            " Trials Without Converging" + kCadOptimizerGoOnLine});
}

// A page whose progress line is an edit: each evaluation's line notifies it as typing does, and
// at the line set here it presses "Abort" the way a user's click arrives, queued.
constexpr std::array<plat::ControlDef, 2> kAbortPageControls = {
    {{plat::ControlKind::Edit, kCadOptimizerProgressLine, "", 4, 4, 150, 12},
     {plat::ControlKind::Button, kCadOptimizerAbortButton, "Abort", 4, 30, 40, 14}}};
constexpr plat::DialogTemplate kAbortPage = {
    "CadOptimizerSettleAbortPage", "Run", 10, 10, 160, 50, "", 8, plat::kDlgVisible,
    kAbortPageControls};
int32_t g_lines = 0;
int32_t g_abortAtLine = 0;

plat::LResult AbortPageProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  if (message != plat::Msg::Command) return 0;
  if (plat::LowWord(wParam) == kCadOptimizerAbortButton) CadOptimizerAbortRequested = true;
  if (plat::LowWord(wParam) == kCadOptimizerProgressLine &&
      plat::HighWord(wParam) == plat::Notification::EditChange && ++g_lines == g_abortAtLine)
    plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(kCadOptimizerAbortButton, 0), 0);
  return 0;
}

// "Abort" pressed while the settling runs ends the run as an abort of the search does: "Process
// Aborted", on the best point, nothing running.
TEST_F(SeededRun, AbortDuringTheSettlingEndsTheRun) {
  const plat::Hwnd page = plat::CreateDialog(kAbortPage, nullptr, AbortPageProc);
  ASSERT_NE(page, nullptr);
  Start(SeededFactors(11));
  g_lines = 0;
  g_abortAtLine = -1;
  ASSERT_EQ(Run(page), 0);
  ASSERT_GT(CadOptimizerLastRun.settling, 10);
  // The lines of the search, then five of the settling.
  const int32_t searchLines = g_lines - CadOptimizerLastRun.settling;
  Start(SeededFactors(11));
  g_lines = 0;
  g_abortAtLine = searchLines + 5;
  EXPECT_EQ(Run(page), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Process Aborted"});
  EXPECT_EQ(CadOptimizerLastRun.settleEnd, SettleEnd::Aborted);
  EXPECT_EQ(CadOptimizerLastRun.end, RosenbrockEnd::Aborted);
  EXPECT_FALSE(CadOptimizerRunning);
  EXPECT_FALSE(CadOptimizerAbortRequested);
  plat::DestroyWindow(page);
}

}  // namespace cad_optimizer_seeded
}  // namespace kv::solver_test
