// The sound-card stream of the real-time players: a two-channel capture device
// that delivers the line input and paces everything, and a playback device of
// 2 to 8 channels that plays the convolver's output. A WAV file can take the
// line input's place; capture still runs and each returned capture buffer
// then stands for one block of the file. One SoundStream serves every player;
// what differs between them is a SoundStreamProfile.
//
// Thread context: the user-interface thread only. The devices post
// Msg::WaveInData and Msg::WaveOutDone to the owning dialog, whose procedure
// hands them to SoundStreamMessage; no lock is used and StreamRunning is the
// only guard (set last at Start, cleared last at Stop).
//
// A stream keeps what it took at Start: the rate, the word length, the plan's
// ways and channel count and the source. The screens refuse "Read WAV File"
// and the rate and way controls while StreamRunning is 1.
//
// Kept apart from the plain reading of the stream's steps, for the player's
// safety:
// - Stop stops the devices first and closes the WAV file last; while a device
//   call fails the stream stays running, with the file open, so that Stop can
//   be pressed again.
// - A failed Start closes whatever it had opened, in reverse order, before its
//   message returns.
// - A WAV file is read in its own layout (16 or packed 24 bits) and converted
//   to the stream's: 16 to 24 bits as x * 256, 24 to 16 bits by an arithmetic
//   shift of 8. A short last read is filled with zeros.
// - The end of a WAV file plays out before the stream stops: the filters'
//   tail is convolved from silence (7 blocks) and the stream stops once the
//   playback buffer that took the last block has come back, so neither the
//   file's last blocks nor the tail are cut off by the playback's reset.
// - The playback buffers are cleared at Start, so no earlier run replays.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dsp/solver/partitioned_convolver.h"
#include "platform/audio.h"
#include "platform/wav.h"
#include "platform/window.h"

