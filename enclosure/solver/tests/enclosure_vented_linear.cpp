// The vented members in their linear limit (non-linear options, temperature, Le and diffraction
// off; box and port Q 1000) against the closed forms: Small's fourth-order vented high-pass for
// the level and the group delay, the impedance maxima and minimum of the lossless box, and the
// cone excursion of a mechanical circuit written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/solver/vented_family.h"
#include "numerics/constants.h"

namespace kv::testing {
namespace {

class VentedLinearTest : public EnclosureTest {};

struct AlignmentRow {
  const char* name;
  double qt, alpha, h;
  double f3OverFs;  // the table's -3 dB point
};

// Rows of the lossless alignment tables: the fourth-order Butterworth, a quasi-Butterworth
// third-order row and a Chebyshev row with 0.13 dB ripple.
const AlignmentRow kAlignments[] = {
    {"SBB4", 0.383, 1.414, 1.0, 1.0},
    {"QB3", 0.303, 1.0 / 0.3390, 1.23, 1.45},
    {"C4", 0.446, 1.0 / 1.372, 0.829, 0.729},
};

TEST_F(VentedLinearTest, SplFollowsSmallsVentedFunction) {
  for (const AlignmentRow& row : kAlignments) {
    SCOPED_TRACE(row.name);
    VentedDesign v;
    v.fs = FrequencyGrid[300];
    v.qes = row.qt * v.qms / (v.qms - row.qt);
    v.alpha = row.alpha;
    v.h = row.h;
    SetVented(v);
    ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
    const std::vector<float> spl = LastCurve(kKindSystemSpl);
    const double top = spl[kGridPoints - 1];
    const double topG = 10.0 * std::log10(std::norm(SmallVented(FrequencyGrid[kGridPoints - 1],
                                                                v.fs, row.qt, row.alpha, row.h)));
    double worst = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      if (FrequencyGrid[i] < 0.25 * v.fs) continue;  // below -40 dB the test is float noise
      const double g =
          10.0 *
          std::log10(std::norm(SmallVented(FrequencyGrid[i], v.fs, row.qt, row.alpha, row.h)));
      worst = std::max(worst, std::fabs((spl[i] - top) - (g - topG)));
    }
    EXPECT_LT(worst, 0.1);
    // The table's -3 dB point, read off the model between its grid points.
    const double f3 = row.f3OverFs * v.fs;
    int32_t k = 0;
    while (FrequencyGrid[k + 1] < f3) ++k;
    const double t =
        std::log(f3 / FrequencyGrid[k]) / std::log(FrequencyGrid[k + 1] / FrequencyGrid[k]);
    const double at3 = spl[k] + t * (spl[k + 1] - spl[k]) - top;
    EXPECT_NEAR(at3, -3.01, row.h == 1.0 ? 0.1 : 0.25);
  }
}

TEST_F(VentedLinearTest, ButterworthIsThreeDecibelsDownAtResonance) {
  VentedDesign v;
  v.fs = FrequencyGrid[300];
  v.qes = 0.383 * v.qms / (v.qms - 0.383);
  SetVented(v);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  // |G|^2 = x^8 / (1 + x^8): -3.01 dB at x = 1, -0.0004 dB at x = 3.
  EXPECT_NEAR(spl[300] - spl[kGridPoints - 1], -3.01, 0.1);
  char legend[96];
  std::snprintf(legend, sizeof legend, "Vented SPL  Rear V=70.7Lt, Rear Q=1000.0, Rear F=%.1fHz",
                v.fs);
  EXPECT_EQ(LastLegend(kKindSystemSpl), legend);
}

TEST_F(VentedLinearTest, GroupDelayIsMinusPhaseSlopeFromTheFirstBin) {
  for (const AlignmentRow& row : kAlignments) {
    SCOPED_TRACE(row.name);
    VentedDesign v;
    v.fs = FrequencyGrid[300];
    v.qes = row.qt * v.qms / (v.qms - row.qt);
    v.alpha = row.alpha;
    v.h = row.h;
    // Far below the tuning the leak and the port resistance of a Q of 1000 still add about
    // 2 ms at 2 Hz (their phase falls as (wb / Q) / w); the lossless function needs them gone.
    v.ql = 3e4;
    v.qp = 3e4;
    SetVented(v);
    EnclosureCurveStore[kKindGroupDelay * 5][0] = 12345.0f;  // an earlier curve's first value
    ASSERT_EQ(ComputeVentedResponseCurves(2), 0);
    const std::vector<float> gd = LastCurve(kKindGroupDelay);
    auto g = [&](double f) { return SmallVented(f, v.fs, row.qt, row.alpha, row.h); };
    auto delayMs = [&](double f) {
      const double df = 1e-4 * f;
      const double d = std::arg(g(f + df) / g(f - df));
      return -d / (2.0 * kTestPi * 2.0 * df) * 1000.0;
    };
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = i == 0 ? FrequencyGrid[0] : 0.5 * (FrequencyGrid[i] + FrequencyGrid[i - 1]);
      const double truth = delayMs(f);
      ASSERT_NEAR(gd[i], truth, 0.01 * std::fabs(truth) + 0.02) << "bin " << i << " f " << f;
    }
  }
}

