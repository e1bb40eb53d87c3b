// The time-domain curve store of the crossover and system time windows: the curve records in
// their five-slot rings, the ring indices, the two column stores that keep up to five
// computed responses for summing, the sum weights, the two weighted sums and the clearing of
// the stores; and TimeDomainSettings, the settings every time computation reads.
#pragma once

#include <cstdint>
#include <string>

#include "store/global_store.h"

namespace kv {

// ---- Curve records (770 floats) -------------------------------------------------------------
constexpr int32_t kTimeCurvePoints = 750;     // samples 0..749, sample j at j x g / 96 ms
constexpr int32_t kTimeVisibleWord = 750;     // 1.0 = drawn
constexpr int32_t kTimePenWord = 751;         // red, green, blue, width, style
constexpr int32_t kTimeDriverFlagWord = 760;  // + slot 0..9: the slot was ON
constexpr int32_t kTimeRingSize = 5;

// Slots of CadTimeCurveTable (26 records) and SystemTimeCurveTable (15 records).
constexpr int32_t kCadTimeCurveCount = 26;
constexpr int32_t kSystemTimeCurveCount = 15;
constexpr int32_t kTimeFftBase = 0;        // FFT ring 0..4 (both tables)
constexpr int32_t kTimeNodalBase = 10;     // Nodal ring 10..14
constexpr int32_t kCadTestSlot = 15;       // the crossover Test curve
constexpr int32_t kTimeSumFftBase = 16;    // Sum FFT ring 16..20
constexpr int32_t kTimeSumNodalBase = 21;  // Sum Nodal ring 21..25
constexpr int32_t kSystemTestSlot = 10;    // the system Test curve

inline float* CadTimeCurve(int32_t slot) {
  return CadTimeCurves[slot];
}
inline float* SystemTimeCurve(int32_t slot) {
  return SystemTimeCurves[slot];
}

// Pens of CurvePenTable (PenColourTable) the time curves take.
constexpr int32_t kTimeFftPen = 14;  // "Time Domain FFT"
constexpr int32_t kTimeMnmPen = 15;  // "Time Domain MNM"

// ---- Ring indices -----------------------------------------------------------------------------
// Next-slot indices 0..4; a writer stores into (base + index) and then advances the index.
struct TimeRingIndicesRecord {
  int32_t cad_fft = 0;
  int32_t nodal = 0;
  int32_t sum_fft = 0;
  int32_t sum_nodal = 0;
  int32_t system_fft = 0;
};
extern TimeRingIndicesRecord TimeRingIndices;

// An index brought into 0..4 whatever it holds; the advance wraps 4 to 0.
int32_t TimeRingPosition(int32_t index);
void AdvanceTimeRing(int32_t& index);

// The polar angle index that driver slot d had when the curve at position p (0..26) was
// computed: [d][p]. Positions 0..4 are shared by the crossover and the system FFT rings.
inline int32_t (&TimeCurveAngleTable)[10][27] = TimePenIndexRows;

// ---- Column stores ----------------------------------------------------------------------------
constexpr int32_t kTimeStoreRows = 1025;
constexpr int32_t kTimeStoreColumns = 5;
enum TimeStoreKind : int32_t { kTimeStoreFft = 0, kTimeStoreNodal = 1 };

// Row i, column c of a store (TimeResponseStore[kind], rows of five floats).
inline float& TimeStoreCell(int32_t kind, int32_t row, int32_t column) {
  return TimeResponseStore[kind][row * kTimeStoreColumns + column];
}
// The column the next computation fills, 1..5 for columns 0..4; 6 or more: full. Start 1.
extern int32_t TimeStoreCounts[2];
// The column (0..4) the next computation of `kind` fills, or -1 when the store is full.
int32_t TimeStoreNextColumn(int32_t kind);
// Raises the count after a computation; true when the store is now full (count above 5).
bool RaiseTimeStoreCount(int32_t kind);
inline constexpr const char* kTimeStoreFull = "Buffer for 5 curves is FULL !";

// ---- Sum weights ------------------------------------------------------------------------------
// Per store and column: phasing +1 ("In") or -1 ("Out"), plot 1 ("Yes") or 0 ("No").
struct TimeSumWeightsRecord {
  int32_t phasing[2][kTimeStoreColumns] = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}};
  int32_t plot[2][kTimeStoreColumns] = {};
};
extern TimeSumWeightsRecord TimeSumWeights;
void ResetTimeSumWeights();

