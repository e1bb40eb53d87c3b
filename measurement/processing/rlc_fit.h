// The component meter: the value of a resistor, an inductor with its winding
// resistance or a capacitor fitted to a measured impedance magnitude on the
// 750-point grid, by a one-variable rotating-direction search on the shared
// optimizer state. The model curve goes into slot 102 of the measured curves
// and into the Thiele-Small page's model-impedance work array.
#pragma once

#include <cstdint>
#include <functional>

#include "numerics/solver_kernel.h"
#include "store/global_store.h"

namespace kv {

enum RlcMode : int32_t { kRlcResistor = 1, kRlcInductor = 2, kRlcCapacitor = 3 };

constexpr int32_t kRlcModelSlot = 102;
constexpr int32_t kRlcEvaluationCap = 10000;

// The last values found: ohm, henry, farad (0 at start).
struct RlcFitValues {
  float r = 0.0f;
  float l = 0.0f;
  float c = 0.0f;
};
inline RlcFitValues RlcFit;

// The Thiele-Small page's model-impedance work array; the fit writes its
// model magnitude into the real parts.
inline ComplexPair TsModelImpedanceWork[kGridPoints];

// The upper end of the fitted range in Hz: by the acquisition source (0 the
// MLS page, 1 the sweep page) and that page's rate index (clamped into its list).
double RlcFrequencyLimit(int32_t source, int32_t rateIndex);
// The limit of the current source and rate (AcquisitionSource, the MLS or
// sweep settings).
double CurrentRlcFrequencyLimit();
// The first grid index whose frequency exceeds the limit, or 749.
int32_t RlcLimitIndex(const float* grid, double limitHz);

struct RlcFitInput {
  const float* measured = nullptr;  // |Z| on the grid, 750 values
  const float* grid = nullptr;      // FrequencyGrid
  double limitHz = 0.0;
  float* model = nullptr;           // 750 words of the model curve (slot 102), may be null
  ComplexPair* tsModel = nullptr;   // may be null
  int32_t evaluationCap = kRlcEvaluationCap;
  // After every evaluation: the count and the error.
  std::function<void(int32_t count, float error)> onEvaluation;
};

// The start value of a mode from the measured points (R from points 2 and 5,
// L from the limit point, C from point 250). False, with the component set
// to 0, when a needed point holds no measurement (0 or below).
bool SetRlcStartValue(int32_t mode, const RlcFitInput& in, RlcFitValues& values);

// The model at the trial value x (R, L with R fixed, or C) into the model
// curve and the work array; the error against the measurement below the
// limit; counts the evaluation in the optimizer state and reports it.
float EvaluateRlcFitError(int32_t mode, float x, const RlcFitValues& values,
                          const RlcFitInput& in);

enum class RlcFitOutcome { Done, CapReached, NoState };
// Mode 1 evaluates once at R. Modes 2 and 3 search L or C from the start
// value in `values` and store the result there; at the evaluation cap the
// search stops and keeps the best value found. A NaN error counts as a
// failed trial. Each fit starts its own error history, so that its end does
// not depend on the searches before it.
RlcFitOutcome FitRlcComponent(int32_t mode, RlcFitValues& values, const RlcFitInput& in);

}  // namespace kv
