// Fixture of the phase extraction and fit tests: the stores of the
// Hilbert-Bode fixture plus the measurement buffers, an MLS of order 16 at
// 48 kHz with rectangular windows as the last run, and the synthetic driver:
// a unit impulse at sample 52 on the reference channel and, on the
// measurement channel, a second-order high-pass at 100 Hz and a second-order
// low-pass at 3 kHz (Q 0.707 each) computed by the difference equations of
// their bilinear transforms, placed at sample 55 and delayed by 0.02 ms more
// by a phase ramp.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/solver/minimum_phase_state.h"
#include "dsp/solver/tests/hbt_fixture.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"
#include "dsp/solver/phase_methods.h"
#include "dsp/solver/tests/phase_fit_driver.h"
#include "records/driver_record.h"
#include "records/record_text.h"

namespace kv {
namespace {

class PhaseFitTest : public HbtDriverTest {
 public:
  static void SetUpTestSuite() {
    HbtDriverTest::SetUpTestSuite();
    ASSERT_EQ(AllocateMeasurementBuffers(), 0);
  }
  static void TearDownTestSuite() {
    FreeMeasurementBuffers();
    HbtDriverTest::TearDownTestSuite();
  }
  void SetUp() override {
    HbtDriverTest::SetUp();
    MinimumPhaseScreen = MinimumPhaseExtractionState{};
    SetPhaseFitMlsRun();
    EssRun = EssRunState{};
    ImpulseViewState = ImpulseView{};
    WriteSyntheticDriver();
  }

  // The two channels of the synthetic driver (reference gain `refGain`).
  void WriteSyntheticDriver(double refGain = 1.0) { WritePhaseFitChannels(refGain); }

  // The frequency the measured curve's point j stands at: its own.
  static double PointFrequency(int32_t j) { return FrequencyGrid[j]; }
};

// The synthetic driver with its tails at its own corners and roll-offs, a
// 0.005 ms time step and the window start at 52, as the methods read them.
class PhaseMethodTest : public PhaseFitTest {
 protected:
  void SetUp() override {
    PhaseFitTest::SetUp();
    DriverRecord& d = *CurrentDriverRecord;
    CopyFieldText(d.transfer_function_texts[3], "100.0");
    CopyFieldText(d.transfer_function_texts[2], "12.0");
    CopyFieldText(d.transfer_function_texts[1], "3000.0");
    CopyFieldText(d.transfer_function_texts[0], "12.0");
    CopyFieldText(d.parameters.efficiency, "90.0");
    MinimumPhaseScreen.timeStepMs = 0.005f;
    ImpulseViewState.windowStart = 52;
    ReadMinimumPhaseIndexes();
    PhaseMethodDisplayHooks = PhaseMethodDisplay{};
  }

 public:
  // The screen and the driver's tails as a user first meets them (From 200 Hz, To 5500 Hz, a
  // 0.001 ms step, the constraint 40; HP stop 120 Hz at 12 dB/oct, LP start 5500 Hz at 50
  // dB/oct), with the HP stop at `hpStop`.
  static void UserDefaults(const char* hpStop, const char* lpStart = "5500.0") {
    MinimumPhaseScreen = MinimumPhaseExtractionState{};
    DriverRecord& d = *CurrentDriverRecord;
    CopyFieldText(d.transfer_function_texts[0], "50.0");
    CopyFieldText(d.transfer_function_texts[1], lpStart);
    CopyFieldText(d.transfer_function_texts[2], "12.0");
    CopyFieldText(d.transfer_function_texts[3], hpStop);
    ReadMinimumPhaseIndexes();
  }

  // An analog driver's impulse at `rate`, as a sound card records it, placed at `place` samples.
  static void WriteAnalog(const std::vector<PhaseFitAnalogSection>& sections, double place,
                          double rate) {
    const std::vector<float> channel =
        PhaseFitAnalogImpulse(sections, place, 2 * kPhaseFitPoints, rate);
    std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
    std::copy(channel.begin(), channel.end(), ImpulseInChannel);
  }

  // The place a method found at `rate`: its start sample plus its delay.
  static double FoundPlace(double rate = kPhaseFitRate) {
    const float* row = MinimumPhaseScreen.summary[0];
    return row[kSweepBin] + row[kSweepDelay] * rate / 1000.0;
  }
};

}  // namespace
}  // namespace kv
