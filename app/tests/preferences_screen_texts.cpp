// The texts of the measurement screens that "KV_Pref_10.pre" keeps and that feed their methods,
// read as the program starts: a text that is not one whole finite number inside its screen's
// range starts with its default, and the start-up message names it with the range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "app/tests/preferences_start_reading.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace preferences_screen_texts_test {
namespace {

class PreferencesScreenTextsTest : public testing::PreferencesStartReading {
 protected:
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
    ASSERT_NO_FATAL_FAILURE(StartReading(c.refusal));
    EXPECT_STREQ(PreferencesRecordPtr->tsPageTexts[c.k], c.refusal == nullptr ? c.stored : c.initial);
    Stop();
    ASSERT_NO_FATAL_FAILURE(PutText(ts + 11 * size_t(c.k), c.initial));
  }
}


// The Volterra screen's texts (its fifteen model parameters and four fit settings), the
// model's level offset and the BL/Cas screen's texts: each refused one starts with its default
// and is named with its range; nothing else of the record differs from a start with the
// untouched file. The range ends are read as they stand.
TEST_F(PreferencesScreenTextsTest, NonLinearScreenTextsOutsideTheirRangesStartWithTheirDefaults) {
  const size_t volterra = offsetof(PreferencesRecord, volterraTexts);
  const size_t spl = offsetof(PreferencesRecord, mlsProcessTexts) + 11 * kModelLevelOffsetText;
  const struct {
    size_t offset, size;
    const char* stored;
    const char* refusal;  // null: read as it stands
  } cases[] = {
      {volterra + 21 * 0, 21, "nan", "BL nan Out Of Range (0.001-1000 T m)"},
      {volterra + 21 * 0, 21, "1000", nullptr},
      {volterra + 21 * 0, 21, "1000.001", "BL 1000.001 Out Of Range (0.001-1000 T m)"},
      {volterra + 21 * 1, 21, "-1e7", nullptr},
      {volterra + 21 * 3, 21, "-1", "Vas -1 Out Of Range (0.001-100000 litres)"},
      {volterra + 21 * 5, 21, "1e300", "k2 1e+300 Out Of Range (-1e+17-1e+17 N/m^3)"},
      {volterra + 21 * 6, 21, "0.0015 ", nullptr},
      {volterra + 21 * 6, 21, "1.5e-3x", "Le 1.5e-3x Out Of Range (1e-06-1 H)"},
      {volterra + 21 * 10, 21, "inf", "M inf Out Of Range (1e-06-100 kg)"},
      {volterra + 21 * 13, 21, "abc", "Vb abc Out Of Range (0.001-100000 litres)"},
      {volterra + 21 * 14, 21, "", "Dia  Out Of Range (0.01-1000 cm)"},
      // The quantities the model divides by or needs above 0: 0 or from their least.
      {volterra + 21 * 3, 21, "1e-320", "Vas 1e-320 Out Of Range (0.001-100000 litres)"},
      {volterra + 21 * 11, 21, "1e-300", "Re 1e-300 Out Of Range (0.001-1000 ohm)"},
      {volterra + 21 * 14, 21, "0.009", "Dia 0.009 Out Of Range (0.01-1000 cm)"},
      {volterra + 21 * 10, 21, "0.0000009", "M 9e-07 Out Of Range (1e-06-100 kg)"},
      {volterra + 21 * 0, 21, "0.001", nullptr},
      {volterra + 21 * 13, 21, "0", nullptr},
      {volterra + 21 * 15, 21, "0.5", "Fit From 0.5 Out Of Range (1-96000 Hz)"},
      {volterra + 21 * 16, 21, "96000", nullptr},
      {volterra + 21 * 17, 21, "-100", nullptr},
      {volterra + 21 * 17, 21, "100.0001", "Slope 100.0001 Out Of Range (-100-100 dB)"},
      {volterra + 21 * 18, 21, "7 7", "Corner 7 7 Out Of Range (1-96000 Hz)"},
      {spl, 11, "-200", nullptr},
      {spl, 11, "700", "SPL 700 Out Of Range (-200-200 dB)"},
      {spl, 11, "-nan", "SPL -nan Out Of Range (-200-200 dB)"},
      {offsetof(PreferencesRecord, blCasSimulationFrequencyText), 12, "96001",
       "At 96001 Out Of Range (1-96000 Hz)"},
      {offsetof(PreferencesRecord, blCasTimeStepText), 12, "0", "Time Step 0 Out Of Range (1e-06-0.01 s)"},
      {offsetof(PreferencesRecord, blCasTimeStepText), 12, "1e-6", nullptr},
      {offsetof(PreferencesRecord, blCasLinearVin), 12, "1e300",
       "Linear Vin 1e+300 Out Of Range (0.01-100 V)"},
      {offsetof(PreferencesRecord, blCasNonlinearVin), 12, "5x",
       "Nonlinear Vin 5x Out Of Range (0.01-100 V)"},
      {offsetof(PreferencesRecord, blCasSkipTransitions), 12, "1.5",
       "Transitions 1.5 Out Of Range (0-20)"},
      {offsetof(PreferencesRecord, blCasSkipTransitions), 12, " 2e0 ", nullptr},
  };
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  ASSERT_NE(Start(), nullptr);
  const PreferencesRecord untouched = *PreferencesRecordPtr;
  Stop();
  const auto* start = reinterpret_cast<const char*>(&untouched);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " stored \"" + c.stored + "\"");
    ASSERT_NO_FATAL_FAILURE(PutPreferencesText(c.offset, c.size, c.stored));
    ASSERT_NO_FATAL_FAILURE(StartReading(c.refusal));
    PreferencesRecord expected = untouched;
    if (c.refusal == nullptr) {
      auto* field = reinterpret_cast<char*>(&expected) + c.offset;
      std::memset(field, 0, c.size);
      std::memcpy(field, c.stored, std::strlen(c.stored));
    }
    EXPECT_EQ(std::memcmp(PreferencesRecordPtr, &expected, sizeof expected), 0);
    Stop();
    ASSERT_NO_FATAL_FAILURE(PutPreferencesText(c.offset, c.size, start + c.offset));
  }
}

