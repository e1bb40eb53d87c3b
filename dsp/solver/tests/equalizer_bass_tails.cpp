// The equalizer on drivers whose bass roll-off lies at or below the grid's first point: the
// tail's order and corner, which the level there barely shows, read from the record's measured
// phase, judged as the other equalizer tables judge (the taps' own transform times the driver in
// closed form against the flat target times the stated roll-offs), and what a record without a
// usable measured phase keeps.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/solver/equalizer_solve.h"
#include "dsp/solver/tests/equalizer_fixture.h"

namespace kv::equalizer_solve_test {
namespace {

struct BassCase {
  EqTableDriver driver;
  int32_t rateIndex;  // 4 44.1, 5 48, 6 96 kHz
  double delayMs;
  bool slopesZero;  // both tail slopes 0 instead of the default 12 dB/Oct
};

class EqualizerBassTails : public EqualizerSolve {
 protected:
  // Solves output 1 for `c` under a flat target; the played miss against the closed-form driver.
  PlayedTruth Solve(const BassCase& c, std::vector<double>* taps) {
    SetStreamSampleRateIndex(c.rateIndex);
    ResetEqualizerSettings();
    EqualizerSettings.output_link[0] = 1.0f;
    EqualizerSettings.delay_ms[0] = float(c.delayMs);
    if (c.slopesZero) {
      EqualizerSettings.high_pass_slope[0] = 0.0f;
      EqualizerSettings.low_pass_slope[0] = 0.0f;
    }
    SetDriverResponse(*CurrentDriverRecord, c.driver);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
    *taps = LinkTaps(b_, 1);
    return PlayedAgainstStated(*taps, c.driver, ReadStatedRollOffs(EqualizerBoostLimitText(1)),
                               c.delayMs, StreamSampleRateHz());
  }
};

// High-passes of the second to the fourth order, Butterworth and of Q 0.5, 1 and 2, at 10 to
// 20 Hz, alone or under a +6 dB peak at 50 Hz (Q 1 and 1.5), at 44.1, 48 and 96 kHz, undelayed
// and delayed 3 and 25 ms, under the default tails or both slopes 0: a table in which every order,
// shape, corner, rate and delay appears. A corner of 10 to 15 Hz bends the level at the grid's
// first point by hundredths of a decibel, yet leads the phase at 50 Hz by up to 30 degrees; the
// level once left the order unknown (or read a wrong one, a fourth order at 12 Hz read as a
// third), the default tail stood in, and the taps played 10 to 27 degrees off, said only as a
// miss. Each now plays the target times the stated roll-offs within 0.5 dB / 5 degrees from
// 50 Hz to 10 kHz, or says its miss within 10 %; the drivers the issue names (a fourth-order
// Butterworth at 10, 12 and 15 Hz, and at 20 Hz under the 50 Hz peak) play at every rate, their
// order read (no tail line, a 24 dB/Oct roll-off stated), and every taps' boost stays within
// +12 dB from 0 Hz.
TEST_F(EqualizerBassTails, ABassTailBelowTheGridIsReadFromTheMeasuredPhase) {
  std::vector<BassCase> cases;
  int32_t n = 0;
  const auto next = [&](EqTableDriver d) {
    cases.push_back({d, 4 + n % 3, std::array{0.0, 3.0, 25.0}[size_t(n / 3) % 3], n % 5 == 4});
    n++;
  };
  for (const int32_t order : {2, 3, 4})
    for (const double q : {0.0, 0.5, 1.0, 2.0})
      for (const double hz : {10.0, 12.0, 15.0, 20.0})
        if ((order + int32_t(q * 2.0) + int32_t(hz)) % 2 == 0) next({order, q, hz, 0, 0.0});
  for (const int32_t order : {2, 4})
    for (const double hz : {10.0, 15.0, 20.0})
      for (const double peakQ : {1.0, 1.5}) next({order, 0.0, hz, 0, 0.0, 0, 0, 50.0, 6.0, peakQ});
  const size_t table = cases.size();
  for (const int32_t rate : {4, 5, 6}) {
    for (const double hz : {10.0, 12.0, 15.0})
      cases.push_back({{4, 0.0, hz, 0, 0.0}, rate, 0.0, false});
    for (const double peakQ : {1.0, 1.5})
      cases.push_back({{4, 0.0, 20.0, 0, 0.0, 0, 0, 50.0, 6.0, peakQ}, rate, 0.0, rate == 4});
  }
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  int32_t said = 0;
  for (size_t k = 0; k < cases.size(); k++) {
    const BassCase& c = cases[k];
    char name[200];
    std::snprintf(name, sizeof name, "%s at rate %d, %.0f ms%s", c.driver.Name().c_str(),
                  c.rateIndex, c.delayMs, c.slopesZero ? ", slopes 0" : "");
    SCOPED_TRACE(name);
    std::vector<double> taps;
    const auto [db, deg] = Solve(c, &taps);
    std::printf("[ measured ] %s: played %.3f dB %.2f deg; %s %s %s\n", name, db, deg,
                EqualizerBoostLimitText(1).c_str(), EqualizerTailOrderText(1).c_str(),
                EqualizerPlayedMissText(1).c_str());
    EXPECT_LE(PlayedBoostDb(taps), 12.0);
    EXPECT_EQ(EqualizerAssumedPhaseText(1), "");
    EXPECT_EQ(EqualizerPhaseBoundText(1), "");
    if (k < table) {
      ExpectMissSaidOrPlayed(db, deg);
      said += !EqualizerPlayedMissText(1).empty();
      continue;
    }
    EXPECT_LT(db, 0.5);
    EXPECT_LT(deg, 5.0);
    EXPECT_EQ(EqualizerPlayedMissText(1), "");
    EXPECT_EQ(EqualizerTailOrderText(1), "");
    EXPECT_EQ(ReadStatedRollOffs(EqualizerBoostLimitText(1)).lowOrder, 4)
        << EqualizerBoostLimitText(1);
  }
  std::printf("[ measured ] %zu cases, %d with a miss said\n", cases.size(), said);
}

// Where the record holds no measured phase of its own SPL, nothing is read from it: a fourth-order
// Butterworth at 10 Hz with its SPL alone keeps the level's reading (the tail line says the order
// is unknown, a steeper one fitting as well, and that the level's own fourth order went on in
// place of the set 12 dB/Oct, which it contradicts) and says which phase it was judged against;
// its taps play the closed form within 0.5 dB / 5 degrees, and the phase the steeper orders leave
// open is said with its bound, which covers that. A measured phase that no roll-off below
// the grid explains (the same driver's phase turned by a constant 30 degrees, which no
// minimum-phase tail gives) is refused as well: the tail line stays, the filter is designed, and
// its boost holds.
TEST_F(EqualizerBassTails, APhaseNoBassTailExplainsLeavesTheLevelsReading) {
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  const EqTableDriver driver{4, 0.0, 10.0, 0, 0.0};
  const std::string unknown = "Driver 1: Tail Order Unknown Below 21 Hz, 24 dB/Oct As Read";
  for (const int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "SPL alone" : "phase turned 30 degrees");
    SetStreamSampleRateIndex(5);
    ResetEqualizerSettings();
    EqualizerSettings.output_link[0] = 1.0f;
    SetDriverResponse(*CurrentDriverRecord, driver);
    for (int32_t i = 0; i < kGridPoints; i++) {
      const Cd d(CurrentDriverRecord->curves.spl_real[i], CurrentDriverRecord->curves.spl_imag[i]);
      const Cd v = kind == 0 ? Cd(0.0) : d * std::polar(1.0, 30.0 * kPi / 180.0);
      CurrentDriverRecord->curves.spl_real[i] = float(v.real());
      CurrentDriverRecord->curves.spl_imag[i] = float(v.imag());
    }
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
    EXPECT_EQ(EqualizerTailOrderText(1), unknown);
    EXPECT_FALSE(EqualizerTailOrderKnown(1, true));
    EXPECT_EQ(EqualizerAssumedPhaseText(1).empty(), kind == 1);
    const std::vector<double> taps = LinkTaps(b_, 1);
    EXPECT_LE(PlayedBoostDb(taps), 12.0);
    const std::string bound = EqualizerPhaseBoundText(1);
    if (kind == 1) {
      EXPECT_EQ(bound, "") << "the measured phase is judged";
      continue;
    }
    const PlayedTruth t = PlayedAgainstStated(
        taps, driver, ReadStatedRollOffs(EqualizerBoostLimitText(1)), 0.0, StreamSampleRateHz());
    EXPECT_LT(t.db, 0.5);
    EXPECT_LT(t.deg, 5.0);
    // The orders above the fourth meet the level as well: the phase they leave open is said.
    double deg = 0.0;
    EXPECT_EQ(
        std::sscanf(bound.c_str(),
                    "Driver 1: Phase Below %*f Hz Uncertain Up To %lf Deg (Tail Order Unknown)",
                    &deg),
        1)
        << bound;
    EXPECT_GE(deg, t.deg);
  }
}

}  // namespace
}  // namespace kv::equalizer_solve_test
