// The sealed members against the closed box's closed forms (linear limit, box Q 1000):
// fc = Fs sqrt(1 + Vas/Vb), Qtc = Qts sqrt(1 + Vas/Vb), the second-order high-pass level, the
// impedance peak Re (1 + Qms/Qes) at fc, and the box pressure by Boyle's law; their legends,
// and the texts each member refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "enclosure/solver/sealed_family.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "numerics/constants.h"

namespace kv::testing {
namespace {

class SealedFamilyTest : public EnclosureTest {};

// |s^2 / (s^2 + s / Q + 1)|^2 in dB, s = j f / fc.
double HighPassDb(double f, double fc, double q) {
  const std::complex<double> s(0.0, f / fc);
  return 10.0 * std::log10(std::norm(s * s / (s * s + s / q + 1.0)));
}

// The level of a curve at frequency f, read between its grid points.
double SealedAt(const std::vector<float>& curve, double f) {
  int32_t k = 0;
  while (FrequencyGrid[k + 1] < f) ++k;
  const double t = std::log(f / FrequencyGrid[k]) / std::log(FrequencyGrid[k + 1] / FrequencyGrid[k]);
  return curve[k] + t * (curve[k + 1] - curve[k]);
}

struct SealedRow {
  double qts, alpha;
};

TEST_F(SealedFamilyTest, SplIsTheSecondOrderHighPassOfTheClosedBox) {
  const SealedRow rows[] = {{0.5, 1.0}, {0.35, 3.0}, {0.8, 0.5}};
  for (const SealedRow& row : rows) {
    SCOPED_TRACE(row.alpha);
    VentedDesign v;
    v.fs = 30.0;
    v.qes = row.qts * v.qms / (v.qms - row.qts);
    v.alpha = row.alpha;
    SetVented(v);
    ASSERT_EQ(ComputeSealedResponseCurves(0), 0);
    const std::vector<float> spl = LastCurve(kKindSystemSpl);
    const double fc = v.fs * std::sqrt(1.0 + row.alpha);
    const double qtc = row.qts * std::sqrt(1.0 + row.alpha);
    const double top = spl[kGridPoints - 1];
    const double topG = HighPassDb(FrequencyGrid[kGridPoints - 1], fc, qtc);
    double worst = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      if (FrequencyGrid[i] < 0.3 * fc) continue;  // below -40 dB the test is float noise
      worst = std::max(worst, std::fabs((spl[i] - top) - (HighPassDb(FrequencyGrid[i], fc, qtc) - topG)));
    }
    EXPECT_LT(worst, 0.1);
  }
  // Fs 30 Hz, Qts 0.5, Vas = Vb: Qtc 0.707, the Butterworth, whose f3 is fc = 42.43 Hz.
  VentedDesign v;
  v.fs = 30.0;
  v.qes = 0.5 * v.qms / (v.qms - 0.5);
  v.alpha = 1.0;
  SetVented(v);
  ASSERT_EQ(ComputeSealedResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  EXPECT_NEAR(SealedAt(spl, 42.43) - spl[kGridPoints - 1], -3.01, 0.1);
  EXPECT_EQ(LastLegend(kKindSystemSpl), "Sealed SPL  Rear V=100.0Lt, Rear Q=1000.0");
}

TEST_F(SealedFamilyTest, ImpedancePeaksAtFcWithTheHeightOfTheQRatio) {
  VentedDesign v;
  v.fs = 30.0;
  v.qms = 5.0;
  v.qes = 0.5;
  v.alpha = 1.5;
  SetVented(v);
  ASSERT_EQ(ComputeSealedImpedanceCurves(0), 0);
  const std::vector<float> z = LastCurve(kKindZin);
  int32_t peak = 0;
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (z[i] > z[peak]) peak = i;
  const double fc = v.fs * std::sqrt(1.0 + v.alpha);
  const double step = std::log(double(FrequencyGrid[1]) / FrequencyGrid[0]);
  EXPECT_LE(std::fabs(std::log(FrequencyGrid[peak] / fc)), step);
  // Both Q scale by sqrt(1 + alpha), so their ratio and the peak Re (1 + Qms/Qes) stay.
  EXPECT_NEAR(z[peak], v.re * (1.0 + v.qms / v.qes), 0.01 * v.re * (1.0 + v.qms / v.qes));
  EXPECT_NEAR(z[kGridPoints - 1], v.re, 0.05);
  EXPECT_EQ(LastLegend(kKindZin), "Sealed Zin  Rear V=66.7Lt, Rear Q=1000.0");
}

// One coil per run: the impedance curve is the circuit's whose level and excursion the other
// members show. Closed form: Zin = Zvc + BL^2 / Zm, Zm = Rms + j w Mms + 1 / (j w Cms) +
// Sd^2 (Rab || 1 / (j w Cab)), the box's leak Rab = Qb / (wc Cab); Zvc = Re with "Include Le"
// off, and with it on the coil of the impedance model, here one L-R section: Re + Ze || j w Le.
TEST_F(SealedFamilyTest, ImpedanceTakesTheCoilTheSwitchGivesTheRun) {
  VentedDesign v;
  v.qms = 5.0;
  v.qes = 0.45;
  v.alpha = 2.0;
  const std::complex<double> j(0.0, 1.0);
  const double sd = v.Sd(), mms = v.Mms(), cms = v.Cms(), bl = v.Bl();
  const double rms = 2.0 * kTestPi * v.fs * mms / v.qms;
  const double cab = v.VbLitres() * 0.001 / (kRho * kC * kC);
  const double rab = v.ql / (2.0 * kTestPi * v.fs * std::sqrt(1.0 + v.alpha) * cab);
  constexpr double kLe = 1.5e-3, kZe = 40.0;  // H, ohm
  for (const int32_t includeLe : {0, 1}) {
    SCOPED_TRACE(includeLe ? "Include Le on" : "Include Le off");
    SetVented(v);
    WriteOneSectionCoil(Driver(), kLe * 1000.0, kZe);
    SetDriverInt(Driver(), kFieldIncludeLe, includeLe);
    ASSERT_EQ(ComputeSealedImpedanceCurves(0), 0);
    const std::vector<float> z = LastCurve(kKindZin);
    for (int32_t i = 0; i < kGridPoints; i += 25) {
      const double w = 2.0 * kTestPi * FrequencyGrid[i];
      const std::complex<double> box = 1.0 / (1.0 / rab + j * w * cab);
      const std::complex<double> zm = rms + j * w * mms + 1.0 / (j * w * cms) + sd * sd * box;
      const std::complex<double> coil = kZe * j * w * kLe / (kZe + j * w * kLe);
      const double truth = std::abs(v.re + (includeLe ? coil : 0.0) + bl * bl / zm);
      ASSERT_NEAR(z[i], truth, 0.01 * truth) << FrequencyGrid[i] << " Hz";
    }
  }
}

TEST_F(SealedFamilyTest, BoxPressureIsTheAdiabaticSpringOfTheSweptVolume) {
  VentedDesign v;
  v.qms = 5.0;
  v.qes = 0.45;
  v.alpha = 2.0;
  v.pin = 10.0;
  SetVented(v);
  ASSERT_EQ(ComputeSealedConeCurves(0), 0);
  const std::vector<float> x = LastCurve(kKindConeExcursion);
  ASSERT_EQ(ComputeSealedConeCurves(3), 0);
  const std::vector<float> p = LastCurve(kKindRearBoxPressure);
  // An adiabatic air spring: dp = rho c^2 Sd x / Vb (not the isothermal p0 Sd x / Vb, 27 %
  // less), less the leak Qb / (wc Cab) across it lets by.
  const double sd = kv::kExactPi * std::pow(v.diameterCm * 0.005, 2.0);
  const double cab = v.VbLitres() * 0.001 / (kRho * kC * kC);
  const double rab = v.ql / (2.0 * kTestPi * v.fs * std::sqrt(1.0 + v.alpha) * cab);
  for (int32_t i : {100, 300, 500}) {
    const double wcr = kv::kExactTwoPi * FrequencyGrid[i] * cab * rab;
    const double truth = kRho * kC * kC * sd * x[i] * 1e-6 / (v.VbLitres() * 0.001) /
                         std::sqrt(1.0 + 1.0 / (wcr * wcr));
    EXPECT_NEAR(p[i], truth, 2e-4 * truth) << i;
  }
  EXPECT_EQ(LastLegend(kKindRearBoxPressure), "Sealed EnPres Rear V=50.0Lt, Rear Q=1000.0");
  // Two drivers in series: each sees half the box, which the legend shows.
  SetDriverInt(Driver(), kFieldConfiguration, 2);
  ASSERT_EQ(ComputeSealedConeCurves(0), 0);
  EXPECT_EQ(LastLegend(kKindConeExcursion), "Sealed ConeEx  Rear V=25.0Lt, Rear Q=1000.0");
}

TEST_F(SealedFamilyTest, EachMemberRefusesOnlyTheTextsItReads) {
  struct Case {
    const char* name;
    int32_t field;
    int32_t response, cone, impedance;
  };
  const Case cases[] = {
      {"Le", kFieldLe, 1, 0, 0},
      {"Zmin", kFieldZmin, 0, 0, 1},
      {"Vb", kFieldRearVb, 1, 1, 1},
      {"Qb", kFieldRearQb, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetVented(VentedDesign{});
    Text(Driver(), c.field, 0.0);
    for (int32_t k = 0; k < kEnclosureCurveKinds; ++k) EnclosureNextSlot[k] = 0;
    EXPECT_EQ(ComputeSealedResponseCurves(0), c.response);
    EXPECT_EQ(ComputeSealedConeCurves(0), c.cone);
    EXPECT_EQ(ComputeSealedImpedanceCurves(0), c.impedance);
    // A refusal leaves the slot index where it was and shows nothing.
    EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], 1 - c.response);
    EXPECT_TRUE(Shown().empty());
  }
  SetVented(VentedDesign{});
  ASSERT_EQ(ComputeSealedResponseCurves(1), 0);
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 1);
}

