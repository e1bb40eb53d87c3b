// The players' sound-card stream: formats, Start with its undo, the WAV
// source, the returned buffers and Stop.
#include "dsp/solver/sound_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "measurement/processing/wave_run.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/filedialog.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {

namespace {

// Both strides hold the largest block a header can carry. Capture needs at most 1024 frames x 2
// channels x 4 bytes = 8192 bytes, playback at most 1024 x 8 x 4 = 32768.
constexpr uint32_t kSoundStreamCaptureStride = 10240;
constexpr uint32_t kSoundStreamPlaybackStride = 40960;
constexpr int32_t kSoundStreamDeviceRows = 64;
constexpr int32_t kSoundStreamNameBytes = 128;

// The stream's buffers, made once: the largest profile's headers and strides.
alignas(16) uint8_t g_soundStreamCaptureData[kMaxStreamHeaders * kSoundStreamCaptureStride];
// These areas and headers belong to the file, not to a SoundStream, so two streams could not run
// side by side: the second would write over headers the devices still hold for the first.
alignas(16) uint8_t g_soundStreamPlaybackData[kMaxStreamHeaders * kSoundStreamPlaybackStride];
plat::WaveHeader g_soundStreamCaptureHeaders[kMaxStreamHeaders];
plat::WaveHeader g_soundStreamPlaybackHeaders[kMaxStreamHeaders];
// One block of a WAV file in its own layout (1024 frames of up to 6 bytes).
alignas(16) uint8_t g_soundStreamWavBlock[kConvolverFrames * 6];

void SoundStreamWarn(const std::string& text) {
  ShowProgramMessage(FrameWindow, text, plat::MbIcon::Warning);
}
void SoundStreamPlain(const std::string& text) {
  ShowProgramMessage(FrameWindow, text, plat::MbIcon::None);
}

// The count bounds loops over arrays of kMaxStreamHeaders, so a profile asking for 0 gets 1 header
// and one asking for 9 gets 4.
int32_t CaptureHeaderCount(const SoundStreamProfile& p) {
  return std::clamp(p.captureHeaders, 1, kMaxStreamHeaders);
}
int32_t PlaybackHeaderCount(const SoundStreamProfile& p) {
  return std::clamp(p.playbackHeaders, 1, kMaxStreamHeaders);
}
// Cutting the stride keeps the last buffer inside the static area. A profile must keep its stride
// at least as long as one block, or neighbouring buffers would overlap.
uint32_t CaptureStride(const SoundStreamProfile& p) {
  return std::min(p.captureStride, kSoundStreamCaptureStride);
}
uint32_t PlaybackStride(const SoundStreamProfile& p) {
  return std::min(p.playbackStride, kSoundStreamPlaybackStride);
}

// A header set up for Start: every field 0 but its data and length, except the
// 16-bit stream's loop count of 1 (capture) and done bit (playback).
void SetUpStreamHeader(plat::WaveHeader& h, uint8_t* data, uint32_t length, uint32_t loops,
                       uint32_t flags) {
  h.data = reinterpret_cast<char*>(data);
  h.bufferLength = length;
  h.bytesRecorded = 0;
  h.user = 0;
  // This overwrites every flag an earlier run left behind, the queued bit included, so it may be
  // done only while no device holds the header.
  h.flags.store(flags);
  h.loops = loops;
}

// One buffer is exactly one convolver block in the frame size StreamFormatFor gives: 4096 bytes
// for 16 bits, 6144 for a 24-bit stream fed by a WAV file, 8192 for 24-bit line input. Change the
// two together, or the capture pace no longer matches the block length.
uint32_t CaptureBufferBytes(int32_t wordLength, ConvolverSource source) {
  if (wordLength == 0) return kConvolverFrames * 2 * 2;
  return source == ConvolverSource::WavFile ? kConvolverFrames * 2 * 3 : kConvolverFrames * 2 * 4;
}

// Used by both UndoStart and StopStream. The pointer is nulled after the close, so a second call
// does nothing.
void CloseWavSource(SoundStream& s) {
  s.formatCopyHeld = false;
  s.formatCopy = plat::WaveFormat{};
  if (s.wavFile != nullptr) {
    plat::WavClose(s.wavFile);
    s.wavFile = nullptr;
  }
}

// Closes whatever a failed Start opened, in reverse order, without messages
// (the failing step has shown its own).
void UndoStart(SoundStream& s) {
  // The handles tell how far Start got: a null one was not opened and its part is skipped. Results
  // are ignored on purpose of reaching the end, since a refused call must not keep the later ones
  // from running.
  WaveIoStateRecord& w = WaveIoState;
  if (w.waveOut != nullptr) {
    // The reset makes the device give back its queued buffers; without it they could not be
    // unprepared and the close would be refused.
    plat::WaveOutReset(w.waveOut);
    for (int32_t i = 0; i < kMaxStreamHeaders; ++i)
      plat::WaveOutUnprepareHeader(w.waveOut, &g_soundStreamPlaybackHeaders[i]);
    plat::WaveOutClose(w.waveOut);
    w.waveOut = nullptr;
  }
  if (w.waveIn != nullptr) {
    plat::WaveInStop(w.waveIn);
    plat::WaveInReset(w.waveIn);
    for (int32_t i = 0; i < kMaxStreamHeaders; ++i)
      plat::WaveInUnprepareHeader(w.waveIn, &g_soundStreamCaptureHeaders[i]);
    plat::WaveInClose(w.waveIn);
    w.waveIn = nullptr;
  }
  CloseWavSource(s);
}

// A failed step of Start: its text, then everything opened closed again.
bool FailStart(SoundStream& s, plat::WaveResult r, bool input) {
  // The false result lets each failing step of StartStream end with a single return.
  WarnWaveResult(r, input);
  UndoStart(s);
  return false;
}

// A lost device: its text once, then the stream stopped.
void LoseStreamDevice(SoundStream& s, bool input) {
  // The flag is set before the text is shown, so another report of the loss that arrives meanwhile
  // leaves here at once. StartStream clears it for the next run.
  if (s.deviceLost) return;
  s.deviceLost = true;
  WarnWaveResult(plat::WaveError::DeviceLost, input);
  StopStream(s);
}

// A failing call of a running stream.
void RunningStreamError(SoundStream& s, plat::WaveResult r, bool input) {
  // Any other error shows its text and leaves the stream marked as running.
  if (r == plat::WaveError::DeviceLost)
    LoseStreamDevice(s, input);
  else
    WarnWaveResult(r, input);
}

// The index of a header among the stream's, or -1.
int32_t HeaderIndex(const plat::WaveHeader* h, const plat::WaveHeader* headers, int32_t count) {
  // Headers are compared by address alone. ReturnedHeader relies on this: it reads the flags only
  // after the pointer has proved to be one of the stream's own, so a foreign or null pointer from
  // a message is not followed.
  for (int32_t i = 0; i < count; ++i)
    if (h == &headers[i]) return i;
  return -1;
}

// One of the stream's headers, come back: the device clears the queued bit before it posts
// the buffer's message, and the buffer is queued again only once that message is handled.
// A message for a header that is queued is one left over from an earlier run.
bool ReturnedHeader(const plat::WaveHeader* h, const plat::WaveHeader* headers, int32_t count) {
  return HeaderIndex(h, headers, count) >= 0 &&
         (h->flags.load() & plat::kWaveHeaderInQueue) == 0;
}

void PutStreamDeviceName(char** rows, int32_t id, const char* name) {
  // A device id outside the rows, such as -1, is simply not recorded. Names longer than 127
  // characters are cut, so each row must have room for kSoundStreamNameBytes.
  if (rows == nullptr || id < 0 || id >= kSoundStreamDeviceRows || rows[id] == nullptr) return;
  std::snprintf(rows[id], kSoundStreamNameBytes, "%s", name);
}

// The WAV block in the file's layout converted to the stream's: 16-bit
// stereo frames for a 16-bit stream, packed 24-bit frames for a 24-bit one.
// `fileBits` is 16 or 24; frames past `frames` are zeros.
void ConvertWavBlock(const uint8_t* in, int32_t fileBits, int32_t frames, bool wide,
                     uint8_t* out) {
  // The loop covers a full block whatever `frames` says, so a short read or a count of 0
  // overwrites the whole output and no samples of an earlier block remain.
  for (int32_t j = 0; j < kConvolverFrames; ++j) {
    for (int32_t c = 0; c < 2; ++c) {
      int32_t x = 0;  // the sample in 24-bit units
      if (j < frames) {
        if (fileBits == 16) {
          int16_t v;
          std::memcpy(&v, in + 4 * j + 2 * c, 2);
          x = int32_t(v) * 256;
        } else {
          const uint8_t* p = in + 6 * j + 3 * c;
          // The three bytes go into the top of the word so that the arithmetic shift below brings
          // the sign down with them: FF FF FF becomes 0xFFFFFF00 and then -1, and 00 00 80 becomes
          // -8388608.
          const uint32_t u = uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24;
          x = int32_t(u) >> 8;
        }
      }
      if (wide) {
        uint8_t* p = out + 6 * j + 3 * c;
        // Packed samples are stored low byte first, the order in which the file branch above reads
        // them.
        p[0] = uint8_t(x);
        p[1] = uint8_t(x >> 8);
        p[2] = uint8_t(x >> 16);
      } else {
        // Dropping the low 8 bits undoes the x * 256 of a 16-bit file exactly: 1000 became 256000
        // and comes back as 1000. A 24-bit sample is rounded down, so -1 stays -1.
        const int16_t v = int16_t(x >> 8);
        std::memcpy(out + 4 * j + 2 * c, &v, 2);
      }
    }
  }
}

// The first played buffer whose done flag is set, refilled (polling players).
void PollPlaybackBuffers(SoundStream& s) {
  // At most one buffer is refilled per call, and TakeSourceBlock calls once per capture block, so
  // playback is fed at the capture's pace. The loop condition matters because an error earlier in
  // the same block may have stopped the stream.
  const int32_t n = PlaybackHeaderCount(*s.profile);
  for (int32_t i = 0; i < n && StreamRunning == 1 && !s.stopping; ++i) {
    plat::WaveHeader& h = g_soundStreamPlaybackHeaders[i];
    const uint32_t flags = h.flags.load();
    // The queued bit is tested as well because StartStream sets the done bit of 16-bit headers
    // before they have been played at all.
    if ((flags & plat::kWaveHeaderDone) && !(flags & plat::kWaveHeaderInQueue)) {
      ReturnPlaybackBuffer(s, h);
      return;
    }
  }
}

}  // namespace

