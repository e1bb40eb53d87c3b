// The non-coherence analyser driven as a user drives it, through the virtual loopback (left the
// played signal, right the device): the coherence of an identical channel, of a device with
// seeded noise against the closed form of its signal-to-noise ratio, and of a late device with
// and without the Delay; the calibration file's refusals, the rate, WAV and F1 rules, the
// closing by another screen, and the menu's path to the curve's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "instruments/screens/ncd_plot.h"
#include "instruments/screens/non_coherence_analyser.h"
#include "instruments/screens/spectrum_analyser.h"
#include "instruments/screens/tests/instrument_screen_fixture.h"
#include "instruments/signal/instrument_settings.h"
#include "measurement/processing/channel_difference.h"
#include "numerics/frequency_ranges.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/draw_trace.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/ui_test_support.h"
#include "platform/wav.h"
#include "resources/command_ids.h"
#include "resources/dialog_non_coherence.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

// The generator's white noise at level 30: uniform over +-30 x 320, rms 30 x 320 / sqrt 3.
constexpr double kNcdNoiseRms = 30 * 320 / 1.7320508075688772;

class NcdAnalyserTest : public testing::InstrumentScreenTest {
 protected:
  void SetUp() override {
    InstrumentScreenTest::SetUp();
    SpectrumSettings = SpectrumSettingsRecord{};
    NcdSettings = NcdSettingsRecord{};
    std::remove(CalibrationPath().c_str());
  }
  // "Mervane" > "Analog - Non-Coherence".
  void OpenNcd() { OpenInstrument(cmd::kAnalogNonCoherence, kWinNonCoherenceAnalyser); }
  static std::string CalibrationPath() { return std::string(BaseDirectory) + kNcdFileName; }
  static bool WaitBuffers(uint64_t count, int timeoutMs = 120000) {
    const uint64_t target = NcdScreen.buffersShown + count;
    return plat::uitest::PumpUntil([&] { return NcdScreen.buffersShown >= target; }, timeoutMs);
  }
  // White noise at level 30 playing, then RUN.
  void NoiseAndRun() {
    Press(kNcdWhiteNoise);
    SetLevel(kNcdLevel1, 30);
    Press(kNcdOn);
    Press(kNcdRun);
    ASSERT_EQ(WaveIoState.outputRunning, 1);
    ASSERT_EQ(WaveIoState.inputRunning, 1);
  }
  // The device: gain, delay and seeded noise of the given rms on the 16-bit scale.
  static void Dut(double gain, int32_t delay, double noise16) {
    plat::VirtualDutSettings d;
    d.gain = gain;
    d.delaySamples = delay;
    d.noiseRms = noise16 / 32768.0;
    d.noiseSeed = 12345;
    plat::SetVirtualDutSettings(d);
  }
  // A calibration record as the measurement pages write it: codes, level and phase per band.
  static void WriteCalibration(int32_t start, int32_t stop, float level, float phase, size_t bytes = 6104) {
    std::vector<float> r(1526, 0.0f);
    std::memcpy(&r[0], &start, 4);
    std::memcpy(&r[1], &stop, 4);
    std::fill(r.begin() + kNcdLevelWord, r.begin() + kNcdLevelWord + 757, level);
    std::fill(r.begin() + kNcdPhaseWord, r.begin() + kNcdPhaseWord + 757, phase);
    std::vector<char> out(bytes, 0);
    std::memcpy(out.data(), r.data(), std::min(bytes, r.size() * 4));
    ASSERT_EQ(plat::WriteWholeFileAtomic(CalibrationPath().c_str(), out.data(), out.size()), plat::FileStatus::Ok);
  }
  static std::vector<std::string> TextsOf(const std::vector<plat::Dc::TracedText>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.text);
    return out;
  }
  static bool HasText(const std::vector<plat::Dc::TracedText>& texts, const std::string& text) {
    const std::vector<std::string> all = TextsOf(texts);
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  static bool HasTextStarting(const std::vector<plat::Dc::TracedText>& texts, const std::string& start) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const plat::Dc::TracedText& t) { return t.text.rfind(start, 0) == 0; });
  }
  // The texts the next analysed buffer draws.
  static std::vector<plat::Dc::TracedText> TextsOfNextBuffer() {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    EXPECT_TRUE(WaitBuffers(1));
    plat::Dc::TraceTexts(nullptr);
    return texts;
  }
};

