// The system optimizer's run on a known optimum: the fourth-order two-way into drivers with
// second-order roll-offs, its response and phase difference from known values the targets, the
// picked values started 30 % off; the combined error; the refusals; "Abort" after the fifth
// trial; and the value sets.
#include "system/screens/system_optimizer_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_state.h"
#include "store/rosenbrock_search.h"
#include "system/solver/system_optimizer_evaluation.h"
#include "system/solver/system_optimizer_target.h"
#include "system/solver/tests/system_optimizer_fixture.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv::solver_test {
namespace system_optimizer_run_test {

// Elements of the ladders: 1 L1, 2 C1, 3 L2, 4 C2 (woofer); 6 HC1, 7 HL1, 8 HC2, 9 HL2.
struct RunPick {
  int32_t element;
  int32_t parameter;  // 1 L (mH), 2 C (uF)
};
constexpr RunPick kAllLadderValues[] = {{1, 1}, {2, 2}, {3, 1}, {4, 2},
                                        {6, 2}, {7, 1}, {8, 2}, {9, 1}};
constexpr RunPick kWooferL1AndTweeterC1[] = {{1, 1}, {6, 2}};

// A second-order section at fc with quality q: high-pass or low-pass.
Cd RunSecondOrder(double f, double fc, double q, bool high) {
  const Cd s(0.0, f / fc);
  const Cd d = s * s + s / q + 1.0;
  return high ? s * s / d : 1.0 / d;
}

constexpr std::array<plat::ControlDef, 3> kRunPageControls = {
    {{plat::ControlKind::Edit, kSystemOptimizerProgressLine, "", 4, 4, 200, 12},
     {plat::ControlKind::Static, kSystemOptimizerImpedanceLine, "", 4, 18, 200, 10},
     {plat::ControlKind::Button, kSystemOptimizerAbortButton, "Abort", 4, 30, 40, 14}}};
constexpr plat::DialogTemplate kRunPage = {
    "SystemOptimizerRunTestPage", "Run", 10, 10, 210, 50, "", 8, plat::kDlgVisible,
    kRunPageControls};

// What the page sees of a run: the progress lines (each notifies the edit as typing does), the
// bestError after each, and "Abort" pressed as a user's click arrives, queued, after the trial
// given.
struct RunWatch {
  int32_t lines = 0;
  int32_t abort_after = 0;  // 0: never
  bool best_rose = false;
  float last_best = 0.0f;
  std::vector<int32_t> line_trials;  // the trial count at each progress line
};
RunWatch g_run_watch;

plat::LResult RunWatchPage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                           plat::LParam) {
  if (message != plat::Msg::Command) return 0;
  if (plat::LowWord(wParam) == kSystemOptimizerAbortButton) SystemOptimizerAbortRequested = true;
  if (plat::LowWord(wParam) == kSystemOptimizerProgressLine &&
      plat::HighWord(wParam) == plat::Notification::EditChange) {
    RunWatch& w = g_run_watch;
    if (w.lines > 0 && OptimizerWords.bestError > w.last_best) w.best_rose = true;
    w.last_best = OptimizerWords.bestError;
    w.line_trials.push_back(OptimizerWords.trialCount);
    if (++w.lines == w.abort_after)
      plat::PostMessage(page, plat::Msg::Command,
                        plat::MakeWParam(kSystemOptimizerAbortButton, 0), 0);
  }
  return 0;
}

class SystemOptimizerRun : public SystemOptimizerTest {
 protected:
  void SetUp() override {
    SystemOptimizerTest::SetUp();
    OptimizerSettings = OptimizerSettingsRecord{};
    ResponsePlotMode = kPlotHorizontalMeasured;
    g_run_watch = RunWatch{};
    BuildLadders();
    // The ranges: optimise 200 Hz to 10 kHz, nothing excluded, phase 1500 to 2500 Hz.
    OptimizerWords.optimizeStart = SystemTargetGridIndex("200", 4);
    OptimizerWords.optimizeEnd = SystemTargetGridIndex("10000", 6);
    OptimizerWords.excludeStart = OptimizerWords.excludeEnd = 0;
    OptimizerWords.phaseStart = SystemTargetGridIndex("1500", 5);
    OptimizerWords.phaseEnd = SystemTargetGridIndex("2500", 5);
    OptimizerWords.phaseDriver1 = 1;
    OptimizerWords.phaseDriver2 = 2;
    // The targets: the response and the phase difference of the known values.
    EXPECT_EQ(SolveSystemOptimizerSpl(OptimizerPassKind::Initial), 0);
    EXPECT_EQ(SolveSystemPhaseDifference(OptimizerPassKind::Initial), 0);
    for (int32_t k = 0; k < kGridPoints; k++) {
      targetCurve[k] = responseCurve[k];
      OptimizerWords.phaseTargetCurve[k] = OptimizerWords.phaseDifferenceCurve[k];
    }
    BuildComponentLabels();
    for (int32_t s = 0; s < kComponentLabelCount; s++)
      if (ComponentOptimizeFlags[s] != kOptimizeFixed) ComponentOptimizeFlags[s] = 0;
    for (int32_t i = 0; i < kCadMaxElements; i++) known_[i] = *CadValueRecords[i];
    plat::ClearMessageBoxRecord();
  }

