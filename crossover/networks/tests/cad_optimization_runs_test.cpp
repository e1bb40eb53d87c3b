// A run of the crossover optimizer from its page, the road a user takes: menu 804, the "Targets"
// page with a saved target, the "Optimization" page with one value per way (or every value) of a
// two-way with a known optimum, "OPTIMIZE", the curve on the "CAD Optimizer" window's pixels,
// "New Val", "Old Val" and "Accept New Values"; the impedance constraint; and "Abort" during such
// a run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "crossover/networks/tests/optimization_page_test_support.h"
#include "crossover/schematic/component_value_list.h"

namespace kv {
namespace cad_optimization_runs_test {

using optimization_page_test::OptimizationPage;
using solver_test::AddElement;
using Cd = std::complex<double>;

// The two-way's known values: the woofer's series L and the tweeter's series C.
constexpr float kWooferL = 1.8f;                                  // mH
constexpr float kTweeterC = 6.8f;                                 // uF
constexpr plat::Colour kOptimisedPen = plat::Rgb(0, 0, 192);      // slot 7, "Alternative"
constexpr plat::Colour kCrossoverOnlyPen = plat::Rgb(192, 0, 0);  // slot 8, "CrossoverOnly"

// ---- A run from the menu to "Accept New Values" ----------------------------------------------

// H(s) of a second-order high-pass at fc, Q 0.707: a driver's acoustic roll-off.
Cd HighPass(double f, double fc) {
  const Cd s(0.0, f / fc);
  return s * s / (s * s + s / 0.707 + 1.0);
}

// The drivers: the woofer a moving coil with a motional resonance, a second-order roll-off at
// 45 Hz and 90 dB; the tweeter Re + j omega Le, a roll-off at 900 Hz and 92 dB.
constexpr double kWooferFs = 45.0;
constexpr double kTweeterFs = 900.0;
const solver_test::MotionalDriver kWoofer{};
const solver_test::DriverModel kTweeter{5.5, 0.05};

// The two-way's eight values in the page's numbering: the woofer's series L and its R (mH, ohm),
// its shunt C (uF); the tweeter's series C, its shunt L and that coil's R; the L-pad's series R
// and shunt R.
using TwoWayValues = std::array<double, 8>;
constexpr TwoWayValues kKnownTwoWay = {kWooferL, 0.25, 12.0, kTweeterC, 0.33, 0.1, 2.7, 8.2};

// The mode-1 level of the two-way by its voltage dividers: a 1 V source of 0.001 ohm, each way's
// driver voltage times the driver's response and its level gain 10^((sensitivity - 90) / 20),
// the two ways summed.
double TwoWayDb(double f, const TwoWayValues& v) {
  using solver_test::ZC;
  using solver_test::ZL;
  const auto parallel = [](Cd a, Cd b) { return a * b / (a + b); };
  const Cd woofer_shunt = parallel(ZC(f, v[2]), kWoofer.Z(f));
  const Cd woofer_way = v[1] + ZL(f, v[0]) + woofer_shunt;
  const Cd pad = parallel(v[7], kTweeter.Z(f));
  const Cd tweeter_shunt = parallel(v[5] + ZL(f, v[4]), v[6] + pad);
  const Cd tweeter_way = ZC(f, v[3]) + tweeter_shunt;
  const Cd input = parallel(woofer_way, tweeter_way);
  const Cd v1 = input / (input + 0.001);
  const Cd woofer = v1 * woofer_shunt / woofer_way;
  const Cd tweeter = v1 * tweeter_shunt / tweeter_way * pad / (v[6] + pad);
  const Cd h = woofer * HighPass(f, kWooferFs) +
               std::pow(10.0, 2.0 / 20.0) * tweeter * HighPass(f, kTweeterFs);
  return solver_test::Db(h);
}

class TwoWayRun : public OptimizationPage {
 protected:
  // The two-way of known values (second-order L and C per way, an L-pad on the tweeter), the
  // woofer and tweeter records with synthesised response, impedance and efficiency, on the
  // grid the "CAD Optimizer" window has laid; the known values' mode-1 response written as a
  // target file; then the two picked values set 30 % off.
  void SetUp() override {
    OptimizationPage::SetUp();
    Choose(cmd::kCrossoverOptimizer);
    const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
    ASSERT_NE(plot, nullptr);
    plat::InvalidateWindow(plot);
    plat::UpdateWindow(plot);
    plat::PumpMessages();
    ClearCad();
    AddElement(kCadInput, -1, 1);
    AddElement(kCadGround, 0, -1);
    const TwoWayValues& v = kKnownTwoWay;
    woofer_l_ = AddElement(kCadSeriesLRV, 1, 2, {{0, float(v[1])}, {1, float(v[0])}});
    const int32_t woofer_c = AddElement(kCadCapacitorV, 2, 0, {{2, float(v[2])}});
    CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 1;
    tweeter_c_ = AddElement(kCadCapacitorH, 1, 3, {{2, float(v[3])}});
    const int32_t tweeter_l = AddElement(kCadSeriesLRV, 3, 0, {{0, float(v[5])}, {1, float(v[4])}});
    const int32_t pad_series = AddElement(kCadResistorH, 3, 4, {{0, float(v[6])}});
    const int32_t pad_shunt = AddElement(kCadResistorV, 4, 0, {{0, float(v[7])}});
    CadElements[AddElement(kCadDriver, 4, 0)]->driver_kind = 4;
    values_ = {{{woofer_l_, 1},
                {woofer_l_, 0},
                {woofer_c, 2},
                {tweeter_c_, 2},
                {tweeter_l, 1},
                {tweeter_l, 0},
                {pad_series, 0},
                {pad_shunt, 0}}};
    solver_test::SetTrace(0, "2");
    solver_test::SetTrace(1, "4");
    SystemDriverSlots.driver_kinds[0] = 1;
    SystemDriverSlots.driver_kinds[1] = 4;
    SystemDriverSlots.polar_angle_indexes[0] = 37;
    SystemDriverSlots.polar_angle_indexes[1] = 37;
    solver_test::SetDriver(
        1, [](double f) { return HighPass(f, kWooferFs); }, "90.0");
    solver_test::FillMotionalDriver(solver_test::RecordOfKind(1), kWoofer);
    solver_test::SetDriver(
        4, [](double f) { return HighPass(f, kTweeterFs); }, "92.0", kTweeter);
    solver_test::RecordOfKind(4).impedance_complex_valid = 1;
    BuildComponentLabels();

    // The target: the known values' response, one "f dB phase" line per grid point.
    solver_test::CopyLiveToWorkingCopy();
    ASSERT_EQ(SolveCadOptimizerSpl(OptimizerPassKind::Initial), 0);
    known_.assign(responseCurve, responseCurve + kGridPoints);
    target_path_ = folder_ + "/two_way.TRG";
    std::ofstream out(target_path_, std::ios::binary);
    for (int32_t k = 0; k < kGridPoints; ++k)
      out << FrequencyGrid[k] << "  " << known_[size_t(k)] << "  0\r\n";
    out.close();
    for (int32_t s = 0; s < 25; ++s)
      std::fill_n(CrossoverOptimizerCurveSlots[s], kOptimizerPlotFlagWord + 1, 0.0f);

    CadValueRecords[woofer_l_]->parameters[1] = kWooferL * 1.3f;
    CadValueRecords[tweeter_c_]->parameters[2] = kTweeterC * 0.7f;
    plat::ClearMessageBoxRecord();
  }

