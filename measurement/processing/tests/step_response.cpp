// Step responses from the frequency response: a second-order high-pass
// against its closed-form step, both acquisition-page and post-processing
// inputs giving the same samples, the ring of five slots and the cleared
// lead-in points.
#include "measurement/processing/step_response.h"

#include <vector>

#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/tests/post_processing_fixture.h"

namespace kv::testing {
namespace {

using StepTest = PostProcessingTest;

// Step of s^2 / (s^2 + s w0/Q + w0^2): e^(-a t) (cos wd t - (a / wd) sin wd t).
double HighPassStep(double t, double f0, double q) {
  const double w0 = 2 * kPi * f0, a = w0 / (2 * q), wd = w0 * std::sqrt(1 - 1 / (4 * q * q));
  return std::exp(-a * t) * (std::cos(wd * t) - a / wd * std::sin(wd * t));
}

// The sine integral Si(x), by Simpson's rule.
double SineIntegral(double x) {
  const int32_t n = 2000;
  const double h = x / n;
  auto g = [](double t) { return t == 0.0 ? 1.0 : std::sin(t) / t; };
  double sum = g(0.0) + g(x);
  for (int32_t k = 1; k < n; ++k) sum += (k % 2 ? 4.0 : 2.0) * g(k * h);
  return sum * h / 3.0;
}

TEST_F(StepTest, HighPassStepFollowsTheClosedForm) {
  PutResponse([](double f) { return HighPass2(f, 100.0, 0.707); });
  ASSERT_EQ(StepFromDriverResponse(48000.0, CurvePenEntry(0)), 70);
  const float* slot = MeasurementCurveSlots[70];
  // Both normalised to their first peak. The spectrum ends at the last grid
  // point (20 kHz), so the jump at t = 0 comes through an ideal low-pass:
  // the closed form times 1/2 + Si(2 pi fc t) / pi, fc = 20 kHz.
  const double fc = FrequencyGrid[kGridPoints - 1];
  std::vector<double> want(kStepSamples);
  for (int32_t j = 0; j < kStepSamples; ++j) {
    const double t = j / 48000.0;
    want[size_t(j)] = HighPassStep(t, 100.0, 0.707) * (0.5 + SineIntegral(2 * kPi * fc * t) / kPi);
  }
  double peak = 0.0, wantPeak = 0.0;
  for (int32_t j = 0; j < 20; ++j) {
    peak = std::max(peak, double(slot[100 + j]));
    wantPeak = std::max(wantPeak, want[size_t(j)]);
  }
  ASSERT_GT(peak, 0.0);
  double worst = 0.0;
  for (int32_t j = 0; j < kStepSamples - 1; ++j)
    worst = std::max(worst, std::abs(slot[100 + j] / peak - want[size_t(j)] / wantPeak));
  EXPECT_LT(worst, 0.02);
  EXPECT_EQ(LastResultKind, kResultKindStep);
  EXPECT_EQ(slot[kShownWord], 1.0f);
  EXPECT_EQ(CurveRings[kGroupStep], 1);
}

TEST_F(StepTest, BothInputsGiveTheSameSamplesAndClearTheLeadIn) {
  PutResponse([](double f) { return 0.3 * HighPass2(f, 80.0, 1.2) * LowPass2(f, 3000.0, 0.6); });
  std::fill_n(MeasurementCurveSlots[70], 100, 55.0f);  // an earlier result's lead-in
  ASSERT_EQ(StepFromDriverResponse(48000.0, CurvePenEntry(0)), 70);
  ASSERT_EQ(StepFromDriverComplexSpl(48000.0, CurvePenEntry(2)), 75);
  const float* a = MeasurementCurveSlots[70];
  const float* b = MeasurementCurveSlots[75];
  double peak = 0.0;
  for (int32_t i = 100; i < kGridPoints; ++i) peak = std::max(peak, double(std::abs(a[i])));
  for (int32_t i = 100; i < kGridPoints; ++i) EXPECT_NEAR(a[i], b[i], 1e-4 * peak) << i;
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(a[i], 0.0f) << i;
  EXPECT_EQ(b[752], float(CurvePenEntry(2).green));
}

TEST_F(StepTest, SixthStepOverwritesTheFirstSlot) {
  PutResponse([](double f) { return HighPass2(f, 100.0, 0.707); });
  for (int32_t run = 0; run < 6; ++run)
    EXPECT_EQ(StepFromDriverComplexSpl(44100.0, CurvePenEntry(2)), 75 + run % 5);
  EXPECT_EQ(CurveRings[kGroupStepHbt], 1);
}

}  // namespace
}  // namespace kv::testing
