// The oscilloscope driven as a user drives it, through the virtual loopback:
// traces against the played amplitude and the woofer's closed-form response,
// the delay, the WAV replay, the refused inputs and the stream's failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "instruments/screens/tests/oscilloscope_fixture.h"
#include "instruments/signal/scope_trace.h"
#include "numerics/soundcard/level_meter.h"
#include "platform/draw_trace.h"
#include "platform/clipboard.h"
#include "platform/testing/text_fit.h"
#include "shell/screen_copy.h"

namespace kv {
namespace {

using testing::OscilloscopeTest;

constexpr double kPi = 3.14159265358979323846;

// Second-order high-pass at f0 with quality Q: |H(f)|.
double HighPass(double f, double f0, double q) {
  const std::complex<double> s(0.0, f / f0);
  return std::abs(s * s / (s * s + s / q + 1.0));
}

TEST_F(OscilloscopeTest, MenuCommandOpensTheScreenWithItsTitleAndControls) {
  OpenScope();
  EXPECT_EQ(plat::GetWindowText(dialog_),
            "2-Channel Oscilloscope, In = Kelvanora Virtual Loopback, Out = Kelvanora Virtual "
            "Loopback");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kScopeY1Label), "Y1=105");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kScopeY2Label), "Y2=-105");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kScopeLevel1Label), "Output = 10");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kScopeF1), "1000.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kScopeCycles), "1");
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kScopeTimeBaseList), 2);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kScopeVerticalList), 5);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kScopePinkNoise));
  EXPECT_STREQ(SoundDeviceNameRowsIn[plat::VirtualLoopbackInDevice()], plat::kVirtualLoopbackName);
  // A second choice of the command leaves one screen.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kTwoChannelCro));
  plat::PumpMessages();
  dialog_ = WindowHandle(kWinOscilloscope);
  EXPECT_TRUE(plat::IsWindow(dialog_));
}

// "KV Controls Mixer": a mixer that cannot be set up gives the general mixer box and the screen
// opens all the same; the mixer the set-up opened is closed with the screen.
TEST_F(OscilloscopeTest, MixerSetUpFailureWarnsAndTheScreenOpensAllTheSame) {
  const struct {
    const char* name;
    plat::MixerResult failOpen;
    bool warned;
  } cases[] = {{"failing mixer", 5, true}, {"mixer without lines", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<plat::MixerDeviceModel> mixers(1);
    mixers[0].failOpen = c.failOpen;
    plat::SetMixerModelForTest(&mixers);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
    plat::PumpMessages();
    plat::Hwnd prefs = WindowHandle(kWinSystemPreferences);
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(plat::PressButton(prefs, kIdKvControlsMixer));
    plat::SendMessage(prefs, plat::Msg::Close, 0, 0);
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
    OpenScope();
    const auto& boxes = plat::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(boxes[0].text, kMixerErrorText);
      EXPECT_EQ(boxes[0].icon, plat::MbIcon::Warning);
    }
    EXPECT_NE(plat::GetWindowText(dialog_).find("In = Kelvanora Virtual Loopback"), std::string::npos);
    Press(kScopeClose);
    plat::PumpMessages();
    EXPECT_EQ(WindowHandle(kWinOscilloscope), nullptr);
    EXPECT_EQ(WaveIoState.mixer, nullptr);
    dialog_ = nullptr;
    plat::SetMixerModelForTest(nullptr);
  }
}

