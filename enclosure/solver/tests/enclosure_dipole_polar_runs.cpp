// The polar runs: a symmetric H-frame at low frequency against two equal point sources (the
// cosine law, front and back alike), a U-frame against its cone and the channel's opening
// written here, the absolute level on the axis from the driver's own circuit (one driver and
// the drivers of each configuration), the grid point
// whose crossover value the run takes, the ring of five runs per frame and its pens, and the
// data errors that leave the store alone.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/dipole_families.h"
#include "enclosure/solver/tests/dipole_fixture.h"
#include "numerics/constants.h"
#include "store/preferences.h"

namespace kv::testing {
namespace {

class DipolePolarTest : public DipoleTest {
 protected:
  std::vector<float> Run(DipoleFrame frame, int32_t buffer) {
    EXPECT_EQ(frame == DipoleFrame::H ? ComputeHDipolePolarCurves(0) : ComputeUDipolePolarCurves(0),
              0);
    const float* b = DipolePolarStore[buffer];
    return std::vector<float>(b, b + kDipolePolarAngles);
  }
};

// The exact paths from the openings at (+-L/2, 0) to the point at R = L/2 + 1 m, angle n.
struct Paths {
  double front, rear;
};
Paths ExactPaths(double length, int32_t degrees) {
  const double r = length / 2.0 + 1.0, t = degrees * kTestPi / 180.0;
  const double x = r * std::cos(t), y = r * std::sin(t);
  return {std::hypot(x - length / 2.0, y), std::hypot(x + length / 2.0, y)};
}

// The level at angle n of N drivers in the frame from the driver's own circuit: P = N pg f
// 50000 U Q with U = 1 / (driver branch + N x both ducts), the driver's compliance at 344 m/s,
// pg from each driver's input power, Q the two openings' flows over their paths at angle n.
double CircuitLevel(const VentedDesign& v, const FrameDesign& frame, double f, int32_t n,
                    int32_t drivers, double pinShare) {
  const double sd = ModelSd(v), w = kExactTwoPi * f;
  const LineCircuit rear = FrameDuct(frame, frame.rear, sd, 344.0, w);
  const LineCircuit front = FrameDuct(frame, frame.length - frame.rear, sd, 344.0, w);
  const cd u = 1.0 / (DriverBranch(v, 344.0, w) + double(drivers) * (rear.zin + front.zin));
  const double pg = std::sqrt(v.re * v.pin * pinShare) * v.Bl() / (v.re * sd);
  const Paths p = ExactPaths(frame.length, n);
  const cd q = front.share * std::exp(cd(0.0, -w * p.front / 344.0)) -
               rear.share * std::exp(cd(0.0, -w * p.rear / 344.0));
  // 1 m into half space: |p| = rho f |U|, in units of 2e-5 Pa.
  return 20.0 * std::log10(std::abs(drivers * pg * f * kRho / 2e-5 * u * q));
}

TEST_F(DipolePolarTest, SymmetricFrameAtLowFrequencyFollowsTheCosineLaw) {
  PolarFrequency(20.0);
  for (double length : {0.2, 0.3}) {
    SCOPED_TRACE(length);
    SetFrame({0.25, length, length / 2.0, 0.0});
    const std::vector<float> level = Run(DipoleFrame::H, DipolePolarRunIndex[1]);
    for (int32_t n : {0, 30, 45, 60, 120, 135, 150, 180, 210, 240, 300, 330}) {
      const double c = std::fabs(std::cos(n * kTestPi / 180.0));
      EXPECT_NEAR(level[n] - level[0], 20.0 * std::log10(c), 0.1) << n;
    }
    EXPECT_NEAR(level[60] - level[0], -6.02, 0.1);
    EXPECT_NEAR(level[180], level[0], 0.01);
    EXPECT_LT(level[90] - level[0], -60.0);
    EXPECT_LT(level[270] - level[0], -60.0);
  }
}

TEST_F(DipolePolarTest, UFrameIsItsConeLessTheChannelsOpening) {
  const FrameDesign frame{0.3, 0.5, 0.0, 0.0};
  SetFrame(frame);
  const double sd = ModelSd(Woofer());
  for (double f : {50.0, 150.0, 400.0}) {
    SCOPED_TRACE(f);
    PolarFrequency(f);
    const std::vector<float> level = Run(DipoleFrame::U, 5 + DipolePolarRunIndex[0]);
    const double w = kExactTwoPi * f;
    const cd m = FrameDuct(frame, frame.length, sd, 344.0, w).share;
    auto source = [&](int32_t n) {
      const Paths p = ExactPaths(frame.length, n);
      return std::abs(std::exp(cd(0.0, -w * p.front / 344.0)) -
                      m * std::exp(cd(0.0, -w * p.rear / 344.0)));
    };
    for (int32_t n = 0; n < 360; n += 15)
      EXPECT_NEAR(level[n] - level[0], 20.0 * std::log10(source(n) / source(0)), 0.02) << n;
  }
}

TEST_F(DipolePolarTest, AxialLevelIsTheDriversDriveThroughTheDucts) {
  // P = pg f 50000 U Q with U = 1 / (driver branch + both ducts), the driver's compliance at
  // 344 m/s, Q the two openings' flows over their paths; plus the "Polar Plot Offset".
  const FrameDesign frame{0.3, 0.4, 0.15, 0.0};
  SetFrame(frame);
  Text(Driver(), kFieldPolarPlotOffset, -3.5);
  const VentedDesign& v = Woofer();
  for (double f : {40.0, 250.0}) {
    PolarFrequency(f);
    const std::vector<float> level = Run(DipoleFrame::H, DipolePolarRunIndex[1]);
    for (int32_t n : {0, 45, 180})
      EXPECT_NEAR(level[n], CircuitLevel(v, frame, f, n, 1, 1.0) - 3.5, 0.02) << f << " Hz, " << n;
  }
}

// A crossover whose magnitude at grid point i is 10^(i / 1000): the level tells the point.
int32_t RampTransfer() {
  for (int32_t i = 0; i < kGridPoints; ++i)
    CircuitTransferBuffer[i] = {float(std::pow(10.0, i / 1000.0)), 0.0f};
  return 0;
}

TEST_F(DipolePolarTest, CrossoverIsTakenAtTheGridPointBeforeThePolarFrequency) {
  EnclosureServices.solveCircuitResponse = RampTransfer;
  // A grid frequency the text writes exactly (F[99] = 5.02 Hz, F[101] = 5.12 Hz).
  FrequencyGrid[100] = 5.0625f;
  struct Case {
    double f;
    int32_t bin;
  };
  // Equal to F[100] takes 99; just above it 100; below the grid 0; above it 749.
  const Case cases[] = {{5.0625, 99}, {5.07, 100}, {1.0, 0}, {5000.0, 749}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    PolarFrequency(c.f);
    SetDriverInt(Driver(), kFieldCrossoverOn, 0);
    const float flat = Run(DipoleFrame::U, 5 + DipolePolarRunIndex[0])[0];
    SetDriverInt(Driver(), kFieldCrossoverOn, 1);
    const float ramp = Run(DipoleFrame::U, 5 + DipolePolarRunIndex[0])[0];
    EXPECT_NEAR(ramp - flat, 20.0 * c.bin / 1000.0, 0.01);
  }
}

TEST_F(DipolePolarTest, FiveRunsPerFrameInARingWithTheSplPen) {
  for (int32_t k = 0; k < 6; ++k) {
    Text(Driver(), kFieldPolarPlotOffset, 10.0 * k);
    ASSERT_EQ(ComputeHDipolePolarCurves(0), 0);
  }
  const float base = DipolePolarStore[1][0] - 10.0f;
  EXPECT_NEAR(DipolePolarStore[0][0], base + 50.0f, 1e-3);  // the sixth run
  for (int32_t b = 1; b < 5; ++b) EXPECT_NEAR(DipolePolarStore[b][0], base + 10.0f * b, 1e-3);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexH], 1);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexU], 0);
  for (int32_t b = 5; b < 10; ++b) EXPECT_EQ(DipolePolarStore[b][0], 90.0f);
  // The run writes values and pen; the visible flag is the caller's.
  const PenEntry& pen = PenColourTable[1];
  for (int32_t b = 0; b < 5; ++b) {
    EXPECT_EQ(DipolePolarStore[b][kSlotVisibleWord], 90.0f);
    const float* words = DipolePolarStore[b] + kSlotPenWord;
    EXPECT_EQ(words[0], float(pen.red));
    EXPECT_EQ(words[1], float(pen.green));
    EXPECT_EQ(words[2], float(pen.blue));
  }
  ASSERT_EQ(ComputeUDipolePolarCurves(0), 0);
  EXPECT_NE(DipolePolarStore[5][0], 90.0f);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexU], 1);
}

