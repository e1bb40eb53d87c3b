// The numbers typed into the instruments' edits and read back from the preferences file: the
// THD/IMD analyser's sweep From and To and its tone edits, and the generator's F1..F3 that the
// analysers share. Each text is typed key by key into the focused edit, the edit is left, and
// the refusal, the text put back and the settings left unchanged are checked; a command pressed
// with a refused text in its edit starts nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "instruments/screens/tests/instrument_screen_fixture.h"
#include "instruments/screens/bass_processor.h"
#include "instruments/screens/non_coherence_analyser.h"
#include "instruments/screens/thd_analyser.h"
#include "instruments/signal/bass_eq.h"
#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/ncd_analysis.h"
#include "instruments/signal/spectrum_analysis.h"
#include "measurement/processing/sweep_range.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_non_coherence.h"
#include "resources/dialog_wave_recorder_bass.h"
#include "resources/dialog_spectrum_analyser.h"
#include "resources/dialog_thd_analog.h"
#include "store/preferences.h"

namespace kv {
namespace {

std::vector<std::string> Shown() {
  return plat::ShownMessageTexts();
}

// Texts no frequency field takes, with the value each refusal names (%g of a number, else the
// text as typed).
struct BadText {
  const char* typed;
  const char* named;
};
constexpr BadText kBadFrequencies[] = {
    {"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},          {"abc", "abc"},
    {"5x", "5x"},   {"7 7", "7 7"}, {"96001", "96001"},  {"-0.5", "-0.5"},
};

class InstrumentValueEditsTest : public testing::InstrumentScreenTest {
 protected:
  void SetUp() override {
    InstrumentScreenTest::SetUp();
    SpectrumSettings = SpectrumSettingsRecord{};
    ThdSettings = ThdAnalyserSettingsRecord{};
    InstrumentGenerator = InstrumentGeneratorSettings{};
    ResetSweepRangeTexts();
    Device("identity:stereo");
  }
  // `typed` key by key into edit `id` (clicked into, its text selected), then the edit left by
  // clicking into `other`; nothing is said while typing.
  void TypeAndLeave(int32_t id, const char* typed, int32_t other) {
    plat::ClearMessageBoxRecord();
    Type(id, typed);
    ASSERT_TRUE(Shown().empty()) << Shown()[0];
    ASSERT_TRUE(plat::ReplaceText(dialog_, other, plat::GetDlgItemText(dialog_, other)));
  }
  std::string Text(int32_t id) const { return plat::GetDlgItemText(dialog_, id); }
  // For each way `closes` names (a button, the close box): `typed` key by key into edit `edit`,
  // then the dialog closed that way without leaving the edit. Nothing is said while typing and,
  // for a text too long for its field, `record` is as it was; then the refusal `message`, the
  // dialog still open, the edit showing again what it showed and `record` as it was.
  using Close = std::pair<const char*, std::function<void()>>;
  void ExpectEachCloseRefuses(int32_t edit, const char* typed, const char* message, bool tooLong,
                              std::initializer_list<Close> closes,
                              const std::function<std::vector<char>()>& record) {
    for (const auto& [how, close] : closes) {
      SCOPED_TRACE(std::string(typed) + " then " + how);
      const std::vector<char> before = record();
      const std::string shown = Text(edit);
      plat::ClearMessageBoxRecord();
      Type(edit, typed);
      EXPECT_TRUE(Shown().empty());
      if (tooLong) {
        EXPECT_TRUE(record() == before) << "a key stored part of " << typed;
      }
      close();
      plat::PumpMessages();
      ASSERT_TRUE(plat::IsWindow(dialog_));
      EXPECT_EQ(Shown(), std::vector<std::string>{message});
      EXPECT_EQ(Text(edit), shown);
      EXPECT_TRUE(record() == before);
    }
  }
  Close CloseBox() {
    return {"the close box", [this] { plat::SendMessage(dialog_, plat::Msg::Close); }};
  }
  Close Button(const char* name, int32_t id) {
    return {name, [this, id] { Press(id); }};
  }
};

// From and To: each refused text is named with the range when the edit is left and the text
// shown before the keys comes back, though "96001" passed through "9600"; the sweep's indices
// are those of the text put back. The ends of the range are taken.
TEST_F(InstrumentValueEditsTest, ThdSweepRangeRefusesEveryTextOutsideOneToNinetySixKilohertz) {
  OpenInstrument(cmd::kAnalogThdImd, kWinThdAnalog);
  const struct {
    int32_t id;
    const char* name;
    const char* shown;
  } edits[] = {{kThdFrom, "From", "20.0"}, {kThdTo, "To", "1000.0"}};
  const int32_t start = SweepStartIndex, stop = SweepStopIndex;
  for (const auto& e : edits) {
    for (const BadText& bad : kBadFrequencies) {
      SCOPED_TRACE(std::string(e.name) + " " + bad.typed);
      ASSERT_NO_FATAL_FAILURE(TypeAndLeave(e.id, bad.typed, kThdF2Free));
      EXPECT_EQ(Shown(), std::vector<std::string>{std::string(e.name) + " " + bad.named +
                                                  " Out Of Range (1-96000 Hz)"});
      EXPECT_EQ(Text(e.id), e.shown);
      EXPECT_STREQ(SweepFromText, "20.0");
      EXPECT_STREQ(SweepToText, "1000.0");
      EXPECT_EQ(SweepStartIndex, start);
      EXPECT_EQ(SweepStopIndex, stop);
    }
  }
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kThdFrom, "1", kThdF2Free));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kThdTo, "96000", kThdF2Free));
  EXPECT_TRUE(Shown().empty()) << Shown()[0];
  EXPECT_STREQ(SweepFromText, "1");
  EXPECT_STREQ(SweepToText, "96000");
}

