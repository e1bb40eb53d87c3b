// The equalizer's solves against closed forms: a driver's minimum-phase response for flat and
// second-order high-pass drivers, the network at the grid points against the tests' own nodal
// analysis with the loudspeakers as R(load) resistors, equalized drivers that follow the
// network, the designed filters, the bin rule, the output choice, the delays, the system sum,
// and the refusals that must leave every curve, bin, filter and transfer as it was.
#include "dsp/solver/equalizer_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dsp/solver/tests/equalizer_fixture.h"

namespace kv::equalizer_solve_test {
namespace {

// ---- The driver's minimum-phase response -----------------------------------------------------
// A driver whose SPL equals its efficiency, with both slopes 0, is 1 + 0j at every point; an
// efficiency text that is no number subtracts nothing, so a driver at 0 dB is the same.
// Each tail text the equalizer's edits give is read whole within the driver file's range of
// the same tail; the nine characters once read took "3.0000e+01" as 3 and "100abc" as 100.
TEST(EqualizerTailText, EachFieldTakesOnlyAWholeNumberInItsRange) {
  struct Case {
    int32_t field;
    const char* text;
    double value;       // when taken
    const char* fault;  // "" when taken
  };
  const Case cases[] = {
      {0, "0", 0.0, ""},
      {0, "100000", 100000.0, ""},
      {0, "3.0000e+01", 30.0, ""},
      {0, "100abc", 0.0, "High-Pass Tail Stop 100abc Out Of Range (0.1-100000 Hz)"},
      {0, "-1", 0.0, "High-Pass Tail Stop -1 Out Of Range (0.1-100000 Hz)"},
      // A corner other than 0 (not given) from 0.1 Hz, as the driver file's tails.
      {0, "1e-320", 0.0, "High-Pass Tail Stop 1e-320 Out Of Range (0.1-100000 Hz)"},
      {2, "1e-300", 0.0, "Low-Pass Tail Start 1e-300 Out Of Range (0.1-100000 Hz)"},
      {2, "0.09", 0.0, "Low-Pass Tail Start 0.09 Out Of Range (0.1-100000 Hz)"},
      {2, "0.1", 0.1, ""},
      {1, "-200", -200.0, ""},
      {1, "200", 200.0, ""},
      {1, "1.2345e-02", 0.012345, ""},
      {1, "nan", 0.0, "High-Pass Tail Slope nan Out Of Range (-200-200 dB/oct)"},
      {1, "200.1", 0.0, "High-Pass Tail Slope 200.1 Out Of Range (-200-200 dB/oct)"},
      {2, "20000.00001", 20000.00001, ""},
      {2, "1e300", 0.0, "Low-Pass Tail Start 1e+300 Out Of Range (0.1-100000 Hz)"},
      {2, "7 7", 0.0, "Low-Pass Tail Start 7 7 Out Of Range (0.1-100000 Hz)"},
      {3, "inf", 0.0, "Low-Pass Tail Slope inf Out Of Range (-200-200 dB/oct)"},
      {3, "", 0.0, "Low-Pass Tail Slope  Out Of Range (-200-200 dB/oct)"},
      {3, "5x", 0.0, "Low-Pass Tail Slope 5x Out Of Range (-200-200 dB/oct)"},
      {3, "-200.00001", 0.0, "Low-Pass Tail Slope -200.00001 Out Of Range (-200-200 dB/oct)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.field << " \"" << c.text << "\"");
    double value = -7.0;
    EXPECT_EQ(EqualizerTailTextFault(c.field, c.text, &value), c.fault);
    EXPECT_DOUBLE_EQ(value, *c.fault == '\0' ? c.value : -7.0);
  }
}

TEST_F(EqualizerSolve, FlatDriverHasAUnitMinimumPhaseResponse) {
  struct FlatCase {
    const char* efficiency;
    double level;
  };
  // A text the efficiency's range refuses is no number either: "1e300" is no offset of 1e300 dB
  // (an infinite response), "87.5dB" none of 87.5 dB.
  for (const FlatCase c : {FlatCase{"90.0", 90.0}, FlatCase{"abc", 0.0}, FlatCase{"87.5", 87.5},
                           FlatCase{"1e300", 0.0}, FlatCase{"87.5dB", 0.0}}) {
    SetDriverResponse(*CurrentDriverRecord, EqFlat, c.efficiency, c.level);
    EqualizerSettings.high_pass_slope[0] = 0.0f;
    EqualizerSettings.low_pass_slope[0] = 0.0f;
    ASSERT_EQ(ComputeDriverMinimumPhaseResponse(0), 0) << c.efficiency;
    for (int32_t i = 0; i < kGridPoints; i++) {
      ASSERT_LT(std::abs(EqMinimumPhase(i) - Cd(1.0)), 1e-5) << c.efficiency << " point " << i;
      ASSERT_NEAR(EqCurve(15)[i], 0.0f, 1e-4f) << i;
      ASSERT_NEAR(EqCurve(20)[i], 0.0f, 1e-3f) << i;
    }
  }
}

// A second-order high-pass at 60 Hz, Q 0.7, with output 1's default high-pass tail (12 dB per
// octave below 20.4 Hz) and no low-pass slope: the level is the record's (less its
// efficiency), the phase that of the closed form from 100 Hz to 5 kHz.
TEST_F(EqualizerSolve, MinimumPhaseOfASecondOrderHighPass) {
  SetDriverResponse(*CurrentDriverRecord, EqHighPass60);
  EqualizerSettings.low_pass_slope[0] = 0.0f;
  ASSERT_EQ(ComputeDriverMinimumPhaseResponse(0), 0);
  double worst_db = 0.0, worst_deg = 0.0;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    if (f < 100.0 || f > 5000.0) continue;
    const Cd want = EqHighPass60(f);
    worst_db = std::max(worst_db, std::abs(Db(EqMinimumPhase(i)) - Db(want)));
    worst_deg = std::max(worst_deg, PhaseDifference(EqMinimumPhase(i), want));
    ASSERT_NEAR(EqCurve(15)[i], Db(want), 0.01) << f;
    ASSERT_NEAR(EqCurve(20)[i], Degrees(EqMinimumPhase(i)) * 57.288 / (180.0 / kPi), 1e-3) << f;
  }
  EXPECT_LT(worst_db, 0.01);
  EXPECT_LT(worst_deg, 1.0);
  std::printf("[ minimum phase, high-pass 60 Hz ] largest deviation %.4f dB, %.3f degrees\n",
              worst_db, worst_deg);
}

// The tails beyond the grid are the driver's own roll-off, read from its measured level both
// ways under the output's default tails (12 dB/Oct at each end): high-passes of orders 1 to 5,
// Butterworth and peaked or damped (Q 0.5 to 1.4), at 20 to 70 Hz, alone or with Butterworth
// low-passes of orders 1 to 4 at 8, 14 and 18 kHz. Where both tails are read the minimum-phase
// response is the closed form's from 50 Hz to 10 kHz within 2 degrees (a driver flat at the
// grid's top is not turned there, one flat at its bottom gets no bass tail); an end the level
// leaves unknown is said with the slope it falls at, and only a fifth order whose corner lies
// at the grid's first point may be so.
TEST_F(EqualizerSolve, TailsAreTheDriversOwnRollOffs) {
  std::vector<EqTableDriver> drivers = {{0, 0.0, 0.0, 0, 0.0}};
  for (const double corner : {20.0, 30.0, 45.0, 70.0}) {
    drivers.push_back({1, 0.0, corner, 0, 0.0});
    for (int32_t order = 2; order <= 5; order++)
      for (const double q : {0.0, 0.5, 1.0, 1.4}) drivers.push_back({order, q, corner, 0, 0.0});
  }
  for (int32_t order = 1; order <= 4; order++)
    for (const double corner : {8000.0, 14000.0, 18000.0}) {
      drivers.push_back({0, 0.0, 0.0, order, corner});
      drivers.push_back({order, 0.0, 45.0, order, corner});
    }
  double worst = 0.0;
  int32_t unknown = 0;
  for (const EqTableDriver& driver : drivers) {
    SCOPED_TRACE(driver.Name());
    SetDriverResponse(*CurrentDriverRecord, driver);
    ASSERT_EQ(ComputeDriverMinimumPhaseResponse(0), 0);
    double deg = 0.0;
    for (int32_t i = 0; i < kGridPoints; i++) {
      const double f = FrequencyGrid[i];
      if (f < 50.0 || f > 10000.0) continue;
      deg = std::max(deg, PhaseDifference(EqMinimumPhase(i), driver(f)));
    }
    if (!EqualizerTailOrderKnown(1, true) || !EqualizerTailOrderKnown(1, false)) {
      unknown++;
      std::printf("[ measured ] %s: %s\n", driver.Name().c_str(),
                  EqualizerTailOrderText(1).c_str());
      EXPECT_TRUE(driver.hpOrder == 5 && driver.hpHz == 20.0) << EqualizerTailOrderText(1);
      EXPECT_TRUE(EqualizerTailOrderKnown(1, false));
      EXPECT_EQ(EqualizerTailOrderText(1),
                "Driver 1: Tail Order Unknown Below 21 Hz, 12 dB/Oct As Set");
      continue;
    }
    EXPECT_EQ(EqualizerTailOrderText(1), "");
    worst = std::max(worst, deg);
    EXPECT_LT(deg, 2.0);
  }
  std::printf("[ measured ] minimum phase of %zu drivers: %d with a tail unknown, the others' "
              "largest miss %.2f deg\n",
              drivers.size(), unknown, worst);
}

// Selectors 0 and 1 take output 1's tails and write curves 15 and 20: the same numbers when slot
// 1 names a record with the current driver's data. Selector 2 takes output 2's tails and writes
// curves 16 and 21 only. The driver's level ripples by 0.8 dB below 160 Hz, no clean roll-off:
// its bass order is unknown, and each output's tail falls there at its own slope, as said.
TEST_F(EqualizerSolve, SelectorsPickTheRecordAndTheOutputsTails) {
  SetDriverResponse(*CurrentDriverRecord, EqRippledHighPass60);
  SetDriverResponse(*DriverSlotRecords[0], EqRippledHighPass60);
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 1;
  EqualizerSettings.high_pass_slope[1] = 30.0f;
  ASSERT_EQ(ComputeDriverMinimumPhaseResponse(0), 0);
  const std::vector<float> level0(EqCurve(15), EqCurve(15) + kGridPoints);
  const std::vector<float> phase0(EqCurve(20), EqCurve(20) + kGridPoints);
  ASSERT_EQ(ComputeDriverMinimumPhaseResponse(1), 0);
  EXPECT_TRUE(std::equal(level0.begin(), level0.end(), EqCurve(15)));
  EXPECT_TRUE(std::equal(phase0.begin(), phase0.end(), EqCurve(20)));
  ASSERT_EQ(ComputeDriverMinimumPhaseResponse(2), 0);
  EXPECT_TRUE(std::equal(level0.begin(), level0.end(), EqCurve(15))) << "output 1's curves stay";
  // A steeper tail below 20.4 Hz: the lowest point lies lower and the phase leads more.
  EXPECT_LT(EqCurve(16)[0], EqCurve(15)[0] - 0.05f);
  EXPECT_GT(EqCurve(21)[100], EqCurve(20)[100]);
  EXPECT_EQ(EqualizerTailOrderText(1),
            "Driver 1: Tail Order Unknown Below 21 Hz, 12 dB/Oct As Set");
  EXPECT_EQ(EqualizerTailOrderText(2),
            "Driver 2: Tail Order Unknown Below 21 Hz, 30 dB/Oct As Set");
  // A port names no record.
  SystemDriverSlots.driver_kinds[2] = 6;
  EXPECT_EQ(ComputeDriverMinimumPhaseResponse(3), 1);
  EXPECT_EQ(ComputeDriverMinimumPhaseResponse(6), 1);
}

// ---- The network at the grid points ------------------------------------------------------------
// With all selectors "Default" output 1 is equalized and output 2 keeps its plain network
// transfer: the loudspeakers are resistors of the R(load) text, never the drivers' impedances;
// a text of 0 or no number makes them shorts.
struct LoadCase {
  const char* text;
  double ohms;  // 0: a short
};

class EqualizerLoads : public EqualizerSolve, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(EqualizerLoads, LoudspeakersAreLoadResistors) {
  const LoadCase& c = GetParam();
  CopyFieldText(FilterLoadText, c.text);
  PlaceParts(kEqLr4TwoWay);
  SetTrace(0, "3");
  SetTrace(1, "5");
  ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    const double f = FrequencyGrid[i];
    const Cd got = EqTransfer(2, i);
    if (c.ohms == 0.0) {
      ASSERT_LT(std::abs(got), 1e-3) << f;
      continue;
    }
    const Cd want = EqNetworkAt(kEqLr4TwoWay, f, 5, c.ohms);
    if (Db(want) < -100.0) continue;
    ASSERT_NEAR(Db(got), Db(want), 0.01) << c.text << " at " << f;
    ASSERT_LT(PhaseDifference(got, want), 0.1) << c.text << " at " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, EqualizerLoads,
                         ::testing::Values(LoadCase{"8.0", 8.0}, LoadCase{"4.0", 4.0},
                                           LoadCase{"0", 0.0}, LoadCase{"abc", 0.0}),
                         [](const auto& info) {
                           return std::string(info.param.ohms == 8.0   ? "Eight"
                                              : info.param.ohms == 4.0 ? "Four"
                                              : info.index == 2        ? "Zero"
                                                                       : "NoNumber");
                         });

// ---- Equalizer, display and filters against closed forms ------------------------------------
// A network of 1 + j0 (within the source's 1 milliohm) and a driver at its efficiency with both
// slopes 0: E = 1, the bins are 1 below the grid's last point and 0 from bin 3414, and the
// realised filter is flat.
TEST_F(EqualizerSolve, FlatNetworkAndFlatDriverGiveAFlatFilter) {
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  EqualizerSettings.high_pass_slope[0] = 0.0f;
  EqualizerSettings.low_pass_slope[0] = 0.0f;
  EqualizerSettings.output_link[0] = 1.0f;
  ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
  const Cd wire = 8.0 / 8.001;
  for (int32_t i = 0; i < kGridPoints; i++) ASSERT_LT(std::abs(EqTransfer(1, i) - wire), 1e-5) << i;
  for (int32_t k = 0; k <= kEqLastBin; k++) ASSERT_LT(std::abs(Bin(1, k) - wire), 1e-5) << k;
  for (int32_t k = kEqLastBin + 1; k < kEqualizerBinLimit; k++) ASSERT_EQ(Bin(1, k), Cd(0.0)) << k;
  double worst = 0.0;
  for (int32_t n = 0; n <= 60; n++) {
    const double f = 40.0 * std::pow(15000.0 / 40.0, n / 60.0);
    worst = std::max(worst, std::abs(Db(Realised(1, f)) - Db(wire)));
  }
  EXPECT_LT(worst, 0.01);
}

// The driver is a 60 Hz high-pass (Q 0.7), the network a fourth-order Linkwitz-Riley high-pass
// at 200 Hz into R(load): the equalized driver P = D E follows the network, and the filter's
// DTFT times the driver is the network delayed by the design's 100 samples.
TEST_F(EqualizerSolve, EqualizedDriverFollowsTheNetwork) {
  SetDriverResponse(*CurrentDriverRecord, EqHighPass60);
  EqualizerSettings.low_pass_slope[0] = 0.0f;
  EqualizerSettings.output_link[0] = 1.0f;
  PlaceParts(kEqLr4HighPass);
  SetTrace(0, "3");
  ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
  double worst_db = 0.0, worst_deg = 0.0;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    if (f < 100.0 || f > 5000.0) continue;
    const Cd want = EqNetworkAt(kEqLr4HighPass, f, 3);
    worst_db = std::max(worst_db, std::abs(EqCurve(0)[i] - Db(want)));
    worst_deg = std::max(
        worst_deg,
        std::abs(std::remainder(EqCurve(5)[i] * 180.0 / (57.288 * kPi) - Degrees(want), 360.0)));
  }
  EXPECT_LT(worst_db, 0.1);
  EXPECT_LT(worst_deg, 1.5);
  double taps_db = 0.0, taps_deg = 0.0;
  for (int32_t n = 0; n <= 60; n++) {
    const double f = 100.0 * std::pow(50.0, n / 60.0);
    const Cd got = Realised(1, f) * EqHighPass60(f);
    const Cd want = EqNetworkAt(kEqLr4HighPass, f, 3);
    taps_db = std::max(taps_db, std::abs(Db(got) - Db(want)));
    taps_deg = std::max(taps_deg, PhaseDifference(got, want));
  }
  EXPECT_LT(taps_db, 0.3);
  EXPECT_LT(taps_deg, 3.0);
  std::printf("[ equalized high-pass driver ] display %.4f dB %.3f deg, filter %.4f dB %.3f deg\n",
              worst_db, worst_deg, taps_db, taps_deg);
  // The EQ curve takes the pens of the pen table's first entry.
  const PenEntry& pen = CurvePenEntry(0);
  const float* words = EqCurve(10) + kEqualizerPenWords;
  EXPECT_EQ(words[0], float(pen.red));
  EXPECT_EQ(words[1], float(pen.green));
  EXPECT_EQ(words[2], float(pen.blue));
  EXPECT_EQ(words[3], float(pen.thickness));
  EXPECT_EQ(words[4], float(pen.style));
}

