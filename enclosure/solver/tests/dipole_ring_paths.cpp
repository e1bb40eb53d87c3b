// The ring path sum over the cone: exactly 1 + 0j with the directivity option off; on the axis
// at 1 m, weight 1 and the phase of the path; a cone of no size, the centre's phasor; and the
// 81-point mean against the far-field directivity of a baffled piston, 2 J1(x) / x.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "enclosure/solver/tests/dipole_fixture.h"
#include "numerics/constants.h"

namespace kv::testing {
namespace {

class RingPathTest : public DipoleTest {
 protected:
  void Cone(double diameterCm, double offsetMm, float micCm) {
    Text(Driver(), kFieldDiameter, diameterCm);
    Text(Driver(), kFieldAcousticOffset, offsetMm);
    Driver().mic_distance = micCm;
  }
  static cd Sum(float f, float x1, float y1, float x2, float y2) {
    float out[2] = {NAN, NAN};
    const ComplexPair r = SumDipoleRingPaths(out, f, x1, y1, x2, y2);
    EXPECT_EQ(out[0], r.re);
    EXPECT_EQ(out[1], r.im);
    return {r.re, r.im};
  }
};

TEST_F(RingPathTest, DirectivityOffIsExactlyOne) {
  struct Case {
    float f, x1, y1, x2, y2;
    double diameter;
  };
  const Case cases[] = {
      {20.0f, 0, 0, 0, 0, 25.0},
      {1000.0f, 10, 5, 40, 70, 25.0},
      {20000.0f, -3, 8, 60, 0, 38.0},
      {500.0f, 0, 0, 0, 0, 0.0},
  };
  DiffractionOptions.directivity = 0;
  for (const Case& c : cases) {
    Cone(c.diameter, 0.0, 100.0f);
    const cd k = Sum(c.f, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(k.real(), 1.0);
    EXPECT_EQ(k.imag(), 0.0);
  }
}

TEST_F(RingPathTest, OnTheAxisAtOneMetreWeightOneAndThePathsPhase) {
  // g = offset / 10 + microphone distance = 100 cm either way.
  struct Case {
    double offsetMm;
    float micCm;
  };
  DiffractionOptions.directivity = 1;
  for (const Case& c : {Case{0.0, 100.0f}, Case{50.0, 95.0f}}) {
    Cone(25.0, c.offsetMm, c.micCm);
    for (float f : {1.0f, 3.0f, 5.0f}) {
      const cd k = Sum(f, 30.0f, 40.0f, 30.0f, 40.0f);
      EXPECT_NEAR(std::abs(k), 1.0, 1e-5);
      EXPECT_NEAR(std::arg(k), 2.0 * kTestPi * f * 1.0 / 344.0, 1e-3 * f);
    }
  }
}

TEST_F(RingPathTest, ConeOfNoSizeIsTheCentresPhasor) {
  // The listening foot 50 cm off the centre, 100 cm in front: path sqrt(12500) cm.
  DiffractionOptions.directivity = 1;
  Cone(0.0, 0.0, 100.0f);
  const double path = std::sqrt(12500.0);
  for (float f : {100.0f, 1234.0f, 8000.0f}) {
    const cd k = Sum(f, 0.0f, 0.0f, 30.0f, 40.0f);
    const cd truth = std::polar(100.0 / path, kv::kExactTwoPi * f * path * 0.01 / 344.0);
    EXPECT_NEAR(k.real(), truth.real(), 1e-5);
    EXPECT_NEAR(k.imag(), truth.imag(), 1e-5);
  }
}

TEST_F(RingPathTest, MeanFollowsTheBaffledPistonUpToKaTwo) {
  // 100 m in front and 60 degrees off the axis: far field for a 25 cm cone up to ka = 2.3
  // (ka sin t = 2). The level relative to the weight W is 20 log10 |2 J1(x) / x|.
  DiffractionOptions.directivity = 1;
  const double a = 12.5;  // cm
  const float g = 10000.0f;
  Cone(2.0 * a, 0.0, g);
  const double t = 60.0 * kTestPi / 180.0;
  const float dx = float(g * std::tan(t));
  const double weight = 100.0 / std::hypot(double(dx), double(g));
  for (double ka = 0.1; ka <= 2.0 / std::sin(t) + 1e-9; ka += 0.1) {
    const double x = ka * std::sin(t);
    const double f = ka * 344.0 / (2.0 * kTestPi * a * 0.01);
    const cd k = Sum(float(f), dx, 0.0f, 0.0f, 0.0f);
    const double piston = 20.0 * std::log10(std::fabs(2.0 * std::cyl_bessel_j(1.0, x) / x));
    EXPECT_NEAR(20.0 * std::log10(std::abs(k) / weight), piston, 0.5) << "ka " << ka;
  }
}

}  // namespace
}  // namespace kv::testing
