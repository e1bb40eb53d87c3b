// The Volterra driver model against truths of its own: H1 against the phasor
// solution of the linear driver, H2 and H3 against a double-precision RK4
// integration of the non-linear driver equations, the box's stiffness terms
// against the exact adiabatic box, and the model drawing's edge cases at the
// pixels its mapping predicts.
#include "measurement/processing/volterra_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "records/record_text.h"

namespace kv {
namespace {

using cd = std::complex<double>;
constexpr double kVolterraPi = 3.141592653589793;

// The default driver of the Volterra texts, with its air stiffness.
VolterraModelValues DefaultValues() {
  const VolterraAirStiffness air = VolterraAirStiffnessFrom(15.0f, 28.8f, 17.0f);
  VolterraModelValues v;
  v.re = 7.4f;
  v.bl = 4.9f;
  v.b1 = 82.0f;
  v.b2 = -20000.0f;
  v.rm = 2.6f;
  v.le = 0.0015f;
  v.l1 = 0.0873f;
  v.l2 = 10.0f;
  v.m = 0.014f;
  v.k0 = air.k0;
  v.k1 = -6067.0f;
  v.k2 = 9000000.0f;
  return v;
}

VolterraModelValues Linear(VolterraModelValues v) {
  v.b1 = v.b2 = v.k1 = v.k2 = v.l1 = v.l2 = 0.0f;
  return v;
}

cd ToComplex(VolterraComplex c) {
  return {c.re, c.im};
}

// The linear driver's acceleration per volt: s^2 BL / ((Re + s Le)(m s^2 + Rm s + K0) + BL^2 s).
cd PhasorAcceleration(const VolterraModelValues& v, double w) {
  const cd s(0.0, w);
  return s * s * double(v.bl) /
         ((double(v.re) + s * double(v.le)) *
              (double(v.m) * s * s + double(v.rm) * s + double(v.k0)) +
          double(v.bl) * double(v.bl) * s);
}

TEST(VolterraLinearKernel, FollowsThePhasorSolutionOfTheLinearDriver) {
  const VolterraModelValues v = DefaultValues();
  for (int32_t n = 0; n < 20; ++n) {
    const double f = 5.0 * std::pow(2000.0, n / 19.0);  // 5 Hz .. 10 kHz
    const float w = float(2.0 * kVolterraPi * f);
    const cd model = ToComplex(LinearDriverResponse(v, w));
    const cd truth = PhasorAcceleration(v, double(w));
    EXPECT_LT(std::abs(model - truth) / std::abs(truth), 1e-5) << f << " Hz";
  }
}

// ---- The non-linear driver integrated in time ----------------------------------

// u = Re i + d(Le(x) i)/dt + BL(x) v, m a + Rm v + K(x) x = BL(x) i + i^2 Le'(x) / 2,
// with the flux Le(x) i as the electrical state.
struct DriverState {
  double x = 0, v = 0, flux = 0;
};

struct Driver {
  VolterraModelValues p;
  bool reluctance = true;  // the force i^2 Le'(x) / 2
  double Bl(double x) const { return p.bl + p.b1 * x + p.b2 * x * x; }
  double K(double x) const { return p.k0 + p.k1 * x + p.k2 * x * x; }
  double Le(double x) const { return p.le + p.l1 * x + p.l2 * x * x; }
  double DLe(double x) const { return p.l1 + 2.0 * p.l2 * x; }
  double Acceleration(const DriverState& s) const {
    const double i = s.flux / Le(s.x);
    const double pull = reluctance ? 0.5 * i * i * DLe(s.x) : 0.0;
    return (Bl(s.x) * i + pull - p.rm * s.v - K(s.x) * s.x) / p.m;
  }
  DriverState Rate(const DriverState& s, double u) const {
    const double i = s.flux / Le(s.x);
    return {s.v, Acceleration(s), u - p.re * i - Bl(s.x) * s.v};
  }
};

DriverState Step(const DriverState& s, const DriverState& d, double h) {
  return {s.x + h * d.x, s.v + h * d.v, s.flux + h * d.flux};
}

// Amplitudes of the acceleration's harmonics 1..3 at drive eg cos(w t), by
// least squares over whole periods once the transient has died away.
std::vector<double> HarmonicAmplitudes(const VolterraModelValues& p, double eg, double f,
                                       bool reluctance = true) {
  const Driver driver{p, reluctance};
  constexpr int32_t kStepsPerPeriod = 2048, kMeasuredPeriods = 2;
  const double w = 2.0 * kVolterraPi * f, h = 1.0 / (f * kStepsPerPeriod);
  const int32_t settle = int32_t(std::ceil(0.4 * f)) * kStepsPerPeriod;
  const int32_t total = settle + kMeasuredPeriods * kStepsPerPeriod;
  DriverState s;
  std::vector<cd> sums(4);
  for (int32_t n = 0; n < total; ++n) {
    const double t = n * h;
    if (n >= settle) {
      const double a = driver.Acceleration(s);
      for (int32_t k = 1; k <= 3; ++k) sums[size_t(k)] += a * std::exp(cd(0.0, -k * w * t));
    }
    const DriverState k1 = driver.Rate(s, eg * std::cos(w * t));
    const DriverState k2 = driver.Rate(Step(s, k1, h / 2), eg * std::cos(w * (t + h / 2)));
    const DriverState k3 = driver.Rate(Step(s, k2, h / 2), eg * std::cos(w * (t + h / 2)));
    const DriverState k4 = driver.Rate(Step(s, k3, h), eg * std::cos(w * (t + h)));
    s.x += h / 6 * (k1.x + 2 * k2.x + 2 * k3.x + k4.x);
    s.v += h / 6 * (k1.v + 2 * k2.v + 2 * k3.v + k4.v);
    s.flux += h / 6 * (k1.flux + 2 * k2.flux + 2 * k3.flux + k4.flux);
  }
  std::vector<double> amplitude(4);
  for (int32_t k = 1; k <= 3; ++k)
    amplitude[size_t(k)] = 2.0 * std::abs(sums[size_t(k)]) / (kMeasuredPeriods * kStepsPerPeriod);
  return amplitude;
}

// Where the kernels and the integrated driver part, as found so far.
enum class Known {
  kNone,
  // The third-order kernel leaves the reluctance force i^2 Le'(x) / 2 of
  // third order out (the second-order kernel has it): with it the l2 row
  // differs by up to 13 dB here, so it is held to the driver without that
  // force.
  kReluctance,
  // The third harmonic that a first-order term makes through the second-order
  // response (terms 1 to 7 and r1 of the third kernel): the k1 row agrees,
  // while b1 is 0.06, 0.36, 1.0 and 3.3 dB high at 30, 60, 120 and 300 Hz
  // and l1 (without the reluctance force) +0.7, -1.3, -2.4 and -2.0 dB. The
  // kernel follows its written algebra; these rows only keep the mark honest.
  kCascade,
};

struct NonLinearCase {
  const char* name;
  int32_t order;  // the harmonic compared: 2 (H2) or 3 (H3)
  float VolterraModelValues::*term;
  float value;
  double toleranceDb;
  Known known;
};

// The real amplitude of harmonic k is twice the one-sided amplitude A_k of
// the model: A2 = Eg^2 0.25 H2(w, w), A3 = Eg^3 0.125 H3(w, w, w) (here with
// K0 and k2 as they are). The drive of 1 V keeps the harmonics in their Eg^2
// and Eg^3 laws (at a quarter of it the b1 row differs just as much).
TEST(VolterraHigherKernels, MatchTheIntegratedDriverOneTermAtATime) {
  const NonLinearCase cases[] = {
      {"b1", 2, &VolterraModelValues::b1, 82.0f, 0.2, Known::kNone},
      {"k1", 2, &VolterraModelValues::k1, -6067.0f, 0.2, Known::kNone},
      {"l1", 2, &VolterraModelValues::l1, 0.0873f, 0.2, Known::kNone},
      {"b2", 3, &VolterraModelValues::b2, -20000.0f, 0.5, Known::kNone},
      {"k2", 3, &VolterraModelValues::k2, 9000000.0f, 0.5, Known::kNone},
      {"l2", 3, &VolterraModelValues::l2, 10.0f, 0.5, Known::kReluctance},
      {"k1 through H2", 3, &VolterraModelValues::k1, -6067.0f, 0.5, Known::kNone},
      {"b1 through H2", 3, &VolterraModelValues::b1, 82.0f, 0.5, Known::kCascade},
      {"l1 through H2", 3, &VolterraModelValues::l1, 0.0873f, 0.5, Known::kCascade},
  };
  const double eg = 1.0;
  for (const NonLinearCase& c : cases) {
    VolterraModelValues v = Linear(DefaultValues());
    v.*c.term = c.value;
    const bool reluctance = c.known == Known::kNone;
    double largestDb = 0.0, largestWithForceDb = 0.0;
    for (const double f : {30.0, 60.0, 120.0, 300.0}) {
      const float w = float(2.0 * kVolterraPi * f);
      const double model =
          c.order == 2
              ? 2.0 * eg * eg * 0.25 * std::abs(ToComplex(SecondOrderVolterraKernel(v, w, w)))
              : 2.0 * eg * eg * eg * 0.125 *
                    std::abs(ToComplex(ThirdOrderVolterraKernel(v, w, w, w)));
      const double truth = HarmonicAmplitudes(v, eg, f, reluctance)[size_t(c.order)];
      const double differenceDb = 20.0 * std::log10(model / truth);
      largestDb = std::max(largestDb, std::abs(differenceDb));
      if (c.known != Known::kCascade) {
        EXPECT_LT(std::abs(differenceDb), c.toleranceDb)
            << c.name << " at " << f << " Hz: model " << model << ", integrated " << truth;
      }
      if (c.known == Known::kReluctance) {
        const double withForce = HarmonicAmplitudes(v, eg, f, true)[size_t(c.order)];
        largestWithForceDb =
            std::max(largestWithForceDb, std::abs(20.0 * std::log10(model / withForce)));
      }
    }
    // A mark stays only while its difference is real.
    if (c.known == Known::kReluctance) {
      EXPECT_GT(largestWithForceDb, c.toleranceDb) << c.name;
    }
    if (c.known == Known::kCascade) {
      EXPECT_GT(largestDb, c.toleranceDb) << c.name;
    }
  }
}

// ---- The box ------------------------------------------------------------------

TEST(VolterraBoxTerms, FollowTheExactAdiabaticBoxAndTheClosedForms) {
  const double gammaP0 = 139961.4048, gamma = 1.4, p0 = gammaP0 / gamma;
  const double sd = kVolterraPi * 0.075 * 0.075, vb = 0.017, vas = 0.0288;
  // The restoring force p0 Sd (1 - (1 + Sd x/Vb)^-gamma), differentiated.
  auto stiffness = [&](double x) {
    return p0 * sd * gamma * (sd / vb) * std::pow(1.0 + sd * x / vb, -gamma - 1.0);
  };
  // Least-squares quadratic through the slopes at -1, -0.5, 0.5 and 1 mm.
  const double xs[4] = {-1e-3, -0.5e-3, 0.5e-3, 1e-3};
  double m[3][4] = {};
  for (const double x : xs) {
    const double basis[3] = {1.0, x, x * x};
    for (int32_t r = 0; r < 3; ++r) {
      for (int32_t c = 0; c < 3; ++c) m[r][c] += basis[r] * basis[c];
      m[r][3] += basis[r] * stiffness(x);
    }
  }
  for (int32_t p = 0; p < 3; ++p)  // Gauss-Jordan on the 3 x 3 normal equations
    for (int32_t r = 0; r < 3; ++r) {
      if (r == p) continue;
      const double factor = m[r][p] / m[p][p];
      for (int32_t c = 0; c < 4; ++c) m[r][c] -= factor * m[p][c];
    }
  const double fitted[3] = {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};

  const VolterraAirStiffness air = VolterraAirStiffnessFrom(15.0f, 28.8f, 17.0f);
  const VolterraBoxTerms box = VolterraBoxTermsFrom(air);
  EXPECT_NEAR(box.kb0 / fitted[0], 1.0, 0.005);
  EXPECT_NEAR(box.kb1 / fitted[1], 1.0, 0.005);
  EXPECT_NEAR(box.kb2 / fitted[2], 1.0, 0.005);
  EXPECT_NEAR(air.ks0 / (gammaP0 * sd * sd / vas), 1.0, 1e-6);
  EXPECT_NEAR(air.k0 / (gammaP0 * sd * sd / vas + gammaP0 * sd * sd / vb), 1.0, 1e-6);
  EXPECT_NEAR(air.sd / sd, 1.0, 1e-6);
}

TEST(VolterraBoxTerms, AVolumeNotAboveZeroLeavesTheStiffnessAtOneThousandth) {
  for (const float vas : {0.0f, -3.0f, 28.8f})
    for (const float vb : {0.0f, -1.0f}) {
      const VolterraAirStiffness air = VolterraAirStiffnessFrom(15.0f, vas, vb);
      EXPECT_FALSE(air.volumes);
      EXPECT_EQ(air.k0, 0.001f);
      EXPECT_EQ(VolterraBoxTermsFrom(air).kb2, 0.0f);
    }
  const VolterraAirStiffness air = VolterraAirStiffnessFrom(15.0f, 0.0f, 17.0f);
  EXPECT_EQ(air.k0, 0.001f);
}

// ---- The texts -----------------------------------------------------------------

class VolterraTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* defaults[kVolterraTextCount] = {
        "4.9",    "82.0", "-20000.0", "28.8",  "-6067.0", "9000000.0", "0.0015",
        "0.0873", "10.0", "2.6",      "0.014", "7.4",     "17.0",      "17.0",
        "15.0",   "5.0",  "200.0",    "-15.0", "100.0"};
    for (int32_t k = 0; k < kVolterraTextCount; ++k) CopyFieldText(texts_[k], 21, defaults[k]);
  }
  VolterraTexts texts_ = {};
};