TEST_F(OscilloscopeTest, SineThroughIdentityPeaksAtItsAmplitudeForEveryVerticalIndex) {
  OpenScope();
  Press(kScopeSine);
  SetLevel(kScopeLevel1, 50);  // A = 16,000
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_EQ(WaveIoState.inputRunning, 1);
  ASSERT_EQ(WaveIoState.outputRunning, 1);
  ASSERT_TRUE(WaitBuffers(3));
  for (int32_t v = 0; v < kScopeVerticalCount; ++v) {
    SCOPED_TRACE(kScopeVerticalTexts[v]);
    ASSERT_TRUE(plat::SelectRow(dialog_, kScopeVerticalList, v));
    std::vector<plat::TracedPath> paths;
    plat::TracePaths(&paths);
    ASSERT_TRUE(WaitBuffers(1));
    plat::TracePaths(nullptr);
    // The longest path is channel 1's trace, drawn first.
    const auto trace = std::find_if(paths.begin(), paths.end(),
                                    [](const plat::TracedPath& p) { return p.points.size() > 100; });
    ASSERT_NE(trace, paths.end());
    int32_t top = 1000, bottom = 0;
    for (const plat::Point& p : trace->points) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    const double a = 16000.0 / kScopeVerticalDivisors[v];
    EXPECT_NEAR(top, std::max(115.0 - a, 10.0), 1.5);
    EXPECT_NEAR(bottom, std::min(115.0 + a, 430.0), 1.5);
  }
}

TEST_F(OscilloscopeTest, WooferChannelTwoOverChannelOneIsHalfTheHighPass) {
  Device("woofer");
  OpenScope();
  Press(kScopeSine);
  SetLevel(kScopeLevel1, 50);
  for (const double f : {30.0, 60.0, 240.0}) {
    SCOPED_TRACE(f);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", f);
    TypeF1(text);
    Press(kScopeOn);
    Press(kScopeRun);
    ASSERT_TRUE(WaitBuffers(4));  // past the filter's start
    const double ratio = Extreme(1) / Extreme(0);
    EXPECT_NEAR(ratio / (0.5 * HighPass(f, 60.0, 0.7)), 1.0, 0.02);
    Press(kScopeStop);
    Press(kScopeOff);
    EXPECT_EQ(WaveIoState.inputRunning, 0);
    EXPECT_EQ(WaveIoState.outputRunning, 0);
  }
}

TEST_F(OscilloscopeTest, DelayDrawsBaselineSamplesBeforeTheTrigger) {
  OpenScope();
  Press(kScopeSine);
  ASSERT_TRUE(plat::DragSlider(dialog_, kScopeTrigger1, 8192 + 100));
  ASSERT_TRUE(plat::DragSlider(dialog_, kScopeDelay, 200));
  EXPECT_EQ(ScopeSettings.delay, 200);
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_TRUE(WaitBuffers(2));
  ASSERT_GE(ScopeScreen.lastTrigger, 0);
  const float* a = InstrumentSampleArrays[0];
  for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(a[i], 0.0f) << i;
  // The trigger sample itself lies below the level (100), the next above it.
  EXPECT_LT(a[200], 100.0f);
  EXPECT_GT(a[201], 100.0f);
  EXPECT_EQ(ScopeScreen.validSamples[0], kScopeCaptureFrames - ScopeScreen.lastTrigger + 200);
}

// A 1 kHz sine at 48 kHz has exact zero samples, which a level of 0 never crosses strictly:
// the trigger stands 100 units above it.
TEST_F(OscilloscopeTest, EndToEndSineOnThePredictedPixels) {
  OpenScope();
  Press(kScopeSine);
  SetLevel(kScopeLevel1, 50);
  ASSERT_TRUE(plat::DragSlider(dialog_, kScopeTrigger1, 8192 + 100));
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_TRUE(WaitBuffers(3));
  plat::Hwnd screen = ScopeScreen.stream.plotArea;
  std::vector<plat::TracedPath> paths;
  plat::TracePaths(&paths);
  ASSERT_TRUE(WaitBuffers(1));
  plat::TracePaths(nullptr);
  Press(kScopeStop);
  // The trigger sample is the sine's zero, 50 samples per 100 pixels: a quarter period (12
  // samples) later at x = 49 the sine is at its crest, 16,000 / 409.6 = 39 pixels above
  // Y1 = 115; channel 2 (identity) likewise above Y2 = 325.
  const auto on = [&](int32_t x, int32_t y, plat::Colour c) {
    return PixelOf(screen, x, y) == c || PixelOf(screen, x, y + 1) == c ||
           PixelOf(screen, x, y - 1) == c;
  };
  EXPECT_TRUE(on(49, 115 - 39, plat::Rgb(255, 228, 0)));
  EXPECT_TRUE(on(49 + 48, 115 + 39, plat::Rgb(255, 228, 0)));
  EXPECT_TRUE(on(49, 325 - 39, plat::Rgb(255, 96, 0)));
  // Between the crests the face shows through.
  EXPECT_EQ(PixelOf(screen, 60, 30), plat::Rgb(48, 106, 165));
  const plat::Rect bounds = plat::GetClientRect(screen);
  plat::text_fit::ExpectTextsFit(dialog_, "oscilloscope", &bounds);
}

