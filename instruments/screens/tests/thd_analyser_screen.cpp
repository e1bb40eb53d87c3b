// The THD/IMD analyser driven as a user drives it, through the virtual loopback: the screen's
// settings and the words it shares with the other screens, the sweep's steps and stops as one
// table, the refusals and device failures, and THD sweeps of the harmonics device in both
// sample formats against the closed form, down to the pixels of the percentage curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "instruments/screens/tests/instrument_screen_fixture.h"
#include "instruments/screens/thd_analyser.h"
#include "instruments/screens/thd_plots.h"
#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/spectrum_analysis.h"
#include "measurement/processing/sweep_range.h"
#include "measurement/processing/volterra_model.h"
#include "numerics/signals.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_plots.h"
#include "resources/dialog_spectrum_analyser.h"
#include "resources/dialog_thd_analog.h"
#include "resources/dialog_volterra.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

// y = x + 0.05 x^2 + 0.03 x^3 driven by a sine of amplitude a (full scale):
// THD = 100 sqrt((H2^2 + H3^2) / (F^2 + H2^2 + H3^2)), H2 = 0.05 a^2 / 2, H3 = 0.03 a^3 / 4,
// F = a + 0.0225 a^3, wherever the tone falls between the bins.
double ThdScreenClosedForm(double a) {
  const double f = a + 0.0225 * a * a * a, h2 = 0.05 * a * a / 2, h3 = 0.03 * a * a * a / 4;
  return 100 * std::sqrt((h2 * h2 + h3 * h3) / (f * f + h2 * h2 + h3 * h3));
}

class ThdAnalyserTest : public testing::InstrumentScreenTest {
 protected:
  void SetUp() override {
    InstrumentScreenTest::SetUp();
    SpectrumSettings = SpectrumSettingsRecord{};
    ThdSettings = ThdAnalyserSettingsRecord{};
    InstrumentGenerator = InstrumentGeneratorSettings{};
    ResetSweepRangeTexts();
    Preferences.sampleWidth = 0;
  }
  void TearDown() override {
    Preferences.sampleWidth = 0;
    InstrumentScreenTest::TearDown();
  }
  void OpenThd() { OpenInstrument(cmd::kAnalogThdImd, kWinThdAnalog); }
  static bool WaitStopped(int timeoutMs = 120000) {
    return plat::uitest::PumpUntil([] { return !ThdScreen.running; }, timeoutMs);
  }
  // From and To typed, the sweep chosen, Start.
  void Run(const char* from, const char* to, bool sweep) {
    Type(kThdFrom, from);
    Type(kThdTo, to);
    Press(sweep ? kThdSweep : kThdDoNotSweep);
    Press(kThdStart);
    ASSERT_TRUE(ThdScreen.running);
  }
  static std::vector<int32_t> MeasuredIndices() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < 750; ++i)
      if (ThdImdCurves[1][i] != kThdUnmeasured) out.push_back(i);
    return out;
  }
  // A THD sweep of the harmonics device, master and volume 1 at 50, From and To typed; the
  // largest relative deviation of row 10 from the closed form at ten of its points, which it
  // returns in `points`.
  double SweepHarmonicsDevice(const char* from, const char* to, double amplitude, std::vector<int32_t>* points) {
    Device("harmonics:stereo");
    OpenThd();
    ThdSettings.master = 50;
    ThdSettings.volume[0] = 50;
    Run(from, to, true);
    EXPECT_TRUE(WaitStopped(300000));
    const std::vector<int32_t> measured = MeasuredIndices();
    EXPECT_GE(measured.size(), 10u);
    if (measured.size() < 10) return 1.0;
    double worst = 0;
    for (int32_t n = 0; n < 10; ++n) {
      const int32_t i = measured[size_t(n) * (measured.size() - 1) / 9];
      points->push_back(i);
      worst = std::max(worst, std::fabs(ThdImdCurves[10][i] / ThdScreenClosedForm(amplitude) - 1));
    }
    std::printf("THD sweep %s..%s Hz, %s: %.4f %%; largest relative deviation %.5f\n", from, to,
                Preferences.sampleWidth != 0 ? "24-in-32" : "16-bit", ThdScreenClosedForm(amplitude), worst);
    return worst;
  }
  // Neither device open, the card free for other screens.
  static void ExpectCardFree() {
    EXPECT_EQ(WaveIoState.deviceBusy, 0);
    EXPECT_EQ(WaveIoState.outputRunning, 0);
    EXPECT_EQ(WaveIoState.inputRunning, 0);
  }
  static plat::Colour PlotPixel(int32_t x, int32_t y) {
    plat::Dc* dc = plat::GetDc(ThdScreen.distortionPlot);
    const plat::Colour c = dc->GetPixel(x, y);
    plat::ReleaseDc(ThdScreen.distortionPlot, dc);
    return c;
  }
  // The texts drawn while `act` runs.
  template <class Act>
  static std::vector<plat::Dc::TracedText> TextsDrawnBy(Act act) {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    act();
    plat::Dc::TraceTexts(nullptr);
    return texts;
  }
};

