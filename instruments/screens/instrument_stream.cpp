/*
 * Runs the sound-card side of an instrument dialog: it opens the devices, keeps two buffers per
 * direction in circulation, feeds the level meters and takes it all down again. Handles, headers
 * and running flags sit in the shared WaveIoState, so there is one capture and one playback at a
 * time, while what belongs to one dialog sits in its InstrumentStream. OpenInstrumentScreen must
 * come first, because the stream opens read the profile and dialog it stores. After that the
 * return routines take each header the device gives back and queue it again. Failing calls go
 * through StreamError, where a lost device ends both directions. ReleaseInstrumentScreen comes
 * last.
 */
#include "instruments/screens/instrument_stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "instruments/signal/instrument_settings.h"
#include "numerics/signals.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// This size also caps what InstrumentCaptureReturn hands on, since its copy buffer is made with
// it.
constexpr int32_t kCaptureBuffer1Bytes = 2144000;
constexpr int32_t kCaptureBuffer2Bytes = 4288000;
constexpr int32_t kPlayBufferBytes = 2144000;
constexpr int32_t kErrorTextSize = 128;

// The instruments' buffers, made at their first use and kept for the run.
struct Buffers {
  // The trailing () zeroes the bytes, so a buffer that was never filled holds silence.
  std::unique_ptr<std::byte[]> capture1{new std::byte[kCaptureBuffer1Bytes]()};
  std::unique_ptr<std::byte[]> capture2{new std::byte[kCaptureBuffer2Bytes]()};
  std::unique_ptr<std::byte[]> play1{new std::byte[kPlayBufferBytes]()};
  std::unique_ptr<std::byte[]> play2{new std::byte[kPlayBufferBytes]()};
  // The copy handed to the instruments. There is one for both capture buffers, so the next capture
  // return overwrites it.
  std::unique_ptr<std::byte[]> captured{new std::byte[kCaptureBuffer1Bytes]()};
};
// The object is never deleted, so no destructor at program exit can free memory that a device
// still has queued.
Buffers& TheBuffers() {
  static Buffers* b = new Buffers;  // lives to the end of the program
  return *b;
}

void Warn(const std::string& text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning);
}
void Plain(const std::string& text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::None);
}

void WaveError(plat::WaveResult r, bool input) {
  char text[kErrorTextSize];
  if (input)
    plat::WaveInGetErrorText(r, text, kErrorTextSize);
  else
    plat::WaveOutGetErrorText(r, text, kErrorTextSize);
  Warn(text);
}

int32_t FormatOfPreference() {
  return Preferences.sampleWidth != 0 ? kSampleFormatPcm24In32 : kSampleFormatPcm16;
}

// `record16` is written for the 16-bit format alone; a 24-in-32 open leaves the earlier contents
// there.
plat::WaveFormat StreamFormat(int32_t sampleFormat, uint32_t rate, plat::WaveFormat* record16) {
  if (sampleFormat == kSampleFormatPcm16) {
    *record16 = plat::MakePcm16Format(2, rate);
    return *record16;
  }
  return plat::MakePcm24In32Format(2, rate);
}

bool RateAccepted(uint32_t rate) {
  return rate == 44100 || rate == 48000 || rate == 96000;
}

// The length is cut to the buffer: 3,000,000 bytes asked of capture buffer 1 become 2,144,000.
// Clearing the flags also clears the prepared and queued marks, so a header may be set only while
// no device holds it.
void SetHeader(plat::WaveHeader& h, std::span<std::byte> buffer, int32_t bytes) {
  h.data = reinterpret_cast<char*>(buffer.data());
  h.bufferLength = uint32_t(std::min<size_t>(size_t(bytes), buffer.size()));
  h.bytesRecorded = 0;
  h.user = 0;
  h.flags.store(0);
  h.loops = 1;
}