// An index out of range gives the nearest header instead of reading past the array: -1 gives the
// first, 9 the last.
plat::WaveHeader& StreamCaptureHeader(int32_t i) {
  return g_soundStreamCaptureHeaders[std::clamp(i, 0, kMaxStreamHeaders - 1)];
}
plat::WaveHeader& StreamPlaybackHeader(int32_t i) {
  return g_soundStreamPlaybackHeaders[std::clamp(i, 0, kMaxStreamHeaders - 1)];
}

StreamFormatRecord StreamFormatFor(StreamDirection direction, int32_t wordLength,
                                   ConvolverSource source, int32_t channels, uint32_t rate) {
  StreamFormatRecord r;
  plat::WaveFormat& f = r.format;
  // Word length 0 means 16 bits; every other value is treated as 24 bits.
  const bool wide = wordLength != 0;
  f.samplesPerSec = rate;
  if (direction == StreamDirection::Capture) {
    f.channels = 2;
    if (!wide) {
      f.formatTag = plat::kWaveFormatPcm;
      f.bitsPerSample = 16;
      f.validBitsPerSample = 16;
    } else {
      f.formatTag = plat::kWaveFormatExtensible;
      // With a WAV source the captured samples are not read, the buffers only set the pace, yet
      // this width must still agree with CaptureBufferBytes.
      f.bitsPerSample = source == ConvolverSource::WavFile ? 24 : 32;
      f.validBitsPerSample = 24;
    }
    f.channelMask = 0;
  } else {
    f.formatTag = plat::kWaveFormatExtensible;
    f.channels = uint16_t(std::clamp(channels, 1, 8));
    f.bitsPerSample = wide ? 32 : 16;
    f.validBitsPerSample = wide ? 24 : 16;
    f.channelMask = wide ? 0u : kPlayback16ChannelMask;
  }
  // Container bits count here, not valid bits: 8 channels of 32 bits give 32 bytes per frame and
  // 1536000 bytes per second at 48000.
  f.blockAlign = uint16_t(f.channels * f.bitsPerSample / 8);
  f.avgBytesPerSec = uint32_t(f.blockAlign) * rate;
  if (f.formatTag == plat::kWaveFormatExtensible) {
    // The 22 extra bytes are the valid bits (2), the channel mask (4) and the sub-format (16).
    r.extraSize = 22;
    r.subFormat = kPcmSubFormat;
  }
  return r;
}

