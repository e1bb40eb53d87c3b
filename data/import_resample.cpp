// The frequency grid and the bin resampling of the import converters.
#include "data/import_resample.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "numerics/angle_factors.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr double kRadiansPerDegree = 0.0174532863;  // 1 / 57.2958
constexpr float kEmptyLevelDb = 1.0f;         // empty bin and floor of a level
constexpr float kEmptyImpedanceOhm = 0.1f;    // empty bin and floor of an impedance
// The 749 bins lie between the 750 grid points, so point 749 has no bin of its own.
// ResampleImpedance writes this value there, while ResampleDaas copies point 748 instead.
constexpr float kClearedImpedanceOhm = 1.0f;  // the cleared value point 749 keeps

// A curve value from a double: finite and within float's range.
float CurveValue(double v) {
  // NaN is tested first because it fails both comparisons below and would reach the cast. The
  // limits come before the cast because converting a finite double beyond float's range is
  // undefined. An infinity becomes plus or minus FLT_MAX.
  if (std::isnan(v)) return 0.0f;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return float(v);
}

double DelayPhase(const AmplitudeCorrection& correction, float frequency) {
  // Milliseconds to seconds, times frequency gives cycles, times 360 gives degrees: 0.5 ms at 1000
  // Hz is half a cycle, 180 degrees.
  return 0.001 * correction.delay_ms * 360.0 * double(frequency);
}

void CountRow(ImportBin& bin, const ImportRow& row) {
  // The comparisons are strict, so among rows of equal frequency the first one read stays as
  // lowest and highest. last_phase instead follows reading order, whatever the frequency of the
  // row.
  if (bin.count == 0 || row.frequency < bin.lowest.frequency) bin.lowest = row;
  if (bin.count == 0 || row.frequency > bin.highest.frequency) bin.highest = row;
  ++bin.count;
  bin.sum += row.magnitude;
  bin.last_phase = row.phase;
}

// Bins below + 1 .. above - 1 hold no rows; bridge them from the highest row of bin `below`
// to the lowest row of bin `above`, unless the file has a row between the two (a file out
// of frequency order, whose rows the bins did not read).
void BridgeRun(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
               std::span<ImportBin, kFrequencyGridPoints - 1> bins, size_t below, size_t above) {
  const ImportRow from = bins[below].highest;
  const ImportRow to = bins[above].lowest;
  // The tests are negated so that a NaN returns as well. Past this line both logarithms are
  // defined and span is above 0, so the division in the loop is too.
  if (!(from.frequency > 0.0) || !(to.frequency > from.frequency)) return;
  for (const ImportRow& row : rows)
    if (row.frequency > from.frequency && row.frequency < to.frequency) return;
  // Interpolation runs in log frequency: between 80 dB at 100 Hz and 86 dB at 400 Hz, 200 Hz has t
  // = 0.5 and gets 83 dB.
  const double span = std::log(to.frequency / from.frequency);
  const double rise = to.magnitude - from.magnitude;
  // From 170 to -170 degrees the difference is -340, which the remainder turns into +20, so the
  // bridge climbs from 170 towards 190. The SPL curves wrap such a value later; the impedance
  // curves store it as it stands.
  const double turn = std::remainder(to.phase - from.phase, 360.0);  // the shorter way
  for (size_t k = below + 1; k < above; ++k) {
    double t = std::log(double(grid[k]) / from.frequency) / span;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    ImportBin& bin = bins[k];
    bin = ImportBin{};
    // Counted as a single row, so sum / count and last_phase give the interpolated values and the
    // resamplers need no separate case. The flag is set afterwards because it keeps the bin out of
    // their totals of filled bins.
    CountRow(bin, {double(grid[k]), from.magnitude + t * rise, from.phase + t * turn});
    bin.bridged = true;
  }
}

}  // namespace

// The exponent starts at 1/750, so the start frequency itself is not a grid point. For 20 to 20000
// Hz, f[0] is about 20.19 Hz and f[374] about 632.5 Hz. start_hz must not be 0, since the ratio
// divides by it.
FrequencyGridArray MakeFrequencyGrid(double start_hz, double stop_hz) {
  FrequencyGridArray grid{};
  const double ratio = stop_hz / start_hz;
  for (int32_t i = 0; i < kFrequencyGridPoints; ++i)
    grid[size_t(i)] = float(start_hz * std::pow(ratio, double(i + 1) / kFrequencyGridPoints));
  return grid;
}

