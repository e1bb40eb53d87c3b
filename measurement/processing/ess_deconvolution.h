// What a sweep run does with its recording: the capture turned into 32-bit
// stereo words, the channels' levels, the deconvolution of both channels by
// the inverse filter, the harmonic impulses cut out of the measurement
// channel, and the alignment of both impulses on the reference peak.
#pragma once

#include <cstddef>
#include <cstdint>

#include "measurement/processing/ess_settings.h"

namespace kv {

// The page's blocks (EssWorkBlocks, about 111 MB) and the store's arrays
// the processing writes.
struct EssBlocks {
  uint8_t* play = nullptr;         // 4,194,816 bytes
  float* sweepCopy = nullptr;      // 4,194,816 floats
  float* inverse = nullptr;        // 4,194,816 floats
  float* refSpectrum = nullptr;    // 4,962,818 floats
  float* inSpectrum = nullptr;     // 4,962,818 floats
  float* refProduct = nullptr;     // 4,194,816 floats
  float* inProduct = nullptr;      // 4,194,816 floats
  uint8_t* capture = nullptr;      // EssCaptureBuffer, 9,925,124 bytes
  float* ref = nullptr;            // ImpulseRefChannel, 1,072,000 floats
  float* in = nullptr;             // ImpulseInChannel
  float* const* harmonics = nullptr;  // EssHarmonicArrays, 6 x 1,072,000 floats

  bool Complete() const {
    return play && sweepCopy && inverse && refSpectrum && inSpectrum && refProduct && inProduct &&
           capture && ref && in;
  }
};

// The store's parts of the blocks (capture, Ref, In, harmonic arrays) and
// the page's EssWorkBlocks while they exist.
EssBlocks StoreEssBlocks();

// EssWorkBlocks: the play buffer (zero-filled), the sweep copy, the inverse
// filter, the two capture spectra and the two products. False, with nothing
// held, when any of them cannot be had. Freed by FreeEssWorkBlocks.
bool AllocateEssWorkBlocks();
void FreeEssWorkBlocks();
bool EssWorkBlocksAllocated();
// Tests: the next allocations fail while set.
inline bool FailEssWorkBlocksForTest = false;

// A 16-bit recording rebuilt in place as 32-bit words (sample x 65,536) for
// its first 1,240,576 samples, the rest of the recording's bytes cleared.
void WidenEssCapture(uint8_t* capture);
// Exchanges the two words of each of the 620,288 frames.
void SwapEssCaptureChannels(uint8_t* capture);

// The capture's scaled channels into Ref and In (the first 536,000 cleared
// first): an SPL run (word >> 8) / 205, an impedance run word / 41000, times
// the channel gains; returns the two largest magnitudes.
struct EssLevels {
  float ref = 0.0f;
  float in = 0.0f;
};
EssLevels ScaleEssCapture(const uint8_t* capture, bool impedanceRun, float refGain, float inGain,
                          float* ref, float* in);

struct EssDeconvolutionOptions {
  EssRunKind kind = EssRunKind::Spl;
  int32_t rateIndex = 1;
  int32_t lengthIndex = 1;
  float refGain = 1.0f;
  float inGain = 1.0f;
  int32_t delayValues = 0;  // 2 x frames of the "Delay Read" (0..192,000)
  bool harmonics = false;
  int32_t windowWidth = 30000;  // samples; the harmonic segments must be wider
};

struct EssDeconvolutionResult {
  bool inverseFilter = false;  // false: a silent sweep, nothing deconvolved
  // The peak index (in floats) when the channel passed its threshold, at
  // least 1 (a loop-back without latency peaks at 0); 0 without an impulse.
  int32_t refFlag = 0;
  int32_t inFlag = 0;
  int32_t refPeakIndex = 0;
  int32_t inPeakIndex = 0;
  // Frames the measurement channel's impulse lies after the reference's, each channel's largest
  // magnitude looked for over the whole transform (negative: before it).
  int32_t lagFrames = 0;
  int32_t harmonicsCut = 0;    // 1: all six harmonic segments were cut out
  bool harmonicWindowTooWide = false;
  float inImpulseMaximum = 0.01f;  // largest |In| over the first 1,048,576 samples, >= 0.01
};

// Deconvolves the capture (32-bit words) with the inverse filter built from
// the sweep copy the run generated. Ref and In receive the aligned impulses
// (reference peak at index 60); with `harmonics` on an SPL run the impulses
// of harmonics 2..7 go to the harmonic arrays from index 52 first, each
// turned back by (k - 1) (C + pi/2) (C the sweep's phase constant) so that
// the harmonics of a static non-linearity come out as compact impulses.
EssDeconvolutionResult DeconvolveEssCapture(const EssDeconvolutionOptions& options,
                                            const EssBlocks& b);

// Float distance of harmonic k's segment from the end of the frame:
// 2 shift - inPeak + 30 (4 shift at 96 kHz), shift = trunc(ln k / ln(f2/f1) T fs).
int32_t EssHarmonicDistance(int32_t k, int32_t rateIndex, int32_t lengthIndex, int32_t inPeak);

// The warning of a harmonic window too wide.
inline constexpr const char* kEssHarmonicWindowText =
    "The FFT Window Is Too Wide To Separate Harmonics";

}  // namespace kv
