// The extraction from the impulses a real MLS run leaves: the virtual
// "woofer" (a second-order high-pass at 60 Hz, Q 0.7, -6 dB, 1 ms late)
// measured through the loop-back device, its phase against the closed form of
// that digital section once the start sample takes out the millisecond.
#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/solver/minimum_phase_state.h"
#include "dsp/solver/phase_extraction.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/tests/mls_run_fixture.h"
#include "numerics/time_windows.h"
#include "records/driver_record.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

using PhaseExtractionMlsRun = testing::MlsRunTest;

TEST_F(PhaseExtractionMlsRun, TheWoofersPhaseOnceItsMillisecondIsTakenOut) {
  plat::VirtualDutSettings woofer;
  ASSERT_TRUE(plat::VirtualDutPreset("woofer", &woofer));
  plat::SetVirtualDutSettings(woofer);
  MlsSettings.length = 3;  // order 16 at 48 kHz
  ASSERT_TRUE(RunSpl());
  ASSERT_NE(MlsRun.refPeakIndex, 0);
  ASSERT_NE(MlsRun.inPeakIndex, 0);

  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 5;
  ComputeSystemFrequencyGrid(4, 5, 800);
  MinimumPhaseScreen = MinimumPhaseExtractionState{};
  MlsSettings.windowType = kWindowRectangular;
  MlsSettings.mikeCalibrationOn = MlsSettings.preampCalibrationOn = 0;
  SmoothingSpan = 0;
  GenerateMlsTimeWindows();
  // The reference is read from 52; the woofer's response starts 48 samples
  // after the reference's impulse, so a start of 52 + 48 leaves no delay.
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, 100, 0.0f), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // The stated device: s^2 / (s^2 + s / Q + 1), s = j f / 60 Hz, Q 0.7.
  auto woofer60 = [](double f) {
    const std::complex<double> s(0.0, f / 60.0);
    return s * s / (s * s + s / 0.7 + 1.0);
  };
  const DriverRecord& rec = *CurrentDriverRecord;
  const int32_t at1k = MinimumPhaseGridIndex(1000.0f);
  for (int32_t j = 1; j < kGridPoints; j += 5) {
    const double f = FrequencyGrid[j];
    if (f < 100.0 || f > 10000.0) continue;
    const double expected = std::arg(woofer60(f)) * 180.0 / std::numbers::pi;
    ASSERT_NEAR(std::remainder(rec.curves.spl_phase[j] - expected, 360.0), 0.0, 3.0) << f;
    // The level's shape: relative to 1 kHz as the section's.
    const double shape = 20.0 * std::log10(std::abs(woofer60(f)) / std::abs(woofer60(1000.0)));
    ASSERT_NEAR(rec.curves.spl_db[j] - rec.curves.spl_db[at1k], shape, 0.3) << f;
  }
}

}  // namespace
}  // namespace kv
