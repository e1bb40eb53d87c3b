// The THD/IMD analyser's computing against closed forms: the test signal's amplitudes, phase
// continuity, clipping and frequency modulation (its phase differentiated), and the block
// analysis of buffers made in the test: silence, a sine on an exact bin, the traces, harmonics
// past half the rate, and the harmonics and intermodulation products of a known polynomial.
#include "instruments/signal/thd_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace kv {
namespace {

constexpr double kThdTestPi = 3.14159265358979323846;
constexpr double kThdTestRate = 48000.0;
constexpr double kThdTestBin = kThdTestRate / 65536;  // df

std::vector<float> ThdTestAxis(double start, double stop) {
  std::vector<float> f(750);
  for (int32_t i = 0; i < 750; ++i) f[size_t(i)] = float(start * std::pow(stop / start, i / 750.0));
  return f;
}

// Left and right of frame n of a 16-bit or 24-in-32 buffer.
int64_t ThdTestSample(const std::vector<std::byte>& b, int32_t n, int32_t c, bool is24In32) {
  if (is24In32) {
    int32_t v;
    std::memcpy(&v, b.data() + 8 * n + 4 * c, 4);
    return v;
  }
  int16_t v;
  std::memcpy(&v, b.data() + 4 * n + 2 * c, 2);
  return v;
}

// ---- The test signal -----------------------------------------------------------------

TEST(ThdTestSignal, SineOfMasterTimesFourTimesVolumeIsPhaseContinuous) {
  struct Case {
    bool is24In32;
    double amplitude;  // master 10, volume 25
  };
  for (const Case& c : {Case{false, 1000.0}, Case{true, 10.0 * 4 * 261 * 25 * 256}}) {
    SCOPED_TRACE(c.is24In32);
    ThdAnalyserSettingsRecord s;
    ThdGeneratorPhases p;
    const int32_t frameBytes = c.is24In32 ? 8 : 4;
    std::vector<std::byte> b(size_t(2 * kThdBlockFrames * frameBytes));
    // Two blocks one after the other, as the played buffers come back.
    FillThdTestSignal(std::span(b).first(size_t(kThdBlockFrames * frameBytes)), s, ThdTones{1000.0}, 48000, c.is24In32, p,
                      kThdBlockFrames);
    FillThdTestSignal(std::span(b).subspan(size_t(kThdBlockFrames * frameBytes)), s, ThdTones{1000.0}, 48000, c.is24In32, p,
                      kThdBlockFrames);
    int64_t peak = 0;
    for (int32_t n = 0; n < 2 * kThdBlockFrames; ++n) {
      const int64_t l = ThdTestSample(b, n, 0, c.is24In32);
      ASSERT_EQ(l, ThdTestSample(b, n, 1, c.is24In32)) << n;
      ASSERT_NEAR(double(l), c.amplitude * std::sin(2 * kThdTestPi * 1000.0 * n / 48000.0), 1.0 + 1e-9 * c.amplitude)
          << n;
      peak = std::max(peak, l < 0 ? -l : l);
    }
    EXPECT_NEAR(double(peak), c.amplitude, c.is24In32 ? 64.0 : 0.0);
  }
}

// A sum past the sample's range is held at its end instead of wrapping round to the other sign.
TEST(ThdTestSignal, LevelsPastFullScaleAreClipped) {
  struct Case {
    bool is24In32;
    int32_t volume;
    int64_t top, bottom;
  };
  for (const Case& c : {Case{false, 82, 32767, -32768}, Case{true, 81, 2147483647, -2147483648LL}}) {
    SCOPED_TRACE(c.is24In32);
    ThdAnalyserSettingsRecord s;
    s.master = 100;
    s.volume[0] = c.volume;
    ThdGeneratorPhases p;
    std::vector<std::byte> b(size_t(4800 * (c.is24In32 ? 8 : 4)));
    FillThdTestSignal(b, s, ThdTones{1000.0}, 48000, c.is24In32, p, 4800);
    int64_t top = 0, bottom = 0;
    for (int32_t n = 0; n < 4800; ++n) {
      const int64_t v = ThdTestSample(b, n, 0, c.is24In32);
      const double truth = std::sin(2 * kThdTestPi * 1000.0 * n / 48000.0);
      if (std::fabs(truth) > 0.1) {
        ASSERT_EQ(v > 0, truth > 0) << n;  // no wrap to the other sign
      }
      top = std::max(top, v);
      bottom = std::min(bottom, v);
    }
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
  }
}

// F3 mode 3: generator 3's instantaneous frequency, its phase differentiated frame by frame, is
// F3 (1 + m sin p2) with p2 stepping at the F2 free value held at 20 Hz.
TEST(ThdTestSignal, FrequencyModulationFollowsGeneratorTwo) {
  ThdAnalyserSettingsRecord s;
  s.f3Mode = 3;
  s.volume[0] = 0;
  s.volume[1] = 40;  // m = 0.4
  s.volume[2] = 25;
  s.f2Free = 330.0f;
  s.f3Free = 1000.0f;
  ThdGeneratorPhases p;
  std::vector<std::byte> one(4);
  double worst = 0;
  for (int32_t n = 0; n < 4800; ++n) {
    const ThdGeneratorPhases before = p;
    FillThdTestSignal(one, s, ThdTones{1000.0}, 48000, false, p, 1);
    double d3 = p.p3 - before.p3, d2 = p.p2 - before.p2;
    if (d3 < 0) d3 += 2 * kThdTestPi;
    if (d2 < 0) d2 += 2 * kThdTestPi;
    ASSERT_NEAR(d2 * 48000 / (2 * kThdTestPi), 20.0, 1e-9) << n;
    const double f = d3 * 48000 / (2 * kThdTestPi);
    worst = std::max(worst, std::fabs(f - 1000.0 * (1 + 0.4 * std::sin(p.p2))));
  }
  EXPECT_LT(worst, 1e-6);
  // Volume 2 at 0: a plain sine at F3.
  s.volume[1] = 0;
  p = ThdGeneratorPhases{};
  std::vector<std::byte> b(4800 * 4);
  FillThdTestSignal(b, s, ThdTones{1000.0}, 48000, false, p, 4800);
  for (int32_t n = 0; n < 4800; ++n)
    ASSERT_NEAR(double(ThdTestSample(b, n, 0, false)), 1000.0 * std::sin(2 * kThdTestPi * 1000.0 * n / 48000.0),
                1.0 + 1e-6)  // truncated towards zero
        << n;
}

// ---- The block analysis ------------------------------------------------------------------

class ThdBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    arrays_ = std::make_unique<ThdBlockArrays>();
    arrays_->BuildWindow();
    axis_ = ThdTestAxis(20, 20000);
    for (auto& r : rows_) r.assign(kThdRowWords, kThdUnmeasured);
    for (int32_t i = 0; i < kThdRows; ++i) out_.rows[i] = rows_[size_t(i)].data();
    trace1_.assign(kThdTraceWords, 0.0f);
    trace2_.assign(kThdTraceWords, 0.0f);
    out_.trace1 = trace1_.data();
    out_.trace2 = trace2_.data();
    in_.axis = axis_.data();
    in_.currentIndex = 300;
  }
  // A 16-bit block whose left and right frames are given by functions of n.
  static std::vector<std::byte> Block16(const std::function<double(int32_t)>& l, const std::function<double(int32_t)>& r) {
    std::vector<std::byte> b(size_t(kThdBlockFrames) * 4);
    for (int32_t n = 0; n < kThdBlockFrames; ++n) {
      const int16_t v[2] = {int16_t(std::lround(l(n))), int16_t(std::lround(r(n)))};
      std::memcpy(b.data() + 4 * n, v, 4);
    }
    return b;
  }
  void Analyse(const std::vector<std::byte>& b) { AnalyseThdBlock(b, in_, *arrays_, out_); }
  float At(int32_t row) const { return rows_[size_t(row)][size_t(in_.currentIndex)]; }
  static std::function<double(int32_t)> Sine(double amplitude, int32_t bin) {
    return [=](int32_t n) { return amplitude * std::sin(2 * kThdTestPi * bin * n / 65536.0); };
  }

  std::unique_ptr<ThdBlockArrays> arrays_;
  std::vector<float> axis_;
  std::array<std::vector<float>, kThdRows> rows_;
  std::vector<float> trace1_, trace2_;
  ThdBlockInput in_;
  ThdBlockOutput out_;
};

