// The reverberation page in the running program: the "reverb" device
// measured at order 16, the "RT60" tab and its run, the result text, the
// decay curve on the pixels the plot's mapping predicts in "Energy Decay vs.
// Time", "Abort" pressed during a run, the refusals, "Clear" and the labels.
#include "measurement/screens/rt60_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/testing/close_during_run.h"
#include "app/testing/startup_fixture.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/rt60.h"
#include "measurement/screens/rt60_plot.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kRt60PageTab = 7;
// The capture noise that leaves the reverb's MLS impulse 30 to 40 dB of decay above its floor.
constexpr double kRt60PageNoisyRms = 0.0015;

class Rt60PageTest : public MeasurementScreenTest {
 protected:
  void ResetPageSettings() override {
    Rt60Settings = Rt60SettingsRecord{};
    Rt60Results = Rt60ResultPair{};
  }
  void RunReverb() {
    ChooseDevice("reverb");
    ASSERT_TRUE(plat::SelectRow(MeasurementTabPage, 10144, 3));  // "MLS Length": order 16
    plat::PumpMessages();
    ASSERT_EQ(MlsOrderOf(MlsSettings), 16);
    RunMls();
    ASSERT_NE(MlsRun.inPeakIndex, 0);
  }
  plat::Hwnd ShowRt60Tab() { return ShowMeasurementTab(kRt60PageTab); }
  static double ShownMs(plat::Hwnd page, int32_t id, const char* prefix) {
    const std::string text = plat::GetDlgItemText(page, id);
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 3), " ms");
    return std::atof(text.c_str() + std::string(prefix).size());
  }
};

TEST_F(Rt60PageTest, ReverbDeviceReadsItsReverberationTimeAndDrawsTheDecay) {
  RunReverb();
  plat::Hwnd page = ShowRt60Tab();
  ASSERT_EQ(plat::GetClassName(page), "TAB_MLS_RT60");
  EXPECT_EQ(plat::GetDlgItemText(page, 105), "1.365");  // 65,536 / 48,000 s
  EXPECT_EQ(plat::GetDlgItemText(page, 10184), "40");
  plat::Hwnd window = WindowHandle(kWinRt60);
  ASSERT_NE(window, nullptr);

  ASSERT_TRUE(plat::PressButton(page, 10135));  // "RT60"
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_NEAR(ShownMs(page, 110, "RT60 Truncated = "), 100.0, 2.0);
  EXPECT_EQ(plat::GetDlgItemText(page, 109), "65534");

  // The decay on the pixels the mapping predicts, in pen 0's colour.
  plat::InvalidateWindow(window, true);
  plat::UpdateWindow(window);
  const ClientSize size = ChildClientSize[kWinRt60];
  const EnergyDecayMapping m = CurrentEnergyDecayMapping(size.width, size.height);
  const float* decay = EnergyDecayCurves[kRt60DecayTru];
  const PenEntry& pen = CurvePenEntry(0);
  const plat::Colour colour = plat::Rgb(uint32_t(pen.red), uint32_t(pen.green), uint32_t(pen.blue));
  int32_t hits = 0;
  for (int32_t j : {50, 150, 250, 350}) {
    const int32_t y = m.Y(decay[j]);
    if (y <= 19 || y >= size.height - 21) continue;  // outside the plot: not drawn
    EXPECT_EQ(PixelOf(window, m.X(j), y), colour) << j;
    ++hits;
  }
  EXPECT_EQ(hits, 4);

  // "Subtract" on the same impulse agrees; the noise power is shown.
  ASSERT_TRUE(plat::PressButton(page, 10180));
  plat::PumpMessages();
  ASSERT_TRUE(plat::PressButton(page, 10135));
  plat::PumpMessages();
  EXPECT_NEAR(ShownMs(page, 111, "RT60 Subtracted = "), 100.0, 5.0);
  EXPECT_NE(plat::GetDlgItemText(page, 102), "0");

  // "Clear".
  ASSERT_TRUE(plat::PressButton(page, 10137));
  plat::PumpMessages();
  EXPECT_EQ(plat::GetDlgItemText(page, 110), "RT60 Truncated = 0.0 ms");
  EXPECT_EQ(plat::GetDlgItemText(page, 109), "1");
  EXPECT_EQ(EnergyDecayCurves[kRt60DecayTru][750], 0.0f);
}

// After the reverb, a measurement that holds no decay (the microphone hears only noise): the
// page says that no decay was found and clears the value of the run before. Then the reverb
// under a loud noise floor: "Truncate" gives its value and says that the floor leaves too
// little range for it.
TEST_F(Rt60PageTest, NoDecayClearsTheValueAndAHighFloorIsNamed) {
  RunReverb();
  plat::Hwnd page = ShowRt60Tab();
  ASSERT_TRUE(plat::PressButton(page, 10135));
  plat::PumpMessages();
  EXPECT_NEAR(ShownMs(page, 110, "RT60 Truncated = "), 100.0, 2.0);

  // The device measured on the MLS tab, then "RT60" on its own tab.
  auto measureThenRt60 = [this](const plat::VirtualDutSettings& device) {
    plat::SetVirtualDutSettings(device);
    ShowMeasurementTab(0);
    RunMls();
    plat::Hwnd rt60 = ShowRt60Tab();
    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(plat::PressButton(rt60, 10135));
    plat::PumpMessages();
    return rt60;
  };
  plat::VirtualDutSettings noise;
  noise.gain = 0.0;
  noise.noiseRms = 0.05;
  page = measureThenRt60(noise);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kRt60NoDecayText);
  EXPECT_EQ(plat::GetDlgItemText(page, 110), "RT60 Truncated = no decay found");
  EXPECT_EQ(Rt60Results.truncated, 0.0f);

  plat::VirtualDutSettings noisy;
  ASSERT_TRUE(plat::VirtualDutPreset("reverb", &noisy));
  noisy.noiseRms = kRt60PageNoisyRms;
  page = measureThenRt60(noisy);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const std::string text = plat::ShownMessageBoxes()[0].text;
  const std::string head = "The noise before the cut lies only ";
  ASSERT_EQ(text.rfind(head, 0), 0u) << text;
  EXPECT_LT(std::atof(text.c_str() + head.size()), kRt60TruncateRangeDb) << text;
  EXPECT_GT(ShownMs(page, 110, "RT60 Truncated = "), 100.0);
}

