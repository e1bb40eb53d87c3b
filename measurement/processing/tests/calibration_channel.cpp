// The In channel of the MLS calibration mode against a tone of known amplitude: with any DC
// offset, larger than the swing or not, of either sign, the channel reads the tone's own
// amplitude over 300 and starts at a rising zero crossing of the tone; a channel without one
// is said by the run.
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/tests/mls_run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {
namespace {

TEST(CalibrationChannel, ReadsTheToneAboutItsOwnMeanWhateverTheOffset) {
  constexpr int32_t kValues = 4096, kPeriod = 1023;
  constexpr double kAmplitude = 651.0;  // 2.17 after the division by 300
  constexpr double kSamplesPerCycle = 48.0;
  const struct {
    double offset;
    double phase;  // radians at sample 0
  } cases[] = {{0.0, 0.3},     {5000.0, 0.3},  {-5000.0, 2.0}, {588000.0 / 300.0, 4.0},
               {650.0, 5.5},   {-651.5, 1.0},  {20000.0, 3.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset << ", phase " << c.phase);
    std::vector<float> in(kValues), scratch(kValues);
    for (int32_t i = 0; i < kValues; ++i)
      in[size_t(i)] = float(c.offset + kAmplitude * std::sin(2.0 * M_PI * i / kSamplesPerCycle +
                                                             c.phase));
    EXPECT_TRUE(AlignCalibrationChannel(in.data(), scratch.data(), kValues, kPeriod));
    const auto [low, high] = std::minmax_element(in.begin(), in.begin() + kPeriod);
    EXPECT_NEAR(0.5 * (*high - *low), kAmplitude / 300.0, 0.002 * kAmplitude / 300.0);
    // The channel starts on the last sample below the tone's rising zero, the next at or
    // above it: each within one step of the tone (2 pi / 48 of its amplitude) of that zero.
    // The mean of 1023 samples, not whole cycles, misses the offset by at most
    // A 48 / (pi 1023): the zero it crosses lies that far from the tone's.
    const double step = kAmplitude / 300.0 * 2.0 * M_PI / kSamplesPerCycle;
    const double meanMiss = kAmplitude / 300.0 * kSamplesPerCycle / (M_PI * kPeriod);
    EXPECT_LT(in[0], 0.0f);
    EXPECT_GE(in[1], 0.0f);
    EXPECT_LE(std::abs(in[0]), step + meanMiss);
    EXPECT_LE(std::abs(in[1]), step + meanMiss);
  }
}

// A channel without swing (the offset alone) has no crossing: it reads 0, not its offset.
TEST(CalibrationChannel, AnOffsetWithoutSwingReadsZero) {
  std::vector<float> in(256, 1962.2f * 300.0f), scratch(256);
  EXPECT_FALSE(AlignCalibrationChannel(in.data(), scratch.data(), 256, 127));
  for (float v : in) ASSERT_NEAR(v, 0.0f, 1e-3f);
}

// Runs of the calibration mode through the virtual device. A measurement channel that holds a
// DC level alone (a DC-coupled input, nothing on it) has no rising zero crossing about its
// mean: the run shows it scaled from the capture's start, 0 about its mean, and says that it
// is not aligned, once. The same level under the played sequence crosses its mean: the run
// aligns it without a word.
class CalibrationRun : public testing::MlsRunTest {};

TEST_F(CalibrationRun, AChannelWithoutARisingCrossingIsSaid) {
  MlsSettings.length = 2;  // 32,767 frames
  MlsSettings.channelCalibrationMode = 1;
  plat::VirtualDutSettings dut;
  dut.polynomial = {0.3, 0.0, 0.0, 0.0, 0.0, 0.0};
  plat::SetVirtualDutSettings(dut);
  ASSERT_TRUE(RunSpl());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kCalibrationNotAlignedText);
  EXPECT_EQ(MlsRun.inPeakIndex, 10);
  for (int32_t i = 0; i < 32767; ++i) ASSERT_NEAR(ImpulseInChannel[i], 0.0f, 1e-3f) << i;

  plat::ClearMessageBoxRecord();
  dut.polynomial = {0.3, 1.0, 0.0, 0.0, 0.0, 0.0};
  plat::SetVirtualDutSettings(dut);
  ASSERT_TRUE(RunSpl());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_GT(*std::max_element(ImpulseInChannel, ImpulseInChannel + 32767), 1.0f);
}

}  // namespace
}  // namespace kv