// What an open that failed after the device was opened leaves: nothing.
void DropCapture() {
  WaveIoStateRecord& w = WaveIoState;
  // Reset goes first because it makes the device give up its queued buffers; a header still in the
  // queue cannot be unprepared. The null handle afterwards tells the callers that nothing is left
  // to drop.
  plat::WaveInReset(w.waveIn);
  plat::WaveInUnprepareHeader(w.waveIn, &w.inputHeader2);
  plat::WaveInUnprepareHeader(w.waveIn, &w.inputHeader1);
  plat::WaveInClose(w.waveIn);
  w.waveIn = nullptr;
  w.inputRunning = 0;
}
// Same order as DropCapture. The WAV file goes too, as nothing would play its next block.
void DropPlayback(InstrumentStream& s) {
  WaveIoStateRecord& w = WaveIoState;
  plat::WaveOutReset(w.waveOut);
  plat::WaveOutUnprepareHeader(w.waveOut, &w.outputHeader1);
  plat::WaveOutUnprepareHeader(w.waveOut, &w.outputHeader2);
  plat::WaveOutClose(w.waveOut);
  w.waveOut = nullptr;
  w.outputRunning = 0;
  if (s.wavFile != nullptr) {
    plat::WavClose(s.wavFile);
    s.wavFile = nullptr;
  }
}

void CloseWav(InstrumentStream& s) {
  if (s.wavFile == nullptr) return;
  plat::WavClose(s.wavFile);
  s.wavFile = nullptr;
  s.wavEnding = false;
}

// Reads the next WAV block into `data`; a short block is padded with silence.
// Returns the bytes read (0 at the end, -1 after a read error).
int64_t ReadWavBlock(InstrumentStream& s, std::byte* data) {
  // With a block of 4096 bytes and 1000 read, the last 3096 are zeroed. A read error counts as 0
  // bytes kept, so the whole block becomes silence instead of old sound.
  const int64_t n = plat::WavReadBytes(s.wavFile, data, s.wavBlockBytes);
  const int64_t kept = std::max<int64_t>(n, 0);
  std::memset(data + kept, 0, size_t(s.wavBlockBytes - kept));
  return n;
}

// A negative id, an id past the table or an absent row is skipped. A name is cut to 127 characters
// and its terminator, so each row must have room for 128 bytes.
void PutDeviceName(char** table, int32_t id, const char* name) {
  if (table == nullptr || id < 0 || id >= kSoundDeviceRowCount || table[id] == nullptr) return;
  std::snprintf(table[id], 128, "%s", name);
}

bool IsPlayHeader(const plat::WaveHeader* h) {
  return h == &WaveIoState.outputHeader1 || h == &WaveIoState.outputHeader2;
}

// A lost device refuses the orderly close: both directions are let go without the close
// routines' boxes, and the loss is told once, whichever call met it first.
void LoseDevice(InstrumentStream& s, bool input) {
  if (s.deviceLost) return;
  // Set before anything is dropped, so that a further report of the same loss returns at the check
  // above. The next successful open clears it.
  s.deviceLost = true;
  // The running flags are tested because an open that is still under way has not set its own; its
  // caller drops that handle itself.
  if (WaveIoState.inputRunning == 1) DropCapture();
  if (WaveIoState.outputRunning == 1) DropPlayback(s);
  s.inputPeak1 = s.inputPeak2 = s.outputPeak1 = s.outputPeak2 = 0;
  PaintInstrumentInputMeter(s);
  PaintInstrumentOutputMeter(s);
  WaveError(plat::WaveError::DeviceLost, input);
}

// A failing call of a running stream: its text, or the loss of the device.
void StreamError(InstrumentStream& s, plat::WaveResult r, bool input) {
  if (r == plat::WaveError::DeviceLost)
    LoseDevice(s, input);
  else
    WaveError(r, input);
}

// The message box comes last, when the device and file are closed and the meter is already back at
// zero.
void FinishWav(InstrumentStream& s) {
  CloseWaveOutDevice();
  CloseWav(s);
  s.outputPeak1 = s.outputPeak2 = 0;
  PaintInstrumentOutputMeter(s);
  Warn(kEndOfFileText);
}

// The open instruments, for their meter windows' repaints.
constexpr int32_t kMaxOpenInstruments = 8;
InstrumentStream* g_open[kMaxOpenInstruments] = {};

// A stream already entered keeps its slot, so opening the same screen again does not fill the
// table. With all eight slots taken the stream is not entered, and AreaProc does not repaint its
// meters.
void Register(InstrumentStream* s) {
  for (InstrumentStream*& slot : g_open)
    if (slot == s) return;
  for (InstrumentStream*& slot : g_open)
    if (slot == nullptr) {
      slot = s;
      return;
    }
}

