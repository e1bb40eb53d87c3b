// The spectrum analyser's computing against closed forms: the windows' formulas,
// the all-pass's phase, the dB labels' geometry, the band rule, the octave bands
// and the THD of known spectra.
#include "instruments/signal/spectrum_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "numerics/fft.h"

namespace kv {
namespace {

constexpr double kAnalysisTestPi = 3.14159265358979323846;

// ---- Windows -------------------------------------------------------------------------

TEST(SpectrumWindows, EachWindowFollowsItsFormulaAtBothLengths) {
  struct Case {
    int32_t index;
    std::function<double(int32_t k, int32_t m)> value;
  };
  const std::vector<Case> cases = {
      {0, [](int32_t k, int32_t m) {
         const double x = 2 * kAnalysisTestPi * k / m;
         return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
       }},
      {1, [](int32_t k, int32_t m) { return 2.0 * std::pow(std::sin(kAnalysisTestPi * k / m), 2); }},
      {2, [](int32_t, int32_t) { return 1.0; }},
      {3, [](int32_t k, int32_t m) {
         const double x = 2 * kAnalysisTestPi * k / m;
         return 1 - 1.24 * std::cos(x) + 0.244 * std::cos(2 * x) - 0.00305 * std::cos(3 * x);
       }},
      // Flat 1.2 with raised-cosine flanks over the first and the last eighth.
      {4, [](int32_t k, int32_t m) {
         const int32_t edge = m / 8;
         if (k < edge || k >= 7 * m / 8) return 1.2 * std::pow(std::sin(4 * kAnalysisTestPi * k / m), 2);
         return 1.2;
       }},
  };
  for (const int32_t m : {16384, 407}) {
    std::vector<float> w(static_cast<size_t>(m));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kSpectrumWindowTexts[c.index]) + " M=" + std::to_string(m));
      FillSpectrumWindow(c.index, m, w.data());
      double worst = 0;
      for (int32_t k = 0; k < m; ++k) worst = std::max(worst, std::fabs(w[size_t(k)] - c.value(k, m)));
      EXPECT_LT(worst, 1e-6);
    }
  }
}

// ---- Warping -------------------------------------------------------------------------

// The phase the all-pass (z^-1 - lambda) / (1 - lambda z^-1) turns a frequency by, as a frequency.
double AllPassFrequency(double f, double fs, double lambda) {
  const std::complex<double> zi = std::polar(1.0, -2 * kAnalysisTestPi * f / fs);
  return -std::arg((zi - lambda) / (1.0 - lambda * zi)) * fs / (2 * kAnalysisTestPi);
}

TEST(SpectrumWarping, WarpedFrequencyIsThePhaseOfTheAllPassBelowItsQuarterTurn) {
  for (const double fs : {44100.0, 48000.0, 96000.0})
    for (const double lambda : {0.9, 0.95, 0.999})
      for (const double f : {1.0, 10.0, 50.0, 100.0, 200.0}) {
        const double truth = AllPassFrequency(f, fs, lambda);
        if (truth >= fs / 4) continue;  // past the tangent's pole
        EXPECT_NEAR(WarpedFrequency(f, fs, lambda) / truth, 1.0, 1e-9)
            << "fs " << fs << " lambda " << lambda << " f " << f;
      }
}

TEST(SpectrumWarping, TapCountOfTheStartUpCasesAndItsLimits) {
  const double fw100 = WarpedFrequency(100.0, 48000.0, 0.95);
  EXPECT_NEAR(fw100, 3818.5, 0.05);
  EXPECT_EQ(WarpTapCount(100.0, fw100, 1), 407);
  // 1 kHz lies past the pole at this factor: fw is negative (a caller keeps its W).
  EXPECT_LT(WarpedFrequency(1000.0, 48000.0, 0.95), 1.0);
  const struct {
    const char* name;
    double f1, fw;
    int32_t previous, expected;
  } cases[] = {
      {"fw near zero", 23990.0, 1e-6, 407, kWarpMaxTaps},
      {"fw exactly zero", 100.0, 0.0, 407, kWarpMaxTaps},
      {"zero over zero keeps W", 0.0, 0.0, 407, 407},
      {"tiny quotient", 0.001, 3818.5, 407, 1},
      {"negative fw", 1000.0, -5683.0, 1, int32_t(1000.0 / 5683.0 * 0.95 * 16384)},
  };
  for (const auto& c : cases) EXPECT_EQ(WarpTapCount(c.f1, c.fw, c.previous), c.expected) << c.name;
  EXPECT_EQ(LimitWarpFactor(1009), 999);
  EXPECT_EQ(LimitWarpFactor(890), 900);
  EXPECT_EQ(LimitWarpFactor(951), 951);
}