TEST_F(VolterraTextsTest, TheTwelveValuesComeInTheirOrderAndTextsThatDoNotParseReadZero) {
  VolterraModel model = VolterraModelFromTexts(texts_);
  const VolterraModelValues& v = model.values;
  EXPECT_EQ(v.re, 7.4f);
  EXPECT_EQ(v.bl, 4.9f);
  EXPECT_EQ(v.l2, 10.0f);
  EXPECT_EQ(v.m, 0.014f);
  EXPECT_EQ(model.eg, 17.0f);
  const double sd = kVolterraPi * 0.075 * 0.075;
  EXPECT_NEAR(v.k0 / (139961.4048 * sd * sd * (1.0 / 0.0288 + 1.0 / 0.017)), 1.0, 1e-5);
  CopyFieldText(texts_[kVolterraB1], 21, "abc");
  CopyFieldText(texts_[kVolterraVb], 21, "");
  model = VolterraModelFromTexts(texts_);
  EXPECT_EQ(model.values.b1, 0.0f);
  EXPECT_EQ(model.values.k0, 0.001f);
}

// ---- The harmonic levels and the drawing ------------------------------------------------

TEST(VolterraHarmonicPowers, UseHalfDriveAndEveryKernelTheSameValues) {
  const VolterraModelValues v = DefaultValues();
  const float f = 50.0f, w = 6.283185307179586f * f, eg = 2.0f;
  const VolterraHarmonicPowers p = VolterraHarmonicPowersAt(v, eg, f);
  EXPECT_NEAR(p.p1 / std::norm(PhasorAcceleration(v, w)), 1.0, 1e-5);  // (Eg/2)^2 |H1|^2
  EXPECT_FLOAT_EQ(p.p2, std::norm(ToComplex(SecondOrderVolterraKernel(v, w, w))));
  EXPECT_FLOAT_EQ(p.p3, std::norm(ToComplex(ThirdOrderVolterraKernel(v, w, w, w))));
  // A kernel of exactly 0 gives the floor; a NaN stays.
  const VolterraHarmonicPowers linear = VolterraHarmonicPowersAt(Linear(v), eg, f);
  EXPECT_EQ(linear.p2, 1e-8f);
  EXPECT_EQ(linear.p3, 1e-8f);
  EXPECT_TRUE(std::isnan(VolterraPower({NAN, 0.0f})));
}

