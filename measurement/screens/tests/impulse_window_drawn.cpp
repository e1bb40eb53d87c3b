// The time window the impulse view draws on the MLS and sweep pages, against the window the
// conversions apply: every two-sided ("Symm") type at widths below, at and past a quarter of
// the transform, at the shortest and a long sequence of each page, and after
// "VariableWin->SPL". The view once drew a two-sided window from its width before the start,
// its peak on the start itself: one sample late, and for a width past n/4 - 1 (whose half width
// the transform holds to n/4 - 1) thousands of samples early.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "measurement/screens/tests/impulse_window_placement.h"
#include "numerics/time_windows.h"
#include "platform/controls.h"
#include "platform/msgbox.h"

namespace kv::impulse_window_drawn_test {
namespace {

constexpr int32_t kTabMls = 0, kTabSweep = 1;
constexpr int32_t kLength = 10144, kWindowType = 10148, kWidth = 10149, kShow = 10193;
constexpr int32_t kRun = 10102, kLong = 10401, kShort = 10402, kVariableWindow = 10400;
// The window start, with room before it for the widest half width shown in full.
constexpr int32_t kStart = 3100;

using DrawnWindowTest = EssScreenTest;

// Each page at two of its lengths (the MLS page's 8,191 and 65,535 points, transforms of
// 8,192 and 65,536; the sweep's 65,536 and 262,144), widths from the least the edit takes to
// past n/4 - 1 of each transform, every two-sided type.
TEST_F(DrawnWindowTest, EveryTwoSidedWindowIsDrawnWhereTheTransformLaysItOnBothPages) {
  OpenEssPage();
  const struct {
    int32_t tab;
    int32_t lengthRow;
    int64_t n;
  } pages[] = {{kTabMls, 0, 8192}, {kTabMls, 3, 65536}, {kTabSweep, 0, 65536},
               {kTabSweep, 2, 262144}};
  for (const auto& p : pages) {
    SCOPED_TRACE(::testing::Message() << (p.tab == kTabMls ? "MLS" : "sweep") << ", " << p.n
                                      << " points");
    ASSERT_NO_FATAL_FAILURE(ShowTab(p.tab));
    ASSERT_TRUE(plat::SelectRow(page_, kLength, p.lengthRow));
    plat::ClearMessageBoxRecord();
    if (MlsSettings.showTimeWindow == 0) {
      ASSERT_TRUE(Press(kShow));
    }
    ASSERT_EQ(MlsSettings.showTimeWindow, 1);
    ASSERT_NO_FATAL_FAILURE(PlaceWindowStartInImpulseView(kStart));
    for (const int32_t width : {16, 47, 100, 3000, 20000, 70000}) {
      ASSERT_TRUE(plat::ReplaceText(page_, kWidth, std::to_string(width).c_str()));
      for (const int32_t type : kSymmetricWindowTypes) {
        SCOPED_TRACE(::testing::Message() << kTimeWindowTypeNames[size_t(type)] << " " << width);
        ASSERT_TRUE(plat::SelectRow(page_, kWindowType, type));
        ExpectDrawnWindowWhereTheTransformLaysIt(type, width, p.n);
      }
    }
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
  }
}

// "VariableWin->SPL" converts at a width a frequency, then puts the user's window back: the
// view draws that one where "IR -> SPL" lays it.
TEST_F(DrawnWindowTest, AfterVariableWindowsTheUsersWindowIsDrawnWhereTheTransformLaysIt) {
  ASSERT_NO_FATAL_FAILURE(OpenOnIdentity(kTabMls));
  ASSERT_TRUE(plat::SelectRow(page_, kLength, 0));  // "8191"
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(kRun));
  ASSERT_TRUE(WaitForRun());
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  if (MlsSettings.showTimeWindow == 0) {
    ASSERT_TRUE(Press(kShow));
  }
  ASSERT_NO_FATAL_FAILURE(PlaceWindowStartInImpulseView(kStart));
  ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "100"));
  ASSERT_TRUE(plat::SelectRow(page_, kWindowType, kWindowHanningSymm));
  // Windows of 5 and 2 ms: at most 240 samples, whose two-sided windows fit before the start.
  ASSERT_TRUE(plat::ReplaceText(page_, kLong, "5.0"));
  ASSERT_TRUE(plat::ReplaceText(page_, kShort, "2.0"));
  ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "100"));  // the short window's edit left
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_TRUE(Press(kVariableWindow));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_STREQ(MlsSettings.windowWidthText, "100");
  ExpectDrawnWindowWhereTheTransformLaysIt(kWindowHanningSymm, 100, 8192);
}

}  // namespace
}  // namespace kv::impulse_window_drawn_test
