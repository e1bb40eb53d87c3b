// The stuffed line model against hand computations and textbook results: the flow
// resistivity and stuffed speed of sound of three densities, the lossless limit, a uniform
// line's ABCD matrix (cos kL, j Zs sin kL) written here, the quarter-wave peaks of an open
// line, the baffled piston (Beranek's low-ka forms, J1 and Struve's integral), the matched and the zero-length duct, and a long,
// heavily stuffed line in single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "enclosure/solver/line_model.h"
#include "enclosure/solver/tests/line_fixture.h"
#include "numerics/constants.h"

namespace kv {
namespace {

using cd = std::complex<double>;
constexpr double kPiExact = 3.14159265358979323846;
constexpr double kRho = 1.18;

TEST(LineModel, StuffingConstantsOfThreeDensities) {
  // sigma from the drag law worked by hand (mu 1.84e-5, fibre radius 2e-5 m, flow 0.03 m/s).
  const struct {
    double density, sigma, c, porosity;
  } rows[] = {
      {10.0, 210.2730, 320.0, 0.995},
      {50.0, 1231.2805, 224.0, 0.975},
      {90.0, 2553.5242, 128.0, 0.955},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.density);
    const LineStuffing<double> s = StuffingConstants(row.density);
    EXPECT_NEAR(s.sigma, row.sigma, 5e-4);
    EXPECT_NEAR(s.c, row.c, 1e-9);
    EXPECT_NEAR(s.porosity, row.porosity, 1e-12);
    const LineStuffing<float> f = StuffingConstants(float(row.density));
    EXPECT_NEAR(f.sigma, row.sigma, 2e-5 * row.sigma);
    EXPECT_NEAR(f.c, row.c, 1e-4);
  }
  // The horn's porosity divisor and the line's other base speed enter where they are given.
  const LineStuffing<double> horn = StuffingConstants(30.0, 344.0, 3000.0);
  EXPECT_NEAR(horn.porosity, 0.99, 1e-12);
  EXPECT_NEAR(StuffingConstants(10.0, 344.4).c, 320.4, 1e-9);
}

TEST(LineModel, EmptyLineIsLossless) {
  const LineStuffing<double> s = StuffingConstants(0.0);
  EXPECT_EQ(s.sigma, 0.0);
  EXPECT_EQ(s.porosity, 1.0);
  EXPECT_EQ(s.c, 344.0);
  // The constants are the frame's single-precision ones (1.18, 2 pi): 1e-7 relative.
  for (double f : {2.0, 57.3, 2000.0}) {
    const LineConstants<double> l = LineAtFrequency(s, f);
    const double k = kv::kExactTwoPi * f / 344.0;
    EXPECT_NEAR(l.k, k, 1e-7 * k);
    EXPECT_EQ(l.alpha, 0.0);
    EXPECT_EQ(l.beta, l.k);
    EXPECT_NEAR(l.zc.real(), kRho * 344.0, 1e-7 * kRho * 344.0);
    EXPECT_EQ(l.zc.imag(), 0.0);
    // cosh and sinh of j k L are cos kL and j sin kL.
    const LineCoshSinh<double> cs = LineFunctions(l, 1.7);
    EXPECT_NEAR(std::abs(cs.ch - cd(std::cos(l.k * 1.7), 0.0)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(cs.sh - cd(0.0, std::sin(l.k * 1.7))), 0.0, 1e-12);
  }
}

TEST(LineModel, StuffedLineConstantsAtOneFrequency) {
  // D = 50 at 100 Hz: q = 12.312805, q^0.75 = 6.573062, q^0.73 = 6.251160, q^0.59 = 4.398561,
  // q^0.7 = 5.797622, worked by hand from the data model's formulas.
  const LineConstants<double> l = LineAtFrequency(StuffingConstants(50.0), 100.0);
  const double k = kv::kExactTwoPi * 100.0 / 224.0;
  EXPECT_NEAR(l.q, 12.312805, 1e-5);
  EXPECT_NEAR(l.zc.real(), kRho * 224.0 * (1.0 + 0.0511 * 6.573062), 1e-3);
  EXPECT_NEAR(l.zc.imag(), -kRho * 224.0 * 0.0768 * 6.251160, 1e-3);
  EXPECT_NEAR(l.alpha, k * 0.175 * 4.398561, 1e-5);
  EXPECT_NEAR(l.beta, k * (1.0 + 0.0858 * 5.797622), 1e-5);
  // cosh^2 - sinh^2 = 1 for any complex argument.
  const LineCoshSinh<double> cs = LineFunctions(l, 2.0);
  EXPECT_NEAR(std::abs(cs.ch * cs.ch - cs.sh * cs.sh - 1.0), 0.0, 1e-9);
}

// The uniform lossless line of length L: [p_in; U_in] = [cos kL, j Zs sin kL;
// j sin kL / Zs, cos kL] [p_end; U_end].
struct Abcd {
  cd a, b, c, d;
};
Abcd UniformLine(double k, double length, double zs) {
  return {std::cos(k * length), cd(0.0, zs * std::sin(k * length)),
          cd(0.0, std::sin(k * length) / zs), std::cos(k * length)};
}

TEST(LineModel, UnstuffedDuctFollowsTheUniformLine) {
  // The line's own wave number and impedance (checked above) into the textbook matrix.
  const LineStuffing<double> s = StuffingConstants(0.0);
  const double length = 1.3, area = 0.02;
  const double zs = LineAtFrequency(s, 1.0).zc.real() / area;
  const cd loads[] = {cd(50.0, 3000.0), cd(1e6, -2e5), cd(0.0, 0.0), cd(zs, 0.0)};
  for (const cd& zload : loads)
    for (double f = 3.0; f < 2000.0; f *= 1.37) {
      const double k = LineAtFrequency(s, f).k;
      const Abcd m = UniformLine(k, length, zs);
      const cd zin = (m.a * zload + m.b) / (m.c * zload + m.d);
      const cd uin(0.3, -0.1);
      const cd uend = uin / (m.c * zload + m.d);

      const DuctSpan<double> duct = Duct(LineAtFrequency(s, f), length, area);
      const cd model = DuctInputImpedance(duct, zload);
      ASSERT_NEAR(std::abs(model - zin), 0.0, 1e-9 * std::abs(zin) + 1e-9) << f;
      const DuctEnd<double> end = DuctFarEnd(duct, zload, model, uin);
      ASSERT_NEAR(std::abs(end.volumeVelocity - uend), 0.0, 1e-9 * std::abs(uend) + 1e-12) << f;
      ASSERT_NEAR(std::abs(end.pressure - zload * uend), 0.0, 1e-9 * std::abs(zin * uin)) << f;
    }
}

// The frequencies of the local maxima of |Zin| of a line open into a baffle (or, with
// `ideal`, ending in zero pressure), on a fine scan.
std::vector<double> OpenLinePeaks(double density, double length, double area, double fTop,
                                  bool ideal = false) {
  const LineStuffing<double> s = StuffingConstants(density);
  const double radius = std::sqrt(area / kv::kExactPi);
  std::vector<double> peaks;
  double before = 0.0, here = 0.0, fHere = 0.0;
  for (double f = 5.0; f < fTop; f *= 1.0005) {
    const LineConstants<double> l = LineAtFrequency(s, f);
    const cd zload = ideal ? cd(0.0, 0.0) : OpeningRadiationImpedance(s.c, l.k, radius);
    const double z = std::abs(DuctInputImpedance(Duct(l, length, area), zload));
    if (here > before && here > z) peaks.push_back(fHere);
    before = here;
    here = z;
    fHere = f;
  }
  return peaks;
}

TEST(LineModel, OpenLinePeaksAtOddQuarterWaves) {
  // An empty line 2 m long: c / 4L = 43 Hz and 3c / 4L = 129 Hz, lowered slightly by the
  // mouth's radiation mass (end correction 8a / 3 pi, 1.7 % of the length here).
  const double length = 2.0, area = 0.005;
  const std::vector<double> peaks = OpenLinePeaks(0.0, length, area, 150.0);
  ASSERT_EQ(peaks.size(), 2u);
  const double endCorrection = 8.0 * std::sqrt(area / kPiExact) / (3.0 * kPiExact);
  for (int n = 0; n < 2; ++n) {
    const double quarter = (2 * n + 1) * 344.0 / (4.0 * length);
    EXPECT_NEAR(peaks[n], quarter, 0.02 * quarter);
    EXPECT_NEAR(peaks[n], quarter * length / (length + endCorrection), 0.002 * quarter);
  }
}

// The frequency, between lo and hi, where |Zin| of an empty line closed at its source end and
// open into zero pressure at the other peaks: the minimum of |1 / Zin| by golden section.
template <typename T>
double ClosedLinePeak(double length, double lo, double hi) {
  const LineStuffing<T> s = StuffingConstants(T(0));
  auto admittance = [&](double f) {
    const DuctSpan<T> duct = Duct(LineAtFrequency(s, T(f)), T(length), T(0.01));
    return double(std::abs(T(1) / DuctInputImpedance(duct, std::complex<T>(0, 0))));
  };
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double a = lo, b = hi;
  while (b - a > 1e-9 * hi) {
    const double x1 = b - g * (b - a), x2 = a + g * (b - a);
    if (admittance(x1) < admittance(x2))
      b = x2;
    else
      a = x1;
  }
  return 0.5 * (a + b);
}

TEST(LineModel, ClosedLinePeaksAtOddMultiplesOfTheQuarterWave) {
  // kL = (2n + 1) pi / 2 with k = 2 pi f / c: f = (2n + 1) c / 4L, 344 m/s, no end correction.
  // A 2 pi rounded to four digits would put every peak 0.013 % low.
  for (double length : {0.6, 1.2, 2.9}) {
    for (int n = 0; n < 4; ++n) {
      SCOPED_TRACE(::testing::Message() << length << " m, n = " << n);
      const double quarter = (2 * n + 1) * 344.0 / (4.0 * length);
      const double band = 0.25 * 344.0 / (4.0 * length);
      EXPECT_NEAR(ClosedLinePeak<double>(length, quarter - band, quarter + band), quarter,
                  1e-4 * quarter);
      EXPECT_NEAR(ClosedLinePeak<float>(length, quarter - band, quarter + band), quarter,
                  1e-4 * quarter);
    }
  }
}

TEST(LineModel, StuffingMovesThePeakToTheSlowerSound) {
  // D = 10: c' = 320 m/s. An open 0.1 m line peaks near 320 / 4L = 800 Hz, not at the empty
  // line's 860 Hz; the phase constant's dispersion 1 + 0.0858 q^0.7 (q = sigma / f) lowers
  // the quarter wave a little further: beta(f) L = pi / 2 is solved here by bisection.
  const double length = 0.1, area = 0.002;
  const std::vector<double> peaks = OpenLinePeaks(10.0, length, area, 1500.0, true);
  ASSERT_EQ(peaks.size(), 1u);
  auto betaL = [&](double f) {
    return 2.0 * kPiExact * f / 320.0 * (1.0 + 0.0858 * std::pow(210.273 / f, 0.7)) * length;
  };
  double lo = 400.0, hi = 1200.0;
  for (int i = 0; i < 60; ++i)
    (betaL(0.5 * (lo + hi)) < 0.5 * kPiExact ? lo : hi) = 0.5 * (lo + hi);
  EXPECT_NEAR(peaks[0], lo, 0.01 * lo);
  EXPECT_NEAR(peaks[0], 320.0 / (4.0 * length), 0.05 * 800.0);
  EXPECT_LT(peaks[0], 0.92 * 344.0 / (4.0 * length));
}

TEST(LineModel, RadiationImpedanceIsTheBaffledPistonAtEveryKa) {
  for (double a : {0.01, 0.05, 0.15}) {
    // Low ka: Beranek's rho c k^2 / (2 pi) and the mass 8 rho / (3 pi^2 a).
    for (double ka : {0.01, 0.03}) {
      const double k = ka / a, c = 344.0;
      const cd beranek(kRho * c * k * k / (2.0 * kPiExact),
                       8.0 * kRho * c * k / (3.0 * kPiExact * kPiExact * a));
      const cd z = OpeningRadiationImpedance(c, k, a);
      EXPECT_NEAR(z.real(), beranek.real(), 1e-3 * beranek.real());
      EXPECT_NEAR(z.imag(), beranek.imag(), 1e-3 * beranek.imag());
    }
    // Every ka, the horn mouth's 8 among them, against J1 and Struve's integral.
    for (double ka : {0.1, 0.49, 1.0, 2.0, 4.0, 8.2, 12.0, 30.0}) {
      const double k = ka / a, c = 344.0;
      const cd truth = kv::testing::PistonImpedance(c, k, kv::kExactPi * a * a);
      const cd z = OpeningRadiationImpedance(c, k, a);
      EXPECT_NEAR(z.real(), truth.real(), 1e-4 * std::abs(truth)) << "ka " << ka;
      EXPECT_NEAR(z.imag(), truth.imag(), 1e-4 * std::abs(truth)) << "ka " << ka;
    }
    // High ka: the plane wave's rho c / S, and no mass left.
    const cd z = OpeningRadiationImpedance(344.0, 200.0 / a, a);
    EXPECT_NEAR(z.real(), kRho * 344.0 / (kv::kExactPi * a * a),
                0.01 * kRho * 344.0 / (kv::kExactPi * a * a));
    EXPECT_LT(z.imag(), 0.01 * z.real());
  }
}

TEST(LineModel, MatchedAndZeroLengthDucts) {
  for (double density : {0.0, 50.0})
    for (double f : {10.0, 300.0}) {
      const LineConstants<double> l = LineAtFrequency(StuffingConstants(density), f);
      const cd zs = l.zc / 0.01;
      for (double length : {0.1, 1.0, 7.5}) {
        const cd zin = DuctInputImpedance(Duct(l, length, 0.01), zs);
        EXPECT_NEAR(std::abs(zin - zs), 0.0, 1e-9 * std::abs(zs));
      }
      const cd zload(123.0, -4567.0), uin(0.01, 0.02);
      const DuctSpan<double> none = Duct(l, 0.0, 0.01);
      const cd zin = DuctInputImpedance(none, zload);
      EXPECT_NEAR(std::abs(zin - zload), 0.0, 1e-9 * std::abs(zload));
      const DuctEnd<double> end = DuctFarEnd(none, zload, zin, uin);
      EXPECT_NEAR(std::abs(end.volumeVelocity - uin), 0.0, 1e-12);
      const LineCoshSinh<double> cs = LineFunctions(l, 0.0);
      EXPECT_EQ(cs.ch, cd(1.0, 0.0));
      EXPECT_EQ(cs.sh, cd(0.0, 0.0));
    }
}

TEST(LineModel, LongStuffedLineStaysFiniteInSinglePrecision) {
  // 10 m at 90 kg/m^3: alpha L reaches about 200 at 2 kHz, where cosh overflows a float.
  // The line is then matched (Zin = Zs) and nothing reaches the terminus.
  const LineStuffing<float> s = StuffingConstants(90.0f);
  const float area = 0.05f, radius = std::sqrt(area / kv::kExactPiF);
  for (float f : {2.0f, 200.0f, 2000.0f}) {
    const LineConstants<float> l = LineAtFrequency(s, f);
    const DuctSpan<float> duct = Duct(l, 10.0f, area);
    const std::complex<float> zr = OpeningRadiationImpedance(s.c, l.k, radius);
    const std::complex<float> zin = DuctInputImpedance(duct, zr);
    const DuctEnd<float> end = DuctFarEnd(duct, zr, zin, std::complex<float>(1.0f, 0.0f));
    ASSERT_TRUE(std::isfinite(zin.real()) && std::isfinite(zin.imag())) << f;
    ASSERT_TRUE(std::isfinite(end.volumeVelocity.real()) && std::isfinite(end.pressure.imag()));
    // The same line in double precision.
    const LineConstants<double> ld = LineAtFrequency(StuffingConstants(90.0), double(f));
    const DuctSpan<double> dd = Duct(ld, 10.0, double(area));
    const cd zd = DuctInputImpedance(dd, OpeningRadiationImpedance(128.0, ld.k, double(radius)));
    EXPECT_NEAR(std::abs(cd(zin) - zd), 0.0, 1e-4 * std::abs(zd)) << f;
  }
  const LineConstants<float> top = LineAtFrequency(s, 2000.0f);
  const std::complex<float> zs = top.zc / area;
  const std::complex<float> zin =
      DuctInputImpedance(Duct(top, 10.0f, area), OpeningRadiationImpedance(s.c, top.k, radius));
  EXPECT_NEAR(std::abs(zin - zs), 0.0, 1e-5f * std::abs(zs));
}

TEST(LineModel, PathDelayIsAPureLag) {
  // 0.86 m at 100 Hz and 344 m/s: a quarter period (2 pi x 100 x 0.86 / 344 = pi / 2).
  const cd e = PathDelay(344.0, 100.0, 0.86);
  EXPECT_NEAR(std::abs(e), 1.0, 1e-12);
  EXPECT_NEAR(std::arg(e), -kv::kExactTwoPi * 100.0 * 0.86 / 344.0, 1e-7);
  EXPECT_NEAR(e.real(), 0.0, 1e-3);
  EXPECT_NEAR(e.imag(), -1.0, 1e-6);
}

}  // namespace
}  // namespace kv
