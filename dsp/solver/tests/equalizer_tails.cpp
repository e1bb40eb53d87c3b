// The bass tail read from a measured phase's lead, on leads made in the test by the Bode
// gain-phase integral of closed-form all-pole high-passes below the anchor (a far finer sum than
// the reader's own), with delays of either sign added: the order and the level beyond the grid
// are recovered, and a lead no minimum-phase tail gives is refused. The bass tail read from a
// level alone, on closed-form Bessel and Butterworth high-passes in single precision.
#include "dsp/solver/equalizer_tails.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kv {
namespace {

using TailCd = std::complex<double>;
constexpr double kTailTestPi = 3.141592653589793;
constexpr double kTailTestAnchorHz = 20.56;

// A high-pass of order `order` at fc: a second-order section of quality q (q 0: Butterworth of
// the whole order) times the Butterworth of the rest, all at fc.
struct ClosedHighPass {
  int32_t order;
  double q;
  double fc;
  TailCd At(double f) const {
    const TailCd s(0.0, f / fc);
    TailCd h = 1.0;
    int32_t rest = order;
    if (q > 0.0 && order >= 2) {
      h *= s * s / (s * s + s / q + 1.0);
      rest -= 2;
    }
    for (int32_t k = 0; k < rest; k++)
      h *= s / (s - std::polar(1.0, kTailTestPi / 2.0 + kTailTestPi * (2 * k + 1) / (2.0 * rest)));
    return h;
  }
  double LevelNp(double f) const {
    return std::log(std::abs(At(f)) / std::abs(At(kTailTestAnchorHz)));
  }
};

// The lead at f of the deficit below the anchor, `deficit` nepers at the points `below`, by the
// Bode integral (2 f / pi) Int d(f') / (f'^2 - f^2) df' summed by the midpoint rule in ln f'
// over 40 nepers in steps of 1/200 (the reader sums in steps of 1/10 over 20).
constexpr double kLeadStep = 5e-3;
constexpr int32_t kLeadPoints = 8000;
double BodeLead(double f, const std::vector<double>& below, const std::vector<double>& deficit) {
  double sum = 0.0;
  for (size_t j = 0; j < below.size(); j++)
    sum += deficit[j] * below[j] * kLeadStep / (below[j] * below[j] - f * f);
  return 2.0 * f / kTailTestPi * sum;
}

BassPhaseWindow WindowOf(const ClosedHighPass& hp, double delayS, double modelSlopeDb,
                         double turn = 0.0) {
  BassPhaseWindow w;
  w.anchorHz = kTailTestAnchorHz;
  const auto model = [&](double f) {
    return -modelSlopeDb * std::log2(kTailTestAnchorHz / f) / 8.685889638;
  };
  std::vector<double> below(kLeadPoints), deficit(kLeadPoints);
  for (int32_t j = 0; j < kLeadPoints; j++) {
    below[size_t(j)] = kTailTestAnchorHz * std::exp(-(j + 0.5) * kLeadStep);
    deficit[size_t(j)] = hp.LevelNp(below[size_t(j)]) - model(below[size_t(j)]);
  }
  for (double f = kTailTestAnchorHz; f <= 4.0 * kTailTestAnchorHz; f *= std::exp2(1.0 / 75.0)) {
    if (f <= std::sqrt(2.0) * kTailTestAnchorHz) {
      w.levelHz.push_back(f);
      w.levelNp.push_back(hp.LevelNp(f));
    }
    if (f < 1.25 * kTailTestAnchorHz) continue;
    w.phaseHz.push_back(f);
    w.lead.push_back(BodeLead(f, below, deficit) - 2.0 * kTailTestPi * f * delayS + turn);
  }
  return w;
}

// Fourth-order Butterworths at 10 and 15 Hz, a second-order one at 12 Hz, second-order sections
// of Q 2 at 15 Hz and of Q 0.5 at 18 Hz, a third order of Q 1 at 10 Hz: each lead, against a model
// flat below the anchor or falling at 12 dB/Oct, with a delay of 0, +2 or -2 ms, gives back the
// order and the level to two octaves below the anchor within 0.3 dB (the lead fixes the
// deficit's integral over f and little of its shape: a third order of Q 1 at 10 Hz is read
// 0.26 dB deep at 7 Hz, where it falls 9 dB).
TEST(EqualizerBassTailFromPhase, ReadsTheOrderAndLevelOfAClosedFormTail) {
  struct Case {
    ClosedHighPass hp;
    double delayMs;
    double modelSlopeDb;
  };
  const Case cases[] = {
      {{4, 0.0, 10.0}, 0.0, 0.0},  {{4, 0.0, 15.0}, 2.0, 12.0}, {{2, 0.0, 12.0}, -2.0, 0.0},
      {{2, 2.0, 15.0}, 0.0, 12.0}, {{2, 0.5, 18.0}, 2.0, 0.0},  {{3, 1.0, 10.0}, -2.0, 12.0},
  };
  for (const Case& c : cases) {
    char name[96];
    std::snprintf(name, sizeof name, "order %d Q %.1f at %.0f Hz, %.0f ms, model %.0f dB/Oct",
                  c.hp.order, c.hp.q, c.hp.fc, c.delayMs, c.modelSlopeDb);
    SCOPED_TRACE(name);
    const BassPhaseWindow w = WindowOf(c.hp, c.delayMs * 1e-3, c.modelSlopeDb);
    double rms = -1.0;
    const TailReading read = ReadBassTailFromPhase(
        w,
        [&](double f) { return -c.modelSlopeDb * std::log2(kTailTestAnchorHz / f) / 8.685889638; },
        0.01, &rms);
    ASSERT_TRUE(read.known) << rms;
    EXPECT_EQ(read.order, c.hp.order);
    EXPECT_LT(rms, 0.002);
    for (const double u : {1.0, 2.0, 4.0, 8.0, 16.0}) {
      const double f = kTailTestAnchorHz / std::sqrt(u);
      const double got = -5.0 * std::log10(read.At(u) / read.At(1.0)) * 2.0;
      const double want = 20.0 * c.hp.LevelNp(f) / std::log(10.0);
      EXPECT_NEAR(got, want, 0.3) << f << " Hz";
    }
  }
}

// A lead that no roll-off below the anchor gives (the fourth order at 10 Hz turned by a constant
// 30 degrees: a minimum-phase tail's lead falls away as 1 / f) is refused: no tail known, and the
// rms error said is the one beyond the limit. A window without points is refused at once.
TEST(EqualizerBassTailFromPhase, RefusesALeadNoTailGives) {
  const ClosedHighPass hp{4, 0.0, 10.0};
  const BassPhaseWindow w = WindowOf(hp, 0.0, 0.0, 30.0 * kTailTestPi / 180.0);
  double rms = -1.0;
  const TailReading read = ReadBassTailFromPhase(
      w, [](double) { return 0.0; }, 0.01, &rms);
  EXPECT_FALSE(read.known);
  EXPECT_GE(rms, 0.01);
  const TailReading none = ReadBassTailFromPhase(
      BassPhaseWindow{}, [](double) { return 0.0; }, 0.01, &rms);
  EXPECT_FALSE(none.known);
  EXPECT_TRUE(std::isinf(rms));
}

// A Bessel high-pass of order n at fc (its -3 dB corner): B_n(0) / B_n(w fc / (j f)) with the
// reverse Bessel polynomial's coefficients (2n - k)! / (2^(n - k) k! (n - k)!) and w where the
// low-pass's level is 1/2, by bisection.
double BesselHighPassDb(int32_t n, double f, double fc) {
  std::array<double, 9> a{};
  for (int32_t k = 0; k <= n; k++)
    a[size_t(k)] = std::tgamma(2.0 * n - k + 1.0) /
                   (std::pow(2.0, n - k) * std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0));
  const auto lowPass = [&](TailCd s) {
    TailCd b = 0.0;
    for (int32_t k = n; k >= 0; k--) b = b * s + a[size_t(k)];
    return a[0] / b;
  };
  double lo = 0.1, hi = 10.0;
  for (int32_t i = 0; i < 100; i++) {
    const double mid = 0.5 * (lo + hi);
    (std::norm(lowPass(TailCd(0.0, mid))) > 0.5 ? lo : hi) = mid;
  }
  return 20.0 * std::log10(std::abs(lowPass(0.5 * (lo + hi) * TailCd(0.0, -fc / f))));
}

