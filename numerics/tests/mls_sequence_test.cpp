// Maximum-length sequences: the shift register of every order visits each
// register state once, the tags turn one Hadamard transform into the circular
// cross-correlation with the sequence (an impulse response convolved with the
// sequence comes back whole), the play buffers hold one clipped period behind a
// bounded lead-in, and the pre-emphasis filters the period by its high-pass.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "numerics/fft.h"
#include "numerics/mls.h"
#include "numerics/signals.h"

namespace kv {
namespace {

constexpr double kMlsPi = std::numbers::pi;

// Buffers of the measurement group's sizes.
struct Store {
  std::vector<int32_t> bits = std::vector<int32_t>(2144000);
  std::vector<int32_t> inTags = std::vector<int32_t>(268000);
  std::vector<int32_t> outTags = std::vector<int32_t>(268000);
  std::vector<std::byte> play = std::vector<std::byte>(4288000);
  std::vector<char> title = std::vector<char>(256);
  std::vector<float> hadamard = std::vector<float>(1072000);
  std::vector<float> h = std::vector<float>(524288);
  std::vector<float> x = std::vector<float>(524288);
  std::vector<float> y = std::vector<float>(524288);
  std::vector<float> ref = std::vector<float>(1072000);
  std::vector<int32_t> ip = std::vector<int32_t>(kFftWorkIntCount);
  std::vector<float> w = std::vector<float>(kFftTableFloatCount);

