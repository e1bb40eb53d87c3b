// The stores, a zeroed driver record and the 20 Hz to 20 kHz grid, for the
// post-processing computations.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>

#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/hbt_transform.h"
#include "measurement/processing/mls_settings.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

inline Complex HighPass2(double f, double f0, double q) {
  const Complex s{0.0, f / f0};
  // At f = f0, s is j and s * s is -1, so the quotient is -1 / (j / q) = j q: a gain of q at +90
  // degrees.
  return s * s / (s * s + s / q + 1.0);
}
inline Complex LowPass2(double f, double f0, double q) {
  const Complex s{0.0, f / f0};
  // At f = f0 this is -j q, the exact opposite of HighPass2, so the two summed cancel there.
  return 1.0 / (s * s + s / q + 1.0);
}

class PostProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    ASSERT_EQ(AllocateMeasurementBuffers(), 0);
    InitPreferenceWorkingValues();
    // The codes are globals that outlive the fixture, so they are kept here for TearDown to put
    // back.
    savedCodes_[0] = FrequencyRangeCodes[0];
    savedCodes_[1] = FrequencyRangeCodes[1];
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    ComputeSystemFrequencyGrid(4, 5, 800);
    std::fill(std::begin(CurveRings), std::end(CurveRings), 0);
    driver_ = CurrentDriverRecord;
    ASSERT_NE(driver_, nullptr);
    driver_->curves = DriverRecordCurves{};
    driver_->spl_complex_valid = driver_->transform_state = driver_->impedance_complex_valid = 0;
    PostProcessTexts = PostProcessTextSet{};
  }
  void TearDown() override {
    FrequencyRangeCodes[0] = savedCodes_[0];
    FrequencyRangeCodes[1] = savedCodes_[1];
    FreeMeasurementBuffers();
    FreeGlobalBuffers();
  }

  // The driver's SPL (90 dB + level of h) and phase (degrees) of a system.
  void PutResponse(const std::function<Complex(double)>& h) {
    // A gain of 1 gives 90 dB and 0.5 gives 83.98 dB, while the real and imaginary parts carry h
    // without the 90 dB. h must not return 0, whose logarithm is minus infinity. The valid flags
    // stay 0 as SetUp left them.
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const Complex v = h(FrequencyGrid[i]);
      driver_->curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(v)));
      driver_->curves.spl_phase[i] = float(std::arg(v) * 180.0 / kPi);
      driver_->curves.spl_real[i] = float(v.real());
      driver_->curves.spl_imag[i] = float(v.imag());
    }
  }

  DriverRecord* driver_ = nullptr;
  int32_t savedCodes_[2] = {};
};

// Difference of two angles in degrees, folded into -180..180.
inline double AngleDiff(double a, double b) {
  // 179 against -179 differs by 358, which folds to -2, so angles on either side of the wrap
  // compare as close.
  return std::remainder(a - b, 360.0);
}

}  // namespace kv::testing
