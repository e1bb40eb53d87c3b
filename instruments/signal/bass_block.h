// The bass processor's computing of one block: its work blocks under their
// names, the band of the bass synthesizer and its per-bin state, the two
// halves of a block's processing around its display (the input transforms,
// the peak pick, the synthesized tone one octave below the peak and the
// equalized output spectra; then the inverse transforms and the overlap-add
// into 16-bit frames), the levels of the display's two curves, and the
// recorder's copy of a processed block. Pure functions over the caller's
// buffers; the screen reads the source, draws and paints the meters.
//
// The work blocks are the measurement store's program-wide buffers (one
// sound-card tool runs at a time, so none of them is allocated per run), but
// for the two response tables, which are the processor's own (the store's
// transform buffers hold the digital filter's driver transfers):
//
//   name                      store buffer               size (used)
//   ProcessingBlock           MlsBitArray                8,576,000 bytes (32,768)
//   BassEqResponse            its own                    65,536 complex
//   BassSynthLowPass          its own                    65,536 complex
//   overlap tails left, right AnalysisWorkArrays[1]      536,000 floats (2 x 8,192)
//   input spectra L, R        AnalysisWorkArrays[2], [3] 536,000 floats each (bins 0..N/2)
//   synthesizer signal        AnalysisWorkArrays[4]      (its spectrum in place)
//   filtered synthesizer S    AnalysisWorkArrays[5]
//   output spectra L, R       AnalysisWorkArrays[6], [7] (the left one holds the transform of
//                                                        left + j right before step 4's split and
//                                                        both output signals after the inverse)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "instruments/signal/bass_eq.h"

namespace kv {

constexpr int32_t kBassShortBlockBytes = 16384;  // B: 4,096 stereo frames
constexpr int32_t kBassLongBlockBytes = 32768;   // with "Long FFT": 8,192 frames
constexpr int32_t kBassMaxFrames = kBassLongBlockBytes / 4;
constexpr int32_t kBassSynthBins = 100;          // the synthesizer's per-bin state
constexpr int32_t kBassRecorderCapacity = 3000;  // blocks of one take
constexpr size_t kBassProcessingBlockBytes = 8576000;
constexpr int32_t kBassWorkFloats = 536000;
constexpr double kBassTwoPi = 6.283185307179586;
constexpr double kBassPeakThreshold = 10.0;
constexpr double kBassMagnitudeScale = 0.0009922480620155039;

struct BassWorkBuffers {
  int16_t* block = nullptr;  // ProcessingBlock: interleaved left, right
  float* eqResponse = nullptr;  // BassEqResponse: (re, im) pairs
  float* synthLowPass = nullptr;  // BassSynthLowPass
  float* inputLeft = nullptr;
  float* inputRight = nullptr;
  float* synth = nullptr;
  float* filteredSynth = nullptr;
  float* outputLeft = nullptr;
  float* outputRight = nullptr;
  float* tailLeft = nullptr;
  float* tailRight = nullptr;