  // The "Targets" page: "Saved SPL Target" optimised from 100 Hz to 10 kHz, "Show Target".
  void ShowSavedTarget() {
    const plat::Hwnd targets = ClickTab(0);
    ASSERT_EQ(plat::GetClassName(targets), "CAD_Opt_Targets_Main");
    ASSERT_TRUE(plat::SelectRow(targets, kTargetsAlignment, 14));
    ASSERT_TRUE(plat::ReplaceText(targets, kTargetsOptimizeFrom, "100"));
    ASSERT_TRUE(plat::ReplaceText(targets, kTargetsOptimizeTo, "10000"));
    ASSERT_TRUE(plat::ReplaceText(targets, kTargetsExcludeFrom, "20"));
    ASSERT_TRUE(plat::ReplaceText(targets, kTargetsExcludeTo, "30"));
    plat::QueueFileAnswer(target_path_);
    Press(targets, kTargetsShow);
    ASSERT_TRUE(Shown().empty());
  }

  // The "Optimization" page with "H-Measured SPL+Flt" and the woofer's L and the tweeter's C
  // double-clicked (their rows found by the labels the page shows).
  plat::Hwnd PickOneValuePerWay() {
    const plat::Hwnd page = ClickTab(1);
    EXPECT_EQ(plat::GetClassName(page), "CAD_Optimization_Main");
    EXPECT_TRUE(plat::SelectRow(page, kOptMainOptionCombo, kPlotHorizontalMeasured));
    int32_t inductors = 0, capacitors = 0;
    for (int32_t row = 0; row < plat::ListGetCount(page, kOptMainComponentList); ++row) {
      const std::string text = plat::ListGetText(page, kOptMainComponentList, row);
      if (text.rfind("L", 0) == 0 && inductors++ == 0) woofer_row_ = row;
      if (text.rfind("C", 0) == 0 && capacitors++ == 1) tweeter_row_ = row;
    }
    EXPECT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, woofer_row_));
    EXPECT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, tweeter_row_));
    EXPECT_EQ(ComponentOptimizeFlags[woofer_row_], kOptimizeOn);
    EXPECT_EQ(ComponentOptimizeFlags[tweeter_row_], kOptimizeOn);
    return page;
  }

  // The elements' values in the page's numbering (element, parameter), as kKnownTwoWay.
  std::array<std::pair<int32_t, int32_t>, 8> values_{};
  // The optimised curve on the "CAD Optimizer" window's pixels, repainted, where the plot's
  // mapping puts `level` (dB on the grid) inside the optimise range.
  void ExpectOptimisedCurveAt(const std::vector<float>& level) const {
    const int32_t from = OptimizerWords.optimizeStart;
    const int32_t to = OptimizerWords.optimizeEnd;
    const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
    plat::InvalidateWindow(plot);
    plat::UpdateWindow(plot);
    plat::PumpMessages();
    const plat::Image image = plat::CaptureClientArea(plot);
    const ClientSize size = ChildClientSize[kWinCadOptimizer];
    const CadOptimizerPlotArea area = CadOptimizerArea(size.width, size.height);
    const CadOptimizerScales scales = CurrentCadOptimizerScales();
    for (const double f : {150.0, 400.0, 1200.0, 3000.0, 8000.0}) {
      int32_t k = from;
      while (k + 1 < to && FrequencyGrid[k] < f) ++k;
      const int32_t x = int32_t(GridPointColumn(k, size.width));
      const auto row = [&](float db) {
        return CadOptimizerDrawnRow(CadOptimizerLevelRow(db, scales, area), area);
      };
      const int32_t y = row(level[size_t(k)]);
      // The network alone (slot 8, red) is drawn after the optimised curve: where the driver's
      // response is flat it lies on the same row and covers it.
      const bool covered = std::abs(row(CrossoverOptimizerCurveSlots[8][k]) - y) <= 2;
      bool drawn = false;
      for (int32_t r = y - 2; r <= y + 2; ++r)
        drawn = drawn || image.Pixel(x, r) == kOptimisedPen ||
                (covered && image.Pixel(x, r) == kCrossoverOnlyPen);
      EXPECT_TRUE(drawn) << "no optimised curve near row " << y << ", column " << x << " ("
                         << FrequencyGrid[k] << " Hz)";
    }
  }

  int32_t woofer_l_ = -1;
  int32_t tweeter_c_ = -1;
  int32_t woofer_row_ = -1;
  int32_t tweeter_row_ = -1;
  std::vector<float> known_;
  std::string target_path_;
};