TEST_F(NcdAnalyserTest, MenuCommandOpensTheAnalyserWithItsSettingsAndClosingFreesTheDelayLines) {
  OpenNcd();
  EXPECT_EQ(plat::GetWindowText(dialog_),
            "Non-Coherence Analyser, In = Kelvanora Virtual Loopback, Out = Kelvanora Virtual Loopback");
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kNcdRateList), 5);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kNcdResolutionList), 2);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kNcdWindowList), 0);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kNcdDelay), "0.0000");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kNcdFrom), "50.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kNcdTo), "20000.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kNcdSigAdjLabel), "Sig Adj=1.0000");
  for (const int32_t id : {kNcdRefresh, kNcdShowReference, kNcdShowSignal, kNcdShowNcd})
    EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, id)) << id;
  // A folder without a calibration file yet: "Input Cal" starts off.
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kNcdInputCal));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kNcdNormalize));
  EXPECT_TRUE(NcdDelayLinesAllocated());
  // The Sig Adj bar: top 24,500 (g = 0.05), bottom 5,000 (g = 2.0).
  plat::Hwnd bar = plat::GetDlgItem(dialog_, kNcdSigAdjBar);
  plat::SendMessage(dialog_, plat::Msg::VScroll, plat::WParam(plat::kScrollTop), reinterpret_cast<plat::LParam>(bar));
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kNcdSigAdjLabel), "Sig Adj=0.0500");
  plat::SendMessage(dialog_, plat::Msg::VScroll, plat::WParam(plat::kScrollBottom), reinterpret_cast<plat::LParam>(bar));
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kNcdSigAdjLabel), "Sig Adj=2.0000");
  plat::SendMessage(dialog_, plat::Msg::VScroll, plat::WParam(plat::kScrollLineUp), reinterpret_cast<plat::LParam>(bar));
  EXPECT_EQ(NcdSettings.sigAdj, 5000);
  Press(kNcdClose);
  EXPECT_FALSE(plat::IsWindow(dialog_));
  EXPECT_FALSE(NcdDelayLinesAllocated());
  EXPECT_EQ(WindowHandle(kWinNonCoherenceAnalyser), nullptr);
}

// An identical channel: every band coherent, the NCD curve on the bottom line, NCD at its floor.
// The first frame of a noisy device is coherent too.
TEST_F(NcdAnalyserTest, IdenticalChannelsAreCoherentAndAnyFirstFrameIs) {
  Dut(1.0, 0, 0.0);
  OpenNcd();
  NoiseAndRun();
  ASSERT_TRUE(WaitBuffers(3));
  std::vector<plat::Dc::TracedText> texts = TextsOfNextBuffer();
  const NcdAnalysis& a = NcdArrays();
  for (int32_t k = 0; k < kNcdBands; ++k) {
    ASSERT_NEAR(a.gamma2[size_t(k)], 1.0, 1e-9) << k;
    ASSERT_EQ(a.ncdDisplay[size_t(k)], 0.0) << k;
  }
  EXPECT_TRUE(HasText(texts, "NCD = 0.001 %, Norm = 1.000000"));
  Press(kNcdStop);
  Press(kNcdOff);

  // The first frame's NCD, drawn before its "Frames: 1", of a device with 10 dB of noise.
  Dut(0.5, 0, 0.5 * kNcdNoiseRms / std::sqrt(10.0));
  Press(kNcdOn);
  plat::Dc::TraceTexts(&texts);
  texts.clear();
  Press(kNcdRun);
  ASSERT_TRUE(WaitBuffers(2));
  plat::Dc::TraceTexts(nullptr);
  const std::vector<std::string> all = TextsOf(texts);
  const auto first = std::find(all.begin(), all.end(), "Frames: 1");
  ASSERT_NE(first, all.end());
  const auto ncd = std::find_if(std::make_reverse_iterator(first), all.rend(),
                                [](const std::string& t) { return t.rfind("NCD = ", 0) == 0; });
  ASSERT_NE(ncd, all.rend());
  EXPECT_EQ(*ncd, "NCD = 0.001 %, Norm = 1.000000");
  const auto second = std::find(all.begin(), all.end(), "Frames: 2");
  ASSERT_NE(second, all.end());
  EXPECT_NE(*std::find_if(std::make_reverse_iterator(second), all.rend(),
                          [](const std::string& t) { return t.rfind("NCD = ", 0) == 0; }),
            "NCD = 0.001 %, Norm = 1.000000");
}

