// The "Speed of Sound" of the "System-Wide Preferences" window and of "KV_Pref_10.pre": a speed
// in air, 300 to 400 m/s. Typed key by key, a text is stored only when it is such a speed, so the
// calculations keep the last accepted one while a number is on its way ("3", "34"); leaving the
// edit with any other text refuses it with the range and puts the last accepted text back whole.
// A file holding one outside the range starts with the default and a message naming it. The
// delay readout of the crossover's delay blocks (distance = c x t) follows the accepted speed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "app/tests/preferences_start_reading.h"
#include "crossover/schematic/filter_module_dialog_support.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "records/record_text.h"
#include "store/preferences.h"

namespace kv {
namespace preferences_speed_of_sound_test {
namespace {

// The distance in cm sound travels in `ms` at `c` m/s, as the readout writes it.
std::string DistanceCm(double c, double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", c * 100.0 * ms / 1000.0);
  return text;
}

class PreferencesSpeedOfSoundTest : public testing::PreferencesStartReading {
 protected:
  plat::Hwnd Open() { return OpenPreferencesWindow(); }
  static std::string Speed() { return Preferences.generalTexts[kSpeedOfSoundText]; }
  static std::vector<std::string> Messages() {
    return plat::ShownMessageTexts();
  }
  // `text` over the speed of sound's field of the preferences file.
  void PutSpeed(const char* text) {
    PutPreferencesText(offsetof(PreferencesRecord, generalTexts[kSpeedOfSoundText]), 11, text);
  }
};

TEST_F(PreferencesSpeedOfSoundTest, TypedSpeedsOutsideAirAreRefusedWhenTheEditIsLeft) {
  ASSERT_NE(Start(), nullptr);
  plat::Hwnd w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(plat::GetDlgItemText(w, kIdSpeedOfSoundEdit), "344.00");
  const std::string delay = plat::GetDlgItemText(w, kIdOutputDelayEdit);
  struct Step {
    const char* typed;
    const char* message;  // null: stored
  };
  const Step steps[] = {
      {"343", nullptr},
      {"34.3", "Speed of Sound 34.3 Out Of Range (300-400 m/s)"},
      {"3430", "Speed of Sound 3430 Out Of Range (300-400 m/s)"},
      {"1125", "Speed of Sound 1125 Out Of Range (300-400 m/s)"},  // ft/s
      {"0", "Speed of Sound 0 Out Of Range (300-400 m/s)"},
      {"-343", "Speed of Sound -343 Out Of Range (300-400 m/s)"},
      {"nan", "Speed of Sound nan Out Of Range (300-400 m/s)"},
      {"inf", "Speed of Sound inf Out Of Range (300-400 m/s)"},
      {"1e300", "Speed of Sound 1e+300 Out Of Range (300-400 m/s)"},
      {"abc", "Speed of Sound abc Out Of Range (300-400 m/s)"},
      {"", "Speed of Sound  Out Of Range (300-400 m/s)"},
      {"343 m/s", "Speed of Sound 343 m/s Out Of Range (300-400 m/s)"},
      {"34 3", "Speed of Sound 34 3 Out Of Range (300-400 m/s)"},
      {"343,5", "Speed of Sound 343,5 Out Of Range (300-400 m/s)"},
      {"299.99", "Speed of Sound 299.99 Out Of Range (300-400 m/s)"},
      {"300", nullptr},
      {"400.001", "Speed of Sound 400.001 Out Of Range (300-400 m/s)"},
      {"400", nullptr},
      {"3.4315e+02", nullptr},  // ten characters, every one read
      {"331.3", nullptr},
  };
  std::string accepted = "344.00";
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string("typed \"") + s.typed + "\"");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(w, kIdSpeedOfSoundEdit, s.typed));
    // While typing nothing is said, and only a speed in air is stored: the calculations never
    // see "3" on the way to "343", nor the text refused ("343" on the way to "343 m/s" is).
    ASSERT_TRUE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(SpeedOfSoundTextFault(Speed().c_str()), "");
    if (s.message == nullptr) {
      EXPECT_EQ(Speed(), s.typed);
    }
    ASSERT_TRUE(plat::ReplaceText(w, kIdOutputDelayEdit, delay));  // leaving the edit
    if (s.message == nullptr) {
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
      accepted = s.typed;
    } else {
      ASSERT_EQ(Messages(), std::vector<std::string>{s.message});
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    }
    EXPECT_EQ(Speed(), accepted);
    EXPECT_EQ(plat::GetDlgItemText(w, kIdSpeedOfSoundEdit), accepted);
    // 2.5 ms at the accepted speed, in cm: c x 100 cm/m x 0.0025 s.
    double c = 0.0;
    ASSERT_EQ(std::sscanf(accepted.c_str(), "%lf", &c), 1);
    EXPECT_EQ(DelayDistanceText(2.5f), DistanceCm(c, 2.5));
  }
  // The last accepted speed, 331.3 m/s: 2.5 ms are 82.825 cm.
  EXPECT_EQ(DelayDistanceText(2.5f), "82.8250");
}