  bool Complete() const {
    return block && eqResponse && synthLowPass && inputLeft && inputRight && synth &&
           filteredSynth && outputLeft && outputRight && tailLeft && tailRight;
  }
};

// The blocks above from the measurement store (null where it is not allocated).
BassWorkBuffers StoreBassBuffers();

// ---- The synthesizer's state -------------------------------------------------------------

// `BassSynthState`: per bin 0..99 a magnitude, a peak flag and a phase; the
// previous peak bin; F1 and F2 and their bins b1 = trunc(F1 / df),
// b2 = trunc(F2 / df). The band is b1 <= b < b2. The phases and the previous
// peak carry over from run to run.
struct BassSynthStateRecord {
  float magnitude[kBassSynthBins] = {};
  float peakFlag[kBassSynthBins] = {};
  double phase[kBassSynthBins] = {};
  int32_t previousPeak = 0;
  float f1 = 50.0f, f2 = 150.0f;
  int32_t b1 = 0, b2 = 0;
};
extern BassSynthStateRecord BassSynthState;

// F1, F2 and their bins at the bin width.
void SetBassBand(BassSynthStateRecord& s, float f1, float f2, double binWidth);
// The band a block reads: b1 and b2 limited to 0..100; empty (first >= last)
// when b1 >= b2 after the limits.
void BassBandLimits(const BassSynthStateRecord& s, int32_t* first, int32_t* last);
// The start of a run: every peak flag 0.
void ClearBassPeakFlags(BassSynthStateRecord& s);

// ---- One block -----------------------------------------------------------------------------

struct BassBlockSettings {
  int32_t frames = kBassShortBlockBytes / 4;  // F = B / 4; the transforms have N = 2F points
  double rate = 44100.0;
  int32_t bassLevel = 0;    // 0..100
  int32_t outputLevel = 50; // 0..100; 50 is unity gain
  bool bypassEq = false;
  int32_t leftPolarity = 1, rightPolarity = 1;  // +1 or -1
};

struct BassPeakPair {
  float left = 0.0f, right = 0.0f;
};

// The first half, on the F frames in `block`: the inputs with their polarities
// (their peaks into `inputPeaks`), zero-padded and transformed together as
// left + j right, their spectra parted again (bins 0..N/2); the band's
// magnitudes and the peak pick; the synthesized tone at half the peak bin's
// frequency, transformed; the output spectra of bins 0..N/2 (input x
// BassEqResponse + S with S = the synthesizer's spectrum x BassSynthLowPass;
// under bypass the inputs, S kept from the last block without it). Returns
// the peak bin (0 when no band bin lies above 10.0).
int32_t BassBlockSpectra(const BassBlockSettings& settings, BassSynthStateRecord& state,
                         const BassWorkBuffers& w, BassPeakPair* inputPeaks);

// The second half: the mirror of bins N/2 + 1..N - 1 and the inverse
// transform of both outputs at once (left + j right), and the overlap-add at 0.02 x output level, truncated toward zero and
// limited to -32,767..32,767, into the F frames of `block` (their peaks into
// `outputPeaks`); the tails keep the second halves.
void BassBlockOutput(const BassBlockSettings& settings, const BassWorkBuffers& w,
                     BassPeakPair* outputPeaks);

// The start of a run: the work arrays, the tails and the block cleared.
void ClearBassWork(const BassWorkBuffers& w);

// ---- Display -------------------------------------------------------------------------------

constexpr int32_t kBassCurveColumns = 749;  // grid columns 0..748

// The level of each column j = 0..748 of the display: the largest plot height
// (10 dB per division: 30 log10(P + 1e-10) - 171, limited to 1..420) of the
// bins trunc(f[j] / df) .. f[j + 1] / df (that bound limited to lastBin), with
// P = weight (|a[k]|^2 + |b[k]|^2) (b may be null); 0 without bins.
void BassCurveColumns(const float* a, const float* b, float weight, int32_t lastBin,
                      double binWidth, const float* grid, float* v);

// The column whose frequency span holds f (f[j] < f < f[j + 1]), or -1.
int32_t BassMarkerColumn(const float* grid, double f);

// ---- The recorder --------------------------------------------------------------------------

// One kept block: a copy of ProcessingBlock with the length it had.
struct RecordedBlock {
  std::unique_ptr<std::byte[]> data;
  int32_t bytes = 0;
};

// `RecordedBlockList`: the table of up to 3,000 blocks (made when the dialog
// opens), the count held and the capacity. The blocks held are the take.
struct RecordedBlockList {
  std::unique_ptr<RecordedBlock[]> table;
  int32_t count = 0;
  int32_t capacity = 0;

  // The empty table of 3,000 entries; false when it cannot be made.
  bool Allocate();
  // Every held block released; the table stays.
  void ReleaseBlocks();
  // The blocks and the table released.
  void Release();
};

// The recorder's step: below the capacity a copy of the block is kept and
// `title` reads "Wave Recorder, WAV File Buffer = %.1f %%" with count x 100 /
// 3000; at the capacity nothing is kept and it reads "Wave Recorder, WAV File
// Buffer = FULL". Without a table nothing is kept and the title is left.
// Returns true when the block was kept.
bool RecordBassBlock(RecordedBlockList& list, const std::byte* block, int32_t bytes, char* title,
                     size_t titleSize);

}  // namespace kv