plat::LResult AreaProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    // The empty pair marks the window as painted; without it the Paint message would keep coming.
    // The meters are then drawn outside the pair, and a plot window gets no drawing here.
    plat::BeginPaint(window);
    plat::EndPaint(window);
    for (InstrumentStream* s : g_open) {
      if (s == nullptr) continue;
      if (window == s->inputMeterArea) PaintInstrumentInputMeter(*s);
      if (window == s->outputMeterArea) PaintInstrumentOutputMeter(*s);
    }
    return 0;
  }
  plat::LResult passed = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// A window of its own over a static of the dialog, on the dialogs' face colour.
plat::Hwnd MakeArea(plat::Hwnd dialog, int32_t id) {
  return MakeDrawingWindowOver(dialog, id, "KvInstrumentArea", AreaProc, plat::Rgb(236, 236, 236));
}

}  // namespace

// Any value other than 2 gives the first buffer.
std::span<std::byte> InstrumentCaptureBuffer(int32_t which) {
  Buffers& b = TheBuffers();
  return which == 2 ? std::span<std::byte>(b.capture2.get(), kCaptureBuffer2Bytes)
                    : std::span<std::byte>(b.capture1.get(), kCaptureBuffer1Bytes);
}

std::span<std::byte> InstrumentPlayBuffer(int32_t which) {
  Buffers& b = TheBuffers();
  return std::span<std::byte>(which == 2 ? b.play2.get() : b.play1.get(), kPlayBufferBytes);
}

// A false return still leaves the drawing windows, the table entry and perhaps the mixer in place;
// ReleaseInstrumentScreen is what undoes them.
bool OpenInstrumentScreen(InstrumentStream& s, const InstrumentProfile& profile, plat::Hwnd dialog) {
  s.profile = &profile;
  s.dialog = dialog;
  s.plotArea = MakeArea(dialog, profile.plotId);
  s.inputMeterArea = MakeArea(dialog, profile.inputMeterId);
  s.outputMeterArea = MakeArea(dialog, profile.outputMeterId);
  Register(&s);
  s.memory = plat::Image(profile.imageWidth, profile.imageHeight, plat::Rgb(48, 106, 165));
  s.memoryHoldsPlot = false;
  s.inputPeak1 = s.inputPeak2 = s.outputPeak1 = s.outputPeak2 = 0;
  s.underruns = s.overruns = 0;
  s.deviceLost = false;
  // Makes all five buffers now, 12,864,000 bytes in total, so that the first stream open does not
  // have to allocate and zero them.
  TheBuffers();
  if (Preferences.mixerControl != 0) {
    // Set even when the setup fails; CloseInstrumentStreams tests the mixer handle as well before
    // it closes it.
    s.mixerOpened = true;
    if (SetupMixerLines() == 1) Warn(kMixerErrorText);
  }
  // The shared flags are cleared without closing a device, so any earlier stream must have been
  // stopped by now.
  WaveIoState.inputRunning = 0;
  WaveIoState.outputRunning = 0;
  plat::WaveDeviceCaps in, out;
  if (plat::WaveInGetCaps(Preferences.waveInDevice, &in) != plat::WaveError::Ok) {
    Warn("Failed on waveInGetDevCaps");
    return false;
  }
  if (plat::WaveOutGetCaps(Preferences.waveOutDevice, &out) != plat::WaveError::Ok) {
    Warn("Failed on waveOutGetDevCaps");
    return false;
  }
  PutDeviceName(SoundDeviceNameRowsIn, Preferences.waveInDevice, in.name);
  PutDeviceName(SoundDeviceNameRowsOut, Preferences.waveOutDevice, out.name);
  char title[400];
  std::snprintf(title, sizeof title, profile.titleFormat, in.name, out.name);
  plat::SetWindowText(dialog, title);
  ShowInstrumentStatus(s);
  return true;
}