// A drive voltage and the transitions keep their value beside their text: the screen shows the
// text, the captures and the model run with the value. A value out of the text's range, or one
// that is not the number its text reads as, starts the pair with its defaults; a pair that agrees
// is read as it stands, the range ends included.
TEST_F(PreferencesScreenTextsTest, BlCasValueBesideItsTextMustBeTheTextsNumber) {
  const size_t linear = offsetof(PreferencesRecord, blCasLinearVin);
  const size_t nonlinear = offsetof(PreferencesRecord, blCasNonlinearVin);
  const size_t skip = offsetof(PreferencesRecord, blCasSkipTransitions);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    size_t offset;
    const char* text;
    bool isCount;
    float value;
    int32_t count;
    const char* refusal;  // null: read as it stands
  } cases[] = {
      {linear, "0.01", false, 0.01f, 0, nullptr},
      {linear, "100", false, 100.0f, 0, nullptr},
      {linear, "2.50", false, 500.0f, 0, "Linear Vin 500 Out Of Range (0.01-100 V)"},
      {linear, "2.50", false, -2.5f, 0, "Linear Vin -2.5 Out Of Range (0.01-100 V)"},
      {linear, "2.50", false, 0.0f, 0, "Linear Vin 0 Out Of Range (0.01-100 V)"},
      {linear, "2.50", false, nan, 0, "Linear Vin nan Out Of Range (0.01-100 V)"},
      {linear, "2.50", false, 0.01f, 0,
       "Linear Vin 2.50 Differs From Its Stored Value 0.01"},
      {linear, "5", false, 7.0f, 0, "Linear Vin 5 Differs From Its Stored Value 7"},
      {nonlinear, "20.00", false, 20.5f, 0, "Nonlinear Vin 20.00 Differs From Its Stored Value 20.5"},
      {nonlinear, "1e1", false, 10.0f, 0, nullptr},
      {skip, "0", true, 0.0f, 0, nullptr},
      {skip, "20", true, 0.0f, 20, nullptr},
      {skip, "5", true, 0.0f, 7, "Transitions 5 Differs From Its Stored Value 7"},
      {skip, "20", true, 0.0f, 2, "Transitions 20 Differs From Its Stored Value 2"},
      {skip, "2", true, 0.0f, 21, "Transitions 21 Out Of Range (0-20)"},
      {skip, "2", true, 0.0f, -1, "Transitions -1 Out Of Range (0-20)"},
  };
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  ASSERT_NE(Start(), nullptr);
  const PreferencesRecord untouched = *PreferencesRecordPtr;
  Stop();
  const auto* start = reinterpret_cast<const char*>(&untouched);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " beside " +
                 (c.isCount ? std::to_string(c.count) : std::to_string(c.value)));
    // The pair as the program writes it: the 12-byte text, then the value.
    char pair[16] = {};
    std::memcpy(pair, c.text, std::strlen(c.text));
    if (c.isCount)
      std::memcpy(pair + 12, &c.count, 4);
    else
      std::memcpy(pair + 12, &c.value, 4);
    {
      std::fstream f(PreferencesPath(), std::ios::in | std::ios::out | std::ios::binary);
      ASSERT_TRUE(f.is_open());
      f.seekp(std::streamoff(c.offset));
      f.write(pair, sizeof pair);
    }
    ASSERT_NO_FATAL_FAILURE(StartReading(c.refusal));
    PreferencesRecord expected = untouched;
    if (c.refusal == nullptr)
      std::memcpy(reinterpret_cast<char*>(&expected) + c.offset, pair, sizeof pair);
    EXPECT_EQ(std::memcmp(PreferencesRecordPtr, &expected, sizeof expected), 0);
    Stop();
    {
      std::fstream f(PreferencesPath(), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(std::streamoff(c.offset));
      f.write(start + c.offset, sizeof pair);
    }
  }
}

}  // namespace
}  // namespace preferences_screen_texts_test
}  // namespace kv
