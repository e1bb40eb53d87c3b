// Sample formats (truncation and clipping to the container), the settings-text
// numbers and the continuous sine tone in both formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "numerics/signals.h"

namespace kv {
namespace {

constexpr double kTonePi = std::numbers::pi;

TEST(SampleFormatTest, ConversionTruncatesAndClipsToTheContainer) {
  // NaN has no place in the range, so the rule is 0, while the infinities go to the container's
  // ends like other values too large for it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int16_t pcm16;
    // The lowest int32 is written -2147483647 - 1 in the rows because the literal 2147483648 does
    // not fit an int.
    int32_t pcm32;
  } cases[] = {
      {0.0, 0, 0},
      {1.9, 1, 1},
      {-1.9, -1, -1},
      {32000.0, 32000, 32000},
      {32767.9, 32767, 32767},
      {40000.0, 32767, 40000},
      {-32768.5, -32768, -32768},
      {-40000.0, -32768, -40000},
      {2147483647.5, 32767, 2147483647},
      {3.0e9, 32767, 2147483647},
      {-3.0e9, -32768, -2147483647 - 1},
      {inf, 32767, 2147483647},
      {-inf, -32768, -2147483647 - 1},
      {nan, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipToPcm16(c.in), c.pcm16) << c.in;
    EXPECT_EQ(ClipToPcm32(c.in), c.pcm32) << c.in;
  }
}

TEST(SampleFormatTest, SamplesAreStoredLittleEndianInTheirFormat) {
  std::vector<std::byte> buf(8, std::byte{0});
  // The index counts samples, not bytes: index 1 lands on bytes 2 and 3 here, and on bytes 4 to 7
  // in the 32-bit format.
  StoreSample(buf, kSampleFormatPcm16, 1, -2.0);
  int16_t s16;
  std::memcpy(&s16, buf.data() + 2, 2);
  EXPECT_EQ(s16, -2);
  EXPECT_EQ(LoadSample(buf, kSampleFormatPcm16, 1), -2);
  EXPECT_EQ(SampleCapacity(buf, kSampleFormatPcm16), 4u);
  EXPECT_EQ(SampleCapacity(buf, kSampleFormatPcm24In32), 2u);
  // 83386 x 256 x 100 = 2,134,681,600 is still below the int32 limit of 2,147,483,647, so it must
  // come back exact and unclipped.
  StoreSample(buf, kSampleFormatPcm24In32, 1, 83386.0 * 256.0 * 100);
  EXPECT_EQ(LoadSample(buf, kSampleFormatPcm24In32, 1), 2134681600);
  // Any non-zero switch is the 24-in-32 format.
  EXPECT_EQ(SampleBytes(7), 4u);
}

TEST(SettingsTextTest, NumbersFollowAtofAndAtolAndNeverOverflow) {
  EXPECT_EQ(TextToDouble("30000"), 30000.0);
  EXPECT_EQ(TextToDouble(" 80.5Hz"), 80.5);
  EXPECT_EQ(TextToDouble("abc"), 0.0);
  EXPECT_EQ(TextToDouble(nullptr), 0.0);
  EXPECT_EQ(TextToInt("200"), 200);
  // Reading stops at the first character that cannot belong to an integer, so the fraction is
  // dropped, not rounded.
  EXPECT_EQ(TextToInt("30000.7"), 30000);
  EXPECT_EQ(TextToInt("-6"), -6);
  EXPECT_EQ(TextToInt("x1"), 0);
  // Twenty digits exceed even 64 bits; the result stays at the int32 limit of the same sign.
  EXPECT_EQ(TextToInt("99999999999999999999"), 2147483647);
  EXPECT_EQ(TextToInt("-99999999999999999999"), -2147483647 - 1);
  EXPECT_EQ(TextToInt(nullptr), 0);
}

struct ToneCase {
  int32_t format;
  int32_t level;
  // Level x 320 in 16 bits, so level 10 gives 3200; level x 83386 x 256 in the 32-bit format.
  double amplitude;  // full-scale value at this level
};

TEST(SineToneTest, WritesStereoFramesOfTheClosedFormSine) {
  const ToneCase cases[] = {
      {kSampleFormatPcm16, 100, 32000.0},
      {kSampleFormatPcm16, 10, 3200.0},
      {kSampleFormatPcm24In32, 100, 8338600.0 * 256},
      {kSampleFormatPcm24In32, 37, 37 * 83386.0 * 256},
  };
  for (const ToneCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << c.format << " level " << c.level);
    // Sized for 200 samples of 4 bytes, more than either format fills, so the 0x55 pattern must
    // survive behind the last sample.
    std::vector<std::byte> buf(4 * 200, std::byte{0x55});
    ToneSettings s{c.level, c.format, "48000"};
    // In radians, read as the start and left at the phase of the next frame, which is how one
    // buffer continues another.
    double phase = 0.0;
    // The count is in samples of both channels: 96 samples are 48 stereo frames.
    GenerateSineTone(buf, 1000.0f, 96, s, phase);
    for (int k = 0; k < 48; ++k) {
      const double want = std::trunc(c.amplitude * std::sin(2 * kTonePi * 1000.0 * k / 48000.0));
      // One count covers a truncation that falls on the other side of an integer; the relative
      // part allows for phase rounding, about 213 counts at 32-bit level 100.
      ASSERT_NEAR(LoadSample(buf, c.format, size_t(2 * k)), want, 1.0 + 1e-7 * c.amplitude) << k;
      ASSERT_EQ(LoadSample(buf, c.format, size_t(2 * k)),
                LoadSample(buf, c.format, size_t(2 * k + 1)))
          << k;
    }
    // Nothing written past the count.
    EXPECT_EQ(buf[SampleBytes(c.format) * 96], std::byte{0x55});
    // 48 frames of a 1 kHz tone at 48 kHz are one whole turn.
    EXPECT_NEAR(phase, 2 * kTonePi, 1e-9);
  }
}

