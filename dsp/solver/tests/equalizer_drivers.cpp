// The equalizer's design solve over tables of drivers in closed form: high-passes of every order
// and Q, low-passes, shelves and peaks in band, records without a measured phase, at three rates
// and several delays. The taps' own transform times the driver is judged against the flat target
// times the roll-offs the screen states, and the boost they play from 0 Hz on a fine transform;
// a boost no roll-off holds is refused and nothing of it is played.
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

// The drivers' table under a flat target (the loudspeaker straight across the input): high-passes
// of orders 1 to 5, Butterworth and peaked or damped (Q 0.5 to 1.4), at 20, 30, 45 and 70 Hz,
// alone, flat or with Butterworth low-passes of orders 1 to 4 at 8, 14 and 18 kHz, at 44.1, 48
// and 96 kHz, some delayed (1, 7 and 40 ms), under the output's default tails (12 dB/Oct at each
// end) and under tails set to the driver's own orders. A sample of the whole product in which
// every order, shape, corner, low-pass, rate and delay appears. Each case's taps, their own
// transform times the driver's closed form (the design's 100 samples and the delay taken out
// exactly), play the flat target times the roll-offs the screen states within 0.5 dB / 5 degrees
// from 50 Hz to 10 kHz; only where the level leaves the driver's bass order unknown and the
// default tail stands in for it (a fifth order damped at the grid's first point) may they miss,
// and the screen then says the miss within 10 % in dB and in degrees. Among them the classes that
// once missed: a peaked or damped corner at 20 Hz, whose bins below the grid must go on as the
// driver's own inverse does (a Butterworth guess there missed by 6 degrees at 50 Hz and passed
// the limit at 0 Hz in the design); a steep peaked tail (fifth order, Q 1.4 at 45 Hz), whose
// phase at the grid's edge the integral alone missed; a fifth order at 20 Hz under tails set to
// its order; and 40 ms at 96 kHz, whose impulse lies at tap 3940 (a flat driver played 1.85 dB
// low where the taps' fall faded it). The taps never play past +12 dB from 0 Hz to half the
// rate, on a 2^18-point transform of them.
TEST_F(EqualizerSolve, TheDriversTablePlaysOrSaysItsMiss) {
  struct Case {
    EqTableDriver driver;
    int32_t rateIndex;  // 4 44.1, 5 48, 6 96 kHz
    bool matched;       // tails set to the driver's orders
    double delayMs;
  };
  const Case cases[] = {
      {{1, 0.0, 20.0, 0, 0.0}, 4, false, 0.0},
      {{1, 0.0, 30.0, 1, 8000.0}, 5, false, 0.0},
      {{1, 0.0, 45.0, 2, 14000.0}, 6, true, 0.0},
      {{1, 0.0, 70.0, 3, 18000.0}, 4, false, 7.0},
      {{2, 0.0, 20.0, 4, 8000.0}, 5, true, 0.0},
      {{2, 0.5, 30.0, 0, 0.0}, 6, false, 0.0},
      {{2, 1.0, 45.0, 1, 14000.0}, 4, false, 1.0},
      {{2, 1.4, 70.0, 2, 18000.0}, 5, false, 0.0},
      {{2, 1.4, 20.0, 0, 0.0}, 5, false, 0.0},
      {{3, 0.0, 30.0, 3, 8000.0}, 6, false, 0.0},
      {{3, 0.5, 45.0, 4, 14000.0}, 4, true, 0.0},
      {{3, 1.0, 70.0, 0, 0.0}, 5, false, 0.0},
      {{3, 1.4, 20.0, 1, 18000.0}, 6, false, 7.0},
      {{3, 0.5, 20.0, 2, 8000.0}, 4, false, 0.0},
      {{4, 0.0, 20.0, 0, 0.0}, 5, false, 0.0},
      {{4, 0.5, 45.0, 0, 0.0}, 5, false, 0.0},
      {{4, 1.0, 30.0, 2, 18000.0}, 6, false, 0.0},
      {{4, 1.4, 70.0, 3, 14000.0}, 4, false, 1.0},
      {{4, 0.0, 45.0, 4, 18000.0}, 5, true, 0.0},
      {{5, 0.0, 70.0, 0, 0.0}, 4, false, 0.0},
      {{5, 0.5, 20.0, 1, 8000.0}, 5, false, 0.0},
      {{5, 0.5, 20.0, 1, 8000.0}, 5, true, 0.0},
      {{5, 1.0, 45.0, 3, 18000.0}, 6, true, 7.0},
      {{5, 1.4, 30.0, 4, 14000.0}, 4, false, 0.0},
      {{1, 0.0, 30.0, 0, 0.0}, 5, false, 0.0},
      {{2, 0.0, 30.0, 0, 0.0}, 5, false, 0.0},
      {{0, 0.0, 0.0, 0, 0.0}, 5, false, 0.0},
      {{0, 0.0, 0.0, 2, 8000.0}, 4, false, 0.0},
      {{2, 1.0, 70.0, 4, 8000.0}, 6, true, 0.0},
      {{2, 1.4, 20.0, 0, 0.0}, 6, true, 0.0},
      {{4, 0.5, 20.0, 3, 14000.0}, 4, false, 0.0},
      {{5, 1.4, 45.0, 0, 0.0}, 4, false, 0.0},
      {{5, 1.4, 45.0, 2, 8000.0}, 5, true, 1.0},
      {{0, 0.0, 0.0, 0, 0.0}, 6, false, 40.0},
      {{4, 0.0, 45.0, 2, 14000.0}, 6, true, 40.0},
      {{3, 1.0, 30.0, 0, 0.0}, 4, false, 40.0},
  };
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  int32_t said = 0;
  for (const Case& c : cases) {
    SetStreamSampleRateIndex(c.rateIndex);
    const double rate = StreamSampleRateHz();
    char name[160];
    std::snprintf(name, sizeof name, "%s at %.0f Hz, %s tails, %.0f ms",
                  c.driver.Name().c_str(), rate, c.matched ? "matched" : "default", c.delayMs);
    SCOPED_TRACE(name);
    ResetEqualizerSettings();
    if (c.matched) {
      EqualizerSettings.high_pass_slope[0] = 6.0f * float(c.driver.hpOrder);
      EqualizerSettings.low_pass_slope[0] = 6.0f * float(c.driver.lpOrder);
    }
    EqualizerSettings.delay_ms[0] = float(c.delayMs);
    EqualizerSettings.output_link[0] = 1.0f;
    SetDriverResponse(*CurrentDriverRecord, c.driver);
    ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
    const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
    EXPECT_LE(stated.highHz, rate / 2.0);
    const std::vector<double> taps = LinkTaps(b_, 1);
    const auto [played_db, played_deg] =
        PlayedAgainstStated(taps, c.driver, stated, c.delayMs, rate);
    const double boost = PlayedBoostDb(taps);
    const bool read = EqualizerTailOrderKnown(1, true) && EqualizerTailOrderKnown(1, false);
    std::printf("[ measured ] %s: played %.3f dB %.2f deg, boost %.2f dB; %s %s %s\n", name,
                played_db, played_deg, boost, EqualizerBoostLimitText(1).c_str(),
                EqualizerTailOrderText(1).c_str(), EqualizerPlayedMissText(1).c_str());
    ExpectMissSaidOrPlayed(played_db, played_deg);
    if (read || c.matched) {
      EXPECT_EQ(EqualizerPlayedMissText(1), "");
    }
    said += !EqualizerPlayedMissText(1).empty();
    EXPECT_LE(boost, 12.0);
  }
  std::printf("[ measured ] %zu cases, %d with a miss said\n", std::size(cases), said);
}

