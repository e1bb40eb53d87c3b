// The spectrum analyser driven as a user drives it, through the virtual loopback routed to both
// inputs: the peak readout against the window's sum, the woofer's closed-form high-pass, the
// THD of the harmonics device's polynomial, the warped display's column, the refused inputs
// and the screen's edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "instruments/screens/tests/spectrum_analyser_fixture.h"
#include "platform/draw_trace.h"
#include "platform/testing/text_fit.h"

namespace kv {
namespace {

using testing::SpectrumAnalyserTest;

std::pair<int32_t, int32_t> XY(const plat::Point& p) {
  return {p.x, p.y};
}

constexpr plat::Colour kCurve = plat::Rgb(255, 228, 0);
constexpr plat::Colour kPeakPen = plat::Rgb(255, 96, 0);

// Second-order high-pass at f0 with quality Q: |H(f)|.
double AnalyserScreenHighPass(double f, double f0, double q) {
  const std::complex<double> s(0.0, f / f0);
  return std::abs(s * s / (s * s + s / q + 1.0));
}

// The frequency the all-pass (z^-1 - lambda) / (1 - lambda z^-1) turns f into.
double AllPassFrequency(double f, double fs, double lambda) {
  const std::complex<double> zi = std::polar(1.0, -2 * 3.14159265358979323846 * f / fs);
  return -std::arg((zi - lambda) / (1.0 - lambda * zi)) * fs / (2 * 3.14159265358979323846);
}

std::vector<std::string> TextsOf(const std::vector<plat::Dc::TracedText>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts) out.push_back(t.text);
  return out;
}
bool HasText(const std::vector<plat::Dc::TracedText>& texts, const std::string& text) {
  const std::vector<std::string> all = TextsOf(texts);
  return std::find(all.begin(), all.end(), text) != all.end();
}

TEST_F(SpectrumAnalyserTest, MenuCommandOpensTheAnalyserWithItsSettings) {
  OpenAnalyser();
  EXPECT_EQ(plat::GetWindowText(dialog_),
            "Spectrum Analyser, In = Kelvanora Virtual Loopback, Out = Kelvanora Virtual Loopback");
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kAnalyserRateList), 5);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kAnalyserDbList), 2);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kAnalyserWindowList), 0);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kAnalyserOctaveList), 0);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kAnalyserRefresh));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kAnalyserLine));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kAnalyserShowPeak));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kAnalyserWarped));
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kAnalyserF1), "1000.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kAnalyserLevel1Label), "Output = 10");
  EXPECT_EQ(SpectrumScreen.averages, 1.0f);
  EXPECT_EQ(SpectrumScreen.captureBytes, 65536);
  EXPECT_EQ(SpectrumScreen.generatorFrames, 32768);
  // W at open from F1 = 1000 Hz, whose warped frequency lies past the pole (negative).
  const double fs = 48000, l = 0.95, w = 2 * kPi * 1000 / fs;
  const double fw = fs / (2 * kPi) * std::atan(std::sin(w) * (1 - l * l) / (std::cos(w) * (1 + l * l) - 2 * l));
  char text[48];
  std::snprintf(text, sizeof text, "Warp F. = 0.950, W = %d", int32_t(std::fabs(1000 / fw * 0.95 * 16384)));
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kAnalyserWarpLabel), text);
  // The program's FrequencyGrid stays as the other screens build it.
  EXPECT_NE(FrequencyGrid[0], SpectrumGrid[0]);
}

