// Both methods on boxes whose place the test sets, with and without a treble roll-off near the
// top of the grid (20 kHz), analog as a sound card records them: the lag such a roll-off puts
// in the band comes from its level above the grid, and the delay found must hold within half a
// sample of the place or the method must say that it may not.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/solver/phase_extraction.h"
#include "dsp/solver/phase_fits.h"
#include "dsp/solver/phase_methods.h"
#include "dsp/solver/tests/phase_fit_fixture.h"

namespace kv {
namespace {

namespace phase_treble_test {

// A box's high-pass sections (x = j f / f0: x^2 / (x^2 + x/Q + 1) each) with, at `treble` Hz
// (0: none), the second-order Butterworth low-pass 1 / (x^2 + 1.4142 x + 1).
std::vector<PhaseFitAnalogSection> Box(std::vector<PhaseFitAnalogSection> highPass,
                                       double treble) {
  if (treble > 0.0) highPass.push_back({treble, 0.70711, false});
  return highPass;
}

const std::vector<PhaseFitAnalogSection> kSealed07At60 = {{60.0, 0.7, true}};
const std::vector<PhaseFitAnalogSection> kSealed12At80 = {{80.0, 1.2, true}};
const std::vector<PhaseFitAnalogSection> kSealed05At20 = {{20.0, 0.5, true}};
const std::vector<PhaseFitAnalogSection> kSealed22At40 = {{40.0, 2.2, true}};
// Fourth-order Butterworth at 30 Hz; a peaky vented box, a low-Q section under a high-Q one.
const std::vector<PhaseFitAnalogSection> kVentedAt30 = {{30.0, 0.5412, true},
                                                        {30.0, 1.3066, true}};
const std::vector<PhaseFitAnalogSection> kPeakyVented = {{28.0, 0.6, true}, {30.0, 2.2, true}};

struct Case {
  const char* name;
  const std::vector<PhaseFitAnalogSection>* box;
  double treble;  // Hz, 0: none
  int32_t rateIndex;
  double rate;
  double place;  // samples
};

// Runs `method` on the case with the screen's and the driver's defaults and checks the place
// it found: within half a sample and nothing said, or said, with the lag the fit's tails stand
// for.
void ExpectHeldOrSaid(const Case& c, bool ihbt) {
  SCOPED_TRACE(ihbt ? "IHBT" : "HBT");
  PhaseMethodTest::UserDefaults("120.00");
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(ihbt ? StartIhbtMethod(nullptr) : StartHbtMethod(nullptr), 0);
  const double found = PhaseMethodTest::FoundPlace(c.rate);
  const auto shown = plat::ShownMessageBoxes();
  std::printf("[ measured ] %s, %s: %.3f samples (true %.2f), %zu message(s)\n", c.name,
              ihbt ? "IHBT" : "HBT", found, c.place, shown.size());
  if (shown.empty()) {
    EXPECT_LT(std::fabs(found - c.place), 0.5);
    return;
  }
  // Said: the fit's tails stand for more than half a sample of lag, and the delay may be out by
  // as much (one such result lies 0.42 sample off: the message says "may").
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_GT(-TailDelaySamples(c.rate), 0.5);
  char said[320];
  std::snprintf(said, sizeof said, kMpDelayUncertainFormat, -TailDelaySamples(c.rate));
  EXPECT_EQ(shown[0].text, said);
}

}  // namespace phase_treble_test

using PhaseTrebleRollOff = PhaseMethodTest;

// The cases once missed without a word by 0.51 to 0.74 sample: the sealed boxes at 96 kHz with
// a roll-off at 15 to 25 kHz (its lag, most of it from the level above the grid, taken as
// delay: 0.49 to 0.98 sample late), the peaky vented box at 44.1 and 48 kHz; and boxes of Q 0.5
// to 2.2 with corners of 20 to 80 Hz at the three rates, with and without a roll-off.
TEST_F(PhaseTrebleRollOff, TheDelayHoldsWithinHalfASampleOrIsSaid) {
  using namespace phase_treble_test;
  const Case cases[] = {
      {"sealed Q 0.7 at 60 Hz, 20 kHz roll-off, 96 kHz", &kSealed07At60, 20000.0, 6, 96000.0, 57.2},
      {"sealed Q 0.7 at 60 Hz, 15 kHz roll-off, 96 kHz", &kSealed07At60, 15000.0, 6, 96000.0, 57.2},
      {"sealed Q 0.7 at 60 Hz, no roll-off, 96 kHz", &kSealed07At60, 0.0, 6, 96000.0, 57.2},
      {"sealed Q 1.2 at 80 Hz, 20 kHz roll-off, 96 kHz", &kSealed12At80, 20000.0, 6, 96000.0, 56.4},
      {"sealed Q 1.2 at 80 Hz, 15 kHz roll-off, 96 kHz", &kSealed12At80, 15000.0, 6, 96000.0, 56.4},
      {"sealed Q 1.2 at 80 Hz, 25 kHz roll-off, 96 kHz", &kSealed12At80, 25000.0, 6, 96000.0, 56.4},
      {"peaky vented, 20 kHz roll-off, 44.1 kHz", &kPeakyVented, 20000.0, 4, 44100.0, 56.6},
      {"peaky vented, 15 kHz roll-off, 44.1 kHz", &kPeakyVented, 15000.0, 4, 44100.0, 56.6},
      {"peaky vented, 20 kHz roll-off, 48 kHz", &kPeakyVented, 20000.0, 5, 48000.0, 55.7},
      {"peaky vented, no roll-off, 48 kHz", &kPeakyVented, 0.0, 5, 48000.0, 55.7},
      {"sealed Q 0.5 at 20 Hz, no roll-off, 44.1 kHz", &kSealed05At20, 0.0, 4, 44100.0, 55.0},
      {"sealed Q 1.2 at 80 Hz, 20 kHz roll-off, 44.1 kHz", &kSealed12At80, 20000.0, 4, 44100.0,
       57.22},
      {"sealed Q 2.2 at 40 Hz, 20 kHz roll-off, 48 kHz", &kSealed22At40, 20000.0, 5, 48000.0, 57.59},
      {"sealed Q 2.2 at 40 Hz, no roll-off, 96 kHz", &kSealed22At40, 0.0, 6, 96000.0, 56.11},
      {"vented at 30 Hz, 15 kHz roll-off, 48 kHz", &kVentedAt30, 15000.0, 5, 48000.0, 55.74},
      {"vented at 30 Hz, 20 kHz roll-off, 96 kHz", &kVentedAt30, 20000.0, 6, 96000.0, 55.0},
      // The peak on a sample and a trial start after it once cutting the peak off (0.61 sample
      // late); a low corner with a roll-off at 44.1 kHz (0.56 late); vented at 96 kHz flat.
      {"sealed Q 0.5 at 20 Hz, 20 kHz roll-off, 96 kHz", &kSealed05At20, 20000.0, 6, 96000.0,
       55.0},
      {"sealed Q 0.5 at 20 Hz, 15 kHz roll-off, 96 kHz", &kSealed05At20, 15000.0, 6, 96000.0,
       55.0},
      {"sealed Q 0.5 at 20 Hz, 15 kHz roll-off, 44.1 kHz", &kSealed05At20, 15000.0, 4, 44100.0,
       55.3},
      {"vented at 30 Hz, no roll-off, 96 kHz", &kVentedAt30, 0.0, 6, 96000.0, 55.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MlsSettings.sampleRate = c.rateIndex;
    WriteAnalog(Box(*c.box, c.treble), c.place, c.rate);
    for (bool ihbt : {false, true}) ExpectHeldOrSaid(c, ihbt);
  }
}

// A box flat up to half the rate rings before its peak as the peak falls between samples (a
// third of the peak's height one sample before it at a fraction of 0.7), and the search's trial
// starts once cut that ringing off at some trials and not at others: 0.50 to 0.73 sample out
// without a word, by where the peak fell. Every eighth of a sample at 44.1 and 48 kHz, three
// boxes and the two methods in turn.
TEST_F(PhaseTrebleRollOff, AFlatBoxHoldsWhereverItsPeakFallsBetweenSamples) {
  using namespace phase_treble_test;
  const std::vector<PhaseFitAnalogSection>* boxes[] = {&kSealed12At80, &kVentedAt30,
                                                       &kSealed07At60};
  const char* names[] = {"sealed Q 1.2 at 80 Hz", "vented at 30 Hz", "sealed Q 0.7 at 60 Hz"};
  struct Rate {
    int32_t index;
    double hz;
  };
  const Rate rates[] = {{4, 44100.0}, {5, 48000.0}};
  for (int32_t eighth = 0; eighth < 8; ++eighth)
    for (int32_t r = 0; r < 2; ++r) {
      const int32_t b = (eighth + r) % 3;
      char name[96];
      const double place = 55.0 + eighth / 8.0 + r;
      std::snprintf(name, sizeof name, "%s, no roll-off, %.1f kHz, peak at %.3f", names[b],
                    rates[r].hz / 1000.0, place);
      const Case c{name, boxes[b], 0.0, rates[r].index, rates[r].hz, place};
      SCOPED_TRACE(c.name);
      MlsSettings.sampleRate = c.rateIndex;
      WriteAnalog(Box(*c.box, c.treble), c.place, c.rate);
      // Both methods read the one extraction: each case runs one of them, in turn, so that each
      // method meets every rate and both halves of a sample.
      ExpectHeldOrSaid(c, (eighth + r) % 2 == 1);
    }
}

}  // namespace
}  // namespace kv
