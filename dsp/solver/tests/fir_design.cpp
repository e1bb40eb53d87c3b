// The partitioned FIR design against closed forms: a peaking biquad's impulse
// response by its own difference equation, a fourth-order Linkwitz-Riley
// low-pass in magnitude and phase, a linear-phase magnitude in the centred
// set; then the design's rules as one table (flat transfer, window sets,
// routing, bin 0, the measurement screens' window blocks, non-finite input).
#include "dsp/solver/fir_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/tests/store_blocks.h"
#include "numerics/fft.h"
#include "store/global_store.h"

namespace kv {
namespace {

using cd = std::complex<double>;
constexpr double kFirDesignPi = std::numbers::pi;
constexpr double kRate = 48000.0;

// Window A of a set as the formula gives it: 1 minus the four-term
// Blackman-Harris shape, with the step rounded to float.
double TaperA(bool centred, int32_t n) {
  const auto shape = [](double x) {
    return 1.0 - (0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                  0.01168 * std::cos(3 * x));
  };
  if (!centred) {
    const double step = float(2 * kFirDesignPi / 8191);
    return n < 4096 ? shape(step * n) : 0.0;
  }
  const double step = float(2 * kFirDesignPi / 8190);
  return n >= 4096 ? shape(step * (n - 4096)) : shape(step * (n + 4096));
}

// Second-order Butterworth section squared: the Linkwitz-Riley low-pass.
cd LinkwitzRiley4InFirDesign(double f, double fc) {
  const cd s(0.0, f / fc);
  const cd h = 1.0 / (s * s + std::sqrt(2.0) * s + 1.0);
  return h * h;
}

class FirDesign : public DspStoreTest {
 public:
  void SetUp() override {
    DspStoreTest::SetUp();
    for (ComplexPair* d : b_.driverTransferBins) std::fill_n(d, 4096, ComplexPair{0, 0});
  }

  // Bins 0..4095 of driver d from a function of the frequency in Hz.
  void SetDriver(int32_t d, const std::function<cd(double)>& h) {
    for (int32_t k = 0; k < 4096; ++k) {
      const cd v = h(k * kRate / 8192);
      b_.driverTransferBins[d - 1][k] = {float(v.real()), float(v.imag())};
    }
  }

  std::vector<double> Taps(int32_t link) const { return LinkTaps(b_, link); }

  std::vector<float> Spectra(int32_t link) const {
    std::vector<float> all;
    for (const float* p : b_.filterPartitionSpectra[link - 1]) all.insert(all.end(), p, p + 4096);
    return all;
  }

  static double Peak(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
  }
};

TEST_F(FirDesign, PeakingBiquadGivesItsImpulseResponseTimesTheTaper) {
  // Peaking filter of the published cookbook: 1 kHz, +6 dB, Q 2 at 48 kHz.
  const double gain = std::pow(10.0, 6.0 / 40.0), w0 = 2 * kFirDesignPi * 1000 / kRate;
  const double alpha = std::sin(w0) / (2 * 2.0);
  const double a0 = 1 + alpha / gain;
  const double b0 = (1 + alpha * gain) / a0, b1 = -2 * std::cos(w0) / a0,
               b2 = (1 - alpha * gain) / a0;
  const double a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha / gain) / a0;
  SetDriver(1, [&](double f) {
    const cd z1 = std::polar(1.0, -2 * kFirDesignPi * f / kRate);
    return (b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
  });
  const float links[4] = {1, 0, 0, 0};
  ASSERT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 0);

