// The equalizer on records that hold their level alone, and on in-band notches: drivers written
// as products of analog sections (a sealed box, Butterworth and Chebyshev high-passes,
// Butterworth low-passes at 3 to 20 kHz, dips, peaks, shelves and notches in band). The minimum
// phase derived from the level is judged against the closed form's own phase (each section is
// minimum phase, so the product's phase is the driver's); the taps' own transform times the
// closed-form driver against the flat target times the roll-offs and fills the screen states,
// each section of those written here from its textbook form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "dsp/solver/equalizer_solve.h"
#include "dsp/solver/tests/equalizer_fixture.h"

namespace kv::equalizer_solve_test {
namespace {

// A Chebyshev high-pass of order n and `rippleDb` at fc: the low-pass prototype's poles
// -sinh(v) sin(t_k) + j cosh(v) cos(t_k), t_k = (2k - 1) pi / (2n), v = asinh(1 / eps) / n, with
// s -> 2 pi fc / s (the phase alone is judged, so the gain's constant is left at 1).
Cd ChebyshevHighPass(int32_t n, double rippleDb, double f, double fc) {
  const double eps = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
  const double v = std::asinh(1.0 / eps) / n;
  const Cd s(0.0, -fc / f);  // 1 / (j f / fc)
  Cd h = 1.0;
  for (int32_t k = 1; k <= n; k++) {
    const double t = (2.0 * k - 1.0) * kPi / (2.0 * n);
    const Cd p(-std::sinh(v) * std::sin(t), std::cosh(v) * std::cos(t));
    h *= -p / (s - p);
  }
  return h;
}

// A Bessel high-pass of order n (1 to 8) with its -3 dB corner at fc: the reverse Bessel
// polynomial B_n(s) = sum a_k s^k, a_k = (2n - k)! / (2^(n - k) k! (n - k)!), the low-pass
// B_n(0) / B_n(w s) with w the frequency where its level is 1/2 (found by bisection), and
// s -> fc / (j f) for the high-pass.
struct BesselHighPass {
  int32_t order = 2;
  double hz = 20.0;
  std::array<double, 9> a{};
  double w = 1.0;
  BesselHighPass(int32_t n, double fc) : order(n), hz(fc) {
    const auto factorial = [](int32_t k) { return std::tgamma(double(k) + 1.0); };
    for (int32_t k = 0; k <= n; k++)
      a[size_t(k)] =
          factorial(2 * n - k) / (std::pow(2.0, n - k) * factorial(k) * factorial(n - k));
    double lo = 0.1, hi = 10.0;
    for (int32_t i = 0; i < 200; i++) {
      const double mid = 0.5 * (lo + hi);
      (std::norm(LowPass(Cd(0.0, mid))) > 0.5 ? lo : hi) = mid;
    }
    w = 0.5 * (lo + hi);
  }
  Cd LowPass(Cd s) const {
    Cd b = 0.0;
    for (int32_t k = order; k >= 0; k--) b = b * s + a[size_t(k)];
    return a[0] / b;
  }
  Cd operator()(double f) const { return LowPass(w * Cd(0.0, -hz / f)); }
};

// The sealed box of the issue (Q 0.9 at 90 Hz) under a Butterworth low-pass of order lpOrder at
// lpHz, with a section in band: a peak or dip of `db` and quality q at hz (EqPeak), a first-order
// shelf of `shelfDb` at shelfHz, or in place of the box a Chebyshev high-pass (0.5 dB, order
// chebyshev) at 30 Hz.
struct LevelDriver {
  int32_t lpOrder = 2;
  double lpHz = 18000.0;
  double hz = 0.0, db = 0.0, q = 0.0;
  double shelfHz = 0.0, shelfDb = 0.0;
  int32_t chebyshev = 0;
  Cd operator()(double f) const {
    Cd h = chebyshev > 0 ? ChebyshevHighPass(chebyshev, 0.5, f, 30.0) : EqHighPass2(f, 90.0, 0.9);
    if (lpOrder > 0) h *= EqButterworthLowPass(lpOrder, f, lpHz);
    if (hz > 0.0) h *= EqPeak(f, hz, db, q);
    if (shelfHz > 0.0) h *= EqShelf(f, shelfHz, shelfDb);
    return h;
  }
  std::string Name() const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s x LP%d %.0f Hz x section %+.1f dB Q %.1f %.0f Hz x shelf %+.0f dB %.0f Hz",
                  chebyshev > 0 ? ("Chebyshev HP" + std::to_string(chebyshev)).c_str() : "sealed",
                  lpOrder, lpHz, db, q, hz, shelfDb, shelfHz);
    return text;
  }
};