// With the 24-bit preference the capture's 24-in-32 values come to the 16-bit scale by 65,000:
// white noise at level 30 plays at most 30 x 83,386 x 256, read as 9,852; the channels stay
// coherent.
TEST_F(NcdAnalyserTest, TwentyFourBitCaptureReadsOnTheSixteenBitScale) {
  Preferences.sampleWidth = 1;
  Dut(1.0, 0, 0.0);
  OpenNcd();
  NoiseAndRun();
  ASSERT_TRUE(WaitBuffers(2));
  EXPECT_EQ(NcdScreen.stream.captureFormat, 1);
  EXPECT_LE(NcdScreen.stream.inputPeak1, 9852.0f);
  EXPECT_GT(NcdScreen.stream.inputPeak1, 9000.0f);
  EXPECT_EQ(NcdScreen.stream.inputPeak2, NcdScreen.stream.inputPeak1);
  EXPECT_NEAR(NcdArrays().ncd, 0.001, 1e-5);
  Press(kNcdStop);
  Press(kNcdOff);
  Preferences.sampleWidth = 0;
}

// gain 0.5 and white Gaussian noise sn: after 200 frames NCD = 100 sqrt(sn^2 / (g^2 sx^2 + sn^2)).
TEST_F(NcdAnalyserTest, NoisyDeviceReadsTheClosedFormOfItsSignalToNoiseRatio) {
  OpenNcd();
  for (const double snr : {10.0, 20.0, 30.0}) {
    SCOPED_TRACE(snr);
    const double g = 0.5, sx = kNcdNoiseRms, sn = g * sx / std::pow(10.0, snr / 20);
    Dut(g, 0, sn);
    NoiseAndRun();
    ASSERT_TRUE(WaitBuffers(200));
    const double truth = 100 * std::sqrt(sn * sn / (g * g * sx * sx + sn * sn));
    EXPECT_NEAR(NcdArrays().ncd / truth, 1.0, 0.10);
    std::printf("snr %.0f dB: NCD %.3f %%, closed form %.3f %% (%+.2f %%)\n", snr, NcdArrays().ncd, truth,
                100 * (NcdArrays().ncd / truth - 1));
    Press(kNcdStop);
    Press(kNcdOff);
  }
}

// A device 49 samples late: Delay 1.0 ms delays the reference by as much.
TEST_F(NcdAnalyserTest, DelayOfOneMillisecondAlignsADeviceFortyNineSamplesLate) {
  Dut(1.0, 49, 0.0);
  OpenNcd();
  NoiseAndRun();
  ASSERT_TRUE(WaitBuffers(8));
  const double late = NcdArrays().ncd;
  Press(kNcdStop);
  Type(kNcdDelay, "1.0");
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  Press(kNcdRun);
  ASSERT_TRUE(WaitBuffers(1));
  plat::Dc::TraceTexts(nullptr);
  EXPECT_TRUE(HasText(texts, "Bins Delayed = 49 "));
  EXPECT_TRUE(HasText(texts, "Frames: 2"));  // the first capture only filled the delay line
  EXPECT_FALSE(HasText(texts, "Frames: 1"));
  ASSERT_TRUE(WaitBuffers(7));
  const double aligned = NcdArrays().ncd;
  std::printf("49 samples late: NCD %.4f %% with Delay 0, %.4f %% with Delay 1.0 ms\n", late, aligned);
  EXPECT_LE(20 * std::log10(aligned / late), -20.0);
  EXPECT_EQ(NcdScreen.delaySamples, 49);
}

