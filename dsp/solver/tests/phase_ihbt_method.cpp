// The IHBT method on the synthetic driver: its start-sample and delay
// search with the gain/angle fit per trial, the slope fit at the best point,
// the summary, the readout lines and the curves it leaves shown.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/solver/phase_extraction.h"
#include "dsp/solver/phase_fits.h"
#include "dsp/solver/phase_methods.h"
#include "dsp/solver/tests/phase_fit_fixture.h"
#include "records/driver_record.h"

namespace kv {
namespace {

// The synthetic driver analog, as a sound card records it.
class PhaseIhbtMethod : public PhaseMethodTest {
 protected:
  void SetUp() override {
    PhaseMethodTest::SetUp();
    WritePhaseFitChannels(1.0, true);
  }
};

TEST_F(PhaseIhbtMethod, FitsTheLevelFromThePhaseAtEveryTrialAndTheSlopesAtTheBest) {
  ASSERT_EQ(StartIhbtMethod(nullptr), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const float bin = st.summary[0][kSweepBin];
  const float delay = st.summary[0][kSweepDelay];
  const double shift = bin + delay * kPhaseFitRate / 1000.0;
  // The driver lies 55 samples + 0.02 ms = 55.96 samples into the channel; at the constraint of
  // 40 dB/oct the continuation above the band takes the 3 kHz low-pass's own roll-off (the
  // tail-slope fit's), so the place is found, start sample plus delay, within half a sample.
  EXPECT_NEAR(shift, kPhaseFitPlace + kPhaseFitDelayMs * kPhaseFitRate / 1000.0, 0.5);
  EXPECT_GE(bin, 52.0f);
  EXPECT_LE(bin, 61.0f);
  // The run records of the delay stage: runs 0..18 the gain/angle trials at
  // that bin, each a copy of curve 12 shown, at c + r x step - 10 x step with
  // the centre c within half a sample of the bin; run 19 the final slope fit. The delay found is
  // the best of them moved by the lag the fitted tails stand for against the measured level,
  // less than half a sample here.
  const double centre = TransferFunctionCurves[16][759 + 5] + 0.05;
  EXPECT_LE(std::fabs(centre), 0.5 * 1000.0 / kPhaseFitRate + 1e-6);
  double moved = 1e9;
  for (int32_t r = 0; r < 19; ++r)
    moved = std::min(moved, std::fabs(delay - double{TransferFunctionCurves[16 + r][759 + 5]}));
  EXPECT_LT(moved, 0.5 * 1000.0 / kPhaseFitRate);
  for (int32_t r = 0; r < 19; ++r) {
    const float* rec = TransferFunctionCurves[16 + r] + 759;
    ASSERT_EQ(rec[0], float(r));
    ASSERT_EQ(rec[1], bin);
    ASSERT_NEAR(rec[5], centre + r * 0.005 - 0.05, 1e-6);
  }
  EXPECT_EQ(TransferFunctionCurves[16 + 19][759 + 3], st.lpSlope);
  EXPECT_EQ(st.summary[0][kSweepError], st.ordersError);
  EXPECT_EQ(st.readout, PhaseReadoutMode::IhbtSingle);
  EXPECT_EQ(st.hbtErrorFlag, 1);
  EXPECT_EQ(st.ihbtErrorFlag, 1);
  // Summary: the constraint and constraint - LP slope.
  EXPECT_EQ(st.summary[0][kSweepValue], 40.0f);
  EXPECT_FLOAT_EQ(st.summary[0][kSweepLast], 40.0f - st.lpSlope);
  // Run curve 35 is the level from the phase of the last delay's trial,
  // which curve 12 still holds; the run curves end hidden.
  EXPECT_TRUE(std::equal(TransferFunctionCurves[12], TransferFunctionCurves[12] + kGridPoints,
                         TransferFunctionCurves[35]));
  for (int32_t c : {0, 1, 2, 3, 36, 37}) EXPECT_EQ(TransferFunctionCurves[c][750], 1.0f) << c;
  for (int32_t c : {12, 16, 35}) EXPECT_EQ(TransferFunctionCurves[c][750], 0.0f) << c;
  const std::vector<PhaseStripLine> lines = ReadoutModeLines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6].text, "Constraint = 40 dB");
}

}  // namespace
}  // namespace kv
