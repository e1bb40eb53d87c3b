// The image grid, the distance tables and the image-source sum: single reflections worked by
// hand, the whole sum against this test's own long-double lattice, and the decay of the image
// echogram against the direction-averaged decay of the room and the classical reverberation
// times.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

#include "room/image/tests/image_test_support.h"

namespace kv {
namespace {

constexpr long double kC = 344.0L;
constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

using Cl = std::complex<long double>;

class ImageSumTest : public ImageMethodProgram {};

TEST_F(ImageSumTest, GridTablesAndImageCounts) {
  const auto& f = ImageGridFrequencies();
  EXPECT_EQ(f[0], 10.0f);
  for (int32_t j : {1, 150, 525, 749})
    EXPECT_NEAR(f[size_t(j)], 10.0 + 4.0 * j / 15.0, 2e-5) << j;

  // Ly 2.30 m, Ys 0.01 m, Ym 2.30 m: the images at -0.01, 4.59 and 4.61 m and beyond.
  SetRoom({"3", "2.30", "3", "0.5", {100, 1, 100, 200, 230, 150}});
  ResetRoomImageModel();
  RefreshRoomPositions();
  EXPECT_EQ(RoomImage.imagesPerAxis, 5);
  BuildImageDistanceTables();
  const double want[2][4] = {{2.29, 2.31, 2.29, 2.31}, {6.89, 6.91, 6.89, 6.91}};
  for (int32_t i = 0; i < 2; ++i)
    for (int32_t family = 0; family < 4; ++family)
      EXPECT_NEAR(RoomImage.tables[1][family][i], want[i][family] * want[i][family], 2e-5)
          << i << " " << family;

  struct Speed {
    int32_t setting, n;
  };
  for (const Speed s : {Speed{0, 6}, Speed{2, 20}, Speed{1, 12}, Speed{7, 12}, Speed{-1, 12}}) {
    RoomImage.speed = s.setting;
    BuildImageDistanceTables();
    EXPECT_EQ(RoomImage.imagesPerAxis, s.n) << s.setting;
    int64_t terms = 0;
    ForEachImage([&](float, int32_t) { ++terms; });
    EXPECT_EQ(terms, 64 * int64_t(s.n) * s.n * s.n) << s.setting;
  }
}

// 5 x 4 x 3 m, speaker (1, 1, 1), microphone (3.5, 2.5, 1.5), beta 0.001: the direct sound and
// the six single reflections, mirrored by hand; every image of two walls or more lies below
// beta^2 = 1e-6 of the direct sound.
TEST_F(ImageSumTest, FirstReflectionsByHand) {
  SetRoom({"5.0", "4.0", "3.0", "0.001", {100, 100, 100, 350, 250, 150}});
  RoomImage.speed = 0;
  BuildImageDistanceTables();
  const long double beta = 0.001L;
  auto distance = [](long double dx, long double dy, long double dz) {
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  const long double direct = distance(2.5L, 1.5L, 0.5L);
  // Mirror images across x = 0, x = 5, y = 0, y = 4, z = 0, z = 3.
  const long double single[6] = {distance(4.5L, 1.5L, 0.5L), distance(5.5L, 1.5L, 0.5L),
                                 distance(2.5L, 3.5L, 0.5L), distance(2.5L, 4.5L, 0.5L),
                                 distance(2.5L, 1.5L, 2.5L), distance(2.5L, 1.5L, 3.5L)};
  EXPECT_NEAR(double(direct), 2.9580, 5e-5);
  const double printed[6] = {4.7697, 5.7228, 4.3301, 5.1720, 3.8406, 4.5552};
  for (int32_t k = 0; k < 6; ++k) EXPECT_NEAR(double(single[k]), printed[k], 5e-5);

  for (const long double f : {50.0L, 150.0L}) {
    const int32_t bin = int32_t(std::lround(double((f - 10.0L) * 15.0L / 4.0L)));
    ASSERT_EQ(ImageGridFrequencies()[size_t(bin)], float(f));
    const long double k = kTwoPi * f / kC;
    auto wave = [&](long double r) { return std::polar(1.0L / r, -k * r); };
    Cl want = wave(direct);
    for (const long double r : single) want += beta * wave(r);
    RoomImage.re = RoomImage.im = 0.0f;
    SumImageSources(bin);
    EXPECT_NEAR(RoomImage.re, double(want.real()), 1e-5) << double(f);
    EXPECT_NEAR(RoomImage.im, double(want.imag()), 1e-5) << double(f);
  }
}

// One axis of the lattice: the images s + 2Lq after |2q| walls and -s + 2Lq after |2q - 1|,
// q = -(n-1)..n, as (offset from the microphone, walls). `indexCount` is what a count of one
// per lattice index gives instead: |q| and q + 1 for s + 2Lq (q <= 0, q > 0), |q| + 1 and q for
// -s + 2Lq.
struct AxisImage {
  long double offset;
  int walls;
  int indexCount;
};
std::vector<AxisImage> AxisLattice(long double L, long double s, long double m, int n) {
  std::vector<AxisImage> images;
  for (int q = -(n - 1); q <= n; ++q) {
    images.push_back({s + 2 * L * q - m, std::abs(2 * q), q <= 0 ? -q : q + 1});
    images.push_back({-s + 2 * L * q - m, std::abs(2 * q - 1), q <= 0 ? -q + 1 : q});
  }
  return images;
}

struct LatticeImage {
  long double r;
  int walls;
  int indexCount = 0;
};
std::vector<LatticeImage> Lattice(const long double L[3], const long double s[3],
                                  const long double m[3], int n) {
  std::vector<AxisImage> axes[3];
  for (int a = 0; a < 3; ++a) axes[a] = AxisLattice(L[a], s[a], m[a], n);
  std::vector<LatticeImage> images;
  for (const AxisImage& x : axes[0])
    for (const AxisImage& y : axes[1])
      for (const AxisImage& z : axes[2])
        images.push_back({std::sqrt(x.offset * x.offset + y.offset * y.offset +
                                    z.offset * z.offset),
                          x.walls + y.walls + z.walls,
                          x.indexCount + y.indexCount + z.indexCount});
  return images;
}

TEST_F(ImageSumTest, WholeSumAgreesWithALongDoubleLattice) {
  SetRoom({"6", "5", "3", "0.9", {100, 130, 120, 410, 320, 160}});
  RoomImage.speed = 2;
  BuildImageDistanceTables();
  const long double L[3] = {6, 5, 3}, s[3] = {1.0L, 1.3L, 1.2L}, m[3] = {4.1L, 3.2L, 1.6L};
  const std::vector<LatticeImage> images = Lattice(L, s, m, 20);
  ASSERT_EQ(images.size(), 512000u);
  // Every 7th bin: each image's term e^(-ikr) beta^N / r at 10 Hz, turned on by the phase
  // step of 28/15 Hz at a time.
  constexpr int32_t kStride = 7;
  const long double k0 = kTwoPi * 10.0L / kC, dk = kTwoPi * (4.0L * kStride / 15.0L) / kC;
  std::vector<Cl> sums((kGridPoints + kStride - 1) / kStride);
  for (const LatticeImage& im : images) {
    Cl term = std::polar(std::pow(0.9L, im.walls) / im.r, -k0 * im.r);
    const Cl step = std::polar(1.0L, -dk * im.r);
    for (Cl& sum : sums) {
      sum += term;
      term *= step;
    }
  }
  std::vector<double> want, got;
  for (int32_t bin = 0; bin < kGridPoints; bin += kStride) {
    want.push_back(double(10.0L * std::log10(std::norm(sums[size_t(bin / kStride)]))));
    RoomImage.re = RoomImage.im = 0.0f;
    SumImageSources(bin);
    got.push_back(10.0 * std::log10(double(RoomImage.re) * RoomImage.re +
                                    double(RoomImage.im) * RoomImage.im));
  }
  const double top = *std::max_element(want.begin(), want.end());
  int32_t compared = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] < top - 40.0) continue;
    ++compared;
    EXPECT_NEAR(got[i], want[i], 0.01) << "bin " << i * kStride;
  }
  EXPECT_GT(compared, 90);
}