TEST_F(ThdAnalyserTest, MenuCommandOpensTheAnalyserWithItsSettings) {
  // The instruments' generator words F2 and F3 are the analyser's offsets.
  SetGeneratorFrequencyText(1, "250.0");
  SetGeneratorFrequencyText(2, "375.5");
  OpenThd();
  EXPECT_EQ(plat::GetWindowText(dialog_), "THD, In = Kelvanora Virtual Loopback, Out = Kelvanora Virtual Loopback");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdVolume1Label), "Volume = 25");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdMasterLabel), "Master Volume = 10");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdFrom), "20.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdTo), "1000.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdF2Offset), "250.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdF3Offset), "375.5");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdF2Free), "330.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdF2Ratio), "1.25");
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kThdDoNotSweep));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kThdF2FreeRun));
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kThdSmoothingList), 5);
}

// The sweep's rule, one row a case: what was measured and where the run stopped.
TEST_F(ThdAnalyserTest, SweepStepsAndStops) {
  Device("identity:stereo");
  OpenThd();
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    bool sweep;
  };
  for (const Case& c : std::vector<Case>{{"do not sweep, From above To", "1000", "500", false},
                                         {"sweep 400.0 to 2.0", "400.0", "2.0", true},
                                         {"sweep 1000 to 1100", "1000", "1100", true}}) {
    SCOPED_TRACE(c.name);
    const uint64_t before = ThdScreen.blocksAnalysed;
    Run(c.from, c.to, c.sweep);
    ASSERT_TRUE(WaitStopped());
    EXPECT_EQ(WaveIoState.inputRunning, 0);
    EXPECT_EQ(WaveIoState.outputRunning, 0);
    const std::vector<int32_t> measured = MeasuredIndices();
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(measured.front(), SweepStartIndex);
    if (std::string(c.name) == "sweep 1000 to 1100") {
      // Exactly start..stop, one block each.
      EXPECT_EQ(measured.back(), SweepStopIndex);
      EXPECT_EQ(int32_t(measured.size()), SweepStopIndex - SweepStartIndex + 1);
      EXPECT_EQ(ThdScreen.blocksAnalysed - before, uint64_t(measured.size()));
    } else {
      EXPECT_EQ(measured.size(), 1u);
      EXPECT_EQ(ThdScreen.blocksAnalysed - before, 1u);
    }
  }
}

// A repaint during a sweep keeps the current index; an edit of From moves it.
TEST_F(ThdAnalyserTest, RepaintKeepsTheSweepAndFromMovesIt) {
  Device("identity:stereo");
  OpenThd();
  const uint64_t before = ThdScreen.blocksAnalysed;
  Run("200", "20000", true);
  ASSERT_TRUE(plat::uitest::PumpUntil([&] { return ThdScreen.blocksAnalysed >= before + 3; }, 60000));
  const int32_t at = SweepCurrentIndex;
  plat::InvalidateWindow(dialog_, true);
  plat::UpdateWindow(dialog_);
  EXPECT_EQ(SweepCurrentIndex, at);
  // Refusals while running.
  plat::ClearMessageBoxRecord();
  Press(kThdClearPlots);
  EXPECT_FALSE(MeasuredIndices().empty());
  ASSERT_TRUE(plat::SelectRow(dialog_, kThdRateList, 6));
  EXPECT_EQ(SpectrumSettings.rateIndex, 5);
  Press(kThdDone);
  plat::SendMessage(dialog_, plat::Msg::Close);
  EXPECT_TRUE(plat::IsWindow(dialog_));
  Type(kThdFrom, "5000");
  EXPECT_EQ(SweepCurrentIndex, SweepStartIndex);
  EXPECT_GT(SweepStartIndex, at);
  Press(kThdStop);
  EXPECT_FALSE(ThdScreen.running);
}