  MlsBuffers Buffers() { return {bits, inTags, outTags, play, title}; }
  PreEmphasisBuffers Work() { return {hadamard, h, x, y, ref, ip.data(), w.data()}; }
};

class MlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { store_ = new Store; }
  static void TearDownTestSuite() {
    delete store_;
    store_ = nullptr;
  }
  static Store& S() { return *store_; }
  static Store* store_;
};
Store* MlsTest::store_ = nullptr;

int32_t Length(int32_t order) {
  return (1 << order) - 1;
}

uint32_t Bit(const std::vector<int32_t>& bits, int64_t j) {
  return (static_cast<uint32_t>(bits[size_t(j / 32)]) >> (j % 32)) & 1u;
}

// +1 for a sequence bit 0, -1 for a bit 1, read back from the left channel of
// the play buffer (the sign of the played sample).
std::vector<int32_t> PlayedSigns(const Store& s, int32_t format, int64_t lead, int32_t length) {
  std::vector<int32_t> signs(static_cast<size_t>(length));
  for (int32_t j = 0; j < length; ++j) {
    const int32_t v = LoadSample(s.play, format, size_t(lead + 2 * j));
    signs[size_t(j)] = v > 0 ? 1 : (v < 0 ? -1 : 0);
  }
  return signs;
}

TEST(MlsBitsTest, EveryOrderVisitsEachRegisterStateOnceAndIsBalanced) {
  std::vector<int32_t> bits((size_t(1) << 24) / 32 + 1);
  for (int32_t order = kMlsMinOrder; order <= kMlsMaxOrder; ++order) {
    SCOPED_TRACE(order);
    ASSERT_EQ(GenerateMlsBits(order, bits), 0);
    const int64_t length = Length(order);
    const uint32_t mask = (1u << order) - 1;
    // Register state at position j: the last `order` bits up to j, cyclically.
    uint32_t state = 0;
    for (int64_t j = length - order + 1; j < length; ++j)
      state = (state << 1 | Bit(bits, j)) & mask;
    std::vector<uint8_t> seen(size_t(1) << order);
    int64_t ones = 0;
    for (int64_t j = 0; j < length; ++j) {
      const uint32_t b = Bit(bits, j);
      ones += b;
      state = (state << 1 | b) & mask;
      ASSERT_NE(state, 0u) << j;
      ASSERT_EQ(seen[state]++, 0) << "state repeats at " << j;
    }
    EXPECT_EQ(ones, (length + 1) / 2);
    // Nothing beyond the period is set.
    for (int64_t j = length; j < (length + 31) / 32 * 32; ++j) ASSERT_EQ(Bit(bits, j), 0u);
  }
}

TEST(MlsBitsTest, OrdersWithoutASequenceOrTooShortABufferAreRefused) {
  std::vector<int32_t> bits(16, 0x5EADBEEF);
  EXPECT_EQ(GenerateMlsBits(1, bits), 1);
  EXPECT_EQ(GenerateMlsBits(0, bits), 1);
  EXPECT_EQ(GenerateMlsBits(25, bits), 1);
  EXPECT_EQ(GenerateMlsBits(10, bits), 1);  // needs 32 words
  for (int32_t w : bits) EXPECT_EQ(w, 0x5EADBEEF);
}

TEST_F(MlsTest, TitleNamesTheTapsAndTheLength) {
  MlsSignalSettings settings;
  ASSERT_EQ(GenerateMlsSequence(13, settings, S().Buffers()), 0);
  EXPECT_STREQ(S().title.data(), "MLS 4,  Taps [ 8,9,11,12 ],  Length = 8191   ");
  ASSERT_EQ(GenerateMlsSequence(15, settings, S().Buffers()), 0);
  EXPECT_STREQ(S().title.data(), "MLS 2,  Taps [ 13,14,-1,-1 ],  Length = 32767   ");
}

TEST_F(MlsTest, TagsArePermutationsOfTheNonZeroStates) {
  MlsSignalSettings settings;
  for (int32_t order = 2; order <= 18; ++order) {
    SCOPED_TRACE(order);
    ASSERT_EQ(GenerateMlsSequence(order, settings, S().Buffers()), 0);
    const int32_t length = Length(order);
    std::vector<int> inSeen(size_t(length) + 1), outSeen(size_t(length) + 1);
    for (int32_t i = 0; i < length; ++i) {
      const int32_t a = S().inTags[size_t(i)], b = S().outTags[size_t(i)];
      ASSERT_GE(a, 1);
      ASSERT_LE(a, length);
      ASSERT_GE(b, 1);
      ASSERT_LE(b, length);
      ASSERT_EQ(inSeen[size_t(a)]++, 0) << "input tag repeats: " << a;
      ASSERT_EQ(outSeen[size_t(b)]++, 0) << "output tag repeats: " << b;
    }
    // The input tag of position i is the register state whose top bit is bit i.
    EXPECT_EQ(uint32_t(S().inTags[5]) >> (order - 1), Bit(S().bits, 5));
  }
}

// Places y by the input tags, transforms and reads by the output tags.
std::vector<float> Correlate(Store& s, int32_t order, const std::vector<double>& y) {
  const int32_t n = 1 << order, length = n - 1;
  std::fill_n(s.hadamard.begin(), n, 0.0f);
  for (int32_t q = 0; q < length; ++q)
    s.hadamard[size_t(s.inTags[size_t(q)])] = float(y[size_t(q)]);
  s.hadamard[0] = 0.0f;
  EXPECT_EQ(FastHadamardTransform(n, s.hadamard), 1);
  std::vector<float> out(static_cast<size_t>(length));
  for (int32_t p = 0; p < length; ++p) out[size_t(p)] = s.hadamard[size_t(s.outTags[size_t(p)])];
  return out;
}

TEST_F(MlsTest, AnImpulseResponseConvolvedWithTheSequenceComesBackWhole) {
  // Integer responses keep every sum exact in float: the correlation of
  // y = h (*) s with s is (L + 1) h - sum(h) (the sequence's autocorrelation
  // is L at lag 0 and -1 elsewhere).
  struct Case {
    int32_t order;
    int32_t format;
    bool dense;
  } cases[] = {{10, kSampleFormatPcm16, true},
               {13, kSampleFormatPcm24In32, false},
               {18, kSampleFormatPcm16, false}};
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    MlsSignalSettings settings;
    settings.sampleFormat = c.format;
    settings.outputLevel = 50;
    ASSERT_EQ(GenerateMlsSequence(c.order, settings, S().Buffers()), 0);
    const int32_t length = Length(c.order);
    const std::vector<int32_t> sq = PlayedSigns(S(), c.format, 200, length);

    std::vector<std::pair<int32_t, int32_t>> taps;  // (delay, value)
    if (c.dense) {
      std::uniform_int_distribution<int32_t> value(-3, 3);
      for (int32_t m = 0; m < length; ++m) taps.push_back({m, value(rng)});
    } else {
      taps = {{0, 1}, {1, -2}, {7, 5}, {300, 3}, {length - 1, -4}};
    }
    std::vector<double> h(size_t(length), 0.0), y(size_t(length), 0.0);
    double sum = 0.0;
    for (auto [m, v] : taps) {
      h[size_t(m)] += v;
      sum += v;
      for (int32_t k = 0; k < length; ++k)
        y[size_t(k)] += v * sq[size_t((k - m + length) % length)];
    }
    const std::vector<float> o = Correlate(S(), c.order, y);
    for (int32_t p = 0; p < length; ++p)
      ASSERT_EQ(o[size_t(p)], (length + 1) * h[size_t(p)] - sum) << p;
  }
}