// A woofer that rolls off at 80 Hz (second-order high-pass, Q 0.707) equalized to two targets,
// the played taps times the driver against the target:
// - a Linkwitz-Riley 24 dB/oct low-pass at 2 kHz, flat to 0 Hz, asks for a boost without end
//   below 80 Hz: the boost is held to +12 dB, so the target is rolled off by a second-order
//   Butterworth high-pass at 80 / 10^(12/40) = 40.1 Hz (where the shelf of the two second-order
//   sections reaches 12 dB), and the screen says so;
// - a Linkwitz-Riley 24 dB/oct high-pass at 200 Hz rolls off by itself: no limit, and the
//   played filter holds it as before the limit existed, within 0.12 dB (0.113 measured) and
//   0.7 degrees from 50 Hz.
// The equalized driver drawn (curves 0 and 5) is the one that plays, within the same bounds.
TEST_F(EqualizerSolve, ABoundlessBoostIsLimitedAndTheDrawnResultIsThePlayedOne) {
  const auto woofer = [](double f) { return EqHighPass2(f, 80.0, 0.707); };
  const double corner = 80.0 / std::pow(10.0, 12.0 / 40.0);
  struct Case {
    const char* name;
    const std::vector<CircuitPart>* network;
    bool limited;
    std::function<Cd(double)> target;
    double db, degrees;
  };
  const Case cases[] = {
      {"LR4 low-pass flat to 0 Hz", &kEqLr4TwoWay, true,
       [&](double f) {
         return EqNetworkAt(kEqLr4TwoWay, f, 3) * EqHighPass2(f, corner, std::sqrt(0.5));
       },
       0.5, 5.0},
      {"LR4 high-pass at 200 Hz", &kEqLr4HighPass, false,
       [](double f) { return EqNetworkAt(kEqLr4HighPass, f, 3); }, 0.12, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDriverResponse(*CurrentDriverRecord, woofer);
    EqualizerSettings.low_pass_slope[0] = 0.0f;
    EqualizerSettings.output_link[0] = 1.0f;
    ClearCad();
    PlaceParts(*c.network);
    SetTrace(0, "3");
    ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
    const EqualizerBoostLimit& limit = EqualizerOutputBoostLimit(1);
    EXPECT_EQ(limit.limited, c.limited);
    if (c.limited) {
      EXPECT_EQ(limit.lowOrder, 2);
      // The corner the screen names is the applied one: a whole hertz, the least at or above
      // the closed form's.
      EXPECT_EQ(limit.lowCornerHz, std::round(limit.lowCornerHz));
      EXPECT_GE(limit.lowCornerHz, corner - 0.02 * corner);
      EXPECT_LE(limit.lowCornerHz, corner + 0.02 * corner + 1.0);
      EXPECT_EQ(limit.highOrder, 0);
      char said[96];
      std::snprintf(
          said, sizeof said,
          "Driver 1: EQ Boost Limited To +12 dB, Target Rolled Off Below %.0f Hz At 12 dB/Oct",
          double(limit.lowCornerHz));
      EXPECT_EQ(EqualizerBoostLimitText(1), said);
    } else {
      EXPECT_EQ(EqualizerBoostLimitText(1), "");
    }
    const auto [played_db, played_deg, drawn_db, drawn_deg] =
        PlayedAndDrawnMiss(woofer, c.target, 50.0, 2000.0);
    std::printf("[ measured ] %s: played %.3f dB %.2f deg, drawn %.3f dB %.2f deg\n", c.name,
                played_db, played_deg, drawn_db, drawn_deg);
    EXPECT_LT(played_db, c.db);
    EXPECT_LT(played_deg, c.degrees);
    EXPECT_LT(drawn_db, c.db);
    EXPECT_LT(drawn_deg, c.degrees);
  }
}

// The largest boost, in dB, of the roll-offs `limit` states over a driver H, flat target, from
// the closed forms: over the lower half of the grid and below it down to 0 Hz (`bass`), or over
// the upper half of the grid.
template <typename Driver>
double EqHeldBoostDb(const EqualizerBoostLimit& limit, Driver driver, bool bass) {
  const auto stated = [&](double f) {
    Cd r = 1.0;
    if (limit.lowOrder > 0) r *= EqButterworthHighPass(limit.lowOrder, f, limit.lowCornerHz);
    if (limit.highOrder > 0) r *= EqButterworthLowPass(limit.highOrder, f, limit.highCornerHz);
    return std::abs(r / driver(f));
  };
  double peak = 0.0;
  for (int32_t i = 0; i < kGridPoints; i++)
    if ((i < kGridPoints / 2) == bass) peak = std::max(peak, stated(FrequencyGrid[i]));
  if (bass)
    for (int32_t k = 1; k <= 80; k++)
      peak = std::max(peak, stated(FrequencyGrid[0] * std::exp2(-0.25 * k)));
  return 20.0 * std::log10(peak);
}

// A flat target (the loudspeaker straight across the input) for Butterworth drivers that roll
// off at one end or at both, the tails beyond the grid falling as the driver does, at 44.1, 48
// and 96 kHz. The boost 1 / |H| grows without end below the grid (the filter plays down to
// 0 Hz) and may pass +12 dB at the grid's top. Each such end is rolled off by a Butterworth
// section of the driver's own order there, at a corner that holds the boost of the stated
// roll-offs over the driver (closed forms) at most 12 dB and not needlessly low (above 11.5 dB
// in the treble; in the bass, held down to 0 Hz on the driver continued below the grid from its
// tail, a whole hertz whose next lower one would let it pass 11.5 dB); no
// corner lies above half the rate; the screen names every corner and order. The taps played
// times the driver follow the target times the stated roll-offs (closed forms) within
// 0.5 dB / 5 degrees from 50 Hz to 10 kHz, the drawn equalized driver is the played one, and
// the taps never play past +12 dB from 1 Hz to half the rate.
TEST_F(EqualizerSolve, TheBoostIsLimitedAtOneEndOrAtBoth) {
  struct Case {
    const char* name;
    int32_t lowOrder;  // the driver's high-pass (0: none)
    double lowHz;
    int32_t highOrder;  // the driver's low-pass (0: none)
    double highHz;
  };
  const Case cases[] = {
      {"sealed woofer: 80 Hz high-pass", 2, 80.0, 0, 0.0},
      {"3 kHz low-pass", 0, 0.0, 2, 3000.0},
      {"80 Hz high-pass and 3 kHz low-pass", 2, 80.0, 2, 3000.0},
      {"vented: 50 Hz fourth-order high-pass and 4 kHz low-pass", 4, 50.0, 2, 4000.0},
      {"60 Hz high-pass and 2 kHz third-order low-pass", 2, 60.0, 3, 2000.0},
      {"HP2 25 Hz", 2, 25.0, 0, 0.0},
      {"HP2 28 Hz", 2, 28.0, 0, 0.0},
      {"HP2 40 Hz", 2, 40.0, 0, 0.0},
      {"HP2 35 Hz x LP2 14 kHz", 2, 35.0, 2, 14000.0},
      {"HP2 50 Hz x LP2 14 kHz", 2, 50.0, 2, 14000.0},
      {"HP3 25 Hz", 3, 25.0, 0, 0.0},
      {"HP3 45 Hz x LP3 12 kHz", 3, 45.0, 3, 12000.0},
      {"HP4 35 Hz x LP4 14 kHz", 4, 35.0, 4, 14000.0},
      {"HP4 25 Hz x LP2 16 kHz", 4, 25.0, 2, 16000.0},
      {"HP4 60 Hz", 4, 60.0, 0, 0.0},
  };
  const double fe = FrequencyGrid[kEqualizerGridPoints - 1];
  for (const int32_t rateIndex : {4, 5, 6}) {
    SetStreamSampleRateIndex(rateIndex);
    const double rate = StreamSampleRateHz();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int32_t(rate)) + " Hz");
      const auto driver = [&c](double f) {
        Cd h = 1.0;
        if (c.lowOrder > 0) h *= EqButterworthHighPass(c.lowOrder, f, c.lowHz);
        if (c.highOrder > 0) h *= EqButterworthLowPass(c.highOrder, f, c.highHz);
        return h;
      };
      SetDriverResponse(*CurrentDriverRecord, driver);
      // The tails beyond the grid fall as the driver does.
      EqualizerSettings.high_pass_slope[0] = 6.0f * float(c.lowOrder);
      EqualizerSettings.low_pass_slope[0] = 6.0f * float(c.highOrder);
      EqualizerSettings.output_link[0] = 1.0f;
      ClearCad();
      PlaceParts(kEqWire);
      SetTrace(0, "1");
      ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
      const EqualizerBoostLimit& limit = EqualizerOutputBoostLimit(1);
      // The treble needs a roll-off where the driver's inverse passes +12 dB at the grid's top.
      const bool trebleOver =
          c.highOrder > 0 &&
          10.0 * std::log10(1.0 + std::pow(fe / c.highHz, 2.0 * c.highOrder)) > 12.0;
      ASSERT_TRUE(limit.limited);
      EXPECT_EQ(limit.lowOrder, c.lowOrder);
      EXPECT_EQ(limit.highOrder, trebleOver ? c.highOrder : 0);
      std::string said = "Driver 1: EQ Boost Limited To +12 dB";
      char part[80];
      if (limit.lowOrder > 0) {
        // Named in whole hertz, the corner is the least that holds: 1 Hz lower would let the
        // boost pass the margin the roll-offs keep (0.3 dB) below the limit.
        const double held = EqHeldBoostDb(limit, driver, true);
        EqualizerBoostLimit lower = limit;
        lower.lowCornerHz -= 1.0f;
        EXPECT_EQ(limit.lowCornerHz, std::round(limit.lowCornerHz));
        EXPECT_GT(EqHeldBoostDb(lower, driver, true), 11.5);
        EXPECT_LE(held, 12.0);
        std::snprintf(part, sizeof part, ", Target Rolled Off Below %.0f Hz At %d dB/Oct",
                      double(limit.lowCornerHz), 6 * c.lowOrder);
        said += part;
      }
      if (limit.highOrder > 0) {
        const double held = EqHeldBoostDb(limit, driver, false);
        EXPECT_LE(held, 12.0);
        EXPECT_LE(limit.highCornerHz, rate / 2.0);
        // Held close to the limit unless the corner stopped at half the rate.
        if (limit.highCornerHz < 0.999 * rate / 2.0) {
          EXPECT_GT(held, 11.5);
        }
        std::snprintf(part, sizeof part, ", Target Rolled Off Above %.0f Hz At %d dB/Oct",
                      double(limit.highCornerHz), 6 * c.highOrder);
        said += part;
      }
      EXPECT_EQ(EqualizerBoostLimitText(1), said);
      const auto target = [&](double f) {
        Cd t = EqNetworkAt(kEqWire, f, 1);
        if (limit.lowOrder > 0) t *= EqButterworthHighPass(limit.lowOrder, f, limit.lowCornerHz);
        if (limit.highOrder > 0) t *= EqButterworthLowPass(limit.highOrder, f, limit.highCornerHz);
        return t;
      };
      const auto [played_db, played_deg, drawn_db, drawn_deg] =
          PlayedAndDrawnMiss(driver, target, 50.0, 10000.0);
      const std::vector<double> taps = LinkTaps(b_, 1);
      double boost = 0.0;
      for (int32_t n = 0; n <= 240; n++) {
        const double f = std::pow(rate / 2.0, n / 240.0);
        boost = std::max(boost, Db(solver_test::RealisedWithoutDesignDelay(taps, f, rate)));
      }
      std::printf(
          "[ measured ] %s at %.0f Hz: corners %.1f / %.1f Hz, played boost %.2f dB, "
          "played %.3f dB %.2f deg, drawn %.3f dB %.2f deg\n",
          c.name, rate, double(limit.lowCornerHz), double(limit.highCornerHz), boost, played_db,
          played_deg, drawn_db, drawn_deg);
      EXPECT_LE(boost, 12.0);
      EXPECT_EQ(EqualizerPlayedMissText(1), "") << "a design the taps play says nothing more";
      EXPECT_LT(played_db, 0.5);
      EXPECT_LT(played_deg, 5.0);
      EXPECT_LT(drawn_db, 0.5);
      EXPECT_LT(drawn_deg, 5.0);
    }
  }
}

