// The virtual device's fast convolution against the direct sum of its
// definition, y[n] = sum_k h[k] x[n - k], over tap counts below, at and past
// a block and over several partitions, for several blocks in a row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/partitioned_fir.h"

namespace {

struct FirCase {
  size_t taps;
  uint32_t block;
  size_t blocks;
};

// Reproducible values in [-1, 1).
std::vector<double> Values(size_t n, uint64_t seed) {
  std::vector<double> v(n);
  for (double& x : v) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    x = double(int64_t(seed >> 11) - (int64_t(1) << 52)) / double(int64_t(1) << 52);
  }
  return v;
}

TEST(PartitionedFir, EqualsTheDirectSumOverEveryPartitionAndBlock) {
  const FirCase cases[] = {{1, 256, 3},   {255, 256, 4}, {256, 256, 4},  {257, 256, 5},
                           {512, 256, 5}, {3001, 256, 16}, {700, 64, 20}, {16384, 256, 68}};
  for (const FirCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.taps << " taps, blocks of " << c.block);
    const std::vector<double> h = Values(c.taps, c.taps);
    const std::vector<double> x = Values(c.block * c.blocks, 7 + c.taps);
    double hSum = 0.0;
    for (double t : h) hSum += std::fabs(t);
    plat::audio::PartitionedFir fir(h, c.block);
    std::vector<double> y(x.size());
    for (size_t b = 0; b < c.blocks; ++b)
      fir.Filter(x.data() + b * c.block, y.data() + b * c.block);
    double worst = 0.0;
    for (size_t n = 0; n < x.size(); ++n) {
      // The longest filter is checked on its first block and its last two, where every
      // partition takes part.
      if (c.taps > 4096 && n >= c.block && n + 2 * c.block < x.size()) continue;
      long double direct = 0.0L;
      for (size_t k = 0; k < h.size() && k <= n; ++k) direct += (long double)h[k] * x[n - k];
      worst = std::fmax(worst, std::fabs(double(direct) - y[n]));
    }
    // The rounding of transforms of a few hundred points, against the largest output possible.
    EXPECT_LT(worst, 1e-13 * hSum);
  }
}

}  // namespace
