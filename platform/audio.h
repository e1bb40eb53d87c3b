// The sound card: capture (wave-in) and playback (wave-out) devices listed by
// index, streams opened on them with a sample format, buffers queued and each
// finished buffer reported to the owning window as a message on the
// user-interface thread. Two back ends: the machine's cards through PortAudio,
// and the virtual loopback device (last in both lists) that simulates a device
// under test. All functions are for the user-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window.h"

namespace plat {

// ---- Results and error texts ---------------------------------------------

using WaveResult = uint32_t;
namespace WaveError {
inline constexpr WaveResult Ok = 0;
inline constexpr WaveResult Unspecified = 1;    // the host reported an error
inline constexpr WaveResult BadDeviceId = 2;    // device index out of range
inline constexpr WaveResult Allocated = 4;      // device already in use by this program
inline constexpr WaveResult InvalidHandle = 5;  // null or closed handle
inline constexpr WaveResult NoDriver = 6;       // the sound system could not be started
inline constexpr WaveResult NoMemory = 7;       // a queue is full
inline constexpr WaveResult InvalidParam = 11;  // null pointer, empty buffer
inline constexpr WaveResult BadFormat = 32;     // format not supported by the device
inline constexpr WaveResult StillPlaying = 33;  // buffers still queued
inline constexpr WaveResult Unprepared = 34;    // header not prepared
inline constexpr WaveResult DeviceLost = 40;    // the device went away while streaming
}  // namespace WaveError

// Writes the text of a result into text (at most size bytes with the NUL).
// The input and output variants differ only in the words of a few texts.
void WaveInGetErrorText(WaveResult result, char* text, uint32_t size);
void WaveOutGetErrorText(WaveResult result, char* text, uint32_t size);

// ---- Formats ---------------------------------------------------------------

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// The stream format, with the fields of a WAV 'fmt ' chunk. Supported: PCM
// with 16 or 24 (packed) bits, and 32-bit containers (PCM or extensible) whose
// valid bits (24 or 32) sit in the upper part of the container. Capture takes
// 1 or 2 channels, playback 1 to 8.
struct WaveFormat {
  uint16_t formatTag = kWaveFormatPcm;
  uint16_t channels = 2;
  uint32_t samplesPerSec = 48000;
  uint32_t avgBytesPerSec = 4 * 48000;
  uint16_t blockAlign = 4;
  uint16_t bitsPerSample = 16;       // container bits
  uint16_t validBitsPerSample = 16;  // extensible only; PCM: equals bitsPerSample
  // Extensible only: the speakers of the channels, as a caller's record carries
  // them. The back ends ignore it.
  uint32_t channelMask = 0;
};

WaveFormat MakePcm16Format(uint16_t channels, uint32_t rate);
// 24 valid bits in 32-bit containers, extensible tag.
WaveFormat MakePcm24In32Format(uint16_t channels, uint32_t rate);

// The rates of `SampleRateIndex` 0..7; out of range gives 0.
inline constexpr std::array<uint32_t, 8> kSampleRates = {11025, 12000, 22050, 24000,
                                                         44100, 48000, 96000, 192000};
uint32_t SampleRateOfIndex(int32_t index);

// ---- Buffers ----------------------------------------------------------------

enum WaveHeaderFlags : uint32_t {
  kWaveHeaderDone = 1,      // the device finished with the buffer
  kWaveHeaderPrepared = 2,  // prepared on a stream
  kWaveHeaderInQueue = 16,  // queued on a stream; the device owns it
};

// One buffer of a stream. The caller owns the header and its data and keeps
// both alive while the header is prepared. From the moment it is queued until
// its message arrives (or a reset returns it), the device owns the data and the
// caller must not touch it. `flags` may be read at any time.
struct WaveHeader {
  char* data = nullptr;
  uint32_t bufferLength = 0;   // bytes
  uint32_t bytesRecorded = 0;  // capture: bytes filled when it came back
  uintptr_t user = 0;
  std::atomic<uint32_t> flags{0};  // WaveHeaderFlags
  uint32_t loops = 0;              // kept for the callers; the buffer plays once
};

// ---- Devices ---------------------------------------------------------------

struct WaveDeviceCaps {
  char name[128] = {};
  int32_t channels = 0;  // the device's channel count for this direction
};

inline constexpr const char* kVirtualLoopbackName = "Kelvanora Virtual Loopback";

int32_t WaveInDeviceCount();
int32_t WaveOutDeviceCount();
WaveResult WaveInGetCaps(int32_t device, WaveDeviceCaps* caps);
WaveResult WaveOutGetCaps(int32_t device, WaveDeviceCaps* caps);
// Index of the virtual loopback device in each list (always the last).
int32_t VirtualLoopbackInDevice();
int32_t VirtualLoopbackOutDevice();
// Scans the machine's devices again (a sound server started later shows up).
// Does nothing and returns false while any stream is open, and for the rest
// of the run once a stream on a lost device had to be left running (a device
// lost with its JACK server is closed, and a new server is found).
bool RefreshWaveDevices();
// Stops the machine's sound system (the program's teardown; a test before it
// stops a sound server it started). The lists are scanned again at their
// next use. The same conditions as for RefreshWaveDevices apply.
bool ReleaseWaveDevices();

// ---- Streams ----------------------------------------------------------------

struct WaveInTag;
struct WaveOutTag;
// Opaque: a handle names an open stream and is never given to another stream in
// the same run, so a message a closed stream posted never passes for one of a
// stream opened after it.
using HWaveIn = WaveInTag*;
using HWaveOut = WaveOutTag*;

// The owner receives Msg::WaveInData or Msg::WaveOutDone with wParam = the
// stream handle and lParam = the WaveHeader*, in the order the buffers
// finished, on the user-interface thread. A stream problem (an underrun, an
// overrun, a lost device) is reported once per occurrence with
// kMsgWaveProblem, wParam = the handle, lParam = 1 for capture, 0 for
// playback; WaveInGetStatus/WaveOutGetStatus give the counts.
inline constexpr Message kMsgWaveProblem = 0x005F;

// Capture and playback opened on the same device (same rate) run on one
// clock: when both are open before either starts, the first captured frame and
// the first played frame are the same device frame, and they stay so. A
// direction whose partner is open but idle waits for it for a quarter second
// (the virtual device in fast mode waits without limit), so that input start
// and output write issued one after the other start together.
WaveResult WaveInOpen(HWaveIn* handle, int32_t device, const WaveFormat* format, Hwnd owner);
WaveResult WaveInPrepareHeader(HWaveIn handle, WaveHeader* header);
WaveResult WaveInUnprepareHeader(HWaveIn handle, WaveHeader* header);  // StillPlaying if queued
WaveResult WaveInAddBuffer(HWaveIn handle, WaveHeader* header);
WaveResult WaveInStart(HWaveIn handle);
// Stops recording; a partly filled buffer comes back with what it holds, the
// others stay queued.
WaveResult WaveInStop(HWaveIn handle);
// Stops recording and returns every queued buffer (each with its message).
WaveResult WaveInReset(HWaveIn handle);
// StillPlaying while buffers are queued. Messages of returned buffers are all
// posted before it returns; no thread of the stream is left.
WaveResult WaveInClose(HWaveIn handle);

WaveResult WaveOutOpen(HWaveOut* handle, int32_t device, const WaveFormat* format, Hwnd owner);
WaveResult WaveOutPrepareHeader(HWaveOut handle, WaveHeader* header);
WaveResult WaveOutUnprepareHeader(HWaveOut handle, WaveHeader* header);
// Queues the buffer; playback begins with the first buffer written.
WaveResult WaveOutWrite(HWaveOut handle, WaveHeader* header);
// Stops playback and returns every queued buffer.
WaveResult WaveOutReset(HWaveOut handle);
WaveResult WaveOutClose(HWaveOut handle);
// Volume word: low half left, high half right, 0..0xFFFF (0xFFFF = unchanged).
WaveResult WaveOutSetVolume(HWaveOut handle, uint32_t volume);
WaveResult WaveOutGetVolume(HWaveOut handle, uint32_t* volume);

struct WaveStreamStatus {
  uint32_t underruns = 0;  // playback: the device or the queue ran dry mid-stream
  uint32_t overruns = 0;   // capture: frames lost (host overflow, no buffer queued)
  bool deviceLost = false;
  uint64_t framesDone = 0;  // frames played or captured since open
};
WaveResult WaveInGetStatus(HWaveIn handle, WaveStreamStatus* status);
WaveResult WaveOutGetStatus(HWaveOut handle, WaveStreamStatus* status);

// ---- The virtual loopback device -------------------------------------------

// The simulated device under test between the played signal x (playback
// channel 0) and the capture's measurement channel (right):
//   y[n] = gain * sum_k fir[k] * p(x[n - delay - k]) + noise[n]
//   p(x) = polynomial[0] + polynomial[1] x + polynomial[2] x^2 + ...
// with x and y in full-scale units (1.0 = the largest sample). The reference
// channel (left) is x itself, or as `leftChannel` says. A capture sample is
// rounded and clipped to its format. Settings take effect for the next stream
// opened on the device.
enum class VirtualLeftChannel : uint8_t {
  Played,  // the played signal x (a measurement's reference)
  Device,  // y, as on the right: a stereo device under test
  Silent,  // nothing connected
};
// A moving-coil driver with large-signal non-linearities, in place of the
// polynomial and the FIR when `on`. State: excursion x (m), velocity v (m/s),
// coil current i (A); input volts u = sample x voltsPerFullScale, held over the
// sample's period:
//   BL(x) = bl0 + b1 x + b2 x^2   K(x) = k0 + k1 x + k2 x^2
//   Le(x) = le0 + l1 x + l2 x^2 (not below le0 / 10)
//   d(Le(x) i)/dt = u - re i - BL(x) v
//   mms dv/dt     = BL(x) i - rms v - K(x) x + 1/2 i^2 dLe/dx
// integrated by classic fourth-order Runge-Kutta over VirtualDriverSubsteps
// equal substeps per device sample; the measured sample is v, dv/dt or x at
// the end of the sample times outputScale.
enum class VirtualDriverOutput : uint8_t { Velocity, Acceleration, Excursion };
struct VirtualLargeSignalDriver {
  bool on = false;
  double re = 6.2;                      // ohm
  double le0 = 0.35e-3, l1 = 0, l2 = 0;  // H, H/m, H/m^2
  double bl0 = 10.0, b1 = 0, b2 = 0;    // T m, T, T/m
  double k0 = 3000.0, k1 = 0, k2 = 0;   // N/m, N/m^2, N/m^3
  double mms = 0.03, rms = 3.0;         // kg, N s/m
  double voltsPerFullScale = 20.0;
  VirtualDriverOutput output = VirtualDriverOutput::Acceleration;
  double outputScale = 1.0 / 1500.0;  // full-scale units per m/s, m/s^2 or m
};

// Substeps per device sample: the electrical time constant le0 / re spans at
// least four substeps (at least 1).
int32_t VirtualDriverSubsteps(const VirtualLargeSignalDriver& driver, uint32_t rate);

// The driver's integration from rest, one device sample per call.
class VirtualDriverModel {
 public:
  VirtualDriverModel(const VirtualLargeSignalDriver& driver, uint32_t rate);
  // Advances one sample with the played full-scale value held; returns the
  // measured full-scale value.
  double Next(double played);
  double x() const { return x_; }
  double v() const { return v_; }
  double i() const { return i_; }