// A Butterworth driver (one- or two-ended) on a flat target, the stated roll-offs read from
// what the screen says.
struct EqButterworthDriver {
  int32_t lowOrder;  // high-pass (0: none)
  double lowHz;
  int32_t highOrder;  // low-pass (0: none)
  double highHz;
  Cd operator()(double f) const {
    Cd h = 1.0;
    if (lowOrder > 0) h *= EqButterworthHighPass(lowOrder, f, lowHz);
    if (highOrder > 0) h *= EqButterworthLowPass(highOrder, f, highHz);
    return h;
  }
};

// The product's own tails (12 dB/Oct, as a fresh program sets them; the treble one 0 for a driver
// without a low-pass) under Butterworth drivers of orders 2 to 4 whose bass corner lies at 25
// to 60 Hz, alone or with a low-pass of the same order at 14 kHz, at 44.1, 48 and 96 kHz. The
// driver's minimum-phase response must fall below the grid as the driver does (a 12 dB/Oct tail
// under a fourth-order driver leads the phase by some 37 degrees from 50 Hz): the taps played
// through the driver (closed form) follow the flat target times the roll-offs the screen names, in
// level and in phase, within 0.5 dB / 5 degrees from 50 Hz to 10 kHz; the bass roll-off is of the
// driver's own order at a corner that keeps the played boost within +12 dB down to 1 Hz, no corner
// lies above half the rate, and nothing more is said.
TEST_F(EqualizerSolve, DefaultTailsPlayTheDriverInLevelAndPhase) {
  const double fe = FrequencyGrid[kEqualizerGridPoints - 1];
  for (const int32_t rateIndex : {4, 5, 6}) {
    SetStreamSampleRateIndex(rateIndex);
    const double rate = StreamSampleRateHz();
    for (const int32_t order : {2, 3, 4})
      for (const double corner : {25.0, 40.0, 60.0})
        for (const bool twoEnded : {false, true}) {
          const EqButterworthDriver driver{order, corner, twoEnded ? order : 0, 14000.0};
          char name[96];
          std::snprintf(name, sizeof name, "HP%d %.0f Hz%s at %.0f Hz", order, corner,
                        twoEnded ? " x LP 14 kHz" : "", rate);
          SCOPED_TRACE(name);
          ResetEqualizerSettings();
          // A driver flat at the grid's top is said to stay flat beyond it (the default treble
          // tail states a roll-off it does not have).
          if (!twoEnded) EqualizerSettings.low_pass_slope[0] = 0.0f;
          EqualizerSettings.output_link[0] = 1.0f;
          SetDriverResponse(*CurrentDriverRecord, driver);
          ClearCad();
          PlaceParts(kEqWire);
          SetTrace(0, "1");
          ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
          const std::string said = EqualizerBoostLimitText(1);
          const StatedRollOffs stated = ReadStatedRollOffs(said);
          const EqualizerBoostLimit& limit = EqualizerOutputBoostLimit(1);
          EXPECT_EQ(stated.lowOrder, order) << said;
          EXPECT_EQ(stated.lowOrder, limit.lowOrder);
          EXPECT_EQ(stated.highOrder, limit.highOrder);
          EXPECT_NEAR(stated.lowHz, limit.lowCornerHz, 0.5);
          if (limit.highOrder > 0) {
            EXPECT_NEAR(stated.highHz, limit.highCornerHz, 0.5);
          }
          EXPECT_LE(stated.highHz, rate / 2.0);
          // Without a low-pass the driver asks no treble boost; with one at 14 kHz the boost
          // passes +12 dB below the grid's top only where the driver's inverse does.
          const bool trebleOver =
              twoEnded && 10.0 * std::log10(1.0 + std::pow(fe / 14000.0, 2.0 * order)) > 12.0;
          if (!trebleOver) {
            EXPECT_EQ(stated.highOrder, 0) << said;
          }
          const auto target = [&](double f) { return EqNetworkAt(kEqWire, f, 1) * stated.At(f); };
          const Miss m = PlayedAndDrawnMiss(driver, target, 50.0, 10000.0);
          const std::vector<double> taps = LinkTaps(b_, 1);
          double boost = 0.0;
          for (int32_t n = 0; n <= 240; n++) {
            const double f = std::pow(rate / 2.0, n / 240.0);
            boost = std::max(boost, Db(solver_test::RealisedWithoutDesignDelay(taps, f, rate)));
          }
          std::printf("[ measured ] %s: %s; played %.3f dB %.2f deg, boost %.2f dB\n", name,
                      said.c_str(), m.played_db, m.played_deg, boost);
          EXPECT_LT(m.played_db, 0.5);
          EXPECT_LT(m.played_deg, 5.0);
          EXPECT_LT(m.drawn_db, 0.5);
          EXPECT_LT(m.drawn_deg, 5.0);
          EXPECT_LE(boost, 12.0);
          EXPECT_EQ(EqualizerPlayedMissText(1), "");
        }
  }
}