// The boost limit on every road through the design, under a flat target at 44.1, 48 and 96 kHz:
// peaked (Q 2) high-passes of the second order at 15 and 18 Hz and of the fourth at 15 Hz, whose
// inverse rises without end below the grid and passes +12 dB at its top under a first-order
// low-pass at 4 kHz or a second-order one at 6 or 10 kHz (both ends: the treble corner was once
// placed to hold the bass's rise below the grid too, failed, and the design went on unlimited,
// bin 0 at -3.8e16 and the taps at +320 to +681 dB, said only as a miss); a driver flat in the
// bass with a -3 or -6 dB shelf at 200 to 800 Hz under a low-pass. Each designs without a
// message, states its roll-offs, its taps play at most +12 dB from 0 Hz to half the rate on a
// fine transform, and they play the target times the stated roll-offs through the driver within
// 0.5 dB / 5 degrees from 50 Hz to 10 kHz, or say the miss within 10 %.
TEST_F(EqualizerSolve, TheBoostHoldsFromZeroHertzOnEveryRoad) {
  struct Case {
    EqTableDriver driver;
    int32_t rateIndex;  // 4 44.1, 5 48, 6 96 kHz
  };
  std::vector<Case> cases;
  int32_t rate = 0;
  for (const auto& [order, corner] : {std::pair{2, 15.0}, std::pair{2, 18.0}, std::pair{4, 15.0}})
    for (const auto& [lpOrder, lpHz] :
         {std::pair{1, 4000.0}, std::pair{2, 6000.0}, std::pair{2, 10000.0}})
      cases.push_back({{order, 2.0, corner, lpOrder, lpHz}, 4 + (rate++ % 3)});
  for (const double db : {-3.0, -6.0})
    for (const double hz : {200.0, 400.0, 800.0})
      cases.push_back({{0, 0.0, 0.0, 2, 6000.0, hz, db}, 4 + (rate++ % 3)});
  cases.push_back({{0, 0.0, 0.0, 1, 4000.0, 400.0, -6.0}, 5});
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  for (const Case& c : cases) {
    SetStreamSampleRateIndex(c.rateIndex);
    const double fs = StreamSampleRateHz();
    SCOPED_TRACE(c.driver.Name() + " at " + std::to_string(int32_t(fs)) + " Hz");
    ResetEqualizerSettings();
    EqualizerSettings.output_link[0] = 1.0f;
    SetDriverResponse(*CurrentDriverRecord, c.driver);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(Messages().empty());
    const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
    EXPECT_GT(stated.lowOrder + stated.highOrder, 0) << EqualizerBoostLimitText(1);
    EXPECT_LE(stated.highHz, fs / 2.0);
    const std::vector<double> taps = LinkTaps(b_, 1);
    const double boost = PlayedBoostDb(taps);
    const auto [played_db, played_deg] = PlayedAgainstStated(taps, c.driver, stated, 0.0, fs);
    std::printf("[ measured ] %s at %.0f Hz: boost %.2f dB, played %.3f dB %.2f deg; %s %s\n",
                c.driver.Name().c_str(), fs, boost, played_db, played_deg,
                EqualizerBoostLimitText(1).c_str(), EqualizerPlayedMissText(1).c_str());
    EXPECT_LE(boost, 12.0);
    ExpectMissSaidOrPlayed(played_db, played_deg);
  }
}

