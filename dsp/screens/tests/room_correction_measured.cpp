// The room correction's measured curve end to end: an MLS run on the virtual woofer, "IR ->
// SPL" with the left channel selected, and the left block of the record holding the measured
// SPL less its mean over 200 Hz .. 2 kHz, which the "Digital Room Correction" window draws
// where its scale puts it and the design then inverts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/screens/room_correction_plot.h"
#include "dsp/solver/room_correction_solve.h"
#include "dsp/screens/tests/design_plot_test_support.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/clipboard.h"
#include "records/room_store.h"
#include "store/preferences.h"

namespace kv::room_correction_measured_test {
namespace {

class RoomCorrectionMeasured : public MeasurementScreenTest {};

TEST_F(RoomCorrectionMeasured, AWooferRunFillsTheLeftChannelAndTheWindowDrawsIt) {
  ASSERT_NE(RoomCorrection, nullptr);
  RoomCorrection->leftChannel = 1;
  RoomCorrection->rightChannel = 0;
  RoomCorrection->bothChannels = 0;
  const std::vector<float> right(RoomCorrection->Block(kRoomRight, kRoomSpl),
                                 RoomCorrection->Block(kRoomRight, kRoomSpl) + kRoomCurvePoints);
  ASSERT_NO_FATAL_FAILURE(ChooseDevice("woofer"));
  ASSERT_NO_FATAL_FAILURE(RunMls());
  plat::Hwnd tabs = TabHostControl[kWinMlsFrequencyDomain];
  ASSERT_TRUE(plat::SelectRow(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs), kMlsPageMikePreamp));
  plat::PumpMessages();
  ASSERT_TRUE(plat::PressButton(page_, 10151));  // "IR -> SPL"
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // The measured level less its mean over the grid points strictly between 200 Hz and 2 kHz.
  const float* measured = CurrentDriverRecord->curves.spl_db;
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (FrequencyGrid[i] > 200.0f && FrequencyGrid[i] < 2000.0f) sum += measured[i], ++count;
  ASSERT_GT(count, 100);
  const double mean = sum / count;
  const float* left = RoomCorrection->Block(kRoomLeft, kRoomSpl);
  for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_NEAR(left[i], measured[i] - mean, 1e-3) << i;
  EXPECT_TRUE(std::equal(right.begin(), right.end(), RoomCorrection->Block(kRoomRight, kRoomSpl)));
  // The woofer's high-pass at 60 Hz (Q 0.7): 30 Hz lies about 12 dB below the band.
  const int32_t p30 = MeasurementScreenTest::PointAt(30.0),
                p1k = MeasurementScreenTest::PointAt(1000.0);
  EXPECT_NEAR(left[p30] - left[p1k], 20.0 * std::log10(0.25 / std::hypot(1.0 - 0.25, 0.5 / 0.7)),
              1.0);

  // The window draws it: SPL alone, at y = 20 + 7u - 0.2 u S.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDigitalRoomCorrection));
  plat::PumpMessages();
  const plat::Hwnd window = WindowHandle(kWinRoomCorrectionPlot);
  ASSERT_NE(window, nullptr);
  RoomCorrection->plotHbtSpl = 0;
  plat::InvalidateWindow(window);
  plat::UpdateWindow(window);
  plat::PumpMessages();
  const plat::Image picture = plat::CaptureClientArea(window);
  const int32_t w = ChildClientSize[kWinRoomCorrectionPlot].width;
  const int32_t h = ChildClientSize[kWinRoomCorrectionPlot].height;
  ASSERT_EQ(picture.Width(), w);
  const double u = (h - 40) / 18.0;
  for (int32_t j : {p30, p1k}) {
    const int32_t y = int32_t(20.0 + 7.0 * u - 0.2 * u * left[j]);
    EXPECT_EQ(picture.Pixel(design_plot_test::Column(j, w), y), plat::Rgb(255, 0, 255))
        << FrequencyGrid[j] << " Hz";
  }
}

}  // namespace
}  // namespace kv::room_correction_measured_test
