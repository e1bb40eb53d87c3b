// The crossover's off-axis plot modes with the system's factors: two drivers on the per-trace
// path against their responses times the point-source closed form and the diffraction of their
// centres, in modes 2, 4 and 5; the calculator's directivity option leaves them unchanged.
#include <gtest/gtest.h>

#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"
#include "system/solver/system_response.h"
#include "system/solver/tests/listening_fixture.h"

namespace kv::solver_test {
namespace {

constexpr double kSource = 1e-5;  // the driver solves' source resistance

class OffAxisModes : public DriverLoadedTest {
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
  DriverPathFactorHooks saved_;
};

// A woofer and a tweeter element on one node; slots 1 and 2 at 20 and 45 cm on the baffle,
// heard 10 degrees up and 5 to the side at 1.5 m.
TEST_F(OffAxisModes, DriversTimesTheirPathAndDiffraction) {
  PlaceParts({{15, -1, 1}, {14, 1, 0}, {14, 1, 0}, {18, 0, -1}});
  CadElements[1]->driver_kind = 1;
  CadElements[2]->driver_kind = 4;
  const DriverModel eight{8.0, 0.0};
  auto woofer = [](double f) { return Cd(1.0, 0.0) / Cd(1.0, 200.0 / f); };
  auto tweeter = [](double f) { return Cd(0.0, f / 3000.0) / Cd(1.0, f / 3000.0); };
  SetDriver(1, woofer, "90", eight);
  SetDriver(4, tweeter, "90", eight);
  SetTrace(0, "1");
  SetTrace(1, "1");
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 4;
  for (int32_t k = 1; k <= kDriverSlotCount; k++)
    CopyFieldText(RecordOf(k).parameters.diameter, "12");
  PlaceSlot(1, 250.0f, 200.0f);
  PlaceSlot(2, 250.0f, 450.0f);
  ListeningVertical() = 100;
  ListeningHorizontal() = 95;
  ListeningDistanceMm() = 1500;
  const MicrophoneCm l = ComputeMicrophonePosition();
  const double r1 = std::sqrt(std::pow(l.x - 25.0, 2) + std::pow(l.y - 20.0, 2) + l.z * l.z);
  const double r2 = std::sqrt(std::pow(l.x - 25.0, 2) + std::pow(l.y - 45.0, 2) + l.z * l.z);
  // Two loads of 8 ohm on the input: the trace voltage of both slots.
  const double v = 4.0 / (4.0 + kSource);
  std::vector<Cd> d1(kGridPoints), d2(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; i++) {
    d1[i] = CentreDiffraction(25.0f, 20.0f, i);
    d2[i] = CentreDiffraction(25.0f, 45.0f, i);
  }
  struct Case {
    int32_t mode;
    bool voltage;
    bool response;
  };
  for (const Case c :
       {Case{kPlotOffAxisDiffraction, false, true}, Case{kPlotOffAxisFiltered, true, true},
        Case{kPlotOffAxisDiffractionOnly, false, false}}) {
    for (const int32_t directivity : {0, 1}) {
      DiffractionOptions.directivity = directivity;
      ResponsePlotMode = c.mode;
      ASSERT_EQ(SolveCadSplResponse(1), 0);
      EXPECT_TRUE(Messages().empty());
      for (int32_t i = 0; i < kGridPoints; i++) {
        const double f = FrequencyGrid[i];
        const Cd a = c.response ? woofer(f) * PointSource(f, r1) : 1.0;
        const Cd b = c.response ? tweeter(f) * PointSource(f, r2) : 1.0;
        const Cd h = (a * d1[i] + b * d2[i]) * (c.voltage ? v : 1.0);
        ASSERT_NEAR(Spl(i), Db(h), 0.01) << "mode " << c.mode << " at " << f << " Hz";
        double dp = Phase(i) - std::arg(h) * kCurveDegreesPerRadian;
        dp -= 360.0 * std::round(dp / 360.0);
        ASSERT_LT(std::abs(dp), 0.1) << "mode " << c.mode << " at " << f << " Hz";
      }
    }
  }
}

// Under the PISTON model a round driver whose diameter is not given (empty or 0) or under 1 cm
// has no circle to sum: in modes 2, 4 and 5 the crossover's solve and the system's refuse it as
// the diffraction calculator does, and draw nothing, where it read as a point at its centre
// (0 dB off axis where a 25 cm piston is 16-26 dB down). A ribbon is summed over its own sizes.
TEST_F(OffAxisModes, APistonWithoutADiameterIsRefused) {
  SourceModel() = 1;
  PlaceParts({{15, -1, 1}, {14, 1, 0}, {18, 0, -1}});
  CadElements[1]->driver_kind = 1;
  auto woofer = [](double f) { return Cd(1.0, 0.0) / Cd(1.0, 200.0 / f); };
  SetDriver(1, woofer, "90", DriverModel{8.0, 0.0});
  SetTrace(0, "1");
  SystemDriverSlots.driver_kinds[0] = 1;
  for (int32_t k = 1; k < kCadTraceSlots; k++) SystemDriverSlots.on_flags[k] = 0;
  PlaceSlot(1, 250.0f, 200.0f);
  ListeningDistanceMm() = 1500;
  for (const char* diameter : {"", "0", "0.8"}) {
    for (int32_t k = 0; k <= kDriverSlotCount; k++)
      CopyFieldText(RecordOf(k).parameters.diameter, diameter);
    for (const int32_t mode :
         {kPlotOffAxisDiffraction, kPlotOffAxisFiltered, kPlotOffAxisDiffractionOnly}) {
      SCOPED_TRACE(::testing::Message() << "'" << diameter << "' mode " << mode);
      ResponsePlotMode = mode;
      plat::ClearMessageBoxRecord();
      EXPECT_EQ(SolveCadSplResponse(1), 1);
      EXPECT_EQ(Messages(), std::vector<std::string>{"Driver's Dia Data Error (< 1cm)"});
      plat::ClearMessageBoxRecord();
      ResetSystemHistory();
      EXPECT_EQ(SolveSystemResponse(1), 1);
      EXPECT_EQ(Messages(), std::vector<std::string>{"Driver's Dia Data Error (< 1cm)"});
    }
  }
  // The same driver as a ribbon, and with a diameter of 1 cm, is summed.
  for (int32_t k = 0; k <= kDriverSlotCount; k++) {
    CopyFieldText(RecordOf(k).parameters.diameter, "0");
    CopyFieldText(RecordOf(k).parameters.ribbon_width, "1.5");
    CopyFieldText(RecordOf(k).parameters.ribbon_height, "6");
  }
  ResponsePlotMode = kPlotOffAxisDiffraction;
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(SolveCadSplResponse(1), 0);
  EXPECT_TRUE(Messages().empty());
  for (int32_t k = 0; k <= kDriverSlotCount; k++) {
    CopyFieldText(RecordOf(k).parameters.diameter, "1");
    CopyFieldText(RecordOf(k).parameters.ribbon_width, "0");
  }
  EXPECT_EQ(SolveCadSplResponse(1), 0);
  EXPECT_TRUE(Messages().empty());
}

// The sweeps of the polar sets, the power page and the balloon divide the drivers by their
// diffraction at the listening point and solve at every angle. A POINT driver 20 cm below the
// pivot, heard at 1 m in the vertical plane: at each angle its level is its response times the
// point source of the path from the geometry, 100 / r e^(-jkr), once, and the diffraction of
// that angle over the diffraction of the listening point. The sums' direct terms 2 / r0 carried
// the distance law a second time: r0(listening) / r0(angle), +2.1 dB at -90 degrees.
TEST_F(OffAxisModes, SweptAnglesCarryTheDistanceLawOnce) {
  PlaceParts({{15, -1, 1}, {14, 1, 0}, {18, 0, -1}});
  CadElements[1]->driver_kind = 1;
  SetDriver(1, [](double) { return Cd(1.0, 0.0); }, "90", DriverModel{8.0, 0.0});
  SetTrace(0, "1");
  SystemDriverSlots.driver_kinds[0] = 1;
  for (int32_t k = 1; k < kCadTraceSlots; k++) SystemDriverSlots.on_flags[k] = 0;
  PlaceSlot(1, 250.0f, 350.0f);
  ListeningDistanceMm() = 1000;
  ResponsePlotMode = kPlotOffAxisDiffraction;
  std::vector<Cd> at_listening(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; i++) at_listening[i] = CentreDiffraction(25.0f, 35.0f, i);
  ASSERT_EQ(ApplyListeningGeometryToDrivers(1), 0);
  for (const int32_t vertical : {0, 30, 90, 150, 180}) {
    ListeningVertical() = vertical;
    const MicrophoneCm l = ComputeMicrophonePosition();
    const double r = std::sqrt(std::pow(l.x - 25.0, 2) + std::pow(l.y - 35.0, 2) + l.z * l.z);
    ASSERT_EQ(SolveCadSplResponse(1), 0);
    ResetSystemHistory();
    ASSERT_EQ(SolveSystemResponse(1), 0);
    const float* system = SystemCurve(LatestCurveSlot(SystemHistory(), kRingSpl));
    for (int32_t i = 0; i < kGridPoints; i += 7) {
      const double f = FrequencyGrid[i];
      const Cd h = PointSource(f, r) * CentreDiffraction(25.0f, 35.0f, i) / at_listening[i];
      ASSERT_NEAR(Spl(i), Db(h), 0.01) << vertical << " degrees at " << f << " Hz";
      ASSERT_NEAR(system[i], Db(h), 0.01) << "system, " << vertical << " degrees at " << f;
    }
  }
  ListeningVertical() = 90;
  ApplyListeningGeometryToDrivers(0);
}

}  // namespace
}  // namespace kv::solver_test
