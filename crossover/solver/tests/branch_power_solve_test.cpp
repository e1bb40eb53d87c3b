// SolveCadBranchPower: the figure of each element kind for a current known by hand (the element
// alone across the input, or behind a known series part), the entry rules, the branch numbering
// and the refusals.
#include "crossover/solver/branch_power_solve.h"

#include <gtest/gtest.h>

#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "numerics/constants.h"

namespace kv::solver_test {
namespace {

constexpr double kScale = 16.65;
constexpr double kSource = 1e-5;

class BranchPower : public DriverLoadedTest {
 protected:
  void SetUp() override {
    DriverLoadedTest::SetUp();
    BranchPowerSelection = BranchPowerSelectionRecord{};
  }
  static void Select(int32_t entry, const char* text) {
    CopyFieldText(BranchPowerSelection.branch_texts[entry], text);
    BranchPowerSelection.on_flags[entry] = 1;
  }
  static float Figure(int32_t entry, int32_t i) { return CadCurve(kBranchPowerBase + entry)[i]; }
  // The grid point nearest f.
  static int32_t Nearest(double f) {
    int32_t best = 0;
    for (int32_t i = 1; i < kGridPoints; i++)
      if (std::abs(FrequencyGrid[i] - f) < std::abs(FrequencyGrid[best] - f)) best = i;
    return best;
  }
};

TEST_F(BranchPower, ResistorAcrossTheInputAndTheInputVoltage) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8}}}, {18, 0, -1}});
  Select(0, "0");
  struct Case {
    const char* volts;
    double figure;
  };
  const double at283 = kScale * std::pow(2.83 / (8.0 + kSource), 2) * 8.0;
  const Case cases[] = {{"2.83", at283},
                        {"5.66", 4.0 * at283},
                        {" 1e1", kScale * std::pow(10.0 / (8.0 + kSource), 2) * 8.0},
                        // The range's ends: 1 mV and 1000 V.
                        {"0.001", kScale * std::pow(0.001 / (8.0 + kSource), 2) * 8.0},
                        {"1000", kScale * std::pow(1000.0 / (8.0 + kSource), 2) * 8.0}};
  for (const Case& c : cases) {
    CopyFieldText(BranchPowerSelection.input_voltage, c.volts);
    ASSERT_EQ(SolveCadBranchPower(), 0);
    for (int32_t i : {0, 400, 749})
      EXPECT_NEAR(Figure(0, i), c.figure, 1e-5 * c.figure + 1e-9) << c.volts;
  }
  EXPECT_NEAR(at283, 16.67, 0.01);
}

// A voltage text that is no one number within 1 mV..1000 V is refused with its message before
// anything is solved: the buffers keep what they held.
TEST_F(BranchPower, InputVoltageOutOfRangeIsRefusedBeforeSolving) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8}}}, {18, 0, -1}});
  Select(0, "0");
  const char* const refused[][2] = {
      {"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},      {"abc", "abc"},
      {"5x", "5x"},   {"7 7", "7 7"}, {"0", "0"},           {"-2.83", "-2.83"},
      {"0.0009", "0.0009"}, {"1000.1", "1000.1"}};
  for (const auto& [typed, shown] : refused) {
    SCOPED_TRACE(typed);
    plat::ClearMessageBoxRecord();
    CopyFieldText(BranchPowerSelection.input_voltage, typed);
    CadCurve(kBranchPowerBase)[0] = 7.0f;
    CadCurve(kBranchPowerBase)[kCurvePenWord] = -1.0f;
    EXPECT_EQ(SolveCadBranchPower(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Input Voltage ") + shown +
                                                   " Out Of Range (0.001-1000 V)"});
    EXPECT_EQ(CadCurve(kBranchPowerBase)[0], 7.0f);
    EXPECT_EQ(CadCurve(kBranchPowerBase)[kCurvePenWord], -1.0f);
  }
}