  // The fourth-order ladders; the woofer rolls off above 3 kHz and below 60 Hz, the tweeter
  // below 1200 Hz, each by a second-order section.
  static void BuildLadders() {
    BuildFourthOrderLadders(1.0);
    const DriverModel load{kSysLoad, 0.0};
    SetDriver(
        1,
        [](double f) {
          return RunSecondOrder(f, 60.0, 0.7, true) * RunSecondOrder(f, 3000.0, 0.7, false);
        },
        "90", load);
    SetDriver(4, [](double f) { return RunSecondOrder(f, 1200.0, 0.8, true); }, "90", load);
    for (const int32_t kind : {1, 4}) RecordOfKind(kind).impedance_complex_valid = 1;
  }

  // The component number of (element, parameter) in the label walk.
  static int32_t NumberOf(const RunPick& pick) {
    int32_t found = -1;
    WalkComponentNumbers([&](int32_t e, const ComponentValueEntry* entries, int32_t count,
                             int32_t first) {
      for (int32_t j = 0; j < count; j++)
        if (e == pick.element && entries[j].parameter == pick.parameter) found = first + j;
    });
    return found;
  }
  // The picks started 30 % off, alternating up and down, in the schematic and the working copy.
  template <size_t N>
  static void StartOff(const RunPick (&picks)[N]) {
    for (size_t i = 0; i < N; i++) {
      const int32_t number = NumberOf(picks[i]);
      ASSERT_GE(number, 0);
      ComponentOptimizeFlags[number] = kOptimizeOn;
      const float scale = i % 2 == 0 ? 1.3f : 0.7f;
      for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
        set[picks[i].element]->parameters[picks[i].parameter] *= scale;
    }
  }
  float Known(const RunPick& pick) const {
    return known_[pick.element].parameters[pick.parameter];
  }
  static float Working(const RunPick& pick) {
    return OptimizerValueRecords[pick.element]->parameters[pick.parameter];
  }
  static int32_t Run(plat::Hwnd page = nullptr) {
    plat::Image image(600, 400);
    auto dc = plat::MakeImageDc(image);
    return RunSystemOptimizer(*dc, nullptr, page);
  }
  static void FillSlots(std::initializer_list<int32_t> slots) {
    for (const int32_t s : slots)
      for (int32_t k = 0; k < kGridPoints; k++) SystemOptimizerCurveSlots[s][k] = kSysSentinel;
  }
  static bool Shown(int32_t slot) { return SysOptSlot(slot, 750) == 1.0f; }

  CadValueRecord known_[kCadMaxElements];
};

// One table of the combined error against the hand-computed weighings.
TEST(SystemCombinedError, WeighsTheSplErrorWithTheConstraintSwitchedOn) {
  const struct {
    int32_t phase_on, zin_on;
    float weight, spl, phase, zin, combined;
  } kCases[] = {
      {0, 0, 50.0f, 40.0f, 120.0f, 12.0f, 40.0f},  // the SPL error alone
      {1, 0, 50.0f, 40.0f, 120.0f, 12.0f, 80.0f},  // (50 x 40 + 50 x 120) / 100
      {0, 1, 50.0f, 40.0f, 120.0f, 12.0f, 26.0f},  // (50 x 40 + 50 x 12) / 100
      {1, 1, 50.0f, 40.0f, 120.0f, 12.0f, 26.0f},  // the impedance form replaces the phase form
      {1, 0, 30.0f, 40.0f, 120.0f, 12.0f, 64.0f},  // (70 x 40 + 30 x 120) / 100
      {0, 1, 100.0f, 40.0f, 120.0f, 12.0f, 12.0f},
  };
  const OptimizerSettingsRecord saved = OptimizerSettings;
  for (const auto& c : kCases) {
    OptimizerSettings.conjugateOn = c.phase_on;
    OptimizerSettings.zinConstraintOn = c.zin_on;
    OptimizerSettings.zinWeight = c.weight;
    EXPECT_FLOAT_EQ(SystemCombinedError(c.spl, c.phase, c.zin), c.combined)
        << c.phase_on << c.zin_on << " " << c.weight;
  }
  OptimizerSettings = saved;
}