TEST_F(ThdBlock, SilenceGivesTheFloorInEveryComponent) {
  Analyse(Block16([](int32_t) { return 0.0; }, [](int32_t) { return 0.0; }));
  for (int32_t row = 1; row <= 9; ++row) EXPECT_EQ(At(row), -152.0f) << row;
  for (int32_t w = 0; w < 9; ++w) EXPECT_EQ(rows_[12][size_t(w)], -62.0f) << w;
  EXPECT_NEAR(At(10), 100 * std::sqrt(8.0 / 9 + 1e-13), 1e-4);  // 94.28 %
  EXPECT_NEAR(At(10), 94.28, 0.005);
  EXPECT_EQ(out_.peak1, 0.0f);
}

// A sine of amplitude A on an exact bin in both channels: L + R under the Blackman window has
// the peak bin 2A x 0.42 x 32,768 / 2; in 24-in-32 the left channel (/ 45,000) alone.
TEST_F(ThdBlock, SineOnAnExactBinReadsTheWindowsSum) {
  const int32_t bin = 1365;  // 999.76 Hz
  in_.f1 = bin * kThdTestBin;
  const double a = 1000.0;
  Analyse(Block16(Sine(a, bin), Sine(a, bin)));
  EXPECT_NEAR(At(1), 20 * std::log10(2 * a * 0.42 * 32768 / 2) - 152, 0.01);
  EXPECT_EQ(out_.peak1, 1000.0f);
  EXPECT_EQ(out_.peak2, 1000.0f);
  // 24-in-32: the right channel carries something else and is not analysed.
  in_.is24In32 = true;
  std::vector<std::byte> b(size_t(kThdBlockFrames) * 8);
  for (int32_t n = 0; n < kThdBlockFrames; ++n) {
    const int32_t v[2] = {int32_t(std::lround(Sine(a, bin)(n)) * 45000), int32_t(std::lround(Sine(30000, 2000)(n)) * 45000)};
    std::memcpy(b.data() + 8 * n, v, 8);
  }
  Analyse(b);
  EXPECT_NEAR(At(1), 20 * std::log10(a * 0.42 * 32768 / 2) - 152, 0.01);
  EXPECT_EQ(out_.peak1, 1000.0f);
  EXPECT_EQ(out_.peak2, 30000.0f);
}