// The tone edits: the free tones within 0-96,000 Hz, the ratios within 0-100, the offsets the
// generator's F2 and F3 (-96,000 to 96,000 Hz). A refused text leaves the value the tones are
// made of, and the text shown before the keys comes back.
TEST_F(InstrumentValueEditsTest, ThdToneEditsRefuseTextsOutsideTheirRanges) {
  OpenInstrument(cmd::kAnalogThdImd, kWinThdAnalog);
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } cases[] = {
      {kThdF2Free, "nan", "F2 nan Out Of Range (0-96000 Hz)"},
      {kThdF2Free, "1e300", "F2 1e+300 Out Of Range (0-96000 Hz)"},
      {kThdF2Free, "-1", "F2 -1 Out Of Range (0-96000 Hz)"},
      {kThdF3Free, "96001", "F3 96001 Out Of Range (0-96000 Hz)"},
      {kThdF2Ratio, "101", "F2 Ratio 101 Out Of Range (0-100)"},
      {kThdF3Ratio, "2x", "F3 Ratio 2x Out Of Range (0-100)"},
      {kThdF2Offset, "inf", "F2 inf Out Of Range (-96000-96000 Hz)"},
      {kThdF3Offset, "", "F3  Out Of Range (-96000-96000 Hz)"},
      {kThdF3Offset, "-96001", "F3 -96001 Out Of Range (-96000-96000 Hz)"},
  };
  const ThdAnalyserSettingsRecord before = ThdSettings;
  const float f2 = InstrumentGenerator.frequencies[1], f3 = InstrumentGenerator.frequencies[2];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string shown = Text(c.id);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(c.id, c.typed, kThdFrom));
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(Text(c.id), shown);
    EXPECT_EQ(ThdSettings.f2Free, before.f2Free);
    EXPECT_EQ(ThdSettings.f3Free, before.f3Free);
    EXPECT_EQ(ThdSettings.f2Ratio, before.f2Ratio);
    EXPECT_EQ(ThdSettings.f3Ratio, before.f3Ratio);
    EXPECT_EQ(InstrumentGenerator.frequencies[1], f2);
    EXPECT_EQ(InstrumentGenerator.frequencies[2], f3);
  }
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kThdF2Ratio, "100", kThdFrom));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kThdF3Offset, "-96000", kThdFrom));
  EXPECT_TRUE(Shown().empty()) << Shown()[0];
  EXPECT_EQ(ThdSettings.f2Ratio, 100.0f);
  EXPECT_EQ(InstrumentGenerator.frequencies[2], -96000.0f);
}