// The fills the screen names for output 1, read back from its text: ", Notch At 1002 Hz Filled
// By 0.74 dB, Q 45.00", each a cut of the Q-parametric family (1 - x^2 + j x / Q) / (1 - x^2 +
// j x / (Q r^2)), x = f / fc, r = 10^(-depth / 40): 10^(-depth / 20) at fc.
struct StatedFill {
  double hz = 0.0, depth = 0.0, q = 0.0;
  Cd At(double f) const {
    const double r = std::pow(10.0, -depth / 40.0);
    const double x = f / hz;
    return Cd(1.0 - x * x, x / q) / Cd(1.0 - x * x, x / (q * r * r));
  }
};
std::vector<StatedFill> ReadStatedFills(const std::string& said) {
  std::vector<StatedFill> fills;
  for (size_t at = said.find("Notch At "); at != std::string::npos;
       at = said.find("Notch At ", at + 1)) {
    StatedFill fill;
    if (std::sscanf(said.c_str() + at, "Notch At %lf Hz Filled By %lf dB, Q %lf", &fill.hz,
                    &fill.depth, &fill.q) == 3)
      fills.push_back(fill);
  }
  return fills;
}

// The lead at f Hz that one order of roll-off placed at the anchor fa gives over a level flat
// below it, in degrees: by the Bode integral, (2 f / pi) Int ln(f' / fa) / (f'^2 - f^2) df' over
// 0..fa (f' = fa e^-t). A pole leads the more at 50 Hz the nearer it lies to the anchor, and one
// above it would bend the level the record holds: each order a level leaves open adds about this
// at most, the yardstick the bound's looseness is held to.
double OneOrderLeadDegrees(double f, double fa) {
  constexpr int32_t kSteps = 4000;
  constexpr double kSpan = 40.0;  // nepers below the anchor
  double sum = 0.0;
  for (int32_t k = 0; k < kSteps; k++) {
    const double t = (k + 0.5) * kSpan / kSteps;
    const double x = fa * std::exp(-t);
    sum += -t * x * (kSpan / kSteps) / (x * x - f * f);
  }
  return 2.0 * f / kPi * sum * 180.0 / kPi;
}

