// The run of the MLS page through the sound card: opening the devices in
// order, the capture and play completions (in either order: the cycle
// decision waits for both), stream problems, the processing of a capture,
// and the next cycle or the automatic conversion. Completions arrive as
// messages to the page on the user-interface thread; the page hands them on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio.h"
#include "platform/window.h"

namespace kv {

enum class MlsRunKind : int32_t { Spl, Impedance, Calibration };

// What the cycle asks of the page (installed by the page; null hooks are
// skipped).
struct MlsCycleHooks {
  // After a capture was processed: meter, impulse window title and marker.
  void (*processed)(plat::Hwnd page) = nullptr;
  // "Auto" with an SPL run: the conversion IR -> SPL.
  void (*autoConvert)(plat::Hwnd page) = nullptr;
  // Settings that a run start changed (cycle count, "Use Saved Buffer").
  void (*settingsChanged)(plat::Hwnd page) = nullptr;
  // The rate and sequence length an imported impulse file set: the page shows them and
  // brings the settings whose range the record gives inside it.
  void (*recordChanged)(plat::Hwnd page) = nullptr;
  // A started run that ended without a processed capture: lost samples or
  // a lost device, after the device's message.
  void (*failed)(plat::Hwnd page) = nullptr;
  // 1: every run is one cycle with no follow-up (the page's own lead, no
  // cycle count, no "Auto"), as the turntable page measures.
  int32_t singleCycle = 0;
};
extern MlsCycleHooks MlsCycle;

// The page's recording block (3,162,000 bytes), null while no page exists.
void SetMlsRecordingBuffer(uint8_t* recording);

// Refusals of a start.
inline constexpr const char* kMlsBusyText =
    "The Sound Card Is Busy: Please Wait Until The Measurement Under Way Has Ended";
inline constexpr const char* kMlsNoBuffersText = "The Measurement Buffers Are Not Allocated";
inline constexpr const char* kMlsNoSignalText = "The MLS Signal Could Not Be Generated";

// Starts a run: `fromButton` (the run buttons) resets the cycle counter and,
// for SPL and impedance runs, the cycle sums. Returns true when the devices
// started, or when the start waits for the last cycle's playback, which ends
// a little after its capture was processed: it is made at that playback's
// end (a start that fails then calls MlsCycle.failed). A run under way, the
// buffers missing or a signal that cannot be built refuse with a warning; a
// device that fails to open shows its error.
bool StartMlsRun(plat::Hwnd page, MlsRunKind kind, bool fromButton);

// The page's handlers of Msg::WaveInData, Msg::WaveOutDone and
// kMsgWaveProblem.
void OnMlsCaptureDone(plat::Hwnd page, plat::LParam header);
void OnMlsPlayDone(plat::Hwnd page, plat::LParam header);
void OnMlsStreamProblem(plat::Hwnd page, plat::WParam handle, plat::LParam capture);

// Processes a stored recording (`bytes` of it, the rest taken as zeros) of
// the given sample format as a capture of one cycle of the run flags in
// force, with the sequence tables of the settings' order; false when it
// was refused (no impulse then).
bool ProcessStoredRecording(plat::Hwnd page, const uint8_t* recording, size_t bytes,
                            int32_t format24);

// Closes whatever a run still has open (the page's destruction).
void AbandonMlsRun();

// True from a successful start until the capture is processed.
bool MlsDeviceBusy();
// True while a completion of the run is still out.
bool MlsRunUnderWay();
// True when the last capture was refused (no impulse was stored).
bool MlsCaptureRefused();

// Message texts.
inline constexpr const char* kMlsSilentChannelText =
    "The Measurement Channel Went Silent During The Measurement\nCheck The Cable And Measure "
    "Again";
}  // namespace kv
