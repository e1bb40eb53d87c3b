/*
 * Turns a reference and a measured impulse response into a stack of level curves over frequency,
 * each slice starting later under a shorter window, so that the decay shows. ComputeCsdSlices
 * drives this: it windows the samples in the caller's work array, transforms them, reads the
 * spectrum onto the log grid, fills the gaps, smooths and stores one row per slice. Around it sit
 * the rate and time-step tables, the packing of the page's settings into the preferences record,
 * and the copying of finished rows into and out of a two-set comparison block that is saved and
 * loaded as one file.
 */
#include "measurement/processing/csd_decay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"
#include "records/record_text.h"
#include "store/preferences.h"

namespace kv {

// Parallel to kSteps in CsdTimeStepSamples: entry 10 reads "20 samples" and the table there gives
// 20, so the two lists must change together.
const char* const kCsdTimeStepTexts[kCsdTimeStepCount] = {
    "1 sample",  "2 samples", "3 samples", "4 samples",  "5 samples",  "6 samples",  "7 samples",
    "8 samples", "9 samples", "10 samples", "20 samples", "50 samples", "100 samples"};

CsdPageSettings CsdSettings;
float ExtendedFrequencyGrid[kExtendedGridPoints] = {};

// Places start at index 79 and stop 750 equal log steps later, so the entries before 79 run below
// start. With 20 and 20000 Hz, a is 250, one step is a factor of 10^(1/250), and entry 0 is about
// 9.66 Hz. Needs start above 0 and stop different from start, or the division fails.
void BuildExtendedFrequencyGrid(double start, double stop) {
  const double a = 750.0 / std::log10(stop / start);
  const double b = 80.0 - a * std::log10(start);
  for (int32_t i = 0; i < kExtendedGridPoints; ++i)
    ExtendedFrequencyGrid[i] = float(std::pow(10.0, (i + 1 - b) / a));
}

int32_t CsdTimeStepSamples(int32_t index) {
  static constexpr int32_t kSteps[kCsdTimeStepCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 50, 100};
  return kSteps[std::clamp(index, 0, kCsdTimeStepCount - 1)];
}

// Uses the same index as CsdRateHz and gives half that rate, except that index 0 has 5510 instead
// of 5512.5.
double CsdAnalysisLimitHz(int32_t rateIndex) {
  static constexpr double kLimits[8] = {5510, 6000, 11025, 12000, 22050, 24000, 48000, 96000};
  return kLimits[std::clamp(rateIndex, 0, 7)];
}

// Both impulses must come from the same method; a reference from one and a measurement from the
// other do not make a pair.
bool CsdImpulsePairReady() {
  return (MlsRun.refPeakIndex != 0 && MlsRun.inPeakIndex != 0) ||
         (EssRun.refImpulseFlag != 0 && EssRun.inImpulseFlag != 0);
}

// The ESS rate counts only when ESS alone has a pair; with both pairs, or neither, the MLS setting
// decides. The ESS list is shorter, so its index is translated into the eight-rate table: ESS
// index 1 becomes 5, 48000 Hz.
int32_t CsdSourceRateIndex() {
  const bool mls = MlsRun.refPeakIndex != 0 && MlsRun.inPeakIndex != 0;
  const bool ess = EssRun.refImpulseFlag != 0 && EssRun.inImpulseFlag != 0;
  if (ess && !mls) {
    static constexpr int32_t kFromEss[kEssRateCount] = {4, 5, 6};  // 44100, 48000, 96000
    return kFromEss[std::clamp(EssSettings.rateIndex, 0, kEssRateCount - 1)];
  }
  return std::clamp(MlsSettings.sampleRate, 0, 7);
}

double CsdRateHz(int32_t rateIndex) {
  static constexpr double kRates[8] = {11025, 12000, 22050, 24000, 44100, 48000, 96000, 192000};
  return kRates[std::clamp(rateIndex, 0, 7)];
}

// Returns a reference, so an assignment by the caller goes straight into the preferences record.
// Without a record it lands in the static fallback, which is not carried over once a record
// appears.
int32_t& CsdWindowWidth() {
  static int32_t fallback = 1000;
  return PreferencesRecordPtr ? PreferencesRecordPtr->waveletSetting : fallback;
}

namespace {

// These values index the record's arrays, so renumbering them would misread settings already kept.
enum CsdKeptWord : int32_t { kKeptTimeStep, kKeptSweep, kKeptEnvelope, kKeptResolution };
enum CsdKeptText : int32_t { kKeptFrequency, kKeptCycles };

// A kept word is the value + 1; 0 and values outside [lo, hi] leave `value` as it is.
void TakeWord(int32_t stored, int32_t lo, int32_t hi, int32_t& value) {
  if (stored >= lo + 1 && stored <= hi + 1) value = stored - 1;
}

// The initial value is kept as 0 (the bytes a record that never held it has), so that a file
// of settings nobody changed comes back byte for byte; any other as value + 1, or its text.
int32_t KeptWord(int32_t value, int32_t initial) {
  return value == initial ? 0 : value + 1;
}

// A text equal to the initial one is kept as an empty string, which UnpackCsdKeptSettings skips.
void PutText(char (&to)[kCsdTextSize], const char (&from)[kCsdTextSize], const char* initial) {
  const std::string_view text = FieldText(from);
  CopyFieldText(to, text == initial ? std::string_view("") : text);
}

}  // namespace

void PackCsdKeptSettings(const CsdPageSettings& s, PreferencesRecord& r) {
  const CsdPageSettings initial;
  r.csdKeptWords[kKeptTimeStep] = KeptWord(s.timeStepIndex, initial.timeStepIndex);
  r.csdKeptWords[kKeptSweep] = KeptWord(s.burstSweep, initial.burstSweep);
  r.csdKeptWords[kKeptEnvelope] = KeptWord(s.burstEnvelope, initial.burstEnvelope);
  r.csdKeptWords[kKeptResolution] = KeptWord(s.burstResolution, initial.burstResolution);
  PutText(r.csdKeptTexts[kKeptFrequency], s.burstFrequencyText, initial.burstFrequencyText);
  PutText(r.csdKeptTexts[kKeptCycles], s.burstCyclesText, initial.burstCyclesText);
}

// Fields whose kept word is 0 or out of range are left alone, so s must arrive holding the initial
// values for an unchanged setting to read back correctly.
void UnpackCsdKeptSettings(const PreferencesRecord& r, CsdPageSettings& s) {
  TakeWord(r.csdKeptWords[kKeptTimeStep], 0, kCsdTimeStepCount - 1, s.timeStepIndex);
  TakeWord(r.csdKeptWords[kKeptSweep], 0, 1, s.burstSweep);
  TakeWord(r.csdKeptWords[kKeptEnvelope], 0, 1, s.burstEnvelope);
  // The resolution is a sample count of the time-step list.
  int32_t resolution = -1;
  // Read into a local first because the range check alone would accept counts missing from the
  // list: a kept 21 gives 20 and is taken, a kept 31 gives 30 and matches no step. The -1 matches
  // none either.
  TakeWord(r.csdKeptWords[kKeptResolution], 1, 100, resolution);
  for (int32_t k = 0; k < kCsdTimeStepCount; ++k)
    if (resolution == CsdTimeStepSamples(k)) s.burstResolution = resolution;
  // The pairs hold the arrays decayed to pointers, so value writes into s itself, and its size has
  // to come from kCsdTextSize rather than sizeof.
  for (const auto& [field, value] : {std::pair{kKeptFrequency, s.burstFrequencyText},
                                    std::pair{kKeptCycles, s.burstCyclesText}}) {
    const char* kept = r.csdKeptTexts[field];
    const size_t n = strnlen(kept, kCsdTextSize);
    if (n == 0 || n >= size_t(kCsdTextSize)) continue;  // never held, or not a text
    std::memset(value, 0, kCsdTextSize);
    std::memcpy(value, kept, n);
  }
}

void MapLinesOntoGrid(const float* spectrum, int32_t n, double df, double fMax,
                      const float* grid, float* levels) {
  double below = -1.0;  // f[i-1]; every line lies above it for i = 0
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = grid[i];
    levels[i] = 0.0f;
    if (f < fMax) {
      // The highest line b with b df < f.
      int64_t b = static_cast<int64_t>(std::ceil(f / df)) - 1;
      while (b >= 0 && static_cast<double>(b) * df >= f) --b;
      while (static_cast<double>(b + 1) * df < f) ++b;
      if (b >= n) b = n - 1;
      if (b >= 0 && static_cast<double>(b) * df >= below) {
        const double re = spectrum[2 * b], im = spectrum[2 * b + 1];
        levels[i] = static_cast<float>(10.0 * std::log10(re * re + im * im + 1e-13));
      }
    }
    below = f;
  }
}