TEST_F(MlsTest, PlayBufferHoldsOnePeriodBehindTheLeadIn) {
  struct Case {
    int32_t format;
    int32_t level;
    int32_t amplitude;
  } cases[] = {{kSampleFormatPcm16, 100, 32000},
               {kSampleFormatPcm16, 10, 3200},
               {kSampleFormatPcm16, 0, 0},
               {kSampleFormatPcm24In32, 100, 2134681600},
               {kSampleFormatPcm24In32, 10, 213468160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << " " << c.level);
    std::fill(S().play.begin(), S().play.end(), std::byte{0x5A});
    MlsSignalSettings settings;
    settings.sampleFormat = c.format;
    settings.outputLevel = c.level;
    ASSERT_EQ(GenerateMlsSequence(13, settings, S().Buffers()), 0);
    const int32_t length = Length(13);
    for (size_t i = 0; i < 200; ++i) ASSERT_EQ(LoadSample(S().play, c.format, i), 0);
    int32_t negatives = 0;
    for (int32_t j = 0; j < length; ++j) {
      const int32_t want = Bit(S().bits, j) ? -c.amplitude : c.amplitude;
      ASSERT_EQ(LoadSample(S().play, c.format, size_t(200 + 2 * j)), want) << j;
      ASSERT_EQ(LoadSample(S().play, c.format, size_t(201 + 2 * j)), want) << j;
      negatives += want < 0;
    }
    if (c.level > 0) {
      EXPECT_EQ(negatives, (length + 1) / 2);
    }
    // The whole 4,288,000-byte buffer was cleared.
    EXPECT_EQ(LoadSample(S().play, c.format, size_t(200 + 2 * length)), 0);
    EXPECT_EQ(S().play.back(), std::byte{0});
  }
}

TEST_F(MlsTest, LeadInIsBoundedByThePlayBuffer) {
  struct Case {
    const char* lead;
    int32_t format;
    int64_t want;
  } cases[] = {
      {"99999999", kSampleFormatPcm16, 2144000 - 2 * 262143},
      {"99999999", kSampleFormatPcm24In32, 1072000 - 2 * 262143},
      {"-50", kSampleFormatPcm16, 0},
      {"abc", kSampleFormatPcm16, 0},
      {"201", kSampleFormatPcm16, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lead);
    MlsSignalSettings settings;
    settings.leadInText = c.lead;
    settings.sampleFormat = c.format;
    ASSERT_EQ(GenerateMlsSequence(18, settings, S().Buffers()), 0);
    const int32_t length = Length(18);
    const int32_t amp = IsPcm16(c.format) ? 3200 : 213468160;
    for (int32_t j : {0, 1, length / 2, length - 1}) {
      const int32_t want = Bit(S().bits, j) ? -amp : amp;
      ASSERT_EQ(LoadSample(S().play, c.format, size_t(c.want + 2 * j)), want) << j;
      ASSERT_EQ(LoadSample(S().play, c.format, size_t(c.want + 2 * j + 1)), want) << j;
    }
    if (c.want > 0) {
      EXPECT_EQ(LoadSample(S().play, c.format, size_t(c.want - 1)), 0);
    }
  }
}

