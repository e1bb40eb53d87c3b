// The turntable page's time window against the piston on the virtual loopback: the piston's
// filter delays its impulse by 1,023 samples, so the measured peak lies at 60 + 1,023 = 1,083
// (the page puts the reference's peak at 60). A window from sample 52 that ends before it is
// refused, by "IR -> SPL" and by "IRs -> SPLs", with a message naming the peak and the window's
// samples, and the driver record and the project's polar rows stay byte for byte; a window that
// holds it converts and reads the piston's level on axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "directivity/processing/turntable_link.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_settings.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::turntable_window_check_test {
namespace {

using TurntableWindowTest = TurntableTabTest;

TEST_F(TurntableWindowTest, AWindowThatMissesThePistonsPeakIsRefusedAndTheRowsStay) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("piston"));
  ASSERT_EQ(InPeak(), 60 + plat::kPistonFirDelay);
  Press(10636);  // "Save At Angle": the capture is the set's 0-degree slot
  const char* retry = "\nPlease Re-position OR Widen The Time Window";
  struct Case {
    const char* width;
    std::string message;
  };
  const Case cases[] = {
      {"16", std::string("The Impulse Peak At Sample 1083 Lies Outside The Time Window (Samples "
                         "52 To 67)") + retry},
      {"500", std::string("The Impulse Peak At Sample 1083 Lies Outside The Time Window (Samples "
                          "52 To 551)") + retry},
      {"1031", std::string("The Impulse Peak At Sample 1083 Lies Outside The Time Window (Samples "
                           "52 To 1082)") + retry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("width ") + c.width);
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, c.width));
    const std::vector<uint8_t> before = RecordBytes();
    for (int32_t button : {10151, 10640}) {  // "IR -> SPL", "IRs -> SPLs"
      plat::ClearMessageBoxRecord();
      Press(button);
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << button;
      EXPECT_TRUE(RecordBytes() == before) << button;
    }
  }
  // One sample more holds the peak: the set converts, row 0 is written, and the angles not
  // saved are named.
  const std::vector<uint8_t> before = RecordBytes();
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "1032"));
  plat::ClearMessageBoxRecord();
  Press(10640);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "No Impulse Saved At 5 To 360 Degrees\nThose Angles Were Left Out"});
  EXPECT_FALSE(RecordBytes() == before);
  // On axis the piston reads the identity's level, twice the played peak (24-bit words, level
  // 10: 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.28 dB), less up to 0.15 dB that the grid's
  // mean of complex bins loses on an impulse 1,083 samples late (each bin turned
  // 2 pi 1,083 / 65,536 = 0.10 rad from the last).
  const double level = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);
  for (double f : {200.0, 1000.0, 5000.0})
    EXPECT_NEAR(Project().turntable.horizontal_db[0][PointAt(f)], level, 0.15) << f;
}

}  // namespace
}  // namespace kv::turntable_window_check_test