TEST_F(ThdBlock, TracesTakeEveryTenthFrameBelowOneHundredHertz) {
  const auto ramp = [](int32_t n) { return double(n % 30000); };
  const auto down = [](int32_t n) { return -double(n % 30000); };
  for (const double f1 : {50.0, 1000.0}) {
    SCOPED_TRACE(f1);
    in_.f1 = f1;
    Analyse(Block16(ramp, down));
    for (int32_t i = 0; i < 750; ++i) {
      const int32_t n = f1 < 100 ? 10 * i + 9 : i;
      ASSERT_EQ(trace1_[size_t(i)], float(n) / 512) << i;
      ASSERT_EQ(trace2_[size_t(i)], -float(n) / 512) << i;
    }
  }
}

// F1 = 3 kHz on an axis to 40 kHz at 48 kHz: harmonics 8 (24 kHz) and 9 lie at or above half the
// rate, are not counted and keep -10000 where they were not measured.
TEST_F(ThdBlock, HarmonicsAtOrAboveHalfTheRateAreNotCounted) {
  axis_ = ThdTestAxis(20, 40000);
  in_.axis = axis_.data();
  in_.f1 = 3000.0;
  Analyse(Block16([](int32_t) { return 0.0; }, [](int32_t) { return 0.0; }));
  for (int32_t row = 1; row <= 7; ++row) EXPECT_EQ(At(row), -152.0f) << row;
  EXPECT_EQ(At(8), kThdUnmeasured);
  EXPECT_EQ(At(9), kThdUnmeasured);
  EXPECT_EQ(rows_[12][7], 0.0f);
  EXPECT_EQ(rows_[12][8], 0.0f);
  EXPECT_NEAR(At(10), 100 * std::sqrt(6.0 / 7 + 1e-13), 1e-4);
  // A fundamental above half the rate and so all its harmonics: nothing found, 0 %.
  in_.f1 = 30000.0;
  Analyse(Block16([](int32_t) { return 0.0; }, [](int32_t) { return 0.0; }));
  EXPECT_EQ(At(10), 0.0f);
}

