// The diffraction sums against truths of their own: the direct sound alone,
// single elements whose terms are computed by hand, the dipole weights, an
// edge-diffraction sum over a rectangular baffle written here from the
// rectangle's geometry (not from the program's element tables), and the
// baffle step of a square baffle.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "baffle/tests/baffle_test_fixture.h"
#include "numerics/constants.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

constexpr double kPi = 3.141592653589793;

class DiffractionSumsTest : public testing::BaffleRecordTest {
 protected:
  // One element from (x, y0) to (x, y1) (cm) in the tables.
  void OneElement(float x, float y0, float y1) {
    BaffleElementTables& t = BaffleElements;
    t.elementCount = 1;
    t.edgeCount = 1;
    t.elementList[0] = BaffleElement{0, 0, {x, y0, 0, 0}, {x, y1, 0, 0}, x, (y0 + y1) / 2};
  }
  void Mic(float x, float y, float z = 0.0f) { baffle_->points[kBaffleMicPoint] = {x, y, z, 1}; }
  std::complex<double> Sum(float x, float y, double hz, double depthCm) {
    DiffractionAccumulator = {};
    AddBaffleDiffraction(x, y, hz, depthCm);
    return {DiffractionAccumulator.re, DiffractionAccumulator.im};
  }
};

TEST_F(DiffractionSumsTest, WithoutElementsOnlyTheDirectSoundIsAdded) {
  BaffleElements.elementCount = 0;
  Mic(25, 55);
  const double r0 = std::sqrt(1.0 + 0.25 * 0.25);  // 1 m deep, 25 cm across
  for (double hz : {20.0, 1000.0, 20000.0}) {
    const std::complex<double> p = Sum(25, 30, hz, 100.0);
    EXPECT_NEAR(p.real(), 2.0 / r0, 1e-6) << hz;
    EXPECT_EQ(p.imag(), 0.0) << hz;
  }
  DiffractionOptions.directivity = 1;  // the direct sound then turns with w r0 / c
  const std::complex<double> p = Sum(25, 30, 1000.0, 100.0);
  EXPECT_NEAR(std::abs(p), 2.0 / r0, 1e-6);
  EXPECT_NEAR(std::arg(p), std::remainder(-kv::kExactTwoPi * 1000.0 * r0 / 344.0, 2 * kPi), 1e-4);
}

TEST_F(DiffractionSumsTest, SquareEdgeElementAddsTheHandComputedTerm) {
  // Element 4 cm long, centre 20 cm from the source; the microphone 102 cm in
  // front of the element's centre, so r1 = 1.02 m:
  // (2/3) * 1.3 / 1.02 * 0.04 / (2 pi * 0.2) = 0.0270459.
  OneElement(20, -2, 2);
  Mic(20, 0);
  const double r0 = std::sqrt(1.02 * 1.02 + 0.2 * 0.2);
  for (double hz : {1e-6, 500.0, 3000.0}) {
    const std::complex<double> edge = Sum(0, 0, hz, 102.0) - 2.0 / r0;
    EXPECT_NEAR(std::abs(edge), 0.0270459, 2e-6) << hz;
    // Relative to the direct sound: phase -w (r2 + r1 - r0) / c, and a negative amplitude.
    const double phase = -kv::kExactTwoPi * hz * (0.2 + 1.02 - r0) / 344.0;
    EXPECT_NEAR(edge.real(), -0.0270459 * std::cos(phase), 2e-6) << hz;
    EXPECT_NEAR(edge.imag(), -0.0270459 * std::sin(phase), 2e-6) << hz;
  }
  EXPECT_NEAR(BafflePathCache[0].elementMicDistance, 1.02f, 1e-6);
  EXPECT_NEAR(BafflePathCache[0].sourceDistance, 0.2f, 1e-6);
  EXPECT_NEAR(BafflePathCache[0].elementLength, 0.04f, 1e-6);
}

TEST_F(DiffractionSumsTest, BevelAddsItsTwoSourcesByHand) {
  // Microphone 1 m in front of the element centre, source 20 cm away, a = 5 cm.
  // Inner: -(2/3) 0.36 / 1.00125 * 0.04 / (2 pi 0.15) = -0.010173
  // Outer: -(2/3) 0.91 / 1.068878 * 0.04 / (2 pi 0.2) = -0.018066
  OneElement(20, -2, 2);
  Mic(20, 0);
  DiffractionOptions.edgeProfile = kEdgeBevel;
  const double r0 = std::sqrt(1.0 + 0.04);
  const std::complex<double> edge = Sum(0, 0, 1e-6, 100.0) - 2.0 / r0;
  EXPECT_NEAR(edge.real(), -0.010173 - 0.018066, 3e-6);
}

