// The kept settings of the MLS page through the preferences record, their
// defaults and the clamping of stored indices.
#include "measurement/processing/mls_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "store/preferences.h"

namespace kv {
namespace {

TEST(MlsSettingsRecord, KeptSettingsRoundTripAndTheOthersStartFromDefaults) {
  PreferencesRecord record{};
  MlsAcquisitionSettings s;
  s.sampleRate = 6;
  s.length = 4;
  s.cycleCount = 7;
  s.autoRun = 1;
  s.useSavedBuffer = 1;
  s.mikeCalibrationOn = 0;
  s.preampCalibrationOn = 0;
  s.smoothing = 5;
  s.windowType = 8;
  s.bothChannels = 0;
  s.showTimeWindow = 1;
  s.frontWindowOn = 1;
  s.showPhase = 1;
  s.outputLevel = 55;
  s.impulseZoom = 3;
  std::strcpy(s.pulseDelayText, "1.25");
  std::strcpy(s.preEmphasisText, "300");
  std::strcpy(s.windowWidthText, "1000");
  std::strcpy(s.windowTimeText, "20.8333");
  std::strcpy(s.referenceResistorText, "47.0");
  s.zinCalibrationFactor = 1.5f;
  std::strcpy(s.longWindowText, "200.0");
  std::strcpy(s.shortWindowText, "1.5");  // above 1 ms, as the conversion takes it
  std::strcpy(s.addDbText, "3.5");
  std::strcpy(s.leadResistanceText, "0.25");
  s.spareSetting = 9;
  s.carriedSetting = 4;
  // Not kept: these come back as their defaults.
  s.showGroupDelay = 1;
  s.saveAsSystem = 0;
  s.channelCalibrationMode = 1;
  std::strcpy(s.frontWindowText, "20");
  PackMlsSettings(s, record);
  MlsAcquisitionSettings back;
  UnpackMlsSettings(record, back);
  MlsAcquisitionSettings expected = s;
  expected.showGroupDelay = 0;
  expected.saveAsSystem = 1;
  expected.channelCalibrationMode = 0;
  std::strcpy(expected.frontWindowText, "6");
  EXPECT_TRUE(back == expected);
}

// A text as long as the page's field (ten characters) lands whole in its field of the record,
// the rest of the field zero; the record's "Add dB" field is longer and holds it the same way.
TEST(MlsSettingsRecord, TextsAsLongAsTheirFieldsArePackedWhole) {
  PreferencesRecord record{};
  std::memset(&record, '#', sizeof record);
  MlsAcquisitionSettings s;
  const struct {
    char* text;
    const char* kept;  // the record's field
    size_t keptSize;
  } fields[] = {
      {s.longWindowText, record.measurementTexts[2], sizeof record.measurementTexts[2]},
      {s.shortWindowText, record.measurementTexts[3], sizeof record.measurementTexts[3]},
      {s.referenceResistorText, record.measurementTexts2[0], sizeof record.measurementTexts2[0]},
      {s.leadResistanceText, record.measurementTexts2[1], sizeof record.measurementTexts2[1]},
      {s.pulseDelayText, record.windowTexts[0], sizeof record.windowTexts[0]},
      {s.windowWidthText, record.windowTexts[1], sizeof record.windowTexts[1]},
      {s.windowTimeText, record.windowTexts[2], sizeof record.windowTexts[2]},
      {s.preEmphasisText, record.windowTexts[3], sizeof record.windowTexts[3]},
      {s.addDbText, record.spareText, sizeof record.spareText},
  };
  for (size_t i = 0; i < std::size(fields); ++i) {
    const std::string text = std::to_string(i) + ".23456789";  // 10 characters
    std::memcpy(fields[i].text, text.c_str(), text.size() + 1);
  }
  PackMlsSettings(s, record);
  for (size_t i = 0; i < std::size(fields); ++i) {
    SCOPED_TRACE(fields[i].text);
    ASSERT_EQ(std::strlen(fields[i].text), size_t(kMlsTextSize - 1));
    EXPECT_EQ(std::string(fields[i].kept, strnlen(fields[i].kept, fields[i].keptSize)),
              fields[i].text);
    for (size_t k = kMlsTextSize - 1; k < fields[i].keptSize; ++k) EXPECT_EQ(fields[i].kept[k], 0);
  }
}

TEST(MlsSettingsRecord, AFreshRecordGivesThePagesDefaults) {
  PreferencesRecord record{};
  SetDefaultMlsPreferences(record);
  MlsAcquisitionSettings s;
  s.sampleRate = 0;
  UnpackMlsSettings(record, s);
  const MlsAcquisitionSettings defaults;
  EXPECT_TRUE(s == defaults);
  EXPECT_EQ(DelayReadOn(record), 0);
  EXPECT_EQ(DelayReadMs(record), 3.0f);
  // The places the record keeps them at.
  EXPECT_EQ(record.mlsSettings[2], 1);
  EXPECT_EQ(record.mlsSettings[7], 2);
  EXPECT_EQ(record.measurementWords[2], 5);
  EXPECT_STREQ(record.windowTexts[1], "30000");
}

// Stored indices beyond their lists are clamped to them; a stored cycle count outside 1..10 is
// refused as the cycles edit refuses it, and the run takes the built-in single cycle.
TEST(MlsSettingsRecord, StoredIndicesOutOfRangeAreClampedAndCyclesRefused) {
  const struct {
    int32_t rate, expectedRate, cycles, expectedCycles;
    const char* message;  // null: taken
  } cases[] = {{-3, 0, 0, 1, "Cycles 0 Out Of Range (1-10)"},
               {8, 7, 25, 1, "Cycles 25 Out Of Range (1-10)"},
               {99, 7, -1, 1, "Cycles -1 Out Of Range (1-10)"},
               {4, 4, 10, 10, nullptr},
               {4, 4, 7, 7, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cycles);
    PreferencesRecord record{};
    SetDefaultMlsPreferences(record);
    record.measurementWords[2] = c.rate;
    record.mlsSettings[2] = c.cycles;
    record.mlsSettings[7] = 12;
    MlsAcquisitionSettings s;
    std::vector<std::string> faults;
    UnpackMlsSettings(record, s, &faults);
    EXPECT_EQ(s.sampleRate, c.expectedRate);
    EXPECT_EQ(s.cycleCount, c.expectedCycles);
    EXPECT_EQ(s.length, 5);
    EXPECT_EQ(faults, c.message != nullptr ? std::vector<std::string>{c.message}
                                           : std::vector<std::string>{});
  }
}

TEST(MlsSettingsDerived, SmoothingSpansAndTheLogDisplayTable) {
  const int32_t spans[] = {16, 8, 4, 2, 1, 0};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(SmoothingSpanOf(i), spans[i]);
  FillLogDisplayFrequencyTable(2, 7);  // 5 Hz .. 100 kHz
  EXPECT_FLOAT_EQ(LogDisplayFrequencyTable[79], 5.0f);
  EXPECT_FLOAT_EQ(LogDisplayFrequencyTable[829], 100000.0f);
  EXPECT_NEAR(LogDisplayFrequencyTable[454], 5.0 * std::sqrt(20000.0), 1e-2);
}

// The delay read keeps its fraction through the exit's pack, which writes the
// ten integer settings at 948 from their truncated working values; the
// Volterra page's value there stays its own.
TEST(MlsSettingsRecord, TheDelayReadSurvivesThePackOfTheIntegerSettings) {
  PreferencesRecord record{};
  SetDefaultMlsPreferences(record);
  DelayReadMs(record) = 2.75f;
  DelayReadOn(record) = 1;
  Preferences.integerSettings[kVolterraSetting1] = 3;
  PackPreferences(record, 0, 0);
  EXPECT_EQ(DelayReadMs(record), 2.75f);
  EXPECT_EQ(DelayReadOn(record), 1);
  EXPECT_EQ(record.integerSettings[kVolterraSetting1], 3.0f);
}

// Each text of the preferences record that a conversion reads is checked as its edit checks it:
// one refused is the built-in text instead, with the refusal naming the field and the range,
// and nothing else of the settings changes. "Add dB" is kept in a longer field than the page's:
// a text the page could not hold whole is refused as stored, never cut to its first characters.
TEST(MlsSettingsRecord, TextsReadFromThePreferencesAreCheckedWhole) {
  const struct {
    const char* what;
    void (*put)(PreferencesRecord&, const char*);
    const char* stored;
    const char* message;  // null: taken
  } cases[] = {
      {"pulse delay", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[0], t); },
       "nan", "Pulse Delay nan Out Of Range (-99.999999-999.999999 ms)"},
      {"pulse delay", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[0], t); },
       "1e300", "Pulse Delay 1e+300 Out Of Range (-99.999999-999.999999 ms)"},
      {"pulse delay", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[0], t); },
       "2.5", nullptr},
      {"width", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[1], t); },
       "48 0", "Window Width 48 0 Out Of Range (16-262143 samples)"},
      {"width", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[1], t); },
       "300000", "Window Width 300000 Out Of Range (16-262143 samples)"},
      // A width counts samples: one with a fraction is refused, never cut to 480.
      {"width", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[1], t); },
       "480.5", "Window Width 480.5 Out Of Range (16-262143 samples)"},
      {"width", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[1], t); },
       "480.0001", "Window Width 480.0001 Out Of Range (16-262143 samples)"},
      {"width", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[1], t); },
       "4.8e2", nullptr},
      {"width", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[1], t); },
       "262143", nullptr},
      {"add dB", [](PreferencesRecord& r, const char* t) { std::strcpy(r.spareText, t); },
       "3.0000e+01x", "Add dB 3.0000e+01x Out Of Range (-200-200 dB)"},
      {"add dB", [](PreferencesRecord& r, const char* t) { std::strcpy(r.spareText, t); },
       "-200.000001", "Add dB -200.000001 Out Of Range (-200-200 dB)"},
      {"add dB", [](PreferencesRecord& r, const char* t) { std::strcpy(r.spareText, t); },
       "3.0000e+01", nullptr},
      {"long", [](PreferencesRecord& r, const char* t) { std::strcpy(r.measurementTexts[2], t); },
       "100abc", "Long Window 100abc Out Of Range (1-500 ms)"},
      {"short", [](PreferencesRecord& r, const char* t) { std::strcpy(r.measurementTexts[3], t); },
       "5x", "Short Window 5x Out Of Range (1-50 ms)"},
      {"factor", [](PreferencesRecord& r, const char* t) { r.measurementFactor = float(std::atof(t)); },
       "3", "Zin Calibration Factor 3 Out Of Range (0.5-2)"},
      {"factor", [](PreferencesRecord& r, const char* t) { r.measurementFactor = float(std::atof(t)); },
       "1.5", nullptr},
      {"pre-emphasis", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[3], t); },
       "-5", "Pre-Emphasis -5 Out Of Range (0.1-20000 Hz)"},
      {"pre-emphasis", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[3], t); },
       "100Hz", "Pre-Emphasis 100Hz Out Of Range (0.1-20000 Hz)"},
      {"pre-emphasis", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[3], t); },
       "100", nullptr},
      {"pre-emphasis", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[3], t); },
       "1e-320", "Pre-Emphasis 1e-320 Out Of Range (0.1-20000 Hz)"},
      {"pre-emphasis", [](PreferencesRecord& r, const char* t) { std::strcpy(r.windowTexts[3], t); },
       "0.1", nullptr},
      {"resistor", [](PreferencesRecord& r, const char* t) { std::strcpy(r.measurementTexts2[0], t); },
       "0", "Reference Resistor 0 Out Of Range (0.1-10000 ohm)"},
      {"resistor", [](PreferencesRecord& r, const char* t) { std::strcpy(r.measurementTexts2[0], t); },
       "nan", "Reference Resistor nan Out Of Range (0.1-10000 ohm)"},
      {"resistor", [](PreferencesRecord& r, const char* t) { std::strcpy(r.measurementTexts2[0], t); },
       "47.5", nullptr},
      {"lead", [](PreferencesRecord& r, const char* t) { std::strcpy(r.measurementTexts2[1], t); },
       "-0.5", "Lead Resistance -0.5 Out Of Range (0-1000 ohm)"},
      {"lead", [](PreferencesRecord& r, const char* t) { std::strcpy(r.measurementTexts2[1], t); },
       "0.25", nullptr},
  };
  const MlsAcquisitionSettings defaults;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " \"" + c.stored + "\"");
    PreferencesRecord record{};
    SetDefaultMlsPreferences(record);
    record.mlsSettings[7] = 3;  // 65,535 points: windows up to 1,365 ms at 48 kHz
    c.put(record, c.stored);
    MlsAcquisitionSettings read;
    std::vector<std::string> faults;
    UnpackMlsSettings(record, read, &faults);
    MlsAcquisitionSettings want = defaults;
    want.length = 3;
    if (c.message != nullptr) {
      EXPECT_EQ(faults, std::vector<std::string>{c.message});
      EXPECT_TRUE(read == want);  // the built-in value back, nothing else changed
      continue;
    }
    EXPECT_TRUE(faults.empty()) << faults[0];
    EXPECT_FALSE(read == want);  // the stored value taken
  }
}

