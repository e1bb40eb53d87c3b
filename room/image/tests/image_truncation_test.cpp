// What a run says about the images its speed leaves out, held against the converged image sum:
// this test's own lattice summed in double out to every image of up to W walls, with what lies
// beyond W bounded here as well. The run's bound must cover the difference between the curve
// and the converged sum, in pressure at every bin checked and in dB wherever it gives a figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "room/image/tests/image_test_support.h"

namespace kv::image_truncation_test {
namespace {

using Cd = std::complex<double>;

struct AxisImage {
  double d;   // axial distance to the microphone, m
  int walls;  // walls met along this axis
  bool inSum; // within q = -(n-1)..n
};

// The images of one axis, +-s + 2Lq, out to `maxWalls` walls: +s has met |2q| walls, -s |2q - 1|.
std::vector<AxisImage> AxisImages(double L, double s, double m, int n, int maxWalls) {
  std::vector<AxisImage> out;
  for (int q = -(maxWalls / 2 + 1); q <= maxWalls / 2 + 1; ++q)
    for (int sign : {1, -1}) {
      const int walls = sign > 0 ? std::abs(2 * q) : std::abs(2 * q - 1);
      if (walls > maxWalls) continue;
      out.push_back({m - (sign * s + 2.0 * L * q), walls, q > -n && q <= n});
    }
  return out;
}

struct Room {
  double L[3], s[3], m[3];
};

double Frequency(int bin) {
  return 10.0 + 4.0 * bin / 15.0;
}

// Sums over every image of at most `maxWalls` walls: the pressure at `bins` of those the run
// holds (n per axis) and of all of them, and the magnitudes of those the run leaves out.
struct Sums {
  std::vector<Cd> truncated, converged;
  double leftOutMagnitude = 0.0;
};
Sums SumImages(const Room& room, double beta, int n, int maxWalls, const std::vector<int>& bins) {
  std::vector<AxisImage> axes[3];
  for (int a = 0; a < 3; ++a) axes[a] = AxisImages(room.L[a], room.s[a], room.m[a], n, maxWalls);
  std::vector<double> power(size_t(maxWalls) + 1);
  for (int w = 0; w <= maxWalls; ++w) power[size_t(w)] = std::pow(beta, w);
  std::vector<double> k;
  for (int bin : bins) k.push_back(2.0 * std::numbers::pi * Frequency(bin) / 344.0);
  Sums sums;
  sums.truncated.assign(bins.size(), 0.0);
  sums.converged.assign(bins.size(), 0.0);
  for (const AxisImage& x : axes[0])
    for (const AxisImage& y : axes[1]) {
      if (x.walls + y.walls > maxWalls) continue;
      for (const AxisImage& z : axes[2]) {
        const int walls = x.walls + y.walls + z.walls;
        if (walls > maxWalls) continue;
        const double r = std::sqrt(x.d * x.d + y.d * y.d + z.d * z.d);
        const double amplitude = power[size_t(walls)] / r;
        const bool inSum = x.inSum && y.inSum && z.inSum;
        if (!inSum) sums.leftOutMagnitude += amplitude;
        for (size_t b = 0; b < bins.size(); ++b) {
          const Cd wave = std::polar(amplitude, -k[b] * r);
          sums.converged[b] += wave;
          if (inSum) sums.truncated[b] += wave;
        }
      }
    }
  return sums;
}

// What the images of more than `maxWalls` walls can add at most: C(w + 2, 2) ways to share w
// walls between the axes, at most two images per axis for each share, and an image of w walls
// lies at least L (w_a - 1) >= Lmin (w / 3 - 1) from the microphone along its axis of most walls.
double BeyondWalls(const Room& room, double beta, int maxWalls) {
  const double shortest = std::min({room.L[0], room.L[1], room.L[2]});
  double tail = 0.0;
  for (int w = maxWalls + 1; w < maxWalls + 4000; ++w) {
    const double shares = 0.5 * (w + 1.0) * (w + 2.0);
    tail += 8.0 * shares * std::pow(beta, w) / (shortest * (w / 3.0 - 1.0));
  }
  return tail;
}

class ImageTruncationTest : public ImageMethodProgram {};

// The dB both ways, worked by hand: with |p| = 1 a bound of 0.5 lets the level fall to 0.5
// (-6.02 dB) or rise to 1.5 (+3.52 dB), so 6.02 dB; a bound that reaches |p| bounds nothing.
TEST_F(ImageTruncationTest, BoundInDbBothWaysByHand) {
  struct Case {
    double bound;
    std::vector<float> levels;  // 10 log10 |p|^2
    double db;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, {0.0f, -30.0f}, 0.0},
      {0.5, {0.0f}, 6.0206},
      {0.1, {0.0f, 20.0f}, 0.9151},     // the 1 at 0 dB: 1 - 0.1 = 0.9
      {0.05, {20.0f, -20.0f}, 6.0206},  // the 0.1 at -20 dB is hit hardest
      {1.0, {0.0f}, inf},
      {0.2, {6.0f, -14.0f}, inf},  // 0.2 reaches the |p| of 0.1995 at -14 dB
  };
  for (const Case& c : cases) {
    const double db = ImageTruncationErrorDb(c.bound, c.levels.data(), int32_t(c.levels.size()));
    if (std::isinf(c.db))
      EXPECT_TRUE(std::isinf(db)) << c.bound << ": " << db;
    else
      EXPECT_NEAR(db, c.db, 1e-3) << c.bound;
  }
}

// Runs on a table of rooms, wall coefficients and speeds against the converged sum, on the
// curve's ten deepest dips (where the images left out weigh most) and every 75th bin.
TEST_F(ImageTruncationTest, TheBoundCoversTheConvergedSum) {
  struct Case {
    RoomSetting setting;
    int speed, n;
    int maxWalls;  // of the converged sum
  };
  const Case cases[] = {
      {{"5.0", "4.0", "3.0", "0.5", {100, 100, 100, 350, 250, 150}}, 0, 6, 36},
      {{"5.0", "4.0", "3.0", "0.8", {100, 100, 100, 350, 250, 150}}, 0, 6, 76},
      {{"5.0", "4.0", "3.0", "0.85", {100, 100, 100, 350, 250, 150}}, 1, 12, 100},
      {{"7.0", "5.5", "2.6", "0.7", {50, 40, 120, 410, 490, 110}}, 0, 6, 54},
      {{"7.0", "5.5", "2.6", "0.6", {50, 40, 120, 410, 490, 110}}, 1, 12, 42},
      {{"4.0", "4.0", "4.0", "0.3", {130, 70, 210, 260, 330, 90}}, 0, 6, 24},
  };
  bool someBeyondOneDb = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting.lx) + " x " + c.setting.ly + " x " + c.setting.lz +
                 " m, walls " + c.setting.beta + ", speed " + std::to_string(c.speed));
    SetRoom(c.setting);
    RoomImage.speed = c.speed;
    const float pen[kImagePenWords] = {};
    ASSERT_EQ(RunImageMethodRoomOnly(control_, 0, pen, "bound"), kImageRunDone);
    ASSERT_EQ(RoomImage.imagesPerAxis, c.n);
    const float* curve = ImageMethodCurveStore[0];

    std::vector<int> bins;
    for (int j = 0; j < kGridPoints; j += 75) bins.push_back(j);
    std::vector<int> dips;
    for (int j = 1; j + 1 < kGridPoints; ++j)
      if (curve[j] < curve[j - 1] && curve[j] <= curve[j + 1]) dips.push_back(j);
    std::sort(dips.begin(), dips.end(), [&](int a, int b) { return curve[a] < curve[b]; });
    bins.insert(bins.end(), dips.begin(), dips.begin() + std::min<size_t>(10, dips.size()));

    const double beta = std::atof(c.setting.beta);
    Room room{};
    const char* sides[3] = {c.setting.lx, c.setting.ly, c.setting.lz};
    for (int a = 0; a < 3; ++a) {
      room.L[a] = std::atof(sides[a]);
      room.s[a] = c.setting.cm[size_t(a)] * 0.01;
      room.m[a] = c.setting.cm[size_t(3 + a)] * 0.01;
    }
    const Sums sums = SumImages(room, beta, c.n, c.maxWalls, bins);
    const double beyond = BeyondWalls(room, beta, c.maxWalls);
    ASSERT_LT(beyond, 1e-3);

    // The bound in pressure: no less than the magnitudes of the images left out, and not
    // needlessly more.
    const double bound = TruncatedImageMagnitude(ReadRoomSize(), ReadWallReflection(),
                                                 RoomImage.speaker, RoomImage.microphone, c.n);
    EXPECT_GE(bound, sums.leftOutMagnitude);
    EXPECT_LE(bound, 1.02 * (sums.leftOutMagnitude + beyond) + 1e-9);

    const double db = RoomImage.truncationDb;
    ASSERT_GE(db, 0.0);
    double worstDb = 0.0;
    for (size_t b = 0; b < bins.size(); ++b) {
      const int j = bins[b];
      EXPECT_LE(std::abs(sums.converged[b] - sums.truncated[b]), bound + beyond) << "bin " << j;
      // The run's curve is its single-precision sum of the same images.
      const double converged = 10.0 * std::log10(std::norm(sums.converged[b]));
      EXPECT_NEAR(curve[j], 10.0 * std::log10(std::norm(sums.truncated[b])), 0.05) << "bin " << j;
      const double off = std::fabs(curve[j] - converged);
      worstDb = std::max(worstDb, off);
      if (!std::isinf(db)) {
        EXPECT_LE(off, db + 0.05) << "bin " << j;
      }
    }
    if (worstDb > 1.0) someBeyondOneDb = true;
    // Walls of 0.5 or less converge within "Fast": the bound says so.
    if (beta <= 0.5) {
      EXPECT_LT(db, 1.0);
    }
  }
  // The table holds rooms whose curve the images left out put more than 1 dB off.
  EXPECT_TRUE(someBeyondOneDb);
}

}  // namespace
}  // namespace kv::image_truncation_test
