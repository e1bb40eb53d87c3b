// The oscilloscope's conversion, trigger, shift and trace against hand-worked
// cases: ramps with known crossings, the time base's pixel arithmetic, and the
// face's labels.
#include "instruments/signal/scope_trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/spectrum_analysis.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {
namespace {

std::vector<float> Ramp(int32_t count, float start, float step) {
  std::vector<float> a(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) a[size_t(i)] = start + step * float(i);
  return a;
}

TEST(ScopeTrigger, FindsTheFirstStrictCrossingOfTheSlope) {
  struct Case {
    const char* name;
    float start, step, level;
    bool positive;
    int32_t expected;
  } cases[] = {
      {"rising ramp, positive slope", -100.0f, 1.0f, 0.5f, true, 100},
      {"rising ramp, negative slope", -100.0f, 1.0f, 0.5f, false, -1},
      {"falling ramp, negative slope", 100.0f, -1.0f, -20.5f, false, 120},
      {"falling ramp, positive slope", 100.0f, -1.0f, -20.5f, true, -1},
      {"level equal to a sample does not trigger", -100.0f, 1.0f, 0.0f, true, -1},
      {"level above every sample", -100.0f, 1.0f, 5000.0f, true, -1},
  };
  for (const Case& c : cases) {
    const std::vector<float> a = Ramp(1000, c.start, c.step);
    EXPECT_EQ(FindScopeTrigger(a.data(), 1000, c.level, c.positive), c.expected) << c.name;
  }
}

TEST(ScopeTrigger, ShiftPutsTheTriggerAfterTheDelay) {
  std::vector<float> a = Ramp(kScopeCaptureFrames, 1.0f, 1.0f);
  a.resize(kScopeDisplayCapacity, -7.0f);
  const int32_t valid = ShiftScopeTrace(a.data(), kScopeCaptureFrames, 1000, 200);
  EXPECT_EQ(valid, kScopeCaptureFrames - 1000 + 200);
  for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(a[size_t(i)], 0.0f) << i;
  for (int32_t j = 0; j < valid - 200; ++j) ASSERT_EQ(a[size_t(200 + j)], float(1001 + j)) << j;

  // Without a crossing nothing moves.
  std::vector<float> b = Ramp(100, 1.0f, 1.0f);
  EXPECT_EQ(ShiftScopeTrace(b.data(), 100, -1, 200), 100);
  EXPECT_EQ(b[0], 1.0f);
}

TEST(ScopeTrace, TimeBaseSetsThePixelsPerSample) {
  EXPECT_EQ(ScopeSamplesPer100Pixels(11025, 0), 2);     // "0.1 ms/dev"
  EXPECT_EQ(ScopeSamplesPer100Pixels(48000, 2), 50);    // "0.5 ms/dev"
  EXPECT_EQ(ScopeSamplesPer100Pixels(192000, 7), 8000);  // "20.0 ms/dev"

  std::vector<plat::Point> p(kScopeCaptureFrames + 1);
  std::vector<float> zero(kScopeDisplayCapacity, 0.0f);
  // 11,025 Hz at 0.1 ms/dev: samples 50 pixels apart, the face ends after sample 10.
  int32_t n = ScopeTracePoints(zero.data(), kScopeCaptureFrames, 2, 115, 409.6, p.data());
  ASSERT_EQ(n, 1 + 11);
  EXPECT_EQ(p[2].x, 75);
  EXPECT_EQ(p[11].x, 525);
  // 192 kHz at 20 ms/dev: one capture ends at x = 229.
  n = ScopeTracePoints(zero.data(), kScopeCaptureFrames, 8000, 115, 409.6, p.data());
  ASSERT_EQ(n, 1 + kScopeCaptureFrames);
  EXPECT_EQ(p[size_t(n - 1)].x, 229);
  // The trace ends at the last captured sample, or at the face's edge (x = 551, sample 263).
  n = ScopeTracePoints(zero.data(), 200, 50, 115, 409.6, p.data());
  EXPECT_EQ(n, 201);
  n = ScopeTracePoints(zero.data(), 300, 50, 115, 409.6, p.data());
  EXPECT_EQ(n, 1 + 264);
  EXPECT_EQ(p[264].x, 551);
}

TEST(ScopeTrace, ValuesMapByTheDivisorAndStopAtTheFaceEdges) {
  // 0.1 V (716.8 units) is 70 pixels at 0.05 V/dev; full scale lies far beyond the face.
  const float values[] = {0.0f, 716.8f, -716.8f, 32767.0f, -32768.0f};
  std::vector<plat::Point> p(kScopeCaptureFrames + 1);
  const int32_t n = ScopeTracePoints(values, 5, 50, 220, 10.24, p.data());
  ASSERT_EQ(n, 6);
  EXPECT_EQ(p[0].y, 220);
  EXPECT_EQ(p[1].y, 220);
  EXPECT_EQ(p[2].y, 150);
  EXPECT_EQ(p[3].y, 290);
  EXPECT_EQ(p[4].y, kScopeTraceTop);
  EXPECT_EQ(p[5].y, kScopeTraceBottom);
}

TEST(ScopeTrace, ConvertsBothFormatsAndTracksPeaks) {
  const int16_t pcm16[] = {100, -200, -300, 50};
  std::vector<float> a(2), b(2);
  float p1 = 0, p2 = 0;
  ConvertScopeCapture(reinterpret_cast<const std::byte*>(pcm16), 2, false, a.data(), b.data(), &p1, &p2);
  EXPECT_EQ(a, (std::vector<float>{100, -300}));
  EXPECT_EQ(b, (std::vector<float>{-200, 50}));
  EXPECT_EQ(p1, 300.0f);
  EXPECT_EQ(p2, 200.0f);
  // 24-in-32: integer division by 60,000, toward zero.
  const int32_t pcm32[] = {60000 * 7 + 59999, -(60000 * 3 + 1)};
  p1 = p2 = 0;
  ConvertScopeCapture(reinterpret_cast<const std::byte*>(pcm32), 1, true, a.data(), b.data(), &p1, &p2);
  EXPECT_EQ(a[0], 7.0f);
  EXPECT_EQ(b[0], -3.0f);
}

TEST(ScopeTrace, FaceLabelsByIndex) {
  char text[32];
  ScopeVoltLabel(0, 0, text, sizeof text);
  EXPECT_STREQ(text, "0.30  ");
  ScopeVoltLabel(0, 6, text, sizeof text);
  EXPECT_STREQ(text, "0.00  ");
  ScopeVoltLabel(6, 12, text, sizeof text);
  EXPECT_STREQ(text, "-30.0  ");
  ScopeVoltLabel(5, 1, text, sizeof text);
  EXPECT_STREQ(text, "10.0  ");
  ScopeTimeLabel(0, 1, text, sizeof text);
  EXPECT_STREQ(text, "0.10");
  ScopeTimeLabel(7, 10, text, sizeof text);
  EXPECT_STREQ(text, "200.00");
}

TEST(InstrumentSettingsRecord, FreshRecordGivesTheBuiltInSettingsAndRoundTrips) {
  PreferencesRecord record;
  ResetPreferencesRecord(record);
  SetDefaultPreferences(record);
  ResetInstrumentSettings();
  UnpackInstrumentSettings(record);
  EXPECT_EQ(ScopeSettings.y1, 115);
  EXPECT_EQ(ScopeSettings.y2, 325);
  EXPECT_EQ(ScopeSettings.trigger1, 8192);
  EXPECT_EQ(ScopeSettings.rateIndex, 5);
  EXPECT_EQ(SpectrumSettings.rateIndex, 5);
  EXPECT_EQ(ScopeSettings.syncChannel, 1);
  EXPECT_EQ(ScopeSettings.slope, 1);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenPinkNoise);
  EXPECT_STREQ(InstrumentGenerator.frequencyTexts[0], "1000.0");
  EXPECT_FLOAT_EQ(InstrumentGenerator.frequencies[1], 4000.0f);