// A rise below the grid steeper than any roll-off the limit places (a bass tail of 60 dB/Oct set
// under a driver whose rippled bass leaves its order unknown) cannot be held: the design is
// refused with the reason, output 1's bins are zeroed and its link is silent, so nothing that
// passes the limit is ever played; the system solve refuses it alike. Directly, a transfer rising
// at 60 dB/Oct towards both ends with such a rise below the grid is refused and left as it was.
TEST_F(EqualizerSolve, ABoostNoRollOffHoldsIsRefused) {
  SetDriverResponse(*CurrentDriverRecord, EqRippledHighPass60);
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  EqualizerSettings.output_link[0] = 1.0f;
  ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
  ASSERT_GT(PlayedBoostDb(LinkTaps(b_, 1)), 0.0) << "a designed link plays";
  EqualizerSettings.high_pass_slope[0] = 60.0f;
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(SolveEqualizerNetwork(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Driver 1: EQ Boost Cannot Be Held To +12 dB: No Filter Designed, "
                            "Output Silent"});
  EXPECT_TRUE(EqualizerOutputBoostLimit(1).refused);
  for (const double t : LinkTaps(b_, 1)) ASSERT_EQ(t, 0.0);
  for (int32_t k = 0; k < kEqualizerBinLimit; k++) ASSERT_EQ(Bin(1, k), Cd(0.0)) << k;
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(SolveEqualizerNetworkAlt(), 1);
  EXPECT_EQ(Messages().size(), 1u);

  std::vector<ComplexPair> e(kEqualizerGridPoints);
  for (int32_t i = 0; i < kEqualizerGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const double m = std::pow(20.0 / f, 10.0) + std::pow(f / 20000.0, 10.0);
    e[size_t(i)] = {float(m), 0.0f};
  }
  const std::vector<ComplexPair> before = e;
  std::vector<double> below(kBelowGridSteps);
  for (int32_t k = 1; k <= kBelowGridSteps; k++)
    below[size_t(k - 1)] = std::pow(2.0, 2.5 * k) * double(e[0].re);
  BoostLimitReach reach;
  reach.bassRise = 10.0;
  reach.belowGrid = below.data();
  const EqualizerBoostLimit limit = LimitBoostOnGrid(e.data(), reach);
  EXPECT_TRUE(limit.refused);
  EXPECT_FALSE(limit.limited);
  EXPECT_EQ(DescribeBoostLimit(limit), "");
  for (int32_t i = 0; i < kEqualizerGridPoints; i++)
    ASSERT_TRUE(e[size_t(i)].re == before[size_t(i)].re && e[size_t(i)].im == 0.0f) << i;

  // An end no section of any order holds (a boost without bound at one point of the treble
  // half): no corner is placed at any order up to the eighth, and the limit is refused.
  std::vector<ComplexPair> flat(kEqualizerGridPoints, ComplexPair{1.0f, 0.0f});
  flat[600] = {std::numeric_limits<float>::infinity(), 0.0f};
  const EqualizerBoostLimit none = LimitBoostOnGrid(flat.data());
  EXPECT_TRUE(none.refused);
  EXPECT_FALSE(none.limited);
  EXPECT_EQ(flat[300].re, 1.0f);
}