TEST_F(MlsTest, PreEmphasisedLeadInIsSilentBeyondTheClearedPart) {
  // 600,000 16-bit values of lead-in reach past the 536,000 values that the
  // pre-emphasised generator clears; none of the old content may be played.
  std::fill(S().play.begin(), S().play.end(), std::byte{0x5A});
  MlsSignalSettings settings;
  settings.leadInText = "600000";
  settings.preEmphasisCornerText = "100";
  ASSERT_EQ(GeneratePreEmphasisedMls(13, settings, S().Buffers(), S().Work()), 0);
  for (size_t i = 0; i < 600000; ++i) ASSERT_EQ(LoadSample(S().play, 0, i), 0) << i;
  EXPECT_EQ(LoadSample(S().play, 0, 600000), int32_t(std::trunc(S().ref[0] * 3200.0)));
  // Behind the period the buffer keeps what it held.
  EXPECT_EQ(S().play[2 * (600000 + 2 * 8191)], std::byte{0x5A});
}

TEST_F(MlsTest, UnusableOrdersAndShortBuffersAreRefusedUntouched) {
  MlsSignalSettings settings;
  std::vector<int32_t> shortTags(100, 9);
  std::vector<std::byte> shortPlay(1000, std::byte{9});
  char title[64] = "unchanged";
  const MlsBuffers tooShortTags{S().bits, shortTags, shortTags, S().play, title};
  const MlsBuffers tooShortPlay{S().bits, S().inTags, S().outTags, shortPlay, title};
  EXPECT_EQ(GenerateMlsSequence(1, settings, S().Buffers()), 1);
  EXPECT_EQ(GenerateMlsSequence(25, settings, S().Buffers()), 1);
  EXPECT_EQ(GenerateMlsSequence(13, settings, tooShortTags), 1);
  EXPECT_EQ(GenerateMlsSequence(13, settings, tooShortPlay), 1);
  EXPECT_EQ(GeneratePreEmphasisedMls(19, settings, S().Buffers(), S().Work()), 1);
  EXPECT_STREQ(title, "unchanged");
  for (int32_t t : shortTags) ASSERT_EQ(t, 9);
  for (std::byte b : shortPlay) ASSERT_EQ(b, std::byte{9});
}

TEST(FastHadamardTest, MatchesTheHadamardMatrix) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int32_t n : {1, 2, 4, 8, 32}) {
    std::vector<float> x(static_cast<size_t>(n)), want(static_cast<size_t>(n), 0.0f);
    for (float& v : x) v = u(rng);
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = 0; c < n; ++c)
        want[size_t(r)] += (std::popcount(uint32_t(r & c)) % 2 ? -1.0f : 1.0f) * x[size_t(c)];
    ASSERT_EQ(FastHadamardTransform(n, x), 1);
    for (int32_t r = 0; r < n; ++r)
      EXPECT_NEAR(x[size_t(r)], want[size_t(r)], 1e-5) << n << " " << r;
  }
}

