// The sweep page's kept rate and length indices out of the preferences record: an index in its
// list is taken, one outside is the built-in index with a warning naming it and the list's range.
#include "measurement/processing/ess_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "store/preferences.h"

namespace kv {
namespace {

TEST(EssKeptIndices, IndicesOutsideTheirListsAreTheBuiltInOnesWithAWarning) {
  struct Case {
    int32_t rate, length;
    int32_t rateTaken, lengthTaken;  // 48 kHz and 131,072 points are built in
    std::vector<std::string> warnings;
  } cases[] = {
      {0, 0, 0, 0, {}},
      {2, 2, 2, 2, {}},
      {3, 2, 1, 2, {"ESS Sample Rate 3 Out Of Range (0-2)"}},
      {7, -1, 1, 1,
       {"ESS Sample Rate 7 Out Of Range (0-2)", "ESS Length -1 Out Of Range (0-2)"}},
      {-1, 3, 1, 1,
       {"ESS Sample Rate -1 Out Of Range (0-2)", "ESS Length 3 Out Of Range (0-2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << ", " << c.length);
    PreferencesRecord record{};
    record.essSampleRate = c.rate;
    record.essLengthIndex = c.length;
    EssAcquisitionSettings s;
    s.rateIndex = s.lengthIndex = 0;
    plat::ClearMessageBoxRecord();
    UnpackEssSettings(record, s);
    EXPECT_EQ(s.rateIndex, c.rateTaken);
    EXPECT_EQ(s.lengthIndex, c.lengthTaken);
    const std::vector<std::string> shown = plat::ShownMessageTexts();
    EXPECT_EQ(shown, c.warnings);
  }
}

}  // namespace
}  // namespace kv
