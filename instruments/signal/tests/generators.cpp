// The generators against closed forms: the random recurrence in 64-bit
// arithmetic, sines and bursts against sin(), the tones' frequencies by the
// test's own DFT, pink noise's slope by the test's own Welch average.
#include "instruments/signal/generators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "numerics/signals.h"

namespace kv {
namespace {

constexpr double kGeneratorsPi = 3.14159265358979323846;

// Holds two-channel interleaved frames as raw bytes: 4 bytes a frame for 16-bit samples, 8 for
// 32-bit containers. The sizes test the format against a literal 0 while Sample tests
// kSampleFormatPcm16, so both agree only while that constant is 0.
struct Block {
  std::vector<std::byte> bytes;
  int32_t format;
  Block(int32_t frames, int32_t f) : bytes(size_t(frames) * (f == 0 ? 4 : 8)), format(f) {}
  double Sample(int32_t frame, int32_t channel) const {
    if (format == kSampleFormatPcm16) {
      int16_t s;
      std::memcpy(&s, bytes.data() + size_t(frame) * 4 + size_t(channel) * 2, 2);
      return s;
    }
    // The container is returned unshifted, so one 24-bit step reads as 256.
    int32_t s;
    std::memcpy(&s, bytes.data() + size_t(frame) * 8 + size_t(channel) * 4, 4);
    return s;
  }
  int32_t Frames() const { return int32_t(bytes.size() / (format == 0 ? 4 : 8)); }
};

// Levels 2 and 3 start at 0, so only the first tone sounds until a test raises them.
GeneratorRequest Request(int32_t kind, double f1, int32_t level1) {
  GeneratorRequest r;
  r.kind = kind;
  r.f1 = f1;
  r.f2 = 4000.0;
  r.f3 = 5000.0;
  r.level1 = level1;
  r.level2 = 0;
  r.level3 = 0;
  r.rate = 48000;
  r.sampleFormat = kSampleFormatPcm16;
  return r;
}

// |X(f)| of channel 0 by a direct DFT at one frequency.
double Dft(const Block& b, double f, double fs) {
  // The sum is not normalised: a sine of amplitude A with a whole number of periods in N frames
  // gives A x N / 2.
  std::complex<double> sum = 0;
  for (int32_t n = 0; n < b.Frames(); ++n)
    sum += b.Sample(n, 0) * std::polar(1.0, -2.0 * kGeneratorsPi * f * n / fs);
  return std::abs(sum);
}

class Generators : public ::testing::Test {
 protected:
  // RandomSeed is shared by the whole program, so it is reset here to make each test's noise
  // independent of which tests ran before. state_ needs no reset because gtest builds a new
  // fixture per test.
  void SetUp() override { RandomSeed = kRandomSeedAtStart; }
  GeneratorState state_;
};

TEST_F(Generators, RandomSequenceFollowsTheRecurrenceFromSeed22222) {
  uint64_t seed = 22222;
  for (int i = 0; i < 8; ++i) {
    // The seed stays below 2^32 and the multiplier is below 2^28, so the 64-bit product cannot
    // overflow before the reduction.
    seed = (seed * 196314165ull + 907633515ull) % 4294967296ull;
    // Folds the upper half onto the negative numbers as a signed 32-bit reading does: 4294967295
    // becomes -1.
    const int64_t expected = seed >= 2147483648ull ? int64_t(seed) - 4294967296ll : int64_t(seed);
    EXPECT_EQ(NextRandom(), expected) << "value " << i;
  }
}

TEST_F(Generators, SineAtLevelTenPeaksAt3200AndRunsOnAcrossBlocks) {
  GeneratorRequest r = Request(kGenSine, 1000.0, 10);
  Block a(1000, 0), b(1000, 0);
  FillGeneratorFrames(state_, r, a.bytes, 1000);
  // 1000 frames are 20.83 periods, so a phase restarted at the second block would miss the closed
  // form.
  FillGeneratorFrames(state_, r, b.bytes, 1000);
  double peak = 0;
  for (int32_t n = 0; n < 2000; ++n) {
    const Block& blk = n < 1000 ? a : b;
    const double v = blk.Sample(n % 1000, 0);
    EXPECT_EQ(v, blk.Sample(n % 1000, 1));
    // Truncation toward zero: less than one unit off the closed form.
    EXPECT_NEAR(v, 3200.0 * std::sin(2.0 * kGeneratorsPi * 1000.0 * n / 48000.0), 1.001) << "frame " << n;
    peak = std::max(peak, std::fabs(v));
  }
  EXPECT_GE(peak, 3199.0);
  EXPECT_LE(peak, 3200.0);
}

TEST_F(Generators, TwentyFourBitSineAtFullLevelStaysInItsContainer) {
  GeneratorRequest r = Request(kGenSine, 1000.0, 100);
  r.sampleFormat = kSampleFormatPcm24In32;
  Block a(96, 1);
  FillGeneratorFrames(state_, r, a.bytes, 96);
  // The expected peak is 2,134,681,600, just under the 32-bit limit of 2,147,483,647; the
  // tolerance is one 24-bit step.
  EXPECT_NEAR(a.Sample(12, 0), 100.0 * 83386.0 * 256.0, 256.0);  // a quarter period
  EXPECT_NEAR(a.Sample(36, 0), -100.0 * 83386.0 * 256.0, 256.0);
}

TEST_F(Generators, LockPutsTheTonesAtF1AndTheSumsWithF1) {
  GeneratorRequest r = Request(kGenSine, 1000.0, 10);
  r.level2 = 10;
  r.level3 = 10;
  r.lock = true;
  Block a(4800, 0);  // 10 Hz bins: every tone on a bin
  FillGeneratorFrames(state_, r, a.bytes, 4800);
  const double full = 3200.0 * 4800 / 2;
  // With the lock, 4000 becomes 1000 + 4000 = 5000 and 5000 becomes 1000 + 5000 = 6000. A tone at
  // 5000 would also be there unlocked, so 6000 and the absence of 4000 are what show the lock.
  for (double f : {1000.0, 5000.0, 6000.0}) EXPECT_NEAR(Dft(a, f, 48000) / full, 1.0, 0.01) << f;
  for (double f : {4000.0, 2000.0}) EXPECT_LT(Dft(a, f, 48000) / full, 0.01) << f;
}

TEST_F(Generators, SumsOfTonesClipInsteadOfWrapping) {
  GeneratorRequest r = Request(kGenSine, 1000.0, 100);
  r.f2 = 1000.0;
  r.level2 = 100;
  Block a(48, 0);
  FillGeneratorFrames(state_, r, a.bytes, 48);
  // Two tones of 32000 in phase sum to 64000, which would wrap to -1536 in 16 bits.
  EXPECT_EQ(a.Sample(12, 0), 32767.0);
  EXPECT_EQ(a.Sample(36, 0), -32768.0);
  // Wrapping would already turn frame 5 negative (about 38,960). Frames 0 and 24 are left out
  // because they are zero crossings.
  for (int32_t n = 1; n < 24; ++n) EXPECT_GT(a.Sample(n, 0), 0.0) << n;
}

TEST_F(Generators, ConstantKindsAtZeroFrequency) {
  struct Case {
    int32_t kind;
    double value;
  };
  for (const Case c : {Case{kGenSquare, -3200.0}, Case{kGenPulse, 3200.0}}) {
    Block a(32768, 0);
    FillGeneratorFrames(state_, Request(c.kind, 0.0, 10), a.bytes, 32768);
    for (int32_t n = 0; n < 32768; n += 97) ASSERT_EQ(a.Sample(n, 0), c.value) << c.kind << " " << n;
  }
}

TEST_F(Generators, PulsesPlayOnePeriodAtTheStartOfEveryBlock) {
  for (const bool bipolar : {false, true}) {
    Block a(200, 0);
    const GeneratorRequest r = Request(bipolar ? kGenBipolarPulse : kGenPulse, 1000.0, 10);
    // 200 frames are 4.17 periods, so a phase carried over from the first block would move the
    // second block's pulse off frame 0.
    for (int block = 0; block < 2; ++block) {
      FillGeneratorFrames(state_, r, a.bytes, 200);
      for (int32_t n = 0; n < 200; ++n) {
        const double expected = n < 24 ? 3200.0 : n < 48 ? (bipolar ? -3200.0 : 0.0) : 0.0;
        ASSERT_EQ(a.Sample(n, 0), expected) << (bipolar ? "bipolar " : "pulse ") << n;
      }
    }
  }
}

TEST_F(Generators, ToneburstIsNCyclesUnderAHalfSine) {
  struct Case {
    int32_t given, played;
  };
  for (const Case c : {Case{3, 3}, Case{0, 1}, Case{-4, 1}}) {
    int32_t cycles = c.given;
    GeneratorRequest r = Request(kGenToneburst, 1000.0, 10);
    // The fill writes the count it played back through this pointer, so a given 0 or -4 reads 1
    // afterwards.
    r.cycles = &cycles;
    Block a(1000, 0);
    // A nonzero pattern makes the zeros after the burst count: frames the fill skipped would read
    // 21845.
    std::fill(a.bytes.begin(), a.bytes.end(), std::byte{0x55});
    FillGeneratorFrames(state_, r, a.bytes, 1000);
    EXPECT_EQ(cycles, c.played);
    const int32_t length = 48 * c.played;  // T = n / F1
    for (int32_t n = 0; n < 1000; ++n) {
      const double t = n / 48000.0;
      const double expected =
          n < length ? 3200.0 * std::sin(2 * kGeneratorsPi * 1000.0 * t) * std::sin(kGeneratorsPi * t / (length / 48000.0))
                     : 0.0;
      // The burst's last frame may fall on either side of its end (a few units high).
      const double tolerance = n == length - 1 ? 12.0 : 1.0;
      ASSERT_NEAR(a.Sample(n, 0), expected, tolerance) << "given " << c.given << " frame " << n;
    }
  }
}

TEST_F(Generators, WhiteNoiseIsUniformOverItsRange) {
  Block a(160000, 0);
  FillGeneratorFrames(state_, Request(kGenWhiteNoise, 1000.0, 100), a.bytes, 160000);
  // v = (r - 16384) / 16384 x 32000 for r uniform in 0..32767: eight equal bins.
  std::vector<int32_t> bins(8, 0);
  double lo = 0, hi = 0;
  for (int32_t n = 0; n < a.Frames(); ++n) {
    const double v = a.Sample(n, 0);
    EXPECT_EQ(v, a.Sample(n, 1));
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    // Inverts the scaling to recover r; the clamp keeps a rounding error at either end from
    // indexing outside the eight bins.
    const double r = v / 32000.0 * 16384.0 + 16384.0;
    ++bins[size_t(std::clamp(int32_t(r / 4096.0), 0, 7))];
  }
  EXPECT_EQ(lo, -32000.0);
  EXPECT_GT(hi, 31990.0);
  // 160,000 draws put 20,000 in each bin with a standard deviation of about 132, so 800 is some
  // six deviations.
  for (int32_t b : bins) EXPECT_NEAR(b, 20000, 800);
}

// Power spectrum by the test's own radix-2 transform.
void Fft(std::vector<std::complex<double>>& x) {
  // Works in place and needs a power-of-two length, since the halving of n and the doubling of len
  // assume it.
  const size_t n = x.size();
  // j counts in bit-reversed order, carrying from the top bit down: for n = 8 it runs 4, 2, 6 as i
  // runs 1, 2, 3. Swapping only when i < j exchanges each pair once; a second swap would undo it.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * kGeneratorsPi / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * wk;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// Pink noise: its power density falls 3 dB an octave (1/f) from 20 Hz to 20 kHz, measured as the
// least-squares slope of third-octave band densities of a Welch average (32 Hann-windowed
// blocks of 32,768 frames of the fill); the left and right channels are independent.
TEST_F(Generators, PinkNoiseStaysInRangeFallsThreeDecibelsAnOctaveAndChannelsAreIndependent) {
  PinkNoiseState pink;
  InitPinkNoise(pink);
  double extreme = 0;
  for (int i = 0; i < 200000; ++i) extreme = std::max(extreme, double(std::fabs(NextPinkNoiseSample(pink))));
  EXPECT_LE(extreme, 10.0);
  EXPECT_GT(extreme, 1.0);

  constexpr int32_t kN = 32768, kBlocks = 32;
  std::vector<double> power(kN / 2, 0.0);
  Block a(kN, 0);
  double lr = 0, ll = 0, rr = 0;
  for (int32_t b = 0; b < kBlocks; ++b) {
    FillGeneratorFrames(state_, Request(kGenPinkNoise, 1000.0, 10), a.bytes, kN);
    std::vector<std::complex<double>> x(kN);
    for (int32_t n = 0; n < kN; ++n) {
      const double l = a.Sample(n, 0), r = a.Sample(n, 1);
      // The window tapers the block's ends, so the strong low frequencies don't leak into the weak
      // high bands and flatten the slope. Only the left channel is transformed; the correlation
      // sums use the unwindowed samples.
      x[size_t(n)] = l * (0.5 - 0.5 * std::cos(2 * kGeneratorsPi * n / kN));
      lr += l * r, ll += l * l, rr += r * r;
    }
    Fft(x);
    // A real signal's upper bins mirror the lower ones, so half suffice. The missing normalisation
    // shifts all bands by the same decibels and leaves the slope alone.
    for (int32_t k = 0; k < kN / 2; ++k) power[size_t(k)] += std::norm(x[size_t(k)]);
  }
  EXPECT_LT(std::fabs(lr / std::sqrt(ll * rr)), 0.05);
  // Third-octave bands from 20 Hz to 20 kHz: each band's mean density against log2 of its centre.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int32_t m = 0;
  // The centres run from 20 Hz to about 16,255 Hz, 30 bands; the next, 20,480 Hz, is past the
  // limit.
  for (double centre = 20.0; centre <= 20000.0; centre *= std::pow(2.0, 1.0 / 3)) {
    const double lo = centre / std::pow(2.0, 1.0 / 6), hi = centre * std::pow(2.0, 1.0 / 6);
    double sum = 0;
    int32_t bins = 0;
    for (int32_t k = 1; k < kN / 2; ++k) {
      const double f = k * 48000.0 / kN;
      if (f >= lo && f < hi) sum += power[size_t(k)], ++bins;
    }
    // Guards the division below. Bins are 1.46 Hz apart, so even the lowest band, 17.8 to 22.4 Hz,
    // holds three.
    ASSERT_GT(bins, 0) << centre;
    const double x = std::log2(centre), y = 10.0 * std::log10(sum / bins);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
    ++m;
  }
  // x is in octaves and y in decibels, so the slope is decibels per octave; halving the power
  // gives 10 log10(0.5) = -3.01.
  const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx);
  EXPECT_NEAR(slope, -3.01, 0.1);
}

TEST_F(Generators, KindFiveLeavesTheBuffer) {
  Block a(100, 0);
  // The pattern lets the comparison catch a fill that writes silence as well as one that writes a
  // signal.
  std::fill(a.bytes.begin(), a.bytes.end(), std::byte{0x5A});
  const std::vector<std::byte> before = a.bytes;
  FillGeneratorFrames(state_, Request(5, 1000.0, 10), a.bytes, 100);
  EXPECT_EQ(a.bytes, before);
}

}  // namespace
}  // namespace kv
