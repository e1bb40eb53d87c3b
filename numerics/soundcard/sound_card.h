// The program-wide wave-device record that every sound-card screen uses (one
// screen at a time), and the shared helpers: closing the capture and playback
// devices, the WAV file chooser record, and the mixer set-up that makes the
// line input the recording source at full level. Messages go to the frame.
#pragma once

#include <cstdint>

#include "platform/audio.h"
#include "platform/filedialog.h"
#include "platform/mixer.h"
#include "platform/window.h"

namespace kv {

struct WaveIoStateRecord {
  plat::HWaveIn waveIn = nullptr;    // null when no capture device is open
  plat::HWaveOut waveOut = nullptr;  // null when no playback device is open
  plat::WaveFormat inputFormat16;    // the 16-bit capture format, filled at each open
  plat::WaveFormat outputFormat16;   // the 16-bit playback format
  plat::WaveHeader inputHeader1;
  plat::WaveHeader inputHeader2;
  plat::WaveHeader outputHeader1;
  plat::WaveHeader outputHeader2;
  int32_t inputRunning = 0;      // 1 while capture is open
  int32_t outputRunning = 0;     // 1 while playback is open
  int32_t deviceBusy = 0;        // a measurement run is under way
  plat::HMixer mixer = nullptr;  // opened by SetupMixerLines
  int32_t mixerDeviceCount = 0;
  int32_t mixerDeviceIndex = 0;
};

extern WaveIoStateRecord WaveIoState;

// The one record used to choose WAV files; the caller runs the chooser with
// `request` (adding its own title or initial name).
struct WaveFileDialogRecord {
  plat::FileRequest request;
  int32_t fileBufferSize = 0;  // characters of the caller's name buffer
  int32_t fileTitleSize = 0;   // characters of the caller's title buffer
  int32_t flags = 0;
};
extern WaveFileDialogRecord WaveFileDialog;

// Reset, unprepare both playback headers, close; clears `outputRunning` and
// the handle. At the first failing call its error text is shown (warning box
// "Kelvanora Message" owned by the frame) and the routine stops, leaving the
// flag set. Always 1.
int32_t CloseWaveOutDevice();
// Stop, reset, unprepare the second and then the first capture header, close;
// clears `inputRunning` and the handle. Failures as above. Always 1.
int32_t CloseWaveInDevice();

void InitWaveFileDialog(plat::Hwnd owner);

// Configures the last mixer device: on the speakers the wave output at full
// level and unmuted, on the recording input the line input selected at full
// level, the other sources at their minimum and muted. 0 on success (also
// when the machine has no mixer: nothing is done), 1 on a failure (after its
// message, where the set-up names one). A mixer opened by an earlier call is
// closed first; the one opened here stays in `WaveIoState.mixer`.
int32_t SetupMixerLines();

}  // namespace kv