// Second-order drivers that are no Butterworth, under the default bass tail (12 dB/Oct) at
// 48 kHz: one damped (Q 0.5) falls less steeply than its order just inside the tail's corner,
// one that peaks (Q 1, 1.2) more steeply; each is read as the second order it is (a tail of
// 18 dB/Oct under a Q 1 driver at 40 Hz would lag the played phase by some 12 degrees), so
// the bass roll-off stated is of order 2 at least (the steepest rise of the peaked inverse may
// ask 3) and the taps played through the driver (closed form) follow the flat target times it
// within 0.5 dB / 5 degrees from 50 Hz to 10 kHz.
TEST_F(EqualizerSolve, SecondOrderDriversOfAnyQKeepTheirOrder) {
  for (const double q : {0.5, 1.0, 1.2})
    for (const double corner : {40.0, 60.0}) {
      SCOPED_TRACE("Q " + std::to_string(q) + " at " + std::to_string(corner) + " Hz");
      const auto driver = [q, corner](double f) { return EqHighPass2(f, corner, q); };
      ResetEqualizerSettings();
      EqualizerSettings.low_pass_slope[0] = 0.0f;
      EqualizerSettings.output_link[0] = 1.0f;
      SetDriverResponse(*CurrentDriverRecord, driver);
      ClearCad();
      PlaceParts(kEqWire);
      SetTrace(0, "1");
      ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
      const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
      EXPECT_GE(stated.lowOrder, 2) << EqualizerBoostLimitText(1);
      EXPECT_LE(stated.lowOrder, 3) << EqualizerBoostLimitText(1);
      const auto target = [&](double f) { return EqNetworkAt(kEqWire, f, 1) * stated.At(f); };
      const Miss m = PlayedAndDrawnMiss(driver, target, 50.0, 10000.0);
      std::printf("[ measured ] HP2 Q %.1f at %.0f Hz: played %.3f dB %.2f deg\n", q, corner,
                  m.played_db, m.played_deg);
      EXPECT_LT(m.played_db, 0.5);
      EXPECT_LT(m.played_deg, 5.0);
    }
}