// y = x + 0.05 x^2 + 0.03 x^3 of a sine of amplitude a (full scale 32,768), on an exact bin and
// between bins (1001.2 Hz lies 0.3 of a bin above one, 1000.61 Hz half-way):
// H2 = 0.05 a^2 / 2, H3 = 0.03 a^3 / 4, F = a + 0.0225 a^3.
TEST_F(ThdBlock, PolynomialHarmonicsReadTheClosedForm) {
  for (const double f1 : {683 * kThdTestBin, 1001.2, 1365.5 * kThdTestBin})
  for (const double a : {0.2, 0.5, 0.8}) {
    SCOPED_TRACE(::testing::Message() << f1 << " Hz, amplitude " << a);
    in_.f1 = f1;
    const auto y = [&](int32_t n) {
      const double x = a * std::sin(2 * kThdTestPi * f1 * n / kThdTestRate);
      return 32768 * (x + 0.05 * x * x + 0.03 * x * x * x);
    };
    Analyse(Block16(y, y));
    const double h2 = 0.05 * a * a / 2, h3 = 0.03 * a * a * a / 4, f = a + 0.0225 * a * a * a;
    const double truth = 100 * std::sqrt((h2 * h2 + h3 * h3) / (f * f + h2 * h2 + h3 * h3));
    EXPECT_NEAR(At(10) / truth, 1.0, 0.01);
    // Each level: 20 log10(2 c x 32,768 x 0.42 x 32,768 / 2) - 152.
    const auto level = [](double c) { return 20 * std::log10(c * 32768 * 0.42 * 32768) - 152; };
    EXPECT_NEAR(At(1), level(f), 0.05);
    EXPECT_NEAR(At(2), level(h2), 0.1);
    EXPECT_NEAR(At(3), level(h3), 0.1);
    EXPECT_NEAR(rows_[12][0], At(1) + 90, 1e-3);  // word = L - 62, row = L - 152
  }
}

