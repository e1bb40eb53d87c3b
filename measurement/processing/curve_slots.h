// The measured curves of the measurement screen: 135 records of 760 floats
// in the store (`MeasurementCurveSlots`), their groups, the eleven ring
// indices and the operations every writer and reader goes through.
//
// Frequency layout: words 0..749 the curve, 750 the shown flag (drawn only
// when exactly 1.0), 751..755 the pen (red, green, blue, width, style).
// Time layout of slots 20..22: words 0..751 samples, 752 the shown flag,
// 753..757 the pen.
#pragma once

#include <cstdint>

#include "store/preferences.h"

namespace kv {

constexpr int32_t kCurveSlotCount = 135;
constexpr int32_t kCurveSlotWords = 760;
constexpr int32_t kShownWord = 750;
constexpr int32_t kTimeShownWord = 752;
constexpr int32_t kRefPreviewSlot = 20;
constexpr int32_t kInPreviewSlot = 21;
constexpr int32_t kTimeWindowSlot = 22;
constexpr int32_t kCalibrationRefSlot = 23;
constexpr int32_t kCalibrationInSlot = 24;
constexpr int32_t kSystemSplSlot = 29;
constexpr int32_t kSystemZinSlot = 101;
constexpr int32_t kCopyBufferFirst = 105;
constexpr int32_t kComparisonLabelCount = 20;

// The groups with a ring, in the order of their ring indices.
enum CurveGroup : int32_t {
  kGroupSpl,
  kGroupPhase,
  kGroupGroupDelay,
  kGroupZin,
  kGroupZinPhase,
  kGroupHbtSpl,
  kGroupHbtPhase,
  kGroupHbtZin,
  kGroupHbtZinPhase,
  kGroupStep,
  kGroupStepHbt,
  kCurveGroupCount
};

struct CurveGroupInfo {
  int32_t base;  // first slot
  int32_t wrap;  // records in the ring
  char** legends;
};
// Base slot and ring size of a group; legends: SplLegends for the SPL group,
// ZinLegends for the impedance group, null otherwise.
CurveGroupInfo CurveGroupOf(CurveGroup group);

// The ring indices (all 0 at start-up) and the number of copy buffers in use.
extern int32_t CurveRings[kCurveGroupCount];
extern int32_t CopiedCurveCount;

// The store's SPL and impedance legend tables.
char** SplLegends();
char** ZinLegends();

// Slot `slot` of the store (null while the store does not exist).
float* CurveSlot(int32_t slot);

// Writes 750 values into the group's next ring record, shows it, copies
// the pen entry `pen` of the table into words 751..755, stores the legend
// (groups with legends; null leaves the text), and advances the ring.
// Returns the slot written, or -1 without a store.
int32_t StoreRingResult(CurveGroup group, const float* values, const char* legend,
                        const PenEntry& pen);
// The record written last: base + ring - 1, or after a wrap to 0 the last
// record of the ring when that one is shown, else (nothing stored since the
// start or a clear) the group's first record.
int32_t LatestRecord(CurveGroup group);
// Clears words 0..750 of slots 0..19, 25..104 and 125..134, the rings and
// the SPL and impedance legends; the previews, the time-window curve, the
// calibration traces, the copy buffers and their labels stay.
void ClearMeasuredCurves();

// The record of the system plot history written last by the system's SPL
// (kind 0) or impedance (kind 1) solves, -1 when none; installed at start-up
// (the history's rings belong to the system solver, above this layer).
inline int32_t (*LatestSystemHistoryRecord)(int32_t kind) = nullptr;
// "System" of the measurement pages: the latest system SPL curve into slot 29
// and the latest system impedance curve into slot 101, each shown, where the
// system has solved one.
void CopyLatestSystemCurves();
// Sets the shown word (750, or 752 for slots 20..22) to 1.0 or 0.0.
void ShowCurveSlot(int32_t slot, bool shown);
bool CurveSlotShown(int32_t slot);
// Copies a pen entry as floats into `words[0..4]`.
void PutPenWords(float* words, const PenEntry& pen);
// The colour of curve pen `colourRow` with the width and style of curve pen
// `styleRow`: the pens of the measured rings.
PenEntry MeasuredRingPen(int32_t colourRow, int32_t styleRow);

}  // namespace kv