// Interpolates linearly, in place, between points above 0.1; anything else counts as a gap. For
// example 40, 0, 0, 46 becomes 40, 42, 44, 46. A gap at the start ramps up from v[0], and points
// after the last value keep what they had, which leaves the zeros from fMax upward.
void FillGridGaps(float* v) {
  int32_t last = 0;
  float value = v[0];
  for (int32_t i = 0; i < kGridPoints; ++i) {
    if (!(v[i] > 0.1f)) continue;
    for (int32_t j = last; j < i; ++j)
      v[j] = value + static_cast<float>(j - last) * (v[i] - value) / static_cast<float>(i - last);
    last = i;
    value = v[i];
  }
}

// Each pass averages three neighbours from a copy, so that points already smoothed do not feed the
// next one. The two end points stay fixed.
void SmoothGridPasses(float* v, int32_t passes) {
  float prev[kGridPoints];
  for (int32_t p = 0; p < passes; ++p) {
    std::copy_n(v, kGridPoints, prev);
    for (int32_t i = 1; i < kGridPoints - 1; ++i) v[i] = (prev[i - 1] + prev[i] + prev[i + 1]) / 3.0f;
  }
}

// The calibration holds two floats per grid point, of which the first is the level.
void ApplyLevelCalibration(float* v, const float* calibration) {
  // In dB, exactly: a power floor here would lift a level offset far down off its value.
  for (int32_t i = 0; i < kGridPoints; ++i)
    v[i] = static_cast<float>(double(v[i]) - double(calibration[2 * i]));
}

