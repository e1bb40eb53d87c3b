// The minimum-phase guiding filter of the transfer-function tab: the chain of
// the five sections of "EnterCreateCalibration" evaluated on the frequency
// grid into work curves 9 (level, dB re 90 dB, with the tab's Level) and 10
// (phase, degrees of lag), and its fit to the driver's SPL by the shared
// rotating-coordinate search over five variables: Level, the cut-offs of
// sections 0 and 4 and the slopes of sections 1 and 3.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"
#include "store/rosenbrock_search.h"

namespace kv {

constexpr int32_t kGuidingLevelCurve = 9;
constexpr int32_t kGuidingPhaseCurve = 10;
constexpr int32_t kGuidingVariables = 5;

// What the transfer-function tab keeps for the program's life (not saved):
// the fit's range as typed (Hz) and on the grid [fromBin, toBin), its Level
// (dB) and whether the guiding filter is shown (0/1).
struct TransferFunctionTabState {
  float level = 90.0f;
  int32_t fromBin = 0;
  int32_t toBin = 750;
  float fromHz = 6.0f;
  float toHz = 20000.0f;
  int32_t guidingShown = 0;
};
inline TransferFunctionTabState TransferFunctionTab;

// Curve 9 = 10 log10(|H|^2 + 1e-10) + Level - 90 and curve 10 =
// 57.288 atan2(-Im H, Re H) (Re H of exactly 0 taken as 1e-8) at every grid
// point, H the product of sections 0..4. Nothing without the store.
void EvaluateGuidingFilterCurves();

// The shared optimizer state's five variables into Level and the sections,
// the curves, the error sum (SPL - (curve 9 + 90))^2 over fromBin ..
// toBin - 1 into the state, the trial count raised and, with a page, its
// read-outs. Result 0; 1 (nothing done) without the store.
int32_t EvaluateGuidingFilter(plat::Hwnd page, int32_t run);

// The text of a slope read-out: "SL = %.2f dB", or "Do Not Use" above 5.95
// or below 0.01.
std::string GuidingSlopeReadout(double slope);

// One search from the current Level and sections (run 1 or 2, only shown);
// the end point is written back and evaluated once more. Result 0; 1 without
// the store or when the start cannot be evaluated (Level 0 or below). It ends
// converged (or below kGuidingErrorBound dB^2), or at the evaluation cap; why
// is kept in GuidingFilterFitEnd.
int32_t RunGuidingFilterOptimizer(plat::Hwnd page, int32_t run);
constexpr float kGuidingErrorBound = 1e-4f;
// The fit keeps the two slopes above 0 and at most this (dB/oct); Level and the cut-offs above 0.
constexpr float kGuidingSlopeLimit = 6.0f;
inline RosenbrockEnd GuidingFilterFitEnd = RosenbrockEnd::Converged;

}  // namespace kv