// An output delayed by tau plays the design turned by tau: with the phase measured after taking
// tau out exactly, the taps played through a fourth-order driver (default tails) follow the flat
// target times the stated roll-offs within 0.5 dB / 5 degrees from 50 Hz to 10 kHz for delays
// up to 20 ms at 44.1, 48 and 96 kHz, and nothing more is said. Longer ones play so or are said:
// the taps' window falls over the 8192 taps, and a delay longer than they hold (250 ms: 171 ms
// at 48 kHz, 85 ms at 96 kHz) wraps round them; the screen then names both misses, each within
// 10 % of what the taps play through the driver.
TEST_F(EqualizerSolve, DelaysPlayOrAreSaidWithTheirFigures) {
  const EqButterworthDriver driver{4, 35.0, 4, 14000.0};
  SetDriverResponse(*CurrentDriverRecord, driver);
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  EqualizerSettings.output_link[0] = 1.0f;
  for (const int32_t rateIndex : {4, 5, 6}) {
    SetStreamSampleRateIndex(rateIndex);
    const double rate = StreamSampleRateHz();
    for (const double delayMs : {0.0, 1.0, 5.0, 10.0, 20.0, 50.0, 100.0, 250.0}) {
      SCOPED_TRACE(std::to_string(delayMs) + " ms at " + std::to_string(int32_t(rate)) + " Hz");
      EqualizerSettings.delay_ms[0] = float(delayMs);
      ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
      const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
      ASSERT_EQ(stated.lowOrder, 4);
      const auto [played_db, played_deg] =
          PlayedAgainstStated(LinkTaps(b_, 1), driver, stated, delayMs, rate);
      std::printf("[ measured ] delay %.0f ms at %.0f Hz: played %.3f dB %.2f deg, said \"%s\"\n",
                  delayMs, rate, played_db, played_deg, EqualizerPlayedMissText(1).c_str());
      ExpectMissSaidOrPlayed(played_db, played_deg);
      if (delayMs <= 20.0) {
        EXPECT_EQ(EqualizerPlayedMissText(1), "");
      }
      if (delayMs == 250.0) {
        EXPECT_GT(played_deg, 90.0) << "the delay wraps round the taps";
      }
    }
  }
}