// A box text its range refuses (a driver file's, no edit checked it) reads as a refusal: every
// member declines and the curve store is left byte for byte. The range's top end is read whole:
// Vb = 100000 litres is a box of alpha = Vas / Vb = 0.001, the high-pass of fc = Fs sqrt(1.001).
TEST_F(SealedFamilyTest, BoxTextsOutsideTheirRangesAreRefusals) {
  const auto store = [] {
    std::vector<float> words;
    for (int32_t k = 0; k < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++k)
      words.insert(words.end(), EnclosureCurveStore[k],
                   EnclosureCurveStore[k] + kEnclosureSlotWords);
    return words;
  };
  for (const int32_t field : {kFieldRearVb, kFieldRearQb}) {
    for (const char* text : {"nan", "inf", "1e300", "5x", "7 7", "-1", "200000", "12,5"}) {
      SCOPED_TRACE(text);
      SetVented(VentedDesign{});
      SetDriverText(Driver(), field, text);
      const std::vector<float> before = store();
      EXPECT_EQ(ComputeSealedResponseCurves(0), 1);
      EXPECT_EQ(ComputeSealedConeCurves(0), 1);
      EXPECT_EQ(ComputeSealedImpedanceCurves(0), 1);
      const std::vector<float> after = store();
      EXPECT_EQ(std::memcmp(before.data(), after.data(), sizeof(float) * before.size()), 0);
    }
  }
  VentedDesign v;
  v.qes = 0.5 * v.qms / (v.qms - 0.5);
  SetVented(v);
  SetDriverText(Driver(), kFieldRearVb, "100000");
  ASSERT_EQ(ComputeSealedResponseCurves(0), 0);
  const std::vector<float> spl = LastCurve(kKindSystemSpl);
  const double fc = v.fs * std::sqrt(1.001), qtc = 0.5 * std::sqrt(1.001);
  const double top = spl[kGridPoints - 1];
  const double topG = HighPassDb(FrequencyGrid[kGridPoints - 1], fc, qtc);
  for (const double f : {0.5 * fc, fc, 2.0 * fc})
    EXPECT_NEAR(SealedAt(spl, f) - top, HighPassDb(f, fc, qtc) - topG, 0.1) << f;
}

}  // namespace
}  // namespace kv::testing
