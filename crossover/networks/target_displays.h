// The target overlays of the four windows that show an optimizer target: the "CAD Optimizer"
// window's five-slot target ring, the crossover and system frequency windows' target SPL and
// phase rings (slots 25..29 and 30..34) and the measurement window's slot 100. Each operation
// acts only while its window is open; the Show operations set the flags of the slots the
// target computation writes next, compute the target and repaint.
#pragma once

#include <cstdint>

namespace kv {

// "CAD Optimizer": the flag of the next target slot, ComputeOptimizationTarget(0), the window
// repainted, the next slot moved on (4 wraps to 0) when the target was written.
void ShowTargetInOptimizerPlot();
// Crossover / system frequency window: the flags of the target SPL and phase slots at the
// rings' positions, ComputeOptimizationTarget(1) (which moves the rings on), the window repainted.
void ShowTargetInCrossoverPlot();
void ShowTargetInSystemPlot();
// Measurement frequency window: the flag of slot 100, ComputeOptimizationTarget(0), repainted.
void ShowTargetInMeasurementPlot();

// Zeroes (values and flag): all 25 slots of the "CAD Optimizer" window and its next target slot
// := 0; slots 25..34 of a frequency window and both its target rings := 0; slot 100 of the
// measurement window. Nothing is repainted.
void ClearOptimizerPlotSlots();
void ClearCrossoverPlotTargets();
void ClearSystemPlotTargets();
void ClearMeasurementPlotTarget();

}  // namespace kv
