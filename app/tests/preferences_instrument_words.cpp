// The words the sound-card instruments keep in "KV_Pref_10.pre" (the spectrum analyser's and
// the oscilloscope's rate indices, the generator's levels and waveform, the oscilloscope's
// switches, baselines, triggers and delay, the shared "Read WAV File" and recording flags), read
// as the program starts: a word outside what its control sets starts with its default, the
// start-up message names it with its range, nothing else of the record moves, and the exit
// writes the default back, never a value brought to the nearest end.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "app/tests/preferences_start_reading.h"
#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/spectrum_analysis.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {
namespace preferences_instrument_words_test {
namespace {

class PreferencesInstrumentWordsTest : public testing::PreferencesStartReading {
 protected:
  std::vector<char> FileBytes() const {
    std::ifstream f(PreferencesPath(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
  }
  // The exit through the File menu, which writes the preferences file.
  void Exit() {
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExit));
    plat::PumpMessages();
    Stop();
  }
};

// The working values every case must start with: the built-in ones of a fresh installation.
void ExpectBuiltInInstrumentValues() {
  const ScopeSettingsRecord scope;
  EXPECT_EQ(ScopeSettings.rateIndex, scope.rateIndex);
  EXPECT_EQ(ScopeSettings.showChannel1, 1);
  EXPECT_EQ(ScopeSettings.showChannel2, 1);
  EXPECT_EQ(ScopeSettings.y1, 115);
  EXPECT_EQ(ScopeSettings.y2, 325);
  EXPECT_EQ(ScopeSettings.trigger1, 8192);
  EXPECT_EQ(ScopeSettings.trigger2, 8192);
  EXPECT_EQ(ScopeSettings.delay, 0);
  EXPECT_EQ(ScopeSettings.syncChannel, 1);
  EXPECT_EQ(ScopeSettings.slope, 1);
  EXPECT_EQ(SpectrumSettings.rateIndex, 5);
  EXPECT_EQ(OutputLevel1(), 10);
  EXPECT_EQ(InstrumentGenerator.outputLevel2, 0);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenPinkNoise);
  EXPECT_EQ(WavFileSource, 0);
  EXPECT_EQ(BassRecording, 0);
}

// Every word beyond one end of its range in one file, then every word beyond the other end: each
// is named, in the order of the record.
TEST_F(PreferencesInstrumentWordsTest, AWordOutsideItsControlsRangeStartsWithItsDefault) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr size_t kChoices = offsetof(PreferencesRecord, instrumentChoices);
  constexpr size_t kWords = offsetof(PreferencesRecord, measurementWords);
  constexpr size_t kScope = offsetof(PreferencesRecord, oscilloscopeSettings);
  constexpr size_t kSwitches = offsetof(PreferencesRecord, instrumentSwitches);
  struct Bad {
    size_t at;
    int32_t stored;
    const char* refusal;
  };
  const std::vector<Bad> files[] = {
      {
          {kChoices, 99, "Spectrum Rate Index 99 Out Of Range (0-7)"},
          {kChoices + 4, 8, "Scope Rate Index 8 Out Of Range (0-7)"},
          {kWords, 1000, "Generator Level 1 1000 Out Of Range (0-100)"},
          {kWords + 4, 101, "Generator Level 2 101 Out Of Range (0-100)"},
          {kScope, 2, "Scope Show Ch 1 2 Out Of Range (0-1)"},
          {kScope + 4, kMax, "Scope Show Ch 2 2147483647 Out Of Range (0-1)"},
          {kScope + 8, 100000, "Scope Y1 100000 Out Of Range (11-429)"},
          {kScope + 12, 430, "Scope Y2 430 Out Of Range (11-429)"},
          {kScope + 16, 16385, "Scope Trigger 1 16385 Out Of Range (0-16384)"},
          {kScope + 20, 20000, "Scope Trigger 2 20000 Out Of Range (0-16384)"},
          {kScope + 24, 5000, "Scope Delay 5000 Out Of Range (0-200)"},
          {kSwitches, 77, "Generator Waveform 77 Out Of Range (0-8)"},
          {kSwitches + 4, 2, "Scope Sync Channel 2 Out Of Range (0-1)"},
          {kSwitches + 8, 2, "Scope Slope 2 Out Of Range (0-1)"},
          {kSwitches + 12, 3, "Read WAV File 3 Out Of Range (0-1)"},
          {kSwitches + 16, 9, "Bass Recording 9 Out Of Range (0-1)"},
      },
      {
          {kChoices, -1, "Spectrum Rate Index -1 Out Of Range (0-7)"},
          {kChoices + 4, -5, "Scope Rate Index -5 Out Of Range (0-7)"},
          {kWords, -1, "Generator Level 1 -1 Out Of Range (0-100)"},
          {kWords + 4, kMin, "Generator Level 2 -2147483648 Out Of Range (0-100)"},
          {kScope, -1, "Scope Show Ch 1 -1 Out Of Range (0-1)"},
          {kScope + 4, -1, "Scope Show Ch 2 -1 Out Of Range (0-1)"},
          {kScope + 8, 10, "Scope Y1 10 Out Of Range (11-429)"},
          {kScope + 12, kMin, "Scope Y2 -2147483648 Out Of Range (11-429)"},
          {kScope + 16, -1, "Scope Trigger 1 -1 Out Of Range (0-16384)"},
          {kScope + 20, -8192, "Scope Trigger 2 -8192 Out Of Range (0-16384)"},
          {kScope + 24, -1, "Scope Delay -1 Out Of Range (0-200)"},
          {kSwitches, -1, "Generator Waveform -1 Out Of Range (0-8)"},
          {kSwitches + 4, -1, "Scope Sync Channel -1 Out Of Range (0-1)"},
          {kSwitches + 8, -1, "Scope Slope -1 Out Of Range (0-1)"},
          {kSwitches + 12, -1, "Read WAV File -1 Out Of Range (0-1)"},
          {kSwitches + 16, kMin, "Bass Recording -2147483648 Out Of Range (0-1)"},
      },
  };
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  const std::vector<char> defaults = FileBytes();
  ASSERT_EQ(defaults.size(), sizeof(PreferencesRecord));
  for (const std::vector<Bad>& file : files) {
    std::string said;
    for (const Bad& b : file) {
      ASSERT_NO_FATAL_FAILURE(PutPreferencesWord(b.at, b.stored));
      said += (said.empty() ? "" : "\n") + std::string(b.refusal);
    }
    SCOPED_TRACE(said);
    ASSERT_NO_FATAL_FAILURE(StartReading(said.c_str()));
    ExpectBuiltInInstrumentValues();
    EXPECT_EQ(std::memcmp(PreferencesRecordPtr, defaults.data(), defaults.size()), 0);
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(FileBytes() == defaults);  // the defaults written back, the file as it was
  }
}

