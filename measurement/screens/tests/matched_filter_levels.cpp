// The matched filter's levels on the MLS page, measured as a user measures: the identity device
// on the virtual loopback (an impulse of 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.28 dB at
// every frequency), "Active" ticked with the default filter (80 Hz, Q 0.70, slope 4 x 6 dB/Oct)
// and each mode's radio pressed before "IR -> SPL", at 8,191 and 65,535 points. The truth is
// the closed form of the filter, the section p^2 / (p^2 + p/Q + 1) at p = j (f/fc)^2, whose gain
// at 1 kHz is 1 to within 1e-4 dB: "Fwd Filter" shows the filter raised by 20 log10(31200);
// "Inv+SPL" and "Inv+Wind" the identity divided by it; "Inv+Fwd+Wind" the identity itself. The
// level does not move with the MLS length.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "store/global_store.h"

namespace kv::matched_filter_levels_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kLength = 10144, kWindowType = 10148, kWidth = 10149, kIrToSpl = 10151;
constexpr int32_t kActive = 10373;

// 20 log10 |H(f)| of the default filter: fc 80 Hz, Q 0.7, the section's frequency ratio raised
// to slope / 2 = 2.
double DefaultFilterDb(double f) {
  const double y = (f / 80.0) * (f / 80.0);
  const std::complex<double> p(0.0, y);
  return 20.0 * std::log10(std::abs(p * p / (p * p + p / 0.7 + 1.0)));
}

class MatchedFilterLevelsTest : public EssScreenTest {};

TEST_F(MatchedFilterLevelsTest, EachModeReadsTheFiltersClosedFormOnTheIdentityAtEveryLength) {
  Preferences.sampleWidth = 1;
  ASSERT_NO_FATAL_FAILURE(OpenEssPage());
  const double identity = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);
  const double preview = 20.0 * std::log10(31200.0);
  struct Mode {
    int32_t radio;
    int32_t mode;
    const char* name;
    double filterSign;  // the filter's level counts +1, -1 or not at all
    double offset;      // dB above the identity
    double tolerance;   // dB; the windowed modes cut what the inverse leaves past the window
  };
  const Mode modes[] = {
      {10377, 0, "Fwd Filter", +1.0, preview - identity, 0.02},
      {10374, 1, "Inv+SPL", -1.0, 0.0, 0.02},
      {10376, 2, "Inv+Wind", -1.0, 0.0, 0.5},
      {10375, 3, "Inv+Fwd+Wind", 0.0, 0.0, 0.5},
  };
  for (const int32_t lengthRow : {0, 3}) {  // "8191", "65535"
    SCOPED_TRACE(lengthRow == 0 ? "8,191 points" : "65,535 points");
    ASSERT_NO_FATAL_FAILURE(RunIdentity(kTabMls));
    ASSERT_TRUE(plat::SelectRow(page_, kLength, lengthRow));
    ASSERT_TRUE(Press(10102));  // "Run MLS"
    ASSERT_TRUE(WaitForRun());
    ASSERT_TRUE(plat::SelectRow(page_, kWindowType, 1));  // "Hanning"
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "4000"));
    if (MlsSettings.matchedFilterActive == 1) {
      ASSERT_TRUE(Press(kActive));
    }
    ASSERT_EQ(MlsSettings.matchedFilterActive, 0);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(kIrToSpl));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const float* spl = CurrentDriverRecord->curves.spl_db;
    ASSERT_NEAR(spl[PointAt(1000.0)], identity, 0.02);
    ASSERT_TRUE(Press(kActive));
    ASSERT_EQ(MlsSettings.matchedFilterActive, 1);
    for (const Mode& m : modes) {
      SCOPED_TRACE(m.name);
      ASSERT_TRUE(Press(m.radio));
      ASSERT_EQ(MlsSettings.matchedFilterMode, m.mode);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(Press(kIrToSpl));
      // A windowed mode says from which frequency up its reading holds; the other modes say
      // nothing.
      const double from = LastMatchedFilterTrustHz;
      if (from > 0.0) {
        EXPECT_GE(m.mode, 2);
        EXPECT_EQ(Messages(), std::vector<std::string>{MatchedFilterTrustText(from)});
      } else {
        ASSERT_TRUE(Messages().empty()) << Messages()[0];
      }
      for (const double hz : {1000.0, 5000.0}) {
        if (hz < from) continue;
        const double expected = identity + m.offset + m.filterSign * DefaultFilterDb(hz);
        EXPECT_NEAR(spl[PointAt(hz)], expected, m.tolerance) << hz << " Hz";
      }
    }
  }
}

}  // namespace
}  // namespace kv::matched_filter_levels_test
