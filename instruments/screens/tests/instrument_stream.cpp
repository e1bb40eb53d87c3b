// The shared streaming's pure steps: the meter's reading of WAV blocks as the
// file stores them, and the volume word of a replay.
#include "instruments/screens/instrument_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kv {
namespace {

plat::WaveFormat Format(uint16_t channels, uint16_t bits) {
  plat::WaveFormat f;
  f.channels = channels;
  f.bitsPerSample = bits;
  f.validBitsPerSample = bits;
  f.blockAlign = uint16_t(channels * bits / 8);
  return f;
}

TEST(InstrumentWavMeter, ReadsSixteenAndTwentyFourBitBlocksAsTheFileStoresThem) {
  const int16_t stereo16[] = {100, -2000, -300, 50};
  float p1 = 0, p2 = 0;
  WavBlockPeaks(reinterpret_cast<const std::byte*>(stereo16), sizeof stereo16, Format(2, 16), &p1, &p2);
  EXPECT_EQ(p1, 300.0f);
  EXPECT_EQ(p2, 2000.0f);

  // 24-bit packed: the most negative sample has byte 2 = 0x80; assembled unsigned it is
  // -2^31, which / 65,500 is -32,786 (beyond the 16-bit scale by the stream's divisor).
  const uint8_t stereo24[] = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F,   // -8388608, +8388607
                              0x00, 0x10, 0x00, 0x00, 0x00, 0x00};  // 4096, 0
  p1 = p2 = 0;
  WavBlockPeaks(reinterpret_cast<const std::byte*>(stereo24), sizeof stereo24, Format(2, 24), &p1, &p2);
  EXPECT_EQ(p1, float(2147483648LL / 65500));
  EXPECT_EQ(p2, float((8388607LL * 256) / 65500));

  // Mono shows in both columns.
  const int16_t mono[] = {-7, 1234, 12};
  p1 = p2 = 0;
  WavBlockPeaks(reinterpret_cast<const std::byte*>(mono), sizeof mono, Format(1, 16), &p1, &p2);
  EXPECT_EQ(p1, 1234.0f);
  EXPECT_EQ(p2, 1234.0f);
}

TEST(InstrumentWavMeter, VolumeWordIsLevelTimes655InBothHalves) {
  EXPECT_EQ(InstrumentVolumeWord(0), 0u);
  EXPECT_EQ(InstrumentVolumeWord(10), 6550u | (6550u << 16));
  EXPECT_EQ(InstrumentVolumeWord(100), 65500u | (65500u << 16));
  EXPECT_EQ(InstrumentVolumeWord(150), 65500u | (65500u << 16));
}

TEST(InstrumentWavMeter, GeneratedPeaksOfBothFormats) {
  const int32_t block32[] = {-2134681600, 5, 7, -9};
  float p1 = 0, p2 = 0;
  GeneratedBlockPeaks(reinterpret_cast<const std::byte*>(block32), 2, 1, &p1, &p2);
  EXPECT_FLOAT_EQ(p1 * kMeter24Playback, 2134681600.0f / 59136000.0f);
  EXPECT_EQ(p2, 9.0f);
}

}  // namespace
}  // namespace kv