// The chain's j-th state over its first is the all-pass to the power j.
TEST(SpectrumWarping, ChainStatesAreSuccessivePowersOfTheAllPass) {
  const float lambda = 0.9f;
  const int32_t taps = 4, n = 4096;
  std::vector<float> s(taps, 0.0f);
  std::vector<std::vector<double>> history(taps, std::vector<double>(n));
  for (int32_t k = 0; k < n; ++k) {
    const float x = k == 0 ? 1.0f : 0.0f;
    RunWarpedChain(&x, 1, s.data(), taps, lambda);
    for (int32_t j = 0; j < taps; ++j) history[size_t(j)][size_t(k)] = s[size_t(j)];
  }
  for (const double f : {0.01, 0.05, 0.2}) {  // cycles per sample
    std::complex<double> h[taps];
    for (int32_t j = 0; j < taps; ++j) {
      h[j] = 0;
      for (int32_t k = 0; k < n; ++k) h[j] += history[size_t(j)][size_t(k)] * std::polar(1.0, -2 * kAnalysisTestPi * f * k);
    }
    const std::complex<double> zi = std::polar(1.0, -2 * kAnalysisTestPi * f);
    const std::complex<double> a = (zi - double(lambda)) / (1.0 - double(lambda) * zi);
    for (int32_t j = 1; j < taps; ++j) {
      const std::complex<double> ratio = h[j] / h[0];
      EXPECT_NEAR(std::abs(ratio - std::pow(a, j)), 0.0, 1e-4) << "f " << f << " j " << j;
    }
  }
}

// A long buffer through the chain gives the states value by value does, whatever the count of
// values and sections.
TEST(SpectrumWarping, ChainOverABufferEqualsTheChainValueByValue) {
  for (const int32_t taps : {1, 7, 8, 37, 407})
    for (const int32_t frames : {5, 8, 1001}) {
      SCOPED_TRACE(std::to_string(taps) + " sections, " + std::to_string(frames) + " values");
      std::vector<float> u(static_cast<size_t>(frames));
      for (int32_t k = 0; k < frames; ++k) u[size_t(k)] = float(std::sin(k * 0.37) * 1000 + k % 7);
      std::vector<float> whole(static_cast<size_t>(taps), 0.5f), single = whole;
      RunWarpedChain(u.data(), frames, whole.data(), taps, 0.95f);
      for (int32_t k = 0; k < frames; ++k) RunWarpedChain(&u[size_t(k)], 1, single.data(), taps, 0.95f);
      EXPECT_EQ(whole, single);
    }
}

