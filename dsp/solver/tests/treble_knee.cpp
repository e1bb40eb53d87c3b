// The knee fit of a roll-off at the top of a measured level, on levels in closed form: the lag
// its continuation puts in the band against the group delay of the roll-off at 0 Hz, a level
// the knee does not describe, a level with no knee, and the levels it refuses.
#include "dsp/solver/treble_knee.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace kv {
namespace {

namespace treble_knee_test {

// The octave below `top` at 75 points per octave (the frequency grid's spacing), and the level
// (dB) of `level` there.
struct Octave {
  std::vector<float> hz, db;
};
Octave ReadOctave(double top, const std::function<double(double)>& level) {
  Octave o;
  for (int32_t i = 75; i >= 0; --i) {
    const double f = top * std::exp2(-i / 75.0);
    o.hz.push_back(float(f));
    o.db.push_back(float(level(f)));
  }
  return o;
}

// The level (dB) of an n-th order Butterworth low-pass at fc: -10 log10(1 + (f/fc)^(2n)).
double ButterworthDb(double f, int32_t n, double fc) {
  return -10.0 * std::log10(1.0 + std::pow(f / fc, 2.0 * n));
}

// A second-order low-pass 1 / (x^2 + x/Q + 1), x = j f / fc, in dB.
double SectionDb(double f, double q, double fc) {
  const std::complex<double> x(0.0, f / fc);
  return 20.0 * std::log10(std::abs(1.0 / (x * x + x / q + 1.0)));
}

// The lag in a band far below `top` (samples at `fs`) that the attenuation `db` (dB, falling
// negative) above `top` puts there against a level held at its value at `top`, by Bode's relation
// (1 / pi^2) x the integral over u > top of the attenuation (nepers) over u^2, integrated in v =
// top / u over (0, 1] by the midpoint rule.
double BodeLagAboveSamples(double top, double fs, const std::function<double(double)>& db) {
  constexpr int32_t kSteps = 200000;
  double sum = 0.0;
  for (int32_t i = 0; i < kSteps; ++i) {
    const double v = (i + 0.5) / kSteps;
    sum += (db(top) - db(top / v)) * std::log(10.0) / 20.0;
  }
  return sum / kSteps / top / (std::numbers::pi * std::numbers::pi) * fs;
}

}  // namespace treble_knee_test

// Continued from the top read by the knee fitted over the octave below it, a roll-off lags the
// band by what Bode's relation gives for its closed-form level above the top, whatever the order,
// corner and rate (the octave read ending at 0.45 x the rate: at 44.1 kHz a 20 kHz corner lies
// above it; at 44.1 kHz a continuation that fell no further would leave out 0.7 sample of a
// fourth-order one's).
TEST(TrebleKnee, TheContinuationLagsTheBandAsTheRollOffDoes) {
  using namespace treble_knee_test;
  struct Case {
    int32_t order;  // 0: one second-order section of Q `q`
    double q, fc, fs;
  };
  const Case cases[] = {
      {2, 0.0, 15000.0, 44100.0}, {3, 0.0, 18000.0, 44100.0}, {4, 0.0, 20000.0, 44100.0},
      {4, 0.0, 15000.0, 48000.0}, {2, 0.0, 20000.0, 48000.0}, {3, 0.0, 20000.0, 48000.0},
      {3, 0.0, 15000.0, 96000.0}, {4, 0.0, 18000.0, 96000.0}, {2, 0.0, 18000.0, 96000.0},
      {6, 0.0, 16000.0, 48000.0}, {0, 1.2, 18000.0, 44100.0}, {0, 0.5, 12000.0, 48000.0},
  };
  for (const Case& c : cases) {
    const double top = 0.45 * c.fs;
    const auto level = [&](double f) {
      return c.order > 0 ? ButterworthDb(f, c.order, c.fc) : SectionDb(f, c.q, c.fc);
    };
    const Octave o = ReadOctave(top, level);
    const TrebleKnee k = FitTrebleKnee(o.hz, o.db, top, 0.0, c.fs);
    const double truth = BodeLagAboveSamples(top, c.fs, level);
    const double middle = 0.5 * (k.lagLeastSamples + k.lagMostSamples);
    std::printf(
        "[ measured ] order %d Q %.1f at %.0f Hz, %.1f kHz: n %.2f Q %.2f at %.0f Hz, "
        "lag %.3f..%.3f samples (true %.3f)\n",
        c.order, c.q, c.fc, c.fs / 1000.0, k.order, k.q, k.cornerHz, k.lagLeastSamples,
        k.lagMostSamples, truth);
    SCOPED_TRACE(::testing::Message() << "order " << c.order << " Q " << c.q << " at " << c.fc
                                      << " Hz, " << c.fs << " Hz");
    EXPECT_TRUE(k.taken);
    EXPECT_LT(k.rmsDb, 0.05);
    EXPECT_NEAR(middle, truth, 0.1);
    EXPECT_LE(k.lagMostSamples - k.lagLeastSamples, kTrebleKneeAgreementSamples);
  }
}

// Levels with no knee to take: flat with the ripple a window that cuts a peak's ringing leaves
// (0.05 dB, its period the rate over 55 samples), and a fall already on its asymptote (a
// second-order low-pass at 4 kHz, 12 dB per octave an octave above) continued by its own slope;
// neither moves the continuation (the delay is moved by the middle of the models' lags).
TEST(TrebleKnee, ALevelWithoutAKneeKeepsTheStraightContinuation) {
  using namespace treble_knee_test;
  constexpr double kRate = 44100.0, kTop = 0.45 * kRate;
  const Octave flat = ReadOctave(
      kTop, [](double f) { return 0.05 * std::cos(2.0 * std::numbers::pi * 55.0 * f / kRate); });
  const TrebleKnee none = FitTrebleKnee(flat.hz, flat.db, kTop, 0.0, kRate);
  EXPECT_FALSE(none.taken);
  EXPECT_NEAR(none.lagLeastSamples, 0.0, 0.05);
  EXPECT_NEAR(none.lagMostSamples, 0.0, 0.05);
  const Octave falling = ReadOctave(kTop, [](double f) { return SectionDb(f, 0.6, 4000.0); });
  const double slope = SectionDb(kTop / std::sqrt(2.0), 0.6, 4000.0) - SectionDb(kTop, 0.6, 4000.0);
  const TrebleKnee steady = FitTrebleKnee(falling.hz, falling.db, kTop, 2.0 * slope, kRate);
  std::printf("[ measured ] steady fall: lag %.3f..%.3f samples\n", steady.lagLeastSamples,
              steady.lagMostSamples);
  EXPECT_NEAR(0.5 * (steady.lagLeastSamples + steady.lagMostSamples), 0.0, 0.1);
  EXPECT_LE(steady.lagMostSamples - steady.lagLeastSamples, kTrebleKneeAgreementSamples);
}

// Chebyshev fifth-order low-passes (their level |H|^2 = 1 / (1 + e^2 T5(f / fc)^2) in closed
// form) near the top read: a ripple in the octave read, held by no knee or by one only within
// 0.15 dB rms, and a cliff just above it. The lag range said must hold the lag Bode's relation
// gives for the true level above the top, and is then wider than half a sample (said); once the
// knee taken at 20 kHz, 44.1 kHz, put it at 0.0-0.3 samples where it is 1.36. At 96 kHz the
// ripple and the cliff lie low in the octave read (21.6 to 43.2 kHz) and the half octave above
// them is held tightly: its continuation is placed, within 0.05 sample of that lag.
TEST(TrebleKnee, ARippleAtTheTopLeavesTheContinuationOpen) {
  using namespace treble_knee_test;
  struct Case {
    double ripple, fc, fs;
    bool open;
  } const cases[] = {{0.5, 20000.0, 44100.0, true},  {0.5, 18000.0, 44100.0, true},
                     {0.5, 15000.0, 48000.0, true},  {1.0, 20000.0, 48000.0, true},
                     {0.5, 20000.0, 96000.0, false}, {1.0, 18000.0, 96000.0, false}};
  for (const Case& c : cases) {
    const double e2 = std::pow(10.0, c.ripple / 10.0) - 1.0;
    const auto db = [&](double f) {
      const double x = f / c.fc;
      const double t = x <= 1.0 ? std::cos(5.0 * std::acos(x)) : std::cosh(5.0 * std::acosh(x));
      return -10.0 * std::log10(1.0 + e2 * t * t);
    };
    const double top = 0.45 * c.fs;
    const Octave o = ReadOctave(top, db);
    // Continued straight at the fall of the last half octave read, as the extraction does.
    const double slope = 2.0 * (db(top / std::sqrt(2.0)) - db(top));
    const TrebleKnee k = FitTrebleKnee(o.hz, o.db, top, slope, c.fs);
    const double truth = BodeLagAboveSamples(
        top, c.fs, [&](double f) { return db(f) + slope * std::log2(f / top); });
    std::printf("[ measured ] %.1f dB at %.0f Hz, %.1f kHz: miss %.2f dB, lag %.3f..%.3f, true %.3f\n",
                c.ripple, c.fc, c.fs / 1000.0, k.rmsDb, k.lagLeastSamples, k.lagMostSamples, truth);
    SCOPED_TRACE(::testing::Message() << c.ripple << " dB at " << c.fc << " Hz, " << c.fs);
    if (!c.open) {
      EXPECT_LE(k.rmsDb, kTrebleKneeTightRmsDb);
      EXPECT_LE(k.lagMostSamples - k.lagLeastSamples, kTrebleKneeAgreementSamples);
      EXPECT_NEAR(0.5 * (k.lagLeastSamples + k.lagMostSamples), truth, 0.05);
      continue;
    }
    EXPECT_GT(k.rmsDb, kTrebleKneeTightRmsDb);
    EXPECT_LE(k.lagLeastSamples, truth);
    EXPECT_GE(k.lagMostSamples, truth);
    EXPECT_GT(k.lagMostSamples - k.lagLeastSamples, kTrebleKneeAgreementSamples);
  }
}

// Sixth-order Bessel low-passes (B_6(0) / B_6(s), the coefficients of the Bessel polynomial in
// closed form, scaled to fall 3 dB at the corner): their gradual knee held the level read as a
// second- to fourth-order Butterworth knee does, whose continuation left out 0.25 to 0.5 sample of
// their lag. The lag range holds the lag Bode's relation gives for the true level above the top,
// and where it is narrow (the whole knee read, at 96 kHz) its middle is that lag.
TEST(TrebleKnee, ABesselRollOffIsContinuedAsItsOwnOrLeftOpen) {
  using namespace treble_knee_test;
  constexpr int32_t n = 6;
  double a[n + 1];
  for (int32_t k = 0; k <= n; ++k)
    a[k] = std::tgamma(2.0 * n - k + 1.0) /
           (std::pow(2.0, n - k) * std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0));
  const auto b = [&](std::complex<double> s) {
    std::complex<double> v = 0.0;
    for (int32_t k = n; k >= 0; --k) v = v * s + a[k];
    return v;
  };
  double lo = 0.1, hi = 10.0;  // |a_0 / B(jw)|^2 = 1/2 at w = lo
  for (int32_t it = 0; it < 100; ++it) {
    const double w = 0.5 * (lo + hi);
    (std::norm(a[0] / b({0.0, w})) > 0.5 ? lo : hi) = w;
  }
  for (const double fc : {20000.0, 15000.0})
    for (const double fs : {96000.0, 48000.0, 44100.0}) {
      const auto db = [&](double f) { return 20.0 * std::log10(std::abs(a[0] / b({0.0, f / fc * lo}))); };
      const double top = 0.45 * fs;
      const Octave o = ReadOctave(top, db);
      const double slope = 2.0 * (db(top / std::sqrt(2.0)) - db(top));
      const TrebleKnee k = FitTrebleKnee(o.hz, o.db, top, slope, fs);
      const double truth = BodeLagAboveSamples(
          top, fs, [&](double f) { return db(f) + slope * std::log2(f / top); });
      std::printf("[ measured ] Bessel at %.0f Hz, %.1f kHz: lag %.3f..%.3f samples (true %.3f)\n",
                  fc, fs / 1000.0, k.lagLeastSamples, k.lagMostSamples, truth);
      EXPECT_LE(k.lagLeastSamples, truth + 0.02) << fc << " " << fs;
      EXPECT_GE(k.lagMostSamples, truth - 0.02) << fc << " " << fs;
      if (k.lagMostSamples - k.lagLeastSamples <= kTrebleKneeAgreementSamples) {
        EXPECT_NEAR(0.5 * (k.lagLeastSamples + k.lagMostSamples), truth, 0.05) << fc << " " << fs;
      }
    }
}