// What output 1's bound line says against the truth (the taps' own transform times the closed
// form against the flat target times the stated roll-offs, `truth` its largest miss from 50 Hz):
// the bound covers the truth, and over the octave above the point it names (the lead of a tail
// below the grid falls as 1 / f) the truth plays within 5 degrees; and
// it is no looser than the truth plus the most the orders the level leaves open (from the one
// the tail line names to the eighth) can lead at 50 Hz, one order at the anchor each, plus
// 5 degrees. Returns the bound (0 where no line is said).
template <typename Driver>
double ExpectBoundCoversTheTruth(const std::vector<double>& taps, const Driver& driver,
                                 const PlayedTruth& truth) {
  const std::string said = EqualizerPhaseBoundText(1);
  if (said.empty()) return 0.0;
  double belowHz = 0.0, bound = 0.0;
  EXPECT_EQ(std::sscanf(said.c_str(),
                        "Driver 1: Phase Below %lf Hz Uncertain Up To %lf Deg (Tail Order Unknown)",
                        &belowHz, &bound),
            2)
      << said;
  const std::string tails = EqualizerTailOrderText(1);
  double anchorHz = 0.0;
  int32_t slope = 0;
  EXPECT_EQ(std::sscanf(tails.c_str(), "Driver 1: Tail Order Unknown Below %lf Hz, %d dB/Oct",
                        &anchorHz, &slope),
            2)
      << tails;
  EXPECT_GE(bound, truth.deg) << said;
  const int32_t open = 8 - slope / 6;
  EXPECT_LE(bound, truth.deg + open * OneOrderLeadDegrees(50.0, anchorHz) + 5.0) << said;
  const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    if (f < belowHz || f > 2.0 * belowHz || f > 10000.0) continue;
    const Cd got =
        solver_test::RealisedWithoutDesignDelay(taps, f, StreamSampleRateHz()) * driver(f);
    EXPECT_LT(PhaseDifference(got, EqNetworkAt(kEqWire, f, 1) * stated.At(f)), 5.0)
        << said << " at " << f << " Hz";
  }
  return bound;
}

class EqualizerLevelOnly : public EqualizerSolve {
 protected:
  // Solves output 1 for `driver` at the rate of `rateIndex`, its record's complex pair cleared
  // where `levelOnly`; the played miss of link 1's taps times the closed form against the flat
  // target times the stated roll-offs and fills, from 50 Hz to 10 kHz.
  template <typename Driver>
  PlayedTruth Solve(const Driver& driver, int32_t rateIndex, bool levelOnly) {
    SetStreamSampleRateIndex(rateIndex);
    ResetEqualizerSettings();
    EqualizerSettings.output_link[0] = 1.0f;
    SetDriverResponse(*CurrentDriverRecord, driver);
    if (levelOnly) {
      std::fill_n(CurrentDriverRecord->curves.spl_real, kGridPoints, 0.0f);
      std::fill_n(CurrentDriverRecord->curves.spl_imag, kGridPoints, 0.0f);
    }
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
    const std::string said = EqualizerBoostLimitText(1);
    const std::vector<StatedFill> fills = ReadStatedFills(said);
    const auto withFills = [&](double f) {
      Cd h = driver(f);
      for (const StatedFill& fill : fills) h /= fill.At(f);
      return h;
    };
    return PlayedAgainstStated(LinkTaps(b_, 1), withFills, ReadStatedRollOffs(said), 0.0,
                               StreamSampleRateHz());
  }
};

