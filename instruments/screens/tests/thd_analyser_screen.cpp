// The THD/IMD analyser driven as a user drives it, through the virtual loopback: the screen's
// settings, the sweep's steps and stops as one table, the refusals, and a THD sweep of the
// harmonics device against its closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "instruments/screens/tests/instrument_screen_fixture.h"
#include "instruments/screens/thd_analyser.h"
#include "instruments/screens/thd_plots.h"
#include "instruments/signal/spectrum_analysis.h"
#include "measurement/processing/volterra_model.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_thd_analog.h"
#include "store/global_store.h"

namespace kv {
namespace {

class ThdAnalyserTest : public testing::InstrumentScreenTest {
 protected:
  void SetUp() override {
    InstrumentScreenTest::SetUp();
    SpectrumSettings = SpectrumSettingsRecord{};
    ThdSettings = ThdAnalyserSettingsRecord{};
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
};

TEST_F(ThdAnalyserTest, MenuCommandOpensTheAnalyserWithItsSettings) {
  OpenThd();
  EXPECT_EQ(plat::GetWindowText(dialog_), "THD, In = Kelvanora Virtual Loopback, Out = Kelvanora Virtual Loopback");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdVolume1Label), "Volume = 25");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdMasterLabel), "Master Volume = 10");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdFrom), "400.0");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kThdTo), "2.0");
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

// y = x + 0.05 x^2 + 0.03 x^3 on both channels, a sine of amplitude a = master x 4 x volume /
// 32,768: THD = 100 sqrt((H2^2 + H3^2) / (F^2 + H2^2 + H3^2)), H2 = 0.05 a^2 / 2,
// H3 = 0.03 a^3 / 4, F = a + 0.0225 a^3.
TEST_F(ThdAnalyserTest, EndToEndThdSweepOfTheHarmonicsDevice) {
  Device("harmonics:stereo");
  OpenThd();
  ThdSettings.master = 50;
  ThdSettings.volume[0] = 50;
  Run("200", "2000", true);
  ASSERT_TRUE(WaitStopped(300000));
  const double a = 50.0 * 4 * 50 / 32768;
  const double h2 = 0.05 * a * a / 2, h3 = 0.03 * a * a * a / 4, f = a + 0.0225 * a * a * a;
  const double truth = 100 * std::sqrt((h2 * h2 + h3 * h3) / (f * f + h2 * h2 + h3 * h3));
  const std::vector<int32_t> measured = MeasuredIndices();
  ASSERT_GT(measured.size(), 10u);
  double worst = 0;
  for (size_t n = 0; n < measured.size(); n += measured.size() / 10) {
    const double p = ThdImdCurves[10][measured[n]];
    worst = std::max(worst, std::fabs(p / truth - 1));
  }
  std::printf("THD sweep 200..2000 Hz: closed form %.4f %%, largest relative deviation %.4f\n", truth, worst);
  EXPECT_LT(worst, 0.05);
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

}  // namespace
}  // namespace kv