// A sweep from 500 to 1000 Hz ends on the last step at or below To: that step is the last one
// measured, the read-out stays on its THD (the closed form's 0.31 %, not 0.00), and the
// percentage axis becomes "0 - 1 %", the finest whose top (1.4 %) holds the swept values.
TEST_F(ThdAnalyserTest, SweepEndsOnTheLastStepAtOrBelowToAndKeepsItsReadOut) {
  Device("harmonics:stereo");
  OpenThd();
  SetDistortionScaleIndex(0);
  ThdSettings.master = 50;
  ThdSettings.volume[0] = 50;
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  Run("500", "1000", true);
  const bool stopped = WaitStopped(300000);
  plat::Dc::TraceTexts(nullptr);
  ASSERT_TRUE(stopped);
  int32_t last = 0;
  for (int32_t i = 0; i < 750; ++i)
    if (ThdGrid[size_t(i)] <= 1000.0f) last = i;
  const std::vector<int32_t> measured = MeasuredIndices();
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.back(), last);
  EXPECT_LE(ThdGrid[size_t(measured.back())], 1000.0f);
  EXPECT_EQ(SweepCurrentIndex, last);
  const double truth = ThdScreenClosedForm(50.0 * 4 * 50 / 32768);
  EXPECT_NEAR(ThdImdCurves[10][last] / truth, 1.0, 0.01);
  std::string readOut;
  for (const auto& t : texts)
    if (t.text.rfind("THD=", 0) == 0) readOut = t.text;
  char expected[64];
  std::snprintf(expected, sizeof expected, "THD=%.2f %%, F1=%.1f Hz  ", double(ThdImdCurves[10][last]),
                double(ThdGrid[size_t(last)]));
  EXPECT_EQ(readOut, expected);
  EXPECT_NE(readOut.rfind("THD=0.00", 0), 0u);
  EXPECT_EQ(DistortionScaleIndex(), 2);
}

TEST_F(ThdAnalyserTest, ToAboveHalfTheRateOpensNothing) {
  OpenThd();
  Type(kThdTo, "30000");
  plat::ClearMessageBoxRecord();
  Press(kThdStart);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kThdUpperLimitText);
  EXPECT_FALSE(ThdScreen.running);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  EXPECT_EQ(WaveIoState.inputRunning, 0);
}

// "Analog - THD,IMD", From 200 To 2000, "Sweep", Start with the harmonics device on both
// channels (16-bit analyses L + R): row 10 within 1 % of the closed form at ten points; a right
// click runs the scale dialog, where "0 - 1 %" puts the percentage curve on the pixels
// 350 - 250 p of the plot; "Plotting Scale Resolution" with a new centre redraws the dB labels.
TEST_F(ThdAnalyserTest, EndToEndThdSweepOfTheHarmonicsDevice) {
  // Row 10's pen (the preference pen 1), solid and one pixel wide so every vertex shows.
  PenColourTable[1] = PenEntry{255, 0, 255, 1, 1};
  std::vector<int32_t> points;
  const double a = 50.0 * 4 * 50 / 32768;
  EXPECT_LT(SweepHarmonicsDevice("200", "2000", a, &points), 0.01);
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  ASSERT_EQ(ThdSettings.smoothing, 5);  // "None": row 10 itself is drawn

  // The right click: the scale dialog, "0 - 1 %" chosen, Done; the plot redrawn on that range.
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SelectRow(d, kCadScalesThdList, 2);
    plat::PressButton(d, kCadScalesDone);
  });
  const std::vector<plat::Dc::TracedText> redrawn =
      TextsDrawnBy([&] { plat::SendMessage(dialog_, plat::Msg::RButtonDown, 0, plat::MakeLParam(900, 560)); });
  ASSERT_EQ(DistortionScaleIndex(), 2);
  const auto drawn = [&](const std::vector<plat::Dc::TracedText>& texts, const char* t, int32_t left, int32_t top) {
    return std::any_of(texts.begin(), texts.end(), [&](const plat::Dc::TracedText& x) {
      return x.text == t && (left < 0 || x.cell.left == left) && (top < 0 || x.cell.top == top);
    });
  };
  EXPECT_TRUE(drawn(redrawn, "1.4", -1, -1));  // the top percentage label of "0 - 1 %"
  const plat::Colour pen = plat::Rgb(255, 0, 255);
  for (const int32_t i : points) {
    const double p = ThdScreenClosedForm(a);
    const int32_t y = int32_t(350.0 - 250.0 * p);  // 1 % relative is 1.9 pixels here
    bool found = false;
    for (int32_t dy = -2; dy <= 2 && !found; ++dy) found = PlotPixel(i, y + dy) == pen;
    EXPECT_TRUE(found) << "index " << i << ", y " << y;
  }

  // "Plotting Scale Resolution" from the frame's menu, the centre 90 -> 100 dB: the dB strip's
  // first label reads (4 x 5 + 100) - 110 = 10 and its last 10 - 14 x 5 = -60.
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::ReplaceText(d, kCadScalesSplCentre, "100");
    plat::PressButton(d, kCadScalesDone);
  });
  const std::vector<plat::Dc::TracedText> labels =
      TextsDrawnBy([] { ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPlottingScaleResolution)); });
  EXPECT_EQ(ScaleNumber(kScaleSplCentre), 100.0);
  EXPECT_TRUE(drawn(labels, "10", 3, 3));
  EXPECT_TRUE(drawn(labels, "-60", 3, 25 * 14 + 3));
}