// The class the issue names: the sealed box (Q 0.9, 90 Hz) under a second-order 18 kHz low-pass
// with one dip of -2 to -8 dB, Q 1 to 3, at 1 to 3 kHz, each with its level alone. Its treble
// tail was read as a fifth order (the dip's skirt over the fit's two octaves taken for roll-off)
// and the minimum phase of its level lagged the driver's by up to 57 degrees at 12.7 kHz; now
// the minimum phase is the closed form's within a degree from 50 Hz to 10 kHz over the whole
// class, with both tails read (no tail line). The same within a degree for the neighbours of
// the class: low-passes of the first to the fourth order at 3, 8 and 20 kHz, a +4 dB peak, a
// -3 dB shelf, and Chebyshev high-passes of the second and fourth order under the dip.
TEST_F(EqualizerLevelOnly, TheMinimumPhaseOfALevelIsTheDriversOwn) {
  std::vector<LevelDriver> drivers;
  for (const double hz : {1000.0, 1500.0, 2000.0, 2500.0, 3000.0})
    for (const double db : {-2.0, -5.0, -8.0})
      for (const double q : {1.0, 2.0, 3.0}) drivers.push_back({2, 18000.0, hz, db, q});
  for (const auto& [order, hz] :
       {std::pair{1, 3000.0}, std::pair{2, 8000.0}, std::pair{3, 20000.0}, std::pair{4, 8000.0}})
    drivers.push_back({order, hz, 1500.0, -6.0, 2.0});
  drivers.push_back({2, 18000.0, 2000.0, 4.0, 2.0});
  drivers.push_back({2, 18000.0, 0.0, 0.0, 0.0, 1500.0, -3.0});
  drivers.push_back({2, 18000.0, 2000.0, -6.0, 2.0, 0.0, 0.0, 2});
  drivers.push_back({2, 18000.0, 2000.0, -6.0, 2.0, 0.0, 0.0, 4});
  SetStreamSampleRateIndex(kEqRate48kIndex);
  double worst = 0.0;
  for (const LevelDriver& driver : drivers) {
    SCOPED_TRACE(driver.Name());
    SetDriverResponse(*CurrentDriverRecord, driver);
    std::fill_n(CurrentDriverRecord->curves.spl_real, kGridPoints, 0.0f);
    std::fill_n(CurrentDriverRecord->curves.spl_imag, kGridPoints, 0.0f);
    ASSERT_EQ(ComputeDriverMinimumPhaseResponse(0), 0);
    double deg = 0.0;
    for (int32_t i = 0; i < kGridPoints; i++) {
      const double f = FrequencyGrid[i];
      if (f >= 50.0 && f <= 10000.0)
        deg = std::max(deg, PhaseDifference(EqMinimumPhase(i), driver(f)));
    }
    worst = std::max(worst, deg);
    EXPECT_LT(deg, 1.0);
    EXPECT_EQ(EqualizerTailOrderText(1), "");
  }
  std::printf("[ measured ] %zu level-only drivers: minimum phase within %.2f deg of the driver\n",
              drivers.size(), worst);
}

// The taps of such records, at 44.1, 48 and 96 kHz, level alone and with the measured phase:
// the taps' transform times the closed-form driver plays the flat target times the stated
// roll-offs within 0.5 dB / 5 degrees from 50 Hz to 10 kHz, the screen says no miss (a level
// alone once played 35 to 117 degrees off at 9.9 kHz while the miss line said 0.02 degrees),
// and a level alone says which phase stood in for the measured one.
TEST_F(EqualizerLevelOnly, LevelOnlyDriversPlayTheTarget) {
  const LevelDriver drivers[] = {
      {2, 18000.0, 1000.0, -8.0, 3.0},
      {2, 18000.0, 1500.0, -5.0, 2.0},
      {2, 18000.0, 2000.0, -2.0, 2.0},
      {2, 18000.0, 2000.0, -6.0, 2.0},
      {2, 18000.0, 3000.0, -8.0, 1.0},
      {2, 18000.0, 2500.0, -5.0, 3.0},
      {1, 3000.0, 1500.0, -6.0, 2.0},
      {4, 8000.0, 1500.0, -6.0, 2.0},
      {2, 18000.0, 2000.0, 4.0, 2.0},
      {2, 18000.0, 0.0, 0.0, 0.0, 1500.0, -3.0},
      {2, 18000.0, 2000.0, -6.0, 2.0, 0.0, 0.0, 4},
  };
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  int32_t n = 0;
  for (const LevelDriver& driver : drivers) {
    const bool levelOnly = n % 4 != 3;
    const int32_t rateIndex = 4 + n++ % 3;
    SCOPED_TRACE(driver.Name() + (levelOnly ? ", level only" : ", measured phase") + " at rate " +
                 std::to_string(rateIndex));
    const PlayedTruth t = Solve(driver, rateIndex, levelOnly);
    std::printf("[ measured ] %s: played %.3f dB %.2f deg; %s %s\n", driver.Name().c_str(), t.db,
                t.deg, EqualizerPlayedMissText(1).c_str(), EqualizerTailOrderText(1).c_str());
    EXPECT_LT(t.db, 0.5);
    EXPECT_LT(t.deg, 5.0);
    EXPECT_EQ(EqualizerPlayedMissText(1), "");
    EXPECT_EQ(EqualizerTailOrderText(1), "");
    EXPECT_EQ(EqualizerPhaseBoundText(1), "");
    EXPECT_EQ(EqualizerAssumedPhaseText(1),
              levelOnly ? "Driver 1: No Measured Phase: Played Against The Minimum Phase Of Its SPL"
                        : "");
    EXPECT_LE(PlayedBoostDb(LinkTaps(b_, 1)), 12.0);
  }
}

