// The impulses of runs on the virtual loopback device against truths the
// test computes itself: the circular cross-correlation of the captured
// reference samples with the played +-1 sequence, in double precision; the
// device under test's own FIR; the noise of averaged cycles; the delay read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "measurement/processing/tests/mls_run_fixture.h"

namespace kv {
namespace {

using testing::MlsRunTest;

// The captured sample of a channel (0 Ref, 1 In) at `frame` in the 16-bit
// scale, from the saved recording.
double Captured(int32_t frame, int32_t channel, bool format24) {
  if (format24) {
    int32_t s;
    std::memcpy(&s, SavedRecordingBuffer + (size_t(frame) * 2 + channel) * 4, 4);
    return s / 65536.0;
  }
  int16_t s;
  std::memcpy(&s, SavedRecordingBuffer + (size_t(frame) * 2 + channel) * 2, 2);
  return s;
}

// The played sequence as +-1 (the sign of the played sample), one period
// from frame 100.
std::vector<int8_t> PlayedSigns(int32_t length, bool format24) {
  std::vector<int8_t> s(static_cast<size_t>(length));
  for (int32_t q = 0; q < length; ++q) {
    const size_t frame = size_t(100 + q);
    double v;
    if (format24) {
      int32_t x;
      std::memcpy(&x, MlsPlayBuffer + frame * 8, 4);
      v = x;
    } else {
      int16_t x;
      std::memcpy(&x, MlsPlayBuffer + frame * 4, 2);
      v = x;
    }
    s[size_t(q)] = v < 0 ? -1 : 1;
  }
  return s;
}

struct DeconvolutionCase {
  int32_t length;  // MlsLengthIndex: order 13 + length
  int32_t format24;
};

class MlsDeconvolution : public MlsRunTest,
                         public ::testing::WithParamInterface<DeconvolutionCase> {};

TEST_P(MlsDeconvolution, RefImpulseIsTheCircularCrossCorrelationOfTheCapture) {
  const DeconvolutionCase c = GetParam();
  Preferences.sampleWidth = c.format24;
  MlsSettings.length = c.length;
  ASSERT_TRUE(RunSpl());
  const int32_t order = 13 + c.length;
  const int32_t l = (1 << order) - 1;
  ASSERT_EQ(MlsRun.refPeakIndex, 100);
  const int32_t lead = 10;  // front window "6" + 4
  const std::vector<int8_t> s = PlayedSigns(l, c.format24 != 0);
  // The captured period as a circular signal from frame 100.
  std::vector<double> x(static_cast<size_t>(l));
  for (int32_t q = 0; q < l; ++q) x[size_t(q)] = Captured(100 + q, 0, c.format24 != 0);
  auto correlation = [&](int32_t tau) {
    double sum = 0.0;
    const int32_t t = ((tau % l) + l) % l;
    for (int32_t q = 0; q < l; ++q) {
      int32_t j = q - t;
      if (j < 0) j += l;
      sum += x[size_t(q)] * s[size_t(j)];
    }
    return 2.0 * sum / l;
  };
  // The correlation leaves the response under a baseline, which the deconvolution reads as the
  // mean over the period's second half (lags l/2 - 100 .. l - 101 from the peak at frame 100)
  // and takes out with the factor (l + 1) / l. That mean, summed over q with the circular window
  // sums of the signs (prefix sums over the signs twice over).
  const int32_t t0 = l / 2 - 100, t1 = l - 100;  // lags t0 .. t1 - 1
  std::vector<int64_t> prefix(2 * size_t(l) + 1, 0);
  for (int32_t i = 0; i < 2 * l; ++i) prefix[size_t(i) + 1] = prefix[size_t(i)] + s[size_t(i % l)];
  double windowed = 0.0;
  for (int32_t q = 0; q < l; ++q) {
    // s[q - tau] for tau = t0 .. t1 - 1: indices q - t1 + 1 .. q - t0, shifted by l to stay >= 0.
    const int32_t lo = q - t1 + 1 + l, hi = q - t0 + l;
    windowed += x[size_t(q)] * double(prefix[size_t(hi) + 1] - prefix[size_t(lo)]);
  }
  const double baseline = 2.0 * windowed / l / double(t1 - t0);
  const double scale = double(l) / double(l + 1);
  const auto impulse = [&](int32_t tau) { return (correlation(tau) - baseline) * scale; };
  const double peak = impulse(0);
  EXPECT_NEAR(ImpulseRefChannel[60], peak, 1e-5 * std::fabs(peak));
  // Lags around the peak, the wrap behind it and a spread over the period.
  std::vector<int32_t> lags;
  for (int32_t m = 0; m < 120; ++m) lags.push_back(m);
  // The 90 lags before the peak less ten are cleared, so the impulse ends
  // that many samples before the period does.
  const int32_t end = l - (100 - lead);
  for (int32_t k = 1; k <= 40; ++k) lags.push_back(int32_t(int64_t(k) * (end - 1) / 40));
  for (int32_t m : lags) {
    const double expected = impulse(m - lead);
    ASSERT_NEAR(ImpulseRefChannel[50 + m], expected, 1e-5 * std::fabs(peak)) << "m = " << m;
  }
  for (int32_t m = end; m < l; ++m) ASSERT_EQ(ImpulseRefChannel[50 + m], 0.0f) << m;
  // Nothing before the impulse's 50 leading zeros, nothing after the period.
  for (int32_t i = 0; i < 50; ++i) ASSERT_EQ(ImpulseRefChannel[i], 0.0f);
  EXPECT_EQ(ImpulseRefChannel[50 + l], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(OrdersAndFormats, MlsDeconvolution,
                         ::testing::Values(DeconvolutionCase{0, 0}, DeconvolutionCase{0, 1},
                                           DeconvolutionCase{1, 0}, DeconvolutionCase{1, 1},
                                           DeconvolutionCase{2, 0}, DeconvolutionCase{2, 1},
                                           DeconvolutionCase{3, 0}, DeconvolutionCase{3, 1},
                                           DeconvolutionCase{4, 0}, DeconvolutionCase{4, 1},
                                           DeconvolutionCase{5, 0}, DeconvolutionCase{5, 1}),
                         [](const auto& info) {
                           return "Order" + std::to_string(13 + info.param.length) +
                                  (info.param.format24 ? "_24bit" : "_16bit");
                         });

// A whole played period: the loop-back's impulse is one peak of twice the
// played amplitude at index 60 and nothing else. A plain correlation with a
// +-1 sequence leaves -1/L of the peak at every other lag (the sequence's one
// unbalanced value); the deconvolution takes that baseline out.
TEST_F(MlsRunTest, LoopBackGivesOnePeakOfTwiceThePlayedAmplitude) {
  for (int32_t format24 : {0, 1}) {
    Preferences.sampleWidth = format24;
    MlsSettings.length = 3;  // order 16
    ASSERT_TRUE(RunSpl());
    const int32_t l = 65535;
    // 320 x 10 % in 16 bits; 83,386 x 256 x 10 % / 65,536 in 24-in-32.
    const double played = format24 ? 83386.0 * 256.0 * 10.0 / 65536.0 : 320.0 * 10.0;
    const double peak = ImpulseRefChannel[60];
    EXPECT_NEAR(peak, 2.0 * played, 1e-6 * peak);
    const float* best =
        std::max_element(ImpulseRefChannel, ImpulseRefChannel + 50 + l,
                         [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(best - ImpulseRefChannel, 60);
    if (format24 == 0) continue;  // 16-bit rounding leaves its own floor
    for (int32_t i = 50; i < 50 + l - 90; ++i) {
      if (i == 60) continue;
      ASSERT_NEAR(ImpulseRefChannel[i], 0.0, 1e-6 * peak) << i;
    }
  }
}

// Both formats read alike: the same output level gives Ref peaks 0.154 dB
// apart (the two formats' amplitudes), within 0.2 dB.
TEST_F(MlsRunTest, SixteenAndTwentyFourBitLoopBacksReadAlike) {
  double peaks[2];
  for (int32_t format24 : {0, 1}) {
    Preferences.sampleWidth = format24;
    ASSERT_TRUE(RunSpl());
    peaks[format24] = ImpulseRefChannel[60];
  }
  const double db = 20.0 * std::log10(peaks[1] / peaks[0]);
  EXPECT_NEAR(db, 20.0 * std::log10(83386.0 * 256.0 / 2147483648.0 / (320.0 / 32768.0)), 0.01);
  EXPECT_LT(std::fabs(db), 0.2);
  // The level meter's peaks: the played amplitude in both formats.
  EXPECT_NEAR(MlsRun.refPeakLevel, 83386.0 * 256.0 * 10.0 / 65536.0, 1.0);
}

plat::VirtualDutSettings DutWithFir(uint32_t seed) {
  plat::VirtualDutSettings d;
  d.gain = 0.5;
  d.delaySamples = 37;
  d.firTaps = 64;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int32_t k = 0; k < 64; ++k) d.fir[size_t(k)] = u(rng) * std::exp(-k / 12.0f);
  d.fir[3] = 1.0f;
  return d;
}

// The In impulse is 0.5 x (FIR * Ref impulse), 37 samples later.
TEST_F(MlsRunTest, InImpulseIsTheDevicesFirAppliedToTheRefImpulse) {
  const plat::VirtualDutSettings dut = DutWithFir(7);
  plat::SetVirtualDutSettings(dut);
  for (int32_t format24 : {1, 0}) {
    Preferences.sampleWidth = format24;
    MlsSettings.length = 2;  // order 15
    ASSERT_TRUE(RunSpl());
    const int32_t l = 32767;
    double peak = 0.0;
    std::vector<double> expected(size_t(l) + 50, 0.0);
    for (int32_t n = 50; n < 50 + l; ++n) {
      double y = 0.0;
      for (int32_t k = 0; k < 64; ++k) {
        const int32_t j = n - 37 - k;
        if (j >= 50) y += dut.fir[size_t(k)] * ImpulseRefChannel[j];
      }
      expected[size_t(n)] = 0.5 * y;
      peak = std::max(peak, std::fabs(0.5 * y));
    }
    const double tolerance = (format24 ? 2e-4 : 2e-3) * peak;
    for (int32_t n = 60; n < 50 + l - 200; ++n)
      ASSERT_NEAR(ImpulseInChannel[n], expected[size_t(n)], tolerance)
          << "n = " << n << (format24 ? " (24 bits)" : " (16 bits)");
    EXPECT_EQ(MlsRun.inPeakIndex, 100 + 37 + 3);
  }
}

// The sequence is played once, so what a device answers after the period's end belongs,
// circularly, to the period's start, however long the device rings: a resonance of 160 Hz
// decaying over the whole 8,192 taps (a 31 ms time constant, 0.01 at its start so that the
// capture stays far from full scale) reads, at every lag, the
// device's own taps: each lag of a +-1 sequence carries the peak P plus -P/L at every other
// lag, a baseline -sum(fir) / L under the response and a factor 1 + 1/L, which the
// deconvolution takes out again (the baseline read where the response has died away), so the
// In impulse k samples behind its own start is 0.5 P fir[k]. Folding back only the first 2,048
// samples behind
// the peak lost the rest of the tail, which spread over the period as a noise.
TEST_F(MlsRunTest, ARingingTailPastThePeriodsEndFoldsBackWhole) {
  plat::VirtualDutSettings dut;
  dut.gain = 0.5;
  dut.delaySamples = 37;
  dut.firTaps = 8192;
  double sum = 0.0;
  for (int32_t k = 0; k < dut.firTaps; ++k) {
    dut.fir[size_t(k)] = float(0.01 * std::exp(-k / 1500.0) * std::cos(2.0 * M_PI * k / 300.0));
    sum += dut.fir[size_t(k)];
  }
  plat::SetVirtualDutSettings(dut);
  Preferences.sampleWidth = 1;
  MlsSettings.length = 2;  // order 15
  ASSERT_TRUE(RunSpl());
  const int32_t l = 32767;
  const double p = ImpulseRefChannel[60];
  EXPECT_EQ(MlsRun.inPeakIndex, 100 + 37);
  for (int32_t k = 0; k < l - 300; ++k) {
    const double fir = k < dut.firTaps ? double(dut.fir[size_t(k)]) : 0.0;
    const double expected = 0.5 * p * fir;
    ASSERT_NEAR(ImpulseInChannel[60 + 37 + k], expected, 1e-4 * 0.5 * p * 0.01) << "k = " << k;
  }
}

// Seeded noise at the measurement channel: averaging four cycles lowers the
// noise floor behind the FIR's support by 6 dB; between the cycles the
// impulse shown is the current capture's own.
TEST_F(MlsRunTest, FourCyclesLowerTheNoiseFloorBySixDecibels) {
  plat::VirtualDutSettings dut = DutWithFir(11);
  dut.noiseRms = 0.01;
  plat::SetVirtualDutSettings(dut);
  MlsSettings.length = 2;
  const int32_t l = 32767;
  auto floorRms = [&] {
    double sum = 0.0;
    int32_t n = 0;
    for (int32_t i = 60 + 37 + 64 + 200; i < 50 + l - 200; ++i, ++n)
      sum += double(ImpulseInChannel[i]) * ImpulseInChannel[i];
    return std::sqrt(sum / n);
  };
  MlsSettings.cycleCount = 1;
  ASSERT_TRUE(RunSpl());
  const double one = floorRms();

  static int32_t s_mismatches = 0;
  static int32_t s_seen = 0;
  s_mismatches = s_seen = 0;
  MlsCycle.processed = [](plat::Hwnd) {
    // The device's noise starts from its seed at every stream: a new seed
    // per capture makes the cycles' noise independent, as a room's is.
    plat::VirtualDutSettings d = plat::GetVirtualDutSettings();
    d.noiseSeed += 1;
    plat::SetVirtualDutSettings(d);
    if (MlsRun.cycleCounter >= MlsSettings.cycleCount) return;
    ++s_seen;
    for (int32_t i = 50; i < 50 + 32767; ++i)
      if (ImpulseInChannel[i] != LongCaptureArray[i]) ++s_mismatches;
  };
  MlsSettings.cycleCount = 4;
  ASSERT_TRUE(RunSpl(60000));
  EXPECT_EQ(MlsRun.cycleCounter, 4);
  EXPECT_EQ(s_seen, 3);
  EXPECT_EQ(s_mismatches, 0);
  const double four = floorRms();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_NEAR(20.0 * std::log10(one / four), 6.0, 0.5);
}

// Delay Read of 3 ms at 48 kHz: one capture, its In impulse 144 samples earlier.
TEST_F(MlsRunTest, DelayReadMovesTheInImpulse144SamplesEarlierFromOneCapture) {
  plat::VirtualDutSettings dut = DutWithFir(3);
  dut.delaySamples = 400;
  plat::SetVirtualDutSettings(dut);
  MlsSettings.length = 1;
  ASSERT_TRUE(RunSpl());
  const std::vector<float> plain = Copy(ImpulseInChannel, 20000);
  DelayReadOn(*PreferencesRecordPtr) = 1;
  DelayReadMs(*PreferencesRecordPtr) = 3.0f;
  MlsSettings.cycleCount = 3;
  ASSERT_TRUE(RunSpl());
  EXPECT_EQ(MlsRun.cycleCounter, 1);
  double peak = 0.0;
  for (float v : plain) peak = std::max(peak, double(std::fabs(v)));
  for (int32_t n = 60; n + 144 < 16000; ++n)
    ASSERT_NEAR(ImpulseInChannel[n], plain[size_t(n + 144)], 1e-4 * peak) << n;
}

}  // namespace
}  // namespace kv
