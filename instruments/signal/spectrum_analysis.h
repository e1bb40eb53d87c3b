// The spectrum analyser's computing: its settings, its own log-frequency axis,
// the mapping of a bin power to a plot height, the five time windows, the
// warped frequency and the all-pass chain of the warped mode, the per-band
// analysis of a linear transform, the fractional-octave curve and the THD
// estimate. Pure functions over caller-owned arrays; the screen draws what
// they return.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

// ---- Geometry and sizes -------------------------------------------------------------

constexpr int32_t kSpectrumPoints = 750;       // grid points, one pixel column each
constexpr int32_t kSpectrumLeft = 40;          // x of grid point 0
constexpr int32_t kSpectrumBottom = 430;       // y of the plot's bottom line
constexpr int32_t kSpectrumTop = 420;          // the largest plot height
constexpr int32_t kSpectrumFrames = 16384;     // frames of a capture buffer
constexpr int32_t kSpectrumFftPoints = 32768;  // the linear transform, zero-padded
constexpr int32_t kSpectrumHighestBin = 16384; // fs / 2
constexpr int32_t kWarpedFftPoints = 16384;
constexpr int32_t kWarpMaxTaps = 16384;
constexpr double kWarpedPixelsPerHz = 0.075;
constexpr double kWarpedTopHz = 10000.0;

// ---- Settings ---------------------------------------------------------------------------

constexpr int32_t kSpectrumWindowCount = 5;
constexpr const char* kSpectrumWindowTexts[kSpectrumWindowCount] = {
    "Blackmann-Harris", "Hanning", "Rectangular", "Kaiser-Bessel", "Semi-Rectangular"};
constexpr int32_t kSpectrumDbCount = 4;
constexpr const char* kSpectrumDbTexts[kSpectrumDbCount] = {"3 dB/dev", "5 dB/dev", "10 dB/dev",
                                                            "20 dB/dev"};
constexpr int32_t kSpectrumOctaveCount = 5;
constexpr const char* kSpectrumOctaveTexts[kSpectrumOctaveCount] = {"Oct OFF", "1/3 Oct", "1/6 Oct",
                                                                    "1/12 Oct", "1/24 Oct"};
// Upper edge over lower edge of a band, by octave index 1..4.
constexpr double kSpectrumOctaveRatios[kSpectrumOctaveCount] = {0.0, 1.25991, 1.12246, 1.05946,
                                                                1.0293};
constexpr int32_t kWarpFactorLow = 900, kWarpFactorHigh = 999, kWarpFactorLong = 950;

// What the analyser keeps for the program run. The rate is kept with the
// preferences (shared with the non-coherence analyser); the dB index is shared
// with the other screens that draw on its grid.
struct SpectrumSettingsRecord {
  int32_t rateIndex = 5;      // `SampleRateIndex`, "48000"
  int32_t dbIndex = 2;        // "10 dB/dev"
  int32_t windowIndex = 0;    // "Blackmann-Harris"
  int32_t warpFactor = 950;   // lambda x 1000, 900..999
  int32_t warped = 0;         // "Warped FFT"
  int32_t bar = 0;            // "Bar Display"
  int32_t warpTaps = 1;       // W, 1..16,384
};
extern SpectrumSettingsRecord SpectrumSettings;

// ---- The axis ---------------------------------------------------------------------------

// f[i] = start (stop / start)^(i / 750), i = 0..749, drawn at x = 40 + i.
void BuildSpectrumGrid(double startHz, double stopHz, float* f);

// ---- Level mapping ----------------------------------------------------------------------

// Plot height above the bottom line of a bin power P (re^2 + im^2): slope
// log10(P + 1e-10) + offset of the dB index (0..3, others read as the nearest),
// linear or warped offsets; not limited.
double SpectrumLevel(double power, int32_t dbIndex, bool warped);
// The same limited to 1..420.
double SpectrumLevelLimited(double power, int32_t dbIndex, bool warped);
// The dB label of row i (0..14) of the dB index: 9 - 3i, 15 - 5i, 30 - 10i or 60 - 20i.
int32_t SpectrumDbLabel(int32_t dbIndex, int32_t row);