// Sines of 32,000 in both channels on exact bins read their level against full scale,
// 20 log10(32,000 / 32,767) dB; Fo is the grid point of the band rule.
TEST_F(SpectrumAnalyserTest, IdentitySineReadsItsLevelAgainstFullScaleAtTheBandsGridPoint) {
  Device("identity:stereo");
  OpenAnalyser();
  PlayAndRun(100);  // A = 32,000
  for (const int32_t k : {68, 683, 6827}) {
    SCOPED_TRACE(k);
    TypeBin(k);
    ASSERT_TRUE(WaitBuffers(6));  // past the two queued play blocks of the earlier tone
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    ASSERT_TRUE(WaitBuffers(1));
    plat::Dc::TraceTexts(nullptr);
    const int32_t p = PointOfBin(k);
    EXPECT_EQ(SpectrumScreen.peakPoint, p);
    const double truth = IdentityPeakDb(32000.0);
    EXPECT_NEAR(SpectrumScreen.peakDb, truth, 0.05);
    char text[64];
    std::snprintf(text, sizeof text, "Peak: %.1f dB, Fo = %.1f Hz", SpectrumScreen.peakDb, Axis()[size_t(p)]);
    EXPECT_TRUE(HasText(texts, text)) << text;
    std::snprintf(text, sizeof text, "Frequency: %.1f - %.1f Hz", Axis()[0], 16384 * kBin);
    EXPECT_TRUE(HasText(texts, text)) << text;
    EXPECT_TRUE(HasText(texts, "Averages: 1"));
    EXPECT_TRUE(HasText(texts, "Generator ON  "));
  }
}

// With the 24-bit preference the capture's 24-in-32 values come to the 16-bit scale by 65,000:
// level 50 plays 50 x 83,386 x 256 = 1,067,340,800, which reads as 16,420.
TEST_F(SpectrumAnalyserTest, TwentyFourBitCaptureReadsOnTheSixteenBitScale) {
  Preferences.sampleWidth = 1;
  Device("identity:stereo");
  OpenAnalyser();
  TypeBin(683);
  PlayAndRun(50);
  ASSERT_TRUE(WaitBuffers(4));
  EXPECT_EQ(SpectrumScreen.stream.captureFormat, 1);
  EXPECT_EQ(SpectrumScreen.peakPoint, PointOfBin(683));
  EXPECT_NEAR(SpectrumScreen.peakDb, IdentityPeakDb(50.0 * 83386 * 256 / 65000), 0.05);
  StopBoth();
  Preferences.sampleWidth = 0;
}

TEST_F(SpectrumAnalyserTest, WooferPeaksFollowHalfTheHighPassFromTwentyHertzToOneKilohertz) {
  Device("woofer:stereo");
  OpenAnalyser();
  PlayAndRun(100);
  double worst = 0;
  for (const int32_t k : {14, 21, 27, 41, 68, 137, 273, 683}) {
    SCOPED_TRACE(k);
    TypeBin(k);
    ASSERT_TRUE(WaitBuffers(6));  // past the queued blocks and the filter's start
    const double expected = 20 * std::log10(0.5 * AnalyserScreenHighPass(k * kBin, 60.0, 0.7));
    const double deviation = SpectrumScreen.peakDb - IdentityPeakDb(32000.0) - expected;
    EXPECT_NEAR(deviation, 0.0, 0.2);
    worst = std::max(worst, std::fabs(deviation));
  }
  std::printf("woofer: largest deviation of the peak from 0.5 |H(f)|: %.3f dB\n", worst);
}

// y = x + 0.05 x^2 + 0.03 x^3 on a sine of amplitude A: H2 = 0.05 A^2 / 2, H3 = 0.03 A^3 / 4,
// F = A + 0.0225 A^3.
TEST_F(SpectrumAnalyserTest, HarmonicsDeviceThdReadsTheClosedForm) {
  Device("harmonics:stereo");
  OpenAnalyser();
  PlayAndRun(30);
  double worst = 0;
  for (const int32_t level : {30, 50}) {
    SCOPED_TRACE(level);
    SetLevel(kAnalyserLevel1, level);
    TypeBin(683);
    ASSERT_TRUE(WaitBuffers(6));
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    ASSERT_TRUE(WaitBuffers(1));
    plat::Dc::TraceTexts(nullptr);
    const double a = level * 320.0 / 32767.0;
    const double h2 = 0.05 * a * a / 2, h3 = 0.03 * a * a * a / 4, f = a + 0.0225 * a * a * a;
    const double expected = std::sqrt((h2 * h2 + h3 * h3) / (f * f + h2 * h2 + h3 * h3)) * 100;
    EXPECT_NEAR(SpectrumScreen.thdPercent / expected, 1.0, 0.02);
    worst = std::max(worst, std::fabs(SpectrumScreen.thdPercent / expected - 1.0));
    char text[32];
    std::snprintf(text, sizeof text, "THD: %.3f %%", SpectrumScreen.thdPercent);
    EXPECT_TRUE(HasText(texts, text)) << text;
  }
  std::printf("harmonics: largest relative deviation of the THD: %.4f\n", worst);
}

