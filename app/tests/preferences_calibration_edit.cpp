// The "Calibration" edit of the "System-Wide Preferences" window, typed into as a user does: the
// offset in dB that every measured SPL point gets. A text that is no number, or a level beyond a
// measurement's +-200 dB, is refused when the edit is left, with the range message, and the
// preferences are as they were before it was typed; an offset within the range is stored. The
// edit holds the ten characters its field keeps, and the whole of them is read.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "app/tests/preferences_start_reading.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace preferences_calibration_edit_test {
namespace {

class PreferencesCalibrationTest : public testing::StartedProgram {
 protected:
  plat::Hwnd Open() {
    Start();
    return OpenPreferencesWindow();
  }
  static std::vector<uint8_t> PreferenceBytes() {
    const auto* p = reinterpret_cast<const uint8_t*>(&Preferences);
    return std::vector<uint8_t>(p, p + sizeof Preferences);
  }
  static std::string Calibration() { return Preferences.generalTexts[kCalibrationDbText]; }
};

TEST_F(PreferencesCalibrationTest, OffsetsBeyondTheRangeAreRefusedAndTheOthersStored) {
  plat::Hwnd w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(plat::GetDlgItemText(w, kIdCalibrationEdit), Calibration());
  const std::string delay = plat::GetDlgItemText(w, kIdOutputDelayEdit);
  struct Step {
    const char* typed;
    const char* message;  // null: stored
    const char* held;     // what the edit holds of the typed text; null: all of it
  };
  const Step steps[] = {
      {"700", "Calibration 700 Out Of Range (-200-200 dB)"},
      {"-1.25", nullptr},
      {"abc", "Calibration abc Out Of Range (-200-200 dB)"},
      {"nan", "Calibration nan Out Of Range (-200-200 dB)"},
      {"inf", "Calibration inf Out Of Range (-200-200 dB)"},
      {"1e30", "Calibration 1e+30 Out Of Range (-200-200 dB)"},
      {"-200.01", "Calibration -200.01 Out Of Range (-200-200 dB)"},
      {"2,5", "Calibration 2,5 Out Of Range (-200-200 dB)"},
      {"200", nullptr},
      {"-3dB", "Calibration -3dB Out Of Range (-200-200 dB)"},
      {"-200", nullptr},
      {"0.5", nullptr},
      // Ten characters, every one of them read: 30 dB, 0.012345 dB, beyond -200 dB.
      {"3.0000e+01", nullptr},
      {"1.2345e-02", nullptr},
      {"-200.00001", "Calibration -200.00001 Out Of Range (-200-200 dB)"},
      // Typed past what the field keeps: the edit stops at ten characters, the text it shows.
      {"12.345678901", nullptr, "12.3456789"},
      {"-200.000001", nullptr, "-200.00000"},
      {"0.5 dB", "Calibration 0.5 dB Out Of Range (-200-200 dB)"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("typed \"") + s.typed + "\"");
    const std::vector<uint8_t> before = PreferenceBytes();
    const std::string shown = plat::GetDlgItemText(w, kIdCalibrationEdit);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(w, kIdCalibrationEdit, s.typed));
    ASSERT_TRUE(plat::ShownMessageBoxes().empty());  // nothing said while typing
    ASSERT_TRUE(plat::ReplaceText(w, kIdOutputDelayEdit, delay));  // leaving the edit
    if (s.message == nullptr) {
      const std::string held = s.held != nullptr ? s.held : s.typed;
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
      EXPECT_EQ(Calibration(), held);
      EXPECT_EQ(plat::GetDlgItemText(w, kIdCalibrationEdit), held);
      continue;
    }
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, s.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_TRUE(PreferenceBytes() == before);
    EXPECT_EQ(plat::GetDlgItemText(w, kIdCalibrationEdit), shown);
  }
}

// A file's calibration of eleven characters fills its field without an end, more than the edit
// holds: start-up keeps "0.00" and names the field with its range, and the other environment
// texts are read as they stand.
TEST_F(PreferencesCalibrationTest, AFileCalibrationFillingItsFieldIsNamedAtStartUp) {
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  for (const char* stored : {"1.000000001", "3.0000e+01x"}) {
    SCOPED_TRACE(stored);
    ASSERT_NO_FATAL_FAILURE(
        PutPreferencesText(offsetof(PreferencesRecord, generalTexts[kCalibrationDbText]), 11, stored));
    ASSERT_NO_FATAL_FAILURE(PutPreferencesText(
        offsetof(PreferencesRecord, generalTexts[kSpeedOfSoundText]), 11, "343.20"));
    plat::ClearMessageBoxRecord();
    ASSERT_NE(Start(), nullptr);
    plat::PumpMessages();
    EXPECT_EQ(plat::ShownMessageTexts(),
              std::vector<std::string>{testing::InvalidPreferencesMessage(
                  std::string("Calibration ") + stored + " Out Of Range (-200-200 dB)")});
    EXPECT_EQ(Calibration(), "0.00");
    EXPECT_STREQ(Preferences.generalTexts[kSpeedOfSoundText], "343.20");
    Stop();
  }
}

}  // namespace
}  // namespace preferences_calibration_edit_test
}  // namespace kv
