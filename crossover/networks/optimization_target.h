// The optimization target: the reference chosen on an optimizer target page (a filter in the
// reference network, an imported target or a flat line) as a level curve on the frequency
// grid, shaped by a roll-off between two frequencies, three second-order ripples and a level
// offset, and written to the optimizer's target and to every open plot that shows targets.
#pragma once

#include <cstdint>

#include "records/circuit_image.h"
#include "store/global_store.h"

namespace kv {

// The level offset of the target, dB (attenuationText as the target pages read it). The shape,
// ripples and alignment are the target settings' (data/optimizer_target_settings.h).
extern float TargetLevelOffset;

// The network target plus 90 dB on the 750 grid points (the global store's 750-float curve).
inline float*& RaisedTargetCurve = OptimizationTargetCurve;

// Ring indexes of the target overlays: the system plot's level and phase rings (0..4; the
// crossover plot's are its CadRingIndices), and the crossover optimizer's target slot, which
// the callers advance after a target was written.
struct TargetRingsRecord {
  int32_t system_level;
  int32_t system_phase;
  int32_t optimizer_slot;
};
extern TargetRingsRecord TargetRings;

// Slots of the target overlays.
constexpr int32_t kTargetSplBase = 25;    // "Target SPL", crossover and system plots
constexpr int32_t kTargetPhaseBase = 30;  // "Target Phase"
constexpr int32_t kMlsTargetLevelSlot = 100;
constexpr int32_t kMlsTargetPhaseSlot = 103;
constexpr int32_t kOptimizerTargetBase = 0;  // the crossover optimizer's five target slots

// ---- Pure pieces ----------------------------------------------------------------------------
// The roll-off's power factor at f for the limits (already raised to 1 and 2 Hz) and S dB per
// decade: 10^(0.1 S (log f - log From)) inside (From, To], 1 at or below From, and the value
// at To above To (that rule wins when From is above To).
double TargetRolloffFactor(double f, double from, double to, double s);
// One ripple's power |(s^2 + s/q1 + 1)/(s^2 + s/q2 + 1)|^2 + 1e-13 at s = j f/fc, and its
// 10 log10 in dB; 1 (0 dB) for a centre of 0 or less, or a Q of 0 or less (no finite ripple).
double TargetRipplePower(double f, double fc, double q1, double q2);
double TargetRippleDb(double f, double fc, double q1, double q2);

// ---- The target ----------------------------------------------------------------------------
constexpr int32_t kTargetSolved = 0;
constexpr int32_t kTargetFailed = 1;  // refused or singular: nothing written

// Computes the target for the settings' alignment (OptimizerTargetSettings) and writes the
// outputs of the open windows; mode 1 adds the minimum phase of a network target. 0, or 1 after
// "Please reconnect network differently 0" or "1", "Too Many Elements In Schematic", or a shape,
// roll-off or ripple frequency text that is not whole one number in its range ("Shape From 20x
// Out Of Range (0-98686.91 Hz)"): then no output, curve, ring or legend has changed.
int32_t ComputeOptimizationTarget(int32_t mode);

// The crossover optimizer's "Show Target": sets the target slot visible, computes the target
// with mode 0 and, only when it was written, moves the slot index on (4 wraps to 0).
int32_t ShowOptimizerTarget();

}  // namespace kv