bool OpenInstrumentCapture(InstrumentStream& s, int32_t rateIndex, bool start) {
  WaveIoStateRecord& w = WaveIoState;
  if (w.inputRunning == 1) return false;
  const uint32_t rate = plat::SampleRateOfIndex(rateIndex);
  if (s.profile->captureRateChecked && !RateAccepted(rate)) {
    Warn(kInvalidRateText);
    return false;
  }
  // A profile that is 16-bit only overrides the preference, for capture here and for the generator
  // below.
  const int32_t sampleFormat = s.profile->pcm16Only ? kSampleFormatPcm16 : FormatOfPreference();
  const plat::WaveFormat format = StreamFormat(sampleFormat, rate, &w.inputFormat16);
  plat::WaveResult r = plat::WaveInOpen(&w.waveIn, Preferences.waveInDevice, &format, s.dialog);
  if (r != plat::WaveError::Ok) {
    w.waveIn = nullptr;
    if (sampleFormat == kSampleFormatPcm16 && s.profile->inputOpenText16 != nullptr)
      plat::MessageBox(s.dialog, s.profile->inputOpenText16, kFrameMessageTitle, plat::MbIcon::Warning);
    else
      WaveError(r, true);
    return false;
  }
  const int32_t bytes = s.profile->captureFrames * GeneratorFrameBytes(sampleFormat);
  SetHeader(w.inputHeader1, InstrumentCaptureBuffer(1), bytes);
  SetHeader(w.inputHeader2, InstrumentCaptureBuffer(2), bytes);
  r = plat::WaveInPrepareHeader(w.waveIn, &w.inputHeader1);
  // Each step runs only if the ones before it succeeded, so `r` keeps the first error for the
  // message below.
  if (r == 0) r = plat::WaveInAddBuffer(w.waveIn, &w.inputHeader1);
  if (r == 0) r = plat::WaveInPrepareHeader(w.waveIn, &w.inputHeader2);
  if (r == 0) r = plat::WaveInAddBuffer(w.waveIn, &w.inputHeader2);
  if (r == 0 && start) r = plat::WaveInStart(w.waveIn);
  if (r != 0) {
    StreamError(s, r, true);
    // The running flag is still 0 here, so StreamError has not closed the device even when it was
    // lost. The buffers already queued are taken back with it.
    if (w.waveIn != nullptr) DropCapture();
    return false;
  }
  s.deviceLost = false;
  s.captureRate = int32_t(rate);
  s.captureFormat = sampleFormat;
  // Set last: InstrumentCaptureReturn ignores buffers while this is not 1, and a failed open must
  // leave it 0.
  w.inputRunning = 1;
  return true;
}

bool StartInstrumentCapture(InstrumentStream& s) {
  WaveIoStateRecord& w = WaveIoState;
  if (w.inputRunning != 1) return false;
  const plat::WaveResult r = plat::WaveInStart(w.waveIn);
  if (r == 0) return true;
  StreamError(s, r, true);
  // Here the running flag is already 1, so a lost device may have been dropped inside StreamError.
  // The null check keeps the handle from being closed twice.
  if (w.waveIn != nullptr) DropCapture();
  return false;
}

bool InstrumentPlaybackRateAccepted(const InstrumentStream& s, int32_t rateIndex) {
  if (!s.profile->playbackRateChecked || RateAccepted(plat::SampleRateOfIndex(rateIndex)))
    return true;
  Warn(kInvalidRateText);
  return false;
}

bool OpenInstrumentGenerator(InstrumentStream& s, int32_t rateIndex, InstrumentFill fill) {
  WaveIoStateRecord& w = WaveIoState;
  if (w.outputRunning == 1) return false;
  if (!InstrumentPlaybackRateAccepted(s, rateIndex)) return false;
  const uint32_t rate = plat::SampleRateOfIndex(rateIndex);
  const int32_t sampleFormat = s.profile->pcm16Only ? kSampleFormatPcm16 : FormatOfPreference();
  const plat::WaveFormat format = StreamFormat(sampleFormat, rate, &w.outputFormat16);
  plat::WaveResult r = plat::WaveOutOpen(&w.waveOut, Preferences.waveOutDevice, &format, s.dialog);
  if (r != plat::WaveError::Ok) {
    w.waveOut = nullptr;
    WaveError(r, false);
    return false;
  }
  const int32_t frames = s.profile->generatorFrames;
  const int32_t bytes = frames * GeneratorFrameBytes(sampleFormat);
  SetHeader(w.outputHeader1, InstrumentPlayBuffer(1), bytes);
  SetHeader(w.outputHeader2, InstrumentPlayBuffer(2), bytes);
  r = plat::WaveOutPrepareHeader(w.waveOut, &w.outputHeader1);
  if (r == 0) r = plat::WaveOutPrepareHeader(w.waveOut, &w.outputHeader2);
  if (r == 0) {
    // Each buffer is filled just before it is written, in the order of play, so a fill that
    // carries its state from call to call runs on from the first block into the second.
    fill(InstrumentPlayBuffer(1).first(size_t(bytes)), frames, int32_t(rate), sampleFormat);
    r = plat::WaveOutWrite(w.waveOut, &w.outputHeader1);
  }
  if (r == 0) {
    fill(InstrumentPlayBuffer(2).first(size_t(bytes)), frames, int32_t(rate), sampleFormat);
    r = plat::WaveOutWrite(w.waveOut, &w.outputHeader2);
  }
  if (r != 0) {
    StreamError(s, r, false);
    if (w.waveOut != nullptr) DropPlayback(s);
    return false;
  }
  s.deviceLost = false;
  // Kept with the rate and format for InstrumentPlaybackReturn, which refills each returned buffer
  // by the same call.
  s.fill = fill;
  s.playRate = int32_t(rate);
  s.playFormat = sampleFormat;
  // The two scales bring both formats to about the same full reading: 32767 / 904 is 36.2 and
  // 2147483647 / 59136000 is 36.3.
  s.outputMeterScale = sampleFormat == kSampleFormatPcm16 ? kMeter16 : kMeter24Playback;
  w.outputRunning = 1;
  return true;
}