// The miss is judged through the driver the record holds: a complex response with 0.5 ms more
// delay than its minimum phase (an excess phase the design cannot know) plays the flat target
// 90 degrees late at 500 Hz, and the screen says so, both figures within 10 % of the truth; a
// complex pair left at 1 + 0j beside an SPL curve that rolls off at 60 Hz is no response of
// that curve, and the design's own driver is judged in its place: nothing is said.
TEST_F(EqualizerSolve, TheMissIsJudgedThroughTheMeasuredDriver) {
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  EqualizerSettings.output_link[0] = 1.0f;
  const auto late = [](double f) {
    return EqHighPass60(f) * std::exp(Cd(0.0, -2.0 * kPi * f * 0.5e-3));
  };
  SetDriverResponse(*CurrentDriverRecord, late);
  ASSERT_EQ(SolveEqualizerNetwork(), 0) << ::testing::PrintToString(Messages());
  const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
  ASSERT_EQ(stated.lowOrder, 2);
  const auto [played_db, played_deg] =
      PlayedAgainstStated(LinkTaps(b_, 1), late, stated, 0.0, kEqRate);
  EXPECT_GT(played_deg, 170.0);
  ASSERT_FALSE(EqualizerPlayedMissText(1).empty());
  ExpectMissSaidOrPlayed(played_db, played_deg);
  EXPECT_EQ(EqualizerAssumedPhaseText(1), "");

  SetDriverResponse(*CurrentDriverRecord, EqHighPass60);
  std::fill_n(CurrentDriverRecord->curves.spl_real, kGridPoints, 1.0f);
  std::fill_n(CurrentDriverRecord->curves.spl_imag, kGridPoints, 0.0f);
  ASSERT_EQ(SolveEqualizerNetwork(), 0);
  EXPECT_EQ(EqualizerPlayedMissText(1), "");
  EXPECT_EQ(EqualizerAssumedPhaseText(1),
            "Driver 1: No Measured Phase: Played Against The Minimum Phase Of Its SPL");
  EXPECT_LT(EqualizerPlayedMissDb(1), 0.5);
  EXPECT_LT(EqualizerPlayedMissDegrees(1), 5.0);
}