  std::vector<double> h(8192, 0.0);  // the difference equation, impulse in
  for (int32_t n = 0; n < 8192; ++n) {
    const double x0 = n == 0, x1 = n == 1, x2 = n == 2;
    h[size_t(n)] = b0 * x0 + b1 * x1 + b2 * x2 - (n >= 1 ? a1 * h[size_t(n - 1)] : 0) -
                   (n >= 2 ? a2 * h[size_t(n - 2)] : 0);
  }
  const std::vector<double> taps = Taps(1);
  const double tolerance = 2e-4 * Peak(taps);
  double worst = 0;
  for (int32_t n = 0; n < 8192; ++n) {
    const double expected = n < 100 ? 0.0 : h[size_t(n - 100)] * TaperA(false, n);
    worst = std::max(worst, std::fabs(taps[size_t(n)] - expected));
  }
  EXPECT_LT(worst, tolerance) << "peak " << Peak(taps);
  RecordProperty("worst_over_peak", std::to_string(worst / Peak(taps)));
  EXPECT_NEAR(taps[100], b0 * TaperA(false, 100), tolerance);
}

TEST_F(FirDesign, LinkwitzRileyLowPassKeepsMagnitudeAndPhase) {
  SetDriver(2, [](double f) { return LinkwitzRiley4InFirDesign(f, 2000.0); });
  const float links[4] = {0, 3, 0, 0};
  ASSERT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 0);
  const std::vector<double> taps = Taps(3);
  int32_t checked = 0;
  double worstDb = 0, worstDeg = 0;
  for (double f = 40.0; f <= 20000.0; f *= 1.02) {
    const cd truth = LinkwitzRiley4InFirDesign(f, 2000.0);
    if (20 * std::log10(std::abs(truth)) < -40.0) continue;
    cd dtft = 0;
    for (int32_t n = 0; n < 8192; ++n)
      if (taps[size_t(n)] != 0)
        dtft += taps[size_t(n)] * std::polar(1.0, -2 * kFirDesignPi * f * n / kRate);
    const cd ratio = dtft * std::polar(1.0, 2 * kFirDesignPi * f * 100 / kRate) / truth;
    EXPECT_NEAR(20 * std::log10(std::abs(ratio)), 0.0, 0.01) << f << " Hz";
    EXPECT_NEAR(std::arg(ratio) * 180 / kFirDesignPi, 0.0, 0.01) << f << " Hz";
    worstDb = std::max(worstDb, std::fabs(20 * std::log10(std::abs(ratio))));
    worstDeg = std::max(worstDeg, std::fabs(std::arg(ratio) * 180 / kFirDesignPi));
    ++checked;
  }
  RecordProperty("worst_db", std::to_string(worstDb));
  RecordProperty("worst_deg", std::to_string(worstDeg));
  EXPECT_GT(checked, 200);
}

TEST_F(FirDesign, CentredMagnitudeOnlyTransferGivesSymmetricTaps) {
  // A real, even magnitude delayed by 80 ms (3840 taps at 48 kHz).
  SetDriver(4, [](double f) {
    return std::abs(LinkwitzRiley4InFirDesign(f, 2000.0)) *
           std::polar(1.0, -2 * kFirDesignPi * f * 0.080);
  });
  const float links[4] = {0, 0, 0, 1};
  ASSERT_EQ(BuildPartitionedFirFilters(nullptr, 1, links), 0);
  const std::vector<double> taps = Taps(1);
  const double tolerance = 1e-4 * Peak(taps);
  EXPECT_EQ(std::max_element(taps.begin(), taps.end()) - taps.begin(), 3940);
  for (int32_t n = 1; n <= 3940; ++n)
    ASSERT_NEAR(taps[size_t(3940 + n)], taps[size_t(3940 - n)], tolerance) << n;
}