// ---- Windows ----------------------------------------------------------------------------

// Value at k of window `index` (0..4) over M points.
double SpectrumWindowValue(int32_t index, int32_t k, int32_t m);
void FillSpectrumWindow(int32_t index, int32_t m, float* w);
// The factor on a bin power of the linear analysis (16,384 frames under window `index`) that
// takes out the window's coherent gain (its mean): a full-scale sine (peak 32,767 in both
// channels) on a bin then reads 10 log10 P = 167, the plot's 0 dB, in every window.
double SpectrumWindowPowerScale(int32_t index);
// The window's equivalent noise bandwidth in bins of the linear transform (which pads the
// 16,384 frames to twice their length): 2 x 16,384 x sum w^2 / (sum w)^2. A band's summed bin
// powers over this are the band's power on the scale a sine's peak bin is read on.
double SpectrumNoiseBins(int32_t index);

// ---- Warping ----------------------------------------------------------------------------

// The frequency f moves to through the all-pass (z^-1 - lambda) / (1 - lambda z^-1)
// at rate fs: fs / 2 pi x atan(sin w (1 - lambda^2) / (cos w (1 + lambda^2) - 2 lambda)),
// w = 2 pi f / fs, principal value: positive only below the pole of the tangent.
double WarpedFrequency(double f, double fs, double lambda);
// W for F1 and its warped frequency: trunc(|F1 / fw x 0.95 x 16,384|), limited
// to 1..16,384; `previous` when the quotient is not a number (fw = 0).
int32_t WarpTapCount(double f1, double fw, int32_t previous);
// The warp factor after a scroll step, limited to 900..999.
int32_t LimitWarpFactor(int32_t factor);

// W first-order all-pass sections over `frames` input values u, states s kept
// by the caller between buffers: for each value x = u[k], c = 0, and for each
// section j: y = lambda (s[j] - x) + c; c = s[j]; x = y; s[j] = y.
void RunWarpedChain(const float* u, int32_t frames, float* s, int32_t taps, float lambda);

// ---- Capture ----------------------------------------------------------------------------

// The sum of a captured buffer's two channels (16-bit frames, or 24-in-32 frames
// whose values are divided by 65,000 in integers first): out[k x stride] =
// a w[k] + b w[k] (a + b without a window); the peaks raised by |a| and |b|.
void SumSpectrumCapture(const std::byte* data, int32_t frames, bool is24In32, const float* window,
                        float* out, int32_t stride, float* peak1, float* peak2);

// ---- Linear analysis --------------------------------------------------------------------

// Powers (re^2 + im^2) x scale of bins 0..count-1 of an interleaved transform.
void SpectrumBinPowers(const float* transform, int32_t count, float* power, double scale = 1.0);

// Per grid point i = 0..748 over the bins trunc(f[i]/O)..trunc(f[i+1]/O) (the
// end limited to 16,384): levels[i] = the largest limited level, bandPower[i] =
// the largest P + 1e-10 (1e-10 without bins), peakHold[i] raised to levels[i].
// Returns the peak point p: the first grid point of the largest bandPower
// above 1e-10, or -1 when there is none (an all-zero buffer).
int32_t AnalyseSpectrumBands(const float* power, double binHz, const float* f, int32_t dbIndex,
                             float* bandPower, float* levels, float* peakHold);

// The summed power of the bins between lo and hi Hz, bin k spanning (k -+ 0.5) O and counted
// by the part of it inside the band (bins 0..16,384).
double SpectrumBandPower(const float* power, double binHz, double lo, double hi);

// The fractional-octave band powers of one buffer added into octaveSum (750 values), ratio r
// of the octave index: bands a..b closed when r f[a] < f[b], each band's power SpectrumBandPower
// from f[a] to f[b] over the window's noise bins, added to the points a..b-1; the points after
// the last closed band (up to point 748) get a band as wide, reaching past the axis's end. Bands
// of a geometric axis are all the same fraction of an octave wide, so a spectrum falling 3 dB an
// octave (pink) draws flat and a flat one (white) rises 3 dB an octave. Buffers are averaged in
// power, as an analyser averages noise.
void AccumulateOctaveSums(const float* power, double binHz, const float* f, double ratio,
                          double noiseBins, float* octaveSum);