TEST(SineToneTest, ConsecutiveBuffersJoinWithoutAStep) {
  // 1000 samples are 500 frames, or 500 x 997 / 44100 = 11.3 turns, so the join falls inside a
  // turn and a restart from phase 0 would show.
  ToneSettings s{100, kSampleFormatPcm16, "44100"};
  std::vector<std::byte> whole(2 * 2000), first(2 * 1000), second(2 * 1000);
  double p1 = 0.0, p2 = 0.0;
  GenerateSineTone(whole, 997.0f, 2000, s, p1);
  GenerateSineTone(first, 997.0f, 1000, s, p2);
  GenerateSineTone(second, 997.0f, 1000, s, p2);
  for (size_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(LoadSample(whole, 0, i), LoadSample(first, 0, i)) << i;
    // The phase wraps in a different place, so the second half may differ by
    // the rounding of one 2 pi subtraction.
    ASSERT_NEAR(LoadSample(whole, 0, 1000 + i), LoadSample(second, 0, i), 1) << i;
  }
  // Both calls together run 22.6 turns, about 142 radians, so these bounds hold only if the phase
  // is wrapped on the way.
  EXPECT_GE(p2, 0.0);
  EXPECT_LE(p2, 2 * kTonePi);
}

TEST(SineToneTest, LevelZeroIsSilentAndLevelsBeyondFullScaleClip) {
  std::vector<std::byte> buf(2 * 200);
  double phase = 0.0;
  GenerateSineTone(buf, 1000.0f, 200, ToneSettings{0, 0, "48000"}, phase);
  for (size_t i = 0; i < 200; ++i) ASSERT_EQ(LoadSample(buf, 0, i), 0);

  // Level 150 asks for 48,000 in 16 bits: clipped, never wrapped around.
  phase = 0.0;
  GenerateSineTone(buf, 1000.0f, 200, ToneSettings{150, 0, "48000"}, phase);
  int32_t peak = 0;
  for (size_t i = 0; i < 48; ++i) {
    const int32_t v = LoadSample(buf, 0, i);
    // i / 2 is the frame, as left and right share one phase. The sign exposes wrap-around: 48,000
    // stored modulo 65,536 would read -17,536.
    const double s = std::sin(2 * kTonePi * (i / 2) / 48.0);
    if (s > 0) {
      ASSERT_GE(v, 0) << i;
    } else if (s < 0) {
      ASSERT_LE(v, 0) << i;
    }
    peak = std::max(peak, v);
  }
  EXPECT_EQ(peak, 32767);
}

TEST(SineToneTest, StopsAtTheEndOfTheBufferAndSurvivesAnUnusableRate) {
  std::vector<std::byte> buf(2 * 10);
  double phase = 0.0;
  GenerateSineTone(buf, 1000.0f, 268000, ToneSettings{100, 0, "48000"}, phase);
  // Ten samples fit, so the phase moves on by the 5 frames written, not by the 134,000 requested.
  EXPECT_NEAR(phase, 5 * 2 * kTonePi * 1000 / 48000, 1e-12);

  // With a rate of 0 the phase does not advance, so each frame holds 32000 sin(1) = 26927; sample
  // 8 is the left one of the last frame.
  phase = 1.0;
  GenerateSineTone(buf, 1000.0f, 10, ToneSettings{100, 0, "0"}, phase);
  EXPECT_EQ(phase, 1.0);
  EXPECT_EQ(LoadSample(buf, 0, 8), int32_t(std::trunc(32000 * std::sin(1.0))));
}

}  // namespace
}  // namespace kv
