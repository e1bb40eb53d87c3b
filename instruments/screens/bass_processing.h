// The bass processor's equalizer response and its processing of one block as
// the dialog runs them: `ComputeBassEqResponse` draws the chain's magnitude on
// the plot and fills the two tables of the live path; `ProcessBassBlock`
// takes a block from the capture or the WAV file, meters it, runs it through
// the synthesizer and the equalizer, draws its spectra, forms the output in
// ProcessingBlock, meters that and keeps it for a running take.
// User-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "instruments/signal/bass_block.h"
#include "instruments/signal/bass_eq.h"
#include "platform/draw.h"
#include "platform/wav.h"
#include "platform/window.h"

namespace kv {

// The plot area the memory image covers (770 x 430 from (40, 5)).
constexpr int32_t kBassPlotLeft = 40, kBassPlotTop = 5;
constexpr int32_t kBassPlotWidth = 770, kBassPlotHeight = 430;
constexpr int32_t kBassTitleSize = 96;

// Draws the chain of `settings` as a curve on `dc` (null: no curve) at the 750
// frequencies of `grid` with the 2-pixel navy pen (the pen selected before is
// restored), and fills BassEqResponse and BassSynthLowPass of `w` for the
// bin width of `rate` and the block length. Returns 0.
int32_t ComputeBassEqResponse(plat::Dc* dc, const float* grid, const BassEqSettingsRecord& settings,
                              double rate, int32_t blockBytes, const BassWorkBuffers& w);

// What one block of the running processor reads and leaves.
struct BassProcessorIo {
  BassWorkBuffers work;
  int32_t blockBytes = kBassShortBlockBytes;  // B
  double rate = 44100.0;
  int32_t bassLevel = 0;
  int32_t outputLevel = 10;
  bool bypassEq = false;
  int32_t leftPolarity = 1, rightPolarity = 1;
  // The source: the WAV file while "Read WAV File" is set, else the capture.
  bool readWav = false;
  plat::WavFile* wav = nullptr;
  // The take.
  bool recording = false;
  RecordedBlockList* take = nullptr;
  // The display (each may be null: not drawn): the plot's context, the memory
  // image of its background and curve, the 750 grid frequencies; the meters;
  // the window whose title shows the take.
  plat::Dc* plot = nullptr;
  const plat::Image* memory = nullptr;
  const float* grid = nullptr;
  plat::Hwnd inputMeter = nullptr, outputMeter = nullptr, titleWindow = nullptr;
  // Left by the block: the level peaks (the output's after the block), the
  // input's, and the title of the take's last step.
  BassPeakPair peaks, inputPeaks;
  char title[kBassTitleSize] = {};
};

enum class BassBlockEnd : int32_t {
  Processed,    // ProcessingBlock holds the output
  SourceEnded,  // the WAV file gave no bytes: the caller runs its stop sequence
};

// One block: `captured` (the returned capture buffer, already queued again by
// the stream) or, while `readWav`, B bytes of the file (a short last read is
// completed with silence); then the processing in place in ProcessingBlock.
BassBlockEnd ProcessBassBlock(BassProcessorIo& io, BassSynthStateRecord& synth,
                              std::span<const std::byte> captured);

// `WriteRecordedWav`: the take as a 16-bit PCM stereo file at `rate`, the
// blocks in recording order, each with the length it was taken with. On
// success the blocks are released (the table stays). A file that cannot be
// created shows "Failed to open file"; a failed write or close shows "Error
// writing WAV file" and removes the partial file; either way the take stays
// held. Returns true when the file was written.
bool WriteRecordedWav(const std::string& path, uint32_t rate, RecordedBlockList& take);
// Test hook: the `nth` block write (1 = the first; the close counts after the
// blocks) of the following WriteRecordedWav calls fails; 0 disarms.
void FailRecordedWavWriteForTest(int32_t nth);

}  // namespace kv