plat::WavFile* ChooseInstrumentWavFile(plat::WavInfo* info) {
  InitWaveFileDialog(FrameWindow);
  const std::optional<plat::FileChoice> choice = plat::ChooseOpenFile(WaveFileDialog.request);
  if (!choice) return nullptr;
  plat::WavFile* file = nullptr;
  const plat::WavResult opened = plat::WavOpenRead(choice->path, &file, info);
  // A file shorter than its 'data' chunk states plays the whole frames it holds, said first; one
  // without a whole frame is refused by what it lacks.
  const std::string shortfall = plat::WavDataShortfallText(*info);
  // The shortfall text is built from `info` before the result is looked at, because it is shown
  // for a file that opens as well as for one that is refused.
  if (opened == plat::WavResult::Ok) {
    if (!shortfall.empty()) Plain(shortfall);
    return file;
  }
  if (!shortfall.empty())
    Plain(shortfall);
  else if (opened == plat::WavResult::OpenFailed)
    Warn(plat::WavResultText(opened));
  else
    Plain(plat::WavResultText(opened));
  return nullptr;
}

bool OpenInstrumentWav(InstrumentStream& s, int32_t rateIndex) {
  WaveIoStateRecord& w = WaveIoState;
  if (w.outputRunning == 1) return false;
  // The index is used for the check only; the device opens at the rate in the file's own format.
  if (!InstrumentPlaybackRateAccepted(s, rateIndex)) return false;
  plat::WavInfo info;
  plat::WavFile* file = ChooseInstrumentWavFile(&info);
  if (file == nullptr) return false;
  CloseWav(s);
  s.wavFile = file;
  s.wavInfo = info;
  s.wavDataSize = info.dataBytes;
  s.wavBlocksPlayed = 0;
  s.wavEnding = false;
  // 4096 frames of 16-bit stereo, 4 bytes each, make 16,384 bytes. The product must stay within a
  // play buffer's 2,144,000 bytes: at 6 bytes a frame that allows 357,333 frames.
  s.wavBlockBytes = s.profile->wavBlockFrames * info.format.blockAlign;
  std::byte* play1 = InstrumentPlayBuffer(1).data();
  std::byte* play2 = InstrumentPlayBuffer(2).data();
  // Both blocks are read before the device opens, so a read error has only the file to close. A
  // file that fits in the first block leaves the second silent, and its end is noticed when the
  // first buffer returns.
  if (ReadWavBlock(s, play1) < 0 || ReadWavBlock(s, play2) < 0) {
    Plain(plat::WavResultText(plat::WavResult::ReadError));
    CloseWav(s);
    return false;
  }
  plat::WaveResult r =
      plat::WaveOutOpen(&w.waveOut, Preferences.waveOutDevice, &info.format, s.dialog);
  if (r != plat::WaveError::Ok) {
    w.waveOut = nullptr;
    WaveError(r, false);
    CloseWav(s);
    return false;
  }
  // Set before the first write, so the replay starts at the chosen level.
  plat::WaveOutSetVolume(w.waveOut, InstrumentVolumeWord(OutputLevel1()));
  SetHeader(w.outputHeader1, InstrumentPlayBuffer(1), s.wavBlockBytes);
  SetHeader(w.outputHeader2, InstrumentPlayBuffer(2), s.wavBlockBytes);
  r = plat::WaveOutPrepareHeader(w.waveOut, &w.outputHeader1);
  if (r == 0) r = plat::WaveOutPrepareHeader(w.waveOut, &w.outputHeader2);
  if (r == 0) r = plat::WaveOutWrite(w.waveOut, &w.outputHeader1);
  if (r == 0) r = plat::WaveOutWrite(w.waveOut, &w.outputHeader2);
  if (r != 0) {
    StreamError(s, r, false);
    if (w.waveOut != nullptr) DropPlayback(s);
    // DropPlayback has normally closed the file by now, and CloseWav then returns at once.
    CloseWav(s);
    return false;
  }
  s.deviceLost = false;
  s.fill = nullptr;
  s.playRate = int32_t(info.format.samplesPerSec);
  // WavBlockPeaks brings 24-bit files to the 16-bit scale, so one meter scale serves both widths.
  s.outputMeterScale = kMeter16;
  w.outputRunning = 1;
  return true;
}