// Bessel high-passes of the second to the eighth order at 12 to 32 Hz, their level alone, at
// 44.1, 48 and 96 kHz: the corner lies at or near the grid's first point, and a third or higher
// order shows itself in the level there by parts in a million. The second to the fourth order
// play the flat target times the stated roll-offs within 0.5 dB / 5 degrees from 50 Hz to 10 kHz
// (the 12 dB/Oct set slope standing in for an order the level contradicts once played 5.7 to
// 19.9 degrees off while the miss line said a fraction of a degree). A higher order at a low
// corner is one the single-precision level cannot settle: all-pole fits of several orders meet it
// within its noise and lead the phase at 50 Hz by tens of degrees apart, so no phase the level
// gives can be the driver's (the fifth to the eighth order at 12 to 32 Hz once played 6.2 to 20.5
// degrees off with the miss line silent). Every such driver is said with the tail line (the slope
// the level read, at most its own order's) and, where the orders the level allows play more than
// 5 degrees apart, with the bound over them, which covers what plays and is no looser than the
// orders it leaves open can lead; every driver without that line plays or says its miss within
// 10 %.
TEST_F(EqualizerLevelOnly, LevelOnlyBesselHighPassesPlayOrSayTheirMiss) {
  std::vector<BesselHighPass> drivers;
  // Every corner of the second to the fourth order; of the fifth to the eighth every other one
  // (12, 20 and 32 Hz of the even orders, 16 and 25 Hz of the odd).
  const std::array<double, 5> corners{12.0, 16.0, 20.0, 25.0, 32.0};
  for (int32_t order = 2; order <= 8; order++)
    for (size_t k = 0; k < corners.size(); k++)
      if (order <= 4 || (size_t(order) + k) % 2 == 0) drivers.push_back({order, corners[k]});
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  int32_t n = 0, unread = 0, bounded = 0;
  double worstRatio = 0.0;
  for (const BesselHighPass& driver : drivers) {
    const int32_t rateIndex = 4 + n++ % 3;
    char name[64];
    std::snprintf(name, sizeof name, "Bessel HP%d %.0f Hz at rate %d", driver.order, driver.hz,
                  rateIndex);
    SCOPED_TRACE(name);
    const PlayedTruth t = Solve(driver, rateIndex, true);
    const std::string tails = EqualizerTailOrderText(1);
    const std::string bound = EqualizerPhaseBoundText(1);
    std::printf("[ measured ] %s: played %.3f dB %.2f deg; %s %s %s\n", name, t.db, t.deg,
                tails.c_str(), EqualizerPlayedMissText(1).c_str(), bound.c_str());
    const std::vector<double> taps = LinkTaps(b_, 1);
    EXPECT_LE(PlayedBoostDb(taps), 12.0);
    if (driver.order <= 4) {
      EXPECT_LT(t.db, 0.5);
      EXPECT_LT(t.deg, 5.0);
      EXPECT_EQ(EqualizerPlayedMissText(1), "");
    }
    // An order the level leaves open is said with the slope that went on in its place, and the
    // phase it leaves open with its bound; where the level settles it, what the taps play is said.
    const double stated = ExpectBoundCoversTheTruth(taps, driver, t);
    if (stated == 0.0) ExpectMissSaidOrPlayed(t.db, t.deg);
    if (tails.empty()) {
      EXPECT_EQ(bound, "");
      continue;
    }
    unread++;
    bounded += stated > 0.0;
    worstRatio = std::max(worstRatio, stated / std::max(t.deg, 5.0));
    const int32_t slope = 6 * std::clamp(driver.order, 2, 7);
    EXPECT_TRUE(tails.starts_with("Driver 1: Tail Order Unknown Below 21 Hz, ")) << tails;
    EXPECT_TRUE(tails.ends_with(" dB/Oct As Read") || tails.ends_with("12 dB/Oct As Set")) << tails;
    int32_t said = 0;
    EXPECT_EQ(std::sscanf(tails.c_str(), "Driver 1: Tail Order Unknown Below 21 Hz, %d", &said), 1);
    EXPECT_LE(said, slope) << tails;
  }
  std::printf(
      "[ measured ] %zu Bessel high-passes, %d with the bass order not read, %d with its "
      "phase bounded, at most %.1f times the miss played (or 5 deg)\n",
      drivers.size(), unread, bounded, worstRatio);
  // With their measured phase the steepest at the lowest corners play or say their miss, and say
  // no bound: the phase is the driver's, judged as it was measured.
  for (const BesselHighPass& driver : {BesselHighPass{6, 12.0}, BesselHighPass{8, 20.0}}) {
    SCOPED_TRACE("Bessel HP" + std::to_string(driver.order) + ", measured phase");
    const PlayedTruth t = Solve(driver, kEqRate48kIndex, false);
    std::printf(
        "[ measured ] Bessel HP%d %.0f Hz, measured phase: played %.3f dB %.2f deg; %s %s\n",
        driver.order, driver.hz, t.db, t.deg, EqualizerTailOrderText(1).c_str(),
        EqualizerPlayedMissText(1).c_str());
    ExpectMissSaidOrPlayed(t.db, t.deg);
    EXPECT_EQ(EqualizerAssumedPhaseText(1), "");
    EXPECT_EQ(EqualizerPhaseBoundText(1), "");
  }
}