// Reverberation time T20 (from -5 to -25 dB of the backward integral, times 3) of an energy
// history in 1 ms bins.
double T20(const std::vector<double>& energy) {
  std::vector<double> tail(energy.size() + 1, 0.0);
  for (size_t k = energy.size(); k-- > 0;) tail[k] = tail[k + 1] + energy[k];
  auto crossing = [&](double db) {
    for (size_t k = 1; k < energy.size(); ++k) {
      const double a = 10 * std::log10(tail[k - 1] / tail[0]);
      const double b = 10 * std::log10(tail[k] / tail[0]);
      if (b <= db) return (double(k - 1) + (a - db) / (a - b)) * 1e-3;
    }
    return std::nan("");
  };
  return 3.0 * (crossing(-25.0) - crossing(-5.0));
}

constexpr double kBinSeconds = 1e-3;
// The n = 20 lattice of a 6 x 5 x 3 m room is complete within 117 m of the microphone.
constexpr int32_t kEchoBins = 340;

template <class Walls>
std::vector<double> Echogram(const std::vector<LatticeImage>& images, double beta, Walls walls) {
  std::vector<double> energy(kEchoBins, 0.0);
  for (const LatticeImage& im : images) {
    const auto bin = size_t(double(im.r) / double(kC) / kBinSeconds);
    if (bin < energy.size())
      energy[bin] += std::pow(beta, 2.0 * walls(im)) / double(im.r * im.r);
  }
  return energy;
}