// A tone between bins: 1001.2 Hz typed into F1 on the harmonics device at level 20,
// each window chosen from its list while the analyser runs. The read-out follows the closed form
// within 1 % in the tapered windows; "Rectangular" leaks the fundamental into the harmonics'
// lobes, by an amount that turns with the tone's phase in the buffer (it read +1 % to +8.3 %),
// and the read-out says so and names a tapered window instead of a figure.
TEST_F(SpectrumAnalyserTest, HarmonicsDeviceBetweenBinsReadsTheClosedFormInEveryWindow) {
  Device("harmonics:stereo");
  OpenAnalyser();
  TypeF1("1001.2");
  PlayAndRun(20);
  const double a = 20 * 320.0 / 32767.0;
  const double h2 = 0.05 * a * a / 2, h3 = 0.03 * a * a * a / 4, f = a + 0.0225 * a * a * a;
  const double expected = std::sqrt((h2 * h2 + h3 * h3) / (f * f + h2 * h2 + h3 * h3)) * 100;  // 0.4887 %
  ASSERT_TRUE(WaitBuffers(6));  // past the tone's onset in the first captured buffers
  for (int32_t index = 0; index < kSpectrumWindowCount; ++index) {
    SCOPED_TRACE(kSpectrumWindowTexts[index]);
    ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserWindowList, index));
    ASSERT_EQ(SpectrumSettings.windowIndex, index);
    ASSERT_TRUE(WaitBuffers(3));
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    ASSERT_TRUE(WaitBuffers(1));
    plat::Dc::TraceTexts(nullptr);
    if (index == 2) {
      EXPECT_EQ(SpectrumScreen.thdPercent, kSpectrumThdWindowLeaks);
      EXPECT_TRUE(HasText(texts, "THD: NOT WITH RECTANGULAR - USE HANNING"));
      continue;
    }
    EXPECT_NEAR(SpectrumScreen.thdPercent / expected, 1.0, 0.01);
    char text[32];
    std::snprintf(text, sizeof text, "THD: %.3f %%", SpectrumScreen.thdPercent);
    EXPECT_TRUE(HasText(texts, text)) << text;
    std::printf("%s at 1001.2 Hz: THD %.4f %% against %.4f %%\n", kSpectrumWindowTexts[index],
                SpectrumScreen.thdPercent, expected);
  }
  StopBoth();
}

// The harmonics device at level 20 under the two windows whose side lobes leak: 60.4 Hz under
// "Semi-Rectangular" (its harmonics 20.6 block bins apart, where the window's kernel still holds
// the fundamental at a few hundredths of the second harmonic, once read up to 4 % off) and 3000.0 Hz
// on bin 1024 under "Rectangular" (the padded transform's half-bins hold 1 / (pi 1024) of the
// fundamental beside each harmonic, once read 1.6 % high). Each is chosen from the list as a user
// does, and the read-out names the window it cannot read with; "Hanning", the window it names,
// then reads the closed form within 1 %.
TEST_F(SpectrumAnalyserTest, LeakingWindowsRefuseTonesTheyCannotReadAndHanningReadsThem) {
  Device("harmonics:stereo");
  OpenAnalyser();
  const double a = 20 * 320.0 / 32767.0;
  const double h2 = 0.05 * a * a / 2, h3 = 0.03 * a * a * a / 4, f = a + 0.0225 * a * a * a;
  const double expected = std::sqrt((h2 * h2 + h3 * h3) / (f * f + h2 * h2 + h3 * h3)) * 100;  // 0.4887 %
  struct Case {
    const char* f1;
    int32_t window;
    double code;
    const char* text;
  };
  const Case cases[] = {{"60.4", 4, kSpectrumThdSemiRectangularLeaks, "THD: NOT WITH SEMI-RECTANGULAR - USE HANNING"},
                        {"3000.0", 2, kSpectrumThdWindowLeaks, "THD: NOT WITH RECTANGULAR - USE HANNING"}};
  const auto textsOfOneBuffer = [&] {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    EXPECT_TRUE(WaitBuffers(1));
    plat::Dc::TraceTexts(nullptr);
    return texts;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f1);
    TypeF1(c.f1);
    PlayAndRun(20);
    ASSERT_TRUE(WaitBuffers(6));  // past the tone's onset
    ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserWindowList, c.window));
    ASSERT_TRUE(WaitBuffers(3));
    std::vector<plat::Dc::TracedText> texts = textsOfOneBuffer();
    EXPECT_EQ(SpectrumScreen.thdPercent, c.code);
    EXPECT_TRUE(HasText(texts, c.text)) << c.text;
    ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserWindowList, 1));  // "Hanning"
    ASSERT_TRUE(WaitBuffers(3));
    texts = textsOfOneBuffer();
    EXPECT_NEAR(SpectrumScreen.thdPercent / expected, 1.0, 0.01) << SpectrumScreen.thdPercent << " % against " << expected;
    char text[32];
    std::snprintf(text, sizeof text, "THD: %.3f %%", SpectrumScreen.thdPercent);
    EXPECT_TRUE(HasText(texts, text)) << text;
    EXPECT_FALSE(HasText(texts, c.text));
    StopBoth();
  }
}

