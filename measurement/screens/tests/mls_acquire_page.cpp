// The MLS page in the running program: the menu command, the preferences'
// device lists, "Run MLS" through the virtual device, the impulse window's
// picture at the pixels its mapping predicts, its clicks and keys; and the
// page's own controls as the user types and clicks them.
#include "measurement/screens/mls_acquire_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "records/project_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/impulse_window.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/mixer.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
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

constexpr uint32_t kVkLeft = 0x25;
constexpr uint32_t kVkRight = 0x27;

class MlsPageTest : public MeasurementScreenTest {
 protected:
  // The virtual loopback chosen in both device lists of the preferences (which close the
  // measurement screen), then the screen again.
  void ChooseVirtualDevice() {
    ASSERT_NO_FATAL_FAILURE(ChooseVirtualLoopback());
    ASSERT_EQ(Preferences.waveInDevice, plat::VirtualLoopbackInDevice());
    ASSERT_EQ(Preferences.waveOutDevice, plat::VirtualLoopbackOutDevice());
  }

  static bool WaitForRun() { return MeasurementScreenTest::WaitForRun(60000); }

  std::string Text(int32_t id) { return plat::GetDlgItemText(page_, id); }
};

TEST_F(MlsPageTest, RunMlsOnTheWooferDrawsBothImpulsesWhereTheMappingPutsThem) {
  ChooseVirtualDevice();
  EXPECT_EQ(plat::GetClassName(page_), "TAB_MLS_Acquire");
  plat::Hwnd impulse = WindowHandle(kWinMlsImpulseResponse);
  ASSERT_NE(impulse, nullptr);
  ASSERT_NE(WindowHandle(kWinMlsFrequencyDomain), nullptr);
  plat::VirtualDutSettings woofer;
  ASSERT_TRUE(plat::VirtualDutPreset("woofer", &woofer));
  plat::SetVirtualDutSettings(woofer);
  KeepCurrentDriverAsHeld();

  ASSERT_TRUE(plat::PressButton(page_, 10102));
  ASSERT_TRUE(WaitForRun()) << MlsRunUnderWay() << MlsDeviceBusy() << " cycles "
                            << MlsRun.cycleCounter << " boxes " << plat::ShownMessageBoxes().size()
                            << " in " << (WaveIoState.waveIn != nullptr) << " out "
                            << (WaveIoState.waveOut != nullptr) << " "
                            << (plat::ShownMessageBoxes().empty()
                                    ? std::string()
                                    : plat::ShownMessageBoxes()[0].text);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_EQ(MlsRun.refPeakIndex, 100);
  EXPECT_TRUE(CurrentDriverEdited()) << "the measured SPL is the driver's unsaved work";

  const int32_t w = ChildClientSize[kWinMlsImpulseResponse].width;
  const int32_t h = ChildClientSize[kWinMlsImpulseResponse].height;
  const double d = (h - 40) / 18.0;
  const int32_t o = 0;
  // Ref: 16-bit loop-back, twice 320 x 10 % at index 60, stored as 0.01 x.
  const double vRef = 0.01 * 2.0 * 3200.0;
  const int32_t xRef = int32_t(60 + (60 - o) * (w - 80) / 750.0);
  const int32_t yRef = int32_t(20 + 4 * d - 0.025 * d * vRef);
  const PenEntry& refPen = CurvePenEntry(17);
  EXPECT_EQ(PaintedPixelOf(impulse, xRef, yRef), plat::Rgb(refPen.red, refPen.green, refPen.blue));
  // In: the woofer's peak at -6 dB, 48 samples (1 ms) after the Ref peak. The high-pass's
  // impulse is a delta less w0 / Q e^(-a t) (...) from t = 0 on; the device band-limited to
  // 0.45 of the rate, raised-cosine to half of it, keeps 2 (0.45 + 0.025) = 0.95 of the
  // delta's height and half of the step of w0 / (Q fs) there.
  const double inPeak = 2.0 * 3200.0 * std::pow(10.0, -6.0 / 20.0) *
                        (0.95 - 0.5 * 2.0 * M_PI * 60.0 / (0.7 * 48000.0));
  EXPECT_NEAR(ImpulseInChannel[60 + 48], inPeak, 0.005 * inPeak);
  const int32_t xIn = int32_t(60 + (108 - o) * (w - 80) / 750.0);
  const int32_t yIn = int32_t(20 + 9 * d - 0.05 * d * 0.01 * ImpulseInChannel[108]);
  const PenEntry& inPen = CurvePenEntry(16);
  EXPECT_EQ(PaintedPixelOf(impulse, xIn, yIn), plat::Rgb(inPen.red, inPen.green, inPen.blue));
  EXPECT_NE(plat::GetWindowText(impulse).find("Bin=52,"), std::string::npos)
      << plat::GetWindowText(impulse);
  // With both impulses on it, no label of the window runs into another, out of it or onto a
  // trace.
  plat::text_fit::ExpectTextsFit(impulse, "impulse after a run");
  plat::text_fit::ExpectTextsClearOfCurves(impulse, "impulse after a run");

  // A left click moves the window start to the sample under the column.
  const int32_t xClick = 60 + int32_t(std::ceil(200 * (w - 80) / 750.0));
  plat::SendMessage(impulse, plat::Msg::LButtonDown, 0, plat::MakeLParam(xClick, h / 2));
  EXPECT_EQ(ImpulseViewState.windowStart, 200);
  EXPECT_NE(plat::GetWindowText(impulse).find("Bin=200, Window=30000,"), std::string::npos);
  plat::SendMessage(impulse, plat::Msg::KeyDown, kVkRight, 0);
  plat::SendMessage(impulse, plat::Msg::KeyDown, kVkRight, 0);
  plat::SendMessage(impulse, plat::Msg::KeyDown, kVkLeft, 0);
  EXPECT_EQ(ImpulseViewState.windowStart, 201);
  EXPECT_EQ(ImpulseViewState.windowEnd, 30201);
  EXPECT_NE(plat::GetWindowText(impulse).find("Bin=201,"), std::string::npos);
  // The start cursor: an inverted line over the background at its column.
  const int32_t xCursor = 60 + 201 * (w - 80) / 750;
  plat::InvalidateWindow(impulse, true);
  const plat::Colour background = PaintedPixelOf(impulse, xCursor + 3, 25);
  EXPECT_EQ(PaintedPixelOf(impulse, xCursor, 25), plat::Colour(~background & 0xFFFFFF));
}