// The ends of each range, and the waveform 5 an old file holds (played as pink noise), are read
// without a word; the exit writes back what was read.
TEST_F(PreferencesInstrumentWordsTest, TheEndsOfEachRangeAreReadAsTheyStand) {
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  PreferencesRecord ends;
  {
    const std::vector<char> bytes = FileBytes();
    ASSERT_EQ(bytes.size(), sizeof ends);
    std::memcpy(&ends, bytes.data(), sizeof ends);
  }
  ends.instrumentChoices[0] = 7;
  ends.instrumentChoices[1] = 0;
  ends.measurementWords[0] = 100;
  ends.measurementWords[1] = 100;
  const int32_t scope[7] = {0, 0, 11, 429, 0, 16384, 200};
  std::memcpy(ends.oscilloscopeSettings, scope, sizeof scope);
  const int32_t switches[5] = {kGenReadWave, 0, 0, 1, 0};
  std::memcpy(ends.instrumentSwitches, switches, sizeof switches);
  {
    std::ofstream f(PreferencesPath(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(&ends), sizeof ends);
  }
  ASSERT_NO_FATAL_FAILURE(StartReading(nullptr));
  EXPECT_EQ(SpectrumSettings.rateIndex, 7);
  EXPECT_EQ(ScopeSettings.rateIndex, 0);
  EXPECT_EQ(OutputLevel1(), 100);
  EXPECT_EQ(InstrumentGenerator.outputLevel2, 100);
  EXPECT_EQ(ScopeSettings.y1, 11);
  EXPECT_EQ(ScopeSettings.y2, 429);
  EXPECT_EQ(ScopeSettings.trigger2, 16384);
  EXPECT_EQ(ScopeSettings.delay, 200);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenReadWave);
  EXPECT_EQ(WavFileSource, 1);
  ASSERT_NO_FATAL_FAILURE(Exit());
  const std::vector<char> written = FileBytes();
  ASSERT_EQ(written.size(), sizeof ends);
  EXPECT_EQ(std::memcmp(written.data(), &ends, sizeof ends), 0);

  ASSERT_NO_FATAL_FAILURE(PutPreferencesWord(offsetof(PreferencesRecord, instrumentSwitches), 5));
  ASSERT_NO_FATAL_FAILURE(StartReading(nullptr));
  EXPECT_EQ(InstrumentGenerator.waveform, kGenPinkNoise);
}

}  // namespace
}  // namespace preferences_instrument_words_test
}  // namespace kv