// E(t) = mean over directions u of beta^(2 c t sum |u_i| / L_i): a ray in direction u meets
// the walls normal to axis i |u_i| c t / L_i times. One octant, midpoint rule in theta and phi.
std::vector<double> DirectionAveragedDecay(const double L[3], double beta) {
  constexpr int kSteps = 90;
  const double h = std::numbers::pi / 2 / kSteps;
  std::vector<double> energy(kEchoBins, 0.0);
  double weightSum = 0;
  std::vector<std::pair<double, double>> rates;  // (weight, walls per metre)
  for (int a = 0; a < kSteps; ++a)
    for (int b = 0; b < kSteps; ++b) {
      const double theta = (a + 0.5) * h, phi = (b + 0.5) * h;
      const double u[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                           std::cos(theta)};
      rates.push_back({std::sin(theta), u[0] / L[0] + u[1] / L[1] + u[2] / L[2]});
      weightSum += std::sin(theta);
    }
  for (int32_t k = 0; k < kEchoBins; ++k) {
    const double t = (k + 0.5) * kBinSeconds;
    double sum = 0;
    for (const auto& [weight, perMetre] : rates)
      sum += weight * std::exp(2.0 * double(kC) * t * perMetre * std::log(beta));
    energy[size_t(k)] = sum / weightSum;
  }
  return energy;
}

TEST_F(ImageSumTest, EchogramDecaysAsTheRoomDoes) {
  const double L[3] = {6, 5, 3};
  const double volume = L[0] * L[1] * L[2];
  const double surface = 2 * (L[0] * L[1] + L[1] * L[2] + L[0] * L[2]);
  const long double Ll[3] = {6, 5, 3}, s[3] = {1.0L, 1.3L, 1.2L}, m[3] = {4.1L, 3.2L, 1.6L};
  const std::vector<LatticeImage> lattice = Lattice(Ll, s, m, 20);
  for (const char* betaText : {"0.8", "0.7"}) {
    SCOPED_TRACE(betaText);
    const double beta = std::atof(betaText);
    SetRoom({"6", "5", "3", betaText, {100, 130, 120, 410, 320, 160}});
    RoomImage.speed = 2;
    BuildImageDistanceTables();
    std::vector<LatticeImage> images;
    ForEachImage([&](float r, int32_t walls) { images.push_back({r, walls}); });
    const double run = T20(Echogram(images, beta, [](const LatticeImage& im) { return im.walls; }));
    const double model = T20(DirectionAveragedDecay(L, beta));
    const double alpha = 1 - beta * beta;
    const double k = 24 * std::log(10.0) / double(kC);
    const double eyring = k * volume / (-surface * std::log(1 - alpha));
    const double sabine = k * volume / (surface * alpha);
    RecordProperty(std::string("T20_") + betaText, std::to_string(run));
    std::printf("beta %s: T20 images %.4f s, direction-averaged %.4f s, Eyring %.4f s, "
                "Sabine %.4f s\n", betaText, run, model, eyring, sabine);
    EXPECT_NEAR(run / model, 1.0, 0.06);
    EXPECT_GT(run, eyring);
    EXPECT_LT(run, 1.1 * sabine);

    // A count of one per lattice index (beta^i where the image met 2i walls) leaves the room
    // with about half its absorption: the test tells the two apart.
    const double half =
        T20(Echogram(lattice, beta, [](const LatticeImage& im) { return im.indexCount; }));
    std::printf("beta %s: T20 with one count per lattice index %.4f s\n", betaText, half);
    EXPECT_GT(half, 1.1 * sabine);
    EXPECT_GT(std::abs(half / model - 1.0), 0.06);
  }
}

}  // namespace
}  // namespace kv
