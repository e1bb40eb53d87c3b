// The level meter of the MLS, ESS and turntable pages as the measurement screen shows it: each
// page's meter read from the page's picture over its area (control 10128), Ref on the left and
// In on the right, for peaks at full scale, 6 dB below it and silence, against the count the
// meter's rule gives (level = peak / 904; segment k lit from level 2k): every one of the 18
// segments stands inside the area, the top one lit at full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "numerics/tests/level_meter_reading.h"
#include "platform/clipboard.h"

namespace kv {
namespace {

constexpr int32_t kMeterId = 10128;
constexpr double kFullScale = 32767.0;  // a 16-bit peak
constexpr double kMeterFullScale = 904.0;

class LevelMeterPagesTest : public MeasurementScreenTest {};

TEST_F(LevelMeterPagesTest, EachPageShowsEverySegmentAndTheLitCountOfItsPeaks) {
  struct PageCase {
    int32_t tab;
    const char* name;
    bool ess;  // the sweep page keeps its own peaks and scale
  };
  const PageCase pages[] = {{0, "TAB_MLS_Acquire", false},
                            {1, "TAB_ESS_Acquire", true},
                            {9, "TAB_MLS_Turntable", false}};
  const double sixDbDown = kFullScale * std::pow(10.0, -6.0 / 20.0);
  const double peaks[][2] = {{kFullScale, sixDbDown}, {sixDbDown, kFullScale}, {0.0, 0.0}};
  for (const PageCase& p : pages) {
    SCOPED_TRACE(p.name);
    const plat::Hwnd page = ShowMeasurementTab(p.tab);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(plat::GetClassName(page), p.name);
    const plat::Rect area = plat::GetWindowRect(plat::GetDlgItem(page, kMeterId));
    ASSERT_GE(area.Width(), kLevelMeterWidth) << "both columns inside the area";
    for (const auto& peak : peaks) {
      SCOPED_TRACE(::testing::Message() << "Ref " << peak[0] << ", In " << peak[1]);
      if (p.ess) {
        EssRun.meterScale = float(1.0 / kMeterFullScale);
        EssRun.refPeakLevel = float(peak[0]);
        EssRun.inPeakLevel = float(peak[1]);
      } else {
        MlsRun.meterDivisor = float(kMeterFullScale);
        MlsRun.refPeakLevel = float(peak[0]);
        MlsRun.inPeakLevel = float(peak[1]);
      }
      plat::InvalidateWindow(page, true);
      plat::UpdateWindow(page);
      plat::PumpMessages();
      const plat::Image image = plat::CaptureClientArea(page);
      for (int32_t column = 0; column < 2; ++column) {
        SCOPED_TRACE(column == 0 ? "Ref" : "In");
        const auto seen = testing::MeterColumn(image, area.left + kLevelMeterColumnLeft[column],
                                               area.top, area.bottom);
        EXPECT_EQ(testing::LitSegments(seen),
                  testing::ExpectedLitSegments(peak[column] / kMeterFullScale));
        if (seen.size() == size_t(kLevelMeterSegments)) {
          EXPECT_GE(seen.back().top - 1, area.top) << "the top segment inside the area";
          EXPECT_LE(seen.front().bottom + 1, area.bottom);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kv
