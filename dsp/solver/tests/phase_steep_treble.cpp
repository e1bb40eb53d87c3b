// Both methods on boxes under steep treble roll-offs whose place the test sets: below 0.45 x the
// rate such a roll-off's lag is almost linear in frequency and only the level's knee at the top
// carries it, so the delay found must hold within half a sample of the place or the method must
// say that it may not.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/solver/phase_fits.h"
#include "dsp/solver/phase_methods.h"
#include "dsp/solver/tests/phase_fit_fixture.h"
#include "dsp/solver/treble_knee.h"

namespace kv {
namespace {

namespace phase_steep_treble_test {

// The six boxes: sealed of Q 0.5 and 1.0 at 35 and 80 Hz, vented (a fourth-order Butterworth
// high-pass at 30 Hz) and a band-pass (second-order high-pass at 45 Hz, low-pass at 180 Hz).
struct Box {
  const char* name;
  std::vector<PhaseFitAnalogSection> sections;
};
const Box kBoxes[] = {
    {"sealed Q 0.5 at 35 Hz", {{35.0, 0.5, true}}},
    {"sealed Q 1.0 at 80 Hz", {{80.0, 1.0, true}}},
    {"vented at 30 Hz", {{30.0, 0.5412, true}, {30.0, 1.3066, true}}},
    {"sealed Q 1.0 at 35 Hz", {{35.0, 1.0, true}}},
    {"band-pass 45/180 Hz", {{45.0, 0.7071, true}, {180.0, 0.7071, false}}},
    {"sealed Q 0.5 at 80 Hz", {{80.0, 0.5, true}}},
};

// The roll-off: a Butterworth low-pass of order 2, 3 or 4 at `fc` (order 0: one second-order
// section of Q 1.2, a peaky tweeter's).
std::vector<PhaseFitAnalogSection> UnderRollOff(std::vector<PhaseFitAnalogSection> box,
                                                int32_t order, double fc) {
  switch (order) {
    case 2:
      box.push_back({fc, 0.70711, false});
      break;
    case 3:
      box.push_back({fc, 1.0, false});
      box.push_back({fc, -1.0, false});  // first order
      break;
    case 4:
      box.push_back({fc, 0.5412, false});
      box.push_back({fc, 1.3066, false});
      break;
    default:
      box.push_back({fc, 1.2, false});
      break;
  }
  return box;
}

struct Rate {
  int32_t index;
  double hz;
};
constexpr Rate kRates[] = {{4, 44100.0}, {5, 48000.0}, {6, 96000.0}};

// Runs one method with the screen's and the driver's defaults on the channel written and checks
// the place it found: within half a sample and nothing said, or said, by the tails, the phase
// above the band or the roll-off, with the figures the method found.
void ExpectHeldOrSaid(const std::string& name, double place, double rate, bool ihbt) {
  SCOPED_TRACE(name + (ihbt ? ", IHBT" : ", HBT"));
  PhaseMethodTest::UserDefaults("120.00");
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(ihbt ? StartIhbtMethod(nullptr) : StartHbtMethod(nullptr), 0);
  const double found = PhaseMethodTest::FoundPlace(rate);
  const auto shown = plat::ShownMessageBoxes();
  std::printf("[ measured ] %s, %s: %+.3f samples off, %zu message(s)%s%s\n", name.c_str(),
              ihbt ? "IHBT" : "HBT", found - place, shown.size(), shown.empty() ? "" : ": ",
              shown.empty() ? "" : shown[0].text.substr(0, 40).c_str());
  if (shown.empty()) {
    EXPECT_LT(std::fabs(found - place), 0.5);
    return;
  }
  ASSERT_EQ(shown.size(), 1u);
  const TrebleKnee& knee = LastTrebleKnee();
  char said[3][512];
  std::snprintf(said[0], sizeof said[0], kMpDelayUncertainFormat, -TailDelaySamples(rate));
  std::snprintf(said[1], sizeof said[1], kMpPhaseAboveBandFormat, -AboveBandDelaySamples(rate));
  std::snprintf(said[2], sizeof said[2], kMpTrebleRollOffFormat, knee.lagLeastSamples,
                knee.lagMostSamples);
  EXPECT_TRUE(shown[0].text == said[0] || shown[0].text == said[1] || shown[0].text == said[2])
      << shown[0].text;
}

}  // namespace phase_steep_treble_test

using PhaseSteepTreble = PhaseMethodTest;

// Orders 2 to 4 at 15, 18 and 20 kHz at 44.1, 48 and 96 kHz, each case a box of the six and an
// eighth of a sample in turn, the two methods in turn; and a peaky tweeter's second-order roll-off
// (Q 1.2 at 18 and 20 kHz). Fourth-order ones at 20 kHz once came 0.51 to 0.65 sample late at 44.1
// and 48 kHz without a word: the lag of their continuation above the level read was left out.
TEST_F(PhaseSteepTreble, ARollOffNearTheTopHoldsThePlaceOrIsSaid) {
  using namespace phase_steep_treble_test;
  int32_t k = 0;
  const auto run = [&](int32_t order, double fc, const Rate& rate) {
    const Box& box = kBoxes[k % 6];
    const double place = 55.0 + (k * 3 % 8) / 8.0;
    char name[160];
    std::snprintf(name, sizeof name, "%s, order %d at %.0f Hz, %.1f kHz, at %.3f", box.name, order,
                  fc, rate.hz / 1000.0, place);
    MlsSettings.sampleRate = rate.index;
    WriteAnalog(UnderRollOff(box.sections, order, fc), place, rate.hz);
    ExpectHeldOrSaid(name, place, rate.hz, k % 2 == 1);
    ++k;
  };
  for (int32_t order : {2, 3, 4})
    for (double fc : {15000.0, 18000.0, 20000.0})
      for (const Rate& rate : kRates) run(order, fc, rate);
  run(0, 18000.0, kRates[0]);
  run(0, 20000.0, kRates[1]);
}

// The six boxes under the fourth-order roll-off at 20 kHz at 44.1 and 48 kHz, each box at a rate
// and method in turn.
TEST_F(PhaseSteepTreble, EveryBoxUnderAFourthOrderRollOffAt20kHz) {
  using namespace phase_steep_treble_test;
  for (int32_t b = 0; b < 6; ++b) {
    const Rate& rate = kRates[b % 2];
    const double place = 55.0 + (2 * b + 1) / 8.0;
    char name[160];
    std::snprintf(name, sizeof name, "%s, order 4 at 20 kHz, %.1f kHz, at %.3f", kBoxes[b].name,
                  rate.hz / 1000.0, place);
    MlsSettings.sampleRate = rate.index;
    WriteAnalog(UnderRollOff(kBoxes[b].sections, 4, 20000.0), place, rate.hz);
    ExpectHeldOrSaid(name, place, rate.hz, b / 2 % 2 == 1);
  }
}

// A fourth-order roll-off at 25 kHz read at 44.1 kHz bends the level read by 0.6 dB at its top:
// roll-offs from a fourth-order one there to an eighth-order one a little higher hold that level
// alike, and their continuations lag the band by 0.5 to 1.6 samples. The delay is moved by the
// middle of that, and the method says that it may be out by more than half a sample, with the
// range; the message names the figures of the level the method read last. A rate at which
// nothing was read fits no knee.
TEST_F(PhaseSteepTreble, ARollOffTheLevelLeavesOpenIsSaid) {
  using namespace phase_steep_treble_test;
  constexpr double kPlace = 55.6;
  MlsSettings.sampleRate = kRates[0].index;
  WriteAnalog(UnderRollOff(kBoxes[0].sections, 4, 25000.0), kPlace, kRates[0].hz);
  for (bool ihbt : {false, true}) {
    SCOPED_TRACE(ihbt ? "IHBT" : "HBT");
    UserDefaults("120.00");
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(ihbt ? StartIhbtMethod(nullptr) : StartHbtMethod(nullptr), 0);
    const TrebleKnee& knee = LastTrebleKnee();
    const auto shown = plat::ShownMessageBoxes();
    std::printf("[ measured ] %s: %+.3f samples off, lag %.3f..%.3f\n", ihbt ? "IHBT" : "HBT",
                FoundPlace(kRates[0].hz) - kPlace, knee.lagLeastSamples, knee.lagMostSamples);
    EXPECT_TRUE(knee.taken);
    EXPECT_GT(knee.lagMostSamples - knee.lagLeastSamples, kTrebleKneeAgreementSamples);
    char said[512];
    std::snprintf(said, sizeof said, kMpTrebleRollOffFormat, knee.lagLeastSamples,
                  knee.lagMostSamples);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, said);
    EXPECT_EQ(shown[0].icon, plat::MbIcon::Warning);
  }
  // The level was read at 44.1 kHz: at another rate nothing was read, and no knee is fitted.
  TailDelaySamples(kRates[1].hz);
  EXPECT_FALSE(LastTrebleKnee().taken);
  EXPECT_EQ(LastTrebleKnee().lagLeastSamples, 0.0);
  EXPECT_EQ(LastTrebleKnee().lagMostSamples, 0.0);
}

}  // namespace
}  // namespace kv