TEST_F(SpectrumAnalyserTest, SilenceShowsTheFirstPointAndThdError) {
  Device("identity:stereo");
  OpenAnalyser();
  Press(kAnalyserRun);  // nothing plays
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  ASSERT_TRUE(WaitBuffers(2));
  plat::Dc::TraceTexts(nullptr);
  EXPECT_EQ(SpectrumScreen.peakPoint, -1);
  EXPECT_TRUE(HasText(texts, "THD: ERROR"));
  EXPECT_TRUE(HasText(texts, "Generator OFF "));
  char text[64];
  std::snprintf(text, sizeof text, "Peak: %.1f dB, Fo = %.1f Hz", -267.0, Axis()[0]);
  EXPECT_TRUE(HasText(texts, text)) << text;
}

// Warped mode with F1 = 100 Hz: W = 407, and a 100 Hz tone peaks in the column of its warped
// frequency.
TEST_F(SpectrumAnalyserTest, WarpedModePeaksInTheColumnOfTheTonesWarpedFrequency) {
  Device("identity:stereo");
  OpenAnalyser();
  TypeF1("100");
  Press(kAnalyserWarped);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kAnalyserWarpLabel), "Warp F. = 0.950, W = 407");
  PlayAndRun(50);
  ASSERT_TRUE(WaitBuffers(4));
  const SpectrumArraysRecord& a = SpectrumArrays();
  const auto top = std::max_element(a.warpedPeak.begin(), a.warpedPeak.end());
  EXPECT_EQ(int32_t(top - a.warpedPeak.begin()), int32_t(AllPassFrequency(100.0, 48000.0, 0.95) * 0.075));
}

TEST_F(SpectrumAnalyserTest, WarpFactorsBelowTheLongLimitAreRefused) {
  OpenAnalyser();
  Press(kAnalyserWarped);
  ASSERT_EQ(SpectrumSettings.warped, 1);
  plat::Hwnd bar = plat::GetDlgItem(dialog_, kAnalyserWarpBar);
  auto step = [&](uint32_t code) {
    plat::SendMessage(dialog_, plat::Msg::HScroll, plat::WParam(code), reinterpret_cast<plat::LParam>(bar));
  };
  step(plat::kScrollPageUp);
  EXPECT_EQ(SpectrumSettings.warpFactor, 940);
  plat::ClearMessageBoxRecord();
  Press(kAnalyserRun);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "For Long FFT Please Use Warp Factors = OR > 0.950");
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  Press(kAnalyserWarped);  // off
  plat::ClearMessageBoxRecord();
  Press(kAnalyserWarped);  // refused at 0.940
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Please Use Warp Factors = OR > 0.950");
  EXPECT_EQ(SpectrumSettings.warped, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kAnalyserWarped));
  // The bar does nothing while the mode is off; steps stop at 999 once it is on.
  step(plat::kScrollPageDown);
  EXPECT_EQ(SpectrumSettings.warpFactor, 940);
  SpectrumSettings.warpFactor = 995;
  Press(kAnalyserWarped);
  for (int32_t i = 0; i < 3; ++i) step(plat::kScrollPageDown);
  EXPECT_EQ(SpectrumSettings.warpFactor, 999);
}

