// The sound-card streaming every instrument shares: the screen's opening
// (memory image, mixer, device names in the title), the capture and playback
// opens on `WaveIoState` with two buffers per direction, the returned buffers
// (a capture buffer is queued again before the instrument reads it; a played
// buffer is refilled by the generator or with the next block of a WAV file),
// the stops and the close, the two level meters, the volume of a WAV replay and
// the stream problems the layer reports. What varies between instruments is an
// InstrumentProfile; what one open instrument holds is an InstrumentStream.
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/wav.h"
#include "platform/window.h"

namespace kv {

// The values an instrument gives the shared streaming.
struct InstrumentProfile {
  const char* titleFormat;    // "%s" input name, then "%s" output name
  int32_t geometryEntry;      // its `WindowGeometryTable` entry
  int32_t width, height;      // the size the frame gives it, pixels
  int32_t captureFrames;      // frames of a capture buffer
  int32_t generatorFrames;    // frames of a generated play buffer
  int32_t wavBlockFrames;     // frames of a WAV block
  int32_t capture24Divisor;   // a 24-in-32 capture value / this = the 16-bit scale
  bool captureRateChecked;    // capture opens only at 44.1, 48 or 96 kHz
  bool playbackRateChecked;   // playback likewise
  int32_t imageWidth, imageHeight;  // its memory image
  int32_t plotId;             // the plot static
  int32_t inputMeterId, outputMeterId;  // the meter statics
  int32_t statusId;           // the static that counts stream problems (0: none)
  bool pcm16Only = false;     // 16-bit streams whatever the "24 Bit Sound Card" preference says
  // A failed open of the 16-bit capture shows this text, owned by the dialog, in place of the
  // device's error text (null: the device's text).
  const char* inputOpenText16 = nullptr;
};

// Fills `frames` stereo frames of a play buffer in the open format (the
// instrument's generator with its current settings).
using InstrumentFill = void (*)(std::span<std::byte> buffer, int32_t frames, int32_t rate,
                                int32_t sampleFormat);

struct InstrumentStream {
  const InstrumentProfile* profile = nullptr;
  plat::Hwnd dialog = nullptr;
  // Windows of their own over the plot and meter statics, to draw on.
  plat::Hwnd plotArea = nullptr, inputMeterArea = nullptr, outputMeterArea = nullptr;
  plat::Image memory;          // the instrument's memory image
  bool memoryHoldsPlot = false;
  bool mixerOpened = false;    // SetupMixerLines ran for this screen
  float inputPeak1 = 0, inputPeak2 = 0, outputPeak1 = 0, outputPeak2 = 0;
  float outputMeterScale = 1.0f / 904.0f;  // of the last played block
  // The open directions.
  int32_t captureRate = 0, captureFormat = 0;  // format: kSampleFormatPcm16 or 24-in-32
  int32_t playRate = 0, playFormat = 0;
  InstrumentFill fill = nullptr;
  // A WAV replay: the file, its format, the 'data' size, blocks queued after the first two,
  // the block's bytes (its frames of the file's own frame size).
  plat::WavFile* wavFile = nullptr;
  plat::WavInfo wavInfo;
  int64_t wavDataSize = 0;
  int32_t wavBlocksPlayed = 0;
  int32_t wavBlockBytes = 0;
  bool wavEnding = false;  // the file read to its end; the last buffer still plays
  // Stream problems since the screen opened.
  uint32_t underruns = 0, overruns = 0;
  bool deviceLost = false;
};

constexpr const char* kInvalidRateText = "Invalid Sampling Rate (44.1 / 48 / 96 kHz)";
constexpr const char* kMixerErrorText =
    "GENERAL MIXER DEVICE ERROR - DETECTED INCOMPATIBILITY PROBLEM\nPlease Close The Measurement "
    "Screen And DISABLE Mixer Control\nBy Kelvanora From The Preferences Screen";
constexpr const char* kEndOfFileText = "END OF FILE";
constexpr float kMeter16 = 1.0f / 904.0f;
constexpr float kMeter24Playback = 1.0f / 59136000.0f;

// The capture and playback buffers of the instruments (made once, kept for the run).
std::span<std::byte> InstrumentCaptureBuffer(int32_t which);  // 1: 2,144,000 bytes; 2: 4,288,000
std::span<std::byte> InstrumentPlayBuffer(int32_t which);     // 1, 2: 2,144,000 bytes

// Screen open: the drawing windows over the plot and meter statics (a right
// click on the plot reaches the dialog), the memory image (filled with the dialog's face colour), the
// mixer when the program controls it (its failure box; the screen opens
// anyway), both flags 0, then the devices' names into the name tables and the
// title. False after "Failed on waveInGetDevCaps" / "...waveOutGetDevCaps".
bool OpenInstrumentScreen(InstrumentStream& s, const InstrumentProfile& profile, plat::Hwnd dialog);

// Capture open at the rate of `rateIndex`: nothing while capture runs; the rate
// check where the profile asks for it; the format by the 24-bit preference;
// both buffers prepared and queued, then started. A failure after the open
// closes what it opened. True when capture runs. Without `start` the buffers
// wait queued until StartInstrumentCapture: playback written in between starts
// on the same device frame as the capture.
bool OpenInstrumentCapture(InstrumentStream& s, int32_t rateIndex, bool start = true);
// The capture opened without its start begins; a failure closes it. True when it runs.
bool StartInstrumentCapture(InstrumentStream& s);

// The rate check of the playback opens; shows the message and returns false.
bool InstrumentPlaybackRateAccepted(const InstrumentStream& s, int32_t rateIndex);

// Playback of the generator: both blocks filled by `fill` and written.
bool OpenInstrumentGenerator(InstrumentStream& s, int32_t rateIndex, InstrumentFill fill);

// The WAV chooser and the layer's reader: the file opened, or null after a cancelled chooser
// or a refusal (the layer's text in a box: a warning when the file cannot be opened, a plain
// box for the others).
plat::WavFile* ChooseInstrumentWavFile(plat::WavInfo* info);

// Playback of a WAV file: the chooser (cancel: nothing changes), the layer's
// reader (its refusal text in a box; nothing opens), two blocks of the file's
// own frames, the device opened with the file's format, volume level 1 x 655 in
// both halves. True when it plays.
bool OpenInstrumentWav(InstrumentStream& s, int32_t rateIndex);

// Capture return: the buffer's frames copied out, the header queued again at
// once, the input peaks zeroed. Returns the copied frames (empty when capture
// does not run or the message is not this stream's); the instrument converts
// them, raises the peaks and calls PaintInstrumentInputMeter.
std::span<const std::byte> InstrumentCaptureReturn(InstrumentStream& s, plat::WParam wParam,
                                                   plat::LParam lParam);

// Playback return: the generator's refill or the next WAV block ("END OF FILE"
// and the playback closed after the last), the output peaks and meter, the
// header written again. Returns true when a WAV replay ended here.
bool InstrumentPlaybackReturn(InstrumentStream& s, plat::WParam wParam, plat::LParam lParam);

// Stops: capture (peaks and input meter to 0); playback (all peaks 0, the WAV
// file closed). Each does nothing while its direction is closed.
void StopInstrumentCapture(InstrumentStream& s);
void StopInstrumentPlayback(InstrumentStream& s);
// Both stops and the mixer handle: the close button, the system close and the
// dialog's destruction by the frame.
void CloseInstrumentStreams(InstrumentStream& s);
// The dialog's destruction: the streams closed and the drawing windows let go.
void ReleaseInstrumentScreen(InstrumentStream& s);

// A stream problem reported by the layer: counted in the status line; a lost
// device closes both directions and shows the layer's text once.
void InstrumentStreamProblem(InstrumentStream& s, plat::WParam wParam, plat::LParam lParam);

// Level 1 during a WAV replay: the device volume (level x 655 in both halves).
void SetInstrumentWavVolume(const InstrumentStream& s, int32_t level);
uint32_t InstrumentVolumeWord(int32_t level);

// The meters from the stored peaks.
void PaintInstrumentInputMeter(const InstrumentStream& s);
void PaintInstrumentOutputMeter(const InstrumentStream& s);

// The meter's peaks of a WAV block as the file stores it (16 or 24 packed
// bits, mono or stereo), on the 16-bit scale; a mono file shows in both.
void WavBlockPeaks(const std::byte* data, int32_t bytes, const plat::WaveFormat& format,
                   float* peak1, float* peak2);
// The peaks of a generated block in the format (16-bit or 24-in-32 units).
void GeneratedBlockPeaks(const std::byte* data, int32_t frames, int32_t sampleFormat, float* peak1,
                         float* peak2);

// The status line: "Underruns: %u, Overruns: %u".
void ShowInstrumentStatus(const InstrumentStream& s);

}  // namespace kv
