// What a sweep measured is what it excited: "Export SPL" after a sweep's "IR -> SPL" writes the
// grid points below the sweep's stop frequency (which lies below the Nyquist frequency at every
// rate), every one of them, and none of the points between that stop and the Nyquist frequency,
// which the sweep never excited.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "measurement/processing/ess_settings.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kRun = 10102;
constexpr int32_t kIrToSpl = 10151;
constexpr int32_t kExportSpl = 10176;
constexpr int32_t kRateList = 10120;
constexpr int32_t kLengthList = 10144;

class EssMeasuredBand : public EssScreenTest {
 protected:
  bool Press(int32_t id) {
    const bool pressed = plat::PressButton(page_, id);
    plat::PumpMessages();
    return pressed;
  }
  void ShowTab(int32_t tab) {
    ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabMlsControl), kContainerTabControlId, tab));
    plat::PumpMessages();
    page_ = MeasurementTabPage;
    ASSERT_NE(page_, nullptr);
  }
  // The frequencies of the rows "Export SPL" writes.
  std::vector<double> ExportedFrequencies(const std::string& name) {
    const std::string path = folder_ + "/" + name;
    plat::QueueFileAnswer(path);
    EXPECT_TRUE(Press(kExportSpl));
    std::ifstream file(path, std::ios::binary);
    std::vector<double> rows;
    std::string line;
    while (std::getline(file, line)) rows.push_back(std::atof(line.c_str()));
    return rows;
  }
  // How many grid points lie below `hz`.
  static size_t PointsBelow(double hz) {
    size_t k = 0;
    while (k < size_t(kGridPoints) && FrequencyGrid[k] < hz) ++k;
    return k;
  }
};

TEST_F(EssMeasuredBand, ASweepExportsTheBandItExcitedAtEveryRate) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ShowTab(1);
  // The stop frequencies of the sweep generator, 21.5, 23.5 and 47.5 kHz, each below the rate's
  // Nyquist frequency by more than a grid step.
  constexpr double kStops[] = {21500.0, 23500.0, 47500.0};
  for (int32_t rate : {0, 1, 2}) {
    SCOPED_TRACE(kEssRateTexts[rate]);
    const double nyquist = EssRateHz(rate) / 2.0;
    ASSERT_GT(FrequencyGrid[749], nyquist) << "the grid reaches past the Nyquist frequency";
    ASSERT_LT(PointsBelow(kStops[rate]), PointsBelow(nyquist));
    ASSERT_TRUE(plat::SelectRow(page_, kRateList, rate));
    ASSERT_TRUE(plat::SelectRow(page_, kLengthList, 0));
    ASSERT_TRUE(Press(kRun));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); },
                                        120000));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(kIrToSpl));
    ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
    const std::vector<double> rows = ExportedFrequencies("sweep.txt");
    ASSERT_EQ(rows.size(), PointsBelow(kStops[rate]));
    EXPECT_LT(rows.back(), kStops[rate]);
  }
}

}  // namespace
}  // namespace kv