  ScopeSettings.y1 = 40;
  ScopeSettings.delay = 150;
  ScopeSettings.rateIndex = 7;
  SpectrumSettings.rateIndex = 4;
  ScopeSettings.slope = 0;
  InstrumentGenerator.waveform = kGenBipolarPulse;
  InstrumentGenerator.outputLevel2 = 33;
  ASSERT_EQ(SetGeneratorFrequencyText(1, "1234.56789"), "");  // the 10 characters kept
  PackInstrumentSettings(record);
  ResetInstrumentSettings();
  UnpackInstrumentSettings(record);
  EXPECT_EQ(ScopeSettings.y1, 40);
  EXPECT_EQ(ScopeSettings.delay, 150);
  EXPECT_EQ(ScopeSettings.rateIndex, 7);
  EXPECT_EQ(SpectrumSettings.rateIndex, 4);
  EXPECT_EQ(ScopeSettings.slope, 0);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenBipolarPulse);
  EXPECT_EQ(InstrumentGenerator.outputLevel2, 33);
  EXPECT_STREQ(InstrumentGenerator.frequencyTexts[1], "1234.56789");
  EXPECT_FLOAT_EQ(InstrumentGenerator.frequencies[1], 1234.56789f);

  // Out-of-range words from a damaged file are clamped.
  record.oscilloscopeSettings[2] = 5000;
  record.oscilloscopeSettings[6] = -3;
  record.instrumentSwitches[0] = 5;
  record.instrumentChoices[0] = 12;  // the analyser's rate
  UnpackInstrumentSettings(record);
  EXPECT_EQ(ScopeSettings.y1, 429);
  EXPECT_EQ(ScopeSettings.delay, 0);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenPinkNoise);
  EXPECT_EQ(SpectrumSettings.rateIndex, 7);
}