TEST_F(MlsPageTest, OpensWithTheDefaults) {
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10120), 5);
  EXPECT_EQ(plat::ListGetCaretIndex(page_, 10144), 2);
  EXPECT_EQ(Text(10232), "1");
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10158), 2);
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10148), 1);
  EXPECT_EQ(Text(10149), "30000");
  EXPECT_EQ(Text(10230), "625.000");
  EXPECT_EQ(Text(108), "Output = -20.0dB (10%)");
  EXPECT_EQ(Text(114), "Pre-emphasis OFF");
  EXPECT_EQ(Text(10189), "3.00");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10377));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10190));
  for (const plat::ClippedText& c : plat::FindClippedTexts(page_))
    ADD_FAILURE() << "control " << c.id << " clips \"" << c.text << "\" " << c.needed << " > "
                  << c.room;
}

TEST_F(MlsPageTest, OutputLevelCyclesAndWindowFieldsFollowWhatIsTyped) {
  ASSERT_TRUE(plat::DragSlider(page_, 10125, 0));
  EXPECT_EQ(Text(108), "Output = -140.0dB (0%)");
  ASSERT_TRUE(plat::DragSlider(page_, 10125, 95));
  for (int i = 0; i < 2; ++i)
    plat::SendMessage(page_, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollPageDown, 0),
                      reinterpret_cast<plat::LParam>(plat::GetDlgItem(page_, 10125)));
  EXPECT_EQ(MlsSettings.outputLevel, 100);
  EXPECT_EQ(Text(108), "Output = 0.0dB (100%)");

  // Cycles outside 1..10 are refused as the edit is left, the last count accepted back.
  const struct {
    const char* typed;
    int32_t stored;
    const char* shown;
  } cycles[] = {{"4", 4, "4"}, {"0", 4, "4"}, {"25", 4, "4"}, {"5x", 4, "4"}, {"10", 10, "10"}};
  for (const auto& c : cycles) {
    ASSERT_TRUE(plat::ReplaceText(page_, 10232, c.typed));
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, Text(10149)));  // the cycles edit left
    EXPECT_EQ(MlsSettings.cycleCount, c.stored) << c.typed;
    EXPECT_EQ(Text(10232), c.shown) << c.typed;
  }
  ASSERT_TRUE(plat::PressButton(page_, 10234));  // "Auto"
  ASSERT_TRUE(plat::ReplaceText(page_, 10232, "7"));
  EXPECT_EQ(MlsSettings.cycleCount, 1);

  // Width and time mirror each other at 48 kHz.
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "1000"));
  EXPECT_EQ(Text(10230), "20.8333");
  ASSERT_TRUE(plat::ReplaceText(page_, 10230, "20.8333"));
  EXPECT_EQ(Text(10149), "1000");
  // A time whose width the width edit would refuse sets none.
  ASSERT_TRUE(plat::ReplaceText(page_, 10230, "0"));
  EXPECT_EQ(Text(10149), "1000");

  ASSERT_TRUE(plat::ReplaceText(page_, 10228, "250"));
  EXPECT_EQ(Text(114), "Pre-emphasis ON");
  ASSERT_TRUE(plat::PressButton(page_, 10376));
  EXPECT_EQ(MlsSettings.matchedFilterMode, 2);
  for (int32_t id : {10377, 10374, 10375}) EXPECT_FALSE(plat::IsDlgButtonChecked(page_, id));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10376));
  ASSERT_TRUE(plat::PressButton(page_, 10193));  // "Show"
  EXPECT_TRUE(CurveSlotShown(kTimeWindowSlot));
  ASSERT_TRUE(plat::PressButton(page_, 10193));
  EXPECT_FALSE(CurveSlotShown(kTimeWindowSlot));
}