// A baffle step or a resonance inside the band is what every measured driver has: a first-order
// shelf of -6 to +6 dB at 100 Hz to 5 kHz, or a peak or dip of 6 dB (Q 1 to 3) at 150 Hz to 5 kHz,
// on a driver flat beyond both ends of the grid, on high-passes of the second and fourth order
// (Butterworth, Q 1 and 2, at 15 to 60 Hz) or under a 6 kHz low-pass. Minimum phase, each has a
// stable inverse: under the default tails, the treble slope 0 or both slopes 0, at 44.1, 48 and
// 96 kHz and delays of 0, 3 and 25 ms, the taps played through the driver (closed form) follow
// the flat target times the stated roll-offs within 0.5 dB / 5 degrees from 50 Hz to 10 kHz,
// nothing more is said, and the taps play at most +12 dB from 0 Hz. The level next to an edge,
// a shelf's or a peak's skirt, was once read as a roll-off beyond the grid: a +1 dB shelf at
// 2 kHz played 45 degrees late at 10 kHz, a +6 dB peak at 150 Hz 87 degrees early at 50 Hz.
// Then next to the edges, each at every rate (its delay and tails turning with the rate): a peak
// or dip of 6 dB (Q 1 and 3) at 50, 65 and 80 Hz and a shelf of -6 to +6 dB at 6, 8 and 10 kHz,
// whose skirts reach the edge closer than the terms in 1 / u converge (a dip at 50 Hz played
// 111 degrees off, a -3 dB shelf at 8 kHz 125). Each plays as above, but for the one class whose
// inverse rings longer than 8192 taps hold at 96 kHz (a Q 3 peak or dip at 50 to 80 Hz rings
// with a time constant of 8 to 27 ms, and the taps, 85 ms there, fall over their whole length):
// it may miss, and then says so within 10 % of the truth in dB and in degrees (a truth within
// 10 % below a limit may be said as a miss). The same next to the edges on roll-offs: a peak or
// dip at 60 and 70 Hz on second-order high-passes at 25 and 30 Hz, a shelf at 7 and 8 kHz under
// second-order low-passes at 14 and 18 kHz (once 77 to 82 degrees off); a +6 dB peak at 50 Hz on
// a fourth-order Butterworth at 20 Hz, whose order the level next to the peak leaves unknown, has
// it read from the measured phase and plays as above (it once played 27 to 58 degrees off).
TEST_F(EqualizerSolve, ShelvesAndPeaksInBandPlayTheirInverse) {
  struct Case {
    EqTableDriver driver;
    int32_t rateIndex;  // 4 44.1, 5 48, 6 96 kHz
    int32_t tails;      // 0 default, 1 the treble slope 0, 2 both slopes 0
    double delayMs;
  };
  std::vector<EqTableDriver> drivers;
  for (const double hz : {100.0, 400.0, 2000.0, 5000.0})
    for (const double db : {-6.0, -3.0, 1.0, 3.0, 6.0}) drivers.push_back({0, 0, 0, 0, 0, hz, db});
  for (const double hz : {150.0, 1000.0, 5000.0})
    for (const double db : {-6.0, 6.0})
      for (const double q : {1.0, 3.0}) drivers.push_back({0, 0, 0, 0, 0, 0, 0, hz, db, q});
  drivers.push_back({0, 0, 0, 0, 0, 0, 0, 150.0, 6.0, 1.5});
  drivers.push_back({2, 0.0, 40.0, 0, 0, 2000.0, 6.0});
  drivers.push_back({2, 2.0, 15.0, 0, 0, 2000.0, 3.0});
  drivers.push_back({4, 1.0, 60.0, 2, 6000.0, 0, 0, 150.0, 6.0, 1.5});
  drivers.push_back({0, 0, 0, 2, 6000.0, 2000.0, 3.0});
  drivers.push_back({1, 0.0, 30.0, 2, 14000.0, 0, 0, 1000.0, -6.0, 2.0});
  std::vector<Case> cases;
  int32_t n = 0;
  for (const EqTableDriver& driver : drivers) {
    cases.push_back({driver, 4 + (n / 3) % 3, n % 3,
                     std::array{0.0, 3.0, 25.0}[size_t(n % 3 + n / 9) % 3]});
    n++;
  }
  std::vector<EqTableDriver> edges;
  for (const double hz : {50.0, 65.0, 80.0})
    for (const double db : {-6.0, 6.0})
      for (const double q : {1.0, 3.0}) edges.push_back({0, 0, 0, 0, 0, 0, 0, hz, db, q});
  for (const double hz : {6000.0, 8000.0, 10000.0})
    for (const double db : {-6.0, -3.0, 3.0, 6.0}) edges.push_back({0, 0, 0, 0, 0, hz, db});
  edges.push_back({2, 0.0, 30.0, 0, 0, 0, 0, 60.0, 6.0, 1.5});
  edges.push_back({2, 0.7, 25.0, 0, 0, 0, 0, 70.0, -6.0, 2.0});
  edges.push_back({4, 0.0, 20.0, 0, 0, 0, 0, 50.0, 6.0, 1.0});
  edges.push_back({0, 0, 0, 2, 14000.0, 8000.0, -3.0});
  edges.push_back({0, 0, 0, 2, 18000.0, 7000.0, 3.0});
  edges.push_back({2, 0.0, 40.0, 2, 14000.0, 8000.0, -6.0});
  n = 0;
  for (const EqTableDriver& driver : edges) {
    for (int32_t rate = 0; rate < 3; rate++)
      cases.push_back({driver, 4 + rate, (rate + n) % 3,
                       std::array{0.0, 3.0, 25.0}[size_t(rate + n / 3) % 3]});
    n++;
  }
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  int32_t said = 0;
  for (const Case& c : cases) {
    SetStreamSampleRateIndex(c.rateIndex);
    const double fs = StreamSampleRateHz();
    char name[200];
    std::snprintf(name, sizeof name, "%s at %.0f Hz, tails %d, %.0f ms", c.driver.Name().c_str(),
                  fs, c.tails, c.delayMs);
    SCOPED_TRACE(name);
    ResetEqualizerSettings();
    if (c.tails >= 1) EqualizerSettings.low_pass_slope[0] = 0.0f;
    if (c.tails >= 2) EqualizerSettings.high_pass_slope[0] = 0.0f;
    EqualizerSettings.delay_ms[0] = float(c.delayMs);
    EqualizerSettings.output_link[0] = 1.0f;
    SetDriverResponse(*CurrentDriverRecord, c.driver);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
    const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
    const std::vector<double> taps = LinkTaps(b_, 1);
    const auto [played_db, played_deg] =
        PlayedAgainstStated(taps, c.driver, stated, c.delayMs, fs);
    const double boost = PlayedBoostDb(taps);
    std::printf("[ measured ] %s: played %.3f dB %.2f deg, boost %.2f dB; %s %s\n", name,
                played_db, played_deg, boost, EqualizerBoostLimitText(1).c_str(),
                EqualizerPlayedMissText(1).c_str());
    const bool ringsPastTheTaps = c.driver.peakHz < 100.0 && c.driver.peakQ >= 3.0 && fs > 90000.0;
    if (ringsPastTheTaps) {
      ExpectMissSaidOrPlayed(played_db, played_deg, true);
      said += !EqualizerPlayedMissText(1).empty();
    } else {
      EXPECT_LT(played_db, 0.5);
      EXPECT_LT(played_deg, 5.0);
      EXPECT_EQ(EqualizerPlayedMissText(1), "");
    }
    EXPECT_LE(boost, 12.0);
    EXPECT_EQ(EqualizerTailOrderText(1), "");
    EXPECT_EQ(EqualizerAssumedPhaseText(1), "") << "the measured phase is judged";
  }
  std::printf("[ measured ] %zu cases, %d with a miss said\n", cases.size(), said);
}