TEST_F(TwoWayRun, FromTheMenuToAcceptNewValues) {
  ShowSavedTarget();
  const plat::Hwnd page = PickOneValuePerWay();
  const std::vector<unsigned char> before = solver_test::LiveValueBytes();
  const std::string woofer_label = plat::ListGetText(page, kOptMainComponentList, woofer_row_);
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  ASSERT_EQ(Shown(), std::vector<std::string>{"Optimisation completed"});
  EXPECT_FALSE(CadOptimizerRunning);
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, kOptMainOptimize)));
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainProgressLine).rfind("Cmp = 2, Error = ", 0), 0u);
  // The run left the schematic as it was; its values are the new set.
  EXPECT_EQ(solver_test::LiveValueBytes(), before);
  EXPECT_NEAR(OptimizerNewValues[woofer_l_]->parameters[1], kWooferL, 0.03f * kWooferL);
  EXPECT_NEAR(OptimizerNewValues[tweeter_c_]->parameters[2], kTweeterC, 0.03f * kTweeterC);

  // Slot 7 within 0.5 dB of the target over the optimise range, and on the window's pixels
  // where the plot's mapping puts the known response.
  const int32_t from = OptimizerWords.optimizeStart;
  const int32_t to = OptimizerWords.optimizeEnd;
  ASSERT_LT(from, to);
  for (int32_t k = from; k < to; ++k)
    ASSERT_NEAR(CrossoverOptimizerCurveSlots[7][k], known_[size_t(k)], 0.5f) << k;
  ExpectOptimisedCurveAt(known_);

  // "New Val": the optimised values in the schematic; "Old Val": the schematic of before the
  // run, byte for byte; "Accept New Values" then "Old Val": the accepted values stay.
  plat::ClearMessageBoxRecord();
  Press(page, kOptMainNewValues);
  EXPECT_NEAR(CadValueRecords[woofer_l_]->parameters[1], kWooferL, 0.03f * kWooferL);
  EXPECT_NEAR(CadValueRecords[tweeter_c_]->parameters[2], kTweeterC, 0.03f * kTweeterC);
  Press(page, kOptMainOldValues);
  EXPECT_EQ(solver_test::LiveValueBytes(), before);
  Press(page, kOptMainAccept);
  const float accepted = CadValueRecords[woofer_l_]->parameters[1];
  EXPECT_NEAR(accepted, kWooferL, 0.03f * kWooferL);
  EXPECT_NE(plat::ListGetText(page, kOptMainComponentList, woofer_row_), woofer_label);
  EXPECT_EQ(plat::ListGetText(page, kOptMainComponentList, woofer_row_),
            ComponentLabels[woofer_row_]);
  EXPECT_TRUE(Highlighted(page, woofer_row_));
  EXPECT_TRUE(Highlighted(page, tweeter_row_));
  Press(page, kOptMainOldValues);
  EXPECT_EQ(CadValueRecords[woofer_l_]->parameters[1], accepted);
  EXPECT_TRUE(Shown().empty());
}