std::span<const std::byte> InstrumentCaptureReturn(InstrumentStream& s, plat::WParam wParam,
                                                   plat::LParam lParam) {
  WaveIoStateRecord& w = WaveIoState;
  auto* h = reinterpret_cast<plat::WaveHeader*>(lParam);
  // A message may still arrive for a device closed since it was posted. The flag, handle and
  // header must all match before the header is touched.
  if (w.inputRunning != 1 || reinterpret_cast<plat::HWaveIn>(wParam) != w.waveIn ||
      (h != &w.inputHeader1 && h != &w.inputHeader2))
    return {};
  // The device owns a queued buffer: its frames are copied out before it goes back.
  const size_t bytes = std::min<size_t>(h->bytesRecorded, kCaptureBuffer1Bytes);
  std::byte* copy = TheBuffers().captured.get();
  std::memcpy(copy, h->data, bytes);
  plat::WaveResult r = plat::WaveInPrepareHeader(w.waveIn, h);
  if (r == 0) r = plat::WaveInAddBuffer(w.waveIn, h);
  if (r != 0) StreamError(s, r, true);
  s.inputPeak1 = s.inputPeak2 = 0;
  // Frames are withheld only when the device was lost; after another queueing error the copied
  // ones are still returned.
  if (s.deviceLost) return {};
  return {copy, bytes};
}

bool InstrumentPlaybackReturn(InstrumentStream& s, plat::WParam wParam, plat::LParam lParam) {
  WaveIoStateRecord& w = WaveIoState;
  auto* h = reinterpret_cast<plat::WaveHeader*>(lParam);
  if (w.outputRunning != 1 || reinterpret_cast<plat::HWaveOut>(wParam) != w.waveOut ||
      !IsPlayHeader(h))
    return false;
  plat::WaveHeader* other = h == &w.outputHeader1 ? &w.outputHeader2 : &w.outputHeader1;
  auto* data = reinterpret_cast<std::byte*>(h->data);
  // An open WAV file is what marks a replay; without one the buffer belongs to the generator.
  // Every stop must therefore close the file, or the next generator run would be fed from it.
  if (s.wavFile != nullptr) {
    // After the last block the other buffer still plays: the file ends when it is back too.
    const int64_t n = s.wavEnding ? 0 : ReadWavBlock(s, data);
    if (n <= 0) {
      if (n < 0) Plain(plat::WavResultText(plat::WavResult::ReadError));
      s.wavEnding = true;
      // Say buffer 1 returns and the read gives 0 while buffer 2 is queued: the replay goes on.
      // When buffer 2 returns, buffer 1 is no longer queued and the replay is finished. A read
      // error does not wait for the other buffer.
      if (n == 0 && (other->flags.load() & plat::kWaveHeaderInQueue) != 0) return false;
      FinishWav(s);
      return true;
    }
    plat::WaveResult r = plat::WaveOutUnprepareHeader(w.waveOut, h);
    ++s.wavBlocksPlayed;
    // The peaks are those of the block being queued now, which plays after the other buffer, so
    // the meter runs ahead of the sound. Only the `n` bytes read are measured, not the padding.
    s.outputPeak1 = s.outputPeak2 = 0;
    WavBlockPeaks(data, int32_t(n), s.wavInfo.format, &s.outputPeak1, &s.outputPeak2);
    s.outputMeterScale = kMeter16;
    PaintInstrumentOutputMeter(s);
    if (r == 0) r = plat::WaveOutPrepareHeader(w.waveOut, h);
    if (r == 0) r = plat::WaveOutWrite(w.waveOut, h);
    if (r != 0) StreamError(s, r, false);
    return false;
  }
  plat::WaveResult r = plat::WaveOutUnprepareHeader(w.waveOut, h);
  s.outputPeak1 = s.outputPeak2 = 0;
  const int32_t frames = s.profile->generatorFrames;
  // The fill runs again for each returned buffer, so changed generator settings are heard once the
  // buffer already queued has played.
  if (s.fill != nullptr)
    s.fill({data, h->bufferLength}, frames, s.playRate, s.playFormat);
  GeneratedBlockPeaks(data, frames, s.playFormat, &s.outputPeak1, &s.outputPeak2);
  s.outputMeterScale = s.playFormat == kSampleFormatPcm16 ? kMeter16 : kMeter24Playback;
  PaintInstrumentOutputMeter(s);
  if (r == 0) r = plat::WaveOutPrepareHeader(w.waveOut, h);
  if (r == 0) r = plat::WaveOutWrite(w.waveOut, h);
  if (r != 0) StreamError(s, r, false);
  return false;
}