void SetupStreamMixer() {
  if (MixerControlMode() != 1) return;
  // SetupMixerLines reports failure with 1. The warning does not stop the screen, so nothing is
  // returned to the caller.
  if (SetupMixerLines() == 1) SoundStreamWarn(kStreamMixerErrorText);
}

void CloseStreamMixer() {
  if (MixerControlMode() != 1 || WaveIoState.mixer == nullptr) return;
  plat::MixerClose(WaveIoState.mixer);
  WaveIoState.mixer = nullptr;
}

bool QueryStreamDevices(char* inName, char* outName) {
  plat::WaveDeviceCaps in, out;
  // Capture is asked first, and a failure returns before playback is queried, so `outName` is then
  // left as the caller had it.
  if (plat::WaveInGetCaps(Preferences.waveInDevice, &in) != plat::WaveError::Ok) {
    SoundStreamWarn("Failed on waveInGetDevCaps");
    return false;
  }
  PutStreamDeviceName(SoundDeviceNameRowsIn, Preferences.waveInDevice, in.name);
  if (inName != nullptr) std::snprintf(inName, kSoundStreamNameBytes, "%s", in.name);
  if (plat::WaveOutGetCaps(Preferences.waveOutDevice, &out) != plat::WaveError::Ok) {
    SoundStreamWarn("Failed on waveOutGetDevCaps");
    return false;
  }
  PutStreamDeviceName(SoundDeviceNameRowsOut, Preferences.waveOutDevice, out.name);
  if (outName != nullptr) std::snprintf(outName, kSoundStreamNameBytes, "%s", out.name);
  return true;
}

