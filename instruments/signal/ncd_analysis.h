// The non-coherence analyser's computing: its settings, the analysis window,
// the delay of the reference channel, and the per-frame analysis of a
// reference and a signal block: two transforms, the complex band means on the
// analyser's log-frequency axis, the band levels, the reference's
// normalisation and calibration, the accumulated cross- and auto-spectra, the
// magnitude-squared coherence per band and the overall non-coherence figure
// (NCD) over the bands of the From..To range. Pure functions over the
// caller's arrays; the screen draws what they leave.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

constexpr int32_t kNcdFrames = 16384;        // frames of a capture buffer, one analysed block
constexpr int32_t kNcdFftPoints = 32768;     // each block zero-padded to this transform
constexpr int32_t kNcdWindowPoints = 32768;  // the window array (N / 2); a block takes its even entries
constexpr int32_t kNcdNyquistBin = 16384;
constexpr int32_t kNcdGridPoints = 750;      // axis points, one pixel column each
constexpr int32_t kNcdBands = 749;           // band k runs from f[k] to f[k + 1]
constexpr int32_t kNcdMaxDelay = kNcdFrames - 1;  // samples: the delay line holds one block
constexpr double kNcdTopHz = 98686.906;      // From and To above this read it

constexpr int32_t kNcdWindowCount = 5;
constexpr const char* kNcdWindowTexts[kNcdWindowCount] = {"Blackmann-Harris", "Hanning", "Cosine",
                                                          "Kaiser-Bessel", "Semi-Rectangular"};
constexpr int32_t kNcdSigAdjLow = 5000, kNcdSigAdjHigh = 24500;

// What the analyser keeps for the program run (the rate index is the spectrum analyser's).
struct NcdSettingsRecord {
  int32_t windowType = 0;    // "Blackmann-Harris"
  int32_t resolution = 2;    // "10 dB/dev"
  int32_t sigAdj = 15000;    // the Sig Adj bar, 5000..24500
  int32_t showReference = 1;
  int32_t showSignal = 1;
  int32_t showNcd = 1;
  int32_t normalize = 0;
  int32_t inputCal = 1;
  float fromHz = 50.0f;
  float toHz = 20000.0f;
  float delayMs = 0.0f;
};
extern NcdSettingsRecord NcdSettings;

// The reference gain of a Sig Adj position: (25,000 - position) x 0.0001.
double NcdReferenceGain(int32_t position);

// Entry i (0..count-1) of window `type` over `count` points, x = 2 pi i / count:
// 0.42 - 0.5 cos x + 0.08 cos 2x; 1 - cos x; sin(x / 2);
// 1 - 1.24 cos x + 0.244 cos 2x - 0.00305 cos 3x; and 1.2 with raised-cosine
// ends over the first and last sixteenth (0.6 (1 - cos(16 pi i / count))).
double NcdWindowValue(int32_t type, int32_t i, int32_t count);
void BuildNcdWindow(int32_t type, float* window, int32_t count);

// The delay line's length for a Delay in ms: 0 for none (or a negative or
// non-numeric Delay), otherwise trunc(rate x 0.001 x Delay + 1), held at the
// one block the delay line holds (kNcdMaxDelay).
int32_t NcdDelaySamples(double rate, double delayMs);

// From and To as the run reads them: at or below 1 (or not a number) 1, above
// 98,686.91 the top.
double ClampNcdFrequency(double hz);
// The last axis index whose frequency is not above `hz`: 0 when f[0] is already
// above it, 749 when no axis frequency is above it.
int32_t NcdAxisIndex(const float* f, double hz);

// The display height of a band level (power) for resolution 0..3:
// a log10(level + 1e-10) + b, limited to 1..420.
double NcdDisplayLevel(double level, int32_t resolution);
// The NCD curve's height of a coherence below 1: 30 log10(100 sqrt(1 - g2)) + 90, limited to 0..420.
double NcdDisplayValue(double gamma2);

using NcdComplex = std::complex<double>;

// One run's accumulators and the last frame's results, band by band.
struct NcdAnalysis {
  std::array<float, kNcdWindowPoints> window{};
  std::array<float, 2 * kNcdFftPoints> reference{}, signal{};  // interleaved transforms
  std::array<NcdComplex, kNcdBands> referenceMeans{}, signalMeans{};
  std::array<double, kNcdBands> referenceLevel{}, signalLevel{};  // display heights
  std::array<double, kNcdBands> ss{}, rr{};  // sums of |B|^2 over the run's frames
  std::array<NcdComplex, kNcdBands> sr{};    // sum of conj(B_s) B_r
  std::array<double, kNcdBands> gamma2{};    // of the last frame
  std::array<double, kNcdBands> ncdDisplay{};
  double norm = 1.0;  // n of the last frame
  double ncd = 0.0;   // per cent
  // Clears the accumulators and display values (RUN).
  void ClearRun();
};

// What one frame's analysis reads beside the blocks.
struct NcdFrameOptions {
  double binHz = 48000.0 / kNcdFftPoints;
  const float* axis = nullptr;  // 750 frequencies
  double gain = 1.0;            // g, on the reference
  int32_t resolution = 2;
  bool normalize = false;
  // The calibration record's per-band level (dB) and phase (degrees), or null for none.
  const float* calLevelDb = nullptr;
  const float* calPhaseDeg = nullptr;
  double frames = 1.0;  // M, this frame counted
  int32_t fromIndex = 0, toIndex = 0;
};

// The two blocks (16-bit scale, kNcdFrames each) into the transforms:
// 2 window[2j] x1 g and 2 window[2j] x2, zero-padded, then forward ComplexFft.
void TransformNcdBlocks(NcdAnalysis& a, const float* reference, const float* signal, double gain);

// The complex band means of an interleaved transform: bins trunc(f[k]/bw)..trunc(f[k+1]/bw)
// (the end held at the Nyquist bin), the sum over E = count + 1; `power` gets sum |X|^2 / E.
void NcdBandMeans(const float* transform, double binHz, const float* f, NcdComplex* means, double* power);

// n = sqrt(max(1, max |B_s|^2) / max(1, max |B_r|^2)); the reference means multiplied by it.
double NormalizeNcdReference(const NcdComplex* signal, NcdComplex* reference);

// The accumulators raised by one frame's means (the reference calibrated first when the
// options hold a record), gamma^2 and the NCD display values per band; returns the NCD in per
// cent, 100 sqrt(|U / W| + 1e-10), over the bands strictly inside the From..To indices.
double AccumulateNcdFrame(NcdAnalysis& a, const NcdFrameOptions& o);

// ---- The calibration file -----------------------------------------------------------------

// What a channel difference can be: levels beyond +-200 dB are no measurement (and 1e38 dB
// takes the analysis to infinity); phases are degrees, unwrapped at most this far.
constexpr double kNcdCalLevelLimitDb = 200.0;
constexpr double kNcdCalPhaseLimitDeg = 100000.0;
constexpr int32_t kNcdCalEntries = 757;

// The level and phase words of a calibration file's image (1,526 words, the record's layout)
// checked before the image may replace the record: empty when every entry lies in its range,
// otherwise the refusal naming the first entry outside it, as "Level Difference 1 1e+38 Out
// Of Range (-200-200 dB)".
std::string CheckNcdCalibration(const float* image);

// One whole frame: transforms, band means and levels, normalisation, accumulation.
// Returns the NCD and leaves it in a.ncd.
double AnalyseNcdFrame(NcdAnalysis& a, const float* reference, const float* signal,
                       const NcdFrameOptions& o);

}  // namespace kv
