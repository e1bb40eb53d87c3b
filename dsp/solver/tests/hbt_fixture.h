// Fixture of the Hilbert-Bode and guiding-filter tests: the global and
// optimizer stores, the 20 Hz to 20 kHz range and grid, and the current
// driver loaded from a driver file the test writes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "data/driver_file.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

inline Complex HighPass2(double f, double f0, double q) {
  const Complex s{0.0, f / f0};
  return s * s / (s * s + s / q + 1.0);
}
inline Complex LowPass2(double f, double f0, double q) {
  const Complex s{0.0, f / f0};
  return 1.0 / (s * s + s / q + 1.0);
}

class HbtDriverTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    ASSERT_EQ(AllocateOptimizerBuffers(), 0);
  }
  static void TearDownTestSuite() {
    FreeOptimizerBuffers();
    FreeGlobalBuffers();
  }
  void SetUp() override {
    InitPreferenceWorkingValues();
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    ComputeSystemFrequencyGrid(4, 5, 800);
    plat::ClearMessageBoxRecord();
    ASSERT_NE(CurrentDriverRecord, nullptr);
    // Every test starts from the record a new driver has, as the first of its suite does, not
    // from what the test before it left there: a text the driver file's reader refuses, put into
    // the record to test a refusal, would refuse the next test's LoadDriver.
    std::memset(static_cast<void*>(CurrentDriverRecord), 0, sizeof(DriverRecord));
  }

  // Writes a driver file made from the current record changed by `fill`
  // and opens it as the current driver.
  void LoadDriver(const std::function<void(DriverRecord&)>& fill) {
    auto image = std::make_unique<DriverRecord>(*CurrentDriverRecord);
    if (!HasDriverCheckWords(*image)) {  // a new driver's record
      const DriverDefaultSources working{};
      int32_t dataState = 0;
      SetDefaultDriverRecord(*image, working, dataState);
    }
    for (int32_t c = 0; c < 4; ++c) image->range_codes[c] = FrequencyRangeCodes[c];
    fill(*image);
    const std::string path = ::testing::TempDir() + "hbt_driver.drv";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(image.get()), sizeof(DriverRecord));
    }
    const int32_t opened = OpenDriverFile(nullptr, path.c_str());
    for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
    ASSERT_EQ(opened, 1);
    std::remove(path.c_str());
    plat::ClearMessageBoxRecord();
  }

  // A driver whose SPL is 90 dB + the level of h, with the given tail texts
  // (high-pass stop, high-pass slope, low-pass start, low-pass slope).
  void LoadSplDriver(const std::function<Complex(double)>& h, const char* hpStop,
                     const char* hpSlope, const char* lpStart, const char* lpSlope,
                     const char* efficiency = "90.0", const char* power = "1.0") {
    LoadDriver([&](DriverRecord& d) {
      for (int32_t i = 0; i < kGridPoints; ++i)
        d.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(h(FrequencyGrid[i]))));
      CopyFieldText(d.transfer_function_texts[0], lpSlope);
      CopyFieldText(d.transfer_function_texts[1], lpStart);
      CopyFieldText(d.transfer_function_texts[2], hpSlope);
      CopyFieldText(d.transfer_function_texts[3], hpStop);
      CopyFieldText(d.parameters.efficiency, "90.0");
      CopyFieldText(d.parameters.pin, "1.0");
      d.transform_switches[0] = d.transform_switches[1] = 0;
      d.spl_complex_valid = d.transform_state = d.impedance_complex_valid = 0;
    });
    // The efficiency and the power go into the open record, not the file: a driver file
    // holding a text out of its range is refused when read, and the transform must still
    // refuse such a text on its own when one reaches the record.
    CopyFieldText(CurrentDriverRecord->parameters.efficiency, efficiency);
    CopyFieldText(CurrentDriverRecord->parameters.pin, power);
  }
};

// Difference of two angles in degrees, folded into -180..180.
inline double AngleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

}  // namespace
}  // namespace kv
