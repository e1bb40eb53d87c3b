// The one-bin system solve: a vertical sweep in mode 0 against two point sources, the modes
// without listening factors against the full solve at the same bin, and its refusals.
#include "system/solver/system_power_at_bin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_response.h"
#include "system/solver/tests/listening_fixture.h"

namespace kv::solver_test {
namespace {

constexpr double kSystemSource = 0.001;  // ohm, the system solves' source resistance

int32_t BinOf(double f) {
  int32_t n = 0;
  while (n + 1 < kGridPoints && FrequencyGrid[n + 1] <= f) n++;
  return n;
}

double Level(float power) {
  return 10.0 * std::log10(double(power) + 1e-13);
}

class PowerAtBin : public DriverLoadedTest {
 protected:
  void SetUp() override {
    DriverLoadedTest::SetUp();
    ResetListeningSetup();
    ASSERT_EQ(PrepareBaffleEdges(), 0);
    saved_ = InstalledDriverPathFactorHooks();
    InstallDriverPathFactorHooks(
        {ComputeDriverDirectResponse, ComputeDriverDiffractedResponse, ListeningDriversRefusal});
  }
  void TearDown() override { InstallDriverPathFactorHooks(saved_); }

  // A woofer and a tweeter element of 8 ohm on the input node; slots 1 and 2 read that node,
  // placed at X = 25 cm and Y = 20 and 40 cm.
  void TwoSourcesOnOneNode() {
    ClearCad();
    PlaceParts({{15, -1, 1}, {14, 1, 0}, {14, 1, 0}, {18, 0, -1}});
    CadElements[1]->driver_kind = 1;
    CadElements[2]->driver_kind = 4;
    SetDriver(1, [](double f) { return Cd(1.0, 0.0) / Cd(1.0, 200.0 / f); }, "90", {8.0, 0.0});
    SetDriver(4, [](double f) { return Cd(0.0, f / 3000.0) / Cd(1.0, f / 3000.0); }, "90",
              {8.0, 0.0});
    SetTrace(0, "1");
    SetTrace(1, "1");
    SystemDriverSlots.driver_kinds[0] = 1;
    SystemDriverSlots.driver_kinds[1] = 4;
    SystemDriverSlots.on_flags[0] = SystemDriverSlots.on_flags[1] = 1;
    PlaceSlot(1, 250.0f, 200.0f);
    PlaceSlot(2, 250.0f, 400.0f);
  }
  DriverPathFactorHooks saved_;
};

// Local minima of a sampled curve (interior points only).
std::vector<int32_t> Nulls(const std::vector<double>& v) {
  std::vector<int32_t> at;
  for (size_t j = 1; j + 1 < v.size(); j++)
    if (v[j] < v[j - 1] && v[j] <= v[j + 1]) at.push_back(int32_t(j));
  return at;
}

// Mode 0, POINT, all delays: each slot is its voltage times a point source at its place, so the
// vertical sweep at 1 kHz is |U (e^-jkr1 / r1 + e^-jkr2 / r2)|^2 with the paths of each angle;
// without delays it is a circle at |U1 + U2|^2.
TEST_F(PowerAtBin, ModeZeroSweepIsTwoPointSources) {
  TwoSourcesOnOneNode();
  ResponsePlotMode = kPlotCrossoverOnly;
  SourceModel() = 0;
  AcousticDelayMode() = 1;
  const int32_t n = BinOf(1000.0);
  const double f = FrequencyGrid[n];
  const double u = 4.0 / (4.0 + kSystemSource);
  std::vector<double> truth(180), got(180);
  SystemBinSolve solve;
  ASSERT_EQ(solve.Prepare(n), 0);
  for (int32_t j = 0; j < 180; j++) {
    ListeningVertical() = j;
    const MicrophoneCm l = ComputeMicrophonePosition();
    auto r = [&](double y) {
      return std::sqrt(std::pow(l.x - 25.0, 2) + std::pow(l.y - y, 2) + l.z * l.z);
    };
    truth[size_t(j)] = 20.0 * std::log10(std::abs(u * (PointSource(f, r(20.0)) + PointSource(f, r(40.0)))));
    got[size_t(j)] = Level(SolveSystemPowerAtBin(0, n));
    EXPECT_EQ(solve.PowerAt(), SolveSystemPowerAtBin(0, n)) << j;  // prepared once, same power
  }
  const double top = *std::max_element(truth.begin(), truth.end());
  for (int32_t j = 0; j < 180; j++)
    if (truth[size_t(j)] > top - 40.0) {
      EXPECT_NEAR(got[size_t(j)], truth[size_t(j)], 0.01) << j;
    }
  const std::vector<int32_t> a = Nulls(truth), b = Nulls(got);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); i++) EXPECT_LE(std::abs(a[i] - b[i]), 1);
  EXPECT_TRUE(Messages().empty());

  AcousticDelayMode() = 0;
  const double circle = 20.0 * std::log10(2.0 * u);
  for (const int32_t j : {0, 45, 90, 135, 179}) {
    ListeningVertical() = j;
    EXPECT_NEAR(Level(SolveSystemPowerAtBin(0, n)), circle, 1e-4) << j;
  }
}

