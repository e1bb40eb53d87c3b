// The target overlays of the optimizer plot, the two frequency windows and the measurement
// window: flags, the target computation, clears and repaints.
#include "crossover/networks/target_displays.h"

#include <algorithm>

#include "crossover/networks/optimization_target.h"
#include "crossover/solver/curve_history.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kTargetDisplayWords = kGridPoints + 1;  // values and the visible flag
constexpr int32_t kOptimizerPlotSlotCount = 25;

bool TargetWindowOpen(int32_t id) {
  return WindowHandle(id) != nullptr;
}

int32_t TargetRingSlot(int32_t ring) {
  return (ring % 5 + 5) % 5;
}

void ZeroTargetSlots(float** store, int32_t first, int32_t count) {
  if (store == nullptr) return;
  for (int32_t s = first; s < first + count; ++s)
    if (store[s] != nullptr) std::fill_n(store[s], kTargetDisplayWords, 0.0f);
}

}  // namespace

void ShowTargetInOptimizerPlot() {
  if (!TargetWindowOpen(kWinCadOptimizer)) return;
  ShowOptimizerTarget();
  RepaintChild(kWinCadOptimizer);
}

void ShowTargetInCrossoverPlot() {
  if (!TargetWindowOpen(kWinCadFrequencyDomain)) return;
  CadCurveHistory[kTargetSplBase + RingPosition(kRingTargetSpl)][kCurveValidWord] = 1.0f;
  CadCurveHistory[kTargetPhaseBase + RingPosition(kRingTargetPhase)][kCurveValidWord] = 1.0f;
  ComputeOptimizationTarget(1);
  RepaintChild(kWinCadFrequencyDomain);
}

void ShowTargetInSystemPlot() {
  if (!TargetWindowOpen(kWinSystemFrequencyDomain)) return;
  SystemPlotHistory[kTargetSplBase + TargetRingSlot(TargetRings.system_level)][kCurveValidWord] =
      1.0f;
  SystemPlotHistory[kTargetPhaseBase + TargetRingSlot(TargetRings.system_phase)]
                   [kCurveValidWord] = 1.0f;
  ComputeOptimizationTarget(1);
  RepaintChild(kWinSystemFrequencyDomain);
}

void ShowTargetInMeasurementPlot() {
  if (!TargetWindowOpen(kWinMlsFrequencyDomain)) return;
  MeasurementCurveSlots[kMlsTargetLevelSlot][kCurveValidWord] = 1.0f;
  ComputeOptimizationTarget(0);
  RepaintChild(kWinMlsFrequencyDomain);
}

void ClearOptimizerPlotSlots() {
  if (!TargetWindowOpen(kWinCadOptimizer)) return;
  ZeroTargetSlots(CrossoverOptimizerCurveSlots, 0, kOptimizerPlotSlotCount);
  TargetRings.optimizer_slot = 0;
}

void ClearCrossoverPlotTargets() {
  if (!TargetWindowOpen(kWinCadFrequencyDomain)) return;
  ZeroTargetSlots(CadCurveHistory, kTargetSplBase, 10);
  CadRingIndices[kRingTargetSpl] = 0;
  CadRingIndices[kRingTargetPhase] = 0;
}

void ClearSystemPlotTargets() {
  if (!TargetWindowOpen(kWinSystemFrequencyDomain)) return;
  ZeroTargetSlots(SystemPlotHistory, kTargetSplBase, 10);
  TargetRings.system_level = 0;
  TargetRings.system_phase = 0;
}

void ClearMeasurementPlotTarget() {
  if (!TargetWindowOpen(kWinMlsFrequencyDomain)) return;
  ZeroTargetSlots(MeasurementCurveSlots, kMlsTargetLevelSlot, 1);
}

}  // namespace kv
