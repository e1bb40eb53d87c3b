// What the two phase linearizer screens' tests share: line-in noise on both sides of the virtual
// loopback, and the monitor's played sides against the direct convolution with the filter's
// taps (or, bypassed, against the input x 5/9).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/tests/stream_screen_test_support.h"
#include "platform/audio.h"

namespace kv::linearizer_screen_test {

// `frames` frames of noise (16-bit units within +-1500) on both sides of the line input, with a
// played tap of as many frames; the sides' samples into `side`.
inline void PlayLineInNoise(std::vector<int32_t> (&side)[2], size_t frames, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> u(-1500, 1500);
  auto lineIn = std::make_shared<std::vector<double>>();
  for (auto& s : side) s.clear();
  for (size_t n = 0; n < frames; ++n)
    for (auto& s : side) {
      s.push_back(u(rng));
      lineIn->push_back(s.back() / 32768.0);
    }
  plat::VirtualDutSettings dut;
  dut.lineIn = lineIn;
  dut.playedTapFrames = int64_t(frames);
  plat::SetVirtualDutSettings(dut);
}

// Both played sides, 1024 frames from frame 8192 on (the convolver's history then holds nothing
// of earlier runs), equal their input through `taps` within 2 LSB at the latency found on side
// 0. Returns that latency (-1, with a failure, when the filtered noise is not found).
inline int64_t ExpectBothSidesConvolved(const std::vector<int32_t> (&side)[2],
                                        const std::vector<double>& taps) {
  constexpr size_t kFrom = 8 * 1024, kCompared = 1024;
  const auto tap = plat::VirtualPlayedTap();
  EXPECT_EQ(tap.size(), 2u);
  if (tap.size() != 2) return -1;
  const int64_t latency = stream_screen_test::PlayedLatency(
      tap[0], stream_screen_test::PlayedConvolution(side[0], taps, 1.0, 0, 300), 2);
  EXPECT_GE(latency, 0) << "the filtered noise was not found";
  if (latency < 0) return -1;
  for (int32_t s = 0; s < 2; ++s) {
    const std::vector<int64_t> want =
        stream_screen_test::PlayedConvolution(side[s], taps, 1.0, kFrom, kFrom + kCompared);
    int32_t bad = 0;
    for (size_t n = 0; n < kCompared; ++n)
      bad += std::llabs(tap[size_t(s)][kFrom + n + size_t(latency)] - want[n]) > 2;
    EXPECT_EQ(bad, 0) << "side " << s;
  }
  return latency;
}

// Both played sides equal their input x 5/9 (truncated) within 1 LSB over the first 1024
// frames. Returns the latency (-1, with a failure, when not found).
inline int64_t ExpectBothSidesBypassed(const std::vector<int32_t> (&side)[2]) {
  constexpr size_t kCompared = 1024;
  const auto tap = plat::VirtualPlayedTap();
  EXPECT_EQ(tap.size(), 2u);
  if (tap.size() != 2) return -1;
  std::vector<int64_t> scaled[2];
  for (int32_t s = 0; s < 2; ++s)
    for (size_t n = 0; n < kCompared; ++n)
      scaled[s].push_back(int64_t(std::trunc(side[s][n] * (5.0 / 9.0))));
  const int64_t direct = stream_screen_test::PlayedLatency(tap[0], scaled[0], 1);
  EXPECT_GE(direct, 0) << "the scaled input was not found";
  if (direct < 0) return -1;
  for (int32_t s = 0; s < 2; ++s) {
    int32_t bad = 0;
    for (size_t n = 0; n < kCompared; ++n)
      bad += std::llabs(tap[size_t(s)][n + size_t(direct)] - scaled[s][n]) > 1;
    EXPECT_EQ(bad, 0) << "side " << s;
  }
  return direct;
}

}  // namespace kv::linearizer_screen_test
