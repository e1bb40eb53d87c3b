// The system sound power and listening window on synthetic turntable sets in two driver
// records, against the power-basis definitions written here and against the crossover's solve.
#include "system/solver/system_ansi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "crossover/solver/sound_power_solve.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "crossover/solver/tests/sound_power_directions.h"
#include "system/solver/system_history.h"

namespace kv::solver_test {
namespace {

using PolarSet = std::function<Cd(int32_t row, int32_t i)>;

void SetTurntable(int32_t kind, const PolarSet& h, const PolarSet& v) {
  TurntablePolarData& t = RecordOfKind(kind).turntable;
  for (int32_t row = 0; row < kTurntableAngleSlots; row++)
    for (int32_t i = 0; i < kGridPoints; i++) {
      const Cd a = row % 2 == 0 ? h(row / 2, i) : Cd(5e3, 0.0);
      const Cd b = row % 2 == 0 ? v(row / 2, i) : Cd(0.0, 5e3);
      t.horizontal_complex[row][i] = {float(a.real()), float(a.imag())};
      t.vertical_complex[row][i] = {float(b.real()), float(b.imag())};
    }
}

float SysSpl(int32_t i) {
  return SystemCurve(LatestCurveSlot(SystemHistory(), kRingSpl))[i];
}

class SystemAnsi : public DriverLoadedTest {
 protected:
  void SetUp() override {
    DriverLoadedTest::SetUp();
    ResetSystemHistory();
    CadNodeCount = 4;
    // Two drivers of 8 ohm behind 2 and 4 ohm: their slots read 8/10 and 8/12 of the input.
    PlaceParts({{15, -1, 1}, {1, 1, 2, {{0, 2}}}, {14, 2, 0}, {1, 1, 3, {{0, 4}}}, {14, 3, 0},
                {18, 0, -1}});
    CadElements[2]->driver_kind = 1;
    CadElements[4]->driver_kind = 4;
    SetTrace(0, "2");
    SetTrace(1, "3");
    SystemDriverSlots.driver_kinds[0] = 1;
    SystemDriverSlots.driver_kinds[1] = 4;
  }

