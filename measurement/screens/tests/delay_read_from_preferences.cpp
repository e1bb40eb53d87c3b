// The preferences' "Delay Read" as the program takes it from "KV_Pref_10.pre" at start-up and
// shows it on the MLS and sweep pages: the edit shows the very value the capture's conversion
// drops (a stored 10.4151 ms is shown "10.4151", not the "10.42" that would drop one frame more
// at 48 kHz), opening a page changes nothing of it, and a stored value outside 0-500 ms keeps
// the default 3 ms with one start-up message naming it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::delay_read_from_preferences_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;
constexpr int32_t kDelayMs = 10189;
constexpr int32_t kAddDb = 10170;
constexpr size_t kDelayAt = 2588;  // the float's 4 bytes in the preferences file
constexpr size_t kDelayOnAt = 1008;

class DelayReadFromPreferencesTest : public EssScreenTest {
 protected:
  // The program ended as the user ends it (the exit writes the preferences file), the file's
  // delay replaced by `stored` with its switch on, and the program started again on that file.
  void RestartWithDelay(float stored) {
    startMessages_ = RestartOnEditedPreferences([&](std::vector<char>& file) {
      const int32_t on = 1;
      std::memcpy(file.data() + kDelayAt, &stored, sizeof stored);
      std::memcpy(file.data() + kDelayOnAt, &on, sizeof on);
    });
    ResetPageSettings();
    OpenEssPage();
  }
  static float Used() { return DelayReadMs(*PreferencesRecordPtr); }

  std::vector<std::string> startMessages_;
};

TEST_F(DelayReadFromPreferencesTest, ThePagesShowTheDelayTheConversionDrops) {
  const struct {
    float stored;
    float used;           // what the conversion drops after the start and the pages opened
    const char* shown;    // what both pages' edits show
    int32_t frames48k;    // frames dropped at 48 kHz: trunc(48 x ms), by hand
    const char* refusal;  // what the start says; null: read quietly
  } cases[] = {
      {3.0f, 3.0f, "3.00", 144, nullptr},
      {10.4151f, 10.4151f, "10.4151", 499, nullptr},  // 499.92 frames; "10.42" would give 500
      {12.345f, 12.345f, "12.345", 592, nullptr},
      {500.0f, 500.0f, "500.00", 24000, nullptr},
      {600.0f, 3.0f, "3.00", 144, "Delay Read 600 Out Of Range (0-500 ms)"},
      {std::numeric_limits<float>::quiet_NaN(), 3.0f, "3.00", 144,
       "Delay Read nan Out Of Range (0-500 ms)"},
      {1e30f, 3.0f, "3.00", 144, "Delay Read 1e+30 Out Of Range (0-500 ms)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ASSERT_NO_FATAL_FAILURE(RestartWithDelay(c.stored));
    if (c.refusal != nullptr)
      EXPECT_EQ(startMessages_,
                std::vector<std::string>{std::string("Preferences File Holds Invalid Settings:\n") +
                                         c.refusal + "\n\nThese Keep Their Defaults"});
    else
      EXPECT_TRUE(startMessages_.empty()) << startMessages_[0];
    for (const int32_t tab : {kTabMls, kTabSweep}) {
      SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
      ASSERT_NO_FATAL_FAILURE(ShowTab(tab));
      EXPECT_EQ(plat::GetDlgItemText(page_, kDelayMs), c.shown);
      EXPECT_EQ(Used(), c.used);
      EXPECT_EQ(DelayOffsetValues(DelayReadOn(*PreferencesRecordPtr), Used(), 48000),
                2 * c.frames48k);
      // Leaving the edit with a refused text brings back the text shown, and the value with it.
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, kDelayMs, "5x"));
      ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
      EXPECT_EQ(Messages(), std::vector<std::string>{"Delay Read 5x Out Of Range (0-500 ms)"});
      EXPECT_EQ(plat::GetDlgItemText(page_, kDelayMs), c.shown);
      EXPECT_EQ(Used(), c.used);
    }
  }
}

}  // namespace
}  // namespace kv::delay_read_from_preferences_test