// Every ladder value 30 % off, "Phase Constr" on with weight 30: the run meets the SPL target
// within 0.5 dB over the optimise range and the phase target within 5 degrees over the phase
// range; the best error never rises from line to line.
TEST_F(SystemOptimizerRun, EveryLadderValueMeetsBothTargets) {
  StartOff(kAllLadderValues);
  OptimizerSettings.conjugateOn = 1;
  OptimizerSettings.zinWeight = 30.0f;
  const plat::Hwnd page = plat::CreateDialog(kRunPage, nullptr, RunWatchPage);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Run(page), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  const OptimizerEvaluationWords& w = OptimizerWords;
  float start_off = 0.0f;  // the start values' curve (slot 5) was well away from the target
  for (int32_t k = w.optimizeStart; k < w.optimizeEnd; k++)
    start_off = std::max(start_off, std::abs(SysOptSlot(5, k) - targetCurve[k]));
  EXPECT_GT(start_off, 2.0f);
  for (int32_t k = w.optimizeStart; k < w.optimizeEnd; k++)
    ASSERT_NEAR(SysOptSlot(7, k), targetCurve[k], 0.5f) << FrequencyGrid[k];
  for (int32_t k = w.phaseStart; k < w.phaseEnd; k++)
    ASSERT_NEAR(SysOptSlot(13, k), w.phaseTargetCurve[k], 5.0f) << FrequencyGrid[k];
  EXPECT_GT(g_run_watch.lines, 10);
  EXPECT_FALSE(g_run_watch.best_rose);
  // The finish: the optimised SPL and phase shown, the impedance hidden (its constraint off).
  EXPECT_TRUE(Shown(7));
  EXPECT_TRUE(Shown(13));
  for (const int32_t s : {5, 6, 8, 9, 10, 11, 12}) EXPECT_FALSE(Shown(s)) << s;
  EXPECT_EQ(plat::GetDlgItemText(page, kSystemOptimizerProgressLine).rfind("Cmp = 8   SPL = ", 0),
            0u);
  EXPECT_EQ(plat::GetDlgItemText(page, kSystemOptimizerImpedanceLine).rfind("Zmin = 4.15,  Zin = ", 0),
            0u);
  EXPECT_FALSE(SystemOptimizerRunning);
  plat::DestroyWindow(page);
}

// The ladder's eight values started 20, 35 and 50 % off, alternating up and down or split
// (the woofer's up, the tweeter's down, which starts the phase difference 225-263 degrees from
// its target), with and without "Phase Constr" (weight 30): with the constraint one run each
// meets the SPL target within 0.5 dB over the optimise range and the phase target within 5
// degrees over the phase range. Without it the summed level alone has other minima (the
// split starts end with the tweeter's first shunt coil many times its value, 0.5-0.7 dB off,
// the phase difference some 100 degrees away): a run either meets the SPL target within 0.5 dB
// and says "Optimisation completed", or says how far from the target it ended and where, the
// largest miss the test finds on the drawn curve; one whose values had not settled when the
// trials ran out says that it stopped without converging.
TEST_F(SystemOptimizerRun, EveryStartOfTheTableMeetsTheTargets) {
  struct Case {
    double off;
    bool split;
    bool phase;
  };
  std::vector<Case> cases;
  for (const double off : {0.2, 0.35, 0.5})
    for (const bool split : {false, true})
      for (const bool phase : {false, true})
        cases.push_back({off, split, phase});
  for (const RunPick& pick : kAllLadderValues) ComponentOptimizeFlags[NumberOf(pick)] = kOptimizeOn;
  int32_t missesSaid = 0, unsettledSaid = 0;
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.off) + (c.split ? " split" : " alternating") +
                             (c.phase ? " phase" : "");
    for (size_t i = 0; i < std::size(kAllLadderValues); i++) {
      const RunPick& pick = kAllLadderValues[i];
      const bool up = c.split ? pick.element < 5 : i % 2 == 0;
      const float value = Known(pick) * float(up ? 1.0 + c.off : 1.0 - c.off);
      for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
        set[pick.element]->parameters[pick.parameter] = value;
    }
    OptimizerSettings.conjugateOn = c.phase ? 1 : 0;
    OptimizerSettings.zinWeight = 30.0f;
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(Run(), 0) << name;
    const OptimizerEvaluationWords& w = OptimizerWords;
    float spl = 0.0f, phase = 0.0f;
    int32_t worst = w.optimizeStart;
    for (int32_t k = w.optimizeStart; k < w.optimizeEnd; k++) {
      const float miss = std::abs(SysOptSlot(7, k) - targetCurve[k]);
      if (miss > spl) spl = miss, worst = k;
    }
    for (int32_t k = w.phaseStart; k < w.phaseEnd; k++) {
      const double d = double(SysOptSlot(13, k)) - w.phaseTargetCurve[k];
      phase = std::max(phase, float(std::abs(d - 360.0 * std::nearbyint(d / 360.0))));
    }
    if (c.phase) {
      EXPECT_LT(spl, 0.5f) << name;
      EXPECT_LT(phase, 5.0f) << name;
    }
    // A run whose values had not settled when the trials ran out says so.
    const bool unsettled = SystemOptimizerLastSettle.run.end == SettleEnd::Cap;
    unsettledSaid += unsettled;
    if (c.phase) {
      EXPECT_FALSE(unsettled) << name;
    }
    const std::string head =
        unsettled ? "Optimisation Stopped After " + std::to_string(w.trialCount) +
                        " Trials Without Converging\nOptimize Again To Go On From Here"
                  : "Optimisation completed";
    if (spl < 0.5f) {
      EXPECT_EQ(Messages(), std::vector<std::string>{head}) << name;
      continue;
    }
    ++missesSaid;
    char said[160];
    std::snprintf(said, sizeof said, "\nThe Response Still Lies Up To %.2f dB From The Target (At %.0f Hz)",
                  double(spl), double(FrequencyGrid[worst]));
    EXPECT_EQ(Messages(), std::vector<std::string>{head + said}) << name;
  }
  // The split starts 50 % off end in the other minimum, and one start without the constraint
  // (the level alone leaves a valley of values that hold it alike) is still settling when the
  // trials run out: the paths that say so are taken.
  EXPECT_GT(missesSaid, 0);
  EXPECT_GT(unsettledSaid, 0);
}