// The rest of the class, high-passes whose corner lies at or near the grid's first point with
// their level alone: Butterworths, a Q 1 section under the Butterworth of the rest, and 0.5 dB
// Chebyshevs, of the second to the sixth order at 10 to 28 Hz (every other corner of each),
// at 44.1, 48 and 96 kHz. A sixth-order Butterworth at 10 Hz bends the level by parts in ten
// thousand and was read as flat, 44 degrees off at 50 Hz with nothing said; a fifth order at
// 14 Hz was played against the set 12 dB/Oct, 38 degrees off. Every one from 14 Hz up plays
// within 0.5 dB / 5 degrees; every one at 10 Hz plays, says its miss within 10 %, or says the
// bass order was not read, with the bound of the phase that leaves open where it passes 5
// degrees (judged as the Bessel table judges it). An order read says no bound.
TEST_F(EqualizerLevelOnly, LevelOnlyHighPassesAtTheGridsBottomPlayOrSayIt) {
  struct Case {
    int32_t kind;  // 0 Butterworth, 1 a Q 1 section, 2 Chebyshev
    int32_t order;
    double hz;
    Cd operator()(double f) const {
      if (kind == 2) return ChebyshevHighPass(order, 0.5, f, hz);
      return EqTableDriver{order, kind == 1 ? 1.0 : 0.0, hz, 0, 0.0}(f);
    }
  };
  std::vector<Case> cases;
  const std::array<double, 4> corners{10.0, 14.0, 20.0, 28.0};
  for (int32_t kind = 0; kind < 3; kind++)
    for (int32_t order = 2; order <= 6; order++)
      for (size_t k = 0; k < corners.size(); k++)
        if ((size_t(kind + order) + k) % 2 == 0) cases.push_back({kind, order, corners[k]});
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  int32_t n = 0;
  for (const Case& c : cases) {
    const int32_t rateIndex = 4 + n++ % 3;
    char name[80];
    std::snprintf(name, sizeof name, "%s HP%d %.0f Hz at rate %d",
                  std::array{"Butterworth", "Q 1", "Chebyshev"}[size_t(c.kind)], c.order, c.hz,
                  rateIndex);
    SCOPED_TRACE(name);
    const PlayedTruth t = Solve(c, rateIndex, true);
    const std::string tails = EqualizerTailOrderText(1);
    std::printf("[ measured ] %s: played %.3f dB %.2f deg; %s %s %s\n", name, t.db, t.deg,
                tails.c_str(), EqualizerPlayedMissText(1).c_str(),
                EqualizerPhaseBoundText(1).c_str());
    const std::vector<double> taps = LinkTaps(b_, 1);
    EXPECT_LE(PlayedBoostDb(taps), 12.0);
    if (c.hz >= 14.0) {
      EXPECT_LT(t.db, 0.5);
      EXPECT_LT(t.deg, 5.0);
    }
    const std::string bound = EqualizerPhaseBoundText(1);
    if (tails.empty()) {
      ExpectMissSaidOrPlayed(t.db, t.deg);
      EXPECT_EQ(bound, "");
    } else {
      EXPECT_TRUE(tails.starts_with("Driver 1: Tail Order Unknown Below 21 Hz, ")) << tails;
      if (ExpectBoundCoversTheTruth(taps, c, t) == 0.0) ExpectMissSaidOrPlayed(t.db, t.deg);
    }
  }
}

