/*
 * Runs one "Start" of the BL/Cas screen on the sound card: a tone goes out while both inputs are
 * recorded, and window messages then drive the rest. A start fills the shared run state and opens
 * the devices; the input and output completions arrive separately, each clearing its own flag. The
 * input completion hands the recorded bytes to the processing and the storing, the output
 * completion frees the card. A stream problem or the screen's end closes what is still open.
 */
#include "measurement/processing/blcas_capture_run.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/wave_run.h"
#include "numerics/soundcard/sound_card.h"

namespace kv {

namespace {

// Sized for the wider format, 8 bytes a frame: 65,536 x 8 = 524,288 bytes; a 16-bit run uses the
// first 262,144.
constexpr size_t kBlCasRunBufferBytes = size_t(kBlCasBufferFrames) * 8;

struct BlCasRun {
  std::unique_ptr<uint8_t[]> play, capture;
  bool playOut = false, captureOut = false;
  bool format24 = false;
  uint32_t rate = 48000;
  int32_t skip = 0;
  WaveRunProblems problems;
  size_t recorded = 0;
};
BlCasRun g_blCasRun;

void EndBlCasPlayback() {
  CloseWaveRunOutput();
  g_blCasRun.playOut = false;
  WaveIoState.deviceBusy = 0;
}

}  // namespace

bool StartBlCasCapture(const BlCasRunView& view, float frequency) {
  // Both tests matter: if the playback completes first, deviceBusy is already 0 while the capture
  // is still out, and a new start would clear its buffer.
  if (WaveIoState.deviceBusy != 0 || BlCasCaptureUnderWay()) return false;
  const BlCasCaptureSettings settings = CurrentBlCasCaptureSettings();
  if (settings.rate != 48000 && settings.rate != 96000) {
    view.sink.Warn(kBlCasRateText);
    return false;
  }
  if (settings.skipTransitions < 0 || settings.skipTransitions > 20) {
    view.sink.Warn(kBlCasSkipText);
    return false;
  }
  BlCasRun& r = g_blCasRun;
  // Allocated at the first start and kept, so a span from LastBlCasCapture stays valid, though the
  // next start zeroes its bytes.
  if (!r.play) {
    r.play.reset(new uint8_t[kBlCasRunBufferBytes]);
    r.capture.reset(new uint8_t[kBlCasRunBufferBytes]);
  }
  // Copied so that the bytes are later read in the format they were captured in, even if the
  // preferences change meanwhile.
  r.format24 = settings.format24;
  r.rate = settings.rate;
  r.skip = settings.skipTransitions;
  r.problems = WaveRunProblems{};
  r.recorded = 0;
  const uint32_t bytes = uint32_t(kBlCasBufferFrames) * (r.format24 ? 8u : 4u);
  // The 16-bit tone fills the first half; the second plays silence.
  std::memset(r.play.get(), 0, kBlCasRunBufferBytes);
  std::memset(r.capture.get(), 0, kBlCasRunBufferBytes);
  FillBlCasTestTone(r.play.get(), frequency, r.format24 ? kBlCasBufferFrames : kBlCasAnalysedFrames);
  WaveRunRequest q;
  q.page = view.screen;
  q.rate = r.rate;
  q.format24 = r.format24 ? 1 : 0;
  q.play = r.play.get();
  q.playBytes = bytes;
  q.capture = r.capture.get();
  q.captureBytes = bytes;
  if (!OpenWaveRun(q)) return false;
  r.playOut = r.captureOut = true;
  WaveIoState.deviceBusy = 1;
  return true;
}

void OnBlCasCaptureDone(const BlCasRunView& view, plat::LParam header) {
  BlCasRun& r = g_blCasRun;
  WaveIoStateRecord& s = WaveIoState;
  // A completion for another header, or one arriving after the run was abandoned, is ignored.
  if (!r.captureOut || reinterpret_cast<const plat::WaveHeader*>(header) != &s.inputHeader1 ||
      s.waveIn == nullptr || !WaveHeaderReturned(s.inputHeader1))
    return;
  r.captureOut = false;
  const size_t recorded = std::min<size_t>(s.inputHeader1.bytesRecorded, kBlCasRunBufferBytes);
  r.recorded = recorded;
  CollectWaveRunProblems(r.problems);
  CloseWaveRunInput();
  if (r.problems.underruns != 0 || r.problems.overruns != 0) {
    EndBlCasPlayback();
    WarnLostSamples(r.problems);
    return;
  }
  // The playback may still be running here; OnBlCasPlayDone closes it. The save flags are read
  // afresh, unlike the rate and format.
  const BlCasCaptureResult result =
      ProcessBlCasCapture(r.capture.get(), recorded, r.rate, r.format24, r.skip);
  StoreBlCasCapture(result, CurrentBlCasCaptureSettings(), view.screen, view.meter, view.sink);
}

void OnBlCasPlayDone(plat::LParam header) {
  BlCasRun& r = g_blCasRun;
  if (!r.playOut || reinterpret_cast<const plat::WaveHeader*>(header) != &WaveIoState.outputHeader1 ||
      WaveIoState.waveOut == nullptr || !WaveHeaderReturned(WaveIoState.outputHeader1))
    return;
  CollectWaveRunProblems(r.problems);
  EndBlCasPlayback();
}

void OnBlCasStreamProblem() {
  if (!BlCasCaptureUnderWay()) return;
  CollectWaveRunProblems(g_blCasRun.problems);
  if (!WaveRunDeviceLost()) return;  // an underrun or overrun refuses the capture when it arrives
  AbandonBlCasCapture();
  WarnWaveResult(plat::WaveError::DeviceLost, true);
}

void AbandonBlCasCapture() {
  CloseWaveRunInput();
  g_blCasRun.captureOut = false;
  if (g_blCasRun.playOut) EndBlCasPlayback();
}

bool BlCasCaptureUnderWay() { return g_blCasRun.captureOut || g_blCasRun.playOut; }

std::span<const uint8_t> LastBlCasCapture() {
  if (!g_blCasRun.capture) return {};
  return {g_blCasRun.capture.get(), g_blCasRun.recorded};
}

}  // namespace kv
