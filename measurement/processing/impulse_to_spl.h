// The passes of "IR -> SPL" that both measurement pages run: the reference
// impulse and the measured one, each windowed, transformed and read onto the
// frequency grid, the reference's level and phase taken out of the
// measurement, then the offsets and the calibration curves. The pages differ
// only in the parameters: where their impulses and windows are, the pulse
// delay, the MLS page's matched filter and the variable window's complex
// smoothing of the reference.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "measurement/processing/grid_spectrum.h"

namespace kv {

// The reference impulse is read from this sample on (the pages align it there).
constexpr int32_t kSplReferenceFirstSample = 52;
// A symmetric window centres the reference: its spectrum is advanced 9.5 samples. The pages
// align the reference's peak 8 samples past its first sample, so the phase of a two-sided
// window, whose measurement is taken about the start the user set, refers to 1.5 samples
// before that start: half a sample before the window's peak.
constexpr double kSplSymmetricReferenceAdvance = 9.5;

struct SplPassSettings {
  int32_t n = 0;  // transform points
  double rate = 48000.0;
  float* fft = nullptr;  // 2n + 16 floats of work
  int32_t halfWidth = 0;  // smoothing half-width in grid points
  // Reference: `refValues` samples of `ref`, windowed from kSplReferenceFirstSample.
  const float* ref = nullptr;
  int64_t refValues = 0;
  const float* refWindow = nullptr;
  bool symmetric = false;
  bool complexReferenceSmoothing = false;
  // Measurement: `inValues` samples of `in`, windowed from `inStart` (zero outside), its time
  // origin `inOrigin` samples into the window, turned by the pulse delay; or, when set,
  // `measuredSpectrum` fills the n bins of `fft` itself.
  const float* in = nullptr;
  int64_t inValues = 0;
  int64_t inStart = 0;
  int64_t inOrigin = 0;
  const float* inWindow = nullptr;
  double pulseDelaySeconds = 0.0;
  std::function<void(float* fft)> measuredSpectrum;
  // Off: the measurement as it is (the matched filter's preview).
  bool referenceCorrection = true;
  double offsetDb = 0.0;
  // {dB, degrees} pair curves the result is divided by; null: off.
  const float (*mike)[2] = nullptr;
  const float (*preamp)[2] = nullptr;
  // The top of what the stimulus excited (a sweep's stop frequency), when below the Nyquist
  // frequency: the points from there on are noted as holding no measurement. 0: the Nyquist
  // frequency (a sequence excites every bin).
  double excitedTopHz = 0.0;
};

// What the passes leave besides the result: the reference and the measurement
// as {dB, unwrapped and smoothed phase} and the reference's level correction.
struct SplPassCurves {
  GridPairs reference;
  GridPairs measurement;
  float correction[kGridPoints];
};

// Where WindowedHalfSpectrum keeps its reals in the work array: past the half spectrum (n + 2
// floats), 64 bytes on from fft[n] (n a multiple of 16).
constexpr int32_t kHalfSpectrumRealsOffset = 16;

// `values` samples of `channel` from `first` on (zero outside 0 .. values-1), times `window`,
// to the half spectrum of their real transform: bins 0 .. n/2 as (re, im) pairs in
// fft[0 .. n+1], the bins of ComplexFft on the same reals. The transform's time 0 is window
// sample `origin` (taken modulo n): the samples before it are its negative times, the end of
// the period, so that a two-sided window's spectrum has the phase of the response about the start
// the user set rather than a steep one from the window's first sample, which the grid's mean
// over neighbouring bins would cancel in part. The windowed reals, in that order, are left in
// fft[n + kHalfSpectrumRealsOffset ..], n floats.
void WindowedHalfSpectrum(const float* channel, int64_t values, int64_t first, const float* window,
                          int32_t n, float* fft, int64_t origin = 0);

// The check of a measurement window before a conversion, one for every page: the window's `n`
// weights laid on `channel` from sample `first` must hold the impulse's peak (the largest
// |value| of the channel's first max(n, first + n) samples, at most `values`) with a weight of
// at least 1/sqrt(2), keeping at least half the peak's energy. A lower weight reads the whole
// response low by its decibels (a 16-sample one-sided Hanning window, whose weight 8 samples
// in is 0.47, reads 6.5 dB low); outside the window's span the response is the noise or
// whatever tail the span holds. "" when the window holds it, or when the channel holds no
// impulse; else the message, naming the peak's sample and the samples the window spans.
std::string WindowPeakRefusal(const float* channel, int64_t values, int64_t first,
                              const float* window, int32_t n);
// The least weight a window may give the impulse's peak.
constexpr double kLeastPeakWeight = 0.70710678118654752;

// Level 10 log10(re^2 + im^2 + 1e-13) and phase atan2(im, re) x 57.288
// (re = 0 taken as 1e-9) of a complex value.
float LevelDb(double re, double im);
float PhaseDeg(double re, double im);

// X[k] e^(j 2 pi k df tau) over k = 0..n-1 of interleaved pairs.
void RotateSpectrum(float* x, int32_t n, double df, double tau);

// Divides the SPL (dB) and phase (degrees) curves by a {dB, degrees} pair curve.
void ApplyCalibrationCurve(const float* pairs, float* spl, float* phase);

// Both passes and the combination into `spl` (dB, offset applied) and `phase`
// (wrapped, in the curves' scale). The points from the Nyquist frequency on (or from the
// stimulus's top, `excitedTopHz`, below it) hold no measurement; the band is noted with the
// curves written (MeasuredCurvePoints).
void RunSplPasses(const SplPassSettings& s, SplPassCurves& work, float* spl, float* phase);

// A conversion wrote the curve pair `value`, `phase` (750 points each) from a measurement that
// holds the grid points below `topHz` only (the Nyquist frequency of its rate, or the top of a
// sweep); the points from there on are fills, not measured values.
void NoteMeasuredBand(const float* value, const float* phase, double topHz);
// How many of the 750 points of the curve pair `value`, `phase` hold a measurement: those below
// the top noted by the conversion that last wrote these very values into these arrays; all 750
// for values no conversion wrote as they now stand (a file loaded, a curve edited, imported or
// processed since), whose band it cannot know.
int32_t MeasuredCurvePoints(const float* value, const float* phase);

// The group delay in ms of a wrapped phase curve in the curves' scale: the
// phase unwrapped at half a turn, difference quotients over the grid, GD[0]
// = GD[1]; then the mean over 2G + 1 points for G..749-G with G = 2 x span,
// the ends unsmoothed, GD[0] = GD[1] and GD[749] = GD[748].
void ComputeGroupDelayCurve(const float* phase, const float* grid, int32_t span, float* gd);

}  // namespace kv