TEST_F(SpectrumAnalyserTest, RatesOtherThan44To96AreRefusedOnRunAndOn) {
  OpenAnalyser();
  ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserRateList, 0));
  for (const int32_t button : {kAnalyserRun, kAnalyserOn}) {
    plat::ClearMessageBoxRecord();
    Press(button);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kInvalidRateText);
  }
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
}

// ---- The screen's edge cases ---------------------------------------------------------

TEST_F(SpectrumAnalyserTest, BarsPeakHoldAndOctaveCurveDrawTheirPointCounts) {
  Device("identity:stereo");
  OpenAnalyser();
  Press(kAnalyserBar);
  Press(kAnalyserPinkNoise);
  SetLevel(kAnalyserLevel1, 50);
  Press(kAnalyserOn);
  Press(kAnalyserRun);
  ASSERT_TRUE(WaitBuffers(1));
  std::vector<plat::TracedPath> paths;
  const uint64_t before = SpectrumScreen.buffersShown;
  plat::TracePaths(&paths);
  ASSERT_TRUE(WaitBuffers(1));
  plat::TracePaths(nullptr);
  const auto buffers = int64_t(SpectrumScreen.buffersShown - before);
  const auto bars = std::count_if(paths.begin(), paths.end(), [](const plat::TracedPath& p) {
    return p.points.size() == 2 && p.points[0].x == p.points[1].x && p.points[0].y == 430;
  });
  EXPECT_EQ(bars, 749 * buffers);
  const auto hold = std::find_if(paths.begin(), paths.end(),
                                 [](const plat::TracedPath& p) { return p.points.size() == 750; });
  ASSERT_NE(hold, paths.end());
  EXPECT_EQ(XY(hold->points.back()), XY(plat::Point{789, 430}));
  // "Oct OFF" keeps the count at 1; an octave curve counts its buffers.
  EXPECT_EQ(SpectrumScreen.averages, 1.0f);
  ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserOctaveList, 1));
  ASSERT_TRUE(WaitBuffers(3));
  EXPECT_GE(SpectrumScreen.averages, 4.0f);
  plat::TracePaths(&paths);
  paths.clear();
  ASSERT_TRUE(WaitBuffers(1));
  plat::TracePaths(nullptr);
  EXPECT_TRUE(std::any_of(paths.begin(), paths.end(),
                          [](const plat::TracedPath& p) { return p.points.size() == 750 && p.width == 2; }));
}

// Store keeps the trace of an earlier tone beside the new one until "Clear" (ignored while capture
// runs); Refresh shows only the last buffer's.
TEST_F(SpectrumAnalyserTest, StoreKeepsEarlierTracesUntilClear) {
  Device("identity:stereo");
  OpenAnalyser();
  Press(kAnalyserShowCurrent);
  const double top = 430 - int32_t(IdentityPeakHeight(32000.0));
  const plat::Hwnd plot = SpectrumScreen.stream.plotArea;
  // Yellow within two pixels of the tone's peak row at the tone's column.
  auto shows = [&](int32_t k) {
    const int32_t x = 40 + PointOfBin(k);
    for (int32_t y = int32_t(top) - 2; y <= int32_t(top) + 2; ++y)
      if (PixelOf(plot, x, y) == kCurve) return true;
    return false;
  };
  for (const int32_t mode : {kAnalyserStore, kAnalyserRefresh}) {
    SCOPED_TRACE(mode == kAnalyserStore ? "Store" : "Refresh");
    Press(mode);
    TypeBin(683);
    PlayAndRun(100);
    ASSERT_TRUE(WaitBuffers(6));
    TypeBin(2731);
    ASSERT_TRUE(WaitBuffers(6));
    EXPECT_TRUE(shows(2731));
    EXPECT_EQ(shows(683), mode == kAnalyserStore);
    Press(kAnalyserClear);  // capture runs: nothing
    EXPECT_EQ(shows(683), mode == kAnalyserStore);
    StopBoth();
    Press(kAnalyserClear);
    EXPECT_FALSE(shows(683));
    EXPECT_FALSE(shows(2731));
  }
}

