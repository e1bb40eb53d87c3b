// The frequency grid of every frequency-domain curve (750 points, logarithmic between the
// start and stop of the range codes) and the resampling of imported rows onto it: bin
// averages with the level, delay and phase corrections of the converters, and the bins a
// file sparser than the grid leaves empty bridged between its rows. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "data/import_parse.h"
#include "numerics/frequency_ranges.h"

namespace kv {

constexpr int32_t kFrequencyGridPoints = 750;
using FrequencyGridArray = std::array<float, kFrequencyGridPoints>;

// Start and stop of the range codes 0..7 (1 .. 200 Hz, 500 .. 100000 Hz); a code outside
// the lists is clamped into them.

// f[i] = start * (stop / start)^((i + 1) / 750), i = 0..749, so f[749] = stop.
FrequencyGridArray MakeFrequencyGrid(double start_hz, double stop_hz);
FrequencyGridArray MakeFrequencyGridFromCodes(int32_t start_code, int32_t stop_code);
// The system grid of the working `FrequencyRangeCodes` (entries 0 and 1).
FrequencyGridArray SystemFrequencyGrid();

// Phase wrap of the converters: through cos and sin (1/57.2958 rad per degree, a cosine of
// exactly 0 taken as 1e-9) and back with atan2 * 57.288, so the result also carries the
// factor 57.288 / 57.2958.
double WrapImportPhase(double degrees);

// One bin k: the rows with f[k] <= f <= f[k+1], read from the first row and stopping after
// the first row above f[k+1] (so a row exactly on f[k+1] counts for bins k and k + 1).
struct ImportBin {
  int32_t count = 0;
  double sum = 0.0;         // of the magnitudes
  double last_phase = 0.0;  // phase of the last counted row
  ImportRow lowest;         // the counted rows of lowest and highest frequency
  ImportRow highest;
  // No row of its own: the bin lies in a stretch of the file without rows between two
  // bins that have rows, and holds (count 1) the value on the line between those rows.
  bool bridged = false;
};
// Bins 0..748 of the rows over the grid.
void CollectImportBins(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
                       std::span<ImportBin, kFrequencyGridPoints - 1> bins);

// A file sparser than the grid leaves bins without rows inside the range it covers. Each
// run of such bins between two bins with rows, where no row of the file lies between the
// highest row of the bin below and the lowest row of the bin above, is bridged: bin k takes
// the magnitude at f[k] on the straight line, in log frequency, between those two rows, and
// the phase likewise along the shorter way round. Bins outside the rows' span stay empty.
void BridgeEmptyBins(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
                     std::span<ImportBin, kFrequencyGridPoints - 1> bins);

// Corrections of an amplitude import: the level is average + scale (+ efficiency when
// `add_efficiency`), the phase last phase + 0.001 * delay * 360 * f[k], wrapped.
struct AmplitudeCorrection {
  double delay_ms = 0.0;
  double scale_db = 0.0;
  double efficiency_db = 0.0;
  bool add_efficiency = false;
};

// Amplitude import of the column converters into two 750-point curves: bins inside the
// rows' span are bridged (BridgeEmptyBins), empty bins outside it and point 749 read 1.0 dB
// and 0 degrees, levels below 1.0 dB become 1.0. Returns the number of bins that held rows
// of their own.
int32_t ResampleAmplitude(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
                          const AmplitudeCorrection& correction,
                          std::span<float, kFrequencyGridPoints> level_db,
                          std::span<float, kFrequencyGridPoints> phase_degrees);

// Impedance import: average magnitude (ohm) and last phase per bin, bridged inside the
// rows' span; empty bins outside it 0.1 ohm and 0 degrees, magnitudes below 0.1 become 0.1;
// point 749 reads 1.0 ohm and 0 degrees. Returns the number of bins that held rows of their
// own.
int32_t ResampleImpedance(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
                          std::span<float, kFrequencyGridPoints> magnitude_ohm,
                          std::span<float, kFrequencyGridPoints> phase_degrees);

// The four curves of the DAAS converter, one per button.
enum class DaasCurve : int32_t {
  kSplMagnitude = 0,
  kSplPhase = 1,
  kImpedanceMagnitude = 2,
  kImpedancePhase = 3,
};

// DAAS resampling of (frequency, value) pairs into one curve: the read position persists
// from bin to bin and each bin starts again at the pair that ended the previous one; a
// bin counts its own pairs (k < 748) and, for k < 746, also pairs up to f[k+3]. Bins still
// without pairs inside the pairs' span are bridged as BridgeEmptyBins does (a phase curve
// the shorter way round). Point 748 never collects; point 749 is 1.0 for the SPL magnitude
// and a copy of point 748 otherwise. `correction` is used by the SPL curves only (no
// efficiency). Returns the number of bins that held pairs.
int32_t ResampleDaas(std::span<const ImportPair> pairs, const FrequencyGridArray& grid,
                     DaasCurve curve, const AmplitudeCorrection& correction,
                     std::span<float, kFrequencyGridPoints> out);

}  // namespace kv
