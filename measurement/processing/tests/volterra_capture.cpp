// The analysis of one captured block against closed forms: a tone through the polynomial device
// y = x + 0.01 x^2 + 0.02 x^3 (second harmonic 0.01 A^2 / 2, third 0.02 A^3 / 4, fundamental
// A + 0.75 0.02 A^3) in both sample formats at three rates; a silent capture (every cell 1e-12,
// the flat trace, THD sqrt(4/5)); and the harmonics that reach Nyquist left out.
#include "measurement/processing/volterra_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kv {
namespace {

constexpr double kTwoPi = 6.283185307179586;

struct CaptureFixture {
  float grid[kVolterraGridPoints];
  float window[kVolterraTransformPoints];
  std::vector<float> work = std::vector<float>(2 * kVolterraTransformPoints);
  CaptureFixture() {
    BuildVolterraGrid(4, 5, grid);  // 20 Hz .. 20 kHz
    BuildVolterraAnalysisWindow(window);
  }
};

CaptureFixture& Fixture() {
  static CaptureFixture f;
  return f;
}

// The device's output for a tone of amplitude a (full scale) on the left channel; the right
// (reference) channel silent.
std::vector<int32_t> PolynomialBlock(double a, double tone, double rate, bool format24,
                                     double cubic = 0.02) {
  std::vector<int32_t> frames(2 * kVolterraCaptureFrames, 0);
  for (int32_t n = 0; n < kVolterraCaptureFrames; ++n) {
    const double x = a * std::sin(kTwoPi * tone * n / rate);
    const double y = x + 0.01 * x * x + cubic * x * x * x;
    frames[2 * n] = int32_t(std::lround(y * (format24 ? 2147483520.0 : 32767.0)));
  }
  return frames;
}

VolterraCaptureResult Analyse(const std::vector<int32_t>& frames, bool format24, float rate,
                              float tone) {
  std::vector<int16_t> narrow;
  const void* data = frames.data();
  if (!format24) {
    narrow.assign(frames.begin(), frames.end());
    data = narrow.data();
  }
  VolterraCaptureInput in;
  in.frames = data;
  in.format24 = format24;
  in.rate = rate;
  in.tone = tone;
  in.grid = Fixture().grid;
  in.window = Fixture().window;
  VolterraCaptureResult out;
  AnalyseVolterraCapture(in, Fixture().work.data(), out);
  return out;
}

int32_t GridPointNear(double hz) {
  const float* f = Fixture().grid;
  int32_t best = 0;
  for (int32_t i = 0; i < kVolterraGridPoints; ++i)
    if (std::fabs(f[i] - hz) < std::fabs(f[best] - hz)) best = i;
  return best;
}

// The window's own transform at an offset of d bins of the 32,768-frame block (the sum of three
// cosines gives five shifted sinc kernels): the level read from the largest bin of a tone between
// two bins of the twice-padded transform is low by at most -20 log10 |W(1/4) / W(0)|.
double BlackmanScallopDb(double d) {
  auto sinc = [](double x) { return x == 0.0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); };
  auto w = [&](double x) {
    return 0.42 * sinc(x) + 0.25 * (sinc(x - 1) + sinc(x + 1)) + 0.04 * (sinc(x - 2) + sinc(x + 2));
  };
  return -20.0 * std::log10(std::fabs(w(d) / w(0.0)));
}