// Start pressed while an edit still holds a refused text (not yet left): the refusal, and
// nothing opened.
TEST_F(InstrumentValueEditsTest, ThdStartWithARefusedTextInAnEditOpensNothing) {
  OpenInstrument(cmd::kAnalogThdImd, kWinThdAnalog);
  for (const auto& [id, typed, message] :
       {std::tuple{kThdTo, "1e3x", "To 1e3x Out Of Range (1-96000 Hz)"},
        // Longer than the range's text keeps: refused whole, never read as its first ten.
        std::tuple{kThdTo, "1000.000000", "To 1000.000000 Too Long (At Most 10 Characters)"},
        std::tuple{kThdF2Ratio, "nan", "F2 Ratio nan Out Of Range (0-100)"}}) {
    SCOPED_TRACE(typed);
    Type(id, typed);
    plat::ClearMessageBoxRecord();
    Press(kThdStart);
    EXPECT_EQ(Shown(), std::vector<std::string>{message});
    EXPECT_FALSE(ThdScreen.running);
    EXPECT_EQ(WaveIoState.outputRunning, 0);
    EXPECT_EQ(WaveIoState.inputRunning, 0);
    Type(id, id == kThdTo ? "1000.0" : "2.00");
  }
}

// The spectrum analyser's F1..F3 (the generator's): refused when left, the text before the keys
// put back, the tone unchanged; "ON" with a refused text in F1 plays nothing.
TEST_F(InstrumentValueEditsTest, GeneratorFrequenciesAreCheckedWhenLeftAndBeforeTheGeneratorPlays) {
  OpenInstrument(cmd::kSpectrumAnalyser, kWinSpectrumAnalyser);
  const int32_t edits[3] = {kAnalyserF1, kAnalyserF2, kAnalyserF3};
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserF1, "1000.0", kAnalyserF2));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserF3, "5000.0", kAnalyserF2));
  for (const BadText& bad : kBadFrequencies) {
    SCOPED_TRACE(bad.typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserF1, bad.typed, kAnalyserF2));
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string("F1 ") + bad.named +
                                                " Out Of Range (0-96000 Hz)"});
    EXPECT_EQ(Text(kAnalyserF1), "1000.0");
    EXPECT_EQ(InstrumentGenerator.frequencies[0], 1000.0f);
    EXPECT_STREQ(InstrumentGenerator.frequencyTexts[0], "1000.0");
  }
  // More than the ten characters the settings keep is refused whole, not read in part.
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserF3, "1000.000001", kAnalyserF1));
  EXPECT_EQ(Shown(), std::vector<std::string>{"F3 1000.000001 Out Of Range (-96000-96000 Hz)"});
  EXPECT_EQ(Text(kAnalyserF3), "5000.0");
  EXPECT_EQ(InstrumentGenerator.frequencies[2], 5000.0f);
  // The ends are taken.
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(edits[1], "-96000", kAnalyserF1));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(edits[0], "96000", kAnalyserF2));
  EXPECT_TRUE(Shown().empty()) << Shown()[0];
  EXPECT_EQ(InstrumentGenerator.frequencies[0], 96000.0f);
  EXPECT_EQ(InstrumentGenerator.frequencies[1], -96000.0f);

  Type(kAnalyserF1, "1e3x");
  plat::ClearMessageBoxRecord();
  Press(kAnalyserOn);
  EXPECT_EQ(Shown(), std::vector<std::string>{"F1 1e3x Out Of Range (0-96000 Hz)"});
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  EXPECT_EQ(InstrumentGenerator.frequencies[0], 96000.0f);
}

