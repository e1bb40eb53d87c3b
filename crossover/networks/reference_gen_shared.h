// Pieces that several reference generators share: the third-order unity-gain section's
// coefficients, the coupled-resonator rows, the Bessel type groups and the Bullock calculators.
#pragma once

#include <cstdint>

#include "crossover/networks/reference_generators.h"
#include "crossover/solver/reference_network.h"

namespace kv {

// x, y and z of the third-order unity-gain section (3.54823, 1.39266 and 0.20237), computed with
// every intermediate held as a 32-bit float.
struct ThirdOrderSection {
  float x, y, z;
};
ThirdOrderSection ComputeThirdOrderSection();

// A series resonator row (series resistance `rs`, L and C) and a parallel resonator row (10000
// ohm, L and C) of coefficient g for the load r, bandwidth b and centre fc (Hz).
void PlanCoupledSeries(ReferencePlan& p, int32_t row, double g, double r, double b, double fc,
                       double rs);
void PlanCoupledParallel(ReferencePlan& p, int32_t row, double g, double r, double b, double fc);

// The groups of the Bessel, Bessel-Type and Butterworth-Type validation.
const ReferenceGroups& BesselReferenceGroups();

}  // namespace kv
