// WAV files: reading 16-bit and 24-bit PCM (mono or stereo) block by block as
// the file stores it, or as samples; writing 16-bit PCM stereo. Every refusal
// has its own result and text, so a screen can say why a file was not taken.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio.h"

namespace plat {

enum class WavResult : int32_t {
  Ok = 0,
  OpenFailed,         // the file cannot be opened (missing, unreadable, not creatable)
  NotWav,             // not a RIFF file of form type 'WAVE'
  Damaged,            // a WAV file whose 'fmt ' or 'data' chunk cannot be read
  UnsupportedFormat,  // another format (float, 8-bit, compressed, >2 channels, a rate no card offers)
  ReadError,
  WriteError,
};

// The rates a sound card offers: files at other rates are refused as UnsupportedFormat (the
// bytes-per-second word of a 24-bit stereo file still fits 32 bits at the highest).
constexpr uint32_t kWavLowestRate = 1000;
constexpr uint32_t kWavHighestRate = 384000;

// The text shown for a result: "Failed to open file", "Not a WAV-audio file", ...
const char* WavResultText(WavResult result);

struct WavFile;  // an open file; closed with WavClose

// Which chunk of a WAV file could not be read (with Damaged), or, with Ok, that the file holds
// less sample data than its 'data' chunk states.
enum class WavChunkProblem : int32_t {
  None = 0,
  NoFmt,      // no 'fmt ' chunk
  ShortFmt,   // a 'fmt ' chunk shorter than its size word says, or than 16 bytes
  NoData,     // no 'data' chunk
  EmptyData,  // a 'data' chunk that holds no whole frame (empty, or cut inside the first)
  ShortData,  // (with Ok) the file ends before the 'data' chunk's stated size, or the chunk
              // ends inside a frame: only the whole frames present are read
};

struct WavInfo {
  // The format as stored: PCM, 1 or 2 channels, 16 bits (block align 2 x
  // channels) or 24 packed bits (block align 3 x channels).
  WaveFormat format;
  int64_t frames = 0;
  int64_t dataBytes = 0;  // size of the sample data read: the whole frames present
  int64_t statedDataBytes = 0;  // the 'data' chunk's size word
  int64_t presentDataBytes = 0;  // the bytes of that chunk the file holds (at most the stated)
  // Set by WavOpenRead also for a refused file: the chunk it missed, and the
  // fields of its 'fmt ' chunk as the file states them (tag, channels, rate,
  // bytes per second, block align, bits; the valid bits and channel mask of an
  // extensible record), valid once that chunk was read whole.
  WavChunkProblem chunkProblem = WavChunkProblem::None;
  bool statedValid = false;
  WaveFormat stated;
};

// NotWav before anything else; then Damaged for a missing or short 'fmt '
// chunk, UnsupportedFormat for a stated format the reader cannot take,
// Damaged for a missing 'data' chunk or one without a whole frame, in that order. Ok with
// chunkProblem ShortData for a file that holds less than its 'data' chunk states: the caller
// says so (dataBytes against statedDataBytes) or refuses it.
WavResult WavOpenRead(const std::string& path, WavFile** file, WavInfo* info);
// What a file's 'data' chunk lacks, as a reader says it: for EmptyData "The WAV File's 'data'
// Chunk Holds No Whole Sample"; for ShortData "The WAV File Lacks <n> Of The <m> Bytes Its
// 'data' Chunk States\nOnly The <frames> Whole Samples It Holds Are Read", or, when the file
// holds the whole chunk and the chunk ends inside a sample, "The WAV File's 'data' Chunk Of <m>
// Bytes Ends Inside A Sample\nOnly The <frames> Whole Samples It Holds Are Read"; else "".
std::string WavDataShortfallText(const WavInfo& info);
// Reads the next bytes of the sample data as stored (little-endian, frames
// interleaved). Returns the bytes read (whole frames, 0 at the end), or -1
// after a read error.
int64_t WavReadBytes(WavFile* file, void* buffer, int64_t bytes);
// Reads the next frames as 32-bit samples with the file's bits in the upper
// part (16-bit 0x1234 becomes 0x12340000). Returns the frames read or -1.
int64_t WavReadFrames32(WavFile* file, int32_t* samples, int64_t frames);
// Moves the read position to a frame; false when it lies outside the file.
bool WavSeekFrame(WavFile* file, int64_t frame);

// Creates (or replaces) a 16-bit PCM stereo file; a rate outside kWavLowestRate..kWavHighestRate
// is UnsupportedFormat.
WavResult WavOpenWrite16Stereo(const std::string& path, uint32_t rate, WavFile** file);
// Appends interleaved left/right frames; Ok or WriteError.
WavResult WavWriteFrames16(WavFile* file, const int16_t* frames, int64_t count);

// Closes a file opened for reading or writing (writing: completes its header).
// Ok, or WriteError when the file could not be completed. Null is allowed.
WavResult WavClose(WavFile* file);

}  // namespace plat
