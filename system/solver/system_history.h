// The system plot history: SystemPlotHistory's rings, their indexes, the legends of each SPL
// ring position, the polar angle snapshot of the driver slots and the compare copies' names. It
// is the crossover's curve history module over the system's tables (the PPDR ring at 70).
#pragma once

#include <cstdint>

#include "crossover/solver/curve_history.h"

namespace kv {

// First record of each ring (order of CadRing) in SystemPlotHistory.
constexpr int32_t kSystemRingBase[kCadRingCount] = {0, 5, 20, 10, 15, 70, 25, 30};
constexpr int32_t kSystemHistoryRecords = 75;

extern int32_t SystemRingIndexes[kCadRingCount];
extern int32_t SystemRingLastWritten[kCadRingCount];
// The "Disable History" flag of the system "Frequency" page: the crossover page's own flag,
// the two pages editing one setting.
extern int32_t& SystemDisableHistory;
// Entry [slot n][SPL position s]: the polar angle index slot n had when SPL position s was
// solved (37 on axis). Start-up 37.
extern int32_t SlotAngleSnapshot[10][6];
// The user's name of each compare copy.
extern char CompareCurveNames[kCompareSlots][kCompareLabelBytes];
// NextCompareCopy: the compare copy (0..14) the next copied curve fills.
extern int32_t SystemCompareCount;

// The legend tables of the SPL ring positions (265-byte texts, entries 0..4 used).
inline char**& SystemComponentValueLegends = SystemComponentLegends;  // the component examined
inline char**& GeometryLegends = SystemSolverLegends;                // "Mx=.. deg, My=.. deg, .."
inline char**& BeamLegends = SystemWindowNameLegends;                // "Single Beam" or the window
inline char**& CompareLegends = SystemPlotLegends;                   // 15, one per compare copy

const CurveHistory& SystemHistory();

// Record `slot` (0..74) of SystemPlotHistory.
inline float* SystemCurve(int32_t slot) {
  return HistoryCurve(SystemHistory(), slot);
}

// Start-up state: indexes 0, nothing written, the snapshot 37, the names empty.
void ResetSystemHistory();

}  // namespace kv
