// The bass processor's equalizer against analog closed forms written here:
// Butterworth and Bessel magnitudes from their textbook polynomials, the
// Linkwitz squares at Fo, the shelving and peak/notch levels at and far from
// Fo, the limits the texts are read with, and the two tables on the bins one
// bin width above each bin.
#include "instruments/signal/bass_eq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

namespace kv {
namespace {
namespace bass_eq_test {

double Db(const BassComplex& h) {
  return 20.0 * std::log10(std::hypot(h.re, h.im));
}

// The Bessel polynomial of order n from its closed coefficients
// (2n - k)! / (2^(n - k) k! (n - k)!), at s.
std::complex<double> BesselPolynomial(int n, std::complex<double> s) {
  std::complex<double> sum = 0.0, power = 1.0;
  for (int k = 0; k <= n; ++k) {
    const double c = std::tgamma(2 * n - k + 1) /
                     (std::pow(2.0, n - k) * std::tgamma(k + 1) * std::tgamma(n - k + 1));
    sum += c * power;
    power *= s;
  }
  return sum;
}

// Frequencies from 0.1 Fo to 10 Fo, 20 per decade.
std::vector<double> Sweep(double fo) {
  std::vector<double> f;
  for (int i = 0; i <= 40; ++i) f.push_back(fo * std::pow(10.0, -1.0 + i / 20.0));
  return f;
}

BassEqSettingsRecord AllFlat() {
  BassEqSettingsRecord s;
  SetBassEqAllFlat(s);
  return s;
}

}  // namespace bass_eq_test

using bass_eq_test::Db;

TEST(BassEqFilters, ButterworthFollowsItsClosedFormInBothDirections) {
  struct Case {
    int32_t slope;
    int n;
    bool high;
    double toleranceDb;  // orders 2 and 4 keep the processor's own constants
  };
  const Case cases[] = {{0, 1, false, 0.01}, {1, 2, false, 0.05}, {2, 3, false, 0.01},
                        {3, 4, false, 0.05}, {4, 8, false, 0.01}, {5, 1, true, 0.01},
                        {6, 2, true, 0.05},  {7, 3, true, 0.01},  {8, 4, true, 0.05},
                        {9, 8, true, 0.01}};
  const double fo = 1000.0;
  for (const Case& c : cases) {
    const BassFilterSection s{kBassFilterButterworth, c.slope, fo};
    double worst = 0.0;
    for (double f : bass_eq_test::Sweep(fo)) {
      const double x = f / fo, x2n = std::pow(x, 2 * c.n);
      const double expected = c.high ? std::pow(x, c.n) / std::sqrt(1 + x2n) : 1 / std::sqrt(1 + x2n);
      worst = std::max(worst, std::fabs(Db(BassFilterResponse(s, f)) - 20 * std::log10(expected)));
    }
    EXPECT_LT(worst, c.toleranceDb) << "slope row " << c.slope;
    RecordProperty("butterworth_row_" + std::to_string(c.slope) + "_worst_db", std::to_string(worst));
  }
}

TEST(BassEqFilters, BesselSitsNearMinus3DbAtFoAndFollowsItsPolynomialElsewhere) {
  struct Case {
    int32_t lowSlope, highSlope;
    int n;
    double c, k, atFoDb;
  };
  const Case cases[] = {{1, 6, 2, 3, 1.35994, -3.00},
                        {2, 7, 3, 15, 1.74993, -2.99},
                        {3, 8, 4, 105, 2.13011, -3.06},
                        {4, 9, 8, 2027025, 3.17002, -2.99}};
  const double fo = 250.0;
  for (const Case& c : cases) {
    const BassFilterSection low{kBassFilterBessel, c.lowSlope, fo};
    const BassFilterSection high{kBassFilterBessel, c.highSlope, fo};
    EXPECT_NEAR(Db(BassFilterResponse(low, fo)), c.atFoDb, 0.01) << "order " << c.n;
    EXPECT_NEAR(Db(BassFilterResponse(high, fo)), c.atFoDb, 0.01) << "order " << c.n;
    for (double f : bass_eq_test::Sweep(fo)) {
      // Low-pass c / B(jw); high-pass c / B(-jv), the conjugate of B(jv).
      const std::complex<double> lowExpected =
          c.c / bass_eq_test::BesselPolynomial(c.n, {0.0, c.k * f / fo});
      const std::complex<double> highExpected =
          c.c / std::conj(bass_eq_test::BesselPolynomial(c.n, {0.0, c.k * fo / f}));
      const BassComplex l = BassFilterResponse(low, f), h = BassFilterResponse(high, f);
      EXPECT_LT(std::abs(std::complex<double>(l.re, l.im) - lowExpected), 1e-9 * std::abs(lowExpected) + 1e-15);
      EXPECT_LT(std::abs(std::complex<double>(h.re, h.im) - highExpected), 1e-9 * std::abs(highExpected) + 1e-15);
    }
  }
}

TEST(BassEqFilters, LinkwitzIsMinus6DbAtFoAndOddOrdersAndFlatLeaveTheSectionAlone) {
  const double fo = 80.0;
  for (int32_t slope : {1, 3, 4, 6, 8, 9})
    EXPECT_NEAR(Db(BassFilterResponse({kBassFilterLinkwitz, slope, fo}, fo)), -6.02, 0.01)
        << "slope row " << slope;
  for (double f : {5.0, 80.0, 1000.0, 20000.0}) {
    for (int32_t slope : {0, 2, 5, 7}) {
      const BassComplex h = BassFilterResponse({kBassFilterLinkwitz, slope, fo}, f);
      EXPECT_EQ(h.re, 1.0);
      EXPECT_EQ(h.im, 0.0);
    }
    for (int32_t slope = 0; slope < kBassSlopeCount; ++slope) {
      const BassComplex h = BassFilterResponse({kBassFilterFlat, slope, fo}, f);
      EXPECT_EQ(h.re, 1.0);
      EXPECT_EQ(h.im, 0.0);
    }
  }
  // Row 4 is the square of the 4th-order low-pass: -48 dB/octave far above Fo.
  const BassFilterSection lr8{kBassFilterLinkwitz, 4, fo};
  EXPECT_NEAR(Db(BassFilterResponse(lr8, 1600.0)) - Db(BassFilterResponse(lr8, 3200.0)),
              20 * std::log10(256.0), 0.01);
}

TEST(BassEqFilters, TheSlopeRowAloneSetsDirectionWhateverTheLabel) {
  // "H-Pass Filter" on "-24dB/oct" is a 4th-order low-pass; "L-Pass Filter" on
  // "+12dB/oct" a 2nd-order high-pass.
  BassEqSettingsRecord s = bass_eq_test::AllFlat();
  s.highPassType = kBassFilterButterworth;
  s.highPassSlope = 3;
  SetBassEqText(s.highPassFo, "500");
  BassEqSettingsRecord t = bass_eq_test::AllFlat();
  t.lowPassType = kBassFilterButterworth;
  t.lowPassSlope = 6;
  SetBassEqText(t.lowPassFo, "500");
  for (double f : bass_eq_test::Sweep(500.0)) {
    const double x = f / 500.0;
    EXPECT_NEAR(Db(BassEqChainResponse(ReadBassEqParameters(s), f)),
                -10 * std::log10(1 + std::pow(x, 8)), 0.05);
    EXPECT_NEAR(Db(BassEqChainResponse(ReadBassEqParameters(t), f)),
                20 * std::log10(x * x / std::sqrt(1 + std::pow(x, 4))), 0.05);
  }
}

TEST(BassEqShelves, RowOneLiftsHalfTheGainAtFoAndAllOfItFarAbove) {
  const BassShelfSection s{1, 6.0, 100.0};
  EXPECT_NEAR(Db(BassShelfResponse(s, 1.0)), 0.0, 0.05);
  EXPECT_NEAR(std::hypot(BassShelfResponse(s, 100.0).re, BassShelfResponse(s, 100.0).im),
              std::pow(10.0, 6.0 / 40.0), 1e-9);
  EXPECT_NEAR(Db(BassShelfResponse(s, 10000.0)), 6.0, 0.05);
}

TEST(BassEqShelves, RowsThreeToFiveMirrorRowsZeroToTwoAboutFo) {
  for (int32_t row = 0; row < 3; ++row)
    for (double gain : {-9.0, 6.0})
      for (double f : bass_eq_test::Sweep(200.0)) {
        const BassShelfSection up{row, gain, 200.0}, down{row + 3, gain, 200.0};
        // |row + 3 at f| = |row at Fo^2 / f|; the mirror's phase has the other sign.
        const BassComplex a = BassShelfResponse(down, f), b = BassShelfResponse(up, 200.0 * 200.0 / f);
        EXPECT_NEAR(Db(a), Db(b), 1e-9) << "row " << row << " f " << f;
        EXPECT_NEAR(a.im, -b.im, 1e-9);
      }
  const BassShelfSection low{4, 6.0, 100.0};
  EXPECT_NEAR(Db(BassShelfResponse(low, 1.0)), 6.0, 0.05);
  EXPECT_NEAR(Db(BassShelfResponse(low, 10000.0)), 0.0, 0.05);
  const BassComplex flat = BassShelfResponse({kBassShelfFlat, 12.0, 100.0}, 100.0);
  EXPECT_EQ(flat.re, 1.0);
  EXPECT_EQ(flat.im, 0.0);
}

TEST(BassEqNotch, TheGainSitsAtFoAndUnityFarFromIt) {
  for (double gain : {-4.0, 6.0}) {
    const BassNotchSection s{0, 1.0, gain, 5000.0};
    EXPECT_NEAR(Db(BassNotchResponse(s, 5000.0)), gain, 1e-9);
    EXPECT_NEAR(Db(BassNotchResponse(s, 50.0)), 0.0, 0.01);
    EXPECT_NEAR(Db(BassNotchResponse(s, 500000.0)), 0.0, 0.01);
  }
  // A boost's bandwidth: the denominator's damping 1/Q puts the half-power
  // points of the resonance (the response's excess over unity) at
  // x = sqrt(1 + 1/(4Q^2)) +- 1/(2Q).
  const double q = 2.0, a2 = std::pow(10.0, 12.0 / 20.0);
  const BassNotchSection boost{0, q, 12.0, 1000.0};
  const double xEdge = std::sqrt(1 + 1 / (4 * q * q)) + 1 / (2 * q);
  const BassComplex h = BassNotchResponse(boost, 1000.0 * xEdge);
  // At the edge |(1 - x^2) + j a2 x / Q| / |(1 - x^2) + j x / Q| with (1 - x^2) = -x / Q.
  const double expected = std::sqrt((1 + a2 * a2) / 2.0);
  EXPECT_NEAR(std::hypot(h.re, h.im), expected, 1e-9);
  const BassComplex flat = BassNotchResponse({kBassNotchFlat, 1.0, 12.0, 1000.0}, 1000.0);
  EXPECT_EQ(flat.re, 1.0);
}

TEST(BassEqLimits, TextsAreTakenWithinTheirLimits) {
  struct Case {
    const char* what;
    void (*set)(BassEqSettingsRecord&, const char*);
    const char* typed;
    const char* actsAs;
  };
  auto lowPass = [](BassEqSettingsRecord& s, const char* t) {
    s.lowPassType = kBassFilterButterworth;
    s.lowPassSlope = 4;
    SetBassEqText(s.lowPassFo, t);
  };
  auto highPass = [](BassEqSettingsRecord& s, const char* t) {
    s.highPassType = kBassFilterButterworth;
    s.highPassSlope = 9;
    SetBassEqText(s.highPassFo, t);
  };
  auto notchGain = [](BassEqSettingsRecord& s, const char* t) {
    s.notchType = 0;
    SetBassEqText(s.notchGain, t);
  };
  auto notchQ = [](BassEqSettingsRecord& s, const char* t) {
    s.notchType = 0;
    SetBassEqText(s.notchGain, "-12");
    SetBassEqText(s.notchQ, t);
  };
  const Case cases[] = {
      {"low-pass Fo above the top", lowPass, "25000", "20000"},
      {"low-pass Fo below 5 Hz", lowPass, "2", "5"},
      {"high-pass Fo below 5 Hz", highPass, "1", "5"},
      {"a Fo that is no number", highPass, "abc", "5"},
      {"notch gain above 40 dB", notchGain, "60", "40"},
      {"notch Q above 100", notchQ, "500", "100"},
      {"notch Q of zero", notchQ, "0", "0.1"},
      {"negative notch Q", notchQ, "-3", "0.1"},
      {"notch Q that is no number", notchQ, "abc", "0.1"},
  };
  for (const Case& c : cases) {
    BassEqSettingsRecord typed = bass_eq_test::AllFlat(), limit = bass_eq_test::AllFlat();
    SetBassEqText(typed.notchFo, "1000");
    SetBassEqText(limit.notchFo, "1000");
    c.set(typed, c.typed);
    c.set(limit, c.actsAs);
    const BassEqParameters pt = ReadBassEqParameters(typed), pl = ReadBassEqParameters(limit);
    for (double f : {3.0, 30.0, 900.0, 1000.0, 15000.0, 20000.0}) {
      const BassComplex a = BassEqChainResponse(pt, f), b = BassEqChainResponse(pl, f);
      EXPECT_TRUE(std::isfinite(a.re) && std::isfinite(a.im)) << c.what;
      EXPECT_EQ(a.re, b.re) << c.what << " at " << f;
      EXPECT_EQ(a.im, b.im) << c.what << " at " << f;
    }
  }
  // A shelf at 40,000 Hz is used as typed: half its gain at 40,000 Hz.
  BassEqSettingsRecord shelf = bass_eq_test::AllFlat();
  shelf.shelf2Type = 1;
  SetBassEqText(shelf.shelf2Gain, "6");
  SetBassEqText(shelf.shelf2Fo, "40000");
  EXPECT_NEAR(Db(BassEqChainResponse(ReadBassEqParameters(shelf), 40000.0)), 3.0, 1e-9);
  // A text is kept whole up to the 31 characters its field holds; the check refuses a longer
  // one rather than letting it be read cut.
  const std::string fits = "1000." + std::string(26, '0');  // 31 characters
  SetBassEqText(shelf.shelf2Fo, fits.c_str());
  EXPECT_EQ(std::string(shelf.shelf2Fo), fits);
  double hz = 0.0;
  EXPECT_EQ(BassEqTextFault(kBassEqShelf2Fo, fits.c_str(), &hz), "");
  EXPECT_EQ(hz, 1000.0);
  EXPECT_EQ(BassEqTextFault(kBassEqShelf2Fo, "1.0000e+003", &hz), "");
  EXPECT_EQ(hz, 1000.0);
  const std::string tooLong = fits + "0";
  hz = -1.0;
  EXPECT_EQ(BassEqTextFault(kBassEqShelf2Fo, tooLong.c_str(), &hz),
            "Shelf 2 Fo " + tooLong + " Too Long (At Most 31 Characters)");
  EXPECT_EQ(hz, -1.0);
}

TEST(BassEqLimits, NoTextMakesATableEntryInfiniteOrNotANumber) {
  std::vector<float> eq(2 * kBassEqTableEntries), lp(2 * kBassEqTableEntries);
  for (const char* text : {"abc", "-1", "1e9", "0", "1e99", "-1e99", "inf", "nan"})
    for (int32_t type = 0; type < 3; ++type)
      for (int32_t slope : {4, 9}) {
        BassEqSettingsRecord s;
        s.highPassType = s.lowPassType = type;
        s.highPassSlope = slope;
        s.lowPassSlope = slope - 4;
        s.shelf1Type = type;
        s.shelf2Type = type + 3;
        s.notchType = 0;
        for (char* field : {s.highPassFo, s.shelf1Gain, s.shelf1Fo, s.shelf2Gain, s.shelf2Fo,
                            s.lowPassFo, s.notchQ, s.notchGain, s.notchFo})
          SetBassEqText(field, text);
        FillBassEqTables(ReadBassEqParameters(s), BassBinWidth(48000.0, 32768), eq.data(), lp.data());
        size_t bad = 0;
        for (size_t i = 0; i < eq.size(); ++i) bad += !std::isfinite(eq[i]) || !std::isfinite(lp[i]);
        EXPECT_EQ(bad, 0u) << "text " << text << " type " << type << " slope " << slope;
      }
}

TEST(BassEqTables, EachEntryHoldsTheResponseAtItsBinsOwnFrequency) {
  // A 16,384-byte block at 44,100 Hz: bins of 44,100 / 8,192 = 5.3833 Hz.
  const double df = BassBinWidth(44100.0, 16384);
  EXPECT_NEAR(df, 5.3833, 5e-5);
  BassEqSettingsRecord s = bass_eq_test::AllFlat();
  s.highPassType = kBassFilterButterworth;
  s.highPassSlope = 5;
  SetBassEqText(s.highPassFo, "20");
  std::vector<float> eq(2 * kBassEqTableEntries), lp(2 * kBassEqTableEntries);
  FillBassEqTables(ReadBassEqParameters(s), df, eq.data(), lp.data());
  for (int32_t j : {0, 1, 3, 14, 185, 4095, 65535}) {
    const double f = j * 44100.0 / 8192.0, x = f / 20.0;  // bin 0: the high-pass's 0 at 0 Hz
    EXPECT_NEAR(std::hypot(eq[2 * j], eq[2 * j + 1]), x / std::sqrt(1 + x * x), 1e-6) << j;
    EXPECT_NEAR(10 * std::log10(double(lp[2 * j]) * lp[2 * j] + double(lp[2 * j + 1]) * lp[2 * j + 1]),
                -10 * std::log10(1 + std::pow(f / 80.0, 16)), 0.01)
        << j;
  }
  // "All Flat": every entry exactly 1 + 0j.
  FillBassEqTables(ReadBassEqParameters(bass_eq_test::AllFlat()), df, eq.data(), lp.data());
  size_t notUnity = 0;
  for (int32_t j = 0; j < kBassEqTableEntries; ++j) notUnity += eq[2 * j] != 1.0f || eq[2 * j + 1] != 0.0f;
  EXPECT_EQ(notUnity, 0u);
}

TEST(BassEqCurve, LevelsMapToThreePixelsPerDbFrom99) {
  struct Case {
    double power;  // |H|^2
    int32_t y;
  };
  // y = trunc(100 - max(30 log10(P + 1e-13), -330)), by hand.
  const Case cases[] = {
      {1.0, 99},              // 0 dB: a hair above it, truncated to 99
      {0.25, 118},            // -6.02 dB: 100 + 18.06
      {4.0, 81},              // +6.02 dB: 100 - 18.06
      {1e-11, 429},           // -110 dB: 30 log10(1.01e-11) = -329.87
      {1e-12, 430},           // below -110 dB: the floor
      {0.0, 430},
  };
  for (const Case& c : cases) EXPECT_EQ(BassEqCurveY({std::sqrt(c.power), 0.0}), c.y) << c.power;
}

}  // namespace
}  // namespace kv