// The octave curve's height of a point: the level (linear offsets, limited to 0..420) of its
// band powers summed over `averages` buffers, divided by their count.
double OctaveCurveHeight(double powerSum, double averages, int32_t dbIndex);

// The half-width, in bins of the linear transform, over which a tone is read under window
// `index`: the window's main lobe ("Blackmann-Harris" 3, "Hanning" 2, "Rectangular" 1 and
// "Kaiser-Bessel" 3.5 block bins, a block bin being two of the transform's); for
// "Semi-Rectangular" its main lobe and the first side lobes (2 block bins), whose share of the
// power changes with the tone's offset from a bin.
double SpectrumLobeBins(int32_t index);

// THD in percent of the tone at the peak point p, from the bin powers 0..16,384 (bin k at k O
// Hz) under window `index`: the tone's frequency F0 the power-weighted mean bin of its lobe
// around the strongest bin of p's band; the fundamental and harmonics 2..50 below fs / 2 and
// at or below f[748], each the powers summed over the lobe (SpectrumLobeBins) around h F0, so
// that a tone reads the same wherever it lies between bins. THD = sqrt(H / (F + H)).
// kSpectrumThdNoReading when p < 0, when no fundamental or no harmonic was found, or when F0
// lies within two lobe half-widths of 0 Hz (its harmonics' lobes would overlap its own).
// Under "Rectangular" the fundamental leaks into its harmonics' lobes through the window's
// kernel sin(pi x) / (M sin(pi x / M)) of M frames, x block bins from the tone, which falls only
// as 1/x and vanishes only at whole x (a tone off a bin leaks at its harmonics themselves, and the
// transform's half-bins hold 1 / (pi x) of it whatever the tone); under "Semi-Rectangular", whose
// flat middle has the same kernel until its tapers (an eighth of the frames each side) turn it
// down some four block bins out, a low tone leaks as much into its near harmonics. From the
// window's kernel over each harmonic's lobe bins, the read-out bounds how far the leak may move
// the harmonics' power whatever the phases; when it may move the THD by more than 0.5 % (half
// the 1 % the reading is held to), the result is kSpectrumThdWindowLeaks or
// kSpectrumThdSemiRectangularLeaks.
constexpr double kSpectrumThdNoReading = -1.0;
constexpr double kSpectrumThdWindowLeaks = -2.0;
constexpr double kSpectrumThdSemiRectangularLeaks = -3.0;
double SpectrumThdPercent(const float* power, double binHz, const float* f, int32_t p, double fs,
                          int32_t windowIndex);
// The read-out of a SpectrumThdPercent result: "THD: 0.123 %", "THD: ERROR", or for a tone the
// window cannot read "THD: NOT WITH RECTANGULAR - USE HANNING" or
// "THD: NOT WITH SEMI-RECTANGULAR - USE HANNING".
void SpectrumThdText(double thdPercent, char* text, int32_t size);

// ---- Plot grid --------------------------------------------------------------------------

// The frequency steps of the linear grid from fmin while f < fmax + 1 (1 Hz
// steps below 10 Hz, 10 below 100, ...); returns the count written (at most max).
int32_t SpectrumGridSteps(double fmin, double fmax, float* steps, int32_t max);
// The label of a step, or false for none: the driver plot's labels (whole
// numbers below 7 and 8, 10..40, 60, 80, 100..400, 600, then "%.0fk" of 1k..4k,
// 6k, 8k, 10k..40k, 60k and 80k), but none for the range's start below 7 Hz.
bool SpectrumGridLabel(double f, double fmin, char* text, int32_t size);
// The warped grid's frequencies from 10 Hz (steps 10 / lambda below 100 Hz,
// 20 / lambda above) while their warped frequency lies in 1..10,000 Hz and
// rises; returns the count written (at most max).
int32_t WarpedGridSteps(double fs, double lambda, double* steps, double* warped, int32_t max);

}  // namespace kv