TEST_F(VentedLinearTest, ImpedancePeaksAndMinimumSitWhereTheLosslessBoxPutsThem) {
  VentedDesign v;
  v.fs = 30.0;
  v.qes = 0.4;
  v.qms = 100.0;
  v.alpha = 2.0;
  v.h = 1.2;
  SetVented(v);
  ASSERT_EQ(ComputeVentedImpedanceCurves(0), 0);
  const std::vector<float> z = LastCurve(kKindZin);
  // fL fH = Fs Fb and fL^2 + fH^2 = Fb^2 + Fs^2 (1 + alpha).
  const double sum = v.Fb() * v.Fb() + v.fs * v.fs * (1.0 + v.alpha);
  const double product = v.fs * v.Fb();
  const double root = std::sqrt(sum * sum - 4.0 * product * product);
  const double fl = std::sqrt(0.5 * (sum - root));
  const double fh = std::sqrt(0.5 * (sum + root));
  auto peakIn = [&](double lo, double hi, bool maximum) {
    int32_t best = -1;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      if (FrequencyGrid[i] < lo || FrequencyGrid[i] > hi) continue;
      if (best < 0 || (maximum ? z[i] > z[best] : z[i] < z[best])) best = i;
    }
    return double(FrequencyGrid[best]);
  };
  const double step = std::log(double(FrequencyGrid[1]) / FrequencyGrid[0]);
  EXPECT_LE(std::fabs(std::log(peakIn(5.0, v.Fb(), true) / fl)), step);
  EXPECT_LE(std::fabs(std::log(peakIn(v.Fb(), 500.0, true) / fh)), step);
  EXPECT_LE(std::fabs(std::log(peakIn(fl, fh, false) / v.Fb())), step);
  // Far above both, the motional part is gone and the coil's Re is left.
  EXPECT_NEAR(z[kGridPoints - 1], v.re, 0.05);
}

TEST_F(VentedLinearTest, ConeExcursionMatchesTheMechanicalCircuit) {
  VentedDesign v;
  v.qms = 5.0;
  v.qes = 0.45;
  v.alpha = 1.5;
  v.h = 1.1;
  v.ql = 10.0;
  v.qp = 30.0;
  v.pin = 10.0;
  SetVented(v);
  ASSERT_EQ(ComputeVentedConeCurves(0), 0);
  const std::vector<float> x = LastCurve(kKindConeExcursion);

  // Voltage source e (peak) behind Re; the cone's mechanical impedance with the box and the
  // port as an acoustic load seen through the cone area.
  const double e = std::sqrt(2.0) * std::sqrt(v.pin * v.re);
  const double bl = v.Bl();
  double largest = 0.0;
  std::vector<double> truth(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double w = 2.0 * kTestPi * FrequencyGrid[i];
    truth[i] = 1000.0 * std::abs(VentedConeVelocity(v, w, e, v.re)) / w;
    largest = std::max(largest, truth[i]);
  }
  for (int32_t i = 0; i < kGridPoints; ++i)
    ASSERT_NEAR(x[i], truth[i], 0.01 * truth[i] + 0.002 * largest) << "bin " << i;
  // Velocity and back EMF of the same run follow from the excursion.
  ASSERT_EQ(ComputeVentedConeCurves(1), 0);
  const std::vector<float> u = LastCurve(kKindConeVelocity);
  EXPECT_NEAR(u[400], 0.001 * kv::kExactTwoPi * FrequencyGrid[400] * x[400], 1e-6 * u[400] + 1e-9);
  ASSERT_EQ(ComputeVentedConeCurves(2), 0);
  EXPECT_NEAR(LastCurve(kKindBackEmf)[400], bl * u[400], 1e-3 * bl * u[400]);
}