// Bin k is E at its own frequency k df, linear between the grid points around it. Bins 0..3 lie
// below the 20.18 Hz start: they hold the equalizer a real filter plays there, the closed form
// of the flat target times the stated roll-off over the driver (within 0.5 dB and 5 degrees;
// 0 Hz real, as a real filter's is), never a straight line that runs on to a boost without end,
// nor a Butterworth guess at a peaked or damped driver (a Q 1.4 corner at 20 Hz once held 2.76
// at bin 1 where its inverse asks 6.27, and its taps missed by 6 degrees at 50 Hz).
TEST_F(EqualizerSolve, BinsInterpolateAtTheirOwnFrequencies) {
  SetDriverResponse(*CurrentDriverRecord, EqHighPass60);
  PlaceParts(kEqWire);
  SetTrace(0, "1");
  ASSERT_EQ(SolveEqualizerNetwork(), 0);
  ASSERT_TRUE(FrequencyGrid[0] > 3.0 * kEqDf && FrequencyGrid[0] < 4.0 * kEqDf) << "20.18 Hz";
  for (int32_t k : {4, 5, 17, 170, 1000, 3000, kEqLastBin}) {
    const double fk = k * kEqDf;
    int32_t i = 0;
    while (FrequencyGrid[i + 1] <= fk) i++;
    const double u = (fk - FrequencyGrid[i]) / (FrequencyGrid[i + 1] - FrequencyGrid[i]);
    const Cd want = EqTransfer(1, i) + u * (EqTransfer(1, i + 1) - EqTransfer(1, i));
    EXPECT_LT(std::abs(Bin(1, k) - want), 1e-5 * std::abs(want)) << k;
  }
  EXPECT_EQ(Bin(1, kEqLastBin + 1), Cd(0.0));
  // Second order Q 0.7 at 60 Hz, peaked at 20 Hz, damped third order at 20 Hz, a steep peaked
  // fifth order at 45 Hz: each rolled off at its own order.
  const EqTableDriver drivers[] = {{2, 0.7, 60.0, 0, 0.0},
                                   {2, 1.4, 20.0, 0, 0.0},
                                   {3, 0.5, 20.0, 0, 0.0},
                                   {5, 1.4, 45.0, 0, 0.0}};
  for (const EqTableDriver& driver : drivers) {
    SCOPED_TRACE(driver.Name());
    SetDriverResponse(*CurrentDriverRecord, driver);
    ASSERT_EQ(SolveEqualizerNetwork(), 0);
    const StatedRollOffs stated = ReadStatedRollOffs(EqualizerBoostLimitText(1));
    ASSERT_EQ(stated.lowOrder, driver.hpOrder) << EqualizerBoostLimitText(1);
    const auto want = [&](double f) {
      return EqNetworkAt(kEqWire, f, 1) * stated.At(f) / driver(f);
    };
    for (int32_t k = 1; k <= 3; k++) {
      EXPECT_NEAR(Db(Bin(1, k)), Db(want(k * kEqDf)), 0.5) << k;
      EXPECT_LT(PhaseDifference(Bin(1, k), want(k * kEqDf)), 5.0) << k;
    }
    // At 0 Hz the shelf of two high-passes of one order: (corner / roll-off corner)^order, real
    // and positive.
    EXPECT_NEAR(Db(Cd(Bin(1, 0).real())),
                20.0 * driver.hpOrder * std::log10(driver.hpHz / stated.lowHz), 0.5);
    EXPECT_GT(Bin(1, 0).real(), 0.0);
  }
}

// ---- The rules of the solve, as one table
// --------------------------------------------------------
constexpr float kEqSentinel = 42.0f;

struct EqRuleCase {
  const char* name;
  std::function<void(EqualizerSolve&)> arrange;
  std::function<void(EqualizerSolve&)> check;
};

class EqualizerRules : public EqualizerSolve, public ::testing::WithParamInterface<EqRuleCase> {};

std::vector<EqRuleCase> EqRuleCases() {
  return {
      {"AllDefaultWithSlotOneOff",
       [](EqualizerSolve& t) {
         PlaceParts(kEqLr4TwoWay);
         SetTrace(0, "3");
         SystemDriverSlots.on_flags[0] = 0;
         std::fill_n(t.b_.driverTransferBins[0], kEqualizerBinLimit, ComplexPair{7.0f, 7.0f});
       },
       [](EqualizerSolve& t) {
         for (int32_t i = 0; i < kGridPoints; i++) ASSERT_EQ(EqCurve(10)[i], -160.0f) << i;
         for (int32_t k = 0; k < kEqualizerBinLimit; k++) ASSERT_EQ(t.Bin(1, k), Cd(0.0)) << k;
       }},
      {"OnlyTheSwitchedOnOutputsChange",
       [](EqualizerSolve& t) {
         PlaceParts(kEqLr4TwoWay);
         SetTrace(0, "3");
         SetTrace(1, "5");
         SetTrace(2, "5");
         SystemDriverSlots.on_flags[1] = 0;
         for (int32_t d = 0; d < 3; d++) SystemDriverSlots.driver_kinds[d] = d + 1;
         for (int32_t slot : {0, 1, 2, 5, 6, 7, 10, 11, 12})
           std::fill_n(EqualizerCurves[slot], kGridPoints, kEqSentinel);
         std::fill_n(t.b_.driverTransferBins[1], kEqualizerBinLimit, ComplexPair{7.0f, 7.0f});
       },
       [](EqualizerSolve& t) {
         for (int32_t slot : {1, 6, 11})
           for (int32_t i = 0; i < kGridPoints; i++)
             ASSERT_EQ(EqCurve(slot)[i], kEqSentinel) << slot;
         for (int32_t k = 0; k < kEqualizerBinLimit; k++) ASSERT_EQ(t.Bin(2, k), Cd(7.0, 7.0)) << k;
         for (int32_t slot : {0, 2, 10, 12}) EXPECT_NE(EqCurve(slot)[300], kEqSentinel) << slot;
         // Output 3 takes the midrange slot's flat record, read as flat beyond the grid too:
         // P = E = H at the nodes of slot 3 as its filter plays it from 25 Hz to 19 kHz (the
         // bins stop at the grid's last point), within 0.01 dB, or deep in the stop band within
         // 2e-5 of the passband (-94 dB: what the taps' window leaves).
         for (int32_t i = 0; i < kGridPoints; i += 11) {
           const Cd want = EqNetworkAt(kEqLr4TwoWay, FrequencyGrid[i], 5);
           if (FrequencyGrid[i] < 25.0f || FrequencyGrid[i] > 19000.0f) continue;
           const double got = std::pow(10.0, EqCurve(2)[i] / 20.0);
           ASSERT_LT(std::abs(got - std::abs(want)), std::max(0.00115 * std::abs(want), 2e-5))
               << i << ": " << EqCurve(2)[i] << " dB against " << Db(want);
         }
       }},
      {"DelayTurnsTheEqualizerExactly",
       [](EqualizerSolve&) {
         PlaceParts(kEqLr4TwoWay);
         SetTrace(0, "3");
         SetTrace(1, "5");
         SystemDriverSlots.driver_kinds[0] = 1;
         SystemDriverSlots.driver_kinds[1] = 3;
         SetDriverResponse(*DriverSlotRecords[2], EqHighPass60);
       },
       [](EqualizerSolve&) {
         std::vector<Cd> plain(kGridPoints), first(kGridPoints);
         for (int32_t i = 0; i < kGridPoints; i++) {
           plain[size_t(i)] = EqTransfer(2, i);
           first[size_t(i)] = EqTransfer(1, i);
         }
         EqualizerSettings.delay_ms[1] = 1.0f;
         ASSERT_EQ(SolveEqualizerNetwork(), 0);
         for (int32_t i = 0; i < kGridPoints; i++) {
           const double f = FrequencyGrid[i];
           const Cd want = plain[size_t(i)] * std::exp(Cd(0.0, -2.0 * kPi * f * 0.001));
           ASSERT_LT(std::abs(EqTransfer(2, i) - want), 2e-6 * std::abs(want) + 1e-12) << f;
           ASSERT_EQ(EqTransfer(1, i), first[size_t(i)]) << f;
         }
       }},
  };
}