// Every value of the two-way picked (double clicks on every row of the page's list; the drivers'
// rows stay locked), all eight started 30 % off, alternating up and down. The target file is the
// voltage dividers' closed form of the known values; the run meets it within 0.5 dB over the
// optimise range, on the plot's pixels too, and the values "New Val" puts into the schematic give
// that closed form within 0.5 dB of the target.
TEST_F(TwoWayRun, EveryValuePickedMeetsTheClosedFormTarget) {
  std::vector<float> target(kGridPoints);
  for (int32_t k = 0; k < kGridPoints; ++k) {
    target[size_t(k)] = float(TwoWayDb(FrequencyGrid[k], kKnownTwoWay));
    // The program's own evaluation of the known values is this closed form.
    ASSERT_NEAR(target[size_t(k)], known_[size_t(k)], 0.01) << FrequencyGrid[k];
  }
  {
    std::ofstream out(target_path_, std::ios::binary | std::ios::trunc);
    for (int32_t k = 0; k < kGridPoints; ++k)
      out << FrequencyGrid[k] << "  " << target[size_t(k)] << "  0\r\n";
  }
  for (size_t i = 0; i < values_.size(); ++i) {
    const auto [element, parameter] = values_[i];
    CadValueRecords[element]->parameters[parameter] =
        float(kKnownTwoWay[i] * (i % 2 == 0 ? 1.3 : 0.7));
  }
  ShowSavedTarget();
  const plat::Hwnd page = ClickTab(1);
  ASSERT_EQ(plat::GetClassName(page), "CAD_Optimization_Main");
  ASSERT_TRUE(plat::SelectRow(page, kOptMainOptionCombo, kPlotHorizontalMeasured));
  ASSERT_NE(WindowHandle(kWinCadEditor), nullptr);  // the schematic shows the picks
  const int32_t draws_before_picks = ComponentValueListSymbolDraws();
  int32_t labelled = 0;
  for (int32_t row = 0; row < plat::ListGetCount(page, kOptMainComponentList); ++row) {
    if (plat::ListGetText(page, kOptMainComponentList, row) == "***") continue;  // no element
    ASSERT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, row)) << row;
    ++labelled;
  }
  ASSERT_EQ(labelled, 10);  // eight values and the two drivers
  for (const int32_t driver : {3, 9}) EXPECT_EQ(ComponentOptimizeFlags[driver], kOptimizeFixed);
  EXPECT_EQ(std::count(ComponentOptimizeFlags, ComponentOptimizeFlags + kComponentLabelCount,
                       kOptimizeOn),
            8);

  const int32_t symbol_draws = ComponentValueListSymbolDraws();
  EXPECT_GT(symbol_draws, draws_before_picks);
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  ASSERT_EQ(Shown(), std::vector<std::string>{"Optimisation completed"});
  const std::string progress = plat::GetDlgItemText(page, kOptMainProgressLine);
  EXPECT_EQ(progress.rfind("Cmp = 8, Error = ", 0), 0u) << progress;
  // Every trial redraws the value list, but the schematic's symbols (the picks do not change
  // during the run) are not drawn again at each.
  const size_t trial_at = progress.find("Trial = ");
  ASSERT_NE(trial_at, std::string::npos);
  EXPECT_GT(std::stoi(progress.substr(trial_at + 8)), 50);
  EXPECT_LE(ComponentValueListSymbolDraws() - symbol_draws, 1);
  const int32_t from = OptimizerWords.optimizeStart;
  const int32_t to = OptimizerWords.optimizeEnd;
  ASSERT_LT(from, to);
  // 100 Hz to 10 kHz, within a grid step (about 1 %).
  EXPECT_NEAR(FrequencyGrid[from], 100.0f, 1.5f);
  EXPECT_NEAR(FrequencyGrid[to], 10000.0f, 150.0f);
  float start_off = 0.0f;  // the start's curve (slot 5) is well away from the target
  for (int32_t k = from; k < to; ++k) {
    start_off =
        std::max(start_off, std::abs(CrossoverOptimizerCurveSlots[5][k] - target[size_t(k)]));
    ASSERT_NEAR(CrossoverOptimizerCurveSlots[7][k], target[size_t(k)], 0.5f) << FrequencyGrid[k];
  }
  EXPECT_GT(start_off, 2.0f);
  ExpectOptimisedCurveAt(target);

  // "New Val": the optimised values in the schematic, and their closed form meets the target.
  plat::ClearMessageBoxRecord();
  Press(page, kOptMainNewValues);
  EXPECT_TRUE(Shown().empty());
  TwoWayValues found{};
  for (size_t i = 0; i < values_.size(); ++i)
    found[i] = CadValueRecords[values_[i].first]->parameters[values_[i].second];
  for (int32_t k = from; k < to; ++k)
    ASSERT_NEAR(TwoWayDb(FrequencyGrid[k], found), target[size_t(k)], 0.5) << FrequencyGrid[k];
}