// 24-in-32: the left channel alone is analysed, so it carries the device too; a sine of
// master x 4 x 261 x 256 x volume / 2^31 full scale, row 10 within 1 % of the closed form.
TEST_F(ThdAnalyserTest, ThdSweepIn24In32FormatReadsTheClosedForm) {
  Preferences.sampleWidth = 1;
  std::vector<int32_t> points;
  const double a = 50.0 * 4 * 261 * 256 * 50 / 2147483648.0;
  EXPECT_LT(SweepHarmonicsDevice("1000", "1250", a, &points), 0.01);
  EXPECT_EQ(ThdScreen.stream.captureFormat, kSampleFormatPcm24In32);
}

// IMD, F2 free at 1,300 Hz, through y = x + a2 x^2 + a3 x^3 on both channels: F2 - F1 and F2 + F1
// at a2 A1 A2, 2F1 - F2 at 0.75 a3 A1^2 A2, 2F2 - F1 at 0.75 a3 A1 A2^2; 3F2 - 2F1, 3F1 - 2F2 and
// 2F2 - 2F1 far below them.
TEST_F(ThdAnalyserTest, ImdOfThePolynomialDeviceReadsTheClosedForms) {
  Device("harmonics:stereo");
  OpenThd();
  ThdSettings.master = 50;
  ThdSettings.volume[0] = 50;
  ThdSettings.volume[1] = 50;
  Type(kThdF2Free, "1300.0");
  Press(kThdImd);
  ASSERT_EQ(ThdSettings.imdMode, 1);
  Run("1000", "2000", false);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return ThdScreen.blocksAnalysed > 0; }, 60000));
  // The analysed block from the third on carries the tones the run started with.
  const uint64_t first = ThdScreen.blocksAnalysed;
  ASSERT_TRUE(plat::uitest::PumpUntil([&] { return ThdScreen.blocksAnalysed >= first + 3; }, 60000));
  Press(kThdStop);
  const int32_t k = SweepStartIndex;
  const double a1 = 50.0 * 4 * 50 / 32768, a2 = a1, q2 = 0.05, q3 = 0.03;
  // A component of amplitude c (full scale) in both channels: 20 log10(c x 32,768 x 0.42 x 32,768) - 152.
  const auto level = [](double c) { return 20 * std::log10(c * 32768 * 0.42 * 32768) - 152; };
  struct Case {
    int32_t row;
    double amplitude;
  };
  double worst = 0;
  for (const Case& c : std::vector<Case>{{3, 0.75 * q3 * a1 * a1 * a2},
                                         {4, 0.75 * q3 * a1 * a2 * a2},
                                         {8, q2 * a1 * a2},
                                         {9, q2 * a1 * a2}}) {
    const double deviation = ThdImdCurves[c.row][k] - level(c.amplitude);
    EXPECT_NEAR(deviation, 0.0, 0.5) << c.row;
    worst = std::max(worst, std::fabs(deviation));
  }
  for (const int32_t row : {5, 6, 7}) EXPECT_LT(ThdImdCurves[row][k], level(0.75 * q3 * a1 * a1 * a2) - 30) << row;
  std::printf("IMD products against the closed forms: largest deviation %.3f dB\n", worst);
}