// The eight ladder values started 20 to 60 % off, up or down, by a seed (a xorshift sequence),
// "Phase Constr" on with weight 30. Seed 2's search stopped on its flat error history at 9.6,
// values 31 % off, and said "Optimisation completed"; the run now settles from there and ends
// below the error bound within 3 % of the known values. Seed 6's start leads into another
// minimum (a value 2.7 times its own, the response 4 dB off): the run says it completed and how
// far the response lies from the target, and a probe of every value 1 and 10 % either way and
// of eight mixed directions 1 % either way finds nothing lower there.
// Seed 2 again with the cap 40 trials after its search stopped: the settling is cut, and the run
// says that it stopped without converging, on the cap exactly.
TEST_F(SystemOptimizerRun, SeededStartsEndAtAMinimumOrSayTheyDidNot) {
  for (const RunPick& pick : kAllLadderValues) ComponentOptimizeFlags[NumberOf(pick)] = kOptimizeOn;
  OptimizerSettings.conjugateOn = 1;
  OptimizerSettings.zinWeight = 30.0f;
  constexpr size_t kPicks = std::size(kAllLadderValues);
  const auto start = [&](uint32_t seed) {
    uint32_t x = seed * 2654435761u;
    const auto next = [&] {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      return double(x) / 4294967296.0;
    };
    for (const RunPick& pick : kAllLadderValues) {
      const double off = 0.2 + 0.4 * next();
      const float value = Known(pick) * float(next() < 0.5 ? 1.0 + off : 1.0 - off);
      for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
        set[pick.element]->parameters[pick.parameter] = value;
    }
    plat::ClearMessageBoxRecord();
  };
  const auto worstOff = [&] {
    double worst = 0.0;
    for (const RunPick& pick : kAllLadderValues)
      worst = std::max(worst, std::abs(double(Working(pick)) / Known(pick) - 1.0));
    return worst;
  };
  plat::Image image(600, 400);
  auto dc = plat::MakeImageDc(image);
  // The combined error with the working values scaled along `direction` by 1 + t.
  const auto errorAlong = [&](const std::vector<double>& direction, double t) {
    float kept[kPicks];
    for (size_t i = 0; i < kPicks; i++) {
      const RunPick& p = kAllLadderValues[i];
      kept[i] = Working(p);
      OptimizerValueRecords[p.element]->parameters[p.parameter] =
          float(kept[i] * (1.0 + t * direction[i]));
    }
    const float e = EvaluateSystemOptimizerTrial(*dc, nullptr);
    for (size_t i = 0; i < kPicks; i++)
      OptimizerValueRecords[kAllLadderValues[i].element]
          ->parameters[kAllLadderValues[i].parameter] = kept[i];
    return e;
  };

  start(2);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  ASSERT_TRUE(SystemOptimizerLastSettle.ran);
  EXPECT_EQ(SystemOptimizerLastSettle.run.end, SettleEnd::BelowBound);
  const int32_t searched = SystemOptimizerLastSettle.trialsBefore;
  std::printf("[ measured ] seed 2: search %d trials, settling %d, error %.3f, values %.1f %% off\n",
              searched, SystemOptimizerLastSettle.run.evaluations,
              double(SharedOptimizerState().best), 100.0 * worstOff());
  EXPECT_LT(SharedOptimizerState().best, 1.0f);
  EXPECT_LT(worstOff(), 0.03);

  start(6);
  EXPECT_EQ(Run(), 0);
  // There the response misses the target by more than 0.5 dB, and the run says by how much and
  // where, the largest miss of the drawn curve.
  const OptimizerEvaluationWords& w = OptimizerWords;
  float spl = 0.0f;
  int32_t worst = w.optimizeStart;
  for (int32_t k = w.optimizeStart; k < w.optimizeEnd; k++)
    if (const float miss = std::abs(SysOptSlot(7, k) - targetCurve[k]); miss > spl) spl = miss, worst = k;
  char said[160];
  std::snprintf(said, sizeof said,
                "Optimisation completed\nThe Response Still Lies Up To %.2f dB From The Target (At "
                "%.0f Hz)",
                double(spl), double(FrequencyGrid[worst]));
  EXPECT_GT(spl, 0.5f);
  EXPECT_EQ(Messages(), std::vector<std::string>{said});
  ASSERT_TRUE(SystemOptimizerLastSettle.ran);
  EXPECT_EQ(SystemOptimizerLastSettle.run.end, SettleEnd::Settled);
  const float end = EvaluateSystemOptimizerTrial(*dc, nullptr);
  std::printf("[ measured ] seed 6: error %.3f, values %.0f %% off\n", double(end),
              100.0 * worstOff());
  EXPECT_GT(worstOff(), 0.5);
  std::vector<std::vector<double>> directions;
  for (size_t i = 0; i < kPicks; i++) {
    std::vector<double> d(kPicks, 0.0);
    d[i] = 1.0;
    directions.push_back(d);
  }
  for (int32_t k = 0; k < 8; k++) {
    std::vector<double> d;
    for (size_t i = 0; i < kPicks; i++)
      d.push_back(std::sin(2.3 * k + 1.1 * double(i) + 0.7 * k * double(i)));
    directions.push_back(d);
  }
  for (size_t k = 0; k < directions.size(); k++) {
    const std::vector<double> steps =
        k < kPicks ? std::vector<double>{-0.1, -0.01, 0.01, 0.1} : std::vector<double>{-0.01, 0.01};
    for (const double t : steps)
      EXPECT_GE(errorAlong(directions[k], t), end * (1.0f - 1e-5f)) << "direction " << k << " " << t;
  }

  SystemOptimizerEvaluationCap = searched + 40;
  start(2);
  EXPECT_EQ(Run(), 0);
  SystemOptimizerEvaluationCap = kFitEvaluationCap;
  EXPECT_EQ(SystemOptimizerLastSettle.run.end, SettleEnd::Cap);
  EXPECT_EQ(OptimizerWords.trialCount, searched + 40);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation Stopped After " +
                                                 std::to_string(searched + 40) +
                                                 " Trials Without Converging\nOptimize Again To "
                                                 "Go On From Here"});
}

