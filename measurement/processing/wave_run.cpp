/*
 * Runs one playback and one capture stream over the shared WaveIoState. Opening has the capture
 * queued and running before anything is played, and a failing step closes what is open and warns.
 * Lost samples and a lost device can only be asked for while the handles are open, so that has to
 * happen before closing. The silent closers and the reporting one both null the handles, so
 * closing again does nothing.
 */
#include "measurement/processing/wave_run.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "numerics/soundcard/sound_card.h"
#include "platform/msgbox.h"
#include "store/preferences.h"

namespace kv {

namespace {

void Warn(const std::string& text) {
  plat::MessageBox(plat::FindWindow("Frame"), text, "Kelvanora Message", plat::MbIcon::Warning);
}

// Clears the flags of an earlier run; an old done or prepared bit could otherwise be taken for
// this run's.
void PrepareHeader(plat::WaveHeader& h, uint8_t* data, uint32_t bytes) {
  h.data = reinterpret_cast<char*>(data);
  h.bufferLength = bytes;
  h.bytesRecorded = 0;
  h.user = 0;
  h.flags.store(0);
  h.loops = 1;
}

bool Prepared(const plat::WaveHeader& h) {
  return (h.flags.load() & plat::kWaveHeaderPrepared) != 0;
}

// True while the open run streams through both headers of each side; a
// single-buffer run leaves the second headers to whoever used them last.
bool WaveRunTwoBuffers = false;

// Gives 0 when there is nothing to unprepare, so a single-buffer run does not count as a failure.
plat::WaveResult UnprepareSecondInput(WaveIoStateRecord& s) {
  return WaveRunTwoBuffers && Prepared(s.inputHeader2)
             ? plat::WaveInUnprepareHeader(s.waveIn, &s.inputHeader2)
             : 0;
}
plat::WaveResult UnprepareSecondOutput(WaveIoStateRecord& s) {
  return WaveRunTwoBuffers && Prepared(s.outputHeader2)
             ? plat::WaveOutUnprepareHeader(s.waveOut, &s.outputHeader2)
             : 0;
}

}  // namespace

void WarnWaveResult(plat::WaveResult result, bool input, const char* suffix) {
  char text[128];
  if (input)
    plat::WaveInGetErrorText(result, text, sizeof text);
  else
    plat::WaveOutGetErrorText(result, text, sizeof text);
  Warn(std::string(text) + suffix);
}

void WarnLostSamples(const WaveRunProblems& p, const char* secondLine) {
  char text[256];
  std::snprintf(text, sizeof text,
                "The Sound Card Lost Samples During The Measurement (Underruns %u, Overruns "
                "%u)\n%s",
                p.underruns, p.overruns, secondLine);
  Warn(text);
}

void CloseWaveRunInput() {
  WaveIoStateRecord& s = WaveIoState;
  if (s.waveIn == nullptr) return;
  plat::WaveInStop(s.waveIn);
  // The reset hands back headers that are still queued, so it comes before they are unprepared and
  // the device is closed.
  plat::WaveInReset(s.waveIn);
  plat::WaveInUnprepareHeader(s.waveIn, &s.inputHeader1);
  UnprepareSecondInput(s);
  plat::WaveInClose(s.waveIn);
  s.waveIn = nullptr;
  s.inputRunning = 0;
}

void CloseWaveRunOutput() {
  WaveIoStateRecord& s = WaveIoState;
  if (s.waveOut == nullptr) return;
  plat::WaveOutReset(s.waveOut);
  plat::WaveOutUnprepareHeader(s.waveOut, &s.outputHeader1);
  UnprepareSecondOutput(s);
  plat::WaveOutClose(s.waveOut);
  s.waveOut = nullptr;
  s.outputRunning = 0;
}

// Keeps the larger figure instead of a sum, so repeated polling does not count the same loss
// twice: 2 underruns on capture and 5 on playback give 5. A stream that is closed, or whose status
// call fails, leaves the figures as they are.
void CollectWaveRunProblems(WaveRunProblems& p) {
  plat::WaveStreamStatus st;
  if (WaveIoState.waveIn != nullptr && plat::WaveInGetStatus(WaveIoState.waveIn, &st) == 0) {
    p.overruns = std::max(p.overruns, st.overruns);
    p.underruns = std::max(p.underruns, st.underruns);
  }
  if (WaveIoState.waveOut != nullptr && plat::WaveOutGetStatus(WaveIoState.waveOut, &st) == 0) {
    p.underruns = std::max(p.underruns, st.underruns);
    p.overruns = std::max(p.overruns, st.overruns);
  }
}

// A status call that fails is not taken as a lost device.
bool WaveRunDeviceLost() {
  plat::WaveStreamStatus in, out;
  return (WaveIoState.waveIn != nullptr && plat::WaveInGetStatus(WaveIoState.waveIn, &in) == 0 &&
          in.deviceLost) ||
         (WaveIoState.waveOut != nullptr &&
          plat::WaveOutGetStatus(WaveIoState.waveOut, &out) == 0 && out.deviceLost);
}

plat::WaveResult CloseWaveRunReporting() {
  WaveIoStateRecord& s = WaveIoState;
  plat::WaveResult first = 0;
  bool firstInput = false;
  // The wave call is an argument and has run before keep looks at its result, so an earlier
  // failure does not skip a later step. The side is remembered because input and output errors are
  // looked up separately.
  auto keep = [&](plat::WaveResult r, bool input) {
    if (r != 0 && first == 0) {
      first = r;
      firstInput = input;
    }
  };
  if (s.waveOut != nullptr) {
    keep(plat::WaveOutReset(s.waveOut), false);
    if (Prepared(s.outputHeader1))
      keep(plat::WaveOutUnprepareHeader(s.waveOut, &s.outputHeader1), false);
    keep(UnprepareSecondOutput(s), false);
    keep(plat::WaveOutClose(s.waveOut), false);
    s.waveOut = nullptr;
    s.outputRunning = 0;
  }
  if (s.waveIn != nullptr) {
    keep(plat::WaveInStop(s.waveIn), true);
    keep(plat::WaveInReset(s.waveIn), true);
    keep(UnprepareSecondInput(s), true);
    if (Prepared(s.inputHeader1)) keep(plat::WaveInUnprepareHeader(s.waveIn, &s.inputHeader1), true);
    keep(plat::WaveInClose(s.waveIn), true);
    s.waveIn = nullptr;
    s.inputRunning = 0;
  }
  // Shown only after both sides are closed, so no stream is left open behind the box.
  if (first != 0) WarnWaveResult(first, firstInput);
  return first;
}

bool OpenWaveRun(const WaveRunRequest& q) {
  const plat::WaveFormat format =
      q.format24 != 0 ? plat::MakePcm24In32Format(2, q.rate) : plat::MakePcm16Format(2, q.rate);
  WaveIoStateRecord& s = WaveIoState;
  // The 16-bit format is recorded even when the streams open with the 24-bit one.
  s.outputFormat16 = plat::MakePcm16Format(2, q.rate);
  s.inputFormat16 = s.outputFormat16;
  // Usable from any step below, because the closing functions skip a side whose handle is null.
  auto fail = [](plat::WaveResult r, bool input, const char* suffix = "") {
    CloseWaveRunInput();
    CloseWaveRunOutput();
    WarnWaveResult(r, input, suffix);
    return false;
  };
  plat::WaveResult r = plat::WaveOutOpen(&s.waveOut, Preferences.waveOutDevice, &format, q.page);
  if (r != 0) {
    // The null tells the closing functions that there is no stream here to reset or close.
    s.waveOut = nullptr;
    return fail(r, false);
  }
  s.outputRunning = 1;
  // A second buffer given for one side alone is ignored; streaming needs both.
  const bool two = q.play2 != nullptr && q.capture2 != nullptr;
  WaveRunTwoBuffers = two;
  PrepareHeader(s.outputHeader1, q.play, q.playBytes);
  if ((r = plat::WaveOutPrepareHeader(s.waveOut, &s.outputHeader1)) != 0) return fail(r, false);
  if (two) {
    PrepareHeader(s.outputHeader2, q.play2, q.playBytes);
    if ((r = plat::WaveOutPrepareHeader(s.waveOut, &s.outputHeader2)) != 0) return fail(r, false);
  }
  r = plat::WaveInOpen(&s.waveIn, Preferences.waveInDevice, &format, q.page);
  if (r != 0) {
    s.waveIn = nullptr;
    return fail(r, true);
  }
  s.inputRunning = 1;
  PrepareHeader(s.inputHeader1, q.capture, q.captureBytes);
  if ((r = plat::WaveInPrepareHeader(s.waveIn, &s.inputHeader1)) != 0) return fail(r, true);
  if ((r = plat::WaveInAddBuffer(s.waveIn, &s.inputHeader1)) != 0)
    return fail(r, true, q.addBufferSuffix);
  if (two) {
    PrepareHeader(s.inputHeader2, q.capture2, q.captureBytes);
    if ((r = plat::WaveInPrepareHeader(s.waveIn, &s.inputHeader2)) != 0) return fail(r, true);
    if ((r = plat::WaveInAddBuffer(s.waveIn, &s.inputHeader2)) != 0)
      return fail(r, true, q.addBufferSuffix);
  }
  // Capture starts before playback is written, so that the beginning of the played signal is not
  // missed.
  if ((r = plat::WaveInStart(s.waveIn)) != 0) return fail(r, true);
  if ((r = plat::WaveOutWrite(s.waveOut, &s.outputHeader1)) != 0) return fail(r, false);
  // Queued behind the first block, so playback has something to go on with when that one ends.
  if (two && (r = plat::WaveOutWrite(s.waveOut, &s.outputHeader2)) != 0) return fail(r, false);
  return true;
}

}  // namespace kv