// IMD with F2 locked 5 Hz above F1: the block resolves no products of tones closer than two
// Blackman lobes (12 bins of rate / 32,768 Hz, 17.58 Hz at 48 kHz, 16.15 Hz at 44.1 kHz, stated
// rounded up to 17.6 and 16.2 Hz), so the read-out says so in the figure's place and no row is
// written. F2 locked 30 Hz above, or at 44.1 kHz just at the spacing the read-out names: the IMD
// figure of the two-tone expansion (F2 -+ F1 at a A1 A2, 2F1 -+ F2 and 2F2 -+ F1 at 3/4 b A1^2 A2
// and 3/4 b A1 A2^2, F1 at A1 + b (3/4 A1^3 + 3/2 A1 A2^2)); 16.1 Hz, which the read-out once
// named while refusing 16.13 Hz, is refused.
TEST_F(ThdAnalyserTest, ImdOfTonesCloserThanTheBlockResolvesShowsNoFigure) {
  Device("harmonics:stereo");
  OpenThd();
  ThdSettings.master = 50;
  ThdSettings.volume[0] = 50;
  ThdSettings.volume[1] = 50;
  Press(kThdF2LockOffset);
  Press(kThdImd);
  ASSERT_EQ(ThdSettings.imdMode, 1);
  const double a1 = 50.0 * 4 * 50 / 32768, a2 = a1, qa = 0.05, qb = 0.03;
  const double second = qa * a1 * a2, third = 0.75 * qb * a1 * a1 * a2;
  const double f1Out = a1 + qb * (0.75 * a1 * a1 * a1 + 1.5 * a1 * a2 * a2);
  const double d = 2 * second * second + 2 * third * third;
  const double imd = 100 * std::sqrt(d / (f1Out * f1Out + d));
  struct Case {
    int32_t rateRow;  // "44100" or "48000"
    const char* offset;
    bool resolved;
    const char* spacing;
  };
  for (const Case& c : {Case{5, "5.0", false, "17.6"}, Case{5, "30.0", true, "17.6"}, Case{4, "16.1", false, "16.2"},
                        Case{4, "16.2", true, "16.2"}}) {
    SCOPED_TRACE(::testing::Message() << c.offset << " Hz at rate row " << c.rateRow);
    const bool resolved = c.resolved;
    ASSERT_TRUE(plat::SelectRow(dialog_, kThdRateList, c.rateRow));
    ASSERT_EQ(SpectrumSettings.rateIndex, c.rateRow);
    Type(kThdF2Offset, c.offset);
    std::vector<plat::Dc::TracedText> texts = TextsDrawnBy([&] {
      Run("1000", "2000", false);
      ASSERT_TRUE(plat::uitest::PumpUntil([] { return ThdScreen.blocksAnalysed > 0; }, 60000));
      const uint64_t first = ThdScreen.blocksAnalysed;
      ASSERT_TRUE(plat::uitest::PumpUntil([&] { return ThdScreen.blocksAnalysed >= first + 3; }, 60000));
    });
    Press(kThdStop);
    const int32_t k = SweepStartIndex;
    char unresolved[96];
    std::snprintf(unresolved, sizeof unresolved, "IMD: Tones Closer Than %s Hz Are Not Resolved, F1=%.1f Hz  ",
                  c.spacing, double(ThdGrid[size_t(k)]));
    const auto drawn = [&](const std::string& t) {
      return std::any_of(texts.begin(), texts.end(), [&](const plat::Dc::TracedText& x) { return x.text == t; });
    };
    const auto drawnStarting = [&](const std::string& t) {
      return std::any_of(texts.begin(), texts.end(),
                         [&](const plat::Dc::TracedText& x) { return x.text.rfind(t, 0) == 0; });
    };
    if (!resolved) {
      EXPECT_TRUE(drawn(unresolved));
      EXPECT_FALSE(drawnStarting("IMD="));
      EXPECT_FALSE(drawnStarting("2F1-F2 "));
      for (int32_t row = 1; row <= 9; ++row) EXPECT_EQ(ThdImdCurves[row][k], kThdUnmeasured) << row;
      EXPECT_EQ(ThdImdCurves[10][k], 0.0f);
    } else {
      EXPECT_FALSE(drawn(unresolved));
      EXPECT_NEAR(ThdImdCurves[10][k] / imd, 1.0, 0.01) << ThdImdCurves[10][k] << " % against " << imd << " %";
      char text[64];
      std::snprintf(text, sizeof text, "IMD=%.2f %%, F1=%.1f Hz  ", double(ThdImdCurves[10][k]),
                    double(ThdGrid[size_t(k)]));
      EXPECT_TRUE(drawn(text)) << text;
    }
  }
}