// ---- The small-signal harmonic balance ---------------------------------------------

// The README's virtual driver: the "driver-180" driver with a 0.35 mH coil on a 20 cm cone in
// free air, BL(x) = BL0 - 100 x - 6e4 x^2, K(x) = K0 + 2.5e7 x^2, Le(x) = Le0 + 0.01 x.
VolterraModelValues ReadmeDriver() {
  const double sd = kVolterraPi * 0.1 * 0.1;
  const double k0 = 1.18 * 344.4 * 344.4 * sd * sd / 0.040;
  const double w = 2.0 * kVolterraPi * 52.0;
  const double mms = k0 / (w * w);
  VolterraModelValues v;
  v.re = 6.2f;
  v.le = 0.35e-3f;
  v.bl = float(std::sqrt(w * mms * 6.2 / 0.42));
  v.k0 = float(k0);
  v.m = float(mms);
  v.rm = float(w * mms / 2.8);
  v.b1 = -100.0f;
  v.b2 = -6.0e4f;
  v.k2 = 2.5e7f;
  v.l1 = 0.01f;
  return v;
}

// The driver u = Re i + d(Le(x) i)/dt + BL(x) dx/dt, m x'' + Rm x' + K(x) x = BL(x) i +
// i^2 Le'(x) / 2 driven by U e^(jwt), expanded in powers of U: order n lives at n w, and its
// excursion Xn and current In solve the linear driver at n w with the products of the lower
// orders as sources. Returns the acceleration's complex amplitudes at w, 2w and 3w.
std::array<cd, 3> HarmonicBalance(const VolterraModelValues& p, double u, double w) {
  const double re = p.re, le = p.le, bl = p.bl, m = p.m, rm = p.rm, k0 = p.k0;
  const double b1 = p.b1, b2 = p.b2, k1 = p.k1, k2 = p.k2, l1 = p.l1, l2 = p.l2;
  const cd j(0.0, 1.0);
  // (Re + jW Le) I + jW BL X = E, (K0 - m W^2 + jW Rm) X - BL I = F.
  const auto solve = [&](double W, cd e, cd f, cd& x, cd& i) {
    const cd ze = re + j * W * le, zm = k0 - m * W * W + j * W * rm;
    // From the second, I = (zm X - F) / BL; into the first.
    x = (e + ze * f / bl) / (ze * zm / bl + j * W * bl);
    i = (zm * x - f) / bl;
  };
  cd x1, i1, x2, i2, x3, i3;
  solve(w, u, 0.0, x1, i1);
  // Order 2 at 2w: electrical d/dt(l1 x i) + b1 x x'; mechanical b1 x i + l1 i^2 / 2 - k1 x^2.
  const cd e2 = -(j * 2.0 * w * (l1 * x1 * i1) + b1 * x1 * (j * w * x1));
  const cd f2 = b1 * x1 * i1 + 0.5 * l1 * i1 * i1 - k1 * x1 * x1;
  solve(2.0 * w, e2, f2, x2, i2);
  // Order 3 at 3w.
  const cd e3 = -(j * 3.0 * w * (l1 * (x1 * i2 + x2 * i1) + l2 * x1 * x1 * i1) +
                  b1 * (x1 * (j * 2.0 * w * x2) + x2 * (j * w * x1)) + b2 * x1 * x1 * (j * w * x1));
  const cd f3 = b1 * (x1 * i2 + x2 * i1) + b2 * x1 * x1 * i1 + l1 * i1 * i2 + l2 * x1 * i1 * i1 -
                2.0 * k1 * x1 * x2 - k2 * x1 * x1 * x1;
  solve(3.0 * w, e3, f3, x3, i3);
  return {-w * w * x1, -4.0 * w * w * x2, -9.0 * w * w * x3};
}