TEST_F(DiffractionSumsTest, DipoleDoublesTheWeightsButArcPointTwoTakesPointTwoFour) {
  // With the microphone's foot on the source and a round edge of radius 0 all
  // five sources of the round profile share S, M and M'; their weights sum to
  // 0.99, or 2.02 with the dipole (1.0 + 0.6 + 0.24 + 0.12 + 0.06).
  OneElement(20, -2, 2);
  Mic(0, 0);
  DiffractionOptions.edgeProfile = kEdgeRound;
  DiffractionOptions.roundRadius = 0.0f;
  const double direct = 2.0 / 1.0;
  const std::complex<double> normal = Sum(0, 0, 700.0, 100.0) - direct;
  DiffractionOptions.dipole = 1;
  const std::complex<double> dipole = Sum(0, 0, 700.0, 100.0) - direct;
  EXPECT_NEAR(std::abs(dipole) / std::abs(normal), 2.02 / 0.99, 1e-5);
  EXPECT_NEAR(std::arg(dipole), std::arg(normal), 1e-5);

  DiffractionOptions.edgeProfile = kEdgeSquare;
  const std::complex<double> squareDipole = Sum(0, 0, 700.0, 100.0) - direct;
  DiffractionOptions.dipole = 0;
  const std::complex<double> square = Sum(0, 0, 700.0, 100.0) - direct;
  EXPECT_NEAR(std::abs(squareDipole) / std::abs(square), 2.0, 1e-5);
}

TEST_F(DiffractionSumsTest, TheThreeVariantsAgreeWhenTheirInputsDo) {
  ASSERT_EQ(PrepareBaffleEdges(), 0);
  Mic(25, 55, 100.0f);  // z of the microphone equals micDistance
  for (int32_t i = 0; i < 750; ++i) {
    FrequencyGrid[i] = float(20.0 * std::pow(1000.0, (i + 1) / 750.0));
    DiffractionFrequencyTable[i] = FrequencyGrid[i];
  }
  for (int32_t i : {0, 333, 749}) {
    DiffractionSum results[3];
    int32_t (*sums[3])(float, float, int32_t) = {SumBaffleDiffractionOnAxis, SumBaffleDiffractionAt,
                                                 SumBaffleDiffraction};
    for (int32_t k = 0; k < 3; ++k) {
      DiffractionAccumulator = {};
      EXPECT_EQ(sums[k](25.0f, 30.0f, i), 0);
      results[k] = DiffractionAccumulator;
    }
    for (int32_t k = 1; k < 3; ++k) {
      EXPECT_EQ(results[k].re, results[0].re) << i << " " << k;
      EXPECT_EQ(results[k].im, results[0].im) << i << " " << k;
    }
  }
}

// The sums keep what does not change with frequency; a sum asked for after the element, the
// microphone, the source, the depth or the weights changed is the new geometry's term, with the
// element count unchanged throughout. Each step's single square-edge term by hand at three
// frequencies: a = -(2/3) W / r1 x L / (2 pi r2), phase -w (r2 + r1 - r0) / c.
struct EdgeStep {
  float elementX, halfLength, micX, micY, sourceX, sourceY;
  double depthCm;
  int32_t dipole;
};

std::complex<double> HandEdgeTerm(const EdgeStep& c, double hz) {
  const double d = c.depthCm / 100.0;
  const double s = std::hypot(c.micX - c.elementX, c.micY) / 100.0;
  const double r1 = std::hypot(d, s);
  const double r2 = std::hypot(c.sourceX - c.elementX, c.sourceY) / 100.0;
  const double r0 = std::hypot(d, std::hypot(c.micX - c.sourceX, c.micY - c.sourceY) / 100.0);
  const double weight = c.dipole == 1 ? 2.6 : 1.3;
  const double a = -(2.0 / 3.0) * weight / r1 * (2.0 * c.halfLength / 100.0) / (2.0 * kPi * r2);
  return std::polar(a, -kv::kExactTwoPi * hz * (r2 + r1 - r0) / 344.0);
}

TEST_F(DiffractionSumsTest, EachSumIsItsOwnGeometrysAfterAnyInputChanges) {
  const EdgeStep steps[] = {
      {20, 2, 20, 0, 0, 0, 102, 0},    // the hand-computed element above
      {40, 2, 20, 0, 0, 0, 102, 0},    // the element moved
      {40, 4, 20, 0, 0, 0, 102, 0},    // lengthened about the same centre
      {40, 4, 40, 10, 0, 0, 102, 0},   // the microphone moved
      {40, 4, 40, 10, 10, 5, 102, 0},  // the source moved
      {40, 4, 40, 10, 10, 5, 50, 0},   // nearer
      {40, 4, 40, 10, 10, 5, 50, 1},   // dipole weights
  };
  auto check = [&](const EdgeStep& c, double hz) {
    OneElement(c.elementX, -c.halfLength, c.halfLength);
    Mic(c.micX, c.micY);
    DiffractionOptions.dipole = c.dipole;
    const double r0 =
        std::hypot(c.depthCm / 100.0, std::hypot(c.micX - c.sourceX, c.micY - c.sourceY) / 100.0);
    const std::complex<double> edge = Sum(c.sourceX, c.sourceY, hz, c.depthCm) - 2.0 / r0;
    const std::complex<double> truth = HandEdgeTerm(c, hz);
    EXPECT_NEAR(edge.real(), truth.real(), 1e-5 * std::abs(truth) + 1e-7)
        << c.elementX << " " << hz;
    EXPECT_NEAR(edge.imag(), truth.imag(), 1e-5 * std::abs(truth) + 1e-7)
        << c.elementX << " " << hz;
  };
  for (const EdgeStep& c : steps)
    for (const double hz : {200.0, 2500.0, 15000.0}) check(c, hz);
  // More source points than are kept, then the first ones again.
  for (int32_t k = 0; k < 300; ++k) Sum(float(k) * 0.1f, 1.0f, 1000.0, 50.0);
  for (const EdgeStep& c : steps) check(c, 7000.0);
}

