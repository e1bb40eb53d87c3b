// The zoom slots' point formulas, shared by the driver-type curves and the zoom solvers.
#include "crossover/solver/zoom_curve_output.h"

#include <cmath>

#include "crossover/solver/curve_history.h"
#include "crossover/solver/zoom_grid.h"
#include "numerics/angle_factors.h"
#include "numerics/constants.h"

namespace kv {

namespace {

constexpr double kGroupDelayScale = 1.0 / kExactTwoPi;

}  // namespace

ZoomSplWriter::ZoomSplWriter(double offset_db) : offset_(offset_db) {}

void ZoomSplWriter::Put(int32_t k, float re, float im) {
  re += 1e-13f;
  im += 1e-16f;
  const double r = re, i = im;
  CadCurve(kZoomSplSlot)[k] = static_cast<float>(10.0 * std::log10(r * r + i * i) + offset_);
  const double wrapped = std::atan2(i, r) * kCurveDegreesPerRadian;
  CadCurve(kZoomPhaseSlot)[k] = static_cast<float>(wrapped);
  const double degrees = unwrap_(wrapped);
  const float radians = static_cast<float>(degrees * kCurveRadiansPerDegree);
  float* delay = CadCurve(kZoomGroupDelaySlot);
  if (k > 0) {
    const double df = double(ZoomFrequencyGrid[k]) - double(ZoomFrequencyGrid[k - 1]);
    delay[k] = static_cast<float>(-(double(radians) - double(previous_radians_)) * 1000.0 *
                                  kGroupDelayScale / df);
    if (k == 1) delay[0] = delay[1];
  }
  previous_radians_ = radians;
}

void ZoomSplWriter::Finish() {
  WriteCurvePen(CadCurve(kZoomSplSlot), 0);
  WriteCurvePen(CadCurve(kZoomPhaseSlot), 1);
  WriteCurvePen(CadCurve(kZoomGroupDelaySlot), 4);
}

void PutZoomImpedance(int32_t k, float re, float im) {
  re += 1e-13f;
  im += 1e-16f;
  const double r = re, i = im;
  CadCurve(kZoomImpedanceSlot)[k] = static_cast<float>(std::sqrt(r * r + i * i));
  CadCurve(kZoomImpedancePhaseSlot)[k] =
      static_cast<float>(std::atan2(i, r) * kCurveDegreesPerRadian);
}

void FinishZoomImpedance() {
  WriteCurvePen(CadCurve(kZoomImpedanceSlot), 2);
  WriteCurvePen(CadCurve(kZoomImpedancePhaseSlot), 3);
}

}  // namespace kv