// Kept windows at every rate and length: one the record cannot hold (the built-in 400 ms of a
// short sequence at a high rate) is brought to the highest window the record holds, (2^order -
// 1) x 1000 / rate rounded down to the hundredth, and said once; the settings packed again read
// back without a word, so the next start says nothing.
TEST(MlsSettingsRecord, KeptWindowsAreBroughtInsideTheRecordAndReadBackQuietly) {
  for (int32_t rate = 0; rate < 8; ++rate)
    for (int32_t length = 0; length < kMlsLengthCount; ++length) {
      const double hz = plat::kSampleRates[size_t(rate)];
      const double holds = double((int32_t(1) << (length + 13)) - 1) * 1000.0 / hz;
      SCOPED_TRACE(::testing::Message() << hz << " Hz, " << kMlsLengthTexts[length]);
      for (const char* stored : {"400.0", "500", "45"}) {
        PreferencesRecord record{};
        SetDefaultMlsPreferences(record);
        record.measurementWords[2] = rate;
        record.mlsSettings[7] = length;
        std::strcpy(record.measurementTexts[2], stored);
        std::strcpy(record.measurementTexts[3], stored[0] == '4' && stored[1] == '5' ? "45" : "2.0");
        MlsAcquisitionSettings read;
        std::vector<std::string> faults;
        UnpackMlsSettings(record, read, &faults);
        for (const bool isLong : {true, false}) {
          const char* text = isLong ? read.longWindowText : read.shortWindowText;
          const double was = std::atof(isLong ? record.measurementTexts[2] : record.measurementTexts[3]);
          const double highest = std::min(isLong ? 500.0 : 50.0, holds);
          if (was <= highest) {
            EXPECT_STREQ(text, isLong ? record.measurementTexts[2] : record.measurementTexts[3]);
          } else {
            // Two decimals, at most the highest and less than a hundredth below it.
            EXPECT_LE(std::atof(text), highest) << text;
            EXPECT_GT(std::atof(text), highest - 0.01) << text;
          }
        }
        const bool longFits = std::atof(stored) <= holds;
        const bool shortFits = std::atof(record.measurementTexts[3]) <= std::min(50.0, holds);
        EXPECT_EQ(faults.size(), longFits && shortFits ? 0u : 1u);
        if (!longFits) {
          ASSERT_FALSE(faults.empty());
          char named[64];
          std::snprintf(named, sizeof named, "Long Window %g Out Of Range (1-", std::atof(stored));
          EXPECT_EQ(faults[0].rfind(named, 0), 0u) << faults[0];
          EXPECT_NE(faults[0].find(std::string(" ms): Now ") + read.longWindowText + " ms"),
                    std::string::npos)
              << faults[0];
        }
        PreferencesRecord again{};
        SetDefaultMlsPreferences(again);
        PackMlsSettings(read, again);
        MlsAcquisitionSettings twice;
        faults.clear();
        UnpackMlsSettings(again, twice, &faults);
        EXPECT_TRUE(faults.empty()) << faults[0];
        EXPECT_TRUE(twice == read);
      }
    }
}

}  // namespace
}  // namespace kv