TEST_F(MlsPageTest, TheRateIsIgnoredWhileBusyAndTheDistanceBoxReadsTheStart) {
  WaveIoState.deviceBusy = 1;
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 2));
  EXPECT_EQ(MlsSettings.sampleRate, 5);
  WaveIoState.deviceBusy = 0;
  ImpulseViewState.windowStart = 100;
  char text[160];
  AcousticDistanceText(text, sizeof text);
  EXPECT_STREQ(text, "Acous. Distance: 34.400 cm,  1.0000 ms (Incl. Del)");
  ImpulseViewState.windowStart = 52;
  AcousticDistanceText(text, sizeof text);
  EXPECT_STREQ(text, "Acous. Distance: 0.000 cm,  0.0000 ms (Incl. Del)");
}

TEST_F(MlsPageTest, ThePopupCopiesTheScreenAndClearLeavesThePreviews) {
  plat::QueuePopupMenuChoice(9999);
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
  plat::PumpMessages();
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "Screen Copied");
  ShowCurveSlot(kRefPreviewSlot, true);
  MeasurementCurveSlots[kRefPreviewSlot][10] = 5.0f;
  MeasurementCurveSlots[3][10] = 5.0f;
  std::strcpy(SplLegends()[3], "MLS Sam=48kHz");
  // The project's measured system rows: values and their seven words.
  auto& rows = reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->curve_rows;
  for (ProjectPolarRow& r : rows) {
    std::fill(std::begin(r.values), std::end(r.values), 4.0f);
    std::fill(std::begin(r.words), std::end(r.words), 255.0f);
  }
  ASSERT_TRUE(plat::PressButton(page_, 10137));
  EXPECT_EQ(MeasurementCurveSlots[kRefPreviewSlot][10], 5.0f);
  EXPECT_TRUE(CurveSlotShown(kRefPreviewSlot));
  EXPECT_EQ(MeasurementCurveSlots[3][10], 0.0f);
  EXPECT_EQ(SplLegends()[3][0], '\0');
  for (const ProjectPolarRow& r : rows) {
    for (float v : r.values) ASSERT_EQ(v, 1e-16f);
    for (float w : r.words) ASSERT_EQ(w, 0.0f);
  }
}