bool OpenWavSource(SoundStream& s) {
  const SoundStreamProfile& p = *s.profile;
  InitWaveFileDialog(FrameWindow);
  WaveFileDialog.request.owner = FrameWindow;
  WaveFileDialog.request.mustExist = true;
  const std::optional<plat::FileChoice> choice = plat::ChooseOpenFile(WaveFileDialog.request);
  // StartStream calls this before it opens a device, so a cancel or a refusal needs no UndoStart.
  if (!choice) return false;

  plat::WavFile* file = nullptr;
  plat::WavInfo info;
  const plat::WavResult opened = plat::WavOpenRead(choice->path, &file, &info);
  // The refusal's text; the file closed and nothing kept.
  auto refuse = [&](const std::string& text, bool warning) {
    // The pointer is still null when nothing was opened. Until the hand-over at the end of this
    // method the file belongs to this call, so every refusal after the open must pass through
    // here.
    if (file != nullptr) plat::WavClose(file);
    if (warning)
      SoundStreamWarn(text);
    else
      SoundStreamPlain(text);
    return false;
  };
  switch (opened) {
    case plat::WavResult::OpenFailed:
      return refuse("Failed to open file", true);
    case plat::WavResult::NotWav:
      return refuse("Not a WAV-audio file", false);
    case plat::WavResult::Damaged:
      if (info.chunkProblem == plat::WavChunkProblem::NoFmt)
        return refuse("Unable to locate 'fmt' chunk", false);
      if (info.chunkProblem == plat::WavChunkProblem::ShortFmt || !info.statedValid)
        return refuse("Error reading 'fmt' chunk", false);
      // A damaged file whose format could be read goes on to the format checks, as does an
      // unsupported one. A damaged 22050 Hz file is thus refused with "Sampling = 22050", not with
      // the text about its data.
      break;
    case plat::WavResult::Ok:
    case plat::WavResult::UnsupportedFormat:
      break;
    default:
      return refuse(plat::WavResultText(opened), false);
  }
  // The stated format, checked in the order rate, channels, bits.
  const plat::WaveFormat& f = info.statedValid ? info.stated : info.format;
  char text[64];
  if (f.samplesPerSec < p.wavLowestRate || f.samplesPerSec > p.wavHighestRate) {
    std::snprintf(text, sizeof text, "Sampling = %d", int(f.samplesPerSec));
    return refuse(text, false);
  }
  if (f.channels != p.wavChannels) {
    std::snprintf(text, sizeof text, "Channels = %d", int(f.channels));
    return refuse(text, false);
  }
  if (f.bitsPerSample < p.wavLowestBits || f.bitsPerSample > p.wavHighestBits) {
    std::snprintf(text, sizeof text, "Bits Per Channel = %d", int(f.bitsPerSample));
    return refuse(text, false);
  }
  // This must come before the general test for damage, which would otherwise report an empty
  // 'data' chunk as a missing one.
  if (info.chunkProblem == plat::WavChunkProblem::EmptyData)
    return refuse(plat::WavDataShortfallText(info), false);
  if (opened == plat::WavResult::Damaged) return refuse("Unable to locate 'data' chunk", false);
  if (opened != plat::WavResult::Ok) return refuse(plat::WavResultText(opened), false);
  // A file shorter than its 'data' chunk states plays the whole frames it holds, said first.
  if (info.chunkProblem == plat::WavChunkProblem::ShortData)
    SoundStreamPlain(plat::WavDataShortfallText(info));

  // From here the stream owns the file, and CloseWavSource lets it go.
  s.wavFile = file;
  s.formatCopy = info.stated;
  s.formatCopyHeld = true;
  // The size comes from the reader's format, not the stated one, because TakeSourceBlock uses it
  // to divide the bytes read: 4 for 16-bit stereo, 6 for packed 24-bit.
  s.wavFrameBytes = info.format.blockAlign;
  return true;
}