// With the 24-bit preference both directions run 24 valid bits in 32-bit containers: level 10 is
// 10 x 83,386 x 256 = 213,468,160, which the capture brings to the 16-bit scale by 60,000 and
// the output meter reads by 59,136,000.
TEST_F(OscilloscopeTest, TwentyFourBitStreamsUseTheirOwnScales) {
  Preferences.sampleWidth = 1;
  OpenScope();
  Press(kScopeSine);
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_TRUE(WaitBuffers(3));
  EXPECT_EQ(ScopeScreen.stream.captureFormat, 1);
  EXPECT_NEAR(Extreme(0), 213468160 / 60000, 1.0);
  EXPECT_NEAR(Extreme(1), 213468160 / 60000, 1.0);
  EXPECT_NEAR(ScopeScreen.stream.outputPeak1 * ScopeScreen.stream.outputMeterScale,
              213468160.0 / 59136000.0, 0.01);
  Preferences.sampleWidth = 0;
}

TEST_F(OscilloscopeTest, FullScaleLightsEverySegmentOfTheInputMeter) {
  OpenScope();
  Press(kScopeSine);
  SetLevel(kScopeLevel1, 100);
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_TRUE(WaitBuffers(2));
  plat::Hwnd meter = ScopeScreen.stream.inputMeterArea;
  const plat::Rect client = plat::GetClientRect(meter);
  for (int32_t column : {0, 1}) {  // both channels
    const plat::Rect top =
        LevelMeterSegmentRect(client, LevelMeterPitch(client.Height()), column, 17);
    EXPECT_EQ(PixelOf(meter, top.left + 6, (top.top + top.bottom) / 2), LevelMeterSegmentColour(17))
        << column;
  }
}

TEST_F(OscilloscopeTest, RunningDirectionsIgnoreRepeatsAndTheRateList) {
  OpenScope();
  Press(kScopeSine);
  Press(kScopeRun);
  Press(kScopeOn);
  const plat::HWaveIn in = WaveIoState.waveIn;
  const plat::HWaveOut out = WaveIoState.waveOut;
  Press(kScopeRun);
  Press(kScopeOn);
  EXPECT_EQ(WaveIoState.waveIn, in);
  EXPECT_EQ(WaveIoState.waveOut, out);
  ASSERT_TRUE(plat::SelectRow(dialog_, kScopeRateList, 2));
  EXPECT_EQ(ScopeSettings.rateIndex, 5);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kScopeRateList), 5);
  // Print waits for both directions to stop.
  Press(kScopePrint);
  EXPECT_FALSE(ScopeScreen.printed);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  Press(kScopeStop);
  Press(kScopeOff);
  Press(kScopePrint);  // the print dialogs are cancelled in test mode
  EXPECT_TRUE(ScopeScreen.printed);
}