// A level no model holds (a 3 dB notch in the octave, a breakup's peak over a roll-off, in the
// octave read last and in its upper half) is continued straight, and says that it is undescribed
// with the lag its continuation may add: from that of one falling no further to that of a fall of
// 48 dB per octave from the top read, a fall S dB per octave steeper than the straight line's
// adding (S ln 10 / 20) / (pi^2 ln 2 top) seconds (Bode's relation, the integral of log2(u / top) /
// u^2 over u > top being 1 / (top ln 2)). Levels it cannot read (too few points, less than an
// octave, a value that is no number, no rate) fit nothing: no knee, no lag.
TEST(TrebleKnee, WhatItCannotDescribeItLeavesAlone) {
  using namespace treble_knee_test;
  constexpr double kRate = 48000.0, kTop = 0.45 * kRate;
  const auto expectNothing = [](const TrebleKnee& k) {
    EXPECT_FALSE(k.taken);
    EXPECT_FALSE(k.undescribed);
    EXPECT_EQ(k.lagLeastSamples, 0.0);
    EXPECT_EQ(k.lagMostSamples, 0.0);
  };
  // The lag of a continuation falling `extra` dB per octave more than the straight one.
  const auto lagOf = [](double extra, double top, double fs) {
    return extra * std::log(10.0) / 20.0 /
           (std::numbers::pi * std::numbers::pi * std::log(2.0) * top) * fs;
  };
  const Octave notch = ReadOctave(kTop, [](double f) {
    return -3.0 * std::exp(-std::pow(std::log2(f / 15000.0) * 12.0, 2.0));
  });
  const TrebleKnee notched = FitTrebleKnee(notch.hz, notch.db, kTop, 0.0, kRate);
  EXPECT_GT(notched.rmsDb, kTrebleKneeFitRmsDb);
  EXPECT_FALSE(notched.taken);
  EXPECT_TRUE(notched.undescribed);
  EXPECT_EQ(notched.lagLeastSamples, 0.0);
  EXPECT_NEAR(notched.lagMostSamples, lagOf(48.0, kTop, kRate), 1e-3);
  // Breakups (minimum-phase peaks) over a fourth-order roll-off at 30 kHz, read at 96 kHz and
  // continued at 20 dB per octave, the fall of the last half octave: one of +8 dB, Q 10 at 25
  // kHz fills the half octave read last as well, and no model holds either; one of +7 dB, Q 9 at
  // 23 kHz leaves the roll-off above it to that half octave, which is held, and its continuation
  // lags as Bode's relation gives for the closed-form level above the top.
  constexpr double kFast = 96000.0, kFastTop = 0.45 * kFast;
  const auto breakupDb = [](double fp, double gainDb, double q) {
    return [=](double f) {
      const std::complex<double> s(0.0, f / fp);
      const double g = std::pow(10.0, gainDb / 20.0);
      return 20.0 * std::log10(std::abs((s * s + g * s / q + 1.0) / (s * s + s / q + 1.0))) +
             ButterworthDb(f, 4, 30000.0);
    };
  };
  const Octave wide = ReadOctave(kFastTop, breakupDb(25000.0, 8.0, 10.0));
  const TrebleKnee peaked = FitTrebleKnee(wide.hz, wide.db, kFastTop, 20.0, kFast);
  std::printf("[ measured ] breakup at 25 kHz: best miss %.2f dB rms, lag %.3f..%.3f samples\n",
              peaked.rmsDb, peaked.lagLeastSamples, peaked.lagMostSamples);
  EXPECT_TRUE(peaked.undescribed);
  EXPECT_FALSE(peaked.taken);
  EXPECT_NEAR(peaked.lagLeastSamples, lagOf(-20.0, kFastTop, kFast), 1e-3);
  EXPECT_NEAR(peaked.lagMostSamples, lagOf(28.0, kFastTop, kFast), 1e-3);
  const auto lower = breakupDb(23000.0, 7.0, 9.0);
  const Octave low = ReadOctave(kFastTop, lower);
  const TrebleKnee above = FitTrebleKnee(low.hz, low.db, kFastTop, 20.0, kFast);
  const double truth = BodeLagAboveSamples(
      kFastTop, kFast, [&](double f) { return lower(f) + 20.0 * std::log2(f / kFastTop); });
  std::printf("[ measured ] breakup at 23 kHz: miss %.3f dB rms, lag %.3f..%.3f (true %.3f)\n",
              above.rmsDb, above.lagLeastSamples, above.lagMostSamples, truth);
  EXPECT_FALSE(above.undescribed);
  EXPECT_LE(above.lagMostSamples - above.lagLeastSamples, kTrebleKneeAgreementSamples);
  EXPECT_NEAR(0.5 * (above.lagLeastSamples + above.lagMostSamples), truth, 0.1);
  Octave o = ReadOctave(kTop, [](double f) { return ButterworthDb(f, 4, 20000.0); });
  expectNothing(
      FitTrebleKnee(std::span(o.hz).first(7), std::span(o.db).first(7), kTop, 0.0, kRate));
  expectNothing(
      FitTrebleKnee(std::span(o.hz).last(40), std::span(o.db).last(40), kTop, 0.0, kRate));
  expectNothing(FitTrebleKnee(o.hz, o.db, kTop, 0.0, 0.0));
  expectNothing(FitTrebleKnee(o.hz, o.db, 0.0, 0.0, kRate));
  o.db[30] = std::numeric_limits<float>::quiet_NaN();
  expectNothing(FitTrebleKnee(o.hz, o.db, kTop, 0.0, kRate));
}

}  // namespace
}  // namespace kv