// F1 and the two offsets are the generator words of the other instruments: what the analyser
// leaves there, the spectrum analyser shows in its F1..F3 edits; From and To are the Volterra
// screen's pair.
TEST_F(ThdAnalyserTest, SharedWordsAndRangeReachTheOtherScreens) {
  Device("identity:stereo");
  OpenThd();
  Type(kThdF2Offset, "300.0");
  Type(kThdF3Offset, "450.0");
  EXPECT_FLOAT_EQ(InstrumentGenerator.frequencies[1], 300.0f);
  EXPECT_FLOAT_EQ(InstrumentGenerator.frequencies[2], 450.0f);
  // A measured block of one step: F1 is that step's frequency.
  Run("1000", "500", false);
  ASSERT_TRUE(WaitStopped());
  const float f1 = ThdGrid[size_t(SweepStartIndex)];
  EXPECT_GT(f1, 1000.0f);
  EXPECT_FLOAT_EQ(InstrumentGenerator.frequencies[0], f1);
  char f1Text[32];
  std::snprintf(f1Text, sizeof f1Text, "%.1f", double(f1));
  Press(kThdDone);
  ASSERT_FALSE(plat::IsWindow(dialog_));

  OpenInstrument(cmd::kSpectrumAnalyser, kWinSpectrumAnalyser);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kAnalyserF1), f1Text);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kAnalyserF2), "300.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kAnalyserF3), "450.0");

  OpenInstrument(cmd::kNonLinearParameters1, kWinVolterra);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kVolterraSweepFrom), "1000");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kVolterraSweepTo), "500");
  plat::SendMessage(dialog_, plat::Msg::Close);
  plat::PumpMessages();
  // And back: the Volterra screen's range is the analyser's.
  std::strcpy(SweepFromText, "123.4");
  OpenThd();
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdFrom), "123.4");
  EXPECT_EQ(SweepStartIndex, SweepCurrentIndex);
  EXPECT_GT(ThdGrid[size_t(SweepStartIndex)], 123.4f);
  EXPECT_LE(ThdGrid[size_t(SweepStartIndex) - 1], 123.4f);
}

// The program's sound-card busy flag: set while the analyser runs, cleared when it stops; a run
// of another screen holding it keeps Start from opening anything.
TEST_F(ThdAnalyserTest, SoundCardBusyFlagIsTheProgramsOne) {
  Device("identity:stereo");
  OpenThd();
  WaveIoState.deviceBusy = 1;
  Press(kThdStart);
  EXPECT_FALSE(ThdScreen.running);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  WaveIoState.deviceBusy = 0;
  Run("1000", "2000", false);
  EXPECT_EQ(WaveIoState.deviceBusy, 1);
  Press(kThdStop);
  ExpectCardFree();
}

// A capture device that does not open: in 16-bit "Error opening INPUT waveform device" over
// the dialog, in 24-in-32 the device's own text over the frame; the output opened before it is
// closed again and the card is free.
TEST_F(ThdAnalyserTest, FailedInputOpenClosesTheOutputAndFreesTheCard) {
  struct Case {
    int32_t sampleWidth;
    bool ownText;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.sampleWidth);
    plat::VirtualDutSettings dut;
    ASSERT_TRUE(plat::VirtualDutPreset("identity:stereo", &dut));
    dut.failInputOpen = plat::WaveError::BadFormat;
    plat::SetVirtualDutSettings(dut);
    Preferences.sampleWidth = c.sampleWidth;
    OpenThd();
    Type(kThdFrom, "1000");
    Type(kThdTo, "2000");
    plat::ClearMessageBoxRecord();
    Press(kThdStart);
    EXPECT_FALSE(ThdScreen.running);
    ExpectCardFree();
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
    if (c.ownText) {
      EXPECT_EQ(box.text, kThdInputOpenText);
      EXPECT_EQ(box.owner, dialog_);
    } else {
      EXPECT_NE(box.text, kThdInputOpenText);
      EXPECT_FALSE(box.text.empty());
      EXPECT_EQ(box.owner, FrameWindow);
    }
    EXPECT_EQ(box.title, "Kelvanora Message");
    Press(kThdDone);
  }
}

}  // namespace
}  // namespace kv