// The second-order two-way's four reactive values (woofer series L 1.8 mH and shunt C 12 uF,
// tweeter series C 6.8 uF and shunt L 0.33 mH) picked on the page and started from eight
// patterns, 20 to 50 % off: ONE press of "OPTIMIZE" each brings all four within 1 % of the
// known values and the closed form of the values found within 0.05 dB of the target.
TEST_F(TwoWayRun, OneRunFromEveryStartPattern) {
  std::vector<float> target(kGridPoints);
  for (int32_t k = 0; k < kGridPoints; ++k)
    target[size_t(k)] = float(TwoWayDb(FrequencyGrid[k], kKnownTwoWay));
  {
    std::ofstream out(target_path_, std::ios::binary | std::ios::trunc);
    for (int32_t k = 0; k < kGridPoints; ++k)
      out << FrequencyGrid[k] << "  " << target[size_t(k)] << "  0\r\n";
  }
  for (size_t i = 0; i < values_.size(); ++i)
    CadValueRecords[values_[i].first]->parameters[values_[i].second] = float(kKnownTwoWay[i]);
  ShowSavedTarget();
  const plat::Hwnd page = ClickTab(1);
  ASSERT_EQ(plat::GetClassName(page), "CAD_Optimization_Main");
  ASSERT_TRUE(plat::SelectRow(page, kOptMainOptionCombo, kPlotHorizontalMeasured));
  constexpr size_t kPicked[4] = {0, 2, 3, 4};  // L1, C1, C2, L2 in kKnownTwoWay's numbering
  for (const size_t i : kPicked) {
    int32_t row = -1;
    WalkComponentNumbers([&](int32_t e, const ComponentValueEntry* entries, int32_t count,
                             int32_t first) {
      for (int32_t j = 0; j < count; j++)
        if (e == values_[i].first && entries[j].parameter == values_[i].second) row = first + j;
    });
    ASSERT_GE(row, 0);
    ASSERT_TRUE(plat::DoubleClickRow(page, kOptMainComponentList, row));
  }
  const double patterns[8][4] = {{1.2, 0.8, 1.2, 0.8},   {1.35, 0.65, 1.35, 0.65},
                                 {1.5, 0.5, 1.5, 0.5},   {0.5, 1.5, 0.5, 1.5},
                                 {1.5, 1.5, 1.5, 1.5},   {0.6, 0.6, 0.6, 0.6},
                                 {1.5, 0.6, 0.8, 1.35},  {0.6, 1.35, 1.5, 0.8}};
  for (const auto& pattern : patterns) {
    const std::string name = std::to_string(pattern[0]) + " " + std::to_string(pattern[1]) +
                             " " + std::to_string(pattern[2]) + " " + std::to_string(pattern[3]);
    for (size_t p = 0; p < 4; ++p) {
      const auto [element, parameter] = values_[kPicked[p]];
      CadValueRecords[element]->parameters[parameter] = float(kKnownTwoWay[kPicked[p]] * pattern[p]);
    }
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(target_path_);
    Press(page, kOptMainOptimize);
    ASSERT_EQ(Shown(), std::vector<std::string>{"Optimisation completed"}) << name;
    TwoWayValues found = kKnownTwoWay;
    for (const size_t i : kPicked) {
      found[i] = OptimizerNewValues[values_[i].first]->parameters[values_[i].second];
      EXPECT_NEAR(found[i], kKnownTwoWay[i], 0.01 * kKnownTwoWay[i]) << name << ", value " << i;
    }
    double worst = 0.0;
    for (int32_t k = OptimizerWords.optimizeStart; k < OptimizerWords.optimizeEnd; ++k)
      worst = std::max(worst, std::abs(TwoWayDb(FrequencyGrid[k], found) - target[size_t(k)]));
    EXPECT_LT(worst, 0.05) << name;
  }
}