// A narrow notch in band (Q 10 at 1 kHz on the sealed box, at 48 kHz) asks a boost past the
// limit where it is, not at an end: -12 dB once rolled the target off below 487 Hz, -12.5 dB
// above 1530 Hz, -15 dB above 986 Hz. Each depth from -11.5 to -20 dB, and notches at 300 Hz
// (Q 5, -18 dB) and 5 kHz (Q 8, -16 dB) at the other rates, keeps both band ends: no roll-off
// inside the band (the bass one below 50 Hz, no treble one), the excess held by fills the
// screen names, and the taps play the flat target times the stated roll-offs and fills through
// the closed-form driver within 0.5 dB / 5 degrees from 50 Hz to 10 kHz, at most +12 dB.
TEST_F(EqualizerLevelOnly, ANotchInBandIsFilledWhereItIs) {
  struct Case {
    LevelDriver driver;
    int32_t rateIndex;
  };
  std::vector<Case> cases;
  for (const double db : {-11.5, -12.0, -12.5, -15.0, -20.0})
    cases.push_back({{0, 0.0, 1000.0, db, 10.0}, kEqRate48kIndex});
  cases.push_back({{2, 18000.0, 300.0, -18.0, 5.0}, 4});
  cases.push_back({{2, 18000.0, 5000.0, -16.0, 8.0}, 6});
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver.Name());
    const PlayedTruth t = Solve(c.driver, c.rateIndex, false);
    const std::string said = EqualizerBoostLimitText(1);
    std::printf("[ measured ] %s: played %.3f dB %.2f deg; %s %s\n", c.driver.Name().c_str(), t.db,
                t.deg, said.c_str(), EqualizerPlayedMissText(1).c_str());
    const StatedRollOffs stated = ReadStatedRollOffs(said);
    EXPECT_EQ(stated.highOrder, 0) << said;
    EXPECT_LT(stated.lowHz, 50.0) << said;
    const std::vector<StatedFill> fills = ReadStatedFills(said);
    if (c.driver.db <= -12.0) {
      ASSERT_EQ(fills.size(), 1u) << said;
      EXPECT_NEAR(fills[0].hz, c.driver.hz, 0.03 * c.driver.hz) << said;
      EXPECT_GT(fills[0].depth, 0.0) << said;
    }
    EXPECT_LT(t.db, 0.5);
    EXPECT_LT(t.deg, 5.0);
    EXPECT_EQ(EqualizerPlayedMissText(1), "");
    EXPECT_LE(PlayedBoostDb(LinkTaps(b_, 1)), 12.0);
  }
}