// "Abort" pressed during the settling (two values short of a target they cannot meet, a 3 dB
// bump at 3 kHz, so that the search stops above the error bound and the settling runs): the run
// ends there like an abort of the search, "Process Aborted", result 1, the flags cleared.
TEST_F(SystemOptimizerRun, AbortDuringTheSettlingEndsTheRun) {
  for (int32_t k = 0; k < kGridPoints; k++) {
    const double octaves = std::log2(FrequencyGrid[k] / 3000.0);
    targetCurve[k] += float(3.0 * std::exp(-8.0 * octaves * octaves));
  }
  const auto run = [&](int32_t abortAfter) {
    for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
      for (int32_t i = 0; i < kCadMaxElements; i++) *set[i] = known_[i];
    StartOff(kWooferL1AndTweeterC1);
    g_run_watch = RunWatch{};
    g_run_watch.abort_after = abortAfter;
    plat::ClearMessageBoxRecord();
    const plat::Hwnd page = plat::CreateDialog(kRunPage, nullptr, RunWatchPage);
    const int32_t result = Run(page);
    plat::DestroyWindow(page);
    return result;
  };
  EXPECT_EQ(run(0), 0);
  ASSERT_TRUE(SystemOptimizerLastSettle.ran);
  const int32_t before = SystemOptimizerLastSettle.trialsBefore;
  const std::vector<int32_t> lines = g_run_watch.line_trials;
  const auto first = std::find_if(lines.begin(), lines.end(), [&](int32_t t) { return t > before; });
  ASSERT_NE(first, lines.end());
  const int32_t abortAfter = int32_t(first - lines.begin()) + 3;
  EXPECT_EQ(run(abortAfter), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Process Aborted"});
  EXPECT_TRUE(SystemOptimizerLastSettle.ran);
  EXPECT_EQ(SystemOptimizerLastSettle.run.end, SettleEnd::Aborted);
  EXPECT_EQ(g_run_watch.lines, abortAfter);
  EXPECT_FALSE(SystemOptimizerRunning);
  EXPECT_FALSE(SystemOptimizerAbortRequested);
}

// Two values picked: both end within 5 % of the known ones.
TEST_F(SystemOptimizerRun, TwoPickedValuesReturnToTheKnownOnes) {
  StartOff(kWooferL1AndTweeterC1);
  OptimizerSettings.conjugateOn = 1;
  OptimizerSettings.zinWeight = 30.0f;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  for (const RunPick& pick : kWooferL1AndTweeterC1)
    EXPECT_NEAR(Working(pick), Known(pick), 0.05f * Known(pick)) << pick.element;
}

// Row 10 "ANSI Sound Power" on the drivers' turntable sets, narrowing with frequency: the target
// the sound power of the known values, the two picks started 30 % off end within 5 % of them
// and the optimised curve within 0.5 dB of the target over the optimise range; "Old Val" then
// shows the start values' sound power again in slot 5.
TEST_F(SystemOptimizerRun, TwoPickedValuesReturnOnTheSoundPower) {
  for (const int32_t kind : {1, 4}) {
    TurntablePolarData& t = RecordOfKind(kind).turntable;
    const double fc = kind == 1 ? 700.0 : 9000.0;
    for (int32_t row = 0; row < kTurntableAngleSlots; row++)
      for (int32_t i = 0; i < kGridPoints; i++) {
        const double off = 5.0 * (row <= 36 ? row : 72 - row) * M_PI / 180.0;
        const double m =
            std::pow(std::abs(std::cos(off / 2.0)), 0.5 + FrequencyGrid[i] / fc) + 0.01;
        t.horizontal_complex[row][i] = {float(m), 0.0f};
        t.vertical_complex[row][i] = {float(0.8 * m), float(0.3 * m)};
      }
  }
  ResponsePlotMode = kPlotAnsiSoundPower;
  ASSERT_EQ(SolveSystemOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
  for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = responseCurve[k];
  StartOff(kWooferL1AndTweeterC1);
  CopyOptimizerValueSet(OptimizerOldValues, OptimizerValueRecords);  // as "OPTIMIZE" does
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Optimisation completed"});
  for (const RunPick& pick : kWooferL1AndTweeterC1)
    EXPECT_NEAR(Working(pick), Known(pick), 0.05f * Known(pick)) << pick.element;
  const OptimizerEvaluationWords& w = OptimizerWords;
  float start_off = 0.0f;
  for (int32_t k = w.optimizeStart; k < w.optimizeEnd; k++) {
    ASSERT_NEAR(SysOptSlot(7, k), targetCurve[k], 0.5f) << FrequencyGrid[k];
    start_off = std::max(start_off, std::abs(SysOptSlot(5, k) - targetCurve[k]));
  }
  EXPECT_GT(start_off, 1.0f);
  EXPECT_TRUE(Shown(7));
  const std::vector<float> start_curve(SystemOptimizerCurveSlots[5],
                                       SystemOptimizerCurveSlots[5] + kGridPoints);
  FillSlots({5});
  plat::Image image(600, 400);
  auto dc = plat::MakeImageDc(image);
  EXPECT_EQ(RestoreSystemOldValues(*dc, nullptr), 0);
  EXPECT_EQ(std::vector<float>(SystemOptimizerCurveSlots[5],
                               SystemOptimizerCurveSlots[5] + kGridPoints),
            start_curve);
}

// Rows without a system SPL evaluation are refused before anything runs; with nothing picked
// the initial curves are drawn and the run ends with 1.
TEST_F(SystemOptimizerRun, RefusesOtherRowsAndAnEmptySelection) {
  StartOff(kWooferL1AndTweeterC1);
  const std::vector<unsigned char> live = LiveValueBytes();
  for (const int32_t row : {0, 2, 3, 4, 5, 8, 12, -1}) {
    plat::ClearMessageBoxRecord();
    FillSlots({5});
    ResponsePlotMode = row;
    EXPECT_EQ(Run(), 0) << row;
    ASSERT_EQ(Messages().size(), 1u) << row;
    EXPECT_EQ(Messages()[0].rfind("Optimization Option Must Be Selected For\n\n 'H/V Measured", 0),
              0u)
        << row;
    EXPECT_EQ(SysOptSlot(5, 0), kSysSentinel) << row;
  }
  ResponsePlotMode = kPlotHorizontalMeasured;
  plat::ClearMessageBoxRecord();
  for (int32_t s = 0; s < kComponentLabelCount; s++)
    if (ComponentOptimizeFlags[s] == kOptimizeOn) ComponentOptimizeFlags[s] = 0;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No Components To Optimize"});
  EXPECT_NE(SysOptSlot(5, 0), kSysSentinel);  // the initial curve was written
  EXPECT_EQ(LiveValueBytes(), live);
}

// What the first trial needs is checked before it: a schematic with no project driver (no
// system loaded), an SPL target or, with "Phase Constr", a phase target without a number where
// its error sums. Each is refused with a message naming what is missing, result 1, no trial
// run and the values as they were.
TEST_F(SystemOptimizerRun, RefusesBeforeTheFirstTrialWhatItCannotRun) {
  StartOff(kWooferL1AndTweeterC1);
  const OptimizerEvaluationWords& w = OptimizerWords;
  const auto at = [](const char* what, int32_t k) {
    char text[128];
    std::snprintf(text, sizeof text, "The %s Holds No Number At %.2f Hz (Point %d)", what,
                  double(FrequencyGrid[k]), k);
    return std::string(text);
  };
  const int32_t slot = std::clamp(SystemOptimizerSettings.nextTargetSlot, 0, 4) + 1;
  const std::string target_in_slot = "Target In Slot " + std::to_string(slot);
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {"no system loaded",
       [] {
         for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1; e++)
           if (CadElements[e]->type == kCadDriver) CadElements[e]->driver_kind = 0;
       },
       "No System Has Been Loaded\nNo Driver Of The Schematic Is One Of The Project's Drivers"},
      {"target not a number", [&] { targetCurve[w.optimizeStart + 3] = std::nanf(""); },
       at(target_in_slot.c_str(), w.optimizeStart + 3)},
      {"phase target infinite",
       [&] {
         OptimizerSettings.conjugateOn = 1;
         OptimizerWords.phaseTargetCurve[w.phaseEnd - 1] = INFINITY;
       },
       at("Phase Target", w.phaseEnd - 1)},
  };
  const std::vector<float> target(targetCurve, targetCurve + kGridPoints);
  const std::vector<float> phase_target(w.phaseTargetCurve, w.phaseTargetCurve + kGridPoints);
  std::vector<int32_t> kinds;
  for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1; e++)
    kinds.push_back(CadElements[e]->driver_kind);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::copy(target.begin(), target.end(), targetCurve);
    std::copy(phase_target.begin(), phase_target.end(), OptimizerWords.phaseTargetCurve);
    for (size_t e = 0; e < kinds.size(); e++) CadElements[e]->driver_kind = kinds[e];
    OptimizerSettings.conjugateOn = 0;
    c.arrange();
    const std::vector<unsigned char> live = LiveValueBytes();
    const float working[2] = {Working(kWooferL1AndTweeterC1[0]), Working(kWooferL1AndTweeterC1[1])};
    OptimizerWords.trialCount = 0;
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(OptimizerWords.trialCount, 0);
    EXPECT_EQ(LiveValueBytes(), live);
    EXPECT_EQ(Working(kWooferL1AndTweeterC1[0]), working[0]);
    EXPECT_EQ(Working(kWooferL1AndTweeterC1[1]), working[1]);
  }
  for (size_t e = 0; e < kinds.size(); e++) CadElements[e]->driver_kind = kinds[e];
}