TEST_F(Rt60PageTest, AbortDuringTheRunKeepsTheResultAndRefusalsChangeNothing) {
  RunReverb();
  plat::Hwnd page = ShowRt60Tab();
  ASSERT_TRUE(plat::PressButton(page, 10135));
  plat::PumpMessages();
  const std::string before = plat::GetDlgItemText(page, 110);
  const float kept = EnergyDecayCurves[kRt60DecayTru][100];
  // "Abort" is pressed while the integration runs: its click waits in the
  // queue and the run's poll takes it.
  plat::PostMessage(page, plat::Msg::Command, 10212, 0);
  ASSERT_TRUE(plat::PressButton(page, 10135));
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Process Aborted");
  EXPECT_EQ(plat::GetDlgItemText(page, 110), before);
  EXPECT_EQ(EnergyDecayCurves[kRt60DecayTru][100], kept);

  // A percentage outside 0..100 that no edit took is refused by the run.
  plat::ClearMessageBoxRecord();
  Rt60Settings.noiseTailPercent = -20;
  ASSERT_TRUE(plat::PressButton(page, 10135));
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kRt60PercentText);
  EXPECT_EQ(EnergyDecayCurves[kRt60DecayTru][100], kept);

  // An MLS shorter than 16k.
  plat::ClearMessageBoxRecord();
  plat::SetDlgItemText(page, 10184, "40");
  MlsSettings.length = 0;  // 8191
  ASSERT_TRUE(plat::PressButton(page, 10135));
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "RT60 Calculations Require MLS Length 16k or greater");
}

// The noise tail typed key by key and left with the Tab key: a text that is no whole percent
// says so and the text last left comes back whole, into the edit and the share the run reads.
TEST_F(Rt60PageTest, NoiseTailTextsAreReadWholeAndRefusedWhenLeft) {
  plat::Hwnd page = ShowRt60Tab();
  const struct {
    const char* typed;
    const char* shown;  // the value the message names; null: accepted
    const char* after;
    int32_t percent;
  } steps[] = {
      {"25", nullptr, "25", 25},       {"40x", "40x", "25", 25},     {"4.5", "4.5", "25", 25},
      {"abc", "abc", "25", 25},        {"", "", "25", 25},           {"nan", "nan", "25", 25},
      {"-1", "-1", "25", 25},          {"101", "101", "25", 25},     {"1e300", "1e+300", "25", 25},
      {"7 7", "7 7", "25", 25},        {"50000", "50000", "25", 25}, {"0", nullptr, "0", 0},
      {" 100 ", nullptr, " 100 ", 100},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string("typed \"") + s.typed + "\"");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, 10184, s.typed));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    if (s.shown == nullptr) {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    } else {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
                std::string("Noise Tail ") + s.shown + " Out Of Range (0-100 %)");
    }
    EXPECT_EQ(plat::GetDlgItemText(page, 10184), s.after);
    EXPECT_EQ(Rt60Settings.noiseTailPercent, s.percent);
  }
  Rt60Settings.noiseTailPercent = 40;
}

TEST(EnergyDecayLabels, LevelsAndTimesAsThePlotWritesThem) {
  // SPL resolution 5 and centre 90: row 0 reads 125, row 7 90, row 18 35.
  EXPECT_EQ(EnergyDecayLevelLabel(0, 90, 5), "125");
  EXPECT_EQ(EnergyDecayLevelLabel(7, 90, 5), "90");
  EXPECT_EQ(EnergyDecayLevelLabel(18, 90, 5), "35");
  EXPECT_EQ(EnergyDecayLevelLabel(0, 10000, 10), "1007");  // cut to 4 characters
  // Point 40 at 20 samples per point and 48 kHz: 800 samples, 16.7 ms.
  EXPECT_EQ(EnergyDecayTimeLabel(40, 20, 48000.0), "16.7");
  EXPECT_EQ(EnergyDecayTimeLabel(720, 320, 48000.0), "4800.0");
}

// The frame closed while the integration runs: the run ends at its next poll, without
// "Process Aborted", before the exit question; "Yes" frees the decay curves only then.
TEST_F(Rt60PageTest, ClosingTheProgramDuringARunEndsItBeforeTheTeardown) {
  RunReverb();
  plat::Hwnd page = ShowRt60Tab();
  testing::ExpectCloseStopsTheRunFirst([&] { ASSERT_TRUE(plat::PressButton(page, 10135)); });
}

// A menu command that closes the measurement screens ("Enclosure Design" closes every other
// workspace) arriving while the integration pumps the queue would free the decay curves under
// the run: the frame drops menu commands while a computation runs.
TEST_F(Rt60PageTest, MenuCommandsArriveNotInsideARun) {
  RunReverb();
  plat::Hwnd page = ShowRt60Tab();
  testing::ExpectMenuCommandsDroppedDuringTheRun(
      cmd::kEnclosureDesign, page, [&] { ASSERT_TRUE(plat::PressButton(page, 10135)); });
  EXPECT_NEAR(ShownMs(page, 110, "RT60 Truncated = "), 100.0, 2.0);
}

}  // namespace
}  // namespace kv