// ---- An independent edge-diffraction sum over a rectangle --------------------
// The perimeter of a W x H rectangle (cm, lower-left corner at the origin) cut
// into equal elements of between L and 2L per side, counter-clockwise from the
// origin; each element a secondary source of weight 1.3 (square edge).
std::complex<double> RectangleSum(double w, double h, double lengthCm, double sx, double sy,
                                  double mx, double my, double depthCm, double hz, bool absolute) {
  struct Side {
    double x0, y0, x1, y1;
  };
  const Side sides[4] = {{0, 0, w, 0}, {w, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}};
  const double d = depthCm / 100.0, k = kv::kExactTwoPi * hz / 344.0;
  const double r0 = std::hypot(d, std::hypot(mx - sx, my - sy) / 100.0);
  std::complex<double> p = std::polar(2.0 / r0, absolute ? -k * r0 : 0.0);
  for (const Side& s : sides) {
    const double len = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    const int n = len > 2 * lengthCm ? int(len / lengthCm) : 1;
    for (int e = 0; e < n; ++e) {
      const double cx = s.x0 + (s.x1 - s.x0) * (e + 0.5) / n;
      const double cy = s.y0 + (s.y1 - s.y0) * (e + 0.5) / n;
      const double r1 = std::hypot(d, std::hypot(mx - cx, my - cy) / 100.0);
      const double r2 = std::hypot(sx - cx, sy - cy) / 100.0;
      const double a = -(2.0 / 3.0) * 1.3 / r1 * (len / n / 100.0) / (2 * kPi * r2);
      p += std::polar(a, -k * (r2 + r1 - (absolute ? 0.0 : r0)));
    }
  }
  return p;
}

struct RectangleCase {
  double hz;
  int32_t directivity;
};

TEST_F(DiffractionSumsTest, RectangularBaffleMatchesAnIndependentEdgeSum) {
  ASSERT_EQ(PrepareBaffleEdges(), 0);  // 50 x 80 cm at 4 cm
  Mic(25, 55);
  const RectangleCase cases[] = {{20, 0},   {150, 0},   {400, 0}, {1000, 0}, {3000, 0},
                                 {9000, 0}, {20000, 0}, {150, 1}, {1000, 1}, {9000, 1}};
  for (const RectangleCase& c : cases) {
    DiffractionOptions.directivity = c.directivity;
    const std::complex<double> program = Sum(25, 30, c.hz, 100.0);
    const std::complex<double> truth =
        RectangleSum(50, 80, 4, 25, 30, 25, 55, 100.0, c.hz, c.directivity == 1);
    EXPECT_NEAR(program.real(), truth.real(), 2e-4 * std::abs(truth)) << c.hz;
    EXPECT_NEAR(program.imag(), truth.imag(), 2e-4 * std::abs(truth)) << c.hz;
  }
}

// ---- The baffle step ---------------------------------------------------------
// An 80 x 80 cm baffle with the source in its centre and the microphone 1 m in
// front of it: below the step the edges, all in phase, cancel part of the
// direct sound (the 2-pi to 4-pi transition); far above it they average out.
// The step's centre is where the level crosses half way; the usual estimate
// for a baffle of width W is 115 / W Hz (144 Hz here).
TEST_F(DiffractionSumsTest, SquareBaffleRisesAboutSixDecibelsAroundItsWidthFrequency) {
  SetOutline({{0, 0}, {80, 0}, {80, 80}, {0, 80}});
  ASSERT_EQ(PrepareBaffleEdges(), 0);
  Mic(40, 40);
  auto level = [&](double hz) {
    return 20.0 * std::log10(std::abs(Sum(40.001f, 40.001f, hz, 100.0)));
  };
  const double low = level(10.0);
  double highPower = 0.0;
  int32_t count = 0;
  for (double hz = 2000.0; hz <= 20000.0; hz *= 1.01, ++count)
    highPower += std::pow(10.0, level(hz) / 10.0);
  const double high = 10.0 * std::log10(highPower / count);
  EXPECT_GT(high - low, 4.5);
  EXPECT_LT(high - low, 7.0);

  double centre = 0.0;
  for (double hz = 10.0; hz < 2000.0; hz *= 1.005) {
    if (level(hz) >= (low + high) / 2.0) {
      centre = hz;
      break;
    }
  }
  const double widthEstimate = 115.0 / 0.8;
  EXPECT_GT(centre, widthEstimate / 2.0);
  EXPECT_LT(centre, widthEstimate * 2.0);
}

}  // namespace
}  // namespace kv
