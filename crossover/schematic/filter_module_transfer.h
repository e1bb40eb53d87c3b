// The complex voltage transfer of a filter module ("F" block, element type 29): the section
// chosen by its filter type and configuration, then its delay, element gain and polarity. It
// depends only on the element's parameters and the frequency, keeps no state and allocates
// nothing, so every network solver may call it once per element and grid point.
#pragma once

#include <cstdint>

#include "records/circuit_image.h"
#include "numerics/solver_kernel.h"

namespace kv {

// Parameters of a type-29 value record read here.
constexpr int32_t kFilterParamType = 3;          // FilterModuleType, 0..7
constexpr int32_t kFilterParamConfig = 4;        // FilterModuleConfig, 0..9
constexpr int32_t kFilterParamFc = 6;            // cut-off, centre or corner frequency, Hz
constexpr int32_t kFilterParamQ = 9;             // Q of the Q-circuit
constexpr int32_t kFilterParamGain = 10;         // gain of the Q-circuit or shelf, dB
constexpr int32_t kFilterParamDelay = 11;        // ms
constexpr int32_t kFilterParamPolarity = 12;     // 1.0 normal, anything else reversed
constexpr int32_t kFilterParamElementGain = 13;  // dB

// FilterModuleType codes.
constexpr int32_t kFilterBessel = 0;
constexpr int32_t kFilterButterworth = 1;
constexpr int32_t kFilterLinkwitz = 2;
constexpr int32_t kFilterQParametric = 3;
constexpr int32_t kFilterShelvingMinus6 = 4;
constexpr int32_t kFilterShelvingMinus12 = 5;
constexpr int32_t kFilterShelvingPlus6 = 6;
constexpr int32_t kFilterShelvingPlus12 = 7;

// H(f) of a module whose 15 parameters are `params`. A type or configuration that is not one
// of the whole-number codes above leaves the section at 1; so do fc or f not above 0 (the
// netlist check refuses fc <= 0 before any solve, and the grids start above 0).
ComplexPair EvaluateFilterSection(const float* params, float f_hz);

// The same for element `element` of the working value records: writes H(f) into `out` and
// returns `out`.
ComplexPair* EvaluateFilterBlock(ComplexPair* out, float f_hz, int32_t element);

}  // namespace kv
