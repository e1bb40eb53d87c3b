// The "Calibration" edit of the "System-Wide Preferences" window, typed into as a user does: the
// offset in dB that every measured SPL point gets. A text that is no number, or a level beyond a
// measurement's +-200 dB, is refused when the edit is left, with the range message, and the
// preferences are as they were before it was typed; an offset within the range is stored. The
// edit holds whatever is typed: a text longer than the ten characters its field keeps is refused
// whole, never read cut.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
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
      // Typed past what the field keeps: refused whole, not read as its first ten characters.
      {"12.345678901", "Calibration 12.345678901 Too Long (At Most 10 Characters)"},
      {"-200.000001", "Calibration -200.000001 Out Of Range (-200-200 dB)"},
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
      const std::string held = s.typed;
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


// Every text edit of the window holds whatever is typed. One character more than its field keeps,
// typed key by key and left, is refused whole ("<name> <text> Too Long (At Most <n>
// Characters)", warning icon, "Kelvanora Message"), the text before comes back into the edit and
// the preferences keep their bytes; a text of exactly the field's length is taken.
TEST_F(PreferencesCalibrationTest, EveryTextEditRefusesATextLongerThanItsField) {
  plat::Hwnd w = Open();
  ASSERT_NE(w, nullptr);
  const int32_t savedLimit = RoomNodeLimit;
  const struct {
    int32_t id;
    const char* name;
    const char* overlong;
    const char* fits;
    int32_t most;
  } edits[] = {
      {kIdCalibrationEdit, "Calibration", "1.0000e+001", "1.0000e+01", 10},
      {kIdSpeedOfSoundEdit, "Speed of Sound", "343.0000001", "343.000001", 10},
      {kIdOutputDelayEdit, "Delay Output By", "00000000480", "0000000480", 10},
      {kIdFemNodeLimitEdit, "FEM Node Limit", "0000000050", "000000050", 9},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    const int32_t other = e.id == kIdCalibrationEdit ? kIdSpeedOfSoundEdit : kIdCalibrationEdit;
    const std::string otherText = plat::GetDlgItemText(w, other);
    const std::string shown = plat::GetDlgItemText(w, e.id);
    const std::vector<uint8_t> before = PreferenceBytes();
    const int32_t limit = RoomNodeLimit;
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(w, e.id, e.overlong));
    EXPECT_EQ(plat::GetDlgItemText(w, e.id), e.overlong);
    EXPECT_TRUE(PreferenceBytes() == before);  // never the first characters
    EXPECT_EQ(RoomNodeLimit, limit);
    ASSERT_TRUE(plat::ShownMessageBoxes().empty());
    ASSERT_TRUE(plat::ReplaceText(w, other, otherText));  // leaving the edit
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, std::string(e.name) + " " + e.overlong +
                                                     " Too Long (At Most " +
                                                     std::to_string(e.most) + " Characters)");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(plat::GetDlgItemText(w, e.id), shown);
    EXPECT_TRUE(PreferenceBytes() == before);
    EXPECT_EQ(RoomNodeLimit, limit);

    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(w, e.id, e.fits));
    ASSERT_TRUE(plat::ReplaceText(w, other, otherText));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
    EXPECT_EQ(plat::GetDlgItemText(w, e.id), e.fits);
  }
  EXPECT_STREQ(Preferences.generalTexts[kOutputDelayText], "0000000480");
  EXPECT_EQ(RoomNodeLimit, 50);
  RoomNodeLimit = savedLimit;
}

// Closed with its close box while an edit still holds a typed text (never left), the window does
// what leaving the edit does: a text longer than its field, or one its check refuses, is named
// ("Kelvanora Message", warning icon), the text accepted before it comes back into the edit, the
// preferences and the node limit keep their bytes (not a part of the text a key stored on the
// way) and the window stays open on it; closed again, it closes without a word.
TEST_F(PreferencesCalibrationTest, ClosingOverARefusedTypedTextNamesItAndKeepsTheWindow) {
  const int32_t savedLimit = RoomNodeLimit;
  plat::Hwnd w = Open();
  ASSERT_NE(w, nullptr);
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } cases[] = {
      {kIdCalibrationEdit, "1.0000e+001",
       "Calibration 1.0000e+001 Too Long (At Most 10 Characters)"},
      {kIdSpeedOfSoundEdit, "343.0000001",
       "Speed of Sound 343.0000001 Too Long (At Most 10 Characters)"},
      {kIdOutputDelayEdit, "00000000480",
       "Delay Output By 00000000480 Too Long (At Most 10 Characters)"},
      {kIdFemNodeLimitEdit, "0000000050",
       "FEM Node Limit 0000000050 Too Long (At Most 9 Characters)"},
      // "5" is a calibration on the way: the key stored it, the close takes it back.
      {kIdCalibrationEdit, "5x", "Calibration 5x Out Of Range (-200-200 dB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string shown = plat::GetDlgItemText(w, c.id);
    const std::vector<uint8_t> before = PreferenceBytes();
    const int32_t limit = RoomNodeLimit;
    ASSERT_TRUE(plat::ReplaceText(w, c.id, c.typed));
    plat::ClearMessageBoxRecord();
    plat::SendMessage(w, plat::Msg::Close);  // the close box
    plat::PumpMessages();
    ASSERT_TRUE(plat::IsWindow(w));
    EXPECT_EQ(WindowHandle(kWinSystemPreferences), w);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(plat::GetDlgItemText(w, c.id), shown);
    EXPECT_TRUE(PreferenceBytes() == before);
    EXPECT_EQ(RoomNodeLimit, limit);
  }
  // A text that passes is kept by the close, which goes on.
  ASSERT_TRUE(plat::ReplaceText(w, kIdCalibrationEdit, "-1.5"));
  plat::ClearMessageBoxRecord();
  plat::SendMessage(w, plat::Msg::Close);
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
  EXPECT_FALSE(plat::IsWindow(w));
  EXPECT_EQ(Calibration(), "-1.5");
  w = OpenPreferencesWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::GetDlgItemText(w, kIdCalibrationEdit), "-1.5");
  RoomNodeLimit = savedLimit;
}

}  // namespace
}  // namespace preferences_calibration_edit_test
}  // namespace kv