// The toneburst's cycle count (the generator's, shown by the spectrum analyser): a whole count
// of 1-1000 read whole; a refused text is named when the edit is left, the count before the
// keys comes back and the generator keeps it; "ON" with a refused count plays nothing.
TEST_F(InstrumentValueEditsTest, GeneratorCycleCountIsCheckedWhenLeftAndBeforeTheGeneratorPlays) {
  OpenInstrument(cmd::kSpectrumAnalyser, kWinSpectrumAnalyser);
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserCycles, "12", kAnalyserF1));
  ASSERT_TRUE(Shown().empty()) << Shown()[0];
  ASSERT_EQ(InstrumentGenerator.cycles, 12);
  const BadText bad[] = {{"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},
                         {"abc", "abc"}, {"5x", "5x"},   {"7 7", "7 7"},      {"0", "0"},
                         {"-3", "-3"},   {"2.5", "2.5"}, {"1001", "1001"},
                         {"00000000012", "00000000012"}};
  for (const BadText& b : bad) {
    SCOPED_TRACE(b.typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserCycles, b.typed, kAnalyserF1));
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string("F1 Cycles ") + b.named +
                                                " Out Of Range (1-1000)"});
    EXPECT_EQ(Text(kAnalyserCycles), "12");
    EXPECT_EQ(InstrumentGenerator.cycles, 12);
  }
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserCycles, "1000", kAnalyserF1));
  EXPECT_EQ(InstrumentGenerator.cycles, 1000);
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserCycles, " 1 ", kAnalyserF1));
  EXPECT_TRUE(Shown().empty()) << Shown()[0];
  EXPECT_EQ(InstrumentGenerator.cycles, 1);

  Type(kAnalyserCycles, "0");
  plat::ClearMessageBoxRecord();
  Press(kAnalyserOn);
  EXPECT_EQ(Shown(), std::vector<std::string>{"F1 Cycles 0 Out Of Range (1-1000)"});
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  EXPECT_EQ(InstrumentGenerator.cycles, 1);
}

// The THD analyser's "Done" or close box while an edit still holds a typed text it has not left:
// a text longer than its field keeps (which never reached the sweep range or the generator while
// typed, not even its first ten characters) or one out of range is named as leaving names it,
// the text before the keys comes back, the settings keep their bytes and the dialog stays open.
// "Done" then closes it without a word.
TEST_F(InstrumentValueEditsTest, ThdDoneOrCloseBoxOverARefusedTextNamesItAndKeepsTheDialog) {
  OpenInstrument(cmd::kAnalogThdImd, kWinThdAnalog);
  const auto settings = [] {
    std::vector<char> bytes(SweepFromText, SweepFromText + kSweepRangeTextSize);
    bytes.insert(bytes.end(), SweepToText, SweepToText + kSweepRangeTextSize);
    const auto* t = reinterpret_cast<const char*>(&ThdSettings);
    bytes.insert(bytes.end(), t, t + sizeof ThdSettings);
    const auto* g = reinterpret_cast<const char*>(&InstrumentGenerator);
    bytes.insert(bytes.end(), g, g + sizeof InstrumentGenerator);
    return bytes;
  };
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
    bool too_long;
  } cases[] = {
      {kThdTo, "1000.000001", "To 1000.000001 Too Long (At Most 10 Characters)", true},
      {kThdF3Offset, "3000.000001", "F3 3000.000001 Out Of Range (-96000-96000 Hz)", true},
      {kThdF2Ratio, "2x", "F2 Ratio 2x Out Of Range (0-100)", false},
  };
  for (const auto& c : cases) {
    ExpectEachCloseRefuses(c.id, c.typed, c.message, c.too_long,
                           {Button("Done", kThdDone), CloseBox()}, settings);
  }
  plat::ClearMessageBoxRecord();
  Press(kThdDone);
  plat::PumpMessages();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(plat::IsWindow(dialog_));
}