TEST_F(VentedLinearTest, ConeExcursionFollowsTheCoilsInductance) {
  // The driver with Re + j w Le: the drive e / Zvc and the electrical damping BL^2 / Zvc.
  // An empty or 0 Le is a coil without inductance and is refused by no cone member; with
  // "Include Le" off the typed Le does not act. (The L-R model is left without its Ze, so
  // that the coil is Re + j w Le.)
  VentedDesign v;
  v.qms = 5.0;
  v.qes = 0.45;
  v.ql = 10.0;
  v.qp = 30.0;
  const double e = std::sqrt(2.0) * std::sqrt(v.pin * v.re);
  const struct {
    const char* name;
    const char* le;  // mH, as typed
    int32_t includeLe;
    double henries;  // the inductance that acts
  } rows[] = {
      {"empty Le", "", 1, 0.0},         {"Le 0", "0", 1, 0.0},
      {"Le 0.5 mH", "0.5", 1, 0.5e-3},  {"Le 2 mH", "2", 1, 2e-3},
      {"Le 2 mH left out", "2", 0, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetVented(v);
    Text(Driver(), kFieldModelZe10k, 0.0);  // the L-R model incomplete: the coil Re + j w Le
    SetDriverText(Driver(), kFieldLe, row.le);
    SetDriverInt(Driver(), kFieldIncludeLe, row.includeLe);
    ASSERT_EQ(ComputeVentedConeCurves(0), 0);
    EXPECT_TRUE(Shown().empty());
    const std::vector<float> x = LastCurve(kKindConeExcursion);
    double largest = 0.0;
    std::vector<double> truth(kGridPoints);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double w = 2.0 * kTestPi * FrequencyGrid[i];
      const std::complex<double> zvc(v.re, w * row.henries);
      truth[i] = 1000.0 * std::abs(VentedConeVelocity(v, w, e, zvc)) / w;
      largest = std::max(largest, truth[i]);
    }
    for (int32_t i = 0; i < kGridPoints; ++i)
      ASSERT_NEAR(x[i], truth[i], 0.01 * truth[i] + 0.002 * largest) << "bin " << i;
    // Where the inductance matters the ratio to the coil without it is the closed form's:
    // 0.5 mH against 6 ohm at 1 kHz is 0.91 of the plain excursion (the plain one 9.7 % high).
    if (row.henries > 0.0) {
      int32_t k = 0;
      while (FrequencyGrid[k] < 1000.0) ++k;
      const double w = 2.0 * kTestPi * FrequencyGrid[k];
      const double plain = std::abs(VentedConeVelocity(v, w, e, v.re));
      const double ratio = std::abs(VentedConeVelocity(v, w, e, {v.re, w * row.henries})) / plain;
      EXPECT_LT(ratio, 0.95);
      EXPECT_NEAR(x[k] / (1000.0 * plain / w), ratio, 0.005);
    }
  }
  // The excursion's velocity and back EMF come with it.
  SetVented(v);
  Text(Driver(), kFieldModelZe10k, 0.0);
  Text(Driver(), kFieldLe, 2.0);
  SetDriverInt(Driver(), kFieldIncludeLe, 1);
  ASSERT_EQ(ComputeVentedConeCurves(2), 0);
  const int32_t k = 600;
  const double w = 2.0 * kTestPi * FrequencyGrid[k];
  const double u = std::abs(VentedConeVelocity(v, w, e, {v.re, w * 2e-3}));
  EXPECT_NEAR(LastCurve(kKindBackEmf)[k], v.Bl() * u, 0.01 * v.Bl() * u);
}

TEST_F(VentedLinearTest, ResponseFollowsTheCoilsInductanceThroughTheWholeCircuit) {
  // The level with Le against the level without: the cone's flow of the driver with
  // Re + j w Le (drive and electrical damping) over the flow with Re, so -20 log |Zvc| / Re
  // only where the damping is small beside the cone's mass.
  // The L-R model is left without its Ze: the coil is Re + j w Le.
  VentedDesign v;
  SetVented(v);
  Text(Driver(), kFieldModelZe10k, 0.0);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> bare = LastCurve(kKindSystemSpl);
  Text(Driver(), kFieldLe, 1.5);
  SetDriverInt(Driver(), kFieldIncludeLe, 1);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  for (int32_t i = 100; i < kGridPoints; i += 50) {
    const double w = 2.0 * kTestPi * FrequencyGrid[i];
    const std::complex<double> zvc(v.re, w * 1.5e-3);
    const double closed = 20.0 * std::log10(std::abs(VentedConeVelocity(v, w, 1.0, zvc)) /
                                            std::abs(VentedConeVelocity(v, w, 1.0, v.re)));
    ASSERT_NEAR(spl[i] - bare[i], closed, 0.02) << "f " << FrequencyGrid[i];
  }
}