// A target no values of the network can meet: the known response with a 3 dB bump an octave
// wide around 3 kHz. The run from the page ends where it can, and its message says how far the
// response still lies from the target and where: the figure is the largest distance of the
// closed form of the values it found ("New Val") from the target over the optimise range (to
// 0.01 dB), the frequency one where the closed form lies that far; the plot shows that response.
// Its words stay true when the user optimises again: "OPTIMIZE" repeats the run from the
// schematic's values, and after "Accept New Values" a run from the values found cannot leave
// their minimum either.
TEST_F(TwoWayRun, AMissedTargetIsSaidWithHowFarAndWhereAndStaysSaid) {
  std::vector<float> target(kGridPoints);
  for (int32_t k = 0; k < kGridPoints; ++k) {
    const double octaves = std::log2(FrequencyGrid[k] / 3000.0);
    target[size_t(k)] =
        float(TwoWayDb(FrequencyGrid[k], kKnownTwoWay) + 3.0 * std::exp(-8.0 * octaves * octaves));
  }
  {
    std::ofstream out(target_path_, std::ios::binary | std::ios::trunc);
    for (int32_t k = 0; k < kGridPoints; ++k)
      out << FrequencyGrid[k] << "  " << target[size_t(k)] << "  0\r\n";
  }
  // The values a run left in the new set and the closed form of their response.
  const auto found_values = [&] {
    TwoWayValues found = kKnownTwoWay;
    found[0] = OptimizerNewValues[woofer_l_]->parameters[1];
    found[3] = OptimizerNewValues[tweeter_c_]->parameters[2];
    return found;
  };
  const auto closed_form = [&](const TwoWayValues& found) {
    std::vector<float> level(kGridPoints);
    for (int32_t k = 0; k < kGridPoints; ++k) level[size_t(k)] = float(TwoWayDb(FrequencyGrid[k], found));
    return level;
  };
  // A message of a run that ended off in a minimum its escapes could not leave: the miss line
  // with the figure and frequency of the closed form's largest distance, then the trapped
  // line, never that optimising again would go on. Returns that distance.
  const auto expect_trapped_words = [&](const std::string& said, const std::vector<float>& level) {
    const std::string head = "Optimisation completed\nThe Response Still Lies Up To ";
    EXPECT_EQ(said.rfind(head, 0), 0u) << said;
    double figure = 0.0, hertz = 0.0;
    EXPECT_EQ(std::sscanf(said.c_str() + head.size(), "%lf dB From The Target (At %lf Hz)",
                          &figure, &hertz),
              2)
        << said;
    double worst = 0.0, at_said = -1.0;
    for (int32_t k = OptimizerWords.optimizeStart; k < OptimizerWords.optimizeEnd; ++k) {
      const double off = std::abs(level[size_t(k)] - target[size_t(k)]);
      worst = std::max(worst, off);
      if (std::abs(FrequencyGrid[k] - hertz) <= 0.5) at_said = off;
    }
    EXPECT_GT(worst, 0.5);
    EXPECT_NEAR(figure, worst, 0.01) << said;
    EXPECT_NEAR(at_said, worst, 0.01) << hertz << " Hz";
    const std::string trapped = kCadOptimizerTrappedLine;
    EXPECT_GE(said.size(), trapped.size());
    if (said.size() >= trapped.size()) {
      EXPECT_EQ(said.substr(said.size() - trapped.size()), trapped) << said;
    }
    EXPECT_EQ(said.find("Optimize Again"), std::string::npos) << said;
    // The escape that found nothing lower ended the escaping within the first search's trials,
    // one more at its best point and one restoring the run's.
    EXPECT_GE(CadOptimizerLastRun.escapes, 1);
    EXPECT_LE(CadOptimizerLastRun.lastEscape, CadOptimizerLastRun.firstSearch + 2);
    return worst;
  };
  ShowSavedTarget();
  const plat::Hwnd page = PickOneValuePerWay();
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  const std::vector<std::string> said = Shown();
  ASSERT_EQ(said.size(), 1u);
  const TwoWayValues found = found_values();
  const std::vector<float> optimised = closed_form(found);
  const double worst = expect_trapped_words(said[0], optimised);
  ExpectOptimisedCurveAt(optimised);

  // "OPTIMIZE" again: the schematic still holds the start values, so the same run, to the same
  // values, with the same words.
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  EXPECT_EQ(Shown(), said);
  EXPECT_EQ(found_values(), found);

  // "Accept New Values", then "OPTIMIZE": the run starts from the values found and ends in the
  // same minimum, no lower than before, and says so again.
  plat::ClearMessageBoxRecord();
  Press(page, kOptMainAccept);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(CadValueRecords[woofer_l_]->parameters[1], float(found[0]));
  EXPECT_EQ(CadValueRecords[tweeter_c_]->parameters[2], float(found[3]));
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  EXPECT_EQ(OptimizerOldValues[woofer_l_]->parameters[1], float(found[0]));
  const std::vector<std::string> again = Shown();
  ASSERT_EQ(again.size(), 1u);
  const double worst_again = expect_trapped_words(again[0], closed_form(found_values()));
  EXPECT_GT(worst_again, worst - 0.01);
  std::printf("[ measured ] trapped two-way %.3f dB off, from its values %.3f dB off (%d "
              "evaluations, first search %d)\n",
              worst, worst_again, CadOptimizerLastRun.evaluations, CadOptimizerLastRun.firstSearch);
}