// Each instrument that shows the generator (spectrum analyser, oscilloscope, non-coherence
// analyser), its close box pressed while F3 or the cycle count still holds a typed text it has
// not left: a text longer than the ten characters the generator keeps never reached it while
// typed (not even its first ten, a frequency in range), and the close names it as leaving does,
// puts back the text before the keys and leaves the dialog open with the generator as it was.
// Closed again, the dialog goes without a word.
TEST_F(InstrumentValueEditsTest, CloseBoxOverAGeneratorTextTooLongNamesItAndKeepsTheDialog) {
  const struct {
    int32_t command, entry;
    const char* name;
  } instruments[] = {
      {cmd::kSpectrumAnalyser, kWinSpectrumAnalyser, "spectrum analyser"},
      {cmd::kTwoChannelCro, kWinOscilloscope, "oscilloscope"},
      {cmd::kAnalogNonCoherence, kWinNonCoherenceAnalyser, "non-coherence analyser"},
  };
  const struct {
    int32_t edit;
    const char* typed;
    const char* message;
  } texts[] = {
      {kAnalyserF3, "1000.000001", "F3 1000.000001 Out Of Range (-96000-96000 Hz)"},
      {kAnalyserCycles, "00000000012", "F1 Cycles 00000000012 Out Of Range (1-1000)"},
  };
  for (const auto& instrument : instruments) {
    SCOPED_TRACE(instrument.name);
    ASSERT_NO_FATAL_FAILURE(OpenInstrument(instrument.command, instrument.entry));
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserF3, "5000.0", kAnalyserF1));
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kAnalyserCycles, "12", kAnalyserF1));
    const auto generator = [] {
      const auto* g = reinterpret_cast<const char*>(&InstrumentGenerator);
      return std::vector<char>(g, g + sizeof InstrumentGenerator);
    };
    for (const auto& t : texts) {
      ExpectEachCloseRefuses(t.edit, t.typed, t.message, true, {CloseBox()}, generator);
      EXPECT_EQ(WindowHandle(instrument.entry), dialog_);
    }
    EXPECT_STREQ(InstrumentGenerator.frequencyTexts[2], "5000.0");
    EXPECT_EQ(InstrumentGenerator.cycles, 12);
    plat::ClearMessageBoxRecord();
    plat::SendMessage(dialog_, plat::Msg::Close);
    plat::PumpMessages();
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(plat::IsWindow(dialog_));
  }
}

// The non-coherence analyser's band and delay: From and To within 1-96,000 Hz, the delay within
// 0-85 ms (what the delay line holds at 192 kHz); a refused text is named when the edit is left
// and the text before the keys comes back; "Run" with a refused text in an edit opens nothing.
TEST_F(InstrumentValueEditsTest, NonCoherenceBandAndDelayAreCheckedWhenLeftAndBeforeARun) {
  OpenInstrument(cmd::kAnalogNonCoherence, kWinNonCoherenceAnalyser);
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kNcdFrom, "100", kNcdDelay));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kNcdTo, "10000", kNcdDelay));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kNcdDelay, "2.5", kNcdFrom));
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } cases[] = {
      {kNcdFrom, "nan", "From nan Out Of Range (1-96000 Hz)"},
      {kNcdFrom, "0", "From 0 Out Of Range (1-96000 Hz)"},
      {kNcdTo, "1e300", "To 1e+300 Out Of Range (1-96000 Hz)"},
      {kNcdTo, "5x", "To 5x Out Of Range (1-96000 Hz)"},
      {kNcdDelay, "-1", "Delay -1 Out Of Range (0-85 ms)"},
      {kNcdDelay, "86", "Delay 86 Out Of Range (0-85 ms)"},
      {kNcdDelay, "", "Delay  Out Of Range (0-85 ms)"},
      {kNcdDelay, "7 7", "Delay 7 7 Out Of Range (0-85 ms)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string shown = Text(c.id);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(c.id, c.typed, c.id == kNcdFrom ? kNcdTo : kNcdFrom));
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(Text(c.id), shown);
    EXPECT_EQ(NcdSettings.fromHz, 100.0f);
    EXPECT_EQ(NcdSettings.toHz, 10000.0f);
    EXPECT_EQ(NcdSettings.delayMs, 2.5f);
  }
  Type(kNcdDelay, "1e9");
  plat::ClearMessageBoxRecord();
  Press(kNcdRun);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Delay 1e+09 Out Of Range (0-85 ms)"});
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  EXPECT_EQ(NcdSettings.delayMs, 1.0f);  // "1", the last key's text the check took
}