TEST_P(EqualizerRules, Case) {
  GetParam().arrange(*this);
  ASSERT_EQ(SolveEqualizerNetwork(), 0)
      << GetParam().name << " " << ::testing::PrintToString(Messages());
  EXPECT_TRUE(Messages().empty());
  GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Table, EqualizerRules, ::testing::ValuesIn(EqRuleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The system solve
// ---------------------------------------------------------------------------- Two flat drivers on
// the 2-way, output 2 delayed by 0.25 ms: curve 25 is the level of H1 + H2 e^(-j 2 pi f 0.25 ms),
// curve 26 its phase, curves 27 and 28 the two EQ levels; no bin and no design curve is written.
TEST_F(EqualizerSolve, SystemSumsTheEqualizedDrivers) {
  PlaceParts(kEqLr4TwoWay);
  SetTrace(0, "3");
  SetTrace(1, "5");
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 3;
  EqualizerSettings.high_pass_slope[0] = EqualizerSettings.high_pass_slope[1] = 0.0f;
  EqualizerSettings.low_pass_slope[0] = EqualizerSettings.low_pass_slope[1] = 0.0f;
  EqualizerSettings.delay_ms[1] = 0.25f;
  std::fill_n(EqualizerCurves[0], kGridPoints, kEqSentinel);
  std::fill_n(b_.driverTransferBins[0], kEqualizerBinLimit, ComplexPair{7.0f, 7.0f});
  ASSERT_EQ(SolveEqualizerNetworkAlt(), 0) << ::testing::PrintToString(Messages());
  for (int32_t i = 0; i < kGridPoints; i += 3) {
    const double f = FrequencyGrid[i];
    const Cd h1 = EqNetworkAt(kEqLr4TwoWay, f, 3);
    const Cd h2 = EqNetworkAt(kEqLr4TwoWay, f, 5) * std::exp(Cd(0.0, -2.0 * kPi * f * 0.25e-3));
    const Cd want = h1 + h2;
    ASSERT_NEAR(EqCurve(25)[i], Db(want), 0.01) << f;
    ASSERT_NEAR(EqCurve(26)[i], std::arg(want) * 57.288, 0.1) << f;
    if (Db(h1) > -100.0) {
      ASSERT_NEAR(EqCurve(27)[i], Db(h1), 0.01) << f;
    }
    if (Db(h2) > -100.0) {
      ASSERT_NEAR(EqCurve(28)[i], Db(h2), 0.01) << f;
    }
  }
  EXPECT_EQ(EqCurve(0)[5], kEqSentinel);
  EXPECT_EQ(Bin(1, 100), Cd(7.0, 7.0));
}

// ---- Refusals --------------------------------------------------------------------------------
struct EqRefusalCase {
  const char* name;
  std::function<void()> arrange;
  const char* message;
};

class EqualizerRefusals : public EqualizerSolve,
                          public ::testing::WithParamInterface<EqRefusalCase> {};

TEST_P(EqualizerRefusals, MessageAndNothingChanged) {
  const EqRefusalCase& c = GetParam();
  PlaceParts(kEqLr4TwoWay);
  SetTrace(0, "3");
  SetTrace(1, "5");
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 3;
  EqualizerSettings.output_link[0] = 1.0f;
  ASSERT_EQ(SolveEqualizerNetwork(), 0);
  ASSERT_EQ(SolveEqualizerNetworkAlt(), 0);
  for (int32_t slot = 0; slot < kEqualizerCurveCount; slot++) EqualizerCurves[slot][3] = 42.0f;
  const std::vector<float> before = Snapshot();
  c.arrange();
  for (int32_t solve = 0; solve < 2; solve++) {
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(solve == 0 ? SolveEqualizerNetwork() : SolveEqualizerNetworkAlt(), 1) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name << " solve " << solve;
    EXPECT_TRUE(Snapshot() == before) << c.name << " solve " << solve;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EqualizerRefusals,
    ::testing::Values(
        EqRefusalCase{"NegativeDelayOfTheFifthOutput",
                      [] { EqualizerSettings.delay_ms[4] = -0.5f; },
                      "Delays MUST be POSITIVE numbers"},
        EqRefusalCase{"DelayThatIsNoNumber", [] { EqualizerSettings.delay_ms[0] = std::nanf(""); },
                      "Delays MUST be POSITIVE numbers"},
        EqRefusalCase{"VariableResistor",
                      [] {
                        solver_test::AddElement(kCadVariableResistorH, 3, 0, {{0, 8}, {1, 0.1f}});
                      },
                      "Variable R and L Are Not Allowed"},
        EqRefusalCase{"SlotThatIsAPort",
                      [] {
                        SetTrace(2, "5");
                        SystemDriverSlots.driver_kinds[2] = 6;
                      },
                      "Slot 3 Is A Port: It Has No Driver To Equalize"},
        EqRefusalCase{"FloatingPair",
                      [] {
                        solver_test::AddR(7, 8, 4.0f);
                        solver_test::AddC(7, 8, 10.0f);
                      },
                      "Please reconnect network differently 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::equalizer_solve_test