// The drivers of a configuration on the axis against the physical drivers: each real driver at
// its own drive (the full input in parallel, Pin / 4 in series) works into the ducts that carry
// all N drivers' flows (N times their load), and the openings radiate the N flows, each driver
// counted once (the ring sum off gives 1 + 0j per driver, no diffraction).
TEST_F(DipolePolarTest, ConfigurationsOnTheAxisAgainstThePhysicalDrivers) {
  struct Case {
    const char* name;
    int32_t configuration, drivers;
    double pin;  // each driver's share of the input power
  };
  const Case cases[] = {{"one", 0, 1, 1.0},
                        {"two in parallel", 1, 2, 1.0},
                        {"two in series", 2, 2, 0.25},
                        {"four", 3, 4, 0.25}};
  const FrameDesign frame{0.3, 0.4, 0.15, 0.0};
  const VentedDesign& v = Woofer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFrame(frame);
    SetDriverInt(Driver(), kFieldConfiguration, c.configuration);
    for (double f : {40.0, 250.0}) {
      PolarFrequency(f);
      const std::vector<float> level = Run(DipoleFrame::H, DipolePolarRunIndex[1]);
      EXPECT_NEAR(level[0], CircuitLevel(v, frame, f, 0, c.drivers, c.pin), 0.02) << f << " Hz";
    }
    // On the axis each frame's polar run reads its response page's level at that frequency.
    for (int32_t k : {300, 520}) {
      PolarFrequency(FrequencyGrid[k]);
      ASSERT_EQ(ComputeHDipoleResponseCurves(0), 0);
      const float hResponse = LastCurve(kKindSystemSpl)[k];
      EXPECT_NEAR(Run(DipoleFrame::H, DipolePolarRunIndex[1])[0], hResponse, 0.02) << "H, bin " << k;
      ASSERT_EQ(ComputeUDipoleResponseCurves(0), 0);
      const float uResponse = LastCurve(kKindSystemSpl)[k];
      EXPECT_NEAR(Run(DipoleFrame::U, 5 + DipolePolarRunIndex[0])[0], uResponse, 0.02)
          << "U, bin " << k;
    }
  }
}