// Each kind alone across the input at 2.83 V: the current is 2.83 / Z by hand, and the figure
// 16.65 |I^2 x factor|.
TEST_F(BranchPower, FigureOfEachKind) {
  const double v = 2.83;
  const int32_t i_rl = Nearest(1273.0), i_rlc = Nearest(1591.5);
  struct Case {
    const char* name;
    CircuitPart part;
    int32_t point;
    std::function<double(double)> figure;  // of f
  };
  auto current = [&](Cd z) { return v / (z + kSource); };
  const Case cases[] = {
      {"capacitor",
       {3, 1, 0, {{2, 10}}},
       300,
       [](double) { return kScale * std::sqrt(2.0) * 1e-9; }},
      {"shorted resistor",
       {1, 1, 0, {{0, 8}, {14, 1}}},
       300,
       [&](double) { return kScale * 1e-5 * std::norm(current(0.0)); }},  // an exact short
      {"open resistor",
       {1, 1, 0, {{0, 8}, {14, 2}}},
       300,
       [&](double) { return kScale * 1e8 * std::norm(current(1e10)); }},
      {"series R and L",
       {5, 1, 0, {{0, 0.5f}, {1, 1.0f}}},
       500,
       [&](double f) { return kScale * 0.5 * std::norm(current(0.5 + ZL(f, 1.0))); }},
      {"R parallel to L near 1273 Hz",
       {8, 1, 0, {{0, 8}, {1, 1}}},
       i_rl,
       [&](double f) {
         const double x = (kv::kExactTwoPi * 1e-3) * f;
         return kScale * std::norm(current(Parallel(8.0, Cd(0, x)))) * x / std::hypot(8.0, x);
       }},
      {"R, L and C in parallel at resonance",
       {12, 1, 0, {{0, 8}, {1, 1}, {2, 10}}},
       i_rlc,
       [&](double f) {
         const Cd z = Parallel(Parallel(8.0, ZL(f, 1)), ZC(f, 10));
         const double x = (kv::kExactTwoPi * 1e-3) * f, b = (kv::kExactTwoPi * 1e-5) * f,
                      h = 1.0 - x * b;
         return kScale * std::norm(current(z)) * std::abs(Cd(x * x, x * 8.0 * h)) /
                (64.0 * h * h + x * x);
       }},
      {"R parallel to C",
       {10, 1, 0, {{0, 8}, {2, 10}}},
       600,
       [&](double f) {
         const double b = (kv::kExactTwoPi * 1e-5) * f;
         return kScale * std::norm(current(Parallel(8.0, ZC(f, 10)))) / std::hypot(1.0, b * 8.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    PlaceParts({{15, -1, 1}, c.part, {18, 0, -1}});
    Select(0, "0");
    ASSERT_EQ(SolveCadBranchPower(), 0);
    const double want = c.figure(FrequencyGrid[c.point]);
    EXPECT_NEAR(Figure(0, c.point), want, 1e-4 * want);
  }
}

// At the resonance of the parallel R, L and C nearly all of the current flows in R, and the
// R || L factor is about 0.5 + j 0.5 near 1273 Hz.
TEST_F(BranchPower, ParallelFactorsAtTheirMarks) {
  FrequencyGrid[0] = 1273.2f;
  FrequencyGrid[1] = 1591.5f;
  PlaceParts({{15, -1, 1}, {8, 1, 0, {{0, 8}, {1, 1}}}, {18, 0, -1}});
  Select(0, "0");
  ASSERT_EQ(SolveCadBranchPower(), 0);
  const double i2 = std::norm(2.83 / Parallel(8.0, Cd(0, (kv::kExactTwoPi * 1e-3) * 1273.2)));
  EXPECT_NEAR(Figure(0, 0) / (kScale * i2), std::sqrt(0.5), 2e-3);
  ClearCad();
  PlaceParts({{15, -1, 1}, {12, 1, 0, {{0, 8}, {1, 1}, {2, 10}}}, {18, 0, -1}});
  ASSERT_EQ(SolveCadBranchPower(), 0);
  EXPECT_NEAR(Figure(0, 1) / (kScale * std::norm(2.83 / 8.0)), 1.0, 2e-3);
}

// A driver of 6 + j4 ohm fed by 2.83 V: 16.65 |I|^2 |Z|, about 18.5.
TEST_F(BranchPower, DriverFollowsItsWholeImpedance) {
  PlaceParts({{15, -1, 1}, {14, 1, 0}, {18, 0, -1}});
  CadElements[1]->driver_kind = 5;
  DriverRecord& r = RecordOfKind(5);
  for (int32_t i = 0; i < kGridPoints; i++) {
    r.curves.impedance_real[i] = 6.0f;
    r.curves.impedance_imag[i] = 4.0f;
  }
  Select(0, "0");
  ASSERT_EQ(SolveCadBranchPower(), 0);
  const double want = kScale * std::norm(2.83 / Cd(6.0 + kSource, 4.0)) * std::abs(Cd(6, 4));
  EXPECT_NEAR(Figure(0, 200), want, 1e-4 * want);
  EXPECT_NEAR(want, 18.5, 0.1);
}

// Branch numbers count the passive elements in list order (a type 24 first makes the resistor
// branch 1); an entry off or "*" reads branch 0; a number without a branch gives 0; all ten
// buffers get values and their pens.
TEST_F(BranchPower, EntriesAndBranchNumbers) {
  PlaceParts({{15, -1, 1},
              {24, 1, 2, {{0, 100}, {1, 100}}},
              {1, 2, 0, {{0, 4}}},
              {1, 2, 0, {{0, 12}}},
              {18, 0, -1}});
  Select(0, "1");
  Select(1, "2");
  CopyFieldText(BranchPowerSelection.branch_texts[2], "2");  // off: branch 0
  Select(3, "*");
  Select(4, "7");
  Select(5, "-1");
  for (int32_t k = 0; k < kBranchEntries; k++) CadCurve(kBranchPowerBase + k)[300] = 99.0f;
  ASSERT_EQ(SolveCadBranchPower(), 0);
  const double f = FrequencyGrid[300];
  const Cd z24 = Parallel(100.0, ZL(f, 100));
  const Cd total = 2.83 / (z24 + Parallel(4.0, 12.0) + kSource);
  const Cd v2 = total * Parallel(4.0, 12.0);
  const double p4 = kScale * std::norm(v2 / 4.0) * 4.0, p12 = kScale * std::norm(v2 / 12.0) * 12.0;
  const double x = 0.6283185 * f;
  const double p24 = kScale * std::norm(total) * x / std::hypot(100.0, x);
  EXPECT_NEAR(Figure(0, 300), p4, 1e-4 * p4);
  EXPECT_NEAR(Figure(1, 300), p12, 1e-4 * p12);
  EXPECT_NEAR(Figure(2, 300), p24, 1e-4 * p24);
  EXPECT_NEAR(Figure(3, 300), p24, 1e-4 * p24);
  EXPECT_EQ(Figure(4, 300), 0.0f);
  EXPECT_EQ(Figure(5, 300), 0.0f);
  EXPECT_NEAR(Figure(9, 300), p24, 1e-4 * p24);
  for (int32_t k = 0; k < kBranchEntries; k++)
    EXPECT_EQ(CadCurve(kBranchPowerBase + k)[kCurvePenWord], float(PenColourTable[k + 1].red)) << k;
}

TEST_F(BranchPower, RefusalsLeaveTheBuffers) {
  struct Case {
    const char* name;
    CircuitPart part;
    const char* message;
  };
  const Case cases[] = {
      {"variable L", {19, 1, 0, {{0, 1}, {1, 1}}}, kVariableElementsRefused},
      {"amplifier without output resistance",
       {21, 1, 2, {{0, 1}, {1, 1}, {2, 0}}},
       "Please reconnect network differently 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    plat::ClearMessageBoxRecord();
    PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8}}}, c.part, {18, 0, -1}});
    Select(0, "0");
    CadCurve(kBranchPowerBase)[0] = 7.0f;
    CadCurve(kBranchPowerBase)[kCurvePenWord] = -1.0f;
    EXPECT_EQ(SolveCadBranchPower(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(CadCurve(kBranchPowerBase)[0], 7.0f);
    EXPECT_EQ(CadCurve(kBranchPowerBase)[kCurvePenWord], -1.0f);
  }
}

}  // namespace
}  // namespace kv::solver_test