void StopInstrumentCapture(InstrumentStream& s) {
  if (WaveIoState.inputRunning != 1) return;
  CloseWaveInDevice();
  s.inputPeak1 = s.inputPeak2 = 0;
  PaintInstrumentInputMeter(s);
}

void StopInstrumentPlayback(InstrumentStream& s) {
  if (WaveIoState.outputRunning != 1) return;
  // The input peaks are zeroed as well, but only the output meter is repainted here.
  s.inputPeak1 = s.inputPeak2 = s.outputPeak1 = s.outputPeak2 = 0;
  CloseWaveOutDevice();
  PaintInstrumentOutputMeter(s);
  CloseWav(s);
}

// Each part is closed only if it is open, so a second call, such as the one from
// ReleaseInstrumentScreen after a close button, does no harm. The meters are not repainted.
void CloseInstrumentStreams(InstrumentStream& s) {
  s.inputPeak1 = s.inputPeak2 = s.outputPeak1 = s.outputPeak2 = 0;
  if (WaveIoState.inputRunning == 1) CloseWaveInDevice();
  if (WaveIoState.outputRunning == 1) CloseWaveOutDevice();
  CloseWav(s);
  if (s.mixerOpened && WaveIoState.mixer != nullptr) {
    plat::MixerClose(WaveIoState.mixer);
    WaveIoState.mixer = nullptr;
  }
  s.mixerOpened = false;
}

void ReleaseInstrumentScreen(InstrumentStream& s) {
  CloseInstrumentStreams(s);
  // The slot must be emptied, or AreaProc would go on reading a stream whose screen is gone. The
  // null meter windows below make the paint routines return at once.
  for (InstrumentStream*& slot : g_open)
    if (slot == &s) slot = nullptr;
  s.dialog = nullptr;
  s.plotArea = s.inputMeterArea = s.outputMeterArea = nullptr;
  s.memory = plat::Image();
}

void InstrumentStreamProblem(InstrumentStream& s, plat::WParam wParam, plat::LParam lParam) {
  WaveIoStateRecord& w = WaveIoState;
  plat::WaveStreamStatus status;
  bool lost = false;
  // `lParam` is 1 for capture and 0 for playback. The handle must be the open one, so a late
  // report from a closed device changes no count.
  if (lParam == 1 && w.inputRunning == 1 && reinterpret_cast<plat::HWaveIn>(wParam) == w.waveIn &&
      plat::WaveInGetStatus(w.waveIn, &status) == plat::WaveError::Ok) {
    // The device's count replaces the stored one; it is not added to it.
    s.overruns = status.overruns;
    lost = status.deviceLost;
  } else if (lParam == 0 && w.outputRunning == 1 &&
             reinterpret_cast<plat::HWaveOut>(wParam) == w.waveOut &&
             plat::WaveOutGetStatus(w.waveOut, &status) == plat::WaveError::Ok) {
    s.underruns = status.underruns;
    lost = status.deviceLost;
  }
  if (lost) LoseDevice(s, lParam == 1);
  ShowInstrumentStatus(s);
}

uint32_t InstrumentVolumeWord(int32_t level) {
  // Level 100 gives 65,500, which still fits in 16 bits, so the lower half cannot spill into the
  // upper. Level 50 gives 32,750, or 0x7FEE, and the word 0x7FEE7FEE. Levels outside 0 to 100 are
  // clamped first.
  const uint32_t half = uint32_t(std::clamp(level, 0, 100)) * 655u;
  return half | (half << 16);
}