// On the axis a run reads the response page at its frequency with what the response takes in:
// the coil's inductance ("Include Le"), a stuffed frame, a hot coil, an isobaric pair.
TEST_F(DipolePolarTest, AxisReadsTheResponseWithTheCoilStuffingAndHeat) {
  const struct {
    const char* name;
    bool le, heat, isobaric;
    double stuffing;
  } rows[] = {{"Le 2 mH", true, false, false, 0.0},
              {"stuffed 4 kg/m^3", false, false, false, 4.0},
              {"hot coil", false, true, false, 0.0},
              {"isobaric pair with Le, stuffed", true, false, true, 2.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetFrame({0.3, 0.5, 0.2, row.stuffing});
    DriverRecord& r = Driver();
    Text(r, kFieldPin, 20.0);
    Text(r, kFieldLe, 2.0);
    Text(r, kFieldModelZe10k, 0.0);  // the L-R model incomplete: the coil is Re + j w Le
    SetDriverInt(r, kFieldIncludeLe, row.le ? 1 : 0);
    SetDriverInt(r, kFieldIsobaric, row.isobaric ? 1 : 0);
    SetDriverInt(r, kFieldConfiguration, 1);
    if (row.heat) {
      Text(r, kFieldKtmp, 0.004);
      Text(r, kFieldRtot, 2.5);
      Text(r, kFieldRmt, 1.0);
      Text(r, kFieldRvc, 1.0);
      Text(r, kFieldEfficiency, 90.0);
      SetDriverInt(r, kFieldIncludeTemperature, 1);
    }
    for (int32_t k : {330, 560}) {
      PolarFrequency(FrequencyGrid[k]);
      ASSERT_EQ(ComputeHDipoleResponseCurves(0), 0);
      const float response = LastCurve(kKindSystemSpl)[k];
      EXPECT_NEAR(Run(DipoleFrame::H, DipolePolarRunIndex[1])[0], response, 0.02) << "bin " << k;
    }
  }
}

// An isobaric pair (Vas / 2, Mms x 2, Re / 2) gives x 1.4142 (+3.01 dB) over a single driver
// typed with those values.
TEST_F(DipolePolarTest, IsobaricPairAgainstItsEquivalentDriver) {
  struct Case {
    const char* name;
    int32_t configuration;
    bool isobaric;
    double vas, mms, diameter, pin, re;  // factors of the equivalent single driver
    double gainDb;
  };
  const Case cases[] = {
      {"isobaric pair", 0, true, 0.5, 2.0, 1.0, 1.0, 0.5, 20.0 * std::log10(1.4142)},
  };
  const VentedDesign v = Woofer();
  PolarFrequency(80.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetVented(v);
    SetDriverInt(Driver(), kFieldConfiguration, c.configuration);
    SetDriverInt(Driver(), kFieldIsobaric, c.isobaric ? 1 : 0);
    const std::vector<float> group = Run(DipoleFrame::H, DipolePolarRunIndex[1]);
    SetDriverInt(Driver(), kFieldConfiguration, 0);
    SetDriverInt(Driver(), kFieldIsobaric, 0);
    Text(Driver(), kFieldVas, v.vasLitres * c.vas);
    Text(Driver(), kFieldMms, v.Mms() * 1000.0 * c.mms);
    Text(Driver(), kFieldDiameter, v.diameterCm * c.diameter);
    Text(Driver(), kFieldPin, v.pin * c.pin);
    Text(Driver(), kFieldRe, v.re * c.re);
    const std::vector<float> single = Run(DipoleFrame::H, DipolePolarRunIndex[1]);
    for (int32_t n : {0, 40, 180, 250}) EXPECT_NEAR(group[n] - single[n], c.gainDb, 0.01) << n;
  }
}

TEST_F(DipolePolarTest, DataErrorsLeaveTheStoreAndIndexAlone) {
  struct Case {
    const char* name;
    DipoleFrame kind;
    FrameDesign frame;
    const char* message;
  };
  const Case cases[] = {
      {"overstuffed", DipoleFrame::H, {0.3, 0.4, 0.2, 90.5}, "Box Overstuffed or Too Long"},
      {"too long", DipoleFrame::U, {0.3, 10.5, 0.2, 0.0}, "Box Overstuffed or Too Long"},
      {"rear duct the whole frame", DipoleFrame::H, {0.3, 0.4, 0.4, 0.0}, nullptr},
      {"negative stuffing", DipoleFrame::U, {0.3, 0.4, 0.2, -2.0}, nullptr},
      {"no width", DipoleFrame::H, {0.0, 0.4, 0.2, 0.0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    SetFrame(c.frame);
    const int32_t result =
        c.kind == DipoleFrame::H ? ComputeHDipolePolarCurves(0) : ComputeUDipolePolarCurves(0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(DipolePolarRunIndex[0], 0);
    EXPECT_EQ(DipolePolarRunIndex[1], 0);
    for (int32_t b = 0; b < 10; ++b) EXPECT_EQ(DipolePolarStore[b][0], 90.0f);
    const std::vector<std::string> shown = Shown();
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], c.message);
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
}

}  // namespace
}  // namespace kv::testing