// The expanded L-R coil model of the impedance curve: Le(1 kHz) 0.5 mH and Ze(10 kHz) 20 ohm
// in one section (R1 100 % of Ze across L1 100 % of Le; the other three 0.001 % of each, a
// fraction of a milliohm), R5 100 % of Re. The coil Re + 20 || j w 0.5 mH is the one every
// member of the run takes: the two-mesh circuit with it, e = Zvc I + BL v and BL I = Zm v,
// gives the level and excursion against the same run without the coil ("Include Le" off) and
// the input impedance Zvc + BL^2 / Zm. A parallel pair is two such drivers, each in half the
// box; an isobaric pair one compound driver of half the Re, Vas and coil and twice the mass.
TEST_F(VentedLinearTest, EveryMemberTakesTheCoilTheImpedanceCurveShows) {
  VentedDesign v;
  v.qms = 5.0;
  v.qes = 0.45;
  v.ql = 10.0;
  v.qp = 30.0;
  const struct {
    const char* name;
    int32_t configuration, isobaric;
    double zFactor;  // of the pair's input impedance over one driver's
  } rows[] = {{"single", 0, 0, 1.0}, {"parallel pair", 1, 0, 0.5}, {"isobaric pair", 0, 1, 1.0}};
  const std::complex<double> j(0.0, 1.0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetVented(v);
    DriverRecord& r = Driver();
    WriteOneSectionCoil(r, 0.5, 20.0);
    SetDriverInt(r, kFieldConfiguration, row.configuration);
    SetDriverInt(r, kFieldIsobaric, row.isobaric);
    ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
    const std::vector<float> bare = LastCurve(kKindSystemSpl);
    ASSERT_EQ(ComputeVentedConeCurves(0), 0);
    const std::vector<float> bareX = LastCurve(kKindConeExcursion);
    SetDriverInt(r, kFieldIncludeLe, 1);
    ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
    const std::vector<float> spl = LastCurve(kKindSystemSpl);
    ASSERT_EQ(ComputeVentedConeCurves(0), 0);
    const std::vector<float> x = LastCurve(kKindConeExcursion);
    ASSERT_EQ(ComputeVentedImpedanceCurves(0), 0);
    const std::vector<float> z = LastCurve(kKindZin);
    // The circuit's driver: each of the pair in its half of the box, or the compound driver.
    VentedDesign d = v;
    double coilShare = 1.0;
    if (row.configuration == 1) d.alpha *= 2.0;
    if (row.isobaric == 1) {
      d.re *= 0.5;
      d.vasLitres *= 0.5;
      d.alpha *= 0.5;
      coilShare = 0.5;
    }
    for (int32_t i = 0; i < kGridPoints; i += 7) {
      const double w = 2.0 * kTestPi * FrequencyGrid[i];
      const std::complex<double> section = 20.0 * (j * w * 0.5e-3) / (20.0 + j * w * 0.5e-3);
      const std::complex<double> zvc = d.re + coilShare * section;
      const std::complex<double> withCoil = VentedConeVelocity(d, w, 1.0, zvc);
      const std::complex<double> plain = VentedConeVelocity(d, w, 1.0, d.re);
      ASSERT_NEAR(spl[i] - bare[i], 20.0 * std::log10(std::abs(withCoil / plain)), 0.02)
          << FrequencyGrid[i] << " Hz";
      ASSERT_NEAR(x[i] / bareX[i], std::abs(withCoil / plain), 2e-3 * std::abs(withCoil / plain))
          << FrequencyGrid[i] << " Hz";
      const double zin =
          row.zFactor * std::abs(zvc + d.Bl() * d.Bl() / VentedConeMechanics(d, w));
      ASSERT_NEAR(z[i], zin, 5e-3 * zin) << FrequencyGrid[i] << " Hz";
    }
    // At 2 kHz the coil takes several decibels off the level of the bare Re.
    EXPECT_LT(spl[kGridPoints - 1] - bare[kGridPoints - 1], -1.0);
  }
}

}  // namespace
}  // namespace kv::testing