// r is the ratio of measured to reference energy. Together with the fourth root in
// CsdReferenceFactor this yields sqrt(r) above 0.95 and r itself otherwise: r = 4 gives 16 and
// then 2, r = 0.5 gives 0.0625 and then 0.5.
double CsdKappa(double r) {
  return r > 0.95 ? r * r : r * r * r * r;
}

double CsdReferenceFactor(double kappa) {
  return kappa > 0.0 ? std::sqrt(std::sqrt(kappa)) : 0.0;
}

namespace {

float At(std::span<const float> a, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(a.size()) ? a[static_cast<size_t>(i)] : 0.0f;
}

// The transform of the filled work array onto the grid, gaps filled.
void TransformToGrid(const CsdInputs& in, float* curve) {
  TransformWorkToGrid(in.fftWork.data(), in.n, in.rate, in.fMax, in.grid, curve);
}

}  // namespace

// Searches the first 268,000 samples at most. The first of equal peaks wins, and an empty or
// all-zero channel gives 0.
int64_t LargestMagnitudeIndex(std::span<const float> a) {
  const int64_t end = std::min<int64_t>(268000, static_cast<int64_t>(a.size()));
  int64_t best = 0;
  float top = -1.0f;
  for (int64_t i = 0; i < end; ++i)
    if (std::fabs(a[static_cast<size_t>(i)]) > top) {
      top = std::fabs(a[static_cast<size_t>(i)]);
      best = i;
    }
  return best;
}