// Sizes on each side of the cache blocks and of every way the last stages group: rows of the
// Hadamard matrix, (-1)^popcount(r & c), against the transform of small integers (exact sums).
TEST(FastHadamardTest, LargeSizesMatchTheMatrixRowByRow) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> value(-8, 8);
  for (int32_t order : {4, 6, 9, 12, 13, 14, 15, 16, 17, 18}) {
    const int32_t n = 1 << order;
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x) v = float(value(rng));
    const std::vector<float> original = x;
    ASSERT_EQ(FastHadamardTransform(n, x), 1);
    std::uniform_int_distribution<int32_t> pick(0, n - 1);
    std::vector<int32_t> rows = {0, 1, 7, 8, n / 2, n - 1};
    for (int32_t k = 0; k < 24; ++k) rows.push_back(pick(rng));
    for (int32_t r : rows) {
      double want = 0.0;
      for (int32_t c = 0; c < n; ++c)
        want += (std::popcount(uint32_t(r & c)) % 2 ? -1.0 : 1.0) * original[size_t(c)];
      ASSERT_EQ(x[size_t(r)], float(want)) << "n " << n << " row " << r;
    }
  }
}

TEST(FastHadamardTest, ImpulseGivesOnesAndTwoPassesScaleByN) {
  const int32_t n = 1 << 16;
  std::vector<float> x(size_t(n), 0.0f);
  x[0] = 1.0f;
  ASSERT_EQ(FastHadamardTransform(n, x), 1);
  for (float v : x) ASSERT_EQ(v, 1.0f);

  std::vector<float> y(1024);
  for (size_t i = 0; i < y.size(); ++i) y[i] = float(int(i * 7 % 13) - 6);
  const std::vector<float> original = y;
  FastHadamardTransform(1024, y);
  FastHadamardTransform(1024, y);
  for (size_t i = 0; i < y.size(); ++i) ASSERT_EQ(y[i], 1024 * original[i]) << i;
}

TEST(FastHadamardTest, SizesThatAreNoPowerOfTwoOrExceedTheDataAreRefused) {
  std::vector<float> x(8, 1.0f);
  EXPECT_EQ(FastHadamardTransform(6, x), 0);
  EXPECT_EQ(FastHadamardTransform(0, x), 0);
  EXPECT_EQ(FastHadamardTransform(-4, x), 0);
  EXPECT_EQ(FastHadamardTransform(16, x), 0);
  for (float v : x) EXPECT_EQ(v, 1.0f);
}

// L-point DFT bin of a real sequence.
std::complex<double> Dft(const float* x, int32_t length, int32_t k) {
  std::complex<double> acc = 0.0;
  for (int32_t i = 0; i < length; ++i)
    acc += double(x[i]) * std::polar(1.0, -2 * kMlsPi * double(k) * i / length);
  return acc;
}

TEST_F(MlsTest, PreEmphasisFiltersThePeriodByTheHighPass) {
  // With the filter's impulse response g, the pre-emphasised period is g (*) s,
  // so its spectrum divided by the sequence's is G: the high-pass
  // j(f/fc) / (1 + j f/fc) times 1.97 / 2 (the filter acts on the positive
  // frequencies only and the real component keeps half of it). The period keeps L
  // of the N samples of the filter's response; the one it drops (about 0.012
  // here) bounds the error.
  MlsSignalSettings settings;
  settings.preEmphasisCornerText = "1000";
  settings.sampleRateText = "48000";
  ASSERT_EQ(GeneratePreEmphasisedMls(13, settings, S().Buffers(), S().Work()), 0);
  const int32_t length = Length(13);
  std::vector<float> plain(static_cast<size_t>(length));
  for (int32_t j = 0; j < length; ++j) plain[size_t(j)] = Bit(S().bits, j) ? -1.0f : 1.0f;
  for (int32_t k : {9, 34, 171, 853, 2560}) {
    const double f = 48000.0 * k / length;
    const std::complex<double> hp =
        std::complex<double>(0, f / 1000) / (1.0 + std::complex<double>(0, f / 1000));
    const std::complex<double> want = 0.985 * hp;
    const std::complex<double> got = Dft(S().ref.data(), length, k) / Dft(plain.data(), length, k);
    EXPECT_NEAR(std::abs(got - want), 0.0, 0.02) << "f = " << f;
  }
  // Both channels carry the filtered period at 320 x level.
  for (int32_t j = 0; j < length; j += 97) {
    const int32_t want = int32_t(std::trunc(S().ref[size_t(j)] * 3200.0));
    ASSERT_EQ(LoadSample(S().play, 0, size_t(200 + 2 * j)), want) << j;
    ASSERT_EQ(LoadSample(S().play, 0, size_t(201 + 2 * j)), want) << j;
  }
}