// The level alone of a high-pass whose corner lies at or below the anchor, in single precision
// at 90 dB on a grid of 75 points per octave, under a set 12 dB/Oct: a Bessel high-pass of the
// third or fourth order at 12 to 25 Hz is no second order (it misses that by far more than its
// own order misses the noise), so its bass goes on as its own order, read as known or, where a
// steeper one fits as well, as read: a level within 0.02 dB of the closed form an octave below
// the anchor. A second-order Butterworth at 12 Hz,
// which the set order fits, is read as known or kept as set; the same Bessel levels with a
// 0.02 dB ripple, too rough to tell the orders apart, keep the set order too.
TEST(EqualizerBassTailFromLevel, ALevelThatContradictsTheSetOrderGoesOnAsRead) {
  struct Case {
    int32_t order;
    double fc;
    bool bessel;
    double rippleDb;
    bool contradicts;  // the level contradicts the set second order
  };
  const Case cases[] = {{3, 12.0, true, 0.0, true},   {3, 16.0, true, 0.0, true},
                        {4, 12.0, true, 0.0, true},   {4, 25.0, true, 0.0, true},
                        {2, 12.0, false, 0.0, false}, {4, 12.0, true, 0.02, false},
                        {4, 25.0, true, 0.02, false}};
  constexpr int32_t kPoints = 160;
  std::array<float, kPoints> grid{}, level{};
  for (const Case& c : cases) {
    char name[96];
    std::snprintf(name, sizeof name, "%s order %d at %.0f Hz, ripple %.2f dB",
                  c.bessel ? "Bessel" : "Butterworth", c.order, c.fc, c.rippleDb);
    SCOPED_TRACE(name);
    const auto db = [&](double f) {
      if (c.bessel) return BesselHighPassDb(c.order, f, c.fc);
      return -10.0 * std::log10(1.0 + std::pow(c.fc / f, 2.0 * c.order));
    };
    for (int32_t k = 0; k < kPoints; k++) {
      grid[size_t(k)] = float(kTailTestAnchorHz * std::exp2(k / 75.35));
      const double ripple = c.rippleDb * std::sin(2.4 * k);
      level[size_t(k)] = float(90.0 + db(grid[size_t(k)]) + ripple);
    }
    const TailReading read = ReadTail(grid.data(), level.data(), 0, kPoints - 1, true, 2);
    if (!c.contradicts) {
      EXPECT_FALSE(read.asRead);
      EXPECT_TRUE(read.known || read.asSet);
      if (!read.known) {
        EXPECT_EQ(read.order, 2);
      }
      continue;
    }
    EXPECT_TRUE(read.known || read.asRead);
    EXPECT_EQ(read.order, c.order);
    for (const double octaves : {0.5, 1.0}) {
      const double u = std::exp2(2.0 * octaves);
      const double got = -10.0 * std::log10(read.At(u) / read.At(1.0));
      const double f = kTailTestAnchorHz * std::exp2(-octaves);
      EXPECT_NEAR(got, db(f) - db(kTailTestAnchorHz), 0.02) << f << " Hz";
    }
  }
}

}  // namespace
}  // namespace kv