// Modes that do not read the listening point: the power equals the full solve's sum at the same
// bin for every direction.
TEST_F(PowerAtBin, EqualsTheFullSolveWhereDirectionPlaysNoPart) {
  TwoSourcesOnOneNode();
  for (const int32_t kind : {1, 4})
    for (int32_t q = 0; q < kPolarAngles; q++) {
      SetPolarSlot(kind, kPolarHorizontalBase + q, [q](int32_t i) { return -0.1 * q - 1e-3 * i; },
                   [q](int32_t i) { return 3.0 * q + 0.2 * i; });
      SetPolarSlot(kind, kPolarVerticalBase + q, [q](int32_t i) { return -0.2 * q + 1e-3 * i; },
                   [q](int32_t i) { return -2.0 * q + 0.1 * i; });
    }
  SystemDriverSlots.polar_angle_indexes[0] = 12;
  SystemDriverSlots.polar_angle_indexes[1] = 37;
  ListeningWindowIndex = 4;
  for (const int32_t mode : {1, 3, 6, 7, 8, 9}) {
    ResponsePlotMode = mode;
    ListeningVertical() = ListeningHorizontal() = 90;
    ASSERT_EQ(SolveSystemResponse(0), 0) << mode;
    for (const int32_t n : {0, 200, 517, 749}) {
      const ComplexPair h = EnclosureTransferBuffer[n];
      const double full = 10.0 * std::log10(double(h.re) * h.re + double(h.im) * h.im);
      for (const int32_t v : {0, 30, 90, 170})
        for (const int32_t hz : {10, 90, 150}) {
          ListeningVertical() = v;
          ListeningHorizontal() = hz;
          EXPECT_NEAR(10.0 * std::log10(double(SolveSystemPowerAtBin(0, n))), full, 1e-4)
              << "mode " << mode << " bin " << n;
        }
    }
  }
  EXPECT_TRUE(Messages().empty());
}

// Every refusal: exactly -1.0 and one message.
TEST_F(PowerAtBin, RefusalsReturnMinusOneWithTheirMessage) {
  struct Case {
    const char* name;
    void (*setup)();
    const char* message;  // null: the check's own
  };
  const Case cases[] = {
      {"sound power", [] { ResponsePlotMode = kPlotAnsiSoundPower; }, kSystemOptionNotImplemented},
      {"listen window", [] { ResponsePlotMode = kPlotAnsiListenWindow; },
       kSystemOptionNotImplemented},
      {"no type", [] { for (int32_t& k : SystemDriverSlots.driver_kinds) k = 0; },
       kDriverTypeNotNominated},
      {"no driver response",
       [] {
         CadElements[1]->driver_kind = 0;
         CadElements[2]->driver_kind = 0;
         CurrentDriverRecord->spl_complex_valid = 0;
       },
       kNoDriverResponse},
  };
  for (const Case& c : cases) {
    TwoSourcesOnOneNode();
    ResponsePlotMode = kPlotCrossoverOnly;
    plat::ClearMessageBoxRecord();
    c.setup();
    EXPECT_EQ(SolveSystemPowerAtBin(0, 100), -1.0f) << c.name;
    ASSERT_EQ(Messages().size(), 1u) << c.name;
    EXPECT_EQ(Messages()[0], c.message) << c.name;
  }
}

// Under PISTON each driver is summed over its circle: a round driver whose diameter is not given
// (empty or 0) or under 1 cm is refused in every mode that takes a factor, mode 0 included,
// whose direct factors alone sum the circle (it was heard there as its centre point, 0 dB off
// axis where a 20 cm piston is 16-26 dB down); the modes without factors run. Under POINT the
// driver is its centre, which needs no diameter: every mode runs without a word.
TEST_F(PowerAtBin, APistonWithoutADiameterIsRefusedWhereverAFactorIsTaken) {
  const int32_t factorModes[] = {kPlotCrossoverOnly, kPlotOffAxisDiffraction, kPlotOffAxisFiltered,
                                 kPlotOffAxisDiffractionOnly};
  for (const char* diameter : {"", "0", "0.8"}) {
    for (const int32_t model : {1, 0}) {
      for (const int32_t mode : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(::testing::Message() << "'" << diameter << "' model " << model << " mode "
                                          << mode);
        TwoSourcesOnOneNode();
        CopyFieldText(RecordOf(4).parameters.diameter, "20");
        CopyFieldText(RecordOf(1).parameters.diameter, diameter);
        SourceModel() = model;
        ResponsePlotMode = mode;
        plat::ClearMessageBoxRecord();
        const bool refused =
            model == 1 && std::find(std::begin(factorModes), std::end(factorModes), mode) !=
                              std::end(factorModes);
        const float p = SolveSystemPowerAtBin(0, 300);
        if (refused) {
          EXPECT_EQ(p, kPowerAtBinFailed);
          EXPECT_EQ(Messages(), std::vector<std::string>{kListeningDiameterError});
        } else {
          EXPECT_GT(p, 0.0f);
          EXPECT_TRUE(Messages().empty());
        }
      }
    }
  }
  // The woofer's slot switched off: only the drivers the sum takes are asked for a diameter.
  SourceModel() = 1;
  ResponsePlotMode = kPlotCrossoverOnly;
  SystemDriverSlots.on_flags[0] = 0;
  plat::ClearMessageBoxRecord();
  EXPECT_GT(SolveSystemPowerAtBin(0, 300), 0.0f);
  EXPECT_TRUE(Messages().empty());
}

// All slots off (kinds set): each adds 1e-13 + 1e-13j, so 10 x that: 2e-24, -130 dB.
TEST_F(PowerAtBin, AllSlotsOffIsTheFloor) {
  TwoSourcesOnOneNode();
  ResponsePlotMode = kPlotCrossoverOnly;
  for (int32_t& on : SystemDriverSlots.on_flags) on = 0;
  const float p = SolveSystemPowerAtBin(0, 300);
  EXPECT_NEAR(p, 2e-24, 1e-29);
  EXPECT_NEAR(Level(p), -130.0, 1e-3);
}

}  // namespace
}  // namespace kv::solver_test
