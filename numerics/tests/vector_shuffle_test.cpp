// KV_SHUFFLE against a plain lane-by-lane pick: every lane pattern the vector kernels use, on
// inputs whose bits would show a value computed instead of moved (signed zeros, NaN payloads,
// infinities, denormals), compared bit for bit.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "numerics/vector_clones.h"

namespace vector_shuffle_test {
namespace {

using Lane8 = float __attribute__((vector_size(32)));
using Lane4 = float __attribute__((vector_size(16)));

template <size_t N>
using Picks = std::array<int, N>;

// The inputs: ordinary values, then the values whose bits an arithmetic step would change.
std::vector<std::array<uint32_t, 8>> Inputs() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float rows[][8] = {
      {0, 1, 2, 3, 4, 5, 6, 7},
      {-0.0f, 0.0f, -1.5f, 1e-38f, 3.4e38f, -3.4e38f, 0.1f, -7.25f},
      {nan, -nan, inf, -inf, tiny, -tiny, 1.0f, -0.0f},
  };
  std::vector<std::array<uint32_t, 8>> inputs;
  for (const auto& row : rows) {
    std::array<uint32_t, 8> bits{};
    for (int i = 0; i < 8; ++i) bits[size_t(i)] = std::bit_cast<uint32_t>(row[i]);
    inputs.push_back(bits);
  }
  // A signalling NaN and a quiet one with a payload: moved, never quieted or rewritten.
  inputs.push_back({0x7f800001u, 0xffc12345u, 0x7fbfffffu, 0x80000001u, 0x00000000u,
                    0x80000000u, 0x7f7fffffu, 0x3f800000u});
  return inputs;
}

template <size_t N, typename Vector>
void ExpectPicked(const Vector& got, const std::array<uint32_t, 8>& in, const Picks<N>& picks,
                  const char* pattern) {
  uint32_t bits[N];
  std::memcpy(bits, &got, sizeof bits);
  for (size_t lane = 0; lane < N; ++lane)
    EXPECT_EQ(bits[lane], in[size_t(picks[lane])]) << pattern << ", lane " << lane;
}

// One case per pattern: the picks as the kernel writes them, and the shuffle of those constants
// (a macro takes only constants, so each row spells its own call). In and out go through memory,
// not by value: a 32-byte vector passed to a function changes its convention with the target.
struct Case8 {
  const char* pattern;
  Picks<8> picks;
  void (*shuffle)(const uint32_t* in, uint32_t* out);
};
#define SHUFFLE_CASE(pattern, ...)                                   \
  Case8 {                                                            \
    pattern, {__VA_ARGS__}, [](const uint32_t* in, uint32_t* out) {  \
      Lane8 v;                                                       \
      std::memcpy(&v, in, sizeof v);                                 \
      const Lane8 r = KV_SHUFFLE(v, __VA_ARGS__);                    \
      std::memcpy(out, &r, sizeof r);                                \
    }                                                                \
  }

TEST(VectorShuffleTest, EightLanePatternsMoveTheChosenLanesBitForBit) {
  const Case8 cases[] = {
      SHUFFLE_CASE("even lanes twice", 0, 0, 2, 2, 4, 4, 6, 6),
      SHUFFLE_CASE("odd lanes twice", 1, 1, 3, 3, 5, 5, 7, 7),
      SHUFFLE_CASE("pairs swapped", 1, 0, 3, 2, 5, 4, 7, 6),
      SHUFFLE_CASE("low pair of each half twice", 0, 1, 0, 1, 4, 5, 4, 5),
      SHUFFLE_CASE("high pair of each half twice", 2, 3, 2, 3, 6, 7, 6, 7),
      SHUFFLE_CASE("low half twice", 0, 1, 2, 3, 0, 1, 2, 3),
      SHUFFLE_CASE("high half twice", 4, 5, 6, 7, 4, 5, 6, 7),
      SHUFFLE_CASE("reversed", 7, 6, 5, 4, 3, 2, 1, 0),
  };
  for (const auto& in : Inputs())
    for (const Case8& c : cases) {
      uint32_t out[8];
      c.shuffle(in.data(), out);
      for (size_t lane = 0; lane < 8; ++lane)
        EXPECT_EQ(out[lane], in[size_t(c.picks[lane])]) << c.pattern << ", lane " << lane;
    }
}

TEST(VectorShuffleTest, FourLaneVectorsTakeTheSameSpelling) {
  for (const auto& in : Inputs()) {
    Lane4 v;
    std::memcpy(&v, in.data() + 2, sizeof v);  // lanes 2..5 of the input
    std::array<uint32_t, 8> shifted{};
    std::memcpy(shifted.data(), in.data() + 2, 4 * sizeof(uint32_t));
    ExpectPicked<4>(KV_SHUFFLE(v, 3, 0, 1, 2), shifted, Picks<4>{3, 0, 1, 2}, "rotated");
    ExpectPicked<4>(KV_SHUFFLE(v, 2, 2, 2, 2), shifted, Picks<4>{2, 2, 2, 2}, "one lane");
  }
}

// The shuffles inside the Hadamard stages, written out: spans 1, 2 and 4 as the plain butterfly
// (x + y, x - y) must give the same bits as the shuffled form x' + y' * sign.
TEST(VectorShuffleTest, ShuffledButterflyMatchesThePlainOne) {
  constexpr Lane8 kSign1 = {1, -1, 1, -1, 1, -1, 1, -1};
  for (const auto& in : Inputs()) {
    Lane8 v;
    std::memcpy(&v, in.data(), sizeof v);
    const Lane8 got = KV_SHUFFLE(v, 0, 0, 2, 2, 4, 4, 6, 6) + KV_SHUFFLE(v, 1, 1, 3, 3, 5, 5, 7, 7) * kSign1;
    float x[8];
    std::memcpy(x, in.data(), sizeof x);
    float want[8];
    for (int k = 0; k < 8; k += 2) {
      want[k] = x[k] + x[k + 1];
      want[k + 1] = x[k] - x[k + 1];
    }
    float gotFloats[8];
    std::memcpy(gotFloats, &got, sizeof gotFloats);
    for (int k = 0; k < 8; ++k) {
      // NaN results: both NaN is agreement (which NaN an addition keeps is the processor's).
      if (std::isnan(want[k])) {
        EXPECT_TRUE(std::isnan(gotFloats[k])) << "lane " << k;
      } else {
        EXPECT_EQ(std::bit_cast<uint32_t>(gotFloats[k]), std::bit_cast<uint32_t>(want[k]))
            << "lane " << k;
      }
    }
  }
}

#undef SHUFFLE_CASE

}  // namespace
}  // namespace vector_shuffle_test