// "Abort" pressed after the fifth trial: the final curves of slots 7, 10 and 13 are written
// while they stay hidden and the trial curves stay shown; "Process Aborted", result 1.
TEST_F(SystemOptimizerRun, AbortAfterTheFifthTrialDrawsTheFinalCurvesHidden) {
  StartOff(kAllLadderValues);
  g_run_watch.abort_after = 5;
  FillSlots({7, 10, 13});
  const plat::Hwnd page = plat::CreateDialog(kRunPage, nullptr, RunWatchPage);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Run(page), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Process Aborted"});
  EXPECT_GE(g_run_watch.lines, 5);
  EXPECT_LE(g_run_watch.lines, 7);
  for (const int32_t s : {7, 10, 13}) {
    EXPECT_NE(SysOptSlot(s, 0), kSysSentinel) << s;
    EXPECT_FALSE(Shown(s)) << s;
  }
  for (const int32_t s : {6, 9, 12}) EXPECT_TRUE(Shown(s)) << s;
  EXPECT_FALSE(SystemOptimizerRunning);
  EXPECT_FALSE(SystemOptimizerAbortRequested);
  plat::DestroyWindow(page);
}

// The evaluation cap holds for the whole run, and the run says what it cut. Uncapped, two
// picked values short of a target they cannot meet converge and the search starts afresh from its best point: that fresh start's
// evaluation is the first trial without a progress line after the start's (r). Capped in the
// first search (r / 2) and in the fresh start (at the least room for it, r + 3 for two values:
// its evaluation, one sweep, the final evaluation) the run stops on the cap exactly and says it
// stopped without converging; one short of that room it tries no fresh start, ends on the
// converged values after r - 1 trials and the final evaluation, and says it converged with no
// room for an escape.
TEST_F(SystemOptimizerRun, TheCapHoldsAndIsSaidAtEveryStage) {
  // A target the two values cannot meet (a 3 dB bump an octave wide at 3 kHz), so that no
  // trial reaches the error bound and the search converges.
  for (int32_t k = 0; k < kGridPoints; k++) {
    const double octaves = std::log2(FrequencyGrid[k] / 3000.0);
    targetCurve[k] += float(3.0 * std::exp(-8.0 * octaves * octaves));
  }
  const auto run = [&](int32_t cap) {
    SystemOptimizerEvaluationCap = cap;
    StartOff(kWooferL1AndTweeterC1);
    g_run_watch = RunWatch{};
    plat::ClearMessageBoxRecord();
    const plat::Hwnd page = plat::CreateDialog(kRunPage, nullptr, RunWatchPage);
    EXPECT_EQ(Run(page), 0);
    plat::DestroyWindow(page);
    SystemOptimizerEvaluationCap = kFitEvaluationCap;
  };
  run(kFitEvaluationCap);
  ASSERT_EQ(Messages().size(), 1u);
  ASSERT_EQ(Messages()[0].rfind("Optimisation completed", 0), 0u) << Messages()[0];
  const std::vector<int32_t>& lines = g_run_watch.line_trials;
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines[0], 2);  // the start's evaluation writes no line
  int32_t restart = 0;
  for (size_t i = 1; i < lines.size() && restart == 0; i++)
    if (lines[i] == lines[i - 1] + 2) restart = lines[i] - 1;
  std::printf("[ measured ] uncapped: %d trials, the fresh start's at %d\n",
              OptimizerWords.trialCount, restart);
  ASSERT_GT(restart, 20);
  ASSERT_GT(OptimizerWords.trialCount, restart + 3);
  struct Cut {
    const char* stage;
    int32_t cap;
    bool cut;
  };
  const Cut cuts[] = {{"in the first search", restart / 2, true},
                      {"at the least room for the fresh start", restart + 3, true},
                      {"one short of room for the fresh start", restart + 2, false}};
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.stage);
    for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
      for (int32_t i = 0; i < kCadMaxElements; i++) *set[i] = known_[i];
    run(cut.cap);
    const std::vector<std::string> said = Messages();
    ASSERT_EQ(said.size(), 1u);
    std::printf("[ measured ] cap %d %s: %d trials\n", cut.cap, cut.stage,
                OptimizerWords.trialCount);
    if (cut.cut) {
      EXPECT_EQ(OptimizerWords.trialCount, cut.cap);
      const std::string head = "Optimisation Stopped After " + std::to_string(cut.cap) +
                               " Trials Without Converging\nOptimize Again To Go On From Here";
      EXPECT_EQ(said[0].rfind(head, 0), 0u) << said[0];
      continue;
    }
    EXPECT_EQ(OptimizerWords.trialCount, restart);
    EXPECT_EQ(said[0].rfind("Optimisation Converged After " + std::to_string(restart) +
                                kOptimizerNoRoomLine + kOptimizerTryEscapeLine,
                            0),
              0u)
        << said[0];
  }
}