bool StartStream(SoundStream& s, plat::Hwnd dialog, const ConvolverPlan& plan) {
  const SoundStreamProfile& p = *s.profile;
  // A fixed rate in the profile wins over the rate chosen on the screen.
  const uint32_t rate =
      p.fixedRate != 0 ? p.fixedRate : plat::SampleRateOfIndex(StreamSampleRateIndex());
  if (p.checkRate && (rate < 44100 || rate > 48000)) {
    SoundStreamWarn(kStreamRateText);
    return false;
  }
  if (p.checkOutputs) {
    float links = 0.0f;
    for (int32_t d = 0; d < kDigitalFilterDrivers; ++d) links += DriverOutputLink[d];
    if (links == 0.0f) {
      SoundStreamWarn(kStreamOutputsOffText);
      return false;
    }
  }
  // This has to stand before the resets below, which would wipe the counters and state of a
  // running stream. The rate and output checks come earlier, so they can refuse even while a
  // stream runs.
  if (StreamRunning == 1) return true;

  s.dialog = dialog;
  s.plan = plan;
  s.rate = rate;
  // Word length and source are read once here and overwrite whatever the caller's plan held, so
  // both formats, the buffer sizes and the convolver agree for the whole run.
  s.wordLength = SoundCardWordLength();
  s.plan.wordLength = s.wordLength;
  s.plan.source = WavFileSource == 1 ? ConvolverSource::WavFile : ConvolverSource::LineInput;
  s.stopping = false;
  s.blocksConvolved = 0;
  s.underruns = s.overruns = 0;
  s.deviceLost = false;
  s.longestBlockMs = 0.0;
  s.wavBlocks = 0;
  s.wavEnded = false;
  s.wavTailBlocks = 0;
  s.wavPlayedOut = 0;
  s.directBlockWaiting = false;

  ResetConvolver(ConvolverResetStep::BeforeDevices);
  if (s.plan.source == ConvolverSource::WavFile && !OpenWavSource(s)) return false;

  WaveIoStateRecord& w = WaveIoState;
  const bool wide = s.wordLength != 0;
  const plat::WaveFormat inFormat =
      StreamFormatFor(StreamDirection::Capture, s.wordLength, s.plan.source, 2, rate).format;
  if (!wide) w.inputFormat16 = inFormat;
  plat::WaveResult r = plat::WaveInOpen(&w.waveIn, Preferences.waveInDevice, &inFormat, dialog);
  if (r != plat::WaveError::Ok) {
    // The handle is nulled so that UndoStart does not try to close a device that did not open; a
    // WAV file opened above is still closed there.
    w.waveIn = nullptr;
    return FailStart(s, r, true);
  }
  const uint32_t captureBytes = CaptureBufferBytes(s.wordLength, s.plan.source);
  for (int32_t i = 0; i < CaptureHeaderCount(p); ++i) {
    plat::WaveHeader& h = g_soundStreamCaptureHeaders[i];
    SetUpStreamHeader(h, g_soundStreamCaptureData + size_t(i) * CaptureStride(p), captureBytes,
                      wide ? 0 : 1, 0);
    r = plat::WaveInPrepareHeader(w.waveIn, &h);
    // All capture buffers are queued before WaveInStart, so the device has somewhere to record
    // from its first sample.
    if (r == plat::WaveError::Ok) r = plat::WaveInAddBuffer(w.waveIn, &h);
    if (r != plat::WaveError::Ok) return FailStart(s, r, true);
  }

  const int32_t channels = s.plan.Channels();
  const plat::WaveFormat outFormat =
      StreamFormatFor(StreamDirection::Playback, s.wordLength, s.plan.source, channels, rate)
          .format;
  r = plat::WaveOutOpen(&w.waveOut, Preferences.waveOutDevice, &outFormat, dialog);
  if (r != plat::WaveError::Ok) {
    w.waveOut = nullptr;
    return FailStart(s, r, false);
  }
  // The length follows the plan's channels: 4 channels of 16 bits give 8192 bytes, 8 channels of
  // 24 bits in 4-byte containers give 32768.
  const uint32_t playBytes = uint32_t(channels) * kConvolverFrames * (wide ? 4u : 2u);
  std::memset(g_soundStreamPlaybackData, 0, sizeof g_soundStreamPlaybackData);
  for (int32_t i = 0; i < PlaybackHeaderCount(p); ++i) {
    plat::WaveHeader& h = g_soundStreamPlaybackHeaders[i];
    SetUpStreamHeader(h, g_soundStreamPlaybackData + size_t(i) * PlaybackStride(p), playBytes, 0,
                      wide ? 0u : uint32_t(plat::kWaveHeaderDone));
    r = plat::WaveOutPrepareHeader(w.waveOut, &h);
    if (r != plat::WaveError::Ok) return FailStart(s, r, false);
  }
  // Capture starts first, then the cleared playback buffers are written. With 4 of them at 48000
  // that puts 4096 frames, about 85 ms of silence, ahead of the first convolved block, and this is
  // the margin the convolver works in.
  r = plat::WaveInStart(w.waveIn);
  if (r != plat::WaveError::Ok) return FailStart(s, r, true);
  for (int32_t i = 0; i < PlaybackHeaderCount(p); ++i) {
    r = plat::WaveOutWrite(w.waveOut, &g_soundStreamPlaybackHeaders[i]);
    if (r != plat::WaveError::Ok) return FailStart(s, r, false);
  }
  ResetConvolver(ConvolverResetStep::AfterStart);
  // Set last: SoundStreamMessage ignores device messages until both are set, so no block is
  // handled while a step above can still fail.
  s.running = true;
  StreamRunning = 1;
  return true;
}

