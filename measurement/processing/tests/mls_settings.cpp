// The kept settings of the MLS page through the preferences record, their
// defaults and the clamping of stored indices.
#include "measurement/processing/mls_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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
  std::strcpy(s.shortWindowText, "1.0");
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

TEST(MlsSettingsRecord, StoredIndicesOutOfRangeAreClamped) {
  const struct {
    int32_t rate, expectedRate, cycles, expectedCycles;
  } cases[] = {{-3, 0, 0, 1}, {8, 7, 25, 10}, {99, 7, -1, 1}, {4, 4, 10, 10}};
  for (const auto& c : cases) {
    PreferencesRecord record{};
    SetDefaultMlsPreferences(record);
    record.measurementWords[2] = c.rate;
    record.mlsSettings[2] = c.cycles;
    record.mlsSettings[7] = 12;
    MlsAcquisitionSettings s;
    UnpackMlsSettings(record, s);
    EXPECT_EQ(s.sampleRate, c.expectedRate);
    EXPECT_EQ(s.cycleCount, c.expectedCycles);
    EXPECT_EQ(s.length, 5);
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

}  // namespace
}  // namespace kv