// Tones on a transform bin (harmonics on bins too) meet the closed form within 0.1 dB and the
// THD within 1 %; tones on the grid points near 50 Hz .. 2 kHz within the scalloping bound.
TEST(VolterraCapture, PolynomialDeviceHarmonicsMeetTheClosedForm) {
  const double a = 0.5;
  const double f1 = a + 0.75 * 0.02 * a * a * a;
  const double f2 = 0.01 * a * a / 2.0;
  const double f3 = 0.02 * a * a * a / 4.0;
  const double expectF2 = 20.0 * std::log10(f2 / f1);
  const double expectF3 = 20.0 * std::log10(f3 / f1);
  const double expectThd = 100.0 * std::sqrt((f2 * f2 + f3 * f3) / (f1 * f1 + f2 * f2 + f3 * f3));
  const double scallop = BlackmanScallopDb(0.25);
  ASSERT_NEAR(scallop, 0.273, 0.001);
  for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    for (const bool format24 : {false, true})
      for (const double hz : {50.0, 120.0, 300.0, 800.0, 2000.0})
        for (const bool onBin : {true, false}) {
          const float bin = rate / float(kVolterraTransformPoints);
          const float tone = onBin ? bin * std::round(float(hz) / bin)
                                   : Fixture().grid[GridPointNear(hz)];
          const double dbTolerance = onBin ? 0.1 : scallop;
          const double thdTolerance = onBin ? 0.01 : std::pow(10.0, scallop / 20.0) - 1.0;
          SCOPED_TRACE(::testing::Message() << rate << " Hz, " << (format24 ? "24" : "16")
                                          << "-bit, tone " << tone);
          const VolterraCaptureResult r =
              Analyse(PolynomialBlock(a, tone, rate, format24), format24, rate, tone);
          ASSERT_TRUE(r.found[0] && r.found[1] && r.found[2]);
          EXPECT_NEAR(r.level[1] - r.level[0], expectF2, dbTolerance);
          EXPECT_NEAR(r.level[2] - r.level[0], expectF3, dbTolerance);
          // A full-scale sine on one channel reads about 0 dB: this one is a = 0.5, -6 dB.
          EXPECT_NEAR(r.level[0] - kVolterraFullScaleDb, 20.0 * std::log10(f1), 1.0);
          EXPECT_NEAR(r.thdPercent, expectThd, thdTolerance * expectThd);
          EXPECT_NEAR(r.peakLeft, f1 * 32767.0, 0.01 * 32767.0);
          EXPECT_EQ(r.peakRight, 0.0f);
        }
}

TEST(VolterraCapture, SilentCaptureGivesTheFloorEverywhere) {
  const std::vector<int32_t> silent(2 * kVolterraCaptureFrames, 0);
  for (int32_t mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    VolterraCaptureInput in;
    std::vector<int16_t> narrow(silent.begin(), silent.end());
    in.frames = narrow.data();
    in.rate = 48000.0f;
    in.tone = Fixture().grid[GridPointNear(100.0)];
    in.grid = Fixture().grid;
    in.window = Fixture().window;
    in.scaleMode = mode;
    VolterraCaptureResult r;
    AnalyseVolterraCapture(in, Fixture().work.data(), r);
    for (int32_t i = 0; i < kVolterraCells; ++i) {
      ASSERT_EQ(r.cellPower[i], 1e-12f) << i;
      ASSERT_EQ(r.traceRow[i], 428) << i;
    }
    for (int32_t k = 0; k < kVolterraHarmonics; ++k) {
      ASSERT_TRUE(r.found[k]);
      EXPECT_NEAR(r.level[k] - kVolterraFullScaleDb, -283.99, 0.01);
    }
    EXPECT_NEAR(10.0 * std::log10(r.peakPower) - kVolterraFullScaleDb, -287.0, 0.01);
    EXPECT_NEAR(r.thdPercent, 89.44, 0.01);
  }
}

// A tone at 0.2 fs: 2F lies below Nyquist, 3F to 5F at or above it. The device is quadratic only:
// a cubic term's 3F would fold back onto 2F in the sampled block, which no sound card delivers.
TEST(VolterraCapture, HarmonicsAtOrAboveNyquistAreLeftOut) {
  const float rate = 44100.0f;
  const float tone = 0.2f * rate;
  const VolterraCaptureResult r =
      Analyse(PolynomialBlock(0.5, tone, rate, false, 0.0), false, rate, tone);
  EXPECT_TRUE(r.found[0]);
  EXPECT_TRUE(r.found[1]);
  for (int32_t k = 2; k < kVolterraHarmonics; ++k) EXPECT_FALSE(r.found[k]) << k + 1;
  // THD of F2 alone.
  const double f1 = 0.5, f2 = 0.01 * 0.25 / 2.0;
  EXPECT_NEAR(r.thdPercent, 100.0 * f2 / std::sqrt(f1 * f1 + f2 * f2), 0.02);
}

}  // namespace
}  // namespace kv