FrequencyGridArray MakeFrequencyGridFromCodes(int32_t start_code, int32_t stop_code) {
  return MakeFrequencyGrid(RangeStartHz(start_code), RangeStopHz(stop_code));
}

FrequencyGridArray SystemFrequencyGrid() {
  return MakeFrequencyGridFromCodes(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
}

double WrapImportPhase(double degrees) {
  double c = std::cos(degrees * kRadiansPerDegree);
  const double s = std::sin(degrees * kRadiansPerDegree);
  if (c == 0.0) c = 1e-9;
  // The result lies within about 179.98 degrees of 0, because of the slightly smaller factor on
  // the way back: 270 degrees gives about -89.99.
  return std::atan2(s, c) * kCurveDegreesPerRadian;
}

void CollectImportBins(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
                       std::span<ImportBin, kFrequencyGridPoints - 1> bins) {
  for (size_t k = 0; k + 1 < size_t(kFrequencyGridPoints); ++k) {
    ImportBin bin;
    const double low = grid[k];
    const double high = grid[k + 1];
    for (const ImportRow& row : rows) {
      if (row.frequency >= low && row.frequency <= high) CountRow(bin, row);
      // Ends the scan at the first row above the bin, which relies on ascending rows. With rows at
      // 100, 300 and 200 Hz, a bin ending at 250 Hz stops at 300 and does not read 200; BridgeRun
      // looks for such rows before it fills a gap.
      if (row.frequency > high) break;
    }
    bins[k] = bin;
  }
}

void BridgeEmptyBins(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
                     std::span<ImportBin, kFrequencyGridPoints - 1> bins) {
  // bins.size() stands for no bin yet, so empty bins ahead of the first filled one are left alone.
  // Bins that BridgeRun fills lie behind k, so they do not serve as an end of a later bridge.
  size_t below = bins.size();  // the last bin with rows of its own, none yet
  for (size_t k = 0; k < bins.size(); ++k) {
    if (bins[k].count == 0) continue;
    if (below < bins.size() && k > below + 1) BridgeRun(rows, grid, bins, below, k);
    below = k;
  }
}

int32_t ResampleAmplitude(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
                          const AmplitudeCorrection& correction,
                          std::span<float, kFrequencyGridPoints> level_db,
                          std::span<float, kFrequencyGridPoints> phase_degrees) {
  std::array<ImportBin, kFrequencyGridPoints - 1> bins;
  CollectImportBins(rows, grid, bins);
  BridgeEmptyBins(rows, grid, bins);
  for (size_t k = 0; k < size_t(kFrequencyGridPoints); ++k) {
    level_db[k] = kEmptyLevelDb;
    phase_degrees[k] = 0.0f;
  }
  int32_t filled = 0;
  for (size_t k = 0; k < bins.size(); ++k) {
    const ImportBin& bin = bins[k];
    if (bin.count == 0) continue;
    // A bridge needs two bins with rows, so a total of 0 means that no row was counted on the
    // grid.
    if (!bin.bridged) ++filled;
    // An average of -5 dB with a scale of 2 and an efficiency of 90 gives 87 dB; without the
    // efficiency it is -3 dB and is raised to 1.0.
    double level = bin.sum / bin.count + correction.scale_db;
    if (correction.add_efficiency) level += correction.efficiency_db;
    level_db[k] = level < kEmptyLevelDb ? kEmptyLevelDb : CurveValue(level);
    phase_degrees[k] =
        CurveValue(WrapImportPhase(bin.last_phase + DelayPhase(correction, grid[k])));
  }
  return filled;
}

int32_t ResampleImpedance(std::span<const ImportRow> rows, const FrequencyGridArray& grid,
                          std::span<float, kFrequencyGridPoints> magnitude_ohm,
                          std::span<float, kFrequencyGridPoints> phase_degrees) {
  std::array<ImportBin, kFrequencyGridPoints - 1> bins;
  CollectImportBins(rows, grid, bins);
  BridgeEmptyBins(rows, grid, bins);
  magnitude_ohm[kFrequencyGridPoints - 1] = kClearedImpedanceOhm;
  phase_degrees[kFrequencyGridPoints - 1] = 0.0f;
  int32_t filled = 0;
  for (size_t k = 0; k < bins.size(); ++k) {
    const ImportBin& bin = bins[k];
    magnitude_ohm[k] = kEmptyImpedanceOhm;
    phase_degrees[k] = 0.0f;
    if (bin.count == 0) continue;
    if (!bin.bridged) ++filled;
    const double magnitude = bin.sum / bin.count;
    magnitude_ohm[k] = magnitude < kEmptyImpedanceOhm ? kEmptyImpedanceOhm : CurveValue(magnitude);
    phase_degrees[k] = CurveValue(bin.last_phase);
  }
  return filled;
}

int32_t ResampleDaas(std::span<const ImportPair> pairs, const FrequencyGridArray& grid,
                     DaasCurve curve, const AmplitudeCorrection& correction,
                     std::span<float, kFrequencyGridPoints> out) {
  const bool spl_magnitude = curve == DaasCurve::kSplMagnitude;
  constexpr size_t kLast = kFrequencyGridPoints - 1;  // 749
  // A pair as a row whose magnitude and phase are both its value; the curve takes one.
  std::vector<ImportRow> rows;
  rows.reserve(pairs.size());
  for (const ImportPair& p : pairs) rows.push_back({p.frequency, p.value, p.value});

  std::array<ImportBin, kLast> bins;
  size_t start = 0;  // index of the pair each bin starts reading at
  int32_t filled = 0;
  for (size_t k = 0; k < kLast; ++k) {
    ImportBin bin;
    const double low = grid[k];
    const double high = grid[k + 1];
    const double extended = k + 3 < size_t(kFrequencyGridPoints) ? double(grid[k + 3]) : high;
    size_t i = start;
    for (; i < rows.size(); ++i) {
      const double f = rows[i].frequency;
      // A pair above f[k+1] can count through `next`, but it also ends the loop, so a bin takes at
      // most one. A pair between f[12] and f[13] counts for bins 10 and 11 through `next` and for
      // bin 12 as its own.
      const bool own = k < 748 && f >= low && f <= high;
      const bool next = !own && k < 746 && f >= low && f <= extended;
      if (own || next) CountRow(bin, rows[i]);
      if (f > high) break;
    }
    // The next bin starts again at the last pair read.
    if (!rows.empty()) start = i < rows.size() ? i : rows.size() - 1;
    // Counted before BridgeEmptyBins runs, so bridged bins are not in the total.
    if (bin.count > 0) ++filled;
    bins[k] = bin;
  }
  BridgeEmptyBins(rows, grid, bins);

  for (size_t k = 0; k < kLast; ++k) {
    const int32_t count = bins[k].count;
    const double sum = bins[k].sum;
    const double last = bins[k].last_phase;
    double value = 0.0;
    switch (curve) {
      case DaasCurve::kSplMagnitude:
        value = count > 0 ? sum / count + correction.scale_db : kEmptyLevelDb;
        if (value < kEmptyLevelDb) value = kEmptyLevelDb;
        break;
      case DaasCurve::kSplPhase:
        value = count > 0 ? WrapImportPhase(last + DelayPhase(correction, grid[k])) : 0.0;
        break;
      case DaasCurve::kImpedanceMagnitude:
        value = count > 0 ? sum / count : kEmptyImpedanceOhm;
        if (value < kEmptyImpedanceOhm) value = kEmptyImpedanceOhm;
        break;
      case DaasCurve::kImpedancePhase:
        value = count > 0 ? last : 0.0;
        break;
    }
    out[k] = CurveValue(value);
  }
  // Must follow the loop, which writes out[748]. Bin 748 collects nothing and has no bin above it
  // to bridge to, so the copy is that curve's empty value: 0.1 ohm or 0 degrees.
  out[kLast] = spl_magnitude ? kEmptyLevelDb : out[kLast - 1];
  return filled;
}

}  // namespace kv
