// The sound-card side of a measurement run, shared by the MLS, sweep and
// Volterra pages: opening playback and capture in order with one buffer each
// way (or two alternating buffers each way for a continuous stream), counting
// stream problems, and closing what is open. Messages go to a warning box
// "Kelvanora Message" owned by the frame.
#pragma once

#include <cstdint>

#include "platform/audio.h"
#include "platform/window.h"

namespace kv {

struct WaveRunRequest {
  plat::Hwnd page = nullptr;  // receives the completions
  uint32_t rate = 48000;
  int32_t format24 = 0;  // 1: 24 valid bits in 32-bit words
  uint8_t* play = nullptr;
  uint32_t playBytes = 0;
  uint8_t* capture = nullptr;
  uint32_t captureBytes = 0;
  // A continuous stream's second buffers (headers 2 of WaveIoState), of the
  // same sizes; null for a single buffer each way.
  uint8_t* play2 = nullptr;
  uint8_t* capture2 = nullptr;
  // Appended to the error text when the capture buffer cannot be queued.
  const char* addBufferSuffix = " 7";
};

// Opens playback, prepares its header(s), opens capture, prepares, queues
// and starts it, then writes the playback; true when all of that worked. A
// failing step shows its error text and closes whatever was opened.
bool OpenWaveRun(const WaveRunRequest& request);

// Stop, reset, unprepare (both headers) and close the capture (playback)
// side, when open; no messages.
void CloseWaveRunInput();

// Whether a completion names a header the device has finished with. A completion
// posted by an earlier stream (its reset returned the headers that a new run has
// queued again since) finds its header queued: it is not the current run's.
inline bool WaveHeaderReturned(const plat::WaveHeader& header) {
  const uint32_t flags = header.flags.load();
  return (flags & plat::kWaveHeaderInQueue) == 0 && (flags & plat::kWaveHeaderDone) != 0;
}
void CloseWaveRunOutput();

// The end of a run that reports: every reset, unprepare and close of both
// sides is run whatever the others return, both handles end null, and the
// first failing call's error text is shown. Returns that call's result (0
// when all worked).
plat::WaveResult CloseWaveRunReporting();

// Underruns and overruns of the open streams, kept as the largest seen.
struct WaveRunProblems {
  uint32_t underruns = 0;
  uint32_t overruns = 0;
};
void CollectWaveRunProblems(WaveRunProblems& problems);
// True when an open stream reports its device lost.
bool WaveRunDeviceLost();

// The warning of a failed wave call.
void WarnWaveResult(plat::WaveResult result, bool input, const char* suffix = "");
// "The Sound Card Lost Samples During The Measurement ..." of the problems,
// with the page's second line ("Nothing Was Stored: Measure Again" unless
// the page keeps what it measured before the loss).
void WarnLostSamples(const WaveRunProblems& problems,
                     const char* secondLine = "Nothing Was Stored: Measure Again");

}  // namespace kv