// "Old Val", "New Val" and "Accept New Values" switch the schematic between the sets and
// evaluate them into their pass kinds' slots.
TEST_F(SystemOptimizerRun, ValueSetsSwitchTheSchematic) {
  plat::Image image(600, 400);
  auto dc = plat::MakeImageDc(image);
  const std::vector<unsigned char> start = LiveValueBytes();
  CopySchematicIntoSystemValueSets();
  OptimizerNewValues[1]->parameters[1] = 2.2f;
  FillSlots({5, 8, 11, 7, 10, 13});
  EXPECT_EQ(RestoreSystemOldValues(*dc, nullptr), 0) << (Messages().empty() ? "" : Messages()[0]);
  for (const int32_t s : {5, 8, 11}) EXPECT_NE(SysOptSlot(s, 0), kSysSentinel) << s;
  for (const int32_t s : {7, 10, 13}) EXPECT_EQ(SysOptSlot(s, 0), kSysSentinel) << s;
  EXPECT_EQ(ShowSystemNewValues(*dc, nullptr), 0);
  for (const int32_t s : {7, 10, 13}) EXPECT_NE(SysOptSlot(s, 0), kSysSentinel) << s;
  EXPECT_EQ(CadValueRecords[1]->parameters[1], 2.2f);
  EXPECT_EQ(OptimizerValueRecords[1]->parameters[1], 2.2f);
  EXPECT_EQ(RestoreSystemOldValues(*dc, nullptr), 0);
  EXPECT_EQ(LiveValueBytes(), start);
  EXPECT_EQ(AcceptSystemNewValues(*dc, nullptr), 0);
  EXPECT_EQ(RestoreSystemOldValues(*dc, nullptr), 0);
  EXPECT_EQ(CadValueRecords[1]->parameters[1], 2.2f);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace system_optimizer_run_test
}  // namespace kv::solver_test