// "Input Cal" ticked, RUN reads the calibration file into a copy: a file it cannot read is
// reported and the run goes on with the record in memory; a level or phase outside its range,
// or another frequency range, is refused with a message naming it, the run does not start, and
// the record in memory stays as it was; a file of the system's range within the ranges is taken.
TEST_F(NcdAnalyserTest, CalibrationFileIsReadCheckedAndRefused) {
  WriteCalibration(FrequencyRangeCodes[0], FrequencyRangeCodes[1], 1.0f, 2.0f);
  OpenNcd();
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kNcdInputCal));  // a file is there
  const int32_t start = FrequencyRangeCodes[0], stop = FrequencyRangeCodes[1];
  std::vector<float> before(NcdCalibrationRecord, NcdCalibrationRecord + 1526);
  struct Case {
    const char* name;
    int32_t start, stop;
    float level, phase;
    size_t bytes;  // 0: no file
    bool runs;
    const char* title;
    std::string text;  // empty: the range box's
  };
  const std::vector<Case> cases = {
      {"missing", start, stop, 0.0f, 0.0f, 0, true, kFrameMessageTitle, kNcdReadFailedText},
      {"short", start, stop, 0.0f, 0.0f, 6100, true, kFrameMessageTitle, kNcdReadFailedText},
      {"long", start, stop, 0.0f, 0.0f, 6108, true, kFrameMessageTitle, kNcdReadFailedText},
      {"level not a number", start, stop, std::nanf(""), 0.0f, 6104, false, kFrameMessageTitle,
       "Level Difference 1 nan Out Of Range (-200-200 dB)"},
      {"level 1e38 dB", start, stop, 1e38f, 0.0f, 6104, false, kFrameMessageTitle,
       "Level Difference 1 1e+38 Out Of Range (-200-200 dB)"},
      {"level -200.5 dB", start, stop, -200.5f, 0.0f, 6104, false, kFrameMessageTitle,
       "Level Difference 1 -200.5 Out Of Range (-200-200 dB)"},
      {"phase infinite", start, stop, 0.0f, INFINITY, 6104, false, kFrameMessageTitle,
       "Phase Difference 1 inf Out Of Range (-100000-100000 Degrees)"},
      {"other start", (start + 1) % 8, stop, 0.0f, 0.0f, 6104, false, kNcdRangeTitle, ""},
      {"code outside 0..7", start, 9, 0.0f, 0.0f, 6104, false, kNcdRangeTitle, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(CalibrationPath().c_str());
    if (c.bytes != 0) WriteCalibration(c.start, c.stop, c.level, c.phase, c.bytes);
    plat::ClearMessageBoxRecord();
    Press(kNcdRun);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, c.title);
    EXPECT_EQ(WaveIoState.inputRunning, c.runs ? 1 : 0);
    std::string text = c.text;
    if (text.empty()) {
      char range[160];
      std::snprintf(range, sizeof range, "NDC Start  %d, Preferences Start %d, NDC Stop %d, Preferences Stop %d",
                    c.start, start, c.stop, stop);
      text = range;
    }
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, text);
    // The record in memory is untouched, whatever was refused.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), NcdCalibrationRecord));
    Press(kNcdStop);
  }
  // A record of the system's range, its levels at the range's ends, is taken whole, and the
  // analysis reads a number; "Input Cal" off reads nothing.
  WriteCalibration(start, stop, 200.0f, 30.0f);
  plat::ClearMessageBoxRecord();
  Press(kNcdRun);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(WaveIoState.inputRunning, 1);
  EXPECT_EQ(NcdCalibrationRecord[kNcdLevelWord + 100], 200.0f);
  EXPECT_EQ(NcdCalibrationRecord[kNcdPhaseWord + 100], 30.0f);
  Press(kNcdStop);
  Press(kNcdInputCal);
  std::remove(CalibrationPath().c_str());
  plat::ClearMessageBoxRecord();
  Press(kNcdRun);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(WaveIoState.inputRunning, 1);
}

// The first run on a fresh folder: no calibration file, "Input Cal" off, RUN measures at once
// and the analysis prints its reading, no box.
TEST_F(NcdAnalyserTest, FirstRunOnAFreshFolderMeasuresWithoutACalibrationFile) {
  Dut(1.0, 0, 0.0);
  OpenNcd();
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kNcdInputCal));
  plat::ClearMessageBoxRecord();
  NoiseAndRun();
  const std::vector<plat::Dc::TracedText> texts = TextsOfNextBuffer();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_TRUE(HasTextStarting(texts, "NCD = "));
  Press(kNcdStop);
  Press(kNcdOff);
}

// From at or above To leaves no band to count: RUN refuses it before anything opens.
TEST_F(NcdAnalyserTest, FromAtOrAboveToIsRefused) {
  OpenNcd();
  for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{{"5000", "100"}, {"1000", "1000"}}) {
    SCOPED_TRACE(std::string(from) + " .. " + to);
    Type(kNcdFrom, from);
    Type(kNcdTo, to);
    plat::ClearMessageBoxRecord();
    Press(kNcdRun);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kNcdRangeEmptyText);
    EXPECT_EQ(WaveIoState.inputRunning, 0);
  }
  Type(kNcdFrom, "100");
  Type(kNcdTo, "1000");
  plat::ClearMessageBoxRecord();
  Press(kNcdRun);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(WaveIoState.inputRunning, 1);
  Press(kNcdStop);
}

