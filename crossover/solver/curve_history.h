// The crossover curve history as the crossover solves write it: the five-slot rings of
// CadCurveHistory with their next-slot indexes, the side tables of each SPL ring position (the
// component-value legend, the beam legend, the polar angle index of every trace), the pens a
// solve copies into its slots, the closing steps that every SPL run ends with, and the compare
// store (slots 40..54) with its legends, labels and count. A ring's latest curve is the slot a
// solve wrote last, whatever the index has done since.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/global_store.h"

namespace kv {

// Words of a curve record (770 floats).
constexpr int32_t kCurveValidWord = 750;
constexpr int32_t kCurvePenWord = 751;  // red, green, blue, width, style
constexpr int32_t kCurvePlotModeWord = 756;
constexpr int32_t kCurveCompareKindWord = 757;  // compare slots only
constexpr int32_t kCurveTraceOnWord = 760;      // + trace 0..9, SPL slots only
constexpr int32_t kCadRingSize = 5;

// The rings, in the order of CadRingIndices.
enum CadRing : int32_t {
  kRingSpl = 0,
  kRingPhase,
  kRingGroupDelay,
  kRingImpedance,
  kRingImpedancePhase,
  kRingPpdr,
  kRingTargetSpl,
  kRingTargetPhase,
  kCadRingCount
};
// First slot of each ring in CadCurveHistory.
constexpr int32_t kCadRingBase[kCadRingCount] = {0, 5, 20, 10, 15, 65, 25, 30};
constexpr int32_t kBranchPowerBase = 55;  // ten buffers 55..64, no ring
constexpr int32_t kBranchPowerCount = 10;

// The compare store: compare slot j (0..14) is history slot 40 + j. A copy takes the first 758
// words of its source (values, visible flag, pen, plot-mode word, compare kind), never the
// driver flags.
constexpr int32_t kCompareBase = 40;
constexpr int32_t kCompareSlots = 15;
constexpr int32_t kCompareCopyWords = 758;
constexpr size_t kCompareLabelBytes = 128;  // 127 characters and the NUL
enum CompareKind : int32_t {
  kCompareEmpty = 0,
  kCompareSpl,
  kComparePhase,
  kCompareImpedance,
  kCompareImpedancePhase,
  kCompareGroupDelay,
  kComparePpdr
};
// The legend taken along with each compared curve, the user's label of each (three blanks
// after a Clear), the compare slot the next copy fills (0..14) and the branch (0..9) whose
// dissipation the Dissipated Power page reads out.
extern char CompareCurveLegends[kCompareSlots][kLegendBytes];
extern char CompareCurveLabels[kCompareSlots][kCompareLabelBytes];
extern int32_t CadCompareCount;
extern int32_t CadSelectedBranch;

// Next-slot index (0..4) of each ring, and the position each ring was last written at (-1
// before the first write). Start at 0 and -1.
extern int32_t CadRingIndices[kCadRingCount];
extern int32_t CadRingLastWritten[kCadRingCount];

// The legend tables of the SPL ring positions (texts of 265 bytes; entries 0..4 used) and the
// polar angle index each trace had when the SPL curve of a position was written.
inline char**& CadCurveLegends = CrossoverSolverLegends;  // the component value examined
inline char**& CadBeamLabels = CrossoverPlotLegends;      // "Single Beam" or the window
inline int32_t (&CadDriverAngleTable)[10][6] = SolverPenIndexRows;

// Curve record of slot 0..69.
inline float* CadCurve(int32_t slot) {
  return CadCurveHistory[slot];
}

// One curve history: its records, ring bases and indexes, the side tables of its SPL ring
// positions and its "Disable History" flag. The crossover's history (CadCurveHistory) and the
// system's (SystemPlotHistory) are two instances of it; the ring, compare and closing-step
// operations below take the instance they work on. A null table is skipped.
struct CurveHistory {
  float** (*records)();          // the record table (read at each use: allocated at start-up)
  int32_t record_count;          // 70 or 75
  const int32_t* ring_base;      // kCadRingCount bases
  int32_t* ring_indexes;         // kCadRingCount next-slot indexes
  int32_t* last_written;         // kCadRingCount positions written last, -1 before any
  char** (*component_legends)();  // component-value legend of each SPL ring position
  char** (*beam_legends)();       // "Single Beam" or the window
  char** (*geometry_legends)();   // the listening point; null for the crossover
  int32_t (*angle_table)[6];      // polar angle index of each slot at each SPL position
  const int32_t* disable_history;
  char* (*compare_legend)(int32_t c);  // the legend text (kLegendBytes) of compare slot c
  int32_t* compare_count;
  char* (*compare_name)(int32_t c);  // the user's name (kCompareLabelBytes) of compare slot c
};
const CurveHistory& CadHistory();

// The operations on a given history (the crossover's named functions below are these on
// CadHistory()).
float* HistoryCurve(const CurveHistory& h, int32_t slot);
int32_t RingPosition(const CurveHistory& h, int32_t ring);
int32_t CurrentRingSlot(const CurveHistory& h, int32_t ring);
int32_t LatestCurveSlot(const CurveHistory& h, int32_t ring);
void NoteRingWritten(const CurveHistory& h, int32_t ring);
void AdvanceRing(const CurveHistory& h, int32_t ring);
void ResetRings(const CurveHistory& h);
float* CompareCurve(const CurveHistory& h, int32_t j);
int32_t CopyCurveToCompare(const CurveHistory& h, int32_t source, int32_t kind,
                           const char* legend);
void EraseCompareCurve(const CurveHistory& h, int32_t j);
void ClearCompareStore(const CurveHistory& h);
void RecordSplTraceSlots(const CurveHistory& h);
// The pens of the current SPL, phase and group delay records by "Cycle Colour" and the SPL
// position.
void WriteSplRunPens(const CurveHistory& h);
// The ring's next-slot index, brought into 0..4 whatever it holds.
int32_t RingPosition(int32_t ring);
// The slot a solve writes now: the ring's base plus its next-slot index.
int32_t CurrentRingSlot(int32_t ring);
// The slot of the ring's most recent curve: the position written last, also after the index
// has wrapped and with "Disable History" on; the ring's first slot before any write.
int32_t LatestCurveSlot(int32_t ring);
// Notes that a solve has completely written the ring's current slot.
void NoteRingWritten(int32_t ring);
// Moves the ring's index on by one (4 wraps to 0); "Disable History" holds every ring but the
// optimisation target's two.
void AdvanceRing(int32_t ring);
// All indexes 0, nothing written.
void ResetCadRings();

// Compare slot j's record (j limited to 0..14).
float* CompareCurve(int32_t j);
// The compare kind of a compare record: words 757 truncated, 0 outside 1..6.
int32_t CompareKindOf(const float* record);
// Copies history slot `source` into the compare slot numbered by the count, sets its compare
// kind and, when `legend` is not null, its legend; the count then moves on by one, at most to
// 14 (a full store keeps overwriting slot 14). Returns the compare slot written, -1 for a
// source outside 0..69.
int32_t CopyCurveToCompare(int32_t source, int32_t kind, const char* legend);
// Removes compare slot j: slots j+1..14 move down one (758 words each) with their legends and
// labels, slot 14 is zero-filled with an empty legend and label, and the count drops by one,
// not below 0.
void EraseCompareCurve(int32_t j);
// The Compare page's Clear: every compare slot hidden, every label three blanks, count 0;
// values, kinds and legends stay.
void ClearCompareStore();
// Start-up state of the compare tables: labels and legends empty, count and branch 0.
void ResetCompareTables();

// Copies curve pen `pen` into words 751..755 of a curve: every crossover and enclosure curve
// takes its pen here. The curve pens are the pen colour table without its first row (the
// dialog background), CurvePenEntry's rule: curve pen 0 is the "SPL Curve" row 1, 14 the
// "Time Domain FFT" row 15; pens 18 to 22 have no row and draw black.
void WriteCurvePen(float* curve, int32_t pen);

// The component-value legend of the last edited element (CadLastEditedElement), numbered by
// the component-number walk: "R2 = 4.7 ohm", "R4 = 0.350 ohm, L3 = 1.20 mH" and the like.
// False, with `text` untouched, when that element has no legend (a ground, the input, no
// element, an unknown state, alignment or filter type).
bool ComponentValueLegend(char* text, size_t capacity);

// The closing steps of an SPL run. RecordSplTraceSlots: the polar angle index of every trace
// into CadDriverAngleTable[trace][s] and its ON flag into words 760..769 of SPL slot s (the
// current SPL slot). FinishSplRun: the component-value legend, `beam_legend`, the group delay
// start (value 0 = value 1 in slots 20..24), the pens of the current SPL, phase and group delay
// slots, and the advance of the three rings.
void RecordSplTraceSlots();
void FinishSplRun(const char* beam_legend);
void FinishSplRun(const CurveHistory& h, const char* beam_legend);

}  // namespace kv