namespace kv {

enum class StreamDirection : int32_t { Capture = 0, Playback = 1 };

// A stream's format record: the wave format with its channel mask, and the
// extensible part (extra size 22 and the PCM sub-format) or plain PCM (extra
// size 0, the sub-format all zeros).
struct StreamFormatRecord {
  plat::WaveFormat format;
  uint16_t extraSize = 0;
  std::array<uint8_t, 16> subFormat{};
};

// The PCM sub-format 00000001-0000-0010-8000-00AA00389B71 as it lies in memory.
inline constexpr std::array<uint8_t, 16> kPcmSubFormat = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The channel mask of 16-bit playback.
inline constexpr uint32_t kPlayback16ChannelMask = 0x80000000u;

// The format of a direction: 16-bit capture plain PCM stereo; 24-bit capture
// extensible, 32-bit containers with 24 valid bits from the line input, packed
// 24 bits from a WAV file; playback extensible with `channels` channels, 16
// bits (mask 0x80000000) or 24 valid bits in 32-bit containers (mask 0).
// Block align = channels x bits / 8, bytes per second = block align x rate.
StreamFormatRecord StreamFormatFor(StreamDirection direction, int32_t wordLength,
                                   ConvolverSource source, int32_t channels, uint32_t rate);

// How played buffers come back to the stream.
enum class PlaybackReturn : int32_t {
  Message = 0,  // Msg::WaveOutDone
  Polling = 1,  // the done flag, looked at on every capture block
};

// What differs between the players.
struct SoundStreamProfile {
  int32_t captureHeaders = 3;
  uint32_t captureStride = 10240;  // bytes between capture buffers
  int32_t playbackHeaders = 4;
  uint32_t playbackStride = 40960;
  uint32_t fixedRate = 0;  // 0: the rate of StreamSampleRateIndex
  // The WAV files accepted.
  uint32_t wavLowestRate = 44100, wavHighestRate = 48000;
  uint16_t wavChannels = 2;
  uint16_t wavLowestBits = 16, wavHighestBits = 24;
  // The checks at Start.
  bool checkRate = true;     // the rate lies in 44100..48000
  bool checkOutputs = true;  // the four drivers' output links do not add up to 0
  PlaybackReturn playbackReturn = PlaybackReturn::Message;
};

// The digital filter's stream.
inline constexpr SoundStreamProfile kDigitalFilterStreamProfile{};

inline constexpr int32_t kMaxStreamHeaders = 4;

// One stream's state. The screens hold one each; only one runs at a time.
struct SoundStream {
  const SoundStreamProfile* profile = &kDigitalFilterStreamProfile;
  plat::Hwnd dialog = nullptr;  // the devices' owner
  // Taken at Start. The screen may change the plan's volume and meters while
  // the stream runs; its ways, source and word length stay.
  ConvolverPlan plan;
  uint32_t rate = 0;
  int32_t wordLength = 0;
  // The WAV source: the open file and the copy of its 'fmt ' record.
  plat::WavFile* wavFile = nullptr;
  bool formatCopyHeld = false;
  plat::WaveFormat formatCopy;
  int32_t wavFrameBytes = 0;  // of the file's own layout
  int64_t wavBlocks = 0;      // blocks read from the file
  // The file's end was read: tail blocks still to convolve, then played
  // buffers counted back after the queue ran empty.
  bool wavEnded = false;
  int32_t wavTailBlocks = 0;
  int32_t wavPlayedOut = 0;
  // A plan of direct output: a convolved block waits in the output block for
  // the next returned playback buffer (each block is played once).
  bool directBlockWaiting = false;
  // This stream is the one running (StreamRunning is the program's).
  bool running = false;
  // Stop began: device messages are not queued again until the next Start.
  bool stopping = false;
  // Counts of the run, for the screens' status and the tests.
  int64_t blocksConvolved = 0;
  uint32_t underruns = 0, overruns = 0;
  bool deviceLost = false;
  double longestBlockMs = 0.0;  // the longest handling of a capture block
};

// The stream buffers: capture and playback headers and their data areas.
plat::WaveHeader& StreamCaptureHeader(int32_t i);
plat::WaveHeader& StreamPlaybackHeader(int32_t i);

// The mixer set-up of a screen's opening, only when MixerControlMode is 1: its
// failure shows the mixer warning and the screen goes on. The screen's "Done"
// closes the mixer again (CloseStreamMixer).
constexpr const char* kStreamMixerErrorText =
    "GENERAL MIXER DEVICE ERROR - DETECTED INCOMPATIBILITY PROBLEM\nPlease Close The Measurement "
    "Screen And DISABLE Mixer Control\nBy Kelvanora From The Preferences Screen";
void SetupStreamMixer();
void CloseStreamMixer();

// The capability queries of a screen's opening, capture device then playback
// device: each product name goes into the device-name rows at its device id
// and into `inName` / `outName` (128 bytes each) for the caption. False after
// "Failed on waveInGetDevCaps" or "Failed on waveOutGetDevCaps".
bool QueryStreamDevices(char* inName, char* outName);

// The texts of Start.
constexpr const char* kStreamRateText =
    "Sampling Rate In This Release Must Be Set To\n44100 OR 48000 Samples/Second";
constexpr const char* kStreamOutputsOffText = "All Outputs Are Turned OFF ( =0) ";

// "3. Start Filter": the rate check and the output check (where the profile
// asks), nothing while running, the convolver's first reset, the WAV source
// (when WavFileSource is 1), capture opened with its headers queued, playback
// opened with its headers prepared, capture started, the playback headers
// written, the convolver's second reset, StreamRunning = 1. `plan` gives the
// ways, volume and meters; the stream sets its source and word length. A
// failing step shows its text and closes what was opened. True when the
// stream runs afterwards (also when it already ran).
bool StartStream(SoundStream& s, plat::Hwnd dialog, const ConvolverPlan& plan);

// The WAV source of Start: the chooser (a cancel says nothing), the file's
// checks with their texts, the file left open at its first sample. True when
// the file is open.
bool OpenWavSource(SoundStream& s);

// A capture buffer came back while the stream runs: the line-input block or
// the next block of the WAV file (after its end, silence for the filters'
// tail), the buffer queued again, the block convolved.
void TakeSourceBlock(SoundStream& s, plat::WaveHeader& header);

// A playback buffer came back while the stream runs: refilled from the
// convolver's queues (a direct-output plan: with the waiting output block, or
// silence) and written again; the stop of a played-out WAV file. A polling
// profile refills the first buffer whose done flag is set, once per block.
void ReturnPlaybackBuffer(SoundStream& s, plat::WaveHeader& header);

// "4. Stop Filter" and the end of the WAV data: capture stopped, reset, its
// headers unprepared, closed; playback reset, unprepared, closed; the WAV file
// closed; peaks 0 and the input meter repainted; StreamRunning = 0. A failing
// device call shows its text and leaves the stream running. Nothing when no
// stream runs, or when the running one is another screen's.
void StopStream(SoundStream& s);

// The owning dialog is being destroyed (its WM_DESTROY, before anything
// else): StopStream, and when a device refused the orderly stop, everything
// let go without messages, so that no device reports to a dead window and the
// next Start finds the devices free.
void ReleaseSoundStream(SoundStream& s);

// A dialog's messages for its stream: Msg::WaveInData, Msg::WaveOutDone and
// plat::kMsgWaveProblem. Returns true when the message was one of those (also
// when it was ignored: not running, a buffer not of this stream, or one the device still
// holds, whose message is left over from an earlier run).
bool SoundStreamMessage(SoundStream& s, plat::Hwnd dialog, plat::Message message,
                        plat::WParam wParam, plat::LParam lParam);

}  // namespace kv
