// The Volterra sweep's pieces without a window: the test tone against sin(2 pi f n / fs) at the
// format's level, its phase running on across calls; the stop rule; the working copy of the
// measured curves that the fit commands smooth while the driver record keeps what was measured;
// and the THD curve against its closed form.
#include "measurement/processing/volterra_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "measurement/processing/blcas_model.h"
#include "platform/audio.h"
#include "records/driver_record.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace volterra_sweep_test {

constexpr double kSweepTestTwoPi = 6.283185307179586;

struct SweepTestSettings {
  int32_t rateIndex, volume, width;
  double phase;
};

class SweepTestSaved {
 public:
  SweepTestSaved()
      : saved_{Preferences.integerSettings[kVolterraSetting1],
               Preferences.integerSettings[kVolterraSetting2], Preferences.sampleWidth,
               VolterraTonePhase} {}
  ~SweepTestSaved() {
    Preferences.integerSettings[kVolterraSetting1] = saved_.rateIndex;
    Preferences.integerSettings[kVolterraSetting2] = saved_.volume;
    Preferences.sampleWidth = saved_.width;
    VolterraTonePhase = saved_.phase;
  }

 private:
  SweepTestSettings saved_;
};

int32_t SampleOf(const std::vector<uint8_t>& buffer, bool wide, int32_t frame, int32_t channel) {
  if (wide) {
    int32_t v;
    std::memcpy(&v, buffer.data() + 8 * size_t(frame) + 4 * channel, 4);
    return v;
  }
  int16_t v;
  std::memcpy(&v, buffer.data() + 4 * size_t(frame) + 2 * channel, 2);
  return v;
}

// The tone is s sin(2 pi f n / fs) on both channels with s = 320 v (16 bits) or v 83386 256
// (24 bits), at the rate of the screen's own list; a block filled in two calls equals one filled
// at once (the phase runs on); the BL/Cas screen's tone keeps a phase of its own.
TEST(VolterraSweepTone, FollowsTheSineAtTheFormatsLevelWithARunningPhase) {
  SweepTestSaved saved;
  const struct {
    int32_t rateIndex;
    int32_t volume;
    bool wide;
    double peak;
  } cases[] = {{5, 100, false, 32000.0}, {4, 37, false, 37 * 320.0},
               {6, 100, true, 100.0 * 83386.0 * 256.0}, {5, 10, true, 10.0 * 83386.0 * 256.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rateIndex * 1000 + c.volume);
    SetVolterraRateIndex(c.rateIndex);
    SetVolterraVolume(c.volume);
    Preferences.sampleWidth = c.wide ? 1 : 0;
    const double fs = double(plat::kSampleRates[size_t(c.rateIndex)]);
    const float f = 997.0f;
    const int32_t frames = 4000;
    std::vector<uint8_t> whole(size_t(frames) * 8), parts(size_t(frames) * 8);
    VolterraTonePhase = 0.0;
    BlCasTonePhase = 1.0;
    FillVolterraTestTone(whole.data(), f, frames);
    EXPECT_EQ(BlCasTonePhase, 1.0);
    VolterraTonePhase = 0.0;
    FillVolterraTestTone(parts.data(), f, 1234);
    FillVolterraTestTone(parts.data() + (c.wide ? 8 : 4) * 1234, f, frames - 1234);
    double largest = 0.0;
    for (int32_t n = 0; n < frames; ++n) {
      const double expected = c.peak * std::sin(kSweepTestTwoPi * double(f) * n / fs);
      const int32_t left = SampleOf(whole, c.wide, n, 0);
      ASSERT_EQ(left, SampleOf(whole, c.wide, n, 1)) << n;
      ASSERT_NEAR(double(left), expected, 1.0 + c.peak * 1e-9 * n) << n;
      ASSERT_EQ(SampleOf(parts, c.wide, n, 0), left) << n;
      largest = std::max(largest, std::fabs(double(left)));
    }
    EXPECT_LE(largest, c.peak);
    EXPECT_GT(largest, 0.999 * c.peak);
  }
}

// The rate list's index and the volume live in the preferences' working values, so that they
// are saved at exit; the sweep takes 44.1, 48 and 96 kHz only.
TEST(VolterraSweepTone, SweepTakesThreeRates) {
  SweepTestSaved saved;
  const uint32_t expected[8] = {0, 0, 0, 0, 44100, 48000, 96000, 0};
  for (int32_t i = 0; i < 8; ++i) {
    SetVolterraRateIndex(i);
    EXPECT_EQ(Preferences.integerSettings[kVolterraSetting1], i);
    EXPECT_EQ(VolterraSweepRate(), expected[i]) << i;
  }
  SetVolterraVolume(140);
  EXPECT_EQ(VolterraVolume(), 100);
}

// The sweep ends once the tone passes the upper frequency or grid point 600: with From above To
// after one capture, with To above point 600 after point 600.
TEST(VolterraSweepStop, EndsAboveToOrAbovePoint600) {
  float grid[kVolterraGridPoints];
  BuildVolterraGrid(2, 3, grid);
  const struct {
    int32_t stop, current;
    bool ends;
  } cases[] = {{100, 100, false}, {100, 101, true},  {50, 201, true},  {749, 600, false},
               {749, 601, true},  {700, 601, true},  {600, 601, true}, {599, 600, true},
               {749, 750, true},  {0, 1, true}};
  for (const auto& c : cases)
    EXPECT_EQ(VolterraSweepEnds(grid, c.stop, c.current), c.ends) << c.stop << " " << c.current;
}

class VolterraWorkingCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = std::make_unique<DriverRecord>();
    previous_ = CurrentDriverRecord;
    CurrentDriverRecord = record_.get();
    ResetVolterraMeasuredCurves();
    for (int32_t k = 0; k < 5; ++k)
      for (int32_t i = 0; i < kVolterraGridPoints; ++i)
        record_->volterra_curves[k][i] = float((i % 4) * 8 + k);  // 0 8 16 24 0 8 ...
  }
  void TearDown() override {
    ResetVolterraMeasuredCurves();
    CurrentDriverRecord = previous_;
  }
  std::unique_ptr<DriverRecord> record_;
  DriverRecord* previous_ = nullptr;
};

// One pass averages each point with the one before it (from the values before the pass), the
// ends stay; a second pass averages again; the record keeps what was measured; F4 and F5 are
// not smoothed.
TEST_F(VolterraWorkingCurves, SmoothingWorksOnACopyAndTheRecordKeepsTheMeasurement) {
  SmoothVolterraMeasuredCurves();
  const float* f2 = VolterraMeasuredCurve(1);
  ASSERT_NE(f2, record_->volterra_curves[1]);
  // Before: 1 9 17 25 1 9 ...; after one pass: 1, 5, 13, 21, 13, 5, 13, ...
  const float once[8] = {1, 5, 13, 21, 13, 5, 13, 21};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(f2[i], once[i]) << i;
  EXPECT_EQ(f2[749], record_->volterra_curves[1][749]);
  EXPECT_EQ(VolterraMeasuredCurve(3)[5], record_->volterra_curves[3][5]);
  EXPECT_EQ(record_->volterra_curves[1][1], 9.0f);
  SmoothVolterraMeasuredCurves();
  const float twice[5] = {1, 3, 9, 17, 17};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(VolterraMeasuredCurve(1)[i], twice[i]) << i;
  EXPECT_EQ(record_->volterra_curves[1][2], 17.0f);
}

// Sweep and Clear drop the copy; so does a new measurement in the record (a driver loaded, a
// sweep's points) and another record becoming current.
TEST_F(VolterraWorkingCurves, CopyIsDroppedWhenTheMeasurementChanges) {
  SmoothVolterraMeasuredCurves();
  ResetVolterraMeasuredCurves();
  EXPECT_EQ(VolterraMeasuredCurve(0), record_->volterra_curves[0]);

  SmoothVolterraMeasuredCurves();
  record_->volterra_curves[4][300] = -5.0f;
  EXPECT_EQ(VolterraMeasuredCurve(0), record_->volterra_curves[0]);
  // A smoothing afterwards starts from the new measurement.
  SmoothVolterraMeasuredCurves();
  EXPECT_EQ(VolterraMeasuredCurve(0)[1], 4.0f);

  auto other = std::make_unique<DriverRecord>(*record_);
  CurrentDriverRecord = other.get();
  EXPECT_EQ(VolterraMeasuredCurve(2), other->volterra_curves[2]);
  CurrentDriverRecord = record_.get();
}

// THD = sqrt(H / (P1 + H)) M with M = 300 10^code, where P1 = 10^(F1/10) > 1 and H > 4; points
// never measured (0 dB everywhere) give 0; the running six-point mean keeps a constant curve and
// spreads a step over the points around it.
TEST(VolterraThdCurve, ClosedFormAtEveryScaleAndTheRunningMean) {
  std::vector<float> f[5];
  for (auto& c : f) c.assign(kVolterraGridPoints, 0.0f);
  // From point 100 on: F1 at 120 dB, F2 at 100 dB, F3 at 90 dB, F4 and F5 at 80 dB.
  const float levels[5] = {120, 100, 90, 80, 80};
  for (int32_t k = 0; k < 5; ++k)
    for (int32_t i = 100; i < kVolterraGridPoints; ++i) f[k][i] = levels[k];
  const double h = 1e10 + 1e9 + 2e8;
  const double ratio = std::sqrt(h / (1e12 + h));  // 0.1050...
  const float* curves[5] = {f[0].data(), f[1].data(), f[2].data(), f[3].data(), f[4].data()};
  for (int32_t code = 0; code < 4; ++code) {
    SCOPED_TRACE(code);
    float t[kVolterraGridPoints];
    VolterraThdCurve(curves, code, t);
    const double m = 300.0 * std::pow(10.0, code);
    EXPECT_EQ(t[50], 0.0f);
    EXPECT_NEAR(t[400], ratio * m, ratio * m * 1e-5);
    // The step at 100, by hand with v = ratio M: t[97] = 0, t[98] = v / 6,
    // t[99] = (v / 6 + 2 v) / 6 = 13 v / 36, t[100] = (v / 6 + 13 v / 36 + 3 v) / 6 = 127 v / 216.
    const double v = ratio * m;
    EXPECT_EQ(t[97], 0.0f);
    EXPECT_NEAR(t[98], v / 6, v * 1e-5);
    EXPECT_NEAR(t[99], 13 * v / 36, v * 1e-5);
    EXPECT_NEAR(t[100], 127 * v / 216, v * 1e-5);
  }
}

}  // namespace volterra_sweep_test
}  // namespace kv