// The bass processor's "Read WAV File" and recording flags go with the preferences at bytes
// 15,240 and 15,244 and come back from them.
TEST(InstrumentSettingsRecord, BassProcessorFlagsAreKeptInThePreferences) {
  PreferencesRecord record{};
  for (const int32_t flag : {1, 0}) {
    SCOPED_TRACE(flag);
    WavFileSource = flag;
    BassRecording = flag;
    PackInstrumentSettings(record);
    int32_t words[2];
    std::memcpy(words, reinterpret_cast<const char*>(&record) + 15240, sizeof words);
    EXPECT_EQ(words[0], flag);
    EXPECT_EQ(words[1], flag);
    WavFileSource = 1 - flag;
    BassRecording = 1 - flag;
    UnpackInstrumentSettings(record);
    EXPECT_EQ(WavFileSource, flag);
    EXPECT_EQ(BassRecording, flag);
  }
  WavFileSource = 0;
}

// A frequency text is taken whole within its range, or refused with the text and the frequency
// left as they were; the cycle count keeps its garbage tolerance (the fill plays a count below
// 1 as 1).
TEST(InstrumentSettingsRecord, FrequencyTextsAreTakenWholeCycleTextsWithGarbageTolerance) {
  ResetInstrumentSettings();
  const struct {
    int32_t index;
    const char* text;
    const char* refusal;
  } refused[] = {
      {0, "abc", "F1 abc Out Of Range (0-96000 Hz)"},
      {0, "1000Hz", "F1 1000Hz Out Of Range (0-96000 Hz)"},
      {0, "-1", "F1 -1 Out Of Range (0-96000 Hz)"},
      {1, "nan", "F2 nan Out Of Range (-96000-96000 Hz)"},
      {2, "1e300", "F3 1e+300 Out Of Range (-96000-96000 Hz)"},
      {2, "5000.000001", "F3 5000.000001 Out Of Range (-96000-96000 Hz)"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(SetGeneratorFrequencyText(r.index, r.text), r.refusal);
  }
  EXPECT_STREQ(InstrumentGenerator.frequencyTexts[0], "1000.0");
  EXPECT_EQ(InstrumentGenerator.frequencies[0], 1000.0f);
  EXPECT_EQ(InstrumentGenerator.frequencies[1], 4000.0f);
  EXPECT_EQ(InstrumentGenerator.frequencies[2], 5000.0f);
  EXPECT_EQ(SetGeneratorFrequencyText(1, " -250 "), "");  // a locked offset below F1
  EXPECT_EQ(InstrumentGenerator.frequencies[1], -250.0f);
  SetGeneratorCycleText("-4");
  EXPECT_EQ(InstrumentGenerator.cycles, -4);  // the fill plays it as 1
  SetGeneratorCycleText("x");
  EXPECT_EQ(InstrumentGenerator.cycles, 0);
}

}  // namespace
}  // namespace kv
