// How the zoom computations write their curves: the complex SPL of each zoom point as level,
// wrapped phase and group delay into the zoom slots 35, 36 and 39, the complex input impedance
// as magnitude and phase into slots 37 and 38, each slot ending with its pen words.
#pragma once

#include <cstdint>

#include "numerics/phase_unwrap.h"

namespace kv {

// Writes one zoom point after another (0..749 in order). Put adds 1e-13 to the real and 1e-16
// to the imaginary component, then stores 10 log10(|H|^2) + offset, the phase in degrees (scale
// 57.288) and, from the phase unwrapped across steps of more than 150 degrees, the group delay
// -d(phase)/d(2 pi f) in ms; point 0 of the group delay repeats point 1. Finish copies the pens
// 0, 1 and 4 into slots 35, 36 and 39.
class ZoomSplWriter {
 public:
  explicit ZoomSplWriter(double offset_db);
  void Put(int32_t k, float re, float im);
  void Finish();

 private:
  double offset_;
  PhaseUnwrapper<double> unwrap_{360.0, 150.0};
  float previous_radians_ = 0.0f;
};

// Slot 37 |Z| in ohm and slot 38 its phase in degrees at zoom point k, after adding 1e-13 to the
// real and 1e-16 to the imaginary component.
void PutZoomImpedance(int32_t k, float re, float im);
// Pens 2 and 3 into slots 37 and 38.
void FinishZoomImpedance();

}  // namespace kv