// A move remembers the place in entry 36 and stops nothing; a right click on the screen copies
// the frame to the clipboard.
TEST_F(OscilloscopeTest, MoveKeepsTheStreamsAndRightClickCopiesTheFrame) {
  OpenScope();
  Press(kScopeSine);
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_TRUE(WaitBuffers(1));
  plat::MoveWindow(dialog_, 60, 80, 710, 708);
  plat::PumpMessages();
  EXPECT_EQ(WindowGeometryTable[36].x, 60);
  EXPECT_EQ(WindowGeometryTable[36].y, 80);
  EXPECT_EQ(WaveIoState.inputRunning, 1);
  EXPECT_EQ(WaveIoState.outputRunning, 1);
  EXPECT_TRUE(WaitBuffers(1));

  static int32_t copies = 0;
  copies = 0;
  SetClipboardWriterForTest([](const plat::Image& image) {
    ++copies;
    return !image.IsNull();
  });
  plat::SendMessage(ScopeScreen.stream.plotArea, plat::Msg::RButtonDown, plat::kMouseRight,
                    plat::MakeLParam(100, 100));
  SetClipboardWriterForTest(nullptr);
  EXPECT_EQ(copies, 1);
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "Screen Copied");
}

// Refresh draws each buffer on the clean face; Store adds every buffer's traces (untriggered
// buffers of a 1 kHz sine start a third of a period apart); Clear Screen waits for capture to
// stop and then empties the screen.
TEST_F(OscilloscopeTest, StoreKeepsEveryTraceUntilClearScreen) {
  const auto yellow = [] {
    const plat::Image picture = plat::CaptureClientArea(ScopeScreen.stream.plotArea);
    int32_t n = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x) n += picture.Pixel(x, y) == plat::Rgb(255, 228, 0);
    return n;
  };
  OpenScope();
  Press(kScopeSine);
  SetLevel(kScopeLevel1, 20);  // 6,400: the trigger at 8,192 is never crossed
  ASSERT_TRUE(plat::DragSlider(dialog_, kScopeTrigger1, 16384));
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_TRUE(WaitBuffers(2));
  const int32_t refreshed = yellow();
  ASSERT_GT(refreshed, 300);
  Press(kScopeStore);
  ASSERT_TRUE(WaitBuffers(4));
  EXPECT_GT(yellow(), refreshed * 3 / 2);
  Press(kScopeClearScreen);  // capture runs: nothing happens
  EXPECT_GT(yellow(), refreshed);
  Press(kScopeStop);
  Press(kScopeClearScreen);
  EXPECT_EQ(yellow(), 0);
}

TEST_F(OscilloscopeTest, PlaybackRefusesRatesOtherThan44To96WhileCaptureTakesThem) {
  OpenScope();
  ASSERT_TRUE(plat::SelectRow(dialog_, kScopeRateList, 2));  // 22050
  Press(kScopeOn);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Invalid Sampling Rate (44.1 / 48 / 96 kHz)");
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  Press(kScopeRun);
  EXPECT_EQ(WaveIoState.inputRunning, 1);
  ASSERT_TRUE(WaitBuffers(1));
  EXPECT_EQ(ScopeScreen.stream.captureRate, 22050);
}

TEST_F(OscilloscopeTest, FailedOpensShowTheLayerTextAndLeaveNothingOpen) {
  struct Case {
    const char* name;
    bool input;
  };
  for (const Case c : {Case{"capture", true}, Case{"playback", false}}) {
    SCOPED_TRACE(c.name);
    plat::VirtualDutSettings dut;
    (c.input ? dut.failInputOpen : dut.failOutputOpen) = plat::WaveError::BadFormat;
    plat::SetVirtualDutSettings(dut);
    OpenScope();
    plat::ClearMessageBoxRecord();
    Press(kScopeSine);
    Press(c.input ? kScopeRun : kScopeOn);
    char text[128];
    if (c.input)
      plat::WaveInGetErrorText(plat::WaveError::BadFormat, text, sizeof text);
    else
      plat::WaveOutGetErrorText(plat::WaveError::BadFormat, text, sizeof text);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, text);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(WaveIoState.inputRunning, 0);
    EXPECT_EQ(WaveIoState.outputRunning, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    // The next RUN or ON works.
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    Press(c.input ? kScopeRun : kScopeOn);
    EXPECT_EQ(c.input ? WaveIoState.inputRunning : WaveIoState.outputRunning, 1);
    plat::SendMessage(dialog_, plat::Msg::Close);
    plat::PumpMessages();
  }
}