// "KV Controls Mixer": a mixer that cannot be set up warns once as the page
// opens, and the page opens all the same; a mixer that can, or the user's own
// control of it, warns of nothing.
TEST_F(MlsPageTest, TheMixerSetUpWarnsWhenItFailsAndThePageOpensAllTheSame) {
  const struct {
    const char* name;
    int32_t kvControls;  // the preferences' radio: 1 "KV Controls Mixer"
    plat::MixerResult failOpen;
    bool warned;
  } cases[] = {{"failing mixer", 1, 5, true},
               {"mixer without lines", 1, 0, false},
               {"the user's mixer", 0, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<plat::MixerDeviceModel> mixers(1);
    mixers[0].failOpen = c.failOpen;
    plat::SetMixerModelForTest(&mixers);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
    plat::PumpMessages();
    plat::Hwnd prefs = WindowHandle(kWinSystemPreferences);
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(plat::PressButton(prefs, c.kvControls == 1 ? kIdKvControlsMixer
                                                            : kIdYouControlMixer));
    ASSERT_EQ(Preferences.mixerControl, c.kvControls);
    plat::SendMessage(prefs, plat::Msg::Close, 0, 0);
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
    OpenMeasurementScreen();
    const auto& boxes = plat::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(boxes[0].text, kMixerWarningText);
      EXPECT_EQ(boxes[0].title, "Kelvanora Message");
      EXPECT_EQ(boxes[0].icon, plat::MbIcon::Warning);
    }
    EXPECT_EQ(Text(10149), "30000");  // initialisation went on
    EXPECT_EQ(Text(10189), "3.00");
    plat::SetMixerModelForTest(nullptr);
  }
}

// What the user set on the MLS and sweep pages comes back with the
// preferences at the next start, before either page opens: the MLS length,
// the delay read (a float of its own), the sweep's rate and length.
TEST_F(MlsPageTest, KeptSettingsComeBackAtTheNextStartBeforeAnyPageOpens) {
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 4));  // "131071"
  ASSERT_TRUE(plat::ReplaceText(page_, 10189, "2.75"));
  plat::Hwnd container = WindowHandle(kWinTabMlsControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 1));  // "ESS"
  plat::PumpMessages();
  plat::Hwnd ess = MeasurementTabPage;
  ASSERT_TRUE(plat::SelectRow(ess, 10120, 0));  // "44100"
  ASSERT_TRUE(plat::SelectRow(ess, 10144, 2));  // "262144"
  // Closing the frame writes the preferences; "No" keeps the program running.
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  plat::SendMessage(FrameWindow, plat::Msg::Close, 0, 0);
  plat::PumpMessages();
  ASSERT_TRUE(std::filesystem::exists(PreferencesPath()));
  Stop();
  MlsSettings = MlsAcquisitionSettings{};
  EssSettings = EssAcquisitionSettings{};
  Start();
  EXPECT_TRUE(MlsSettingsLoaded);
  EXPECT_EQ(MlsSettings.length, 4);
  EXPECT_EQ(EssSettings.rateIndex, 0);
  EXPECT_EQ(EssSettings.lengthIndex, 2);
  EXPECT_EQ(DelayReadMs(*PreferencesRecordPtr), 2.75f);
  EXPECT_EQ(Preferences.integerSettings[kVolterraSetting1], 3);  // 948 keeps its own value
  OpenMeasurementScreen();
  EXPECT_EQ(plat::ListGetCaretIndex(page_, 10144), 4);
  EXPECT_EQ(Text(10189), "2.75");
}

// "Exit" chosen while a run is under way goes the way of the frame's close: the run's streams
// are closed and the device freed before the teardown frees the buffers they play and record.
TEST_F(MlsPageTest, ExitDuringARunClosesTheStreamsBeforeTheTeardown) {
  ChooseVirtualDevice();
  plat::SetVirtualPacing(plat::VirtualPacing::RealTime);  // the run outlasts the menu command
  ASSERT_TRUE(plat::PressButton(page_, 10102));  // "Run MLS"
  ASSERT_TRUE(MlsDeviceBusy());
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExit));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, std::string(kExitQuestion));
  EXPECT_TRUE(TeardownDone());
  EXPECT_FALSE(MlsDeviceBusy());
  plat::PumpMessages();  // nothing of the run arrives any more
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
}

}  // namespace
}  // namespace kv