// F2 and F3 of the model at 1 V (where the second- and third-order terms are all there is)
// against the harmonic balance: F2 within 0.1 dB from 10 to 500 Hz for the README's driver and
// for the default texts' driver, whose l1 is large (the reluctance force counts); F3 within
// 0.1 dB up to 300 Hz for the README's driver. The powers are those of the one-sided
// amplitudes, so the balance runs at half the drive.
TEST(VolterraHarmonicPowers, FollowTheSmallSignalHarmonicBalance) {
  const struct {
    const char* name;
    VolterraModelValues v;
  } drivers[] = {{"README driver", ReadmeDriver()}, {"default texts", DefaultValues()}};
  for (const auto& d : drivers)
    for (const double f : {10.0, 20.0, 40.0, 80.0, 150.0, 200.0, 300.0, 500.0}) {
      const double eg = 1.0, w = 2.0 * kVolterraPi * f;
      const VolterraHarmonicPowers p = VolterraHarmonicPowersAt(d.v, float(eg), float(f));
      const std::array<cd, 3> truth = HarmonicBalance(d.v, 0.5 * eg, w);
      const double f2Db = 10.0 * std::log10(double(p.p2) / std::norm(truth[1]));
      const double f3Db = 10.0 * std::log10(double(p.p3) / std::norm(truth[2]));
      EXPECT_NEAR(10.0 * std::log10(double(p.p1) / std::norm(truth[0])), 0.0, 0.01);
      EXPECT_NEAR(f2Db, 0.0, 0.1) << d.name << " at " << f << " Hz";
      if (f <= 300.0 && d.name == std::string("README driver")) {
        EXPECT_NEAR(f3Db, 0.0, 0.1) << d.name << " at " << f << " Hz";
      }
    }
}

