// The system instance of the curve history.
#include "system/solver/system_history.h"

#include "crossover/solver/cad_plot_settings.h"

namespace kv {

int32_t SystemRingIndexes[kCadRingCount] = {};
int32_t SystemRingLastWritten[kCadRingCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
int32_t& SystemDisableHistory = PlotControlOptions.disable_history;
int32_t SlotAngleSnapshot[10][6] = {
    {37, 37, 37, 37, 37, 37}, {37, 37, 37, 37, 37, 37}, {37, 37, 37, 37, 37, 37},
    {37, 37, 37, 37, 37, 37}, {37, 37, 37, 37, 37, 37}, {37, 37, 37, 37, 37, 37},
    {37, 37, 37, 37, 37, 37}, {37, 37, 37, 37, 37, 37}, {37, 37, 37, 37, 37, 37},
    {37, 37, 37, 37, 37, 37}};
char CompareCurveNames[kCompareSlots][kCompareLabelBytes] = {};
int32_t SystemCompareCount = 0;

const CurveHistory& SystemHistory() {
  static const CurveHistory history{
      [] { return SystemPlotHistory; },
      kSystemHistoryRecords,
      kSystemRingBase,
      SystemRingIndexes,
      SystemRingLastWritten,
      [] { return SystemComponentLegends; },
      [] { return SystemWindowNameLegends; },
      [] { return SystemSolverLegends; },
      SlotAngleSnapshot,
      &SystemDisableHistory,
      [](int32_t c) -> char* { return SystemPlotLegends ? SystemPlotLegends[c] : nullptr; },
      &SystemCompareCount,
      [](int32_t c) -> char* { return CompareCurveNames[c]; }};
  return history;
}

void ResetSystemHistory() {
  ResetRings(SystemHistory());
  SystemDisableHistory = 0;
  SystemCompareCount = 0;
  for (auto& row : SlotAngleSnapshot)
    for (int32_t& e : row) e = 37;
  for (auto& name : CompareCurveNames) name[0] = '\0';
}

}  // namespace kv