TEST_F(MlsTest, PreEmphasisOnTheRightChannelOnlyKeepsThePlainSequenceLeft) {
  MlsSignalSettings settings;
  settings.preEmphasisCornerText = "500";
  settings.preEmphasisBothChannels = 0;
  settings.sampleFormat = kSampleFormatPcm24In32;
  ASSERT_EQ(GeneratePreEmphasisedMls(14, settings, S().Buffers(), S().Work()), 0);
  const int32_t length = Length(14);
  for (int32_t j = 0; j < length; j += 31) {
    const int32_t plain = Bit(S().bits, j) ? -213468160 : 213468160;
    ASSERT_EQ(LoadSample(S().play, 1, size_t(200 + 2 * j)), plain) << j;
    const double filtered = S().ref[size_t(j)] * 83386.0 * 10 * 256;
    ASSERT_NEAR(LoadSample(S().play, 1, size_t(201 + 2 * j)), filtered, 1.0) << j;
  }
}

TEST_F(MlsTest, PreEmphasisedPeaksClipInsteadOfWrapping) {
  // A corner near the sample rate's upper range lets sign changes after long
  // runs reach nearly twice the plain amplitude; at level 100 that exceeds
  // both containers.
  for (int32_t format : {kSampleFormatPcm16, kSampleFormatPcm24In32}) {
    SCOPED_TRACE(format);
    MlsSignalSettings settings;
    settings.preEmphasisCornerText = "2000";
    settings.outputLevel = 100;
    settings.sampleFormat = format;
    ASSERT_EQ(GeneratePreEmphasisedMls(13, settings, S().Buffers(), S().Work()), 0);
    const double full = IsPcm16(format) ? 32000.0 : 83386.0 * 256 * 100;
    const int32_t top = IsPcm16(format) ? 32767 : 2147483647;
    int clipped = 0;
    for (int32_t j = 0; j < Length(13); ++j) {
      const double want = S().ref[size_t(j)] * full;
      const int32_t got = LoadSample(S().play, format, size_t(200 + 2 * j));
      if (want > top) {
        ++clipped;
        ASSERT_EQ(got, top) << j;
      } else if (want < -top - 1.0) {
        ++clipped;
        ASSERT_EQ(got, -top - 1) << j;
      } else {
        ASSERT_NEAR(got, want, 1.0) << j;
      }
    }
    EXPECT_GT(clipped, 10);
  }
}

TEST_F(MlsTest, WithoutPreEmphasisTheEndOfThePeriodIsSilent) {
  struct Case {
    const char* corner;
    int32_t format;
    int32_t tail;
    int32_t amplitude;
  } cases[] = {{"0.0", kSampleFormatPcm16, 1048, 3200},
               {"-100", kSampleFormatPcm16, 1048, 3200},
               {"0", kSampleFormatPcm24In32, 1000, 213468160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.corner << " " << c.format);
    MlsSignalSettings settings;
    settings.preEmphasisCornerText = c.corner;
    settings.sampleFormat = c.format;
    ASSERT_EQ(GeneratePreEmphasisedMls(13, settings, S().Buffers(), S().Work()), 0);
    const int32_t length = Length(13);
    for (int32_t j = 0; j < length; ++j) {
      const int32_t want =
          j < length - c.tail ? (Bit(S().bits, j) ? -c.amplitude : c.amplitude) : 0;
      ASSERT_EQ(LoadSample(S().play, c.format, size_t(200 + 2 * j)), want) << j;
      ASSERT_EQ(LoadSample(S().play, c.format, size_t(201 + 2 * j)), want) << j;
    }
  }
}

}  // namespace
}  // namespace kv