void TakeSourceBlock(SoundStream& s, plat::WaveHeader& header) {
  const auto began = std::chrono::steady_clock::now();
  const DspBuffers b = StoreDspBuffers();
  if (!b.Complete()) return;
  const bool wide = s.wordLength != 0;
  const uint8_t* block = b.captureCopy;
  if (s.plan.source == ConvolverSource::LineInput) {
    // The samples are copied out before the header is queued again below, because from then on the
    // device may record over them. The shorter of the two lengths keeps the copy within both
    // areas.
    std::memcpy(b.captureCopy, header.data, std::min<size_t>(header.bufferLength, kCaptureCopyBytes));
  } else {
    const int32_t frameBytes = s.wavFrameBytes == 6 ? 6 : 4;
    int64_t read = 0;
    if (!s.wavEnded) {
      // The result is in bytes. A full block is 4096 for a 16-bit file and 6144 for a 24-bit one.
      read = plat::WavReadBytes(s.wavFile, g_soundStreamWavBlock,
                                int64_t(kConvolverFrames) * frameBytes);
      if (read <= 0) {  // the end (or a read error): the tail plays out from silence
        s.wavEnded = true;
        // A sample late in the last file block rings on through the filter's last tap,
        // kFirPartitions blocks past that block: this block of silence and
        // kFirPartitions - 1 more carry the whole tail.
        s.wavTailBlocks = kFirPartitions - 1;
        // Zero bytes mean zero frames for ConvertWavBlock, which then writes a block of silence. A
        // read error must not pass its negative value on to that division.
        read = 0;
      } else {
        s.wavBlocks += 1;
      }
    } else if (s.wavTailBlocks > 0) {
      s.wavTailBlocks -= 1;
    } else {
      // A null block skips the conversion and the convolution below, but the capture buffer is
      // still queued again, which keeps messages coming while the last buffers are played.
      block = nullptr;  // played out: only the pace goes on until the stop
    }
    uint8_t* target = wide ? b.wavPacked24 : b.captureCopy;
    if (block != nullptr) {
      // The division drops an incomplete last frame: 1000 bytes of a 24-bit file are 166 frames,
      // and the other 858 are filled with zeros.
      ConvertWavBlock(g_soundStreamWavBlock, frameBytes == 6 ? 24 : 16,
                      int32_t(read / frameBytes), wide, target);
      block = target;
    }
  }
  WaveIoStateRecord& w = WaveIoState;
  plat::WaveResult r = plat::WaveError::Ok;
  // Only a 24-bit stream unprepares the header first; a 16-bit one prepares it again as it is.
  if (wide) r = plat::WaveInUnprepareHeader(w.waveIn, &header);
  if (r == plat::WaveError::Ok) r = plat::WaveInPrepareHeader(w.waveIn, &header);
  // Queued before the convolution, so the device has its buffer back while the block is being
  // computed.
  if (r == plat::WaveError::Ok) r = plat::WaveInAddBuffer(w.waveIn, &header);
  if (r != plat::WaveError::Ok) {
    RunningStreamError(s, r, true);
    // A lost device may have stopped the stream and closed the handles by now, so nothing more may
    // be done with this block.
    return;
  }
  if (block != nullptr) {
    ConvolveBlock(block, s.plan);
    s.blocksConvolved += 1;
    // Direct output has no queue, only this flag. A block that no playback buffer has fetched by
    // now is replaced by the new one.
    s.directBlockWaiting = s.plan.output == ConvolverOutput::Direct;
  }
  // After the convolution, so the refilled buffer can already take the block just made.
  if (s.profile->playbackReturn == PlaybackReturn::Polling) PollPlaybackBuffers(s);
  // The time includes the requeue and any polled refill. To keep up, a block must on average take
  // less than 1024 / 48000 s, about 21.3 ms.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  s.longestBlockMs = std::max(s.longestBlockMs, ms);
}

