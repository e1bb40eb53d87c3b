// The MLS and sweep pages' window width typed as a user types it, through "IR -> SPL" on the
// identity device: the table of window_width_spellings.h on both pages.
#include "measurement/screens/tests/window_width_spellings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/controls.h"
#include "records/driver_record.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::window_width_spellings_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;

using WindowWidthSpellingTest = EssScreenTest;

TEST_F(WindowWidthSpellingTest, BothPagesConvertEverySpellingOfAWidthAlikeAndRefuseTheRest) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
    ASSERT_NO_FATAL_FAILURE(RunIdentity(tab));
    ASSERT_EQ(InPeak(), 60);
    ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
    width_spellings::WidthPage p;
    p.page = page_;
    p.convert = 10151;  // "IR -> SPL"
    p.tooLong =
        tab == kTabMls
            ? "Please reduce Timw Window Length\n(At Most 65535 Samples At 65536 Points)"
            : "Please Reduce Rear Time Window Length\n(At Most 65535 Samples At 65536 Points)";
    p.mark = [] { std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f); };
    p.bytes = [] { return DriverBytes(); };
    p.level = [](double hz) { return double(CurrentDriverRecord->curves.spl_db[PointAt(hz)]); };
    ASSERT_NO_FATAL_FAILURE(width_spellings::CheckWidthSpellings(p));
  }
}

}  // namespace
}  // namespace kv::window_width_spellings_test
