// The sweeps of both methods on a box with a treble roll-off near the top of the grid: the
// low-pass start sweep of the HBT method and the constraint sweep of the IHBT method move every
// row's delay by the lag of the level above the grid, so the row they keep holds the place.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dsp/solver/phase_methods.h"
#include "dsp/solver/tests/phase_fit_fixture.h"

namespace kv {
namespace {

using PhaseTrebleRollOffSweeps = PhaseMethodTest;

// A sealed box, Q 0.7 at 60 Hz, under a second-order Butterworth low-pass at 20 kHz, at 96 kHz,
// 57.2 samples in: once found 0.67 sample late without a word.
TEST_F(PhaseTrebleRollOffSweeps, EveryRowAndTheBestHoldThePlace) {
  constexpr double kRate = 96000.0, kPlace = 57.2;
  MlsSettings.sampleRate = 6;
  WriteAnalog({{60.0, 0.7, true}, {20000.0, 0.70711, false}}, kPlace, kRate);
  struct Run {
    const char* name;
    bool ihbt;
  };
  for (const Run& r : {Run{"HBT, low-pass start sweep", false}, Run{"IHBT, constraint sweep", true}}) {
    SCOPED_TRACE(r.name);
    UserDefaults("120.00");
    if (r.ihbt)
      MinimumPhaseScreen.constraintSweep = 1;
    else
      MinimumPhaseScreen.lpStartSweep = 1;
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(r.ihbt ? StartIhbtMethod(nullptr) : StartHbtMethod(nullptr), 0);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
    ASSERT_GE(st.sweepBest, 0);
    for (int32_t row = 0; row < kSweepRuns; ++row) {
      const float* v = st.summary[row];
      const double found = v[kSweepBin] + v[kSweepDelay] * kRate / 1000.0;
      std::printf("[ measured ] %s, row %d: %.3f samples (true %.2f)\n", r.name, row, found, kPlace);
      EXPECT_LT(std::fabs(found - kPlace), 0.5) << row;
    }
  }
}

}  // namespace
}  // namespace kv