// From and To at the ends of their range and inside it: each at the last axis point at or
// below it, the axis' points computed here from the range codes.
TEST_F(NcdAnalyserTest, RangeEditsAreIndexedAtRun) {
  OpenNcd();  // no calibration file: "Input Cal" starts off
  struct Case {
    const char* from;
    const char* to;
    double fromHz, toHz;
  };
  for (const Case& c : std::vector<Case>{{"1", "96000", 1.0, 96000.0}, {"100", "1000", 100.0, 1000.0}}) {
    SCOPED_TRACE(c.from);
    Type(kNcdFrom, c.from);
    Type(kNcdTo, c.to);
    Press(kNcdRun);
    const double start = RangeStartHz(FrequencyRangeCodes[0]), stop = RangeStopHz(FrequencyRangeCodes[1]);
    auto index = [&](double hz) {
      int32_t last = 0;
      for (int32_t i = 0; i < 750; ++i)
        if (start * std::pow(stop / start, i / 750.0) <= hz) last = i;
      return last;
    };
    EXPECT_NEAR(NcdSettings.fromHz, c.fromHz, 1e-2);
    EXPECT_NEAR(NcdSettings.toHz, c.toHz, 1e-2);
    EXPECT_EQ(NcdScreen.fromIndex, index(c.fromHz));
    EXPECT_EQ(NcdScreen.toIndex, index(c.toHz));
    Press(kNcdStop);
  }
}

TEST_F(NcdAnalyserTest, RatesTwentyFourBitWavAndFOneAreRefusedOrPaused) {
  OpenNcd();
  // Rates other than 44.1, 48 and 96 kHz: the message on RUN and ON.
  ASSERT_TRUE(plat::SelectRow(dialog_, kNcdRateList, 0));
  for (const int32_t button : {kNcdRun, kNcdOn}) {
    plat::ClearMessageBoxRecord();
    Press(button);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kInvalidRateText);
  }
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  ASSERT_TRUE(plat::SelectRow(dialog_, kNcdRateList, 5));
  // "Read WAVE" with the 24-bit preference.
  Preferences.sampleWidth = 1;
  Press(kNcdReadWave);
  plat::ClearMessageBoxRecord();
  Press(kNcdOn);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kNcdTwentyFourBitText);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  Preferences.sampleWidth = 0;
  // F1 at 0 pauses the analysis, 1000 resumes it; capture runs throughout.
  Dut(1.0, 0, 0.0);
  NoiseAndRun();
  ASSERT_TRUE(WaitBuffers(1));
  Type(kNcdF1, "0");
  const uint64_t shown = NcdScreen.buffersShown, skipped = NcdScreen.buffersSkipped;
  ASSERT_TRUE(plat::uitest::PumpUntil([&] { return NcdScreen.buffersSkipped >= skipped + 3; }, 60000));
  EXPECT_EQ(NcdScreen.buffersShown, shown);
  EXPECT_EQ(WaveIoState.inputRunning, 1);
  Type(kNcdF1, "1000");
  ASSERT_TRUE(WaitBuffers(2));
}

// "Window Type" rebuilds the analysis window (here "Cosine", sin(x / 2)) and "Resolution" the
// plot's level labels.
TEST_F(NcdAnalyserTest, WindowAndResolutionListsRebuildWindowAndLabels) {
  OpenNcd();
  ASSERT_TRUE(plat::SelectRow(dialog_, kNcdWindowList, 2));
  EXPECT_EQ(NcdSettings.windowType, 2);
  for (const int32_t i : {0, 5000, 16384, 30000})
    EXPECT_NEAR(NcdArrays().window[size_t(i)], std::sin(3.14159265358979 * i / 32768), 1e-6) << i;
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  ASSERT_TRUE(plat::SelectRow(dialog_, kNcdResolutionList, 3));
  plat::Dc::TraceTexts(nullptr);
  EXPECT_EQ(NcdSettings.resolution, 3);
  for (const char* label : {"+40  ", "+20  ", "-240  ", "100.000 ", "0.001 ", "[ % ]"})
    EXPECT_TRUE(HasText(texts, label)) << label;
}