// A 200 Hz sine through the chain, windowed and transformed as the warped display does,
// peaks in the column of its own warped frequency.
TEST(SpectrumWarping, SinePeaksInTheColumnOfItsWarpedFrequency) {
  const double fs = 48000.0, lambda = 0.95, f = 200.0;
  const double fw = WarpedFrequency(100.0, fs, lambda);
  const int32_t taps = WarpTapCount(100.0, fw, 1);
  std::vector<float> v(static_cast<size_t>(taps)), s(static_cast<size_t>(taps), 0.0f), u(kSpectrumFrames);
  FillSpectrumWindow(0, taps, v.data());
  std::vector<float> data(2 * kWarpedFftPoints);
  for (int32_t buffer = 0; buffer < 3; ++buffer) {
    for (int32_t k = 0; k < kSpectrumFrames; ++k)
      u[size_t(k)] = float(20000.0 * std::sin(2 * kAnalysisTestPi * f * (buffer * kSpectrumFrames + k) / fs));
    RunWarpedChain(u.data(), kSpectrumFrames, s.data(), taps, float(lambda));
  }
  std::fill(data.begin(), data.end(), 0.0f);
  for (int32_t j = 0; j < taps; ++j) data[size_t(2 * j)] = 2.0f * s[size_t(j)] * v[size_t(j)];
  ComplexFft(2 * kWarpedFftPoints, -1, data.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  const double ow = fs / kWarpedFftPoints;
  int32_t best = 0;
  float bestP = 0;
  for (int32_t m = 0; m * ow < kWarpedTopHz; ++m) {
    const float p = data[size_t(2 * m)] * data[size_t(2 * m)] + data[size_t(2 * m + 1)] * data[size_t(2 * m + 1)];
    if (p > bestP) bestP = p, best = m;
  }
  const double fw200 = WarpedFrequency(f, fs, lambda);
  EXPECT_EQ(int32_t(best * ow * kWarpedPixelsPerHz), int32_t(fw200 * kWarpedPixelsPerHz));
}

// ---- Level mapping -------------------------------------------------------------------

// The dB labels put 30 pixels per division with the top line (height 420) at 3 divisions
// above 0 dB; 0 dB is 10 log10 P = 167 in the linear and 166 in the warped analysis.
TEST(SpectrumLevels, HeightsFollowTheDbLabelsWithinTwoPixelsAndStopAtBothLimits) {
  const double step[4] = {3, 5, 10, 20};
  for (const bool warped : {false, true})
    for (int32_t index = 0; index < 4; ++index)
      for (const double db : {-40.0, -20.0, -6.0, 0.0, 5.0}) {
        SCOPED_TRACE(std::string(warped ? "warped " : "linear ") + kSpectrumDbTexts[index] + " " +
                     std::to_string(db));
        const double p = std::pow(10.0, (db + (warped ? 166.0 : 167.0)) / 10.0);
        const double truth = 420.0 - 30.0 / step[index] * (3 * step[index] - db);
        const double y = SpectrumLevel(p, index, warped);
        EXPECT_NEAR(y, truth, 2.0);
        EXPECT_EQ(SpectrumLevelLimited(p, index, warped), std::clamp(y, 1.0, 420.0));
        EXPECT_EQ(SpectrumDbLabel(index, 3), 0);
        EXPECT_EQ(SpectrumDbLabel(index, 0), int32_t(3 * step[index]));
      }
  for (const bool warped : {false, true}) {
    EXPECT_EQ(SpectrumLevelLimited(0.0, 0, warped), 1.0);
    EXPECT_EQ(SpectrumLevelLimited(1e30, 3, warped), 420.0);
    EXPECT_EQ(SpectrumLevelLimited(std::nan(""), 2, warped), 1.0);
  }
}

// ---- Linear analysis -----------------------------------------------------------------

struct Spectrum {
  std::vector<float> power = std::vector<float>(kSpectrumHighestBin + 1, 0.0f);
  std::vector<float> f = std::vector<float>(kSpectrumPoints);
  std::vector<float> band = std::vector<float>(kSpectrumPoints, 0.0f);
  std::vector<float> levels = std::vector<float>(kSpectrumPoints, 0.0f);
  std::vector<float> hold = std::vector<float>(kSpectrumPoints, 0.0f);
  double binHz = 48000.0 / kSpectrumFftPoints;
  Spectrum(double start = 20.0, double stop = 20000.0) { BuildSpectrumGrid(start, stop, f.data()); }
  int32_t Analyse(int32_t db = 2) {
    return AnalyseSpectrumBands(power.data(), binHz, f.data(), db, band.data(), levels.data(), hold.data());
  }
};

TEST(SpectrumBands, GridStartsAtTheRangeStartAndEndsOneStepBelowTheStop) {
  Spectrum s;
  EXPECT_FLOAT_EQ(s.f[0], 20.0f);
  EXPECT_NEAR(s.f[749], 20.0 * std::pow(1000.0, 749.0 / 750.0), 1e-3);
  EXPECT_LT(s.f[749], 20000.0f);
}

// The peak point is the first grid point whose bins trunc(f[i]/O)..trunc(f[i+1]/O) hold the
// strongest bin; the test finds it by the same band rule from the grid alone.
TEST(SpectrumBands, PeakPointIsTheFirstBandHoldingTheStrongestBin) {
  for (const int32_t bin : {14, 683, 1366, 13500}) {
    SCOPED_TRACE(bin);
    Spectrum s;
    s.power[size_t(bin)] = 1e16f;
    s.power[size_t(bin + 1)] = 1e12f;
    int32_t expected = -1;
    for (int32_t i = 0; i < 749 && expected < 0; ++i)
      if (int32_t(s.f[size_t(i)] / s.binHz) <= bin && bin <= int32_t(s.f[size_t(i + 1)] / s.binHz)) expected = i;
    const int32_t p = s.Analyse();
    ASSERT_GE(expected, 0);
    ASSERT_EQ(p, expected);
    EXPECT_FLOAT_EQ(s.band[size_t(p)], 1e16f + 1e-10f);
    EXPECT_NEAR(s.levels[size_t(p)], 30 * 16 - 171, 1e-3);
    EXPECT_EQ(s.hold[size_t(p)], s.levels[size_t(p)]);
  }
}

TEST(SpectrumBands, SilenceHasNoPeakAndPeakHoldKeepsItsEarlierLevels) {
  Spectrum s;
  s.power[683] = 1e16f;
  const int32_t p = s.Analyse();
  ASSERT_GE(p, 0);
  std::fill(s.power.begin(), s.power.end(), 0.0f);
  EXPECT_EQ(s.Analyse(), -1);
  EXPECT_EQ(s.levels[size_t(p)], 1.0f);
  EXPECT_NEAR(s.hold[size_t(p)], 309.0, 1e-3);
  // 749 band levels; the 750th point is never analysed.
  EXPECT_EQ(s.hold[749], 0.0f);
  EXPECT_EQ(std::count(s.band.begin(), s.band.begin() + 749, 1e-10f), 749);
}

// ---- Octave curve --------------------------------------------------------------------

// The closed bands of an axis by the ratio rule, as (first point, closing point) pairs.
std::vector<std::pair<int32_t, int32_t>> OctaveBands(const std::vector<float>& f, double r) {
  std::vector<std::pair<int32_t, int32_t>> bands;
  int32_t a = 0;
  for (int32_t b = 1; b < 749; ++b)
    if (r * f[size_t(a)] < f[size_t(b)]) {
      bands.emplace_back(a, b);
      a = b;
    }
  return bands;
}

// dB of a band point's power.
double OctaveDb(float power) {
  return 10 * std::log10(power);
}

// A pink spectrum, c / k in bin k, holds c ln(f_b / f_a) between two frequencies: every band of
// a geometric axis the same, the curve flat to 20 Hz where a 1/24-octave band is narrower than
// a bin. A white one holds c (f_b - f_a) / O: 3 dB more an octave up.
TEST(SpectrumOctave, PinkIsFlatAndWhiteRisesThreeDbAnOctave) {
  const struct {
    int32_t octave;
    double flatness;  // dB, the whole curve of the pink spectrum
  } cases[] = {{1, 0.3}, {2, 0.3}, {3, 0.6}, {4, 1.0}};
  Spectrum s(20, 20000);
  const double c = 1e16;
  for (const auto& oc : cases) {
    const double r = kSpectrumOctaveRatios[oc.octave];
    SCOPED_TRACE(kSpectrumOctaveTexts[oc.octave]);
    const auto bands = OctaveBands(s.f, r);
    ASSERT_GT(bands.size(), 20u);
    for (int32_t k = 0; k <= kSpectrumHighestBin; ++k) s.power[size_t(k)] = float(c / std::max(k, 1));
    std::vector<float> pink(kSpectrumPoints, 0.0f);
    AccumulateOctaveSums(s.power.data(), s.binHz, s.f.data(), r, 1.0, pink.data());
    double low = 1e9, high = -1e9;
    // The points past the last closed band: a band as wide, past the axis's end.
    auto all = bands;
    all.emplace_back(bands.back().second, bands.back().second + (bands.back().second - bands.back().first));
    for (auto [a, b] : all) {
      if (b > 749) {
        const double top = s.f[size_t(a)] * std::pow(1000.0, double(b - a) / 750);
        for (int32_t i = a; i < 749; ++i)
          ASSERT_NEAR(OctaveDb(pink[size_t(i)]), 10 * std::log10(c * std::log(top / s.f[size_t(a)])), oc.flatness) << i;
        continue;
      }
      const double truth = 10 * std::log10(c * std::log(double(s.f[size_t(b)]) / s.f[size_t(a)]));
      for (int32_t i = a; i < b; ++i) {
        low = std::min(low, OctaveDb(pink[size_t(i)]));
        high = std::max(high, OctaveDb(pink[size_t(i)]));
        ASSERT_NEAR(OctaveDb(pink[size_t(i)]), truth, oc.flatness) << s.f[size_t(i)] << " Hz";
      }
    }
    EXPECT_LT(high - low, oc.flatness);

    std::fill(s.power.begin(), s.power.end(), 1e14f);
    std::vector<float> white(kSpectrumPoints, 0.0f);
    AccumulateOctaveSums(s.power.data(), s.binHz, s.f.data(), r, 1.0, white.data());
    // Each band at its own width exactly, and the least-squares slope over the bands 3.01 dB.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [a, b] : bands) {
      const double width = std::min(double(s.f[size_t(b)]), 24000.0) - s.f[size_t(a)];
      EXPECT_NEAR(OctaveDb(white[size_t(a)]), 10 * std::log10(1e14 * width / s.binHz), 0.01) << s.f[size_t(a)];
      const double x = std::log2(s.f[size_t(a)]), y = OctaveDb(white[size_t(a)]);
      sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double n = double(bands.size());
    EXPECT_NEAR((n * sxy - sx * sy) / (n * sxx - sx * sx), 10 * std::log10(2.0), 0.02);
  }
}

// Buffers average in power: band powers P and 3P over two buffers draw the level of 2P, the
// plot's height at 10 dB per division 30 log10(2P) - 171, limited to 0..420.
TEST(SpectrumOctave, BuffersAverageInPower) {
  Spectrum s(20, 20000);
  std::vector<float> sum(kSpectrumPoints, 0.0f);
  for (const float p : {1e15f, 3e15f}) {
    std::fill(s.power.begin(), s.power.end(), p);
    AccumulateOctaveSums(s.power.data(), s.binHz, s.f.data(), kSpectrumOctaveRatios[1], 1.0, sum.data());
  }
  const double band = SpectrumBandPower(s.power.data(), s.binHz, s.f[0], s.f[26]) / 3e15;  // bins of band 0
  EXPECT_NEAR(OctaveCurveHeight(sum[0], 2.0, 2), 30 * std::log10(2e15 * band) - 171, 1e-3);
  EXPECT_EQ(OctaveCurveHeight(0.0, 2.0, 2), 0.0);     // a point no band closed over
  EXPECT_EQ(OctaveCurveHeight(1e30, 1.0, 2), 420.0);  // the plot's top
}

// The band's power of a bin spectrum: whole bins inside, the parts of the two edge bins inside.
TEST(SpectrumOctave, BandPowerCountsTheEdgeBinsByTheirPartInside) {
  std::vector<float> power(kSpectrumHighestBin + 1);
  for (int32_t k = 0; k <= kSpectrumHighestBin; ++k) power[size_t(k)] = float(k);
  const double o = 1.5;
  // From 10.2 to 13.7 bins: 0.3 of bin 10, bins 11..13 whole... bin 13 spans 12.5..13.5, bin 14
  // 13.5..14.5 (0.2 inside).
  EXPECT_NEAR(SpectrumBandPower(power.data(), o, 10.2 * o, 13.7 * o), 0.3 * 10 + 11 + 12 + 13 + 0.2 * 14, 1e-9);
  // Inside one bin: its part.
  EXPECT_NEAR(SpectrumBandPower(power.data(), o, 20.1 * o, 20.3 * o), 0.2 * 20, 1e-9);
  // Beyond half the rate nothing more; an empty or reversed band is 0.
  EXPECT_NEAR(SpectrumBandPower(power.data(), o, 16384 * o, 20000 * o), 0.5 * 16384, 1e-6);
  EXPECT_EQ(SpectrumBandPower(power.data(), o, 30 * o, 30 * o), 0.0);
  EXPECT_EQ(SpectrumBandPower(power.data(), o, 31 * o, 30 * o), 0.0);
}

// ---- Windows on a full-scale sine ---------------------------------------------------------

// A full-scale sine (peak 32,767 in both channels) captured, windowed, transformed: its peak bin
// reads 0 dB (10 log10 P = 167) in every window when it lies on a bin, and its third-octave band
// holds its whole power, 0 dB as well, wherever it lies.
TEST(SpectrumWindows, AFullScaleSineReadsZeroDbInEveryWindow) {
  const double fs = 48000.0, binHz = fs / kSpectrumFftPoints;
  std::vector<float> f(kSpectrumPoints);
  BuildSpectrumGrid(20, 20000, f.data());
  std::vector<float> window(kSpectrumFrames), transform(2 * kSpectrumFftPoints), power(kSpectrumHighestBin + 1);
  std::vector<std::byte> capture(size_t(kSpectrumFrames) * 4);
  for (int32_t index = 0; index < kSpectrumWindowCount; ++index) {
    FillSpectrumWindow(index, kSpectrumFrames, window.data());
    // 2,000.98 Hz on a bin of the 16,384 frames, then a third of the way to the next one.
    for (const double bin : {1366.0, 1366.0 + 2.0 / 3}) {
      SCOPED_TRACE(::testing::Message() << kSpectrumWindowTexts[index] << ", bin " << bin);
      for (int32_t n = 0; n < kSpectrumFrames; ++n) {
        const int16_t v = int16_t(std::lround(32767 * std::sin(2 * kAnalysisTestPi * bin * n / kSpectrumFftPoints)));
        const int16_t frame[2] = {v, v};
        std::memcpy(capture.data() + 4 * n, frame, 4);
      }
      std::fill(transform.begin(), transform.end(), 0.0f);
      float p1 = 0, p2 = 0;
      SumSpectrumCapture(capture.data(), kSpectrumFrames, false, window.data(), transform.data(), 2, &p1, &p2);
      ComplexFft(2 * kSpectrumFftPoints, -1, transform.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
      SpectrumBinPowers(transform.data(), kSpectrumHighestBin + 1, power.data(), SpectrumWindowPowerScale(index));
      if (bin == std::floor(bin)) {
        const float peak = *std::max_element(power.begin(), power.end());
        EXPECT_NEAR(10 * std::log10(peak) - 167, 0.0, 0.05);
      }
      std::vector<float> octave(kSpectrumPoints, 0.0f);
      AccumulateOctaveSums(power.data(), binHz, f.data(), kSpectrumOctaveRatios[1], SpectrumNoiseBins(index),
                           octave.data());
      const int32_t at = int32_t(std::lround(750 * std::log10(bin * binHz / 20) / 3));
      EXPECT_NEAR(OctaveDb(*std::max_element(octave.begin() + at - 20, octave.begin() + at + 20)) - 167, 0.0, 0.1);
    }
  }
}

// ---- THD -----------------------------------------------------------------------------

// y = x + a x^2 + b x^3 of x = A sin(2 pi F t): expanding x^2 = A^2 (1 - cos 2wt) / 2 and
// x^3 = A^3 (3 sin wt - sin 3wt) / 4, the second harmonic has the amplitude a A^2 / 2, the third
// b A^3 / 4 and the fundamental A + 3 b A^3 / 4. THD = sqrt(H / (F + H)) of their powers.
double PolynomialThdPercent(double amplitude, double a, double b) {
  const double h2 = a * amplitude * amplitude / 2, h3 = b * amplitude * amplitude * amplitude / 4;
  const double f = amplitude + 0.75 * b * amplitude * amplitude * amplitude;
  return 100 * std::sqrt((h2 * h2 + h3 * h3) / (f * f + h2 * h2 + h3 * h3));
}

// The analyser's linear path on a 16-bit capture of y(n) (full scale 1) in both channels,
// window `index`, at 48 kHz; returns the THD read-out.
double ThdOfCapture(const std::function<double(int32_t)>& y, int32_t index, Spectrum& s) {
  std::vector<float> window(kSpectrumFrames), transform(2 * kSpectrumFftPoints, 0.0f);
  std::vector<std::byte> capture(size_t(kSpectrumFrames) * 4);
  for (int32_t n = 0; n < kSpectrumFrames; ++n) {
    const int16_t v = int16_t(std::lround(32767 * y(n)));
    const int16_t frame[2] = {v, v};
    std::memcpy(capture.data() + 4 * n, frame, 4);
  }
  FillSpectrumWindow(index, kSpectrumFrames, window.data());
  float p1 = 0, p2 = 0;
  SumSpectrumCapture(capture.data(), kSpectrumFrames, false, window.data(), transform.data(), 2, &p1, &p2);
  ComplexFft(2 * kSpectrumFftPoints, -1, transform.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  SpectrumBinPowers(transform.data(), kSpectrumHighestBin + 1, s.power.data(), SpectrumWindowPowerScale(index));
  const int32_t p = s.Analyse();
  return SpectrumThdPercent(s.power.data(), s.binHz, s.f.data(), p, 48000.0, index);
}

std::function<double(int32_t)> PolynomialOfSine(double hz, double amplitude, double a, double b, double phase = 0.0) {
  return [=](int32_t n) {
    const double x = amplitude * std::sin(2 * kAnalysisTestPi * hz * n / 48000.0 + phase);
    return x + a * x * x + b * x * x * x;
  };
}

// Tones on a bin of the 16,384 frames (2.93 Hz apart at 48 kHz: bin 683 and 3000 Hz, bin 1024),
// a quarter and half a bin off it, and tones between bins (1001.2, 437.3, 2999.7, 60.4 and
// 7013.5 Hz), through the harmonics device's polynomial at levels 20 and 70 and at a larger
// amplitude, read on an axis to 24 kHz (every harmonic below half the rate counts: 7013.5 Hz
// keeps its third at 21,040 Hz) in every window: within 1 % (relative) of the closed form in the
// tapered windows. "Rectangular" and "Semi-Rectangular" either read within 1 % or say they
// cannot: their side lobes carry the fundamental into the harmonics' lobes, more the nearer the
// harmonics (a low tone) and the weaker they are (a low level), by an amount that turns with the
// tone's phase in the buffer, so those two read each tone at six phases 0.6 rad apart.
// "Rectangular" once read +8.4 % at 1001.2 Hz and level 20, +46 % at 150 Hz, and +1.6 % on the
// bin at 3000 Hz, level 20, phase 1.8 (where the 16-bit steps of a tone of exactly 16 samples a
// period, themselves periodic, add +0.8 % in every window); "Semi-Rectangular" +4.1 % and -3.2 %
// at 60.4 Hz, level 20, +1.1 % at level 70; none of them refused.
// Neither may refuse every tone: each reads the ones whose harmonics stand well clear of its side
// lobes (Rectangular 3000 Hz at level 70, Semi-Rectangular 437.3 and 2999.7 Hz at level 20).
TEST(SpectrumThd, TonesBetweenBinsReadTheClosedFormInEveryWindow) {
  const double blockBin = 48000.0 / kSpectrumFrames;
  const double a = 0.05, b = 0.03;
  const double level20 = 20 * 320.0 / 32767, level70 = 70 * 320.0 / 32767;
  constexpr int32_t kRectangular = 2, kSemiRectangular = 4;
  struct Tone {
    const char* name;
    double hz;
    int32_t mustRead = -1;   // a leaking window that reads this tone at level `readLevel`
    double readLevel = 0.0;
  };
  const Tone tones[] = {{"on bin 683", 683 * blockBin},
                        {"a quarter bin", 683.25 * blockBin},
                        {"half a bin", 683.5 * blockBin},
                        {"1001.2 Hz", 1001.2},
                        {"half a bin at 5 kHz", 1707.5 * blockBin},
                        {"three quarters at 150 Hz", 102.75 * blockBin},
                        {"3000 Hz on bin 1024", 3000.0, kRectangular, level70},
                        {"437.3 Hz", 437.3, kSemiRectangular, level20},
                        {"2999.7 Hz", 2999.7, kSemiRectangular, level20},
                        {"60.4 Hz", 60.4},
                        {"7013.5 Hz", 7013.5}};
  double worst[kSpectrumWindowCount] = {};
  int32_t refused[kSpectrumWindowCount] = {};
  for (int32_t index = 0; index < kSpectrumWindowCount; ++index) {
    const bool leaks = index == kRectangular || index == kSemiRectangular;
    const double leakCode = index == kRectangular ? kSpectrumThdWindowLeaks : kSpectrumThdSemiRectangularLeaks;
    for (const Tone& tone : tones)
      for (const double amplitude : {level20, level70, 0.5})
        for (int32_t turn = 0; turn < (leaks ? 6 : 1); ++turn) {
          const double phase = 0.6 * turn;  // radians
          SCOPED_TRACE(::testing::Message() << kSpectrumWindowTexts[index] << ", " << tone.name << ", A = " << amplitude
                                            << ", phase " << phase);
          Spectrum s(20.0, 24000.0);
          const double thd = ThdOfCapture(PolynomialOfSine(tone.hz, amplitude, a, b, phase), index, s);
          const double truth = PolynomialThdPercent(amplitude, a, b);
          if (leaks && thd == leakCode) {
            EXPECT_FALSE(tone.mustRead == index && amplitude == tone.readLevel) << "refused";
            ++refused[index];
            continue;
          }
          const double error = thd / truth - 1;
          worst[index] = std::max(worst[index], std::fabs(error));
          EXPECT_NEAR(error, 0.0, 0.01) << thd << " % against " << truth << " %";
        }
  }
  for (int32_t index = 0; index < kSpectrumWindowCount; ++index) {
    std::printf("%s: largest relative THD error %.4f, %d readings refused\n", kSpectrumWindowTexts[index],
                worst[index], refused[index]);
    if (index != kRectangular && index != kSemiRectangular) {
      EXPECT_EQ(refused[index], 0);
    }
  }
}

// Harmonics count below half the rate and up to the axis's last point: a 9 kHz tone keeps its
// second harmonic (18 kHz) alone, a 13 kHz tone none (THD: ERROR); no peak, silence and a tone
// too near 0 Hz for its harmonics' lobes to clear its own read nothing.
TEST(SpectrumThd, HarmonicsPastHalfTheRateAndTonesWithoutAReading) {
  const double a = 0.05, b = 0.03, amplitude = 0.5;
  const double h2 = a * amplitude * amplitude / 2, f = amplitude + 0.75 * b * amplitude * amplitude * amplitude;
  {
    Spectrum s;
    const double thd = ThdOfCapture(PolynomialOfSine(9000.3, amplitude, a, b), 0, s);
    const double onlyH2 = 100 * std::sqrt(h2 * h2 / (f * f + h2 * h2));
    EXPECT_NEAR(thd / onlyH2, 1.0, 0.01);
  }
  {
    Spectrum s;
    EXPECT_LT(ThdOfCapture(PolynomialOfSine(13000.3, amplitude, a, b), 0, s), 0.0);
  }
  {
    Spectrum s;
    EXPECT_LT(ThdOfCapture([](int32_t) { return 0.0; }, 0, s), 0.0);
    EXPECT_LT(SpectrumThdPercent(s.power.data(), s.binHz, s.f.data(), -1, 48000.0, 0), 0.0);
  }
  // The Blackman-Harris lobe is 6 bins each side: a tone 10 bins (14.6 Hz) up is refused, one
  // 14 bins up is read.
  for (const auto& [bins, read] : {std::pair{10.0, false}, std::pair{14.0, true}}) {
    SCOPED_TRACE(bins);
    Spectrum s(2.0, 500.0);
    const double thd = ThdOfCapture(PolynomialOfSine(bins * s.binHz, amplitude, a, b), 0, s);
    if (read)
      EXPECT_NEAR(thd / PolynomialThdPercent(amplitude, a, b), 1.0, 0.01);
    else
      EXPECT_LT(thd, 0.0);
  }
}

// ---- Plot grid -----------------------------------------------------------------------

std::vector<std::string> Labels(double fmin, double fmax) {
  float steps[200];
  const int32_t n = SpectrumGridSteps(fmin, fmax, steps, 200);
  std::vector<std::string> out;
  const double s = 750.0 / std::log10(fmax / fmin);
  const double p = 40.0 - std::log10(fmin) * s;
  for (int32_t i = 0; i < n; ++i) {
    char text[16];
    if (int32_t(std::log10(double(steps[i])) * s + p) < 800 && SpectrumGridLabel(steps[i], fmin, text, sizeof text))
      out.emplace_back(text);
  }
  return out;
}

TEST(SpectrumGridLabels, LabelListsOfTwoRanges) {
  EXPECT_EQ(Labels(20, 20000),
            (std::vector<std::string>{"20", "30", "40", "60", "80", "100", "200", "300", "400", "600",
                                      "1k", "2k", "3k", "4k", "6k", "8k", "10k", "20k"}));
  EXPECT_EQ(Labels(2, 500),
            (std::vector<std::string>{"3", "4", "5", "6", "8", "10", "20", "30", "40", "60", "80",
                                      "100", "200", "300", "400"}));
}

TEST(SpectrumGridLabels, WarpedStepsRiseBelowTenKilohertzAndStopAtThePole) {
  double steps[200], warped[200];
  const int32_t n = WarpedGridSteps(48000.0, 0.95, steps, warped, 200);
  ASSERT_GT(n, 10);
  EXPECT_DOUBLE_EQ(steps[0], 10.0);
  EXPECT_NEAR(steps[1], 10.0 + 10.0 / 0.95, 1e-9);
  for (int32_t i = 1; i < n; ++i) {
    EXPECT_GT(warped[i], warped[i - 1]);
    EXPECT_LT(warped[i], 10000.0);
    EXPECT_NEAR(steps[i] - steps[i - 1], steps[i - 1] < 100 ? 10 / 0.95 : 20 / 0.95, 1e-9);
  }
  // At 11,025 Hz the tangent's pole (fs / 4) lies below 10 kHz: the steps end there.
  const int32_t low = WarpedGridSteps(11025.0, 0.95, steps, warped, 200);
  EXPECT_LT(low, 200);
  for (int32_t i = 0; i < low; ++i) EXPECT_GT(warped[i], 0.0);
}

}  // namespace
}  // namespace kv