TEST_F(SpectrumAnalyserTest, RateListAndPrintWaitWhileAStreamRuns) {
  OpenAnalyser();
  PlayAndRun(10);
  ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserRateList, 6));
  EXPECT_EQ(SpectrumSettings.rateIndex, 5);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kAnalyserRateList), 5);
  Press(kAnalyserPrint);
  EXPECT_FALSE(SpectrumScreen.printed);
  Press(kAnalyserStop);
  Press(kAnalyserPrint);
  EXPECT_FALSE(SpectrumScreen.printed);  // the generator still plays
  Press(kAnalyserOff);
  ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserRateList, 6));
  EXPECT_EQ(SpectrumSettings.rateIndex, 6);
  EXPECT_NEAR(SpectrumScreen.binHz, 96000.0 / 32768, 1e-9);
  Press(kAnalyserPrint);  // the print dialogs are cancelled in test mode
  EXPECT_TRUE(SpectrumScreen.printed);
}

// F1 at 0 leaves the returned buffers unanalysed but queued: capture goes on and resumes the
// display as soon as F1 reads a frequency again.
TEST_F(SpectrumAnalyserTest, FOneAtZeroPausesTheDisplayAndAFrequencyResumesIt) {
  Device("identity:stereo");
  OpenAnalyser();
  PlayAndRun(10);
  ASSERT_TRUE(WaitBuffers(1));
  TypeF1("0");
  const uint64_t shown = SpectrumScreen.buffersShown;
  const uint64_t skipped = SpectrumScreen.buffersSkipped;
  ASSERT_TRUE(plat::uitest::PumpUntil([&] { return SpectrumScreen.buffersSkipped >= skipped + 3; }, 60000));
  EXPECT_EQ(SpectrumScreen.buffersShown, shown);
  EXPECT_EQ(WaveIoState.inputRunning, 1);
  TypeF1("1000");
  ASSERT_TRUE(WaitBuffers(2));
  Press(kAnalyserStop);
  EXPECT_EQ(WaveIoState.inputRunning, 0);
}

TEST_F(SpectrumAnalyserTest, KindsWaitForAWavReplayAndReadWaveForTheGenerator) {
  OpenAnalyser();
  std::vector<int16_t> frames;
  for (int32_t n = 0; n < 200000; ++n) {
    const int16_t v = int16_t(8000 * std::sin(2 * kPi * 1000.0 * n / 48000.0));
    frames.push_back(v);
    frames.push_back(v);
  }
  const std::string path = folder_ + "/tone.wav";
  plat::WavFile* f = nullptr;
  ASSERT_EQ(plat::WavOpenWrite16Stereo(path, 48000, &f), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavWriteFrames16(f, frames.data(), int64_t(frames.size() / 2)), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavClose(f), plat::WavResult::Ok);
  // "Read WAVE" waits while the generator plays.
  Press(kAnalyserSine);
  Press(kAnalyserOn);
  Press(kAnalyserReadWave);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenSine);
  Press(kAnalyserOff);
  Press(kAnalyserReadWave);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenReadWave);
  plat::QueueFileAnswer(path);
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  Press(kAnalyserOn);
  plat::Dc::TraceTexts(nullptr);
  ASSERT_EQ(WaveIoState.outputRunning, 1);
  EXPECT_EQ(plat::GetWindowText(dialog_), "2-Channel Spectrum Analyser, WAVE data size = 800000 Bytes");
  for (const char* t : {"Sampling Rate = 48000", "Channels = 2", "Bit Depth = 16", "Reading WAV      "})
    EXPECT_TRUE(HasText(texts, t)) << t;
  Press(kAnalyserSine);
  EXPECT_EQ(InstrumentGenerator.waveform, kGenReadWave);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kAnalyserReadWave));
  Press(kAnalyserRun);
  ASSERT_TRUE(WaitBuffers(1));
  EXPECT_EQ(plat::GetWindowText(dialog_).rfind("Spectrum Analyser, Read From WAV File = ", 0), 0u);
}

TEST_F(SpectrumAnalyserTest, StreamsRunTwentySecondsWithoutAProblem) {
  Device("identity:stereo");
  ExpectTwentySecondsOfStream(cmd::kSpectrumAnalyser, kWinSpectrumAnalyser, SpectrumScreen.stream,
                              SpectrumScreen.buffersShown, [this] { PlayAndRun(10); },
                              [this] { StopBoth(); });
}