// The end of a WAV file stops playback and capture.
TEST_F(NcdAnalyserTest, EndOfAWavFileStopsCaptureToo) {
  OpenNcd();
  std::vector<int16_t> frames;
  for (int32_t n = 0; n < 200000; ++n) {
    const int16_t v = int16_t(8000 * std::sin(2 * 3.14159265358979 * 1000.0 * n / 48000.0));
    frames.push_back(v);
    frames.push_back(v);
  }
  const std::string path = folder_ + "/ncd_tone.wav";
  plat::WavFile* f = nullptr;
  ASSERT_EQ(plat::WavOpenWrite16Stereo(path, 48000, &f), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavWriteFrames16(f, frames.data(), int64_t(frames.size() / 2)), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavClose(f), plat::WavResult::Ok);
  Press(kNcdReadWave);
  plat::QueueFileAnswer(path);
  Press(kNcdOn);
  ASSERT_EQ(WaveIoState.outputRunning, 1);
  EXPECT_EQ(plat::GetWindowText(dialog_), "Non-Coherence Analyser, WAVE data size = 800000 Bytes");
  Press(kNcdRun);
  ASSERT_TRUE(WaitBuffers(1));
  EXPECT_EQ(plat::GetWindowText(dialog_).rfind("Non-Coherence Analyser, Read From WAV File = ", 0), 0u);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return WaveIoState.outputRunning == 0; }, 60000));
  EXPECT_EQ(WaveIoState.inputRunning, 0);
}

// Another screen's command destroys the analyser while both streams run.
TEST_F(NcdAnalyserTest, AnotherScreenClosesTheRunningAnalyser) {
  Dut(1.0, 0, 0.0);
  OpenNcd();
  NoiseAndRun();
  ASSERT_TRUE(WaitBuffers(1));
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
  plat::PumpMessages();
  EXPECT_FALSE(plat::IsWindow(dialog_));
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  EXPECT_FALSE(NcdDelayLinesAllocated());
  dialog_ = nullptr;
}

// ---- End to end ----------------------------------------------------------------------

// "Mervane" > "Analog - Non-Coherence", a noisy device, ON with "White Noise", RUN: the NCD text
// on the plot and the NCD pen where the plot's mapping puts each band's value.
TEST_F(NcdAnalyserTest, EndToEndNoisyDeviceShowsItsNcdAndCurve) {
  const double g = 0.5, sn = g * kNcdNoiseRms / std::pow(10.0, 20.0 / 20);
  Dut(g, 0, sn);
  OpenNcd();
  Press(kNcdShowSignal);  // off: the NCD curve alone over the face
  Press(kNcdShowReference);
  NoiseAndRun();
  ASSERT_TRUE(WaitBuffers(10));
  std::vector<plat::Dc::TracedText> texts = TextsOfNextBuffer();
  Press(kNcdStop);
  Press(kNcdOff);
  char text[64];
  std::snprintf(text, sizeof text, "NCD = %.3f %%, Norm = %f", NcdArrays().ncd, 1.0);
  EXPECT_TRUE(HasText(texts, text)) << text;
  EXPECT_TRUE(HasTextStarting(texts, "NCD Frequency: "));
  std::snprintf(text, sizeof text, "Frequency: %.1f - %.1f Hz", double(NcdGrid[0]), 16384 * 48000.0 / 32768);
  EXPECT_TRUE(HasText(texts, text)) << text;
  // Bands of the range: x = 40 + k, y = 430 - value.
  const plat::Hwnd plot = NcdScreen.stream.plotArea;
  int32_t checked = 0;
  for (int32_t k = NcdScreen.fromIndex + 5; k < NcdScreen.toIndex; k += 37) {
    const int32_t y = 430 - int32_t(NcdArrays().ncdDisplay[size_t(k)]);
    if (y >= 428) continue;
    EXPECT_EQ(PixelOf(plot, 40 + k, y), kNcdCurvePen) << k;
    ++checked;
  }
  EXPECT_GE(checked, 10);
  // 10 % non-coherent: about 30 log10 10 + 90 = 120 above the bottom.
  EXPECT_NEAR(NcdArrays().ncdDisplay[400], 120.0, 15.0);
  const plat::Rect bounds = plat::GetClientRect(plot);
  plat::text_fit::ExpectTextsFit(dialog_, "non-coherence analyser", &bounds);
}

}  // namespace
}  // namespace kv