TEST_F(OscilloscopeTest, LostDeviceShowsOneBoxAndClosesBothDirections) {
  plat::VirtualDutSettings dut;
  dut.lostAtFrame = 40000;
  plat::SetVirtualDutSettings(dut);
  OpenScope();
  Press(kScopeSine);
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return !plat::ShownMessageBoxes().empty(); }, 20000));
  plat::uitest::PumpUntil([] { return false; }, 300);  // no second box follows
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  char text[128];
  plat::WaveInGetErrorText(plat::WaveError::DeviceLost, text, sizeof text);
  const std::string shown = plat::ShownMessageBoxes()[0].text;
  char outText[128];
  plat::WaveOutGetErrorText(plat::WaveError::DeviceLost, outText, sizeof outText);
  EXPECT_TRUE(shown == text || shown == outText) << shown;
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
}

TEST_F(OscilloscopeTest, UnderrunsAndOverrunsAreCountedAndTheStreamGoesOn) {
  plat::VirtualDutSettings dut;
  // Well after both directions run: the device runs ahead while only one is open.
  dut.underrunAtFrame = 300000;
  dut.overrunAtFrame = 400000;
  plat::SetVirtualDutSettings(dut);
  OpenScope();
  Press(kScopeSine);
  Press(kScopeRun);
  Press(kScopeOn);
  ASSERT_TRUE(WaitBuffers(34));
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kScopeStatus), "Underruns: 1, Overruns: 1");
  EXPECT_EQ(WaveIoState.inputRunning, 1);
  EXPECT_EQ(WaveIoState.outputRunning, 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(OscilloscopeTest, DestroyedMidStreamByAnotherScreenClosesTheDevices) {
  OpenScope();
  Press(kScopeSine);
  Press(kScopeOn);
  Press(kScopeRun);
  ASSERT_TRUE(WaitBuffers(1));
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinOscilloscope), nullptr);
  EXPECT_FALSE(plat::IsWindow(dialog_));
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  dialog_ = nullptr;
}

TEST_F(OscilloscopeTest, StreamsRunTwentySecondsWithoutAProblem) {
  ExpectTwentySecondsOfStream(
      cmd::kTwoChannelCro, kWinOscilloscope, ScopeScreen.stream, ScopeScreen.buffersShown,
      [this] {
        Press(kScopeSine);
        Press(kScopeOn);
        Press(kScopeRun);
      },
      [this] {
        Press(kScopeStop);
        Press(kScopeOff);
      });
}

// ---- WAV replay -----------------------------------------------------------------

