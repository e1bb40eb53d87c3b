// The column settings of the IMP, LMS and CLIO converters that "KV_Pref_10.pre" keeps as words,
// read as the program starts: a word outside what the converter dialogs' edits take (an include
// flag other than 0 or 1, "Erase Lines" beyond one line per byte of the largest file read,
// "Total Columns" other than 2 to 5) starts with its default, the start-up message names it
// with its range, and nothing else of the record moves. The range ends are read as they stand.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "app/tests/preferences_start_reading.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace preferences_import_columns_test {
namespace {

class PreferencesImportColumnsTest : public testing::PreferencesStartReading {
 protected:
  // `value` over settings word `k` of the file, as the program writes a word.
  void PutWord(int32_t k, int32_t value) {
    PutPreferencesWord(offsetof(PreferencesRecord, importSettings) + 4 * size_t(k), value);
  }
};

TEST_F(PreferencesImportColumnsTest, WordsOutsideTheirEditsRangesStartWithTheirDefaults) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    int32_t k, stored;
    const char* refusal;  // null: read as it stands
  } cases[] = {
      {0, 0, nullptr},
      {3, 1, nullptr},
      {0, 2, "Import Column 1 Include 2 Out Of Range (0-1)"},
      {2, -1, "Import Column 3 Include -1 Out Of Range (0-1)"},
      {4, kMin, "Import Column 5 Include -2147483648 Out Of Range (0-1)"},
      {5, 0, nullptr},
      {5, 67108864, nullptr},
      {5, 67108865, "Erase Lines 67108865 Out Of Range (0-67108864 lines)"},
      {5, -1, "Erase Lines -1 Out Of Range (0-67108864 lines)"},
      {5, kMax, "Erase Lines 2147483647 Out Of Range (0-67108864 lines)"},
      {6, 2, nullptr},
      {6, 5, nullptr},
      {6, 1, "Total Columns 1 Out Of Range (2-5)"},
      {6, 0, "Total Columns 0 Out Of Range (2-5)"},
      {6, 6, "Total Columns 6 Out Of Range (2-5)"},
      {6, kMin, "Total Columns -2147483648 Out Of Range (2-5)"},
  };
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  ASSERT_NE(Start(), nullptr);
  const PreferencesRecord untouched = *PreferencesRecordPtr;
  Stop();
  const int32_t defaults[7] = {1, 1, 1, 0, 0, 0, 3};
  ASSERT_EQ(std::memcmp(untouched.importSettings, defaults, sizeof defaults), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE("word " + std::to_string(c.k) + " stored " + std::to_string(c.stored));
    ASSERT_NO_FATAL_FAILURE(PutWord(c.k, c.stored));
    ASSERT_NO_FATAL_FAILURE(StartReading(c.refusal));
    PreferencesRecord expected = untouched;
    if (c.refusal == nullptr) expected.importSettings[c.k] = c.stored;
    EXPECT_EQ(std::memcmp(PreferencesRecordPtr, &expected, sizeof expected), 0);
    Stop();
    ASSERT_NO_FATAL_FAILURE(PutWord(c.k, defaults[c.k]));
  }
}

// Two words refused in one file: each is named, each takes its default, the others stay read.
TEST_F(PreferencesImportColumnsTest, EveryRefusedWordIsNamed) {
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  ASSERT_NO_FATAL_FAILURE(PutWord(1, 0));
  ASSERT_NO_FATAL_FAILURE(PutWord(3, 7));
  ASSERT_NO_FATAL_FAILURE(PutWord(5, 12));
  ASSERT_NO_FATAL_FAILURE(PutWord(6, 9));
  ASSERT_NO_FATAL_FAILURE(StartReading("Import Column 4 Include 7 Out Of Range (0-1)\n"
                                       "Total Columns 9 Out Of Range (2-5)"));
  const int32_t read[7] = {1, 0, 1, 0, 0, 12, 3};
  EXPECT_EQ(std::memcmp(PreferencesRecordPtr->importSettings, read, sizeof read), 0);
}

}  // namespace
}  // namespace preferences_import_columns_test
}  // namespace kv