// The fills on a transfer given directly, the limit with fills asked (as the equalizer asks
// them): two +14 dB bumps inside the band (a notch's inverse, Q 10 at 300 Hz and 3 kHz) on a
// flat transfer are each held by a fill at its own frequency, both ends left as they are, and
// |E| times the stated cuts (written here from the Q-parametric form) holds +12 dB less the
// margin on every point. A boost without bound at one point inside the band is no fill's: no
// cut holds it, the ends hold nothing either, and the limit is refused with E left as it was.
// So is a bump under a rise below the grid steeper than any roll-off: the fill placed first is
// taken back, nothing of it said.
TEST_F(EqualizerLevelOnly, TheLimitFillsExcessesInsideTheBandAndRefusesWhole) {
  const auto bumps = [](double f) {
    return std::abs(1.0 / EqPeak(f, 300.0, -14.0, 10.0)) *
           std::abs(1.0 / EqPeak(f, 3000.0, -14.0, 10.0));
  };
  std::vector<ComplexPair> e(kEqualizerGridPoints);
  for (int32_t i = 0; i < kEqualizerGridPoints; i++)
    e[size_t(i)] = {float(bumps(FrequencyGrid[i])), 0.0f};
  BoostLimitReach reach;
  reach.fillInBand = true;
  reach.marginDb = 0.3;
  const std::vector<ComplexPair> before = e;
  const EqualizerBoostLimit limit = LimitBoostOnGrid(e.data(), reach);
  ASSERT_FALSE(limit.refused);
  EXPECT_TRUE(limit.limited);
  EXPECT_EQ(limit.lowOrder + limit.highOrder, 0);
  const std::vector<StatedFill> fills = ReadStatedFills(DescribeBoostLimit(limit));
  ASSERT_EQ(fills.size(), 2u) << DescribeBoostLimit(limit);
  EXPECT_EQ(DescribeBoostLimit(limit).rfind("EQ Boost Limited To +12 dB, Notch At ", 0), 0u);
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const double f = FrequencyGrid[i];
    Cd held = Cd(before[size_t(i)].re, 0.0);
    for (const StatedFill& fill : fills) held *= fill.At(f);
    ASSERT_LE(Db(held), 11.7 + 1e-3) << f;
    ASSERT_NEAR(Db(Cd(e[size_t(i)].re, e[size_t(i)].im)), Db(held), 1e-3) << f;
  }
  EXPECT_NEAR(std::min(fills[0].hz, fills[1].hz), 300.0, 6.0);
  EXPECT_NEAR(std::max(fills[0].hz, fills[1].hz), 3000.0, 60.0);

  std::vector<ComplexPair> endless(kEqualizerGridPoints, ComplexPair{1.0f, 0.0f});
  endless[400] = {std::numeric_limits<float>::infinity(), 0.0f};
  const EqualizerBoostLimit none = LimitBoostOnGrid(endless.data(), reach);
  EXPECT_TRUE(none.refused);
  EXPECT_EQ(none.fills, 0);
  EXPECT_EQ(endless[300].re, 1.0f);

  std::vector<double> below(kBelowGridSteps);
  for (int32_t k = 1; k <= kBelowGridSteps; k++) below[size_t(k - 1)] = std::pow(2.0, 2.5 * k);
  reach.bassRise = 10.0;
  reach.belowGrid = below.data();
  e = before;
  const EqualizerBoostLimit steep = LimitBoostOnGrid(e.data(), reach);
  EXPECT_TRUE(steep.refused);
  EXPECT_EQ(steep.fills, 0);
  EXPECT_EQ(DescribeBoostLimit(steep), "");
  for (int32_t i = 0; i < kEqualizerGridPoints; i++)
    ASSERT_TRUE(e[size_t(i)].re == before[size_t(i)].re && e[size_t(i)].im == 0.0f) << i;
}

}  // namespace
}  // namespace kv::equalizer_solve_test