// The non-coherence analyser closed, by its "Close" button or the close box, while its band or
// delay still holds a typed text it has not left: a band end longer than the ten characters the
// sweep texts keep (never stored while typed, not even as its first ten) or a text out of range
// is named as leaving names it, the text before the keys comes back, the settings keep their
// bytes and the dialog stays open. Closed again, it goes without a word.
TEST_F(InstrumentValueEditsTest, NonCoherenceCloseOverARefusedBandOrDelayNamesItAndStaysOpen) {
  OpenInstrument(cmd::kAnalogNonCoherence, kWinNonCoherenceAnalyser);
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kNcdFrom, "100", kNcdDelay));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kNcdDelay, "2.5", kNcdFrom));
  const auto settings = [] {
    const auto* n = reinterpret_cast<const char*>(&NcdSettings);
    return std::vector<char>(n, n + sizeof NcdSettings);
  };
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } cases[] = {
      {kNcdFrom, "200.0000001", "From 200.0000001 Too Long (At Most 10 Characters)"},
      {kNcdDelay, "5x", "Delay 5x Out Of Range (0-85 ms)"},
  };
  for (const auto& c : cases) {
    // The band's first ten characters, 200 Hz, never reach it.
    const bool too_long = c.id == kNcdFrom;
    ExpectEachCloseRefuses(c.id, c.typed, c.message, too_long,
                           {Button("Close", kNcdClose), CloseBox()}, settings);
  }
  plat::ClearMessageBoxRecord();
  Press(kNcdClose);
  plat::PumpMessages();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(plat::IsWindow(dialog_));
}

// The bass processor's equalizer sections: each text taken whole within the range the responses
// take it in, where before "1e300" became 20 kHz and "30Hz" 30 Hz without a word; a refused
// text is named when the edit is left and the text before the keys comes back; "Start Monitor"
// with a refused text in a section edit opens nothing.
TEST_F(InstrumentValueEditsTest, BassEqualizerSectionsAreCheckedWhenLeftAndBeforeTheMonitor) {
  BassEqSettings = BassEqSettingsRecord{};
  OpenInstrument(cmd::kBassProcessor, kWinWaveRecorderBass);
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } cases[] = {
      {kBassHighPassFo, "1e300", "High-Pass Fo 1e+300 Out Of Range (5-20000 Hz)"},
      {kBassHighPassFo, "30Hz", "High-Pass Fo 30Hz Out Of Range (5-20000 Hz)"},
      {kBassLowPassFo, "4", "Low-Pass Fo 4 Out Of Range (5-20000 Hz)"},
      {kBassShelf1Gain, "nan", "Shelf 1 Gain nan Out Of Range (-100-100 dB)"},
      {kBassShelf2Fo, "", "Shelf 2 Fo  Out Of Range (5-1e+07 Hz)"},
      {kBassNotchQ, "0", "Notch Q 0 Out Of Range (0.1-100)"},
      {kBassNotchGain, "41", "Notch Gain 41 Out Of Range (-100-40 dB)"},
      {kBassNotchFo, "7 7", "Notch Fo 7 7 Out Of Range (5-1e+07 Hz)"},
  };
  const BassEqSettingsRecord before = BassEqSettings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string shown = Text(c.id);
    ASSERT_NO_FATAL_FAILURE(
        TypeAndLeave(c.id, c.typed, c.id == kBassNotchQ ? kBassNotchGain : kBassNotchQ));
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(Text(c.id), shown);
    EXPECT_EQ(std::memcmp(&BassEqSettings, &before, sizeof before), 0);
  }
  // The ends are taken and reach the responses as typed.
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kBassHighPassFo, "20000", kBassNotchQ));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kBassNotchQ, "0.1", kBassHighPassFo));
  EXPECT_TRUE(Shown().empty()) << Shown()[0];
  const BassEqParameters p = ReadBassEqParameters(BassEqSettings);
  EXPECT_EQ(p.highPass.fo, 20000.0);
  EXPECT_EQ(p.notch.q, 0.1);

  Type(kBassNotchGain, "1e3");
  plat::ClearMessageBoxRecord();
  Press(kBassStartMonitor);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Notch Gain 1000 Out Of Range (-100-40 dB)"});
  EXPECT_FALSE(BassScreen.running);
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
}

