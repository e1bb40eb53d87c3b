// The "System CAD Optimizer" window's curves. The search and the value-set commands draw each
// new set of curves through DrawSystemOptimizerCurves into the window's device context.
#pragma once

#include <cstdint>

#include "platform/draw.h"

namespace kv {

// Slots of SystemOptimizerCurveSlots: targets 0..4, SPL 5..7, |Zin| 8..10, phase difference
// 11..13 (Initial, Trial, Alternative); a slot is drawn while word 750 holds exactly 1.0.
constexpr int32_t kSystemOptimizerFlagWord = 750;

// The shown slots over whatever `dc` holds. The picture of the window (frame, scales and the
// curves by their pens) is not built yet: nothing is drawn. Returns 0.
int32_t DrawSystemOptimizerCurves(plat::Dc& dc);

}  // namespace kv