// "Zin [ohm] Constr" at 6 ohm with its weight at 50: the run gives up some of the SPL fit to
// lift the lowest |Zin| of the plain optimum towards 6 ohm.
TEST_F(TwoWayRun, ImpedanceConstraintLiftsTheMinimum) {
  ShowSavedTarget();
  const plat::Hwnd page = PickOneValuePerWay();
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  ASSERT_EQ(Shown(), std::vector<std::string>{"Optimisation completed"});
  const float plain = OptimizerWords.zinMinimum;
  ASSERT_LT(plain, 5.5f);

  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page, kOptMainZinLimit, "6"));
  Press(page, kOptMainConstraintApply);
  ASSERT_EQ(OptimizerSettings.zinConstraintOn, 1);
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  ASSERT_EQ(Shown(), std::vector<std::string>{"Optimisation completed"});
  const float constrained = OptimizerWords.zinMinimum;
  EXPECT_LT(std::abs(constrained - 6.0f), std::abs(plain - 6.0f))
      << "plain " << plain << " ohm, constrained " << constrained << " ohm";
  EXPECT_EQ(plat::GetDlgItemText(page, kOptMainImpedanceLine).rfind("Zmin = 6,   Zin = ", 0), 0u);
}

// "Abort" pressed while the run goes: a tab change and "Lock ALL" that arrive meanwhile are
// refused, the run ends with "Process Aborted", the page answers again and "New Val" shows the
// best point the run reached.
TEST_F(TwoWayRun, AbortDuringTheRun) {
  ShowSavedTarget();
  const plat::Hwnd page = PickOneValuePerWay();
  const plat::Hwnd container = WindowHandle(kWinOptimization);
  static plat::NotifyHeader tab_change{};
  tab_change = {TabContainerControl[kTabOptimization], 0, plat::NotifyCode::TabSelChange};
  plat::PostMessage(container, plat::Msg::Notify, 0, reinterpret_cast<plat::LParam>(&tab_change));
  plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(kOptMainLockAll, 0), 0);
  plat::PostMessage(page, plat::Msg::Command, plat::MakeWParam(kOptMainAbort, 0), 0);
  plat::QueueFileAnswer(target_path_);
  Press(page, kOptMainOptimize);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Process Aborted"});
  EXPECT_EQ(CurrentTabPage, page);
  EXPECT_EQ(plat::TabGetCurSel(container, kContainerTabControlId), 1);
  EXPECT_EQ(ComponentOptimizeFlags[woofer_row_], kOptimizeOn);
  EXPECT_FALSE(CadOptimizerRunning);
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, kOptMainNewValues)));

  // The best point, evaluated once more at the end, is the working set and the new set.
  OptimizerState& state = SharedOptimizerState();
  const std::vector<float> best(state.x, state.x + state.variables);
  ASSERT_EQ(best.size(), 2u);
  plat::ClearMessageBoxRecord();
  Press(page, kOptMainNewValues);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FLOAT_EQ(CadValueRecords[woofer_l_]->parameters[1], best[0]);
  EXPECT_FLOAT_EQ(CadValueRecords[tweeter_c_]->parameters[2], best[1]);
  // The page answers again: a tab change goes through.
  EXPECT_EQ(plat::GetClassName(ClickTab(0)), "CAD_Opt_Targets_Main");
}

}  // namespace cad_optimization_runs_test
}  // namespace kv