TEST_F(PreferencesSpeedOfSoundTest, AFileSpeedOutsideAirStartsWithTheDefaultAndSaysSo) {
  const struct {
    const char* stored;
    const char* refusal;   // null: read as it stands
    const char* distance;  // 2.5 ms in cm
  } cases[] = {
      {"343.20", nullptr, "85.8000"},
      {" 300 ", nullptr, "75.0000"},
      {"nan", "Speed of Sound nan Out Of Range (300-400 m/s)", "86.0000"},
      {"1e300", "Speed of Sound 1e+300 Out Of Range (300-400 m/s)", "86.0000"},
      {"0", "Speed of Sound 0 Out Of Range (300-400 m/s)", "86.0000"},
      {"34.4", "Speed of Sound 34.4 Out Of Range (300-400 m/s)", "86.0000"},
      {"344x", "Speed of Sound 344x Out Of Range (300-400 m/s)", "86.0000"},
      {"", "Speed of Sound  Out Of Range (300-400 m/s)", "86.0000"},
      // Eleven characters fill the field without an end.
      {"344.0000001", "Speed of Sound 344.0000001 Out Of Range (300-400 m/s)", "86.0000"},
  };
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
    ASSERT_NO_FATAL_FAILURE(PutSpeed(c.stored));
    ASSERT_NO_FATAL_FAILURE(StartReading(c.refusal));
    EXPECT_EQ(Speed(), c.refusal == nullptr ? c.stored : "344.00");
    EXPECT_EQ(DelayDistanceText(2.5f), c.distance);
    // The window shows the speed the calculations take.
    const plat::Hwnd w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(plat::GetDlgItemText(w, kIdSpeedOfSoundEdit), Speed());
    Stop();
  }
}

// The calculations read the speed through one check: a working text no check took (written under
// the window, as no edit or file now can) gives the last speed taken, never a NaN or a speed
// outside air. 2.5 ms at 331.3 m/s are 82.825 cm.
TEST_F(PreferencesSpeedOfSoundTest, CalculationsTakeTheLastCheckedSpeedWhateverTheTextHolds) {
  ASSERT_NE(Start(), nullptr);
  char* text = Preferences.generalTexts[kSpeedOfSoundText];
  CopyFieldText(text, 11, "331.3");
  EXPECT_EQ(CheckedSpeedOfSound(), 331.3);
  for (const char* unchecked : {"nan", "inf", "1e300", "0", "34.4", "1128", "344x", "", "-344"}) {
    SCOPED_TRACE(std::string("text \"") + unchecked + "\"");
    CopyFieldText(text, 11, unchecked);
    EXPECT_EQ(CheckedSpeedOfSound(), 331.3);
    EXPECT_EQ(DelayDistanceText(2.5f), "82.8250");
  }
  CopyFieldText(text, 11, "400");
  EXPECT_EQ(CheckedSpeedOfSound(), 400.0);
  EXPECT_EQ(DelayDistanceText(2.5f), "100.0000");
  CopyFieldText(text, 11, "344.00");
}

}  // namespace
}  // namespace preferences_speed_of_sound_test
}  // namespace kv