// ---- Settings the time computations read -------------------------------------------------------
// TimeDomainSettings: the test signal and the time-domain texts of the scale dialog (the time
// scale factor g, the impulse duration, the level per division; cad_scales.h) and the test
// frequency of the Time pages, an 11-byte decimal text read where it is used.
enum TimeSignalKind : int32_t { kSignalSquare = 0, kSignalImpulse = 1, kSignalStep = 2 };
struct TimeDomainSettingsRecord {
  char test_frequency[11] = "100.00";  // Hz, the square wave
};
extern TimeDomainSettingsRecord TimeDomainSettings;

// The test signal flags in the order square, impulse, step (exactly one is 1).
struct TimeSignalFlags {
  int32_t flags[3];
};
TimeSignalFlags CurrentTimeSignal();
// The time scale factor as the pages and computations read it: the whole text one whole number
// within 1 to 10, else 0, which every command refuses.
int32_t TimeScaleFactor();
// The impulse duration (ms): its whole text within 0.1 to 100 ms, else 0, which the simulation
// refuses. The level per division (%): the plots' checked scale (its start-up 50 % for a
// refused text). The test frequency (Hz): its whole text within 1 to 2000 Hz, else NaN (the
// pages refuse it before a run with the square wave).
float TimeImpulseDurationMs();
float TimeLevelPerDivision();
double TimeTestFrequency();
// The square wave's frequency range: the painters put a number outside it back to its end.
inline constexpr double kLowestTestFrequencyHz = 1.0;
inline constexpr double kHighestTestFrequencyHz = 2000.0;
// "" (and the number stored) when `text` is whole one finite number within the range, else
// "Test Frequency <text> Out Of Range (1-2000 Hz)".
std::string TestFrequencyTextFault(const char* text, double* value = nullptr);

// ---- Operations -----------------------------------------------------------------------------
// Sums the FFT store (SumDriverTimeCurves) or the Nodal store (SumDriverTimeCurvesAlt) into
// the next slot of the Sum FFT or Sum Nodal ring: row i = sum over c of phasing[c] x plot[c] x
// store[i][c], i = 0..749; then the slot's pen and the ring advance. Return 0.
int32_t SumDriverTimeCurves();
int32_t SumDriverTimeCurvesAlt();
// Zeroes both stores and sets both counts to 1; curves, rings and weights stay. Returns 0.
int32_t ClearTimeStores();

// The pen a ring writer copies: cycle pen `cycle_pen` with "Cycle Colour" on, else `fixed_pen`.
void WriteTimeCurvePen(float* curve, int32_t cycle_pen, int32_t fixed_pen);
// Words 760..769 := the ON flags of the ten driver slots; angle table column `position` :=
// their polar angle indices.
void RecordTimeDriverSlots(float* curve, int32_t position);

// The component-value legend of each crossover FFT and Nodal ring slot, written by the run
// that computed the slot's curve: the text the SPL run writes for the last edited element
// ("C2 = 6.800 uF"), empty where it has none. Slot p of the FFT ring is another run than
// position p of the frequency rings, whose legends name the circuit of their own runs.
constexpr int32_t kTimeLegendBytes = 265;
extern char CadTimeCurveLegends[kCadTimeCurveCount][kTimeLegendBytes];
void WriteCadTimeLegend(int32_t slot);

// Back to the start-up state: indices 0, counts 1, weights reset, the test frequency at its
// default,
// the curve tables and the stores (when they exist) zero, the time legends empty, the angle
// table untouched.
void ResetTimeCurveState();

}  // namespace kv