 private:
  struct Rates {
    double dx, dv, di;
  };
  Rates Derivatives(double x, double v, double i, double u) const;

  VirtualLargeSignalDriver d_;
  double h_ = 0.0;
  int32_t substeps_ = 1;
  double x_ = 0.0, v_ = 0.0, i_ = 0.0;
};

// The presets laid out at each stream's own rate.
enum class VirtualRateDesign : uint8_t {
  None,
  Woofer,
  Resonance,
  Reverb,
  Driver180,
  Driver180Box,
  Driver180Filled,
};

struct VirtualDutSettings {
  static constexpr int32_t kMaxFirTaps = 16384;
  static constexpr int32_t kMaxDelay = 192000;  // samples
  static constexpr int32_t kPolynomialTerms = 6;
  double gain = 1.0;
  int32_t delaySamples = 0;
  int32_t firTaps = 1;  // 1..kMaxFirTaps
  std::array<float, kMaxFirTaps> fir = {1.0f};
  std::array<double, kPolynomialTerms> polynomial = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
  double noiseRms = 0.0;  // Gaussian, full-scale units
  uint64_t noiseSeed = 1;
  // Faults the screens must survive, at a device frame counted from the
  // stream's first frame (-1: never). An underrun or an overrun is reported
  // once, as a real card reports it; a lost device stops moving frames and
  // reports the loss; a dead measurement channel (a pulled cable) captures
  // exact zeros from its frame on.
  int64_t underrunAtFrame = -1;
  int64_t overrunAtFrame = -1;
  int64_t lostAtFrame = -1;
  int64_t deadChannelFromFrame = -1;
  // Opening the capture or the playback side fails with this result (0: opens).
  uint32_t failInputOpen = 0;
  uint32_t failOutputOpen = 0;
  VirtualLeftChannel leftChannel = VirtualLeftChannel::Played;
  // The loudspeaker stands on the simulated turntable: when the device's clock starts (the
  // first of its streams opens), the FIR becomes the piston's response (PistonFir) at the
  // angle the simulated turntable controller has reached, at the stream's rate.
  bool pistonOnTurntable = false;
  // The left channel's played signal (leftChannel Played) lags by this many samples, as a
  // card's converters delay both inputs alike (0..kMaxDelay).
  int32_t referenceDelaySamples = 0;
  // With taps (1..kMaxFirTaps) the left channel's played signal passes through this FIR
  // instead of the lag: a jig's reference path (0: the lag alone).
  int32_t referenceFirTaps = 0;
  std::array<float, kMaxFirTaps> referenceFir = {};
  // The preset whose FIR (with its delays) a stream opened on the device lays out anew at the
  // stream's rate (DesignVirtualDutAtRate); None keeps the FIR as it is.
  VirtualRateDesign rateDesign = VirtualRateDesign::None;
  // The large-signal driver in place of polynomial and FIR (gain and noise
  // still apply, the delay does not).
  VirtualLargeSignalDriver driver;
  // A line-in source: interleaved stereo values (left, right) in full-scale
  // units, captured in place of the loop-back from the capture's first frame
  // on and followed by silence. Empty or null: the loop-back as above.
  std::shared_ptr<const std::vector<double>> lineIn;
  // The played tap: the first playedTapFrames frames of every playback channel
  // (up to 8), from the playback's first frame on, for VirtualPlayedTap.
  int64_t playedTapFrames = 0;
};

// The played tap of the newest stream opened with playedTapFrames > 0: per
// playback channel, the samples played so far as the format stores them (a
// 16-bit sample, a packed 24-bit sample sign-extended, or the 32-bit word of
// a container). Empty before such a stream.
std::vector<std::vector<int32_t>> VirtualPlayedTap();

void SetVirtualDutSettings(const VirtualDutSettings& settings);
VirtualDutSettings GetVirtualDutSettings();

// A device under test of the caller's own: called on the device's clock thread
// once per block with the block's played full-scale values (channel 0) and
// the device rate; it fills `measured` (the same count) and must touch nothing
// of the program. While set, it takes the place of polynomial, FIR and driver
// (gain and noise still apply). Each stream opened afterwards runs its own copy
// of the callable, from the copy's state when the stream opened. Empty: none.
using VirtualDutProcessor =
    std::function<void(const double* played, double* measured, uint32_t frames, uint32_t rate)>;
void SetVirtualDutProcessor(VirtualDutProcessor processor);

// Named devices under test for a user without a card, chosen at start-up by
// the environment variable KELVANORA_VIRTUAL_DUT (read when the sound layer
// is first used): "identity" (the measurement channel equals the played
// signal) and "woofer" (a second-order high-pass at 60 Hz, Q 0.7, -6 dB,
// 1 ms late) and "distortion" (the woofer with y = x + 0.01 x^2 + 0.02 x^3),
// "resonance" (a 1 kHz resonance decaying with a time constant of 5 ms, gain
// about 1 at 1 kHz) and "driver-180" (the divider of a driver behind a 180 ohm
// resistor: Re 6.2 ohm, Fs 52 Hz, Qms 2.8, Qes 0.42, Vas 40 litres and a voice
// coil with losses, Z = Re + Kr w^Xr + j Ki w^Xi + Res / (1 + j Qms (f/Fs -
// Fs/f)) with Kr 0.006 ohm, Xr 0.6, Ki 0.005 H, Xi 0.7 and Res = Re Qms / Qes;
// the capture's left channel lags 64 samples, as much as the taps' lead),
// "driver-180-box" (that driver on a closed 20-litre box: Fs, Qms and Qes times
// sqrt 3) and "driver-180-filled" (the box filled: a box absorption of Q 5 in
// parallel with the mechanical losses) and "reverb" (seeded white noise
// decaying by 60 dB in 100 ms over 8,192 taps, no direct sound), "piston" (a
// rigid circular piston in a baffle standing on the simulated turntable, see
// pistonOnTurntable) and "harmonics" (no filter, gain 1, y = x + 0.05 x^2 +
// 0.03 x^3) and "driver-nonlinear" (the driver of "driver-180" with a plain
// coil of 0.35 mH on a 20 cm cone in free air with large-signal terms, see
// VirtualLargeSignalDriver and NonlinearPresetDriver; the measured signal is
// the cone's acceleration, the sound pressure) and "driver-nonlinear-velocity"
// (the same driver, the measured signal its velocity, 0.5 full scale per m/s).
// The filters of "woofer", "resonance", "reverb" and the "driver-180" presets
// are laid out at 48 kHz here and again at each stream's own rate when it opens
// (DesignVirtualDutAtRate): the woofer and the dividers hold their closed
// forms within 0.1 dB and 1 degree from 5 Hz up to 0.45 of the rate (the
// band-limited device, falling to nothing at half the rate). A divider's
// channels are both causal (the measurement its driver's minimum-phase part,
// the reference the rest's inverse, through the same low-pass), so that a
// page keeping a few samples before the reference's peak reads the divider
// between them whole. A name may end in
// ":stereo" (the left channel carries the device's output too) or ":mono" (the
// left channel is silent), for any preset. False for an unknown name (the
// settings are left as they are).
bool VirtualDutPreset(const char* name, VirtualDutSettings* settings);

// Lays the FIR of settings->rateDesign out at `rate` (its taps, their count and
// the left channel's lag or taps; nothing for None or a rate of 0).
void DesignVirtualDutAtRate(uint32_t rate, VirtualDutSettings* settings);

// The driver of "driver-nonlinear" (on, acceleration output).
VirtualLargeSignalDriver NonlinearPresetDriver();

// The piston: radius 10 cm in an infinite baffle, sound speed 344 m/s. At the
// angle theta off its axis its far-field response is D = 2 J1(x) / x with
// x = k a sin(theta), k = 2 pi f / c. PistonFir puts into the settings a
// linear-phase FIR of kPistonFirTaps taps whose response is D up to 0.42 of
// the rate, blending into 1 above it (so 0 degrees is exactly a pure delay),
// always delayed by kPistonFirDelay samples: only the magnitude (and the
// sign of D) turns with the table. The delay of the settings becomes 0.
inline constexpr double kPistonRadiusM = 0.1;
inline constexpr double kPistonSoundSpeed = 344.0;  // m/s
inline constexpr int32_t kPistonFirTaps = 2047;
inline constexpr int32_t kPistonFirDelay = (kPistonFirTaps - 1) / 2;  // samples
void PistonFir(double angleDegrees, uint32_t rate, VirtualDutSettings* settings);
inline constexpr const char* kVirtualDutVariable = "KELVANORA_VIRTUAL_DUT";

enum class VirtualPacing : uint8_t {
  RealTime,  // the device's clock follows the wall clock
  // As fast as possible: the device runs whenever every running direction has
  // a buffer queued, and waits otherwise (tests).
  AsFastAsPossible,
};
void SetVirtualPacing(VirtualPacing pacing);  // for streams opened afterwards
VirtualPacing GetVirtualPacing();
// Tests that look at a stream part way: a flowing virtual stream moves no further than
// `frames` frames from its first (rounded up to the device's block) and waits there until the
// budget is raised; a negative budget (the start) lets every stream run on.
void SetVirtualFrameBudget(int64_t frames);

}  // namespace plat
