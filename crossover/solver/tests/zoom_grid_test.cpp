// The zoom band's frequency list against its closed form, computed from the codes before any
// use, and the driver curves resampled onto it: reset values outside the main grid, the index
// interpolation inside one main-grid interval, the last three points, the six groups.
#include <gtest/gtest.h>

#include <cmath>

#include "crossover/solver/tests/zoom_test_support.h"
#include "platform/testing/param_names.h"

namespace kv::solver_test {
namespace {

struct GridCase {
  const char* name;
  int32_t start;
  int32_t stop;
  int32_t linear;
  double first_hz;
  double last_hz;
};

class ZoomGridForm : public ZoomTest, public ::testing::WithParamInterface<GridCase> {};

// Logarithmic: Fs (Fe/Fs)^((i+1)/750); linear: (Fe - Fs)(i+1)/750, starting near 0 Hz.
TEST_P(ZoomGridForm, ListFollowsTheClosedFormOfTheBand) {
  const GridCase& c = GetParam();
  SetBand(c.start, c.stop, c.linear);
  ResetZoomResults();  // the list comes from the codes, without any paint
  const double fs = ZoomBandHz(c.start), fe = ZoomBandHz(c.stop);
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double expected = c.linear ? (fe - fs) * (i + 1) / 750.0 : LogZoomPoint(fs, fe, i);
    ASSERT_NEAR(ZoomFrequencyGrid[i], expected, expected * 2e-6) << i;
  }
  EXPECT_NEAR(ZoomFrequencyGrid[0], c.first_hz, c.first_hz * 1e-4);
  EXPECT_NEAR(ZoomFrequencyGrid[749], c.last_hz, c.last_hz * 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, ZoomGridForm,
    ::testing::Values(GridCase{"Default100HzTo10kHz", 6, 12, 0, 100.0 * std::pow(100.0, 1 / 750.0),
                               10000.0},
                      GridCase{"Log1HzTo100kHz", 0, 15, 0, std::pow(100000.0, 1 / 750.0), 100000.0},
                      GridCase{"Linear1kTo5kIsZeroTo4k", 9, 11, 1, 5.3333333, 4000.0},
                      GridCase{"Linear1HzTo100kHz", 0, 15, 1, 133.332, 99999.0}),
    [](const ::testing::TestParamInfo<GridCase>& info) {
      return plat::testing::CaseNameOf(info.param.name);
    });

TEST_F(ZoomTest, BandCodesAndTexts) {
  EXPECT_EQ(ZoomRangeCodes.start_code, 6);
  EXPECT_EQ(ZoomRangeCodes.stop_code, 12);
  EXPECT_STREQ(ZoomBandText(6), "100.0 Hz");
  EXPECT_STREQ(ZoomBandText(15), "100000.0 Hz");
  EXPECT_FLOAT_EQ(ZoomBandHz(8), 500.0f);
  EXPECT_STREQ(ZoomBandText(16), "");
}

// Stop not above start: every array at the silent 1-ohm driver, result 1, the list untouched.
TEST_F(ZoomTest, InvalidBandResetsTheArraysAndKeepsTheList) {
  ResetZoomResults();
  const float kept = ZoomFrequencyGrid[100];
  for (int32_t a = 0; a < 24; a++) ZoomArray(a)[10] = 77.0f;
  SetBand(9, 9);
  EXPECT_EQ(ResetZoomResults(), 1);
  EXPECT_EQ(ZoomFrequencyGrid[100], kept);
  for (int32_t g = 0; g < kZoomGroupCount; g++) {
    EXPECT_FLOAT_EQ(ZoomArray(4 * g)[10], 1e-13f);
    EXPECT_EQ(ZoomArray(4 * g + 1)[10], 0.0f);
    EXPECT_EQ(ZoomArray(4 * g + 2)[10], 1.0f);
    EXPECT_EQ(ZoomArray(4 * g + 3)[10], 0.0f);
  }
}

// The whole zoom band inside main-grid interval 0: point z takes v0 + z (v1 - v0) / 750, and the
// last two points repeat point 747.
TEST_F(ZoomTest, BandInsideOneMainIntervalClimbsByIndex) {
  FrequencyGrid[0] = 0.5f;
  for (int32_t j = 1; j < kGridPoints; j++) FrequencyGrid[j] = 200000.0f + float(j);
  CurrentDriverRecord->curves.impedance_real[0] = 2.0f;
  CurrentDriverRecord->curves.impedance_real[1] = 5.0f;
  ASSERT_EQ(ResetZoomResults(), 0);
  for (int32_t z = 0; z <= 747; z++) ASSERT_NEAR(ZoomArray(2)[z], 2.0 + z * 3.0 / 750.0, 1e-5) << z;
  EXPECT_EQ(ZoomArray(2)[748], ZoomArray(2)[747]);
  EXPECT_EQ(ZoomArray(2)[749], ZoomArray(2)[747]);
}

// A band wider than the main grid (1 Hz to 100 kHz over 10 Hz to 40 kHz): points outside keep
// the reset values, points inside lie between the values of the main points around them and
// equal the main value at the first zoom point at or above it; group g carries record g.
TEST_F(ZoomTest, WideBandKeepsResetValuesOutsideTheMainGrid) {
  for (int32_t g = 0; g < kZoomGroupCount; g++) {
    DriverRecord& r = RecordOfKind(g);
    for (int32_t j = 0; j < kGridPoints; j++) {
      r.curves.impedance_real[j] = 3.0f + float(j);
      r.curves.impedance_imag[j] = 10.0f * float(g);
      r.curves.spl_real[j] = float(g);
    }
  }
  SetBand(0, 15);
  ASSERT_EQ(ResetZoomResults(), 0);
  const float* v = ZoomArray(2);
  for (int32_t z = 0; z < 748; z++) {
    const float f = ZoomFrequencyGrid[z];
    if (f < FrequencyGrid[0] || f >= FrequencyGrid[749]) {
      ASSERT_EQ(v[z], 1.0f) << z;
      continue;
    }
    int32_t j = 0;
    while (FrequencyGrid[j + 1] <= f) j++;
    ASSERT_GE(v[z], 3.0f + j - 1e-4f) << z;
    ASSERT_LT(v[z], 4.0f + j) << z;
    if (z == 0 || ZoomFrequencyGrid[z - 1] < FrequencyGrid[j]) {
      ASSERT_EQ(v[z], 3.0f + j) << z;
    }
  }
  EXPECT_EQ(v[748], v[747]);
  EXPECT_EQ(v[749], v[747]);
  for (int32_t g = 0; g < kZoomGroupCount; g++) {
    EXPECT_EQ(ZoomArray(4 * g)[400], float(g)) << g;
    EXPECT_EQ(ZoomArray(4 * g + 3)[400], 10.0f * g) << g;
  }
}

}  // namespace
}  // namespace kv::solver_test
