// The texts of the measurement screens that "KV_Pref_10.pre" keeps and that feed their methods,
// read as the program starts: a text that is not one whole finite number inside its screen's
// range starts with its default, and the start-up message names it with the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace preferences_screen_texts_test {
namespace {

class PreferencesScreenTextsTest : public testing::StartedProgram {
 protected:
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : plat::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // `text` over the 11-byte field at `offset` of the preferences file.
  void PutText(size_t offset, const char* text) { PutPreferencesText(offset, 11, text); }
};

TEST_F(PreferencesScreenTextsTest, TsPageTextsOutsideTheirRangesStartWithTheirDefaults) {
  const size_t ts = offsetof(PreferencesRecord, tsPageTexts);
  const struct {
    int32_t k;
    const char* stored;
    const char* refusal;  // null: read as it stands
    const char* initial;
  } cases[] = {
      {0, "20.0", nullptr, "17.0"},
      {0, "nan", "Test Vb nan Out Of Range (0.01-10000 lt)", "17.0"},
      {0, "1e300", "Test Vb 1e+300 Out Of Range (0.01-10000 lt)", "17.0"},
      {0, "0", "Test Vb 0 Out Of Range (0.01-10000 lt)", "17.0"},
      {0, "20abc", "Test Vb 20abc Out Of Range (0.01-10000 lt)", "17.0"},
      {1, "inf", "Test M inf Out Of Range (0.01-10000 g)", "50.0"},
      {1, "-20", "Test M -20 Out Of Range (0.01-10000 g)", "50.0"},
      {1, "", "Test M  Out Of Range (0.01-10000 g)", "50.0"},
      {1, " 2.5e1 ", nullptr, "50.0"},
      {2, "0.5", "Fl 0.5 Out Of Range (1-100000 Hz)", "5000.0"},
      {2, "5 000", "Fl 5 000 Out Of Range (1-100000 Hz)", "5000.0"},
      {3, "1e6", "Fh 1e+06 Out Of Range (1-100000 Hz)", "10000.0"},
      {3, "-nan", "Fh -nan Out Of Range (1-100000 Hz)", "10000.0"},
  };
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + " stored \"" + c.stored + "\"");
    ASSERT_NO_FATAL_FAILURE(PutText(ts + 11 * size_t(c.k), c.stored));
    plat::ClearMessageBoxRecord();
    ASSERT_NE(Start(), nullptr);
    plat::PumpMessages();
    if (c.refusal == nullptr) {
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
      EXPECT_STREQ(PreferencesRecordPtr->tsPageTexts[c.k], c.stored);
    } else {
      EXPECT_EQ(Messages(),
                std::vector<std::string>{std::string("Preferences File Holds Invalid Settings:\n") +
                                         c.refusal + "\n\nThese Keep Their Defaults"});
      EXPECT_STREQ(PreferencesRecordPtr->tsPageTexts[c.k], c.initial);
    }
    Stop();
    ASSERT_NO_FATAL_FAILURE(PutText(ts + 11 * size_t(c.k), c.initial));
  }
}

}  // namespace
}  // namespace preferences_screen_texts_test
}  // namespace kv
