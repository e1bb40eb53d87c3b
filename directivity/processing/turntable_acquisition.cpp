/*
 * Brings one MLS cycle into the turntable's impulse set, from the sound card or from a saved
 * capture. Attaching comes first: it hands the MLS run its recording block and points the run's
 * hooks at the extraction and failure steps here. A live run starts and returns, and its stream
 * messages are passed on to the MLS run; a saved capture is read and processed within the call.
 * Settings, run state and impulse channels are globals shared with the MLS code, so a capture
 * file's rate and length replace the current ones.
 */
#include "directivity/processing/turntable_acquisition.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_files.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/impulse_window.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

TurntableAcquisitionHooks TurntableAcquisition;

namespace {

constexpr const char* kTitle = "Kelvanora Message";

void Warn(const std::string& text, const char* title = kTitle) {
  plat::MessageBox(FrameWindow, text, title, plat::MbIcon::Warning);
}

// Serves both as the MLS run's failure hook and as the extraction's own way out, so the page hears
// of either failure through one call.
void CycleFailed(plat::Hwnd page) {
  if (TurntableAcquisition.failed != nullptr) TurntableAcquisition.failed(page);
}

// The chooser of the saved capture; the path when one was chosen.
std::optional<std::string> ChooseSavedCapture() {
  plat::FileRequest r;
  r.owner = FrameWindow;
  r.filters = ImpulseFileFilters();
  r.initialName = ImpulseFilePath;
  r.mustExist = true;
  const std::optional<plat::FileChoice> choice = plat::ChooseOpenFile(r);
  if (!choice) return std::nullopt;
  // A cancelled chooser has already returned, so the earlier path survives it. Clearing first and
  // copying at most size - 1 characters keeps the terminating zero; a longer path is cut here but
  // returned whole.
  std::memset(ImpulseFilePath, 0, sizeof ImpulseFilePath);
  std::strncpy(ImpulseFilePath, choice->path.c_str(), sizeof ImpulseFilePath - 1);
  return choice->path;
}

}  // namespace

void AttachTurntableAcquisition(plat::Hwnd page, uint8_t* recording) {
  (void)page;
  if (recording == nullptr) {
    // The run is abandoned before its buffer is withdrawn, so that no cycle is still under way
    // when the recording pointer becomes null.
    AbandonMlsRun();
    SetMlsRecordingBuffer(nullptr);
    MlsCycle = MlsCycleHooks{};
    return;
  }
  SetMlsRecordingBuffer(recording);
  MlsCycle = MlsCycleHooks{};
  MlsCycle.processed = ExtractTurntableImpulses;
  MlsCycle.failed = CycleFailed;
  MlsCycle.singleCycle = 1;
}

int32_t StartTurntableMlsRun(plat::Hwnd page) {
  if (MlsSettings.useSavedBuffer == 1) {
    // Reading a file overwrites the rate, the length and the sums, which a cycle under way still
    // depends on.
    if (WaveIoState.deviceBusy != 0 || MlsRunUnderWay()) {
      Warn(kMlsBusyText);
      return 1;
    }
    const std::optional<std::string> path = ChooseSavedCapture();
    if (!path) {
      // With the peaks at 0, ConvertTurntableImpulseToSpl refuses to convert, although the
      // channels may still hold an earlier impulse.
      MlsRun.refPeakIndex = MlsRun.inPeakIndex = 0;
      return 1;
    }
    return ReadTurntableSavedCapture(page, path->c_str());
  }
  // The run ignores its own "Use Saved Buffer" here: the turntable reads saved captures above.
  return StartMlsRun(page, MlsRunKind::Spl, true) ? 0 : 1;
}

int32_t ReadTurntableSavedCapture(plat::Hwnd page, const char* path) {
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[kImpulseFileLargest + 1]);
  const plat::ReadResult r = plat::ReadWholeFile(path, bytes.get(), kImpulseFileLargest + 1);
  // A status other than Ok is tolerated when every byte of the file arrived.
  if (r.fileSize < 0 || (r.status != plat::FileStatus::Ok && r.bytesRead != size_t(r.fileSize))) {
    Warn(path, "Unable To Open");
    return 1;
  }
  ImpulseFileContent c;
  // Settings and sums are touched only after this check, so a refused file leaves them as they
  // were.
  if (r.fileSize != int64_t(r.bytesRead) || !ParseImpulseFile(bytes.get(), r.bytesRead, &c)) {
    Warn(kNotRecognizedText);
    return 1;
  }
  MlsSettings.sampleRate = c.sampleRate;
  MlsSettings.length = c.length;
  if (TurntableAcquisition.settingsChanged != nullptr) TurntableAcquisition.settingsChanged(page);
  // One cycle of its own: nothing of an earlier run's sums.
  const MlsWorkBuffers b = StoreMlsBuffers();
  if (b.refSum != nullptr && b.inSum != nullptr) {
    std::fill_n(b.refSum, kMlsTableValues, 0.0f);
    std::fill_n(b.inSum, kMlsTableValues, 0.0f);
  }
  // The file lacks the recording's last byte: it reads as 0.
  std::unique_ptr<uint8_t[]> recording(new uint8_t[c.recordingBytes + 1]);
  std::memcpy(recording.get(), bytes.get(), c.recordingBytes);
  recording[c.recordingBytes] = 0;
  return ProcessStoredRecording(page, recording.get(), c.recordingBytes + 1, c.format24) ? 0 : 1;
}

void OnTurntablePlaybackDone(plat::Hwnd page, plat::LParam header) {
  OnMlsPlayDone(page, header);
}

void OnTurntableCaptureDone(plat::Hwnd page, plat::LParam header) {
  OnMlsCaptureDone(page, header);
}

void OnTurntableStreamProblem(plat::Hwnd page, plat::WParam handle, plat::LParam capture) {
  OnMlsStreamProblem(page, handle, capture);
}

void ExtractTurntableImpulses(plat::Hwnd page) {
  // Released before the checks, so that a refused capture leaves the device free too.
  WaveIoState.deviceBusy = 0;
  if (MlsCaptureRefused() || ImpulseRefChannel == nullptr || ImpulseInChannel == nullptr ||
      TurntableIrSet == nullptr) {
    CycleFailed(page);
    return;
  }
  std::copy_n(ImpulseRefChannel, kTurntableIrSamples, TurntableIrSet->reference);
  // One slot per 5 degrees: 90 gives slot 18 and 360 gives slot 72.
  const int32_t slot = Turntable.runAngle / 5;
  if (Turntable.autoRunActive == 1 && slot >= 0 && slot < kTurntableIrSlots) {
    std::copy_n(ImpulseInChannel, kTurntableIrSamples, TurntableIrSet->slots[slot]);
    // The tag fingerprints the slot's samples as they stand, so it must follow the copy.
    TagTurntableSlotPlane(slot, Turntable.horizontalPlane == 1);
  }
  SetImpulseWindowTitle();
  if (plat::Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
  // Converted before `extracted`, since the conversion files its curves under the current
  // runAngle. Its result is not looked at: the hook is called after a refused conversion as well.
  if (Turntable.autoRunActive == 1) ConvertTurntableImpulseToSpl(page);
  if (TurntableAcquisition.extracted != nullptr) TurntableAcquisition.extracted(page);
}

}  // namespace kv