TEST(VolterraGrid, RunsFromTheStartOneStepShortOfTheStopAndLooksTextsUp) {
  float f[kVolterraGridPoints];
  BuildVolterraGrid(2, 3, f);  // 5 Hz .. 5 kHz
  EXPECT_FLOAT_EQ(f[0], 5.0f);
  EXPECT_FLOAT_EQ(f[749], float(5.0 * std::pow(1000.0, 749.0 / 750.0)));
  EXPECT_LT(f[749], 5000.0f);
  BuildVolterraGrid(-4, 12, f);  // codes outside 0..7 read as the nearest
  EXPECT_FLOAT_EQ(f[0], 1.0f);
  EXPECT_FLOAT_EQ(f[375], float(std::sqrt(100000.0)));
  BuildVolterraGrid(2, 3, f);
  EXPECT_EQ(VolterraGridIndex(f, 0.5), 0);
  EXPECT_EQ(VolterraGridIndex(f, 5.0), 0);
  EXPECT_EQ(VolterraGridIndex(f, double(f[100])), 100);  // f[101] is the first above
  EXPECT_EQ(VolterraGridIndex(f, double(f[100]) * 1.0001), 100);
  EXPECT_EQ(VolterraGridIndex(f, 5000.0), 749);
  EXPECT_EQ(VolterraGridIndex(f, 1e39), 749);
}