// IMD, F2 free: y = x + a2 x^2 + a3 x^3 of two sines: F2 - F1 and F2 + F1 at a2 A1 A2, 2F1 - F2 at
// 0.75 a3 A1^2 A2, 2F2 - F1 at 0.75 a3 A1 A2^2; 3F2 - 2F1, 3F1 - 2F2 and 2F2 - 2F1 at the floor.
TEST_F(ThdBlock, IntermodulationProductsReadTheClosedForm) {
  const int32_t b1 = 1365, b2 = 1638;  // 999.8 and 1199.7 Hz
  in_.imd = true;
  in_.f1 = b1 * kThdTestBin;
  in_.f2 = b2 * kThdTestBin;
  const double a1 = 0.3, a2 = 0.3, q2 = 0.05, q3 = 0.03;
  const auto y = [&](int32_t n) {
    const double x = a1 * std::sin(2 * kThdTestPi * b1 * n / 65536.0) + a2 * std::sin(2 * kThdTestPi * b2 * n / 65536.0);
    return 32768 * (x + q2 * x * x + q3 * x * x * x);
  };
  Analyse(Block16(y, y));
  const auto level = [](double c) { return 20 * std::log10(c * 32768 * 0.42 * 32768) - 152; };
  EXPECT_NEAR(At(4 - 1), level(0.75 * q3 * a1 * a1 * a2), 0.5);  // 2F1 - F2, row 3
  EXPECT_NEAR(At(4), level(0.75 * q3 * a1 * a2 * a2), 0.5);      // 2F2 - F1
  EXPECT_NEAR(At(8), level(q2 * a1 * a2), 0.5);                  // F2 - F1
  EXPECT_NEAR(At(9), level(q2 * a1 * a2), 0.5);                  // F2 + F1
  for (const int32_t floor : {5, 6, 7}) EXPECT_LT(At(floor), level(0.75 * q3 * a1 * a1 * a2) - 40) << floor;
  // F2 is measured but not counted: the percentage is the products' power over F1's and theirs.
  double d = 0;
  for (int32_t row = 3; row <= 9; ++row) d += std::pow(10.0, (At(row) + 152) / 10);
  const double p1 = std::pow(10.0, (At(1) + 152) / 10);
  EXPECT_NEAR(At(10), 100 * std::sqrt(d / (p1 + d)), 1e-3);
  EXPECT_NEAR(At(2), level(a2 + 0.75 * q3 * a2 * a2 * a2 + 1.5 * q3 * a1 * a1 * a2), 0.05);
}

// The standard two-tone tests through y = x + a x^2 + b x^3 with tones A1 sin(2 pi F1 t) and
// A2 sin(2 pi F2 t) at frequencies off the bins. Expanding the powers: F2 -+ F1 at a A1 A2,
// 2F1 -+ F2 at (3/4) b A1^2 A2, 2F2 -+ F1 at (3/4) b A1 A2^2, F1 at A1 + b (3/4 A1^3 +
// 3/2 A1 A2^2); the fourth- and fifth-order rows (3F2 - 2F1, 3F1 - 2F2, 2F2 - 2F1) are empty. A
// product below 0 Hz (SMPTE's 2F1 - F2) lies at its magnitude; one above half the rate (CCIF's
// F2 + F1) is not counted.
TEST_F(ThdBlock, TwoToneProductsReadTheClosedFormAtTheirOwnFrequencies) {
  struct Case {
    const char* name;
    double f1, f2, a1, a2;
  };
  const double qa = 0.05, qb = 0.03;
  for (const Case& c : {Case{"CCIF", 19190.0, 20000.0, 0.4, 0.4}, Case{"SMPTE 4:1", 60.65, 7000.0, 0.64, 0.16},
                        Case{"wide pair", 1010.0, 1300.0, 0.4, 0.4}}) {
    SCOPED_TRACE(c.name);
    in_.imd = true;
    in_.f1 = c.f1;
    in_.f2 = c.f2;
    for (auto& r : rows_) std::fill(r.begin(), r.end(), kThdUnmeasured);
    const auto y = [&](int32_t n) {
      const double t = n / kThdTestRate;
      const double x = c.a1 * std::sin(2 * kThdTestPi * c.f1 * t) + c.a2 * std::sin(2 * kThdTestPi * c.f2 * t);
      return 16384 * (x + qa * x * x + qb * x * x * x);  // half of each channel: L + R is full scale
    };
    Analyse(Block16(y, y));
    const double second = qa * c.a1 * c.a2;
    const double third1 = 0.75 * qb * c.a1 * c.a1 * c.a2, third2 = 0.75 * qb * c.a1 * c.a2 * c.a2;
    const double f1Out = c.a1 + qb * (0.75 * c.a1 * c.a1 * c.a1 + 1.5 * c.a1 * c.a2 * c.a2);
    // Rows 3..9: 2F1-F2, 2F2-F1, 3F2-2F1, 3F1-2F2, 2F2-2F1, F2-F1, F2+F1 (0: empty).
    const double truth[7] = {third1, third2, 0, 0, 0, second, c.f1 + c.f2 < kThdTestRate / 2 ? second : -1};
    // L + R = 32,768 x (poly): a component of amplitude c peaks at c x 32,768 / 2 x 0.42 x 32,768.
    const auto level = [](double amp) { return 20 * std::log10(amp * 16384 * 0.42 * 32768) - 152; };
    EXPECT_NEAR(At(1), level(f1Out), 0.1);
    double d = 0;
    for (int32_t i = 0; i < 7; ++i) {
      SCOPED_TRACE(i + 3);
      if (truth[i] < 0) {
        EXPECT_EQ(At(i + 3), kThdUnmeasured);
      } else if (truth[i] == 0) {
        EXPECT_LT(At(i + 3), level(third2) - 40);
      } else {
        EXPECT_NEAR(At(i + 3), level(truth[i]), 0.1);
        d += truth[i] * truth[i];
      }
    }
    const double imd = 100 * std::sqrt(d / (f1Out * f1Out + d));
    EXPECT_NEAR(At(10) / imd, 1.0, 0.02) << At(10) << " % against " << imd << " %";
  }
}