TEST_F(OscilloscopeTest, WavReplayCarriesTheFileLeftSamplesInOrderAndEnds) {
  // 30,000 frames (under two blocks): left n + 1, right 0. The device under test passes
  // nothing, so channel 2 stays at 0 and never triggers: no shift. The device moves one
  // 16,384-frame buffer at a time and the screen shows each before the next, so every buffer
  // is checked, on any machine.
  constexpr int64_t kBuffer = 16384;
  std::vector<int16_t> frames;
  for (int32_t n = 0; n < 30000; ++n) {
    frames.push_back(int16_t(n + 1));
    frames.push_back(0);
  }
  const std::string path = WriteWav("ramp.wav", frames, 48000);
  plat::VirtualDutSettings dut;
  dut.gain = 0.0;
  plat::SetVirtualDutSettings(dut);
  int64_t budget = kBuffer;
  plat::SetVirtualFrameBudget(budget);
  struct Release {
    ~Release() { plat::SetVirtualFrameBudget(-1); }
  } release;
  OpenScope();
  Press(kScopeSyncCh2);
  ASSERT_TRUE(plat::DragSlider(dialog_, kScopeTrigger2, 16384));
  Press(kScopeReadWave);
  SetLevel(kScopeLevel1, 100);
  Press(kScopeRun);
  ASSERT_TRUE(WaitBuffers(1));
  plat::QueueFileAnswer(path);
  Press(kScopeOn);
  ASSERT_EQ(WaveIoState.outputRunning, 1);
  EXPECT_EQ(plat::GetWindowText(dialog_), "2-Channel Oscilloscope, WAVE data size = 120000 Bytes");
  uint32_t volume = 0;
  ASSERT_EQ(plat::WaveOutGetVolume(WaveIoState.waveOut, &volume), plat::WaveError::Ok);
  EXPECT_EQ(volume, 65500u | (65500u << 16));
  // In each buffer drawn, the file's samples in order, scaled by the volume word (65,500 /
  // 65,535), where the replay meets the capture (the silence around the file reads 0; so
  // does the first sample, 1); the buffers together carry every sample after the first.
  std::vector<float> expected;
  for (int32_t n = 1; n < 30000; ++n) expected.push_back(float(((n + 1) * 65500LL) / 65535));
  // The buffers go on past the replay's end until two more have shown only silence.
  size_t checked = 0;
  int32_t after_end = 0;
  int32_t steps = 0;
  while (after_end < 2) {
    ASSERT_LT(++steps, 8) << "the replay of two buffers' worth did not end";
    if (WaveIoState.outputRunning != 1) ++after_end;
    const uint64_t shown = ScopeScreen.buffersShown;
    budget += kBuffer;
    plat::SetVirtualFrameBudget(budget);
    ASSERT_TRUE(WaitBuffers(1));
    ASSERT_EQ(ScopeScreen.buffersShown, shown + 1);  // none skipped
    std::vector<float> run;
    for (int32_t j = 0; j < ScopeScreen.validSamples[0]; ++j)
      if (InstrumentSampleArrays[0][j] != 0.0f) run.push_back(InstrumentSampleArrays[0][j]);
    if (run.empty()) continue;
    auto at = std::find(expected.begin(), expected.end(), run.front());
    ASSERT_NE(at, expected.end()) << run.front();
    // A value the scaling repeats may start the run one place later.
    if (!std::equal(run.begin(), run.end(), at, at + std::min<ptrdiff_t>(run.size(), expected.end() - at)))
      ++at;
    ASSERT_LE(run.size(), size_t(expected.end() - at));
    EXPECT_TRUE(std::equal(run.begin(), run.end(), at)) << "run from " << run.front();
    checked += run.size();
  }
  EXPECT_EQ(checked, expected.size());  // every sample of the file after the first
  plat::SetVirtualFrameBudget(-1);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return WaveIoState.outputRunning == 0; }, 30000));
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "END OF FILE");
  EXPECT_EQ(ScopeScreen.stream.wavFile, nullptr);
  EXPECT_EQ(WaveIoState.inputRunning, 1);  // capture keeps running
}

TEST_F(OscilloscopeTest, RefusedWavFilesShowTheLayerTextAndOpenNothing) {
  const auto write = [&](const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  };
  std::string floatWav("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x03\x00\x02\x00\x80\xbb\x00\x00"
                       "\x00\xdc\x05\x00\x08\x00\x20\x00"
                       "data\x00\x00\x00\x00",
                       44);
  struct Case {
    const char* name;
    std::string path;
    plat::WavResult result;
    plat::MbIcon icon;
  };
  const std::vector<Case> cases = {
      {"missing", folder_ + "/missing.wav", plat::WavResult::OpenFailed, plat::MbIcon::Warning},
      {"text", write("text.wav", "not a sound at all\n"), plat::WavResult::NotWav, plat::MbIcon::None},
      {"header only", write("short.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12)),
       plat::WavResult::Damaged, plat::MbIcon::None},
      {"float", write("float.wav", floatWav), plat::WavResult::UnsupportedFormat, plat::MbIcon::None},
  };
  OpenScope();
  Press(kScopeReadWave);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(c.path);
    Press(kScopeOn);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, plat::WavResultText(c.result));
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, c.icon);
    EXPECT_EQ(WaveIoState.outputRunning, 0);
    EXPECT_EQ(ScopeScreen.stream.wavFile, nullptr);
  }
  // Cancel changes nothing.
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(std::nullopt);
  Press(kScopeOn);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(WaveIoState.outputRunning, 0);
}

