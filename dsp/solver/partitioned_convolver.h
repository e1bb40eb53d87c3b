// The real-time convolution engine of every player: blocks of 1024 stereo
// frames are convolved with 8192-tap filters held as 8 partition spectra
// (uniformly partitioned convolution, 2048-point transforms, overlap-add),
// scaled by the volume, clamped and truncated into the word length of the
// stream, then queued per output channel (the digital filter and equalizer)
// or left in the interleaved output block for the caller to play (the room
// correction and the linearizers). A plan says which of these a player runs.
//
// Thread context: the user-interface thread only, from the sound-card messages
// of the screen that owns the stream; ConvolveBlock and DrainOutputQueue never
// overlap, and a design that rewrites FilterPartitionSpectra runs between two
// blocks, so a block never meets a half-written filter. Nothing is allocated:
// every array is a block of the store (dsp_buffers.h) or one of the engine's
// static transform buffers, aligned for the FFT library's vectors.
//
// The transforms are real ones (2048 reals to the 1025 bins of the half
// spectrum and back), the product sum runs over those bins, and the input
// spectrum history is a ring of 8 slots whose newest slot moves instead of
// the spectra. Start clears the histories with the tails and queues, so a
// run never hears the end of the previous one. A filter redesigned while a
// stream runs applies to the history as it stands: the new filter works on
// the true past input from the next block on. When no playback buffer
// returns, the seventh queued block overwrites the head of the queue.
#pragma once

#include <cstdint>

#include "dsp/solver/dsp_buffers.h"
#include "platform/audio.h"
#include "platform/types.h"
#include "platform/window.h"

namespace kv {

// Which filter each output channel runs.
enum class ConvolverFilters : int32_t {
  // 2W channels [L1..LW, R1..RW]: side s through link c of FilterPartitionSpectra.
  EveryLink = 0,
  // 2 channels [L, R], both through link `link`.
  OneLinkBothSides = 1,
  // 2 channels [L, R]: the left through link 1, the right through link 2.
  Link1LeftLink2Right = 2,
};

enum class ConvolverSource : int32_t { LineInput = 0, WavFile = 1 };

// Where a convolved block goes.
enum class ConvolverOutput : int32_t {
  // Appended to OutputBlockQueue, with the counters and the readout; played by
  // DrainOutputQueue.
  Queued = 0,
  // Left in the interleaved output block only, for the caller to play.
  Direct = 1,
};

struct ConvolverPlan {
  int32_t ways = 2;  // W = 2..4 links per side with EveryLink
  ConvolverFilters filters = ConvolverFilters::EveryLink;
  int32_t link = 1;  // the link of OneLinkBothSides
  // Non-zero: each output spectrum is its side's newest input spectrum times
  // passThroughFactor instead of the product sum (1.0 for a correction
  // switched off, 5/9 for a bypass).
  int32_t passThrough = 0;
  float passThroughFactor = 1.0f;
  ConvolverOutput output = ConvolverOutput::Queued;
  ConvolverSource source = ConvolverSource::LineInput;
  // 0 = 16-bit, 1 = 24-bit; -1: the preferences' sample width at each block
  // (a stream fixes it at Start).
  int32_t wordLength = -1;
  int32_t volumePosition = 50;  // 0..100; factor = position x 0.02
  plat::Hwnd inputMeter = nullptr;
  plat::Hwnd outputMeter = nullptr;
  plat::Hwnd readoutWindow = nullptr;  // the dialog the readout line is drawn on
  plat::Point readoutAt{10, 125};      // (10, 147) on the equalizer

  // Output channels of a frame: 2W with EveryLink, else 2.
  int32_t Channels() const;
  // Whether the plan's blocks are 24-bit ones.
  bool Wide() const;
};

// The engine's scalars; its arrays are the store's blocks.
struct PartitionedConvolverState {
  int32_t queuedBlocks = 0;   // 0..5
  int32_t outputStarted = 0;  // 1 from the first convolved block after Start
  int32_t blockCounter = 0;   // blocks convolved since Start
  float peaks[2] = {};        // left, right: input, then output of the last block
  int32_t newestHistory = 0;  // history slot of X[n]; X[n - a] is in slot (newest + a) mod 8
};
extern PartitionedConvolverState PartitionedConvolver;

// Meter scales: full scale comes to about 36.3 in either word length.
constexpr float kInputMeterScale24 = 1.0f / 231000.0f;
constexpr float kOutputMeterScale24 = 1.0f / 59136000.0f;
constexpr float kMeterScale16 = 1.0f / 904.0f;

// The readout format, drawn with seven blanks after it.
inline constexpr char kConvolverReadoutFormat[] = "Frames = %d, BP = %d, O = %d";

// The volume factor of a position 0..100: position x 0.02 (unity at 50).
float VolumeFactor(int32_t position);

enum class ConvolverResetStep : int32_t {
  // Before the devices open: clears the output block, the capture copy, the
  // packed 24-bit WAV buffer, the transform buffers, both input spectrum
  // histories and the 8 overlap tails.
  BeforeDevices = 0,
  // After the devices have started: empties OutputBlockQueue and sets the
  // queued-block count, the output-started flag and the block counter to 0.
  AfterStart = 1,
};
void ResetConvolver(ConvolverResetStep step);

// Convolves one block of 1024 interleaved stereo frames. Their layout follows
// the plan's word length (or the preferences' sample width, read at every
// block) and the plan's source:
// 24-bit line input, two 32-bit words per frame with the sample in the upper
// 24 bits; 24-bit WAV, six bytes per frame of two packed little-endian
// samples; 16-bit, two 16-bit samples per frame. Each side is multiplied by
// its input polarity (left: the reference channel's sign, right: the data
// channel's). Output samples are (filtered + tail) x volume, clamped to
// +-8388607 (then shifted into the upper 24 bits) or +-32767 and truncated
// toward zero; a sample that is not finite is sent as 0. Repaints both meters
// of the plan; with a queued plan also appends the block, counts it and draws
// the readout. Does nothing when a block of the store is missing.
void ConvolveBlock(const uint8_t* frames, const ConvolverPlan& plan);

// Fills a returned playback buffer from the heads of the plan's queues, frame
// by frame (32-bit words in 24-bit mode, 16-bit words otherwise, never past
// the header's buffer length), advances those queues (slot 5 cleared) and
// counts one queued block fewer. Before output has started the buffer keeps
// its data.
void DrainOutputQueue(plat::WaveHeader& header, const ConvolverPlan& plan);

// Queue (0..9) of stream channel c (0-based) of a plan: left link L is
// queue L - 1, right link L is queue 4 + L.
int32_t ConvolverQueueOfChannel(const ConvolverPlan& plan, int32_t channel);

}  // namespace kv