void SetInstrumentWavVolume(const InstrumentStream& s, int32_t level) {
  if (WaveIoState.outputRunning == 1 && s.wavFile != nullptr)
    plat::WaveOutSetVolume(WaveIoState.waveOut, InstrumentVolumeWord(level));
}

void PaintInstrumentInputMeter(const InstrumentStream& s) {
  if (s.inputMeterArea == nullptr) return;
  // The scale is fixed, so the instrument must bring 24-bit capture peaks to 16-bit units before
  // it stores them.
  PaintLevelMeter(s.inputMeterArea, s.inputPeak1 * kMeter16, s.inputPeak2 * kMeter16);
}

void PaintInstrumentOutputMeter(const InstrumentStream& s) {
  if (s.outputMeterArea == nullptr) return;
  PaintLevelMeter(s.outputMeterArea, s.outputPeak1 * s.outputMeterScale,
                  s.outputPeak2 * s.outputMeterScale);
}

void WavBlockPeaks(const std::byte* data, int32_t bytes, const plat::WaveFormat& format,
                   float* peak1, float* peak2) {
  const int32_t channels = std::max<int32_t>(format.channels, 1);
  const int32_t width = format.bitsPerSample / 8;
  // Other sample widths leave the peaks as they were passed in.
  if (width != 2 && width != 3) return;
  // Bytes past the last whole frame are left out: 1001 bytes of 16-bit stereo give 250 frames.
  const int32_t frames = bytes / (width * channels);
  // The search starts from the values passed in, so a caller that wants the peaks of this block
  // alone zeroes them first.
  float p[2] = {*peak1, *peak2};
  for (int32_t i = 0; i < frames; ++i) {
    for (int32_t c = 0; c < std::min(channels, 2); ++c) {
      // Channels after the second are not measured but still count in the step. In 24-bit stereo,
      // frame 2 of the second channel starts at byte (2 x 2 + 1) x 3 = 15.
      const auto* b = reinterpret_cast<const uint8_t*>(data) + size_t(i * channels + c) * width;
      float v;
      if (width == 2) {
        int16_t x;
        // Copied bytewise, since the block is a plain byte buffer with no promise of alignment.
        std::memcpy(&x, b, 2);
        v = float(x);
      } else {
        // Assembled unsigned: byte2 x 2^24 does not fit a signed int.
        const uint32_t u = uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24;
        // The three bytes sit in the top of the word, so the sign comes out right. Bytes 00 00 40
        // give 1,073,741,824, and divided by 65500 that is 16,393, close to the 16,384 of the same
        // level in 16 bits.
        v = float(int32_t(u) / 65500);
      }
      p[c] = std::max(p[c], std::fabs(v));
    }
  }
  if (channels == 1) p[1] = p[0];
  *peak1 = p[0];
  *peak2 = p[1];
}

void GeneratedBlockPeaks(const std::byte* data, int32_t frames, int32_t sampleFormat, float* peak1,
                         float* peak2) {
  // A double holds every 32-bit sample exactly, and taking the absolute value after the conversion
  // avoids the overflow that negating the lowest integer would cause.
  double p1 = *peak1, p2 = *peak2;
  if (sampleFormat == kSampleFormatPcm16) {
    for (int32_t i = 0; i < frames; ++i) {
      int16_t x[2];
      std::memcpy(x, data + size_t(i) * 4, 4);
      p1 = std::max(p1, std::fabs(double(x[0])));
      p2 = std::max(p2, std::fabs(double(x[1])));
    }
  } else {
    // Any format other than 16-bit is read as two 32-bit samples, 8 bytes a frame.
    for (int32_t i = 0; i < frames; ++i) {
      int32_t x[2];
      std::memcpy(x, data + size_t(i) * 8, 8);
      p1 = std::max(p1, std::fabs(double(x[0])));
      p2 = std::max(p2, std::fabs(double(x[1])));
    }
  }
  *peak1 = float(p1);
  *peak2 = float(p2);
}

void ShowInstrumentStatus(const InstrumentStream& s) {
  // The dialog is tested first: a stream whose screen was never opened has no profile to read
  // either.
  if (s.dialog == nullptr || s.profile->statusId == 0) return;
  char text[80];
  std::snprintf(text, sizeof text, "Underruns: %u, Overruns: %u", s.underruns, s.overruns);
  plat::SetDlgItemText(s.dialog, s.profile->statusId, text);
}

}  // namespace kv