 public:
  static constexpr double kU1 = 0.8, kU2 = 8.0 / 12.0;
};

// The pressure of direction (plane, row) by the two records' sets and the slot voltages.
Cd Pressure(const PolarSet& w, const PolarSet& t, int32_t row, int32_t i) {
  return w(row, i) * SystemAnsi::kU1 + t(row, i) * SystemAnsi::kU2;
}

TEST_F(SystemAnsi, AveragesOnAPowerBasis) {
  struct Case {
    const char* name;
    PolarSet woofer_h, woofer_v, tweeter_h, tweeter_v;
  };
  const PolarSet flat_w = [](int32_t, int32_t) { return Cd(0.5, 0.0); };
  const PolarSet flat_t = [](int32_t, int32_t) { return Cd(0.3, 0.0); };
  // cos of half the angle off axis, deepening with frequency.
  const PolarSet cosine = [](int32_t row, int32_t i) {
    const double a = (row <= 18 ? row : 36 - row) * 10.0 * M_PI / 180.0;
    return Cd(std::pow(std::abs(std::cos(a / 2.0)), 1.0 + i / 150.0), 0.0);
  };
  const PolarSet tweeter_phase = [](int32_t row, int32_t) {
    return std::polar(0.4, 0.2 * row);
  };
  // One silent direction (horizontal 20 degrees) in both records.
  const PolarSet silent_w = [](int32_t row, int32_t) { return Cd(row == 2 ? 0.0 : 0.7, 0.1); };
  const PolarSet silent_t = [](int32_t row, int32_t) { return Cd(row == 2 ? 0.0 : 0.2, -0.3); };
  const std::vector<Case> cases = {
      {"equal magnitudes", flat_w, flat_w, flat_t, flat_t},
      {"cosine directivity", cosine, cosine, tweeter_phase, cosine},
      {"silent direction", silent_w, flat_w, silent_t, flat_t},
  };
  for (const Case& c : cases) {
    SetTurntable(1, c.woofer_h, c.woofer_v);
    SetTurntable(4, c.tweeter_h, c.tweeter_v);
    ResponsePlotMode = kPlotAnsiSoundPower;
    const int32_t at = RingPosition(SystemHistory(), kRingSpl);
    ASSERT_EQ(SolveSystemAnsiAverages(1), 0) << c.name;
    std::vector<float> sp(SystemCurve(LatestCurveSlot(SystemHistory(), kRingSpl)),
                          SystemCurve(LatestCurveSlot(SystemHistory(), kRingSpl)) + kGridPoints);
    EXPECT_STREQ(SystemWindowNameLegends[at], "ANSI Sound Power");
    ResponsePlotMode = kPlotAnsiListenWindow;
    ASSERT_EQ(SolveSystemAnsiAverages(1), 0) << c.name;
    EXPECT_STREQ(SystemWindowNameLegends[(at + 1) % 5], "ANSI Listening Window");
    ASSERT_TRUE(Messages().empty());
    for (const int32_t i : {0, 200, 749}) {
      const double power = SoundPowerOfOrbits(
          [&](int32_t j) { return std::norm(Pressure(c.woofer_h, c.tweeter_h, j, i)); },
          [&](int32_t j) { return std::norm(Pressure(c.woofer_v, c.tweeter_v, j, i)); });
      double window = 0.0;
      for (const int32_t j : {0, 1, 2, 3, 35, 34, 33})
        window += std::norm(Pressure(c.woofer_h, c.tweeter_h, j, i));
      for (const int32_t j : {1, 35}) window += std::norm(Pressure(c.woofer_v, c.tweeter_v, j, i));
      EXPECT_NEAR(sp[i], 10.0 * std::log10(power) - 90.0, 0.01) << c.name << " " << i;
      EXPECT_NEAR(SysSpl(i), 10.0 * std::log10(window / 9.0) - 90.0, 0.01) << c.name << " " << i;
      if (std::string(c.name) == "equal magnitudes") {
        const double on_axis = 20.0 * std::log10(std::abs(Pressure(flat_w, flat_t, 0, i))) - 90.0;
        EXPECT_NEAR(sp[i], on_axis, 2e-4);
        EXPECT_NEAR(SysSpl(i), on_axis, 2e-4);
      }
    }
    // The crossover's solve of the same network: the same routine, the same curves.
    for (const int32_t mode : {kPlotAnsiSoundPower, kPlotAnsiListenWindow}) {
      ResponsePlotMode = mode;
      ASSERT_EQ(SolveCadAnsiResponse(1), 0);
      ASSERT_EQ(SolveSystemAnsiAverages(1), 0);
      for (int32_t i = 0; i < kGridPoints; i++) ASSERT_NEAR(Spl(i), SysSpl(i), 1e-4) << i;
    }
  }
}

// A record without turntable sets: its name in the one box, nothing written.
TEST_F(SystemAnsi, EmptyTurntableSetsAreRefused) {
  SetTurntable(1, [](int32_t, int32_t) { return Cd(1.0, 0.0); },
               [](int32_t, int32_t) { return Cd(1.0, 0.0); });
  ResponsePlotMode = kPlotAnsiSoundPower;
  for (int32_t w = 0; w < 770; w++) SystemPlotHistory[0][w] = 0.25f;
  EXPECT_EQ(SolveSystemAnsiAverages(1), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "UNABLE TO EXECUTE\nThe Tweeter Driver Record Holds No Turntable "
                            "(Polar) Data"});
  for (int32_t w = 0; w < 770; w++) ASSERT_EQ(SystemPlotHistory[0][w], 0.25f);
  EXPECT_EQ(SystemRingIndexes[kRingSpl], 0);
  // The sets a record holds before any turntable measurement (1e-6 + 0j) are no data either.
  plat::ClearMessageBoxRecord();
  SetDefaultTurntablePolarData(RecordOfKind(4).turntable);
  EXPECT_EQ(SolveSystemAnsiAverages(1), 1);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(SystemRingIndexes[kRingSpl], 0);
}

}  // namespace
}  // namespace kv::solver_test