// ---- End to end ----------------------------------------------------------------------

// "Mervane" > "Spectrum Analyser", a sine "ON", "RUN": the curve's pixel at the peak lies where
// the level mapping puts the window's sum; "Warped FFT" with F1 = 100 shows W.
TEST_F(SpectrumAnalyserTest, EndToEndSineOnThePredictedPixelAndTheWarpedTaps) {
  Device("identity:stereo");
  OpenAnalyser();
  Press(kAnalyserShowCurrent);
  TypeBin(683);
  PlayAndRun(100);
  ASSERT_TRUE(WaitBuffers(3));
  Press(kAnalyserStop);
  Press(kAnalyserOff);
  const int32_t p = PointOfBin(683);
  // 10 dB per division: 0 dB (a full-scale sine) on y = 330, three pixels a dB.
  const double y = IdentityPeakHeight(32000.0);
  const plat::Hwnd plot = SpectrumScreen.stream.plotArea;
  EXPECT_EQ(PixelOf(plot, 40 + p, 430 - int32_t(y)), kCurve);
  EXPECT_NE(PixelOf(plot, 40 + p, 430 - int32_t(y) - 3), kCurve);
  EXPECT_NE(PixelOf(plot, 40 + p, 430 - int32_t(y) - 3), kPeakPen);
  TypeF1("100");
  Press(kAnalyserWarped);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kAnalyserWarpLabel), "Warp F. = 0.950, W = 407");
  const plat::Rect bounds = plat::GetClientRect(plot);
  Press(kAnalyserWarped);
  plat::text_fit::ExpectTextsFit(dialog_, "spectrum analyser", &bounds);
}

// Pink noise through the loopback at "1/3 Oct" and "3 dB/dev" (ten pixels a dB): after 30
// buffers averaged in power the octave curve is flat from 50 Hz to 19 kHz: its least-squares
// slope within 0.1 dB an octave of 0 (a white spectrum's would be +3), every point within 1.5 dB
// of the slope's line (three times the spread of 30 buffers of noise in the 50 Hz band's bins).
TEST_F(SpectrumAnalyserTest, PinkNoiseDrawsAFlatThirdOctaveCurve) {
  Device("identity:stereo");
  OpenAnalyser();
  ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserDbList, 0));
  ASSERT_TRUE(plat::SelectRow(dialog_, kAnalyserOctaveList, 1));
  Press(kAnalyserPinkNoise);
  SetLevel(kAnalyserLevel1, 30);
  Press(kAnalyserOn);
  Press(kAnalyserRun);
  ASSERT_TRUE(WaitBuffers(30));
  std::vector<plat::TracedPath> paths;
  plat::TracePaths(&paths);
  ASSERT_TRUE(WaitBuffers(1));
  plat::TracePaths(nullptr);
  StopBoth();
  const auto curve = std::find_if(paths.rbegin(), paths.rend(),
                                  [](const plat::TracedPath& p) { return p.points.size() == 750 && p.width == 2; });
  ASSERT_NE(curve, paths.rend());
  const std::vector<double> f = Axis();
  std::vector<double> db, octaves;
  for (int32_t i = 0; i < 750; ++i)
    if (f[size_t(i)] >= 50.0 && f[size_t(i)] <= 19000.0) {
      db.push_back((430 - curve->points[size_t(i)].y) / 10.0);
      octaves.push_back(f[size_t(i)]);
    }
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t j = 0; j < db.size(); ++j) {
    const double x = std::log2(octaves[j]);
    sx += x, sy += db[j], sxx += x * x, sxy += x * db[j];
  }
  const double n = double(db.size());
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), mean = sy / n, mx = sx / n;
  double worst = 0;
  for (size_t j = 0; j < db.size(); ++j)
    worst = std::max(worst, std::fabs(db[j] - (mean + slope * (std::log2(octaves[j]) - mx))));
  std::printf("pink noise, third octaves 50 Hz..19 kHz: slope %+.3f dB/octave, largest deviation %.2f dB\n", slope,
              worst);
  EXPECT_NEAR(slope, 0.0, 0.1);
  EXPECT_LT(worst, 1.5);
}

}  // namespace
}  // namespace kv