// The replay reads WAV files as the other readers do: a 'data' chunk without a whole frame is
// refused by what it lacks and nothing plays; a file that ends 8 bytes (two frames) before its
// 'data' chunk does plays the whole frames it holds, said first.
TEST_F(OscilloscopeTest, AWavFileShorterThanItsDataChunkIsSaidOrRefused) {
  const std::string emptyPath = folder_ + "/empty.wav";
  {
    const std::string empty("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00"
                            "\x80\xbb\x00\x00\x00\xee\x02\x00\x04\x00\x10\x00"
                            "data\x00\x00\x00\x00",
                            44);
    FILE* f = std::fopen(emptyPath.c_str(), "wb");
    std::fwrite(empty.data(), 1, empty.size(), f);
    std::fclose(f);
  }
  const std::string shortPath = WriteWav("short.wav", std::vector<int16_t>(2 * 1000, 500), 48000);
  std::filesystem::resize_file(shortPath, std::filesystem::file_size(shortPath) - 8);
  OpenScope();
  Press(kScopeReadWave);
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(emptyPath);
  Press(kScopeOn);
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{"The WAV File's 'data' Chunk Holds No Whole Sample"});
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  EXPECT_EQ(ScopeScreen.stream.wavFile, nullptr);

  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(shortPath);
  Press(kScopeOn);
  ASSERT_FALSE(plat::ShownMessageTexts().empty());
  EXPECT_EQ(plat::ShownMessageTexts()[0],
            "The WAV File Lacks 8 Of The 4000 Bytes Its 'data' Chunk States\n"
            "Only The 998 Whole Samples It Holds Are Read");
  EXPECT_EQ(WaveIoState.outputRunning, 1);
  EXPECT_EQ(ScopeScreen.stream.wavInfo.dataBytes, 998 * 4);
  Press(kScopeOff);
}

TEST_F(OscilloscopeTest, ReadWaveWaitsWhileTheGeneratorPlaysAndKindsWaitForTheReplay) {
  std::vector<int16_t> frames(2 * 70000, 1000);
  const std::string path = WriteWav("long.wav", frames, 48000);
  OpenScope();
  Press(kScopeSine);
  Press(kScopeOn);
  Press(kScopeReadWave);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenSine);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kScopeSine));
  Press(kScopeOff);
  Press(kScopeReadWave);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenReadWave);
  plat::QueueFileAnswer(path);
  Press(kScopeOn);
  ASSERT_EQ(WaveIoState.outputRunning, 1);
  Press(kScopeSquare);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenReadWave);
  // Level 1 during the replay is the device volume, in both halves.
  SetLevel(kScopeLevel1, 40);
  uint32_t volume = 0;
  ASSERT_EQ(plat::WaveOutGetVolume(WaveIoState.waveOut, &volume), plat::WaveError::Ok);
  EXPECT_EQ(volume, (40u * 655u) | ((40u * 655u) << 16));
  // Closing the screen closes the playing file too.
  plat::SendMessage(dialog_, plat::Msg::Close);
  plat::PumpMessages();
  EXPECT_EQ(ScopeScreen.stream.wavFile, nullptr);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  dialog_ = nullptr;
}

}  // namespace
}  // namespace kv