// The Blackman window's transform first falls to zero 3 bins of the 32,768-frame block (rate /
// 32,768 Hz) from a tone: a main lobe 6 bins wide. A product lies F2 - F1 from a carrier and from
// the next product; the block resolves it when it lies two lobe widths (12 bins) away: 16.15 Hz at
// 44.1 kHz, 17.58 Hz at 48 kHz, 35.16 Hz at 96 kHz, stated and applied as 16.2, 17.6 and 35.2 Hz.
// A closer pair reads no row and no percentage and says so, the spacing it names being the one
// that refuses it; a pair at that spacing or just past it reads the closed form of the two-tone
// expansion (y = x + qa x^2 + qb x^3: F2 -+ F1 at qa A1 A2, 2F1 -+ F2 at 3/4 qb A1^2 A2, 2F2 -+ F1
// at 3/4 qb A1 A2^2, F1 at A1 + qb (3/4 A1^3 + 3/2 A1 A2^2)) within 0.05 dB a row and 0.2 % of
// the IMD figure, in equal pairs and in 4:1 pairs either way round. In a 4:1 pair the product
// beside the weak tone stands 60 dB under it; the strong tone's side lobes at two lobe widths lie
// only about 80 dB under it and read that product up to 0.2 dB high unless the tones are taken
// out first. The products stand 10 LSB and more above the 16-bit steps, whose error in a lobe
// is about 0.016 LSB: 0.015 dB on the weakest.
TEST_F(ThdBlock, TonePairsCloserThanTheBlockResolvesAreNotRead) {
  struct Rate {
    double rate, spacing;  // two lobe widths rounded up to the tenth of a hertz, by hand
    const char* text;
  };
  const Rate rates[] = {
      {44100, 16.2, "IMD: Tones Closer Than 16.2 Hz Are Not Resolved, F1=%.1f Hz  "},
      {48000, 17.6, "IMD: Tones Closer Than 17.6 Hz Are Not Resolved, F1=%.1f Hz  "},
      {96000, 35.2, "IMD: Tones Closer Than 35.2 Hz Are Not Resolved, F1=%.1f Hz  "},
  };
  struct Pair {
    const char* name;
    double a1, a2;
  };
  const Pair pairs[] = {{"equal", 0.5, 0.5}, {"4:1", 0.8, 0.2}, {"1:4", 0.2, 0.8}};
  struct Spacing {
    const char* name;
    double below;  // Hz from the stated spacing
    bool resolved;
  };
  // The rule's own figure (16.15 Hz at 44.1 kHz) lies under the stated spacing and is refused.
  const Spacing spacings[] = {{"well inside", -12.0, false}, {"the rule's figure", -0.05, false},
                              {"a tenth under", -0.1, false}, {"at the spacing", 0.0, true},
                              {"a tenth past", 0.1, true},    {"twice the spacing", -1.0, true}};
  const double qa = 0.005, qb = 0.0075, scale = 30000;  // L + R = 60,000 at full scale
  double worst = 0, worstImd = 0;
  for (const Rate& r : rates)
    for (const Pair& pair : pairs)
      for (const double f1 : {1000.0, 2999.7})
        for (const Spacing& sp : spacings) {
          // As typed: F1 and F2 are float words, F2 above F1.
          const double gap = sp.below == -1.0 ? 2 * r.spacing : r.spacing + sp.below;
          const double f2 = double(float(f1 + gap));
          SCOPED_TRACE(::testing::Message() << r.rate << " Hz, " << pair.name << ", F1 " << f1 << ", F2 " << f2
                                            << " (" << sp.name << ")");
          EXPECT_EQ(ThdImdResolved(f1, f2, r.rate), sp.resolved);
          EXPECT_EQ(ThdImdResolved(f2, f1, r.rate), sp.resolved);
          in_.imd = true;
          in_.rate = r.rate;
          in_.f1 = f1;
          in_.f2 = f2;
          for (auto& row : rows_) std::fill(row.begin(), row.end(), 1.0f);  // earlier readings at the index
          const auto y = [&](int32_t n) {
            const double t = n / r.rate;
            const double x = pair.a1 * std::sin(2 * kThdTestPi * f1 * t) + pair.a2 * std::sin(2 * kThdTestPi * f2 * t + 1);
            return scale * (x + qa * x * x + qb * x * x * x);
          };
          Analyse(Block16(y, y));
          EXPECT_EQ(out_.resolved, sp.resolved);
          if (!sp.resolved) {
            for (int32_t row = 1; row <= 9; ++row) EXPECT_EQ(At(row), kThdUnmeasured) << row;
            for (int32_t w = 0; w < 9; ++w) EXPECT_EQ(rows_[12][size_t(w)], 0.0f) << w;
            EXPECT_EQ(At(10), 0.0f);
            char text[96], expected[96];
            ThdUnresolvedText(r.rate, f1, text, sizeof text);
            std::snprintf(expected, sizeof expected, r.text, f1);
            EXPECT_STREQ(text, expected);
            continue;
          }
          const double a1 = pair.a1, a2 = pair.a2;
          const double second = qa * a1 * a2;
          const double third1 = 0.75 * qb * a1 * a1 * a2, third2 = 0.75 * qb * a1 * a2 * a2;
          const double f1Out = a1 + qb * (0.75 * a1 * a1 * a1 + 1.5 * a1 * a2 * a2);
          const double f2Out = a2 + qb * (0.75 * a2 * a2 * a2 + 1.5 * a2 * a1 * a1);
          // Rows 3..9: 2F1-F2, 2F2-F1, 3F2-2F1, 3F1-2F2, 2F2-2F1, F2-F1, F2+F1 (0: empty).
          const double truth[7] = {third1, third2, 0, 0, 0, second, second};
          // A component of amplitude c in both channels: its peak bin 2 c scale x 0.42 x 32,768 / 2.
          const auto level = [&](double c) { return 20 * std::log10(c * scale * 0.42 * 32768) - 152; };
          EXPECT_NEAR(At(1), level(f1Out), 0.05);
          EXPECT_NEAR(At(2), level(f2Out), 0.05);
          double d = 0;
          for (int32_t i = 0; i < 7; ++i) {
            SCOPED_TRACE(i + 3);
            if (truth[i] == 0) {
              EXPECT_LT(At(i + 3), level(std::min(third1, third2)) - 40);
              continue;
            }
            EXPECT_NEAR(At(i + 3), level(truth[i]), 0.05);
            worst = std::max(worst, double(std::fabs(At(i + 3) - level(truth[i]))));
            d += truth[i] * truth[i];
          }
          const double imd = 100 * std::sqrt(d / (f1Out * f1Out + d));
          EXPECT_NEAR(At(10) / imd, 1.0, 0.002) << At(10) << " % against " << imd << " %";
          worstImd = std::max(worstImd, std::fabs(At(10) / imd - 1));
        }
  std::printf("Resolved pairs: rows within %.3f dB of the closed form, the IMD figure within %.4f (relative)\n", worst,
              worstImd);
}

}  // namespace
}  // namespace kv
