/*
 * Stores measured curves in fixed slots, where each group owns a run of slots used as a ring.
 * StoreRingResult takes the group's base slot and ring index, fills that record and then moves the
 * index on, so LatestRecord has to look one step behind it. The ring indices and the slot array
 * are shared by all callers, and a clear must reset both together or the latest record would point
 * at an emptied curve.
 */
#include "measurement/processing/curve_slots.h"

#include <algorithm>
#include <cstring>

#include "store/global_store.h"

namespace kv {

int32_t CurveRings[kCurveGroupCount] = {};
int32_t CopiedCurveCount = 0;

char** SplLegends() {
  return MeasurementLegendsA;
}
char** ZinLegends() {
  return MeasurementLegendsB;
}

CurveGroupInfo CurveGroupOf(CurveGroup group) {
  switch (group) {
    case kGroupSpl:
      return {0, 10, SplLegends()};
    case kGroupPhase:
      return {10, 10, nullptr};
    case kGroupGroupDelay:
      return {125, 10, nullptr};
    case kGroupZin:
      return {30, 10, ZinLegends()};
    case kGroupZinPhase:
      return {40, 10, nullptr};
    case kGroupHbtSpl:
      return {50, 10, nullptr};
    case kGroupHbtPhase:
      return {60, 10, nullptr};
    case kGroupHbtZin:
      return {80, 10, nullptr};
    case kGroupHbtZinPhase:
      return {90, 10, nullptr};
    case kGroupStep:
      return {70, 5, nullptr};
    case kGroupStepHbt:
      return {75, 5, nullptr};
    default:
      return {0, 10, nullptr};
  }
}

float* CurveSlot(int32_t slot) {
  if (MeasurementCurveSlots == nullptr || slot < 0 || slot >= kCurveSlotCount) return nullptr;
  return MeasurementCurveSlots[slot];
}

PenEntry MeasuredRingPen(int32_t colourRow, int32_t styleRow) {
  PenEntry p = CurvePenEntry(colourRow);
  p.thickness = CurvePenEntry(styleRow).thickness;
  p.style = CurvePenEntry(styleRow).style;
  return p;
}

void PutPenWords(float* words, const PenEntry& pen) {
  words[0] = float(pen.red);
  words[1] = float(pen.green);
  words[2] = float(pen.blue);
  words[3] = float(pen.thickness);
  words[4] = float(pen.style);
}

int32_t StoreRingResult(CurveGroup group, const float* values, const char* legend,
                        const PenEntry& pen) {
  const CurveGroupInfo g = CurveGroupOf(group);
  int32_t& ring = CurveRings[group];
  // The index is a public global, so it is pulled back into the ring first; a stray value would
  // otherwise overwrite another group's slots or index past the legend table.
  ring = std::clamp(ring, 0, g.wrap - 1);
  const int32_t slot = g.base + ring;
  float* record = CurveSlot(slot);
  // Leaving here keeps the ring where it was, so a failed store uses up no record.
  if (record == nullptr) return -1;
  std::copy(values, values + kGridPoints, record);
  record[kShownWord] = 1.0f;
  PutPenWords(record + 751, pen);
  if (g.legends != nullptr && legend != nullptr) {
    char* text = g.legends[ring];
    // Zeroing first and copying one byte less than the field guarantees a terminator; a longer
    // legend is cut.
    std::memset(text, 0, kLegendBytes);
    std::strncpy(text, legend, kLegendBytes - 1);
  }
  // With ten records, index 9 writes base + 9 and then returns to 0, so the eleventh curve
  // replaces the oldest.
  ring = ring + 1 >= g.wrap ? 0 : ring + 1;
  return slot;
}

int32_t LatestRecord(CurveGroup group) {
  const CurveGroupInfo g = CurveGroupOf(group);
  const int32_t ring = CurveRings[group];
  if (ring > 0) return g.base + ring - 1;
  // Index 0 is ambiguous: it follows both a full round and a fresh start. The shown flag of the
  // last record tells them apart.
  const int32_t last = g.base + g.wrap - 1;
  return CurveSlotShown(last) ? last : g.base;
}

void ClearMeasuredCurves() {
  if (MeasurementCurveSlots != nullptr) {
    auto clear = [](int32_t first, int32_t last) {
      // The count of 751 takes in the shown flag, so cleared curves also stop being drawn; their
      // pen words stay.
      for (int32_t s = first; s <= last; ++s) std::fill_n(MeasurementCurveSlots[s], 751, 0.0f);
    };
    clear(0, 19);
    clear(25, 104);
    clear(125, 134);
  }
  std::fill(std::begin(CurveRings), std::end(CurveRings), 0);
  for (char** table : {SplLegends(), ZinLegends()}) {
    if (table == nullptr) continue;
    for (int32_t i = 0; i < 10; ++i) table[i][0] = '\0';
  }
}

static int32_t ShownWordOf(int32_t slot) {
  return slot >= kRefPreviewSlot && slot <= kTimeWindowSlot ? kTimeShownWord : kShownWord;
}

void ShowCurveSlot(int32_t slot, bool shown) {
  if (float* r = CurveSlot(slot)) r[ShownWordOf(slot)] = shown ? 1.0f : 0.0f;
}

bool CurveSlotShown(int32_t slot) {
  const float* r = CurveSlot(slot);
  return r != nullptr && r[ShownWordOf(slot)] == 1.0f;
}

void CopyLatestSystemCurves() {
  if (LatestSystemHistoryRecord == nullptr || SystemPlotHistory == nullptr) return;
  const int32_t slots[2] = {kSystemSplSlot, kSystemZinSlot};
  for (int32_t kind = 0; kind < 2; ++kind) {
    const int32_t record = LatestSystemHistoryRecord(kind);
    float* slot = CurveSlot(slots[kind]);
    if (record < 0 || record >= 75 || slot == nullptr) continue;
    std::copy_n(SystemPlotHistory[record], kGridPoints, slot);
    ShowCurveSlot(slots[kind], true);
  }
}

}  // namespace kv