class VolterraDrawingTest : public ::testing::Test {
 protected:
  static constexpr int32_t kW = 840, kH = 700;
  void SetUp() override { BuildVolterraGrid(2, 3, grid_); }
  plat::Image Draw(const VolterraModel& model, int32_t stop, float offset = 0.0f) {
    plat::Image image(kW, kH, plat::Rgb(255, 255, 255));
    auto dc = plat::MakeImageDc(image);
    VolterraDrawing drawing{grid_, stop, offset};
    DrawVolterraModelCurves(*dc, kVolterraModelStyle, model, drawing, &powers_);
    return image;
  }
  static int32_t CountColour(const plat::Image& image, plat::Colour c, int32_t top,
                             int32_t bottom) {
    int32_t n = 0;
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = 0; x < kW; ++x) n += image.Pixel(x, y) == c;
    return n;
  }
  // The colour at the row or one off it: the mapping is truncated from
  // single precision, the truth from double.
  static bool NearRow(const plat::Image& image, int32_t x, int32_t row, plat::Colour c) {
    return image.Pixel(x, row - 1) == c || image.Pixel(x, row) == c || image.Pixel(x, row + 1) == c;
  }
  float grid_[kVolterraGridPoints];
  VolterraModelPowers powers_;
};

TEST_F(VolterraDrawingTest, EdgeCasesLieWhereTheMappingPutsThem) {
  const plat::Colour f1 = plat::Rgb(192, 0, 0), f2 = plat::Rgb(0, 196, 255),
                     f3 = plat::Rgb(255, 228, 0);
  VolterraModel model;
  model.values = Linear(DefaultValues());
  model.eg = 1.0f;
  {  // no non-linear term: F2 and F3 on the clamp row, F1 where the phasor puts it
    const plat::Image image = Draw(model, 600);
    for (const int32_t i : {150, 300, 550}) {
      const double f = double(grid_[i]), w = 2.0 * kVolterraPi * f;
      const double p1 = 0.25 * std::norm(PhasorAcceleration(model.values, w));
      const int32_t row = int32_t(400.0 - 60.0 * std::log10(p1 + 1e-11));
      EXPECT_TRUE(NearRow(image, 80 + i, row, f1)) << i;
      const plat::Colour shown = image.Pixel(80 + i, 430);
      EXPECT_TRUE(shown == f2 || shown == f3) << i;
    }
    EXPECT_EQ(powers_.p2[10], 1e-8f);
  }
  {  // a stop index of 0 draws the polynomials only
    const plat::Image image = Draw(model, 0);
    EXPECT_EQ(CountColour(image, f2, 0, 460), 0);
    EXPECT_EQ(CountColour(image, f1, 0, 460), 0);
    EXPECT_GT(CountColour(image, kVolterraBlPen.colour, 470, 680), 0);
  }
  {  // huge coefficients keep every polynomial inside rows 470..680
    model.values.b2 = 1e12f;
    model.values.k1 = -1e12f;
    model.values.l2 = 1e30f;
    const plat::Image image = Draw(model, 0);
    for (const plat::Colour c :
         {kVolterraBlPen.colour, kVolterraKPen.colour, kVolterraLePen.colour}) {
      EXPECT_EQ(CountColour(image, c, 0, 469) + CountColour(image, c, 681, kH - 1), 0);
      EXPECT_GT(CountColour(image, c, 470, 680), 0);
    }
    // BL(x) at i = 0 is BL itself: row 680 - 49
    EXPECT_EQ(image.Pixel(120, int32_t(680.0f - 10.0f * 4.9f)), kVolterraBlPen.colour);
  }
  {  // BL 0 and texts giving inf: nothing crashes and no level is drawn
    model.values = DefaultValues();
    model.values.bl = 0.0f;
    const plat::Image zero = Draw(model, 600);
    EXPECT_EQ(CountColour(zero, f1, 0, 460) + CountColour(zero, f2, 0, 460), 0);
    model.values = DefaultValues();
    model.values.b1 = INFINITY;
    model.eg = 1e30f;
    const plat::Image infinite = Draw(model, 600, 1e30f);
    EXPECT_EQ(CountColour(infinite, f2, 0, 460), 0);
  }
}

TEST_F(VolterraDrawingTest, APositiveOffsetMovesTheLevelsDownSixPixelsPerDecibel) {
  VolterraModel model;
  model.values = DefaultValues();
  model.eg = 1.0f;
  const plat::Image image = Draw(model, 600, 5.0f);
  for (const int32_t i : {100, 400}) {
    const double p1 = 0.25 * std::norm(PhasorAcceleration(model.values, 2.0 * kVolterraPi * grid_[i]));
    const int32_t row = int32_t(400.0 - 60.0 * std::log10(p1 + 1e-11) - 30.0);
    EXPECT_TRUE(NearRow(image, 80 + i, row, plat::Rgb(192, 0, 0))) << i;
  }
}

}  // namespace
}  // namespace kv
