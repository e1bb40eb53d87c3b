// The time curve store: ring indices, column store counts, sum weights and settings as
// program-wide data, and the weighted sums of the stores into the Sum rings.
#include "crossover/plots/time_curves.h"

#include <cmath>
#include <cstring>
#include <string>

#include "crossover/plots/cad_scales.h"
#include "store/cad_store.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/network_model.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "store/preferences.h"

namespace kv {

// A store column is filled in two steps: TimeStoreNextColumn gives the free column, and
// RaiseTimeStoreCount then marks it used. The two Sum functions each add up one store row by row
// under TimeSumWeights and write the result to the current position of their own ring, so a new
// sum replaces the oldest one once the ring has gone round. Everything here works on shared global
// state without locking. ClearTimeStores empties only the stores, while ResetTimeCurveState also
// clears weights, settings, ring indices, curves and legends.
TimeRingIndicesRecord TimeRingIndices;
// One-based number of the next free column for each kind: 1 means empty, kTimeStoreColumns + 1
// means full.
int32_t TimeStoreCounts[2] = {1, 1};
TimeSumWeightsRecord TimeSumWeights;
TimeDomainSettingsRecord TimeDomainSettings;
char CadTimeCurveLegends[kCadTimeCurveCount][kTimeLegendBytes] = {};

namespace {

// One weighted sum: the store `kind` into the ring at `base` with index `index`.
void SumStore(int32_t kind, int32_t base, int32_t& index, int32_t cycle_pen_base, int32_t fixed) {
  // Without curves or a store the ring index stays put, so no position is used up by a sum that
  // was not written.
  if (CadTimeCurves == nullptr || TimeResponseStore[kind] == nullptr) return;
  const int32_t position = TimeRingPosition(index);
  float* curve = CadTimeCurve(base + position);
  const int32_t* phasing = TimeSumWeights.phasing[kind];
  const int32_t* plot = TimeSumWeights.plot[kind];
  for (int32_t i = 0; i < kTimeCurvePoints; i++) {
    float value = 0.0f;
    // A column counts by the product of both weights: 1 and 1 add it, -1 and 1 subtract it, and a
    // 0 in either leaves it out.
    for (int32_t c = 0; c < kTimeStoreColumns; c++)
      value += static_cast<float>(phasing[c] * plot[c]) * TimeStoreCell(kind, i, c);
    curve[i] = value;
  }
  // The pen follows the position just written, so the index may advance only after this.
  WriteTimeCurvePen(curve, cycle_pen_base + position, fixed);
  AdvanceTimeRing(index);
}

}  // namespace

int32_t TimeRingPosition(int32_t index) {
  const int32_t i = index % kTimeRingSize;
  // The remainder of a negative index is negative in C++: -1 becomes kTimeRingSize - 1.
  return i < 0 ? i + kTimeRingSize : i;
}

void AdvanceTimeRing(int32_t& index) {
  index = (TimeRingPosition(index) + 1) % kTimeRingSize;
}

int32_t TimeStoreNextColumn(int32_t kind) {
  const int32_t c = TimeStoreCounts[kind];
  // Count 1 gives column 0; a full store gives -1, which callers must check before using it as an
  // index.
  return c >= 1 && c <= kTimeStoreColumns ? c - 1 : -1;
}

bool RaiseTimeStoreCount(int32_t kind) {
  // The count stops at kTimeStoreColumns + 1, so further calls on a full store keep returning
  // true.
  if (TimeStoreCounts[kind] <= kTimeStoreColumns) TimeStoreCounts[kind]++;
  return TimeStoreCounts[kind] > kTimeStoreColumns;
}

void ResetTimeSumWeights() {
  TimeSumWeights = TimeSumWeightsRecord{};
}

TimeSignalFlags CurrentTimeSignal() {
  return {{TimeTestSignal.square, TimeTestSignal.impulse, TimeTestSignal.step}};
}

int32_t TimeScaleFactor() {
  double g = 0.0;
  // The cast drops the fraction, so 2.9 gives 2; a faulty text gives 0.
  return PlotScaleRowFault(kScaleTimeFactor, ScaleText(kScaleTimeFactor), &g).empty()
             ? static_cast<int32_t>(g)
             : 0;
}

float TimeImpulseDurationMs() {
  double ms = 0.0;
  return PlotScaleRowFault(kScaleImpulseDuration, ScaleText(kScaleImpulseDuration), &ms).empty()
             ? static_cast<float>(ms)
             : 0.0f;
}

float TimeLevelPerDivision() {
  return static_cast<float>(ScaleNumber(kScaleVoutVin));
}

std::string TestFrequencyTextFault(const char* text, double* value) {
  return ValueTextFault("Test Frequency", text, kLowestTestFrequencyHz, kHighestTestFrequencyHz,
                        "Hz", value);
}

double TimeTestFrequency() {
  double f = 0.0;
  const std::string text(FieldText(TimeDomainSettings.test_frequency));
  // NaN marks a faulty text and compares unequal even to itself, so callers need std::isnan.
  return TestFrequencyTextFault(text.c_str(), &f).empty() ? f : std::nan("");
}

int32_t SumDriverTimeCurves() {
  SumStore(kTimeStoreFft, kTimeSumFftBase, TimeRingIndices.sum_fft, 0, kTimeFftPen);
  return 0;
}

int32_t SumDriverTimeCurvesAlt() {
  SumStore(kTimeStoreNodal, kTimeSumNodalBase, TimeRingIndices.sum_nodal, 5, kTimeMnmPen);
  return 0;
}

int32_t ClearTimeStores() {
  for (int32_t kind = 0; kind < 2; kind++) {
    if (TimeResponseStore[kind] != nullptr)
      std::memset(TimeResponseStore[kind], 0, sizeof(float) * kTimeStoreRows * kTimeStoreColumns);
    // The count restarts even when the store is not allocated.
    TimeStoreCounts[kind] = 1;
  }
  return 0;
}

void WriteTimeCurvePen(float* curve, int32_t cycle_pen, int32_t fixed_pen) {
  const bool cycle = Preferences.integerSettings[kCycleColour] != 0;
  WriteCurvePen(curve, cycle ? cycle_pen : fixed_pen);
}

void RecordTimeDriverSlots(float* curve, int32_t position) {
  for (int32_t d = 0; d < kCadTraceSlots; d++) {
    curve[kTimeDriverFlagWord + d] = static_cast<float>(SystemDriverSlots.on_flags[d]);
    // The angles lie outside the curve, indexed by position, which is not range-checked here.
    TimeCurveAngleTable[d][position] = SystemDriverSlots.polar_angle_indexes[d];
  }
}

void ResetTimeCurveState() {
  TimeRingIndices = TimeRingIndicesRecord{};
  ResetTimeSumWeights();
  TimeDomainSettings = TimeDomainSettingsRecord{};
  ClearTimeStores();
  for (int32_t s = 0; CadTimeCurves != nullptr && s < kCadTimeCurveCount; s++)
    std::memset(CadTimeCurves[s], 0, sizeof(float) * 770);
  for (int32_t s = 0; SystemTimeCurves != nullptr && s < kSystemTimeCurveCount; s++)
    std::memset(SystemTimeCurves[s], 0, sizeof(float) * 770);
  std::memset(CadTimeCurveLegends, 0, sizeof CadTimeCurveLegends);
}

void WriteCadTimeLegend(int32_t slot) {
  if (slot < 0 || slot >= kCadTimeCurveCount) return;
  char* text = CadTimeCurveLegends[slot];
  // A failed legend leaves an empty string instead of the slot's previous text.
  if (!ComponentValueLegend(text, kTimeLegendBytes)) text[0] = '\0';
}

}  // namespace kv
