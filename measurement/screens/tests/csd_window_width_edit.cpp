// The decay page's "CSD Window Width" edit in the running program, typed key by key and left as a
// user leaves it: a width beyond 1 to 262,143 whole samples is refused with its message and the
// last accepted text comes back whole into the edit and into the width the runs read; the run
// that follows slices from that width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measurement/processing/csd_decay.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/csd_page.h"
#include "measurement/screens/tests/csd_page_fixture.h"
#include "platform/controls.h"
#include "platform/msgbox.h"

namespace kv {
namespace csd_window_width_edit_test {
namespace {

constexpr int32_t kWidth = 10192, kTimeStep = 10171, kCsdPlots = 10151, kSliceFrequency = 10651,
                  kRunStatus = 104, kShowBurst = 10184;

class CsdWindowWidthEditTest : public CsdPageTest {
 protected:
  // Types into the width edit, then leaves it for the slice frequency.
  void TypeAndLeave(plat::Hwnd page, const char* typed) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, kWidth, typed));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];  // nothing said while typing
    ASSERT_TRUE(plat::ReplaceText(page, kSliceFrequency, "1000"));
  }
};

TEST_F(CsdWindowWidthEditTest, WidthsBeyondTheImpulseAreRefusedWhenLeftAndTheLastComesBackWhole) {
  ASSERT_NO_FATAL_FAILURE(RunResonance());
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetDlgItemText(page, kWidth), "1000");
  const struct {
    const char* typed;
    const char* shown;  // the value the message names; null: kept
    const char* after;  // the edit's text after leaving
    int32_t width;      // the width the runs read after leaving
  } steps[] = {
      {"4800", nullptr, "4800", 4800},
      {"0", "0", "4800", 4800},
      {"-480", "-480", "4800", 4800},
      {"abc", "abc", "4800", 4800},
      {"nan", "nan", "4800", 4800},
      {"inf", "inf", "4800", 4800},
      {"262144", "262144", "4800", 4800},
      {"1e300", "1e+300", "4800", 4800},
      {"48.5", "48.5", "4800", 4800},
      // Its keys pass through "48", a width taken while typing: leaving puts 4800 back.
      {"48 0", "48 0", "4800", 4800},
      {"100abc", "100abc", "4800", 4800},
      {"4800x", "4800x", "4800", 4800},
      {"", "", "4800", 4800},
      {" 262143 ", nullptr, " 262143 ", 262143},
      {"1", nullptr, "1", 1},
      {"4.8e3", nullptr, "4.8e3", 4800},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string("typed \"") + s.typed + "\"");
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, s.typed));
    if (s.shown == nullptr) {
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string("CSD Window Width ") + s.shown +
                                                     " Out Of Range (1-262143 samples)"});
    }
    EXPECT_EQ(plat::GetDlgItemText(page, kWidth), s.after);
    EXPECT_EQ(CsdWindowWidth(), s.width);
  }

  // A refused text left, then "CSD Plots" at 20 samples a slice: the 36th slice is
  // 4800 - 35 x 20 = 4100 samples wide, not one cut from the 48 the keys passed through.
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, "48 0"));
  ImpulseViewState.windowStart = InPeak() - 8;
  ASSERT_TRUE(plat::SelectRow(page, kTimeStep, 10));  // "20 samples"
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kCsdPlots));
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  const std::string status = plat::GetDlgItemText(page, kRunStatus);
  EXPECT_NE(status.find("Run: 36 of 36"), std::string::npos) << status;
  EXPECT_NE(status.find("W=4100 "), std::string::npos) << status;
}

// A width no check took (a record changed under the page) is refused by the runs that read it,
// with the slices and the status left as they were.
TEST_F(CsdWindowWidthEditTest, RunsRefuseAWidthOutsideTheImpulse) {
  ASSERT_NO_FATAL_FAILURE(RunResonance());
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  CsdSliceCurves[10][5] = 12.5f;
  for (int32_t width : {0, -4800, 262144}) {
    SCOPED_TRACE(width);
    CsdWindowWidth() = width;
    const std::string message =
        "CSD Window Width " + std::to_string(width) + " Out Of Range (1-262143 samples)";
    for (int32_t button : {kCsdPlots, kShowBurst}) {
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(page, button));
      plat::PumpMessages();
      EXPECT_EQ(Messages(), std::vector<std::string>{message}) << button;
      EXPECT_EQ(CsdSliceCurves[10][5], 12.5f);
      EXPECT_EQ(plat::GetDlgItemText(page, kRunStatus).find("Run:"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace csd_window_width_edit_test
}  // namespace kv