void ReturnPlaybackBuffer(SoundStream& s, plat::WaveHeader& header) {
  WaveIoStateRecord& w = WaveIoState;
  plat::WaveResult r = plat::WaveOutUnprepareHeader(w.waveOut, &header);
  if (r != plat::WaveError::Ok) {
    RunningStreamError(s, r, false);
    return;
  }
  // After the file's tail has been convolved and the queue has run empty,
  // the buffer that took the last block comes back as the playback's
  // header count-th: then everything has been heard.
  if (s.wavEnded && s.wavTailBlocks == 0 && PartitionedConvolver.queuedBlocks == 0 &&
      !s.directBlockWaiting) {
    // With 4 headers the first three returns counted here are still refilled, with silence, and
    // the fourth stops the stream. Stopping sooner would reset the device while the last block is
    // still queued.
    s.wavPlayedOut += 1;
    if (s.wavPlayedOut >= PlaybackHeaderCount(*s.profile)) {
      StopStream(s);
      // StopStream may have closed the device, so the header must not be written again.
      return;
    }
  }
  if (s.plan.output == ConvolverOutput::Direct) {
    const DspBuffers b = StoreDspBuffers();
    const size_t bytes = std::min<size_t>(
        header.bufferLength, size_t(s.plan.Channels()) * kConvolverFrames * (s.wordLength ? 4 : 2));
    if (s.directBlockWaiting && b.outputBlock != nullptr)
      std::memcpy(header.data, b.outputBlock, bytes);
    else
      std::memset(header.data, 0, header.bufferLength);
    // Cleared after every return, so if no new block is convolved in time the next buffer carries
    // silence instead of repeating this one.
    s.directBlockWaiting = false;
  } else {
    DrainOutputQueue(header, s.plan);
  }
  r = plat::WaveOutPrepareHeader(w.waveOut, &header);
  if (r == plat::WaveError::Ok) r = plat::WaveOutWrite(w.waveOut, &header);
  if (r != plat::WaveError::Ok) RunningStreamError(s, r, false);
}

