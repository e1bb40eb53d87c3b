// A start whose preferences file holds measurement page texts no edit would take: each is
// refused as the program starts, with a message naming the field and its range, the built-in
// text in its place; the MLS page then measures the identity device at its closed-form level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/driver_record.h"
#include "resources/command_ids.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

class StartupMeasurementTexts : public testing::StartedProgram {
 protected:
  void PutText(size_t offset, size_t size, const char* text) {
    PutPreferencesText(offset, size, text);
  }
  static std::vector<std::string> Messages() {
    return plat::ShownMessageTexts();
  }
};

TEST_F(StartupMeasurementTexts, BadTextsInThePreferencesAreRefusedAndTheDefaultsMeasure) {
  ASSERT_NO_FATAL_FAILURE(WriteFirstPreferences());
  PutText(offsetof(PreferencesRecord, windowTexts[0]), 11, "nan");   // the pulse delay
  PutText(offsetof(PreferencesRecord, windowTexts[1]), 11, "48 0");  // the window width
  PutText(offsetof(PreferencesRecord, spareText), 21, "1e300");      // "Add dB"

  plat::ClearMessageBoxRecord();
  ASSERT_NE(Start(), nullptr);
  plat::PumpMessages();
  const std::vector<std::string> shown = Messages();
  for (const char* message : {"Pulse Delay nan Out Of Range (-99.999999-999.999999 ms)",
                              "Window Width 48 0 Out Of Range (16-262143 samples)",
                              "Add dB 1e+300 Out Of Range (-200-200 dB)"})
    EXPECT_EQ(std::count(shown.begin(), shown.end(), message), 1) << message;
  EXPECT_STREQ(MlsSettings.pulseDelayText, "0.0");
  EXPECT_STREQ(MlsSettings.windowWidthText, "30000");
  EXPECT_STREQ(MlsSettings.addDbText, "0.0");

  // The MLS page through its menu command, the identity device, 24-bit words at level 10, a
  // rectangular window of the default 30,000 samples: the impulse is twice the played peak,
  // 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.2777 dB at every frequency.
  plat::VirtualDutSettings device;
  ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
  plat::SetVirtualDutSettings(device);
  plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
  Preferences.sampleWidth = 1;
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
  plat::PumpMessages();
  const plat::Hwnd page = MeasurementTabPage;
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetDlgItemText(page, 10147), "0.0");    // the pulse delay
  EXPECT_EQ(plat::GetDlgItemText(page, 10149), "30000");  // the width
  EXPECT_EQ(plat::GetDlgItemText(page, 10170), "0.0");    // "Add dB"
  ASSERT_TRUE(plat::SelectRow(page, 10120, 5));  // 48000 Hz
  ASSERT_TRUE(plat::SelectRow(page, 10144, 3));  // 65535 points
  ASSERT_TRUE(plat::SelectRow(page, 10158, 5));  // no smoothing
  ASSERT_TRUE(plat::SelectRow(page, 10148, 2));  // "Rectangular"
  ASSERT_TRUE(plat::DragSlider(page, 10125, 10));
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, 10102));  // "Run MLS"
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return !MlsRunUnderWay() && !MlsDeviceBusy(); },
                                      300000));
  ASSERT_NE(CurrentDriverRecord, nullptr);
  std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
  ASSERT_TRUE(plat::PressButton(page, 10151));  // "IR -> SPL"
  plat::PumpMessages();
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const double level = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);
  ASSERT_NEAR(level, 76.2777, 1e-4);
  int32_t at1k = 0;
  while (at1k < kGridPoints - 1 && FrequencyGrid[at1k] < 1000.0f) ++at1k;
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[at1k], level, 0.05);
  plat::SetVirtualPacing(plat::VirtualPacing::RealTime);
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
}

}  // namespace
}  // namespace kv
