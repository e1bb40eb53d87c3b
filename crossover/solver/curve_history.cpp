// The crossover curve rings, their legends and pens. The component-value legend repeats the
// component-number walk of the labels (the same count of numbers per element type), so the
// legend names a value by the number the lists show for it.
#include "crossover/solver/curve_history.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "crossover/schematic/component_numbers.h"
#include "crossover/solver/cad_plot_settings.h"
#include "records/record_text.h"
#include "store/preferences.h"

namespace kv {

int32_t CadRingIndices[kCadRingCount] = {};
int32_t CadRingLastWritten[kCadRingCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
char CompareCurveLegends[kCompareSlots][kLegendBytes] = {};
char CompareCurveLabels[kCompareSlots][kCompareLabelBytes] = {};
int32_t CadCompareCount = 0;
int32_t CadSelectedBranch = 0;

namespace {

// Pen records of the SPL, phase and group delay curves by SPL ring position, "Cycle Colour" on.
constexpr int32_t kCyclePens[kCadRingSize][3] = {
    {0, 1, 4}, {1, 2, 3}, {5, 6, 7}, {8, 9, 10}, {11, 12, 13}};
constexpr int32_t kFixedPens[3] = {0, 1, 4};

bool ValidRing(int32_t ring) {
  return ring >= 0 && ring < kCadRingCount;
}

// A passive element's legend: `normal` with its values in state 0, "<names> = Short" and
// "<names> = Open" in states 1 and 2, nothing for any other state.
template <typename... Args>
bool PassiveLegend(char* text, size_t cap, float state, const char* names, const char* normal,
                   Args... args) {
  if (state == 0.0f)
    std::snprintf(text, cap, normal, args...);
  else if (state == 1.0f)
    std::snprintf(text, cap, "%s = Short", names);
  else if (state == 2.0f)
    std::snprintf(text, cap, "%s = Open", names);
  else
    return false;
  return true;
}

// The text of one element's legend with n the count after it; false when it has none.
bool LegendOf(const CadElementRecord& e, const float* p, int32_t n, char* text, size_t cap) {
  const double r = p[0], l = p[1], c = p[2];
  const float state = p[14];
  char names[48];
  if (IsAmplifierType(e.type)) {
    std::snprintf(text, cap, "Ku%d = %.1f", n - 1, r);
    return true;
  }
  switch (e.type) {
    case kCadResistorV:
    case kCadResistorH:
      std::snprintf(names, sizeof names, "R%d", n - 1);
      return PassiveLegend(text, cap, state, names, "R%d = %.1f ohm", n - 1, r);
    case kCadCapacitorV:
    case kCadCapacitorH:
      std::snprintf(names, sizeof names, "C%d", n - 1);
      return PassiveLegend(text, cap, state, names, "C%d = %.3f uF", n - 1, c);
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      std::snprintf(names, sizeof names, "R%d/L%d", n - 1, n - 2);
      return PassiveLegend(text, cap, state, names, "R%d = %.3f ohm, L%d = %.2f mH", n - 1, r,
                           n - 2, l);
    case kCadSeriesRCV:
    case kCadParallelRCH:
    case kCadSeriesRCH:
    case kCadParallelRCV:
      std::snprintf(names, sizeof names, "R%d/C%d", n - 1, n - 2);
      return PassiveLegend(text, cap, state, names, "R%d = %.3f ohm, C%d = %.1f uF", n - 1, r,
                           n - 2, c);
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      std::snprintf(names, sizeof names, "R%d/L%d/C%d", n - 1, n - 2, n - 3);
      return PassiveLegend(text, cap, state, names, "R%d = %.3f ohm, L%d = %.2f mH, C%d = %.1f uF",
                           n - 1, r, n - 2, l, n - 3, c);
    case kCadDriver:
      std::snprintf(text, cap, "Driver %d", n - 1);
      return true;
    case kCadVariableResistorH:
    case kCadVariableInductorH:
      std::snprintf(text, cap, "Kr%d = %.3f, Kx%d = %.3f", n - 1, r, n - 2, l);
      return true;
    case kCadMonitorNode:
      std::snprintf(text, cap, "Node");
      return true;
    case kCadSuperComponent: {
      const double delay = p[11];
      switch (SuperComponentEntriesOf(p[3])) {
        case SuperComponentEntries::Gain:
          std::snprintf(text, cap, "A%d = %.1f", n - 1, r);
          break;
        case SuperComponentEntries::NotImplemented:
          std::snprintf(text, cap, "T%d = %.1f ms", n - 1, delay);
          break;
        case SuperComponentEntries::GainAndDelay:
          std::snprintf(text, cap, "T%d = %.1f, A%d = %.1f", n - 1, delay, n - 2, r);
          break;
        case SuperComponentEntries::None:
          return false;
      }
      return true;
    }
    case kCadFilterModule: {
      if (!FilterModuleTypeKnown(p[3])) return false;
      const double p6 = p[6], p9 = p[9], p10 = p[10], p11 = p[11], p13 = p[13];
      const int32_t numbers = FilterModuleNumberCount(p[3]);
      if (numbers == 3)
        std::snprintf(text, cap, "F%d=%.2f, F%d=%.1fHz, F%d=%.2f", n - 1, p11, n - 2, p6, n - 3,
                      p13);
      else if (numbers == 5)
        std::snprintf(text, cap, "F%d=%.1f, F%d=%.1f, F%d=%.1fms, F%d=%.1fHz, F%d=%.1f", n - 1, p10,
                      n - 2, p9, n - 3, p11, n - 4, p6, n - 5, p13);
      else
        std::snprintf(text, cap, "F%d=%.2f, F%d=%.2f, F%d=%.1fHz, F%d=%.2f", n - 1, p10, n - 2, p11,
                      n - 3, p6, n - 4, p13);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

float* HistoryCurve(const CurveHistory& h, int32_t slot) {
  float** records = h.records();
  if (records == nullptr) return nullptr;
  return records[slot < 0 ? 0 : (slot >= h.record_count ? h.record_count - 1 : slot)];
}

int32_t RingPosition(const CurveHistory& h, int32_t ring) {
  if (!ValidRing(ring)) return 0;
  const int32_t i = h.ring_indexes[ring] % kCadRingSize;
  return i < 0 ? i + kCadRingSize : i;
}

int32_t CurrentRingSlot(const CurveHistory& h, int32_t ring) {
  return ValidRing(ring) ? h.ring_base[ring] + RingPosition(h, ring) : 0;
}

int32_t LatestCurveSlot(const CurveHistory& h, int32_t ring) {
  if (!ValidRing(ring)) return 0;
  const int32_t last = h.last_written[ring];
  return h.ring_base[ring] + (last >= 0 && last < kCadRingSize ? last : 0);
}

void NoteRingWritten(const CurveHistory& h, int32_t ring) {
  if (ValidRing(ring)) h.last_written[ring] = RingPosition(h, ring);
}

void AdvanceRing(const CurveHistory& h, int32_t ring) {
  if (!ValidRing(ring)) return;
  // "Disable History" holds the solvers' rings; the optimisation target's always move on.
  const bool target = ring == kRingTargetSpl || ring == kRingTargetPhase;
  if (!target && *h.disable_history == 1) return;
  h.ring_indexes[ring] = (RingPosition(h, ring) + 1) % kCadRingSize;
}

void ResetRings(const CurveHistory& h) {
  for (int32_t r = 0; r < kCadRingCount; r++) {
    h.ring_indexes[r] = 0;
    h.last_written[r] = -1;
  }
}

float* CompareCurve(const CurveHistory& h, int32_t j) {
  return HistoryCurve(h, kCompareBase + (j < 0 ? 0 : (j >= kCompareSlots ? kCompareSlots - 1 : j)));
}

int32_t CopyCurveToCompare(const CurveHistory& h, int32_t source, int32_t kind,
                           const char* legend) {
  if (source < 0 || source >= h.record_count) return -1;
  int32_t c = *h.compare_count;
  c = c < 0 ? 0 : (c >= kCompareSlots ? kCompareSlots - 1 : c);
  float* to = CompareCurve(h, c);
  const float* from = HistoryCurve(h, source);
  if (to != from) std::memmove(to, from, sizeof(float) * kCompareCopyWords);
  to[kCurveCompareKindWord] = static_cast<float>(kind);
  char* legend_text = h.compare_legend(c);
  if (legend != nullptr && legend_text != nullptr)
    CopyFieldText(legend_text, kLegendBytes, legend);
  *h.compare_count = std::min(c + 1, kCompareSlots - 1);
  return c;
}

void EraseCompareCurve(const CurveHistory& h, int32_t j) {
  if (j < 0 || j >= kCompareSlots) return;
  for (int32_t i = j; i < kCompareSlots - 1; i++)
    std::memcpy(CompareCurve(h, i), CompareCurve(h, i + 1), sizeof(float) * kCompareCopyWords);
  std::fill_n(CompareCurve(h, kCompareSlots - 1), kCompareCopyWords, 0.0f);
  // The legend and the name go with their curve.
  for (auto text : {std::pair{h.compare_legend, size_t(kLegendBytes)},
                    std::pair{h.compare_name, kCompareLabelBytes}}) {
    if (text.first == nullptr) continue;
    for (int32_t i = j; i < kCompareSlots - 1; i++) {
      char* to = text.first(i);
      const char* from = text.first(i + 1);
      if (to != nullptr && from != nullptr) std::memcpy(to, from, text.second);
    }
    if (char* last = text.first(kCompareSlots - 1)) std::memset(last, 0, text.second);
  }
  *h.compare_count = std::max(*h.compare_count - 1, 0);
}

void ClearCompareStore(const CurveHistory& h) {
  for (int32_t j = 0; j < kCompareSlots; j++) {
    CompareCurve(h, j)[kCurveValidWord] = 0.0f;
    if (char* name = h.compare_name != nullptr ? h.compare_name(j) : nullptr)
      CopyFieldText(name, kCompareLabelBytes, "   ");
  }
  *h.compare_count = 0;
}

void WriteSplRunPens(const CurveHistory& h) {
  const bool cycle = Preferences.integerSettings[kCycleColour] != 0;
  const int32_t* pens = cycle ? kCyclePens[RingPosition(h, kRingSpl)] : kFixedPens;
  WriteCurvePen(HistoryCurve(h, CurrentRingSlot(h, kRingSpl)), pens[0]);
  WriteCurvePen(HistoryCurve(h, CurrentRingSlot(h, kRingPhase)), pens[1]);
  WriteCurvePen(HistoryCurve(h, CurrentRingSlot(h, kRingGroupDelay)), pens[2]);
}

void RecordSplTraceSlots(const CurveHistory& h) {
  const int32_t s = RingPosition(h, kRingSpl);
  float* spl = HistoryCurve(h, CurrentRingSlot(h, kRingSpl));
  for (int32_t k = 0; k < kCadTraceSlots; k++) {
    h.angle_table[k][s] = SystemDriverSlots.polar_angle_indexes[k];
    spl[kCurveTraceOnWord + k] = static_cast<float>(SystemDriverSlots.on_flags[k]);
  }
}

const CurveHistory& CadHistory() {
  static const CurveHistory history{
      [] { return CadCurveHistory; },
      70,
      kCadRingBase,
      CadRingIndices,
      CadRingLastWritten,
      [] { return CrossoverSolverLegends; },
      [] { return CrossoverPlotLegends; },
      nullptr,
      SolverPenIndexRows,
      &PlotControlOptions.disable_history,
      [](int32_t c) -> char* { return CompareCurveLegends[c]; },
      &CadCompareCount,
      [](int32_t c) -> char* { return CompareCurveLabels[c]; }};
  return history;
}

int32_t RingPosition(int32_t ring) {
  return RingPosition(CadHistory(), ring);
}

int32_t CurrentRingSlot(int32_t ring) {
  return CurrentRingSlot(CadHistory(), ring);
}

int32_t LatestCurveSlot(int32_t ring) {
  return LatestCurveSlot(CadHistory(), ring);
}

void NoteRingWritten(int32_t ring) {
  NoteRingWritten(CadHistory(), ring);
}

void AdvanceRing(int32_t ring) {
  AdvanceRing(CadHistory(), ring);
}

void ResetCadRings() {
  ResetRings(CadHistory());
}

float* CompareCurve(int32_t j) {
  return CompareCurve(CadHistory(), j);
}

int32_t CompareKindOf(const float* record) {
  const float k = record[kCurveCompareKindWord];
  return k >= 1.0f && k < 7.0f ? static_cast<int32_t>(k) : kCompareEmpty;
}

int32_t CopyCurveToCompare(int32_t source, int32_t kind, const char* legend) {
  return CopyCurveToCompare(CadHistory(), source, kind, legend);
}

void EraseCompareCurve(int32_t j) {
  EraseCompareCurve(CadHistory(), j);
}

void ClearCompareStore() {
  ClearCompareStore(CadHistory());
}

void ResetCompareTables() {
  for (int32_t j = 0; j < kCompareSlots; j++) {
    CompareCurveLegends[j][0] = '\0';
    CompareCurveLabels[j][0] = '\0';
  }
  CadCompareCount = 0;
  CadSelectedBranch = 0;
}

namespace {

void WritePen(float* curve, const PenEntry& p) {
  curve[kCurvePenWord + 0] = static_cast<float>(p.red);
  curve[kCurvePenWord + 1] = static_cast<float>(p.green);
  curve[kCurvePenWord + 2] = static_cast<float>(p.blue);
  curve[kCurvePenWord + 3] = static_cast<float>(p.thickness);
  curve[kCurvePenWord + 4] = static_cast<float>(p.style);
}

}  // namespace

void WriteCurvePen(float* curve, int32_t pen) {
  constexpr int32_t kCurvePenCount = 23;
  constexpr PenEntry kBlack{0, 0, 0, 1, 1};
  if (curve == nullptr || pen < 0 || pen >= kCurvePenCount) return;
  WritePen(curve, pen + 1 < kPenCount ? CurvePenEntry(pen) : kBlack);
}

bool ComponentValueLegend(char* text, size_t capacity) {
  if (!CadTablesExist() || text == nullptr || capacity == 0) return false;
  const int32_t last = CadLastEditedElement;
  int32_t n = 0;
  const int32_t count = CadElementListLength();
  for (int32_t e = 0; e < count; e++) {
    const int32_t numbers =
        ComponentNumbersOf(CadElements[e]->type, CadValueRecords[e]->parameters);
    if (numbers == 0) continue;  // takes no number and is not compared
    n += numbers;
    if (e == last) break;
  }
  if (last < 0 || last >= count) return false;
  char scratch[kLegendBytes];
  if (!LegendOf(*CadElements[last], CadValueRecords[last]->parameters, n, scratch, sizeof scratch))
    return false;
  CopyFieldText(text, capacity, scratch);
  return true;
}

void RecordSplTraceSlots() {
  RecordSplTraceSlots(CadHistory());
}

void FinishSplRun(const char* beam_legend) {
  FinishSplRun(CadHistory(), beam_legend);
}

void FinishSplRun(const CurveHistory& h, const char* beam_legend) {
  const int32_t s = RingPosition(h, kRingSpl);
  char** component = h.component_legends();
  if (component != nullptr && component[s] != nullptr)
    ComponentValueLegend(component[s], kLegendBytes);
  char** beam = h.beam_legends();
  if (beam != nullptr && beam[s] != nullptr) CopyFieldText(beam[s], kLegendBytes, beam_legend);
  for (int32_t slot = 0; slot < kCadRingSize; slot++) {
    float* gd = HistoryCurve(h, h.ring_base[kRingGroupDelay] + slot);
    gd[0] = gd[1];
  }
  WriteSplRunPens(h);
  AdvanceRing(h, kRingSpl);
  AdvanceRing(h, kRingPhase);
  AdvanceRing(h, kRingGroupDelay);
}

}  // namespace kv
