// The crossover optimizer on a three-way whose optimum is known: second-order low-pass to the
// woofer, a second-order band-pass to the midrange, second-order high-pass to the tweeter, each
// driver a coil Re + j omega Le with its own acoustic roll-off and level. The target is the
// response of the known values; all eight reactive values are picked and started 30 to 50 % off
// in several sign patterns. Every run says why it ended, and says how far it is whenever its
// response ends more than 0.5 dB from the target; the test checks that claim against the closed
// form of the values it found (voltage dividers of the ladder), and that most starts end at the
// target.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/optimizer/optimizer_miss.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_settle.h"
#include "store/optimizer_state.h"

namespace kv::solver_test {
namespace {

// L1 (mH) and C1 (uF) to the woofer; C2, L2 the band-pass's high-pass half and L3, C3 its
// low-pass half to the midrange; C4, L4 to the tweeter.
using ThreeWayValues = std::array<double, 8>;
constexpr ThreeWayValues kKnown = {2.7, 22.0, 33.0, 1.8, 0.6, 6.8, 6.8, 0.25};
constexpr double kCoilR = 0.3;   // ohm, of each series coil (L1, L3): not picked
constexpr double kShuntR = 0.1;  // ohm, of each shunt coil (L2, L4): not picked

const DriverModel kWooferCoil{6.0, 0.5};
const DriverModel kMidCoil{6.0, 0.2};
const DriverModel kTweeterCoil{5.5, 0.05};

// The same three-way as the CAD screen's defaults set it out: moving coils with their motional
// resonances at the acoustic corners (40, 250 and 1200 Hz), the tweeter behind an L-pad of
// 2 ohm series and 6 ohm shunt (not picked), optimised from 20 Hz.
const MotionalDriver kWooferMotional{6.0, 0.5, 30.0, 20.0, 792.0};
const MotionalDriver kMidMotional{6.0, 0.2, 15.0, 2.0, 203.0};
const MotionalDriver kTweeterMotional{5.5, 0.05, 8.0, 0.3, 58.6};
constexpr double kPadSeries = 2.0, kPadShunt = 6.0;  // ohm

struct ThreeWayLayout {
  bool moving_coils = false;  // else Re + j omega Le
  bool padded = false;        // the tweeter's L-pad
  float from_hz = 60.0f;      // the error region's lower end (its upper is 15 kHz)
};
const ThreeWayLayout kCoils{};
const ThreeWayLayout kPaddedMovingCoils{true, true, 20.0f};

// A driver's acoustic roll-off: second-order high-pass at fc, Q 0.707.
Cd HighPass(double f, double fc) {
  const Cd s(0.0, f / fc);
  return s * s / (s * s + s / 0.707 + 1.0);
}
constexpr double kWooferFs = 40.0, kMidFs = 250.0, kTweeterFs = 1200.0;
constexpr double kMidDb = 1.0, kTweeterDb = 2.0;  // levels over the woofer's 90 dB

// The mode-1 level by the ladder's voltage dividers: a 1 V source of 0.001 ohm, each way's driver
// voltage times its roll-off and level gain, the three summed.
double ThreeWayDb(double f, const ThreeWayValues& v, const ThreeWayLayout& layout) {
  const bool m = layout.moving_coils;
  const Cd zw = m ? kWooferMotional.Z(f) : kWooferCoil.Z(f);
  const Cd zm = m ? kMidMotional.Z(f) : kMidCoil.Z(f);
  const Cd zt = m ? kTweeterMotional.Z(f) : kTweeterCoil.Z(f);
  // The tweeter's load: the driver, or the L-pad with the driver across its shunt arm, and the
  // share of the pad's input voltage that reaches the driver.
  const Cd pad_tail = Parallel(Cd(kPadShunt), zt);
  const Cd load = layout.padded ? kPadSeries + pad_tail : zt;
  const Cd pad_share = layout.padded ? pad_tail / load : Cd(1.0);
  const Cd woofer_shunt = Parallel(ZC(f, v[1]), zw);
  const Cd woofer_way = kCoilR + ZL(f, v[0]) + woofer_shunt;
  const Cd mid_shunt = Parallel(ZC(f, v[5]), zm);
  const Cd mid_tail = kCoilR + ZL(f, v[4]) + mid_shunt;
  const Cd mid_node = Parallel(kShuntR + ZL(f, v[3]), mid_tail);
  const Cd mid_way = ZC(f, v[2]) + mid_node;
  const Cd tweeter_shunt = Parallel(kShuntR + ZL(f, v[7]), load);
  const Cd tweeter_way = ZC(f, v[6]) + tweeter_shunt;
  const Cd input = Parallel(Parallel(woofer_way, mid_way), tweeter_way);
  const Cd v1 = input / (input + 0.001);
  const Cd woofer = v1 * woofer_shunt / woofer_way;
  const Cd mid = v1 * mid_node / mid_way * mid_shunt / mid_tail;
  const Cd tweeter = v1 * tweeter_shunt / tweeter_way * pad_share;
  const Cd h = woofer * HighPass(f, kWooferFs) +
               std::pow(10.0, kMidDb / 20.0) * mid * HighPass(f, kMidFs) +
               std::pow(10.0, kTweeterDb / 20.0) * tweeter * HighPass(f, kTweeterFs);
  return Db(h);
}

class ThreeWayRun : public OptimizerTest {
 protected:
  // The largest |dB| between the closed-form response of `values` and the target over the
  // optimised region, and the grid point where it lies (-1 for a response on the target).
  double WorstMiss(const ThreeWayValues& values, int32_t* at = nullptr) const {
    double worst = 0.0;
    for (int32_t k = OptimizerWords.optimizeStart; k < OptimizerWords.optimizeEnd; ++k) {
      const double off =
          std::abs(ThreeWayDb(FrequencyGrid[k], values, Layout()) - targetCurve[k]);
      if (off > worst) {
        worst = off;
        if (at != nullptr) *at = k;
      }
    }
    return worst;
  }
  virtual const ThreeWayLayout& Layout() const { return kCoils; }
  void SetUp() override {
    OptimizerTest::SetUp();
    CadOptimizerEvaluationCap = kFitEvaluationCap;
    const ThreeWayLayout& layout = Layout();
    OptimizerSettings = OptimizerSettingsRecord{};
    ClearCad();
    const ThreeWayValues& v = kKnown;
    AddInput(1);
    AddGround(0);
    values_[0] = {AddRL(1, 2, float(kCoilR), float(v[0])), 1};
    values_[1] = {AddC(2, 0, float(v[1])), 2};
    CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 1;
    values_[2] = {AddElement(kCadCapacitorH, 1, 3, {{2, float(v[2])}}), 2};
    values_[3] = {AddRL(3, 0, float(kShuntR), float(v[3])), 1};
    values_[4] = {AddElement(kCadSeriesLRH, 3, 4, {{0, float(kCoilR)}, {1, float(v[4])}}), 1};
    values_[5] = {AddC(4, 0, float(v[5])), 2};
    CadElements[AddElement(kCadDriver, 4, 0)]->driver_kind = 3;
    values_[6] = {AddElement(kCadCapacitorH, 1, 5, {{2, float(v[6])}}), 2};
    values_[7] = {AddRL(5, 0, float(kShuntR), float(v[7])), 1};
    if (layout.padded) {
      AddR(5, 6, float(kPadSeries));
      AddR(6, 0, float(kPadShunt));
    }
    CadElements[AddElement(kCadDriver, layout.padded ? 6 : 5, 0)]->driver_kind = 4;
    const char* nodes[3] = {"2", "4", layout.padded ? "6" : "5"};
    const int32_t kinds[3] = {1, 3, 4};
    for (int32_t t = 0; t < 3; ++t) {
      SetTrace(t, nodes[t]);
      SystemDriverSlots.driver_kinds[t] = kinds[t];
      SystemDriverSlots.polar_angle_indexes[t] = 37;
    }
    SetDriver(1, [](double f) { return HighPass(f, kWooferFs); }, "90.0", kWooferCoil);
    SetDriver(3, [](double f) { return HighPass(f, kMidFs); }, "91.0", kMidCoil);
    SetDriver(4, [](double f) { return HighPass(f, kTweeterFs); }, "92.0", kTweeterCoil);
    if (layout.moving_coils) {
      FillMotionalDriver(RecordOfKind(1), kWooferMotional);
      FillMotionalDriver(RecordOfKind(3), kMidMotional);
      FillMotionalDriver(RecordOfKind(4), kTweeterMotional);
    }
    for (const int32_t kind : {1, 3, 4}) RecordOfKind(kind).impedance_complex_valid = 1;
    // The error region: from_hz to 15 kHz.
    int32_t from = 0, to = kGridPoints - 1;
    while (from < kGridPoints - 1 && FrequencyGrid[from] < layout.from_hz) ++from;
    while (to > 0 && FrequencyGrid[to] > 15000.0f) --to;
    SetErrorRanges(from, to, 0, 0);
    // The target: the ladder's closed form of the known values, which the program's own
    // evaluation of those values meets.
    CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    for (int32_t k = 0; k < kGridPoints; ++k) {
      targetCurve[k] = float(ThreeWayDb(FrequencyGrid[k], kKnown, layout));
      ASSERT_NEAR(responseCurve[k], targetCurve[k], 0.01) << FrequencyGrid[k];
    }
    ASSERT_NO_FATAL_FAILURE(solver_test::OptimizeOnly(values_));
    plat::ClearMessageBoxRecord();
  }

