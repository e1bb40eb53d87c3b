// A fixture for the tests that write a setting into "KV_Pref_10.pre" and start the program on
// it: the start-up message a refused setting gives, and the check that a start said it or said
// nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace kv::testing {

// The message start-up shows for one setting refused: `refusal` names it with its range.
inline std::string InvalidPreferencesMessage(const std::string& refusal) {
  return "Preferences File Holds Invalid Settings:\n" + refusal + "\n\nThese Keep Their Defaults";
}

class PreferencesStartReading : public StartedProgram {
 protected:
  // The program started on the preferences file as it stands, the message record cleared first;
  // start-up says nothing where `refusal` is null, else the message naming `refusal`. Call with
  // ASSERT_NO_FATAL_FAILURE: a start that fails ends the test.
  void StartReading(const char* refusal) {
    plat::ClearMessageBoxRecord();
    ASSERT_NE(Start(), nullptr);
    plat::PumpMessages();
    const std::vector<std::string> shown = plat::ShownMessageTexts();
    if (refusal == nullptr)
      EXPECT_TRUE(shown.empty()) << shown[0];
    else
      EXPECT_EQ(shown, std::vector<std::string>{InvalidPreferencesMessage(refusal)});
  }
};

}  // namespace kv::testing
