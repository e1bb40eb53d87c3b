// The cepstrum of the driver's complex SPL: the SPL spread onto 2^18 linear
// bins from 0 to 48 kHz, its log spectrum with the unwrapped, tilted and
// shifted phase, the complex, minimum-phase and all-pass cepstra of 2^19
// samples (sample n at n / 96000 s), the resynthesis of the spectrum from an
// edited cepstrum, and the reference cepstrum of a high-pass section.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

namespace kv {

constexpr int32_t kCepstrumBins = 1 << 18;
constexpr int32_t kCepstrumSamples = 1 << 19;
constexpr double kCepstrumBinHz = 48000.0 / kCepstrumBins;
constexpr int32_t kCepstrumCurveCount = 5;
constexpr int32_t kCepstrumLogIndexCount = 798;

enum CepstrumKinds : int32_t {
  kCepstrumNone,
  kCepstrumComplex,
  kCepstrumMinimumPhase,
  kCepstrumAllPass
};
enum CepstrumTools : int32_t { kToolReference, kToolLineDraw, kToolMovingAverage };

struct CepstrumSettingsRecord {
  float tilt = 0.0f;   // rad
  float shift = 0.0f;  // rad
  float referenceFrequency = 100.0f;
  float referenceGain = 1.0f;
  float referenceQ = 0.707f;
  int32_t referenceSlope = 1;  // order - 1, "2-nd order"
  int32_t averageWidth = 5;
  int32_t amplitudeZoom = 0;  // 0..6
  int32_t timeZoom = 0;       // 0..5
  int32_t tool = kToolReference;
  int32_t showPhase = 0;
  int32_t logScale = 0;
  int32_t kind = kCepstrumNone;
};
inline CepstrumSettingsRecord CepstrumSettings;

using CepstrumComplex = std::complex<float>;

// The buffers, laid over the store's cepstrum work arrays and its large FFT
// work array (valid() false while those are not allocated).
struct CepstrumBuffers {
  std::span<CepstrumComplex> source;       // 2^18 bins
  std::span<CepstrumComplex> logSpectrum;  // 2^18 bins
  std::span<float> editor;                 // 2^19
  std::span<float> allPass;                // 2^19
  std::span<float> reference;              // 2^19
  std::span<float> undo;                   // 2^19
  std::span<CepstrumComplex> resynthesis;  // 2^18 bins
  std::span<float> work;                   // 2^19 complex as 2^20 floats
  bool valid() const { return !work.empty(); }
};
CepstrumBuffers StoreCepstrumBuffers();

// The 750-point curves (CepstrumCurves rows of 756 words).
extern const char* const kCepstrumLegends[kCepstrumCurveCount];

// Bins to grid points in one merge pass: point k takes the first bin above
// f[k]; the first point at or above the top bin takes the top bin; points
// beyond keep their values.
void ResampleBinsToGrid(const float* binValues, const float* grid, float* out);

// "Show SPL + Phase": the complex SPL (re, im on the grid) onto the bins,
// curves 0 and 1, and the suggested tilt and shift into the settings.
void PrepareCepstrumSpectrum(const float* re, const float* im, const float* grid,
                             const CepstrumBuffers& b, float** curves);
// "Unwrap": the log spectrum with the unwrapped phase plus tilt and shift,
// curve 2 and the all-pass cepstrum; returns the last unwrapped phase
// (rad) before the tilt, the "Discontinuity".
float UnwrapCepstrumSpectrum(const float* grid, const CepstrumBuffers& b, float** curves);
// The three cepstrum commands into the editor buffer (the minimum-phase one
// on the log index with the log scale on).
void ComputeCepstrum(int32_t kind, const CepstrumBuffers& b);
// "SPL+Phase": the spectrum of the edited cepstrum into the resynthesis
// spectrum, curves 3 (shown with Show Phase) and 4.
void ResynthesizeCepstrum(const float* grid, const CepstrumBuffers& b, float** curves);
// "Use New SPL": the resynthesis into the complex SPL (1 + j0 beyond the
// bins), the SPL in dB (curve 4 + 90) and the phase (curve 3).
void WriteResynthesisBack(const float* grid, const CepstrumBuffers& b, float* const* curves,
                          float* re, float* im, float* splDb, float* phaseDeg);
// "Clear": curve flags and pens 0, the kind 0, the buffers except the
// source and resynthesis spectra 0.
void ClearCepstrum(const CepstrumBuffers& b, float** curves);

inline constexpr const char* kCepstrumRateText =
    "Current Version Of The Program\nRequires Sampling Rate To Be Set To 48000";
inline constexpr const char* kReferenceFrequencyText =
    "Current Version Of The Program\nLimits Frequency Range To: 1 - 50000Hz";
inline constexpr const char* kReferenceGainText =
    "Current Version Of The Program\nLimits Gain Range To: 0.1 - 10";
// The refusal of the reference with the settings as they stand, or null.
const char* ReferenceCepstrumRefusal();
// The minimum-phase cepstrum of the reference section times the gain into
// the reference buffer (a Q below 0.1 is raised to 0.1 in the settings).
// Call only without a refusal.
void BuildReferenceCepstrumInto(const CepstrumBuffers& b);

// The log index of sample n (0 for 0, trunc(60.5 ln n) otherwise).
int32_t CepstrumLogIndex(int32_t n);

}  // namespace kv