// A preferences file holding texts no field takes: the start names each, with its range, and
// the field keeps its default; what the file held within the range is kept.
class InstrumentPreferencesTest : public testing::StartedProgram {};

TEST_F(InstrumentPreferencesTest, FrequencyTextsReadFromThePreferencesFileAreCheckedWhole) {
  constexpr size_t kSweepFrom = offsetof(PreferencesRecord, sweepRangeTexts);
  constexpr size_t kSweepTo = kSweepFrom + 11;
  constexpr size_t kF1 = offsetof(PreferencesRecord, measurementTexts);
  constexpr size_t kF2 = kF1 + 11;
  struct Row {
    const char *from, *to, *f1, *f2;
    std::vector<std::string> messages;
    const char *fromAfter, *toAfter;
    float f1After, f2After;
  };
  const Row rows[] = {
      {"nan", "1e300", "inf", "-1e30",
       {"From nan Out Of Range (1-96000 Hz)", "To 1e+300 Out Of Range (1-96000 Hz)",
        "F1 inf Out Of Range (0-96000 Hz)", "F2 -1e+30 Out Of Range (-96000-96000 Hz)"},
       "20.0", "1000.0", 1000.0f, 4000.0f},
      {"abc", "5x", "7 7", "250",
       {"From abc Out Of Range (1-96000 Hz)", "To 5x Out Of Range (1-96000 Hz)",
        "F1 7 7 Out Of Range (0-96000 Hz)"},
       "20.0", "1000.0", 1000.0f, 250.0f},
      {"0.5", "96000", "96000", "-96000",
       {"From 0.5 Out Of Range (1-96000 Hz)"}, "20.0", "96000", 96000.0f, -96000.0f},
      {"1", "96000", "0", "-96000", {}, "1", "96000", 0.0f, -96000.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    std::filesystem::remove(PreferencesPath());
    ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
    PutPreferencesText(kSweepFrom, 11, r.from);
    PutPreferencesText(kSweepTo, 11, r.to);
    PutPreferencesText(kF1, 11, r.f1);
    PutPreferencesText(kF2, 11, r.f2);
    plat::ClearMessageBoxRecord();
    ASSERT_NE(Start(), nullptr);
    std::vector<std::string> shown;
    for (const std::string& text : Shown())
      if (text.find("Out Of Range") != std::string::npos) shown.push_back(text);
    EXPECT_EQ(shown, r.messages);
    EXPECT_STREQ(SweepFromText, r.fromAfter);
    EXPECT_STREQ(SweepToText, r.toAfter);
    EXPECT_EQ(InstrumentGenerator.frequencies[0], r.f1After);
    EXPECT_EQ(InstrumentGenerator.frequencies[1], r.f2After);
    Stop();
  }
}

}  // namespace
}  // namespace kv
