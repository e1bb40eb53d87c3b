// The roads of the turntable page that set the rate and length of the record: "Load IRs" of an
// IR set and "Use Saved IR" of a saved capture, each measured at 96 kHz with 32,767 points,
// which hold (2^15 - 1) / 96,000 s = 341.3229 ms. The MLS page's long window of 400 ms, taken
// at 48 kHz (682.6 ms), comes down to 341.32 ms and the page says so as a pick of that rate
// does; the lists show the rate and length, the time field the width's 30,000 samples as
// 312.5 ms; the MLS page's settings then save and load back without a word. Both roads once
// set the rate and length and said nothing: the long window stayed at 400 ms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_settings.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "shell/tab_pages.h"

namespace kv::turntable_record_fits_test {
namespace {

constexpr int32_t kRate = 10120, kLength = 10144, kTime = 10230, kRun = 10102;
constexpr int32_t kSavedIr = 10199, kSaveIrs = 10638, kLoadIrs = 10639;
constexpr int32_t kMlsLong = 10401, kMlsShort = 10402, kMlsSaveIr = 10196;
constexpr int32_t kMlsSaveSettings = 10000, kMlsLoadSettings = 10001;
const char* const kFitted = "Long Window 400 Out Of Range (1-341.323 ms): Now 341.32 ms";

class TurntableRecordFits : public TurntableTabTest {
 protected:
  // The MLS page's right-click menu command `id`.
  static void MlsPopup(int32_t id) {
    plat::QueuePopupMenuChoice(id);
    plat::SendMessage(MeasurementTabPage, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
    plat::PumpMessages();
  }
  // On the MLS page: 48 kHz and a long window of 400 ms typed and left, nothing said; then the
  // turntable page again, its time field at 48 kHz.
  void BackTo48kHzAnd400Ms() {
    const plat::Hwnd mls = ShowMeasurementTab(0);
    ASSERT_NE(mls, nullptr);
    ASSERT_TRUE(plat::SelectRow(mls, kRate, 5));
    ASSERT_TRUE(plat::ReplaceText(mls, kMlsLong, "400.0"));
    ASSERT_TRUE(plat::ReplaceText(mls, kMlsShort, "2.0"));  // the long window's edit left
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
    ASSERT_EQ(plat::ComboGetCurSel(page_, kRate), 5);
    ASSERT_EQ(plat::GetDlgItemText(page_, kTime), "625.000");
  }
  // What a road to 96 kHz and 32,767 points leaves: the message, the lists, the window, the time.
  void ExpectFittedTo96kHz() {
    EXPECT_EQ(Messages(), std::vector<std::string>{kFitted});
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(MlsRateHz(MlsSettings), 96000u);
    EXPECT_EQ(MlsSettings.length, 2);
    EXPECT_EQ(plat::ComboGetCurSel(page_, kRate), 6);
    EXPECT_EQ(plat::ListGetCurSel(page_, kLength), 2);
    EXPECT_STREQ(MlsSettings.longWindowText, "341.32");
    EXPECT_EQ(plat::GetDlgItemText(page_, kTime), "312.500");
  }
};

TEST_F(TurntableRecordFits, AnIrSetAndASavedCaptureBringTheWindowsInsideTheirRecordAndSaySo) {
  const std::string set = folder_ + "/fits.ans", capture = folder_ + "/fits.res";
  ASSERT_NO_FATAL_FAILURE(ChooseDevice("identity"));
  Preferences.sampleWidth = 1;  // after the preferences' dialog, which sets it from its own
  // The capture, measured on the MLS page and saved there.
  ASSERT_NE(ShowMeasurementTab(0), nullptr);
  ASSERT_EQ(MlsSettings.length, 2);  // "32767"
  ASSERT_TRUE(plat::SelectRow(MeasurementTabPage, kRate, 6));  // "96000"
  ASSERT_EQ(Messages(), std::vector<std::string>{kFitted});
  plat::ClearMessageBoxRecord();
  ASSERT_NO_FATAL_FAILURE(RunMls());
  plat::QueueFileAnswer(capture);
  ASSERT_TRUE(plat::PressButton(MeasurementTabPage, kMlsSaveIr));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  // The IR set, saved on the turntable page.
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_EQ(plat::ComboGetCurSel(page_, kRate), 6);
  plat::QueueFileAnswer(set);
  Press(kSaveIrs);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];

  {
    SCOPED_TRACE("Load IRs");
    ASSERT_NO_FATAL_FAILURE(BackTo48kHzAnd400Ms());
    plat::QueueFileAnswer(set);
    Press(kLoadIrs);
    ExpectFittedTo96kHz();
  }
  {
    SCOPED_TRACE("Use Saved IR");
    ASSERT_NO_FATAL_FAILURE(BackTo48kHzAnd400Ms());
    Press(kSavedIr);
    plat::QueueFileAnswer(capture);
    Press(kRun);
    ASSERT_TRUE(WaitForRun());
    ExpectFittedTo96kHz();
  }
  // The MLS page shows the window, and its settings save and load back without a word.
  const plat::Hwnd mls = ShowMeasurementTab(0);
  ASSERT_NE(mls, nullptr);
  EXPECT_EQ(plat::GetDlgItemText(mls, kMlsLong), "341.32");
  const std::string settings = folder_ + "/fits.mes";
  plat::QueueFileAnswer(settings);
  MlsPopup(kMlsSaveSettings);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  plat::QueueFileAnswer(settings);
  MlsPopup(kMlsLoadSettings);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_STREQ(MlsSettings.longWindowText, "341.32");
  EXPECT_EQ(MlsRateHz(MlsSettings), 96000u);
}

}  // namespace
}  // namespace kv::turntable_record_fits_test