// The design's rules, one case each.
TEST_F(FirDesign, RulesOfTheDesign) {
  const auto flat = [](double) { return cd(1.0, 0.0); };
  struct Case {
    std::string name;
    std::function<void(FirDesign&)> run;
  };
  const std::vector<Case> cases = {
      {"flat transfer: one tap of almost 1 at 100, the rest at most 1/8192",
       [&](FirDesign& t) {
         t.SetDriver(1, flat);
         const float links[4] = {1, 0, 0, 0};
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 0);
         const std::vector<double> taps = t.Taps(1);
         EXPECT_NEAR(taps[100], (1 - 1.0 / 8192) * TaperA(false, 100), 1e-6);
         EXPECT_NEAR(taps[100], 0.9997, 1e-4);
         for (int32_t n = 0; n < 8192; ++n)
           if (n != 100) {
             ASSERT_LE(std::fabs(taps[size_t(n)]), 1.0 / 8192 + 1e-7) << n;
           }
       }},
      {"causal set: partitions 4..7 are zero; onset and taper as given",
       [&](FirDesign& t) {
         t.SetDriver(2, [](double f) { return LinkwitzRiley4InFirDesign(f, 300.0); });
         const float links[4] = {0, 2, 0, 0};
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 0);
         for (int32_t p = 4; p < 8; ++p)
           for (int32_t i = 0; i < 4096; ++i)
             ASSERT_EQ(t.b_.filterPartitionSpectra[1][p][i], 0.0f) << p << " " << i;
         const FirWindowTables w = FirWindows(FirWindowSet::Causal);
         EXPECT_NEAR(w.b[0], 0.0, 1e-7);
         EXPECT_NEAR(w.b[8], 0.231, 1e-3);
         EXPECT_NEAR(w.b[16], 0.668, 1e-3);
         EXPECT_NEAR(w.b[31], 0.995, 1e-3);
         EXPECT_EQ(w.b[32], 1.0f);
         EXPECT_NEAR(w.a[0], 0.99994, 1e-5);
         EXPECT_NEAR(w.a[2048], 0.78, 0.01);
         EXPECT_EQ(w.a[4096], 0.0f);
       }},
      {"centred set: window A symmetric about the middle, window B 1",
       [&](FirDesign&) {
         const FirWindowTables w = FirWindows(FirWindowSet::Centred);
         EXPECT_NEAR(w.a[4096], 0.99994, 1e-5);
         EXPECT_NEAR(w.a[8191], 0.0, 1e-6);
         for (int32_t i = 1; i < 4096; ++i) ASSERT_NEAR(w.a[4095 + i], w.a[4095 - i], 1e-6) << i;
         for (int32_t n = 0; n < 8192; ++n) ASSERT_EQ(w.b[n], 1.0f);
         for (int32_t n = 0; n < 8192; n += 97) ASSERT_NEAR(w.a[n], TaperA(true, n), 1e-6) << n;
       }},
      {"links 1, 2, 2, 0: link 2 is driver 3 alone, links 3 and 4 silent",
       [&](FirDesign& t) {
         for (int32_t d = 1; d <= 4; ++d) t.SetDriver(d, [d](double) { return cd(d, 0.0); });
         for (int32_t l = 1; l <= 4; ++l)
           std::fill_n(t.b_.filterPartitionSpectra[l - 1][0], 4096, 7.0f);
         const float links[4] = {1, 2, 2, 0};
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 0);
         const double tap100 = (1 - 1.0 / 8192) * TaperA(false, 100);
         EXPECT_NEAR(t.Taps(1)[100], 1 * tap100, 1e-6);
         EXPECT_NEAR(t.Taps(2)[100], 3 * tap100, 1e-6);
         for (int32_t l = 3; l <= 4; ++l)
           for (float v : t.Spectra(l)) ASSERT_EQ(v, 0.0f) << "link " << l;
       }},
      {"links 2.5, 5, -1 and NaN route nowhere",
       [&](FirDesign& t) {
         for (int32_t d = 1; d <= 4; ++d) t.SetDriver(d, flat);
         const float links[4] = {2.5f, 5.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 0);
         for (int32_t l = 1; l <= 4; ++l)
           for (float v : t.Spectra(l)) ASSERT_EQ(v, 0.0f) << "link " << l;
       }},
      {"an imaginary part at bin 0 changes nothing",
       [&](FirDesign& t) {
         t.SetDriver(1, [](double f) { return LinkwitzRiley4InFirDesign(f, 1000.0); });
         const float links[4] = {1, 0, 0, 0};
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 0);
         const std::vector<float> before = t.Spectra(1);
         t.b_.driverTransferBins[0][0].im = 0.75f;
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 0);
         const std::vector<float> after = t.Spectra(1);
         for (size_t i = 0; i < before.size(); ++i) ASSERT_NEAR(after[i], before[i], 1e-6) << i;
       }},
      {"the measurement screens' window blocks are neither used nor rewritten",
       [&](FirDesign& t) {
         t.SetDriver(1, [](double f) { return LinkwitzRiley4InFirDesign(f, 500.0); });
         const float links[4] = {1, 0, 0, 0};
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 1, links), 0);
         const std::vector<float> first = t.Spectra(1);
         std::fill_n(TimeWindowA, 16384, 0.25f);
         std::fill_n(TimeWindowB, 16384, -3.0f);
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 1, links), 0);
         EXPECT_EQ(t.Spectra(1), first);
         EXPECT_TRUE(
             std::all_of(TimeWindowA, TimeWindowA + 16384, [](float v) { return v == 0.25f; }));
         EXPECT_TRUE(
             std::all_of(TimeWindowB, TimeWindowB + 16384, [](float v) { return v == -3.0f; }));
       }},
      {"a transfer that is not finite gives a silent link and result 1",
       [&](FirDesign& t) {
         t.SetDriver(1, flat);
         t.SetDriver(2, flat);
         t.b_.driverTransferBins[1][1234].re = std::numeric_limits<float>::infinity();
         const float links[4] = {1, 2, 0, 0};
         EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 1);
         for (float v : t.Spectra(2)) ASSERT_EQ(v, 0.0f);
         EXPECT_NEAR(t.Taps(1)[100], 0.9997, 1e-4) << "the other links are designed";
         t.b_.driverTransferBins[0][7].im = std::numeric_limits<float>::quiet_NaN();
         EXPECT_EQ(DesignLinkPartitions(t.b_.driverTransferBins[0], SpectrumCompletion::OneSided,
                                        FirWindowSet::Causal, 1),
                   1);
         for (float v : t.Spectra(1)) ASSERT_EQ(v, 0.0f);
       }},
      {"one-sided completion: half the flat gain, and the spectrum may lie in FirWorkBuffer",
       [&](FirDesign& t) {
         auto* work = reinterpret_cast<ComplexPair*>(t.b_.firWork);
         std::fill_n(work, 8192, ComplexPair{1.0f, 0.0f});
         EXPECT_EQ(
             DesignLinkPartitions(work, SpectrumCompletion::OneSided, FirWindowSet::Causal, 4), 0);
         // Re of (1/8192) sum over k < 4096 of e^{2 pi i k m / 8192} is 1/2 at m = 0.
         EXPECT_NEAR(t.Taps(4)[100], 0.5 * TaperA(false, 100), 1e-6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.run(*this);
  }
}

// A pure delay of D samples is one tap of 1 at 100 + D: with the full-length set falling from tap
// D it keeps that tap whole (falling from tap 0 it faded 40 ms at 96 kHz, D = 3840, to 0.81),
// and every other tap holds at most the 1/8192 the empty bin 4096 leaves. The link the routed
// build makes is the same taps.
TEST_F(FirDesign, FullSetFallingFromTheDelayKeepsTheDelayedTapWhole) {
  for (const int32_t delay : {0, 1, 441, 1764, 3840, 4000}) {
    SCOPED_TRACE(delay);
    SetDriver(2, [delay](double f) {
      return std::exp(cd(0.0, -2.0 * kFirDesignPi * f * delay / kRate));
    });
    std::vector<float> taps(kFirTaps);
    ASSERT_EQ(DesignFullTapsFallingFrom(b_.driverTransferBins[1], delay, taps.data()), 0);
    const size_t at = size_t(100 + delay);
    EXPECT_NEAR(taps[at], 1.0, 1e-3);
    for (size_t n = 0; n < taps.size(); ++n)
      if (n != at) {
        ASSERT_LE(std::fabs(taps[n]), 1.0 / 8192 + 1e-6) << n;
      }
    const float links[4] = {0, 1, 0, 0};
    const int32_t fallStarts[4] = {0, delay, 0, 0};
    ASSERT_EQ(BuildFullFiltersFallingFrom(links, fallStarts), 0);
    const std::vector<double> linked = Taps(1);
    for (size_t n = 0; n < taps.size(); ++n) ASSERT_NEAR(linked[n], taps[n], 1e-6) << n;
    EXPECT_EQ(Peak(Taps(2)), 0.0) << "a link no driver names is silent";
  }
}

// The lead and ring-out a dense impulse (65536 points) asks of the 8192 taps, from impulses whose
// energy lies where they are put: a tap of 1 at -m and a tap of e at +n. The lead needed is the
// first of 100, 116, ... with the tap at -m at or after -(lead - 32); the tail the first of 512,
// 528, ... with the tap at +n before half of it. Where both fit the design takes the lead needed,
// else the lead that leaves the least out; a silent or non-finite impulse asks for nothing. Two
// impulses sharing a lead take the larger needs.
TEST_F(FirDesign, TheLeadAndRingOutAnImpulseAsksOfTheTaps) {
  constexpr int32_t kPoints = 8 * kFirTaps;
  const auto impulse = [](int32_t before, int32_t after, float afterLevel) {
    std::vector<float> x(2 * size_t(kPoints), 0.0f);
    x[2 * size_t(kPoints - before)] = 1.0f;
    x[2 * size_t(after)] = afterLevel;
    return x;
  };
  struct Case {
    int32_t before, after;
    int32_t lead, neededLead, neededTail;
    bool held;
  };
  // 3000 back: 3032 <= lead, the first step 3044; 3000 on: 6000 < tail, the first step 6016
  // (3044 + 6016 > 8192: not held; a lead of 3044 leaves out the tap after, 0.2 of the energy,
  // any shorter one that keeps it the tap before, 0.8); 6000 back and 4000 on: 6036 and 8016,
  // and again the lead that keeps the larger tap, the one before.
  const Case cases[] = {
      {50, 10, 100, 100, 512, true},
      {3000, 100, 3044, 3044, 512, true},
      {3000, 3000, 3044, 3044, 6016, false},
      {6000, 4000, 6036, 6036, 8016, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.before << " / " << c.after);
    const std::vector<float> x = impulse(c.before, c.after, 0.5f);
    const FirLeadSplit split = FirLeadSplitForImpulse(x.data(), kPoints, 1e-6);
    EXPECT_EQ(split.neededLead, c.neededLead);
    EXPECT_EQ(split.neededTail, c.neededTail);
    EXPECT_EQ(split.held, c.held);
    EXPECT_EQ(split.lead, c.lead);
  }
  const std::vector<float> silent(2 * size_t(kPoints), 0.0f);
  std::vector<float> broken = impulse(300, 10, 1.0f);
  broken[2 * 5] = std::numeric_limits<float>::quiet_NaN();
  for (const std::vector<float>* x : {&silent, static_cast<const std::vector<float>*>(&broken)}) {
    const FirLeadSplit split = FirLeadSplitForImpulse(x->data(), kPoints, 1e-6);
    EXPECT_EQ(split.lead, kFirRotationTaps);
    EXPECT_TRUE(split.held);
  }
  EXPECT_EQ(FirLeadSplitForImpulse(silent.data(), kFirTaps, 1e-6).lead, kFirRotationTaps)
      << "fewer points than twice the taps are refused";
  const std::vector<float> early = impulse(3000, 10, 0.5f), late = impulse(50, 2000, 0.5f);
  const float* both[2] = {early.data(), late.data()};
  const FirLeadSplit shared = FirLeadSplitForImpulses(both, 2, kPoints, 1e-6);
  EXPECT_EQ(shared.neededLead, 3044);
  EXPECT_EQ(shared.neededTail, 4016);
  EXPECT_TRUE(shared.held);
  EXPECT_EQ(shared.lead, 3044);
}

// Taps cut from a dense impulse: tap n is point n - lead times the fall after the lead (whole at
// the lead) and the onset (the causal 32-tap rise, or a raised cosine over the whole lead: one
// half in its middle); a lead is held to 100..7680; a point that is not finite refuses the cut,
// and taps that are not finite leave the link silent.
TEST_F(FirDesign, TapsCutFromADenseImpulse) {
  constexpr int32_t kPoints = 8 * kFirTaps;
  std::vector<float> x(2 * size_t(kPoints), 0.0f);
  x[0] = 1.0f;                            // the centre
  x[2 * size_t(kPoints - 2000)] = 1.0f;   // 2000 taps before it
  std::vector<float> taps(kFirTaps);
  ASSERT_EQ(CutTapsFromImpulse(x.data(), kPoints, 4000, FirLeadOnset::Taps32, taps.data()), 0);
  EXPECT_NEAR(taps[4000], 0.99994, 1e-5);
  EXPECT_NEAR(taps[2000], 0.99994, 1e-5);
  ASSERT_EQ(CutTapsFromImpulse(x.data(), kPoints, 4000, FirLeadOnset::WholeLead, taps.data()), 0);
  EXPECT_NEAR(taps[2000], 0.5 * 0.99994, 1e-5);
  EXPECT_NEAR(taps[4000], 0.99994, 1e-5);
  ASSERT_EQ(CutTapsFromImpulse(x.data(), kPoints, 9000, FirLeadOnset::Taps32, taps.data()), 0);
  EXPECT_NEAR(taps[size_t(kFirMaxLeadTaps)], 0.99994, 1e-5) << "the lead held to 7680";
  x[2 * 7] = std::numeric_limits<float>::infinity();
  EXPECT_EQ(CutTapsFromImpulse(x.data(), kPoints, 4000, FirLeadOnset::Taps32, taps.data()), 1);
  EXPECT_EQ(CutTapsFromImpulse(nullptr, kPoints, 4000, FirLeadOnset::Taps32, taps.data()), 1);

  std::vector<float> one(kFirTaps, 0.0f);
  one[100] = 1.0f;
  ASSERT_EQ(DesignLinkFromTaps(one.data(), 2), 0);
  EXPECT_NEAR(Taps(2)[100], 1.0, 1e-6);
  one[5] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(DesignLinkFromTaps(one.data(), 2), 1);
  EXPECT_EQ(Peak(Taps(2)), 0.0) << "taps that are not finite leave the link silent";
  EXPECT_EQ(DesignLinkFromTaps(one.data(), 5), 1);
}

// A plain cut: tap n is point n - lead, untouched between the onset and the last 256 taps, which
// fall as a raised cosine (one half 128 taps from the end); the onset as CutTapsFromImpulse's.
TEST_F(FirDesign, TapsCutPlainlyKeepTheRingWhole) {
  constexpr int32_t kPoints = 8 * kFirTaps;
  std::vector<float> x(2 * size_t(kPoints), 1.0f);
  std::vector<float> taps(kFirTaps);
  ASSERT_EQ(CutPlainTapsFromImpulse(x.data(), kPoints, 100, FirLeadOnset::Taps32, taps.data()), 0);
  EXPECT_NEAR(taps[0], 0.0, 1e-6);
  for (int32_t n : {32, 100, 4000, 7935}) EXPECT_EQ(taps[size_t(n)], 1.0f) << n;
  EXPECT_NEAR(taps[kFirTaps - 128], 0.5, 0.01);
  EXPECT_LT(taps[kFirTaps - 1], 1e-4);
  ASSERT_EQ(CutPlainTapsFromImpulse(x.data(), kPoints, 4000, FirLeadOnset::WholeLead, taps.data()),
            0);
  EXPECT_NEAR(taps[2000], 0.5, 1e-6);
  EXPECT_EQ(taps[5000], 1.0f);
  x[2 * 7] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(CutPlainTapsFromImpulse(x.data(), kPoints, 100, FirLeadOnset::Taps32, taps.data()), 1);
  EXPECT_EQ(CutPlainTapsFromImpulse(nullptr, kPoints, 100, FirLeadOnset::Taps32, taps.data()), 1);
}

// A need measured by what plays, on decaying impulses r^n whose cut has a closed form: M taps of
// it play 1 / (1 - r e^(-jw)) times 1 - (r e^(-jw))^M, off by r^M in level and phase at every
// frequency, so they play within 0.5 dB and 5 degrees from M* = ln(1 - 10^(-0.5 / 20)) / ln r
// taps on. Ring of 2000 taps: 8192 hold it, no need said; of 20000: the need counts about M*
// taps after the centre (the end fade and the 1024-tap steps above); of 200000: no cut up to the
// 65536-point impulse plays it, nothing is said.
TEST_F(FirDesign, ANeedIsTheTapsThatPlayTheImpulse) {
  constexpr int32_t kPoints = 8 * kFirTaps;
  const double bound = std::log(1.0 - std::pow(10.0, -0.5 / 20.0));
  for (int32_t ring : {2000, 20000, 200000}) {
    SCOPED_TRACE(ring);
    const double r = std::exp(bound / ring);
    std::vector<float> x(2 * size_t(kPoints), 0.0f);
    // The periodic impulse of 65536 points: the ring's wrap folded in.
    const double wrap = 1.0 / (1.0 - std::pow(r, kPoints));
    for (int32_t n = 0; n < kPoints; ++n) x[2 * size_t(n)] = float(std::pow(r, n) * wrap);
    const FirTapsNeed need = MeasureFirTapsNeed(x.data(), kPoints, 1, kPoints / 2 - 1);
    std::printf("[ measured ] ring %d: stated %d, %d taps, lead %d\n", ring, int(need.stated),
                need.taps, need.lead);
    if (ring != 20000) {
      EXPECT_FALSE(need.stated);
      continue;
    }
    ASSERT_TRUE(need.stated);
    EXPECT_GE(need.taps - need.lead, ring);
    EXPECT_LE(need.taps - need.lead, ring + 256 + 1024);
    EXPECT_LE(need.lead, 1024);
  }
  EXPECT_FALSE(MeasureFirTapsNeed(nullptr, kPoints, 1, 100).stated);
  std::vector<float> silent(2 * size_t(kPoints), 0.0f);
  EXPECT_FALSE(MeasureFirTapsNeed(silent.data(), kPoints, 1, 100).stated);
}

// The miss line: nothing within 0.5 dB and 5 degrees; beyond either both figures to two
// significant figures and the band; where a need is stated (measured by what plays), that need,
// whatever the energy split said.
TEST_F(FirDesign, TheMissLineSaysByHowMuch) {
  struct Case {
    double db, degrees, from, to;
    bool held;
    const char* said;
  };
  const Case cases[] = {
      {0.5, 5.0, 20.0, 20000.0, true, ""},
      {0.51, 1.3, 20.0, 20000.0, true,
       "Filter Misses The Design By 0.51 dB / 1.3 Deg From 20 Hz To 20 kHz"},
      {0.04, 123.3, 20.4, 19845.0, true,
       "Filter Misses The Design By 0.040 dB / 123 Deg From 20 Hz To 19.8 kHz"},
      {1.447, 11.02, 20.0, 850.0, false,
       "Filter Misses The Design By 1.4 dB / 11 Deg From 20 Hz To 850 Hz; It Needs 14596 Taps "
       "(Lead 14084), The Filter Has 8192"},
  };
  for (const Case& c : cases) {
    FirPlayedMiss miss;
    miss.db = c.db;
    miss.degrees = c.degrees;
    miss.fromHz = c.from;
    miss.toHz = c.to;
    miss.split.held = true;  // the energy rule's word is not what the line says
    miss.need = {!c.held, 14596, 14084};
    EXPECT_EQ(DescribeFirPlayedMiss(miss), c.said);
  }
}

}  // namespace
}  // namespace kv
