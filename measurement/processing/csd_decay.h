// The cumulative spectral decay: the settings of the decay page, the spectral
// steps that the decay and the later time-frequency views share (one-sided
// windows, FFT lines onto the grid, gap filling, 3-point passes, calibration),
// the computation of the 36 slices, and the two-set comparison file
// "CSD_Comparison.csd".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/file_io.h"
#include "store/global_store.h"

namespace kv {

struct PreferencesRecord;

constexpr int32_t kCsdSliceCount = 36;
constexpr int32_t kCsdFirstSliceRow = 10;
constexpr int32_t kCsdRowCount = 50;
constexpr int32_t kCsdRowFloats = 757;
constexpr int32_t kCsdFlagEntry = 750;
constexpr float kCsdNoValue = -120.0f;
constexpr int32_t kCsdTimeStepCount = 13;
constexpr int32_t kCsdTextSize = 11;
// Byte offsets of the comparison block and file.
constexpr size_t kCsdSet1Offset = 8;
constexpr size_t kCsdSet2Offset = 109016;
constexpr size_t kCsdUnusedOffset = 218024;
constexpr size_t kCsdUnusedBytes = 9084;
constexpr size_t kCsdTailOffset = 227108;
constexpr size_t kCsdRowBytes = kCsdRowFloats * sizeof(float);
constexpr char kCsdFileName[] = "CSD_Comparison.csd";

extern const char* const kCsdTimeStepTexts[kCsdTimeStepCount];  // "1 sample" .. "100 samples"
// 1..10, 20, 50, 100 samples for an index (clamped into 0..12).
int32_t CsdTimeStepSamples(int32_t index);
// The analysis limit of a SampleRateIndex: 5510, 6000, 11025, ... 96000 Hz.
double CsdAnalysisLimitHz(int32_t rateIndex);

// Both channels of one method are there: the MLS pair or the sweep pair.
bool CsdImpulsePairReady();
// The SampleRateIndex (0..7) of the impulses: the sweep's rate when only the
// sweep pair is there, else the MLS page's.
int32_t CsdSourceRateIndex();
// The rate in Hz of a SampleRateIndex.
double CsdRateHz(int32_t rateIndex);

enum CsdDisplayModes : int32_t {
  kCsdShowSlices = 0,
  kCsdShowDifference = 1,
  kCsdShowSet1 = 2,
  kCsdShowSet2 = 3,
};

// The decay page's settings (program-wide; they outlive the page): the decay,
// the tone burst, the STFT and the wavelet groups. Texts are NUL-terminated
// decimal texts of up to 9 typed characters. The CSD window width is kept in
// the preferences record itself (CsdWindowWidth).
struct CsdPageSettings {
  int32_t timeStepIndex = 0;  // CsdTimeStepIndex, "1 sample"
  int32_t sliceOn = 0;
  float sliceFrequency = 1000.0f;
  char sliceFrequencyText[kCsdTextSize] = "1000.0";
  int32_t displayMode = kCsdShowSlices;  // CsdDisplayMode
  int32_t invert = 0;                    // CsdInvert
  // Tone burst.
  char burstFrequencyText[kCsdTextSize] = "1000.0";
  char burstCyclesText[kCsdTextSize] = "3";
  int32_t burstSweep = 0;
  int32_t burstEnvelope = 1;
  int32_t burstResolution = 4;  // samples per column: 1..10, 20, 50, 100
  int32_t burstTimeScale = 1;
  // STFT. The half width of its window in samples is its own, inside its range 5..1000: the
  // measurement pages' window width (30000 samples by default) is the acquisition's and far
  // outside it. Kept for the session only, so that no stored record changes.
  int32_t stftTimeStepIndex = 4;  // "5 samples"
  char stftHalfWidthText[kCsdTextSize] = "200";
  char stftBaseText[kCsdTextSize] = "20.0";
  char stftIncrementText[kCsdTextSize] = "2.0";
  // Wavelets.
  int32_t waveletTimeStepIndex = 0;
  char waveletBaseText[kCsdTextSize] = "20.0";
  char waveletIncrementText[kCsdTextSize] = "2.0";
  char irShiftText[kCsdTextSize] = "0.0";
  char waveletWidthText[kCsdTextSize] = "1.0";
  char waveletScaleText[kCsdTextSize] = "1.0";
  int32_t constantQ = 1;
  int32_t complexWavelet = 1;
  int32_t selfTest = 0;  // 0 none, 1 "Self-Test IR", 2 "S-Test Echo", 3 "S-Test Sine"
  int32_t waveletLinScale = 0;
  int32_t showMeasuredSpl = 0;
  int32_t showWaveletSpl = 0;
  int32_t waveletAborted = 0;
};
extern CsdPageSettings CsdSettings;

// 910 points: entry i = start (stop / start)^((i + 1 - 80) / 750), so that
// entries 80..829 are the frequency grid, 79 the start and 829 the stop.
constexpr int32_t kExtendedGridPoints = 910;
extern float ExtendedFrequencyGrid[kExtendedGridPoints];
void BuildExtendedFrequencyGrid(double start, double stop);
// The CSD window width in samples (the preferences record's int at byte
// 1016; 1000 without a record).
int32_t& CsdWindowWidth();
// The page's values kept in the preferences record besides the width: the
// time step, the burst frequency, cycles, sweep, envelope and resolution.
// Unpacking takes a value only when it is one the page can show; a zero word
// or an empty text (a record that never held them) leaves the initial value.
void PackCsdKeptSettings(const CsdPageSettings& s, PreferencesRecord& record);
void UnpackCsdKeptSettings(const PreferencesRecord& record, CsdPageSettings& s);

// ---- Spectral steps -------------------------------------------------------

// For each grid point i, the level 10 log10(re^2 + im^2 + 1e-13) of the highest
// FFT line b below it (b df < f[i]) that lies at or above the point before it
// (b df >= f[i-1]), the per-line rule "a line goes to the first grid point
// above it, later lines overwrite" done as one merge pass; points at or above
// fMax, and points that receive no line, are set to 0. `spectrum` holds n
// (re, im) pairs.
void MapLinesOntoGrid(const float* spectrum, int32_t n, double df, double fMax,
                      const float* grid, float* levels);
// Points with a level of 0.1 or less count as unset and are filled by the
// straight line between the set points around them; the points after the
// last set point keep theirs.
void FillGridGaps(float* levels);
// `passes` times the 3-point mean of points 1..748 (ends kept).
void SmoothGridPasses(float* levels, int32_t passes);
// v = v - C, C the level of each (dB, phase) pair of `calibration`.
void ApplyLevelCalibration(float* levels, const float* calibration);
// r^2 when r > 0.95, else r^4, of the energy ratio r = E_In / E_Ref: the
// fourth power of the amplitude ratio sqrt(r) above 0.95, the square of r
// below it.
double CsdKappa(double r);
// The amplitude by which the later slices subtract the reference from the
// measurement: kappa^(1/4), on the scale of the samples. A flat device of any
// gain g (r = g^2 above 0.95) cancels; a device whose energy differs more from
// the reference's has r subtracted, less than its amplitude ratio.
double CsdReferenceFactor(double kappa);
// The index of the largest |a[i]| among the first 268,000 samples (the first
// of equal ones).
int64_t LargestMagnitudeIndex(std::span<const float> a);
// The n-point transform of `work` (n (re, im) pairs, overwritten) onto the
// grid (MapLinesOntoGrid with lines rate / n apart), gaps filled.
void TransformWorkToGrid(float* work, int32_t n, double rate, double fMax, const float* grid,
                         float* curve);

// ---- The computation ------------------------------------------------------

struct CsdInputs {
  std::span<const float> ref;
  std::span<const float> in;
  int32_t n = 65536;  // FFT points, 2^order
  double rate = 48000.0;
  double fMax = 24000.0;
  int32_t width = 1000;  // samples
  int32_t step = 1;      // samples
  int32_t start = 52;    // the time window's first sample
  int32_t windowType = 1;
  double levelOffset = 0.0;
  int32_t passes = 0;
  const float* calibration = nullptr;  // 750 (dB, degrees) pairs, or null
  const float* grid = nullptr;         // the 750 frequencies
  std::span<float> windowA;            // the two time-window arrays (work windows)
  std::span<float> windowB;
  std::span<float> fftWork;  // at least 2n floats
  // Called after each slice's window has been placed in windowB.
  std::function<void(int32_t slice, double w, double kappa)> onSlice;
};

enum class CsdRunResult : int32_t { Done, EndedEarly, TwoSidedWindow };

struct CsdRunReport {
  CsdRunResult result = CsdRunResult::Done;
  int32_t slices = 0;
  bool farFromPeak = false;  // the window start is more than 500 samples from the In peak
  double kappa = 0.0;
};

// Resets rows 2..49 of `rows` (50 x 757) to -120, flags rows 10..45 visible
// and computes slice k = 0..35 into row 10 + k (levels in dB minus 90, -120
// at and below rate / W). Samples before index 0 or past the arrays read 0.
CsdRunReport ComputeCsdSlices(const CsdInputs& in, float* const* rows);

// ---- The comparison file --------------------------------------------------

// Copies slice rows 10..45 into set 1 or 2 of the block (227,148 bytes),
// zeroes its unused bytes and zero words and writes the block whole to `path`.
plat::FileStatus SaveCsdSet(int32_t set, float* const* rows, uint8_t* block, const char* path);
// Reads `path`; only a file of exactly 227,148 bytes replaces the block.
bool LoadCsdFile(const char* path, uint8_t* block);
// Copies set 1 or 2 of the block into slice rows 10..45.
void CopyCsdSetToRows(int32_t set, const uint8_t* block, float* const* rows);
// The value of set 1 or 2, slice s, entry j.
float CsdSetValue(const uint8_t* block, int32_t set, int32_t s, int32_t j);

}  // namespace kv