// Works in place: the n complex samples in work are replaced by their spectrum, so the caller must
// refill the array before each call.
void TransformWorkToGrid(float* work, int32_t n, double rate, double fMax, const float* grid,
                         float* curve) {
  ComplexFft(2 * n, -1, work, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  MapLinesOntoGrid(work, n, rate / n, fMax, grid, curve);
  FillGridGaps(curve);
}

// A refused window type returns before any row is touched. Otherwise rows 2 and up are reset
// first, so when the run ends early the remaining slices hold kCsdNoValue, and report.slices tells
// how many were finished.
CsdRunReport ComputeCsdSlices(const CsdInputs& in, float* const* rows) {
  CsdRunReport report;
  if (in.windowType < 0 || in.windowType > 4) {
    report.result = CsdRunResult::TwoSidedWindow;
    return report;
  }
  for (int32_t r = 2; r < kCsdRowCount; ++r) std::fill_n(rows[r], kCsdFlagEntry + 1, kCsdNoValue);
  for (int32_t k = 0; k < kCsdSliceCount; ++k) rows[kCsdFirstSliceRow + k][kCsdFlagEntry] = 1.0f;

  const int64_t pR = LargestMagnitudeIndex(in.ref), pI = LargestMagnitudeIndex(in.in);
  const int64_t c = in.start;
  // Only reported; the run goes on with the chosen start.
  report.farFromPeak = std::llabs(c - pI) > 500;
  double eR = 0.0, eI = 0.0;
  for (int64_t i = 0; i < in.n; ++i) {
    eR += double(At(in.ref, i)) * At(in.ref, i);
    eI += double(At(in.in, i)) * At(in.in, i);
  }
  report.kappa = eR > 0.0 ? CsdKappa(eI / eR) : 0.0;
  const float referenceFactor = static_cast<float>(CsdReferenceFactor(report.kappa));

  float refCurve[kGridPoints], measured[kGridPoints], correction[kGridPoints], v[kGridPoints];
  std::fill_n(correction, kGridPoints, 0.0f);
  std::vector<float> weights(static_cast<size_t>(in.n));
  float* x = in.fftWork.data();
  const int64_t sizeA = static_cast<int64_t>(in.windowA.size());
  const int64_t sizeB = static_cast<int64_t>(in.windowB.size());
  // Zero the windows' first 536,000 entries once; later slices zero only what
  // the slice before them wrote, which leaves the same arrays.
  std::fill_n(in.windowA.begin(), std::min<int64_t>(536000, sizeA), 0.0f);
  std::fill_n(in.windowB.begin(), std::min<int64_t>(536000, sizeB), 0.0f);
  int64_t prevLength = 0, prevShift = 0;
  // Clips to the array at both ends, since a shift may be negative or run past the end; null
  // values write zeros.
  auto put = [](std::span<float> array, int64_t from, int64_t count, const float* values) {
    const int64_t size = static_cast<int64_t>(array.size());
    for (int64_t t = std::max<int64_t>(0, -from); t < count && from + t < size; ++t)
      array[size_t(from + t)] = values ? values[t] : 0.0f;
  };
  for (int32_t k = 0; k < kCsdSliceCount; ++k) {
    // The window loses as many samples as its start moves, so its end stays at c + width. With
    // width 100 and step 10, slice 9 still has 10 samples and slice 10 has none, which ends the
    // run after ten slices.
    const double w = static_cast<double>(in.width) - static_cast<double>(k) * in.step;
    if (w < 1.0) {
      report.result = CsdRunResult::EndedEarly;
      return report;
    }
    const int64_t shift = c + static_cast<int64_t>(k) * in.step;
    // The window's non-zero part: n < W and n < N.
    const int64_t length = std::min<int64_t>(static_cast<int64_t>(std::ceil(w)), in.n);
    for (int64_t t = 0; t < length; ++t)
      weights[size_t(t)] = static_cast<float>(OneSidedWindowWeight(in.windowType, w, t));
    // The old ranges are cleared before the new ones are written because they overlap; the other
    // order would erase part of the new window.
    put(in.windowA, 0, prevLength, nullptr);
    put(in.windowB, prevShift, prevLength, nullptr);
    put(in.windowA, 0, length, weights.data());
    put(in.windowB, shift, length, weights.data());
    prevLength = length;
    prevShift = shift;
    // Called once both window arrays show this slice, but before its row is computed.
    if (in.onSlice) in.onSlice(k, w, report.kappa);

    std::fill_n(x, 2 * size_t(in.n), 0.0f);
    for (int64_t t = 0; t < length; ++t) x[2 * t] = At(in.ref, pR - 8 + t) * weights[size_t(t)];
    TransformToGrid(in, refCurve);
    // Slice 0 alone is equalised by the reference: each point is raised by its distance below the
    // reference's maximum, so 57 under a top of 60 adds 3 dB. From fMax on the reference curve is
    // 0 and would add the whole maximum, hence the reset below.
    if (k == 0) {
      float top = -1e30f;
      for (int32_t i = 0; i < kGridPoints; ++i) {
        correction[i] = std::max(refCurve[i], 1e-13f);
        top = std::max(top, correction[i]);
      }
      for (int32_t i = 0; i < kGridPoints; ++i) correction[i] = top - correction[i];
    } else {
      std::fill_n(correction, kGridPoints, 0.0f);
    }
    for (int32_t i = 0; i < kGridPoints; ++i)
      if (in.grid[i] >= in.fMax) correction[i] = 0.0f;

    // Measurement: the samples under the window placed at c + k s (for slice
    // 0 from 8 samples before the In peak).
    std::fill_n(x, 2 * size_t(in.n), 0.0f);
    // Samples keep their distance from c inside the transform instead of moving to its beginning,
    // and those that would pass the n points are dropped.
    const int64_t first = shift - c;
    for (int64_t r = 0; r < length && first + r < in.n; ++r) {
      const int64_t t = first + r;
      // The factor may be huge for a faint reference: a reference sample of 0 adds nothing.
      const float refSample = k == 0 ? 0.0f : At(in.ref, c + t);
      const float sample =
          k == 0 ? At(in.in, pI - 8 + t)
                 : At(in.in, c + t) - (refSample != 0.0f ? referenceFactor * refSample : 0.0f);
      x[2 * t] = sample * weights[size_t(r)];
    }
    TransformToGrid(in, measured);
    // Calibration is subtracted after the smoothing, so its own detail is not blurred.
    for (int32_t i = 0; i < kGridPoints; ++i)
      v[i] = static_cast<float>(in.levelOffset) + measured[i] + correction[i];
    SmoothGridPasses(v, in.passes);
    if (in.calibration) ApplyLevelCalibration(v, in.calibration);
    float* row = rows[kCsdFirstSliceRow + k];
    // A window of w samples must hold more than one period of the frequency: at 48000 Hz with w =
    // 480, points up to 100 Hz get kCsdNoValue.
    for (int32_t i = 0; i < kGridPoints; ++i)
      row[i] = in.rate / w < in.grid[i] ? v[i] - 90.0f : kCsdNoValue;
    report.slices = k + 1;
  }
  return report;
}

namespace {

size_t SetOffset(int32_t set) {
  return set == 2 ? kCsdSet2Offset : kCsdSet1Offset;
}

}  // namespace

// Replaces one set in the block and writes the whole block, so the other set goes into the file as
// the block holds it. Any set number but 2 means set 1. The block keeps the new rows even when the
// write fails.
plat::FileStatus SaveCsdSet(int32_t set, float* const* rows, uint8_t* block, const char* path) {
  for (int32_t k = 0; k < kCsdSliceCount; ++k)
    std::memcpy(block + SetOffset(set) + k * kCsdRowBytes, rows[kCsdFirstSliceRow + k], kCsdRowBytes);
  std::memset(block, 0, kCsdSet1Offset);
  std::memset(block + kCsdUnusedOffset, 0, kCsdUnusedBytes);
  std::memset(block + kCsdTailOffset, 0, kCsdComparisonSize - kCsdTailOffset);
  return plat::WriteWholeFileAtomic(path, block, kCsdComparisonSize);
}

// Reads into a scratch buffer and accepts only a file of exactly the expected size, so the
// caller's block is unchanged on failure.
bool LoadCsdFile(const char* path, uint8_t* block) {
  std::vector<uint8_t> scratch(kCsdComparisonSize + 1);
  const plat::ReadResult r = plat::ReadWholeFile(path, scratch.data(), scratch.size());
  if (r.status != plat::FileStatus::Ok || r.fileSize != kCsdComparisonSize ||
      r.bytesRead != size_t(kCsdComparisonSize))
    return false;
  std::memcpy(block, scratch.data(), kCsdComparisonSize);
  return true;
}

void CopyCsdSetToRows(int32_t set, const uint8_t* block, float* const* rows) {
  for (int32_t k = 0; k < kCsdSliceCount; ++k)
    std::memcpy(rows[kCsdFirstSliceRow + k], block + SetOffset(set) + k * kCsdRowBytes, kCsdRowBytes);
}

// Copies the bytes because the block is a plain byte array, not floats. Neither s nor j is
// range-checked.
float CsdSetValue(const uint8_t* block, int32_t set, int32_t s, int32_t j) {
  float v;
  std::memcpy(&v, block + SetOffset(set) + s * kCsdRowBytes + j * sizeof(float), sizeof v);
  return v;
}

}  // namespace kv