// Records with an SPL curve alone (the complex pair 0): eight drivers in closed form, among them
// a Q 3 peak at 12 kHz and a -3 dB shelf at 400 Hz under a 4 kHz low-pass, at the three rates. The
// miss cannot be judged against a measured phase: the screen says that the minimum phase of the
// SPL stood in. Where both tails were read from the level (no tail line), that minimum phase is
// the driver's own, and the taps played through the driver (closed form) follow the target times
// the stated roll-offs within 0.5 dB / 5 degrees from 50 Hz to 10 kHz. The peak at 12 kHz, whose
// skirt reaches the grid's top, is read as a peak there (it once left the treble tail unknown,
// and the taps missed by 37.7 degrees at 9.9 kHz).
TEST_F(EqualizerSolve, ARecordWithoutPhaseSaysWhichPhaseWasAssumed) {
  const EqTableDriver drivers[] = {
      {2, 0.0, 40.0, 0, 0.0},
      {0, 0, 0, 1, 4000.0, 400.0, -3.0},
      {0, 0, 0, 0, 0.0, 0, 0, 12000.0, 6.0, 3.0},
      {0, 0, 0, 0, 0.0, 0, 0, 150.0, 6.0, 1.5},
      {0, 0, 0, 0, 0.0, 2000.0, 3.0},
      {4, 1.0, 60.0, 2, 6000.0},
      {0, 0, 0, 0, 0.0},
      {2, 2.0, 15.0, 2, 10000.0},
  };
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  int32_t n = 0;
  for (const EqTableDriver& driver : drivers) {
    SetStreamSampleRateIndex(4 + n++ % 3);
    const double fs = StreamSampleRateHz();
    SCOPED_TRACE(driver.Name() + " at " + std::to_string(int32_t(fs)) + " Hz");
    ResetEqualizerSettings();
    EqualizerSettings.output_link[0] = 1.0f;
    SetDriverResponse(*CurrentDriverRecord, driver);
    std::fill_n(CurrentDriverRecord->curves.spl_real, kGridPoints, 0.0f);
    std::fill_n(CurrentDriverRecord->curves.spl_imag, kGridPoints, 0.0f);
    ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
    EXPECT_EQ(EqualizerAssumedPhaseText(1),
              "Driver 1: No Measured Phase: Played Against The Minimum Phase Of Its SPL");
    const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
    const std::vector<double> taps = LinkTaps(b_, 1);
    const auto [played_db, played_deg] = PlayedAgainstStated(taps, driver, stated, 0.0, fs);
    std::printf("[ measured ] SPL only, %s at %.0f Hz: played %.3f dB %.2f deg; %s %s\n",
                driver.Name().c_str(), fs, played_db, played_deg,
                EqualizerTailOrderText(1).c_str(), EqualizerPlayedMissText(1).c_str());
    EXPECT_LE(PlayedBoostDb(taps), 12.0);
    EXPECT_EQ(EqualizerTailOrderText(1), "");
    EXPECT_LT(played_db, 0.5);
    EXPECT_LT(played_deg, 5.0);
  }
}

}  // namespace
}  // namespace kv::equalizer_solve_test