  void Start(const std::array<double, 8>& factors) {
    for (size_t i = 0; i < values_.size(); ++i)
      for (CadValueRecord** set : {CadValueRecords, OptimizerValueRecords})
        set[values_[i].first]->parameters[values_[i].second] = float(kKnown[i] * factors[i]);
  }
  ThreeWayValues Found() const {
    ThreeWayValues found{};
    for (size_t i = 0; i < values_.size(); ++i)
      found[i] = OptimizerValueRecords[values_[i].first]->parameters[values_[i].second];
    return found;
  }
  static int32_t Run() {
    plat::Image image(600, 400);
    auto dc = plat::MakeImageDc(image);
    return RunCadOptimizer(*dc, nullptr, nullptr);
  }

  std::array<std::pair<int32_t, int32_t>, 8> values_{};
};

struct ThreeWayStart {
  const char* name;
  std::array<double, 8> factors;
};

// Twelve starts, 30 to 50 % off: every value up, every value down, alternating both ways, the
// ways against each other, and mixed patterns of 30, 40 and 50 %.
const ThreeWayStart kStarts[] = {
    {"all +30 %", {1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3}},
    {"all -30 %", {0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7, 0.7}},
    {"all +50 %", {1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5}},
    {"all -50 %", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
    {"+-40 %", {1.4, 0.6, 1.4, 0.6, 1.4, 0.6, 1.4, 0.6}},
    {"-+40 %", {0.6, 1.4, 0.6, 1.4, 0.6, 1.4, 0.6, 1.4}},
    {"woofer up, tweeter down", {1.5, 1.5, 1.3, 0.7, 1.3, 0.7, 0.5, 0.5}},
    {"woofer down, tweeter up", {0.5, 0.5, 0.7, 1.3, 0.7, 1.3, 1.5, 1.5}},
    {"mixed 1", {1.35, 0.65, 0.55, 1.45, 1.3, 1.5, 0.6, 1.4}},
    {"mixed 2", {0.65, 1.45, 1.35, 0.55, 0.5, 1.3, 1.4, 0.7}},
    {"mixed 3", {1.45, 1.35, 0.6, 0.7, 1.5, 0.55, 1.3, 0.65}},
    {"mixed 4", {0.7, 0.55, 1.5, 1.4, 0.65, 0.6, 0.5, 1.35}},
};

// Every start: the run ends "Optimisation completed" (no cap, no refusal), followed by the miss
// line exactly when the closed form of the values it found lies more than 0.5 dB from the
// target somewhere in the region, and then with that figure (to 0.05 dB) and that point's
// frequency. Every start ends within 0.5 dB of the target (without the escapes "all -50 %"
// ended 0.81 dB off, its values 35-50 % wrong), most within 0.05 dB, and one that ends above the
// error bound has settled in a minimum.
TEST_F(ThreeWayRun, EveryStartSaysWhetherItReachedTheTarget) {
  int32_t within = 0, reached = 0, evaluations = 0, escapes = 0;
  std::string report;
  for (const ThreeWayStart& start : kStarts) {
    SCOPED_TRACE(start.name);
    Start(start.factors);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(Run(), 0);
    const ThreeWayValues found = Found();
    int32_t at = -1;
    const double worst = WorstMiss(found, &at);
    ASSERT_GE(at, 0);
    const std::vector<std::string> said = Messages();
    ASSERT_EQ(said.size(), 1u);
    // Within 0.05 dB of the 0.5 dB tolerance the single-precision solve and the closed form
    // may fall on either side of it; elsewhere the message must say which side the run is on.
    const std::string head = "Optimisation completed\nThe Response Still Lies Up To ";
    if (worst > 0.55) {
      ASSERT_EQ(said[0].rfind(head, 0), 0u) << said[0];
      double figure = 0.0, hertz = 0.0;
      ASSERT_EQ(std::sscanf(said[0].c_str() + head.size(), "%lf dB From The Target (At %lf Hz)",
                            &figure, &hertz),
                2)
          << said[0];
      EXPECT_NEAR(figure, worst, 0.05) << said[0];
      int32_t k = OptimizerWords.optimizeStart;
      while (k + 1 < OptimizerWords.optimizeEnd && FrequencyGrid[k] < hertz - 0.5) ++k;
      EXPECT_NEAR(std::abs(ThreeWayDb(FrequencyGrid[k], found, kCoils) - targetCurve[k]), worst,
                  0.05)
          << hertz << " Hz";
    } else if (worst < 0.45) {
      EXPECT_EQ(said[0], "Optimisation completed");
    }
    if (worst < 0.5) ++within;
    if (worst < 0.05) ++reached;
    EXPECT_TRUE(CadOptimizerLastRun.end == RosenbrockEnd::Converged ||
                CadOptimizerLastRun.end == RosenbrockEnd::History ||
                CadOptimizerLastRun.end == RosenbrockEnd::ErrorBound);
    // A run that ends above the error bound (the target is the closed form, which the solve
    // meets to 0.01 dB a point) has settled there: its values lie in a minimum.
    if (!(SharedOptimizerState().error < 1.0f)) {
      EXPECT_EQ(CadOptimizerLastRun.settleEnd, SettleEnd::Settled);
    }
    evaluations += CadOptimizerLastRun.evaluations;
    escapes += CadOptimizerLastRun.escapes;
    char row[200];
    std::snprintf(row, sizeof row, "%-26s %5.2f dB  %5d evaluations  %d escapes\n", start.name,
                  worst, CadOptimizerLastRun.evaluations, CadOptimizerLastRun.escapes);
    report += row;
  }
  std::printf("%s%d of 12 within 0.5 dB of the target, %d within 0.05 dB; %d evaluations, %d "
              "escapes\n",
              report.c_str(), within, reached, evaluations, escapes);
  EXPECT_EQ(within, 12);
  EXPECT_GE(reached, 9);
}

// A trapped run's message: its miss within `tolerance` dB of `worst`, the true worst miss,
// then the lines that say it ended in a minimum.
void ExpectTrappedSaid(const std::string& said, double worst, double tolerance) {
  const std::string head = "Optimisation completed\nThe Response Still Lies Up To ";
  ASSERT_EQ(said.rfind(head, 0), 0u) << said;
  double figure = 0.0, hertz = 0.0;
  int32_t used = 0;
  ASSERT_EQ(std::sscanf(said.c_str() + head.size(), "%lf dB From The Target (At %lf Hz)%n",
                        &figure, &hertz, &used),
            2)
      << said;
  EXPECT_NEAR(figure, worst, tolerance) << said;
  EXPECT_EQ(said.substr(head.size() + size_t(used)), kCadOptimizerTrappedLine) << said;
}

// The three-way's own response with a 3 dB bump an octave wide at 3 kHz: a target no values of
// the three-way can meet.
void TargetWithABump() {
  for (int32_t k = 0; k < kGridPoints; ++k) {
    const double octaves = std::log2(FrequencyGrid[k] / 3000.0);
    targetCurve[k] = float(ThreeWayDb(FrequencyGrid[k], kKnown, kCoils) +
                           3.0 * std::exp(-8.0 * octaves * octaves));
  }
}

// A target no values of the three-way can meet: its own response with a 3 dB bump an octave
// wide at 3 kHz. From every start (the known values, all up, all down, alternating) the run
// ends in a minimum of its error that an escape cannot leave. It says so, with its miss (the
// closed form of the values it found, to 0.05 dB) and that other start values may find a lower
// one, never that optimising again would go on; and it stops escaping there, in about the time
// of its first search (one escape of at most the first search's evaluations, and the
// restoring evaluation), far inside the evaluation cap that six escapes once spent.
TEST_F(ThreeWayRun, ARunTrappedInAMinimumSaysSoAndStopsEscaping) {
  TargetWithABump();
  const ThreeWayStart starts[] = {
      {"known values", {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
      {"all +40 %", {1.4, 1.4, 1.4, 1.4, 1.4, 1.4, 1.4, 1.4}},
      {"all -40 %", {0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6}},
      {"-+40 %", {0.6, 1.4, 0.6, 1.4, 0.6, 1.4, 0.6, 1.4}},
  };
  for (const ThreeWayStart& start : starts) {
    SCOPED_TRACE(start.name);
    Start(start.factors);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(Run(), 0);
    const ThreeWayValues found = Found();
    const double worst = WorstMiss(found);
    const std::vector<std::string> said = Messages();
    ASSERT_EQ(said.size(), 1u);
    const CadOptimizerRunRecord& run = CadOptimizerLastRun;
    std::printf("[ measured ] %-12s %5.2f dB off, %5d evaluations (first search %5d, last "
                "escape %5d), %d escape(s)\n",
                start.name, worst, run.evaluations, run.firstSearch, run.lastEscape, run.escapes);
    ASSERT_GT(worst, 0.55);
    ASSERT_NO_FATAL_FAILURE(ExpectTrappedSaid(said[0], worst, 0.05));
    EXPECT_TRUE(run.end == RosenbrockEnd::Converged || run.end == RosenbrockEnd::History);
    EXPECT_GE(run.escapes, 1);
    // The last escape found nothing lower and ended the escapes: its search took at most the
    // first search's trials and its final evaluation at its best point, and one more
    // restoring the run's. The settling from there, far above the error bound, ends with the
    // values settled in that minimum.
    EXPECT_LE(run.lastEscape, run.firstSearch + 2);
    EXPECT_LT(run.evaluations - run.settling, kFitEvaluationCap / 2);
    EXPECT_EQ(run.settleEnd, SettleEnd::Settled);
  }
}

// The run's evaluation cap holds for the whole run and the run says what it cut: in its first
// search or in an escape's search (the cap leaving less than the escape would take, and at the
// least room an escape is given) it stops on the cap exactly and says it stopped without
// converging (in the settling alike: cad_optimizer_seeded_test.cpp); before an escape the run
// still needs (the cap leaving less than one sweep of trials after the restoring evaluation)
// it ends where its search converged, tries no escape and says that it converged and that the
// cap left no room for one. The target with the bump traps every start: uncapped, a run
// searches, escapes until an escape finds nothing lower, settles there and says it is trapped.
// Capped at each stage of that uncapped run it says its miss and never the trapped line, a
// verdict the cut or untried escape cannot give.
TEST_F(ThreeWayRun, TheCapIsSaidWhateverStageOfTheRunItCuts) {
  TargetWithABump();
  const ThreeWayStart starts[] = {
      {"alternately x1.5 and x0.5", {1.5, 0.5, 1.5, 0.5, 1.5, 0.5, 1.5, 0.5}},
      {"known values", {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
  };
  constexpr int32_t kSweep = 2 * 8 + 2;  // the least an escape is given
  const std::string capHead = "Optimisation Stopped After ";
  const std::string capRest =
      " Trials Without Converging\nAccept New Values And Optimize Again To Go On From Here"
      "\nThe Response Still Lies Up To ";
  const std::string noRoomHead = "Optimisation Converged After ";
  const std::string noRoomRest = std::string(kOptimizerNoRoomLine) + kCadOptimizerTryEscapeLine +
                                 "\nThe Response Still Lies Up To ";
  for (const ThreeWayStart& start : starts) {
    SCOPED_TRACE(start.name);
    CadOptimizerEvaluationCap = kFitEvaluationCap;
    Start(start.factors);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(Run(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectTrappedSaid(Messages().at(0), WorstMiss(Found()), 0.05));
    const CadOptimizerRunRecord whole = CadOptimizerLastRun;
    std::printf("[ measured ] %-26s uncapped: %5d evaluations (first search %5d, last escape "
                "%5d), %d escape(s)\n",
                start.name, whole.evaluations, whole.firstSearch, whole.lastEscape, whole.escapes);
    ASSERT_GE(whole.escapes, 1);
    ASSERT_GT(whole.lastEscape, 4 * kSweep);
    // The last escape, the one that found nothing lower, began where the run had made all but
    // its evaluations and the settling's after it.
    ASSERT_EQ(whole.settleEnd, SettleEnd::Settled);
    const int32_t lastBegan = whole.evaluations - whole.settling - whole.lastEscape;
    const struct {
      const char* stage;
      int32_t cap;
      bool cut;  // false: converged, no room for the escape
    } cuts[] = {{"in the first search", whole.firstSearch / 2, true},
                {"in the last escape", lastBegan + whole.lastEscape / 2, true},
                {"at the least room for the last escape", lastBegan + 1 + kSweep, true},
                {"one short of room for the last escape", lastBegan + kSweep, false}};
    for (const auto& cut : cuts) {
      SCOPED_TRACE(cut.stage);
      CadOptimizerEvaluationCap = cut.cap;
      Start(start.factors);
      plat::ClearMessageBoxRecord();
      ASSERT_EQ(Run(), 0);
      const CadOptimizerRunRecord& run = CadOptimizerLastRun;
      std::printf("[ measured ] %-26s cap %5d %-38s %5d evaluations, %d escape(s)\n",
                  start.name, cut.cap, cut.stage, run.evaluations, run.escapes);
      const std::vector<std::string> said = Messages();
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0].find(kCadOptimizerTrappedLine), std::string::npos) << said[0];
      size_t rest = 0;
      if (cut.cut) {
        EXPECT_EQ(run.end, RosenbrockEnd::Cap);
        EXPECT_EQ(run.evaluations, cut.cap);
        ASSERT_EQ(said[0].rfind(capHead, 0), 0u) << said[0];
        rest = said[0].find(capRest);
        ASSERT_NE(rest, std::string::npos) << said[0];
        rest += capRest.size();
      } else {
        EXPECT_EQ(run.end, RosenbrockEnd::ConvergedNoRoom);
        EXPECT_EQ(run.evaluations, lastBegan);
        EXPECT_EQ(run.escapes, whole.escapes - 1);
        const std::string trials = std::to_string(OptimizerWords.trialCount);
        ASSERT_EQ(said[0].rfind(noRoomHead + trials + noRoomRest, 0), 0u) << said[0];
        rest = noRoomHead.size() + trials.size() + noRoomRest.size();
      }
      EXPECT_LE(run.evaluations, cut.cap);
      double figure = 0.0;
      ASSERT_EQ(std::sscanf(said[0].c_str() + rest, "%lf dB", &figure), 1);
      EXPECT_NEAR(figure, WorstMiss(Found()), 0.05) << said[0];
    }
  }
  CadOptimizerEvaluationCap = kFitEvaluationCap;
}

class PaddedThreeWayRun : public ThreeWayRun {
 protected:
  const ThreeWayLayout& Layout() const override { return kPaddedMovingCoils; }
};

// The padded three-way on moving coils started 31-52 % off (L1 -31 %, C1 +46 %, C2 +48 %,
// L2 -39 %, L3 -38 %, C3 -43 %, C4 +41 %, L4 -32 %) ends in a minimum of its error 0.65 dB from
// its own response: the tweeter's C4 near 12.9 uF and L4 near 0.10 mH where the target's are 6.8
// and 0.25, C3 at 5.0 uF. That run takes 8370 evaluations to get there and one escape of 8099
// that finds nothing lower. Started where it ended, as after "Accept New Values", the run stays
// in that minimum and says so, with its miss (the closed form of the values it found, to
// 0.01 dB), in about the time of its first search (escapes that each searched the rest of the
// cap once spent all 20,002 trials there, and asked to optimize again); run once more from its
// values, it stays and says the same.
TEST_F(PaddedThreeWayRun, AReachableTargetsLocalMinimumIsSaidAndNotEscapedForLong) {
  constexpr ThreeWayValues kTrapped = {2.67022777, 20.3077831, 32.5122147, 1.83072436,
                                       0.550242543, 5.02764463, 12.9407167, 0.103944466};
  std::array<double, 8> factors{};
  for (size_t i = 0; i < factors.size(); ++i) factors[i] = kTrapped[i] / kKnown[i];
  Start(factors);
  double previous = 0.0;
  for (const char* pass : {"from the trapped values", "once more from its values"}) {
    SCOPED_TRACE(pass);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(Run(), 0);
    const ThreeWayValues found = Found();
    const double worst = WorstMiss(found);
    const std::vector<std::string> said = Messages();
    ASSERT_EQ(said.size(), 1u);
    const CadOptimizerRunRecord& run = CadOptimizerLastRun;
    std::printf("[ measured ] %-24s %5.3f dB off, %5d evaluations (first search %4d, last "
                "escape %4d), %d escape(s)\n",
                pass, worst, run.evaluations, run.firstSearch, run.lastEscape, run.escapes);
    ASSERT_GT(worst, 0.55);
    ASSERT_NO_FATAL_FAILURE(ExpectTrappedSaid(said[0], worst, 0.01));
    EXPECT_TRUE(run.end == RosenbrockEnd::Converged || run.end == RosenbrockEnd::History);
    EXPECT_EQ(run.escapes, 1);
    EXPECT_LE(run.lastEscape, run.firstSearch + 2);
    EXPECT_LE(run.evaluations - run.settling, 2 * run.firstSearch + 2);
    EXPECT_EQ(run.settleEnd, SettleEnd::Settled);
    // The minimum is one the run cannot leave: no pass ends materially lower than the last.
    if (previous > 0.0) {
      EXPECT_GT(worst, previous - 0.01);
    }
    previous = worst;
    for (size_t i = 0; i < factors.size(); ++i) factors[i] = found[i] / kKnown[i];
    Start(factors);
  }
}

}  // namespace
}  // namespace kv::solver_test