void StopStream(SoundStream& s) {
  // The program-wide flag alone would let one screen stop another screen's stream; `running` ties
  // the stop to its own.
  if (StreamRunning == 0 || !s.running) return;
  // Set before the first device call, because the resets below give back all buffers and their
  // messages would otherwise queue them again. It stays set when a call fails, so refilling does
  // not resume.
  s.stopping = true;
  WaveIoStateRecord& w = WaveIoState;
  const SoundStreamProfile& p = *s.profile;
  auto failed = [](plat::WaveResult r, bool input) {
    if (r == plat::WaveError::Ok) return false;
    WarnWaveResult(r, input);
    return true;
  };
  if (w.waveIn != nullptr) {
    // The order is fixed: the reset returns the queued buffers, only returned buffers can be
    // unprepared, and the close comes after that.
    if (failed(plat::WaveInStop(w.waveIn), true)) return;
    if (failed(plat::WaveInReset(w.waveIn), true)) return;
    for (int32_t i = 0; i < CaptureHeaderCount(p); ++i)
      if (failed(plat::WaveInUnprepareHeader(w.waveIn, &g_soundStreamCaptureHeaders[i]), true))
        return;
    if (failed(plat::WaveInClose(w.waveIn), true)) return;
    // Nulled as soon as this side is closed, so when playback fails below, a second Stop skips
    // capture and goes on with playback.
    w.waveIn = nullptr;
  }
  if (w.waveOut != nullptr) {
    if (failed(plat::WaveOutReset(w.waveOut), false)) return;
    for (int32_t i = 0; i < PlaybackHeaderCount(p); ++i)
      if (failed(plat::WaveOutUnprepareHeader(w.waveOut, &g_soundStreamPlaybackHeaders[i]), false))
        return;
    if (failed(plat::WaveOutClose(w.waveOut), false)) return;
    w.waveOut = nullptr;
  }
  CloseWavSource(s);
  PartitionedConvolver.peaks[0] = PartitionedConvolver.peaks[1] = 0.0f;
  // The meter's window may already be gone when the stop comes from a closing dialog.
  if (s.plan.inputMeter != nullptr && plat::IsWindow(s.plan.inputMeter))
    PaintLevelMeter(s.plan.inputMeter, 0.0f, 0.0f);
  s.running = false;
  StreamRunning = 0;
}

void ReleaseSoundStream(SoundStream& s) {
  StopStream(s);
  // StopStream clears `running` only when it gets to its end, so a set flag here means a device
  // call failed. UndoStart then goes through the same closing calls without heeding their results.
  if (!s.running) return;
  UndoStart(s);
  s.running = false;
  StreamRunning = 0;
}

bool SoundStreamMessage(SoundStream& s, plat::Hwnd dialog, plat::Message message,
                        plat::WParam wParam, plat::LParam lParam) {
  // All conditions must hold for a message to be acted on; `stopping` keeps out buffers returned
  // by a stop that failed halfway.
  const bool ours = StreamRunning == 1 && s.running && !s.stopping && dialog == s.dialog;
  auto* header = reinterpret_cast<plat::WaveHeader*>(lParam);
  WaveIoStateRecord& w = WaveIoState;
  if (message == plat::Msg::WaveInData) {
    if (ours && reinterpret_cast<plat::HWaveIn>(wParam) == w.waveIn &&
        ReturnedHeader(header, g_soundStreamCaptureHeaders, CaptureHeaderCount(*s.profile)))
      TakeSourceBlock(s, *header);
    return true;
  }
  if (message == plat::Msg::WaveOutDone) {
    // A polling profile takes no action here, since PollPlaybackBuffers refills its buffers; doing
    // both would write the same buffer twice.
    if (ours && s.profile->playbackReturn == PlaybackReturn::Message &&
        reinterpret_cast<plat::HWaveOut>(wParam) == w.waveOut &&
        ReturnedHeader(header, g_soundStreamPlaybackHeaders, PlaybackHeaderCount(*s.profile)))
      ReturnPlaybackBuffer(s, *header);
    return true;
  }
  if (message == plat::kMsgWaveProblem) {
    if (!ours) return true;
    // An lParam of 1 names the capture device; any other value is taken as playback.
    const bool input = lParam == 1;
    plat::WaveStreamStatus status;
    const plat::WaveResult r =
        input ? plat::WaveInGetStatus(reinterpret_cast<plat::HWaveIn>(wParam), &status)
              : plat::WaveOutGetStatus(reinterpret_cast<plat::HWaveOut>(wParam), &status);
    if (r != plat::WaveError::Ok) return true;
    // Both devices report into the same two counters, so the larger value is kept and a lower
    // count from the other device does not reduce it.
    s.underruns = std::max(s.underruns, status.underruns);
    s.overruns = std::max(s.overruns, status.overruns);
    if (status.deviceLost) LoseStreamDevice(s, input);
    return true;
  }
  return false;
}

}  // namespace kv
