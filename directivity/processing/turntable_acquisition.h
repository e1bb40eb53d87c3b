// The turntable page's measurement path: one MLS cycle through the sound card on the MLS
// page's run (the whole period played, both channels captured together, deconvolved and
// aligned behind the page's lead), then the turntable's own step: the reference impulse into
// the impulse set, during an automatic run the measurement impulse into the slot of the run's
// angle, the impulse window's title, and the conversion of that angle. "Use Saved IR" reads an
// MLS page's "*.RES" capture in place of the sound card. Interface thread; the completions
// arrive as messages to the page, which hands them on here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window.h"

namespace kv {

// What the acquisition asks of the page (installed by the page; null hooks are skipped).
struct TurntableAcquisitionHooks {
  // After each extraction (and the automatic run's conversion): the meter, the next step.
  void (*extracted)(plat::Hwnd page) = nullptr;
  // A started cycle ended without an impulse, after the device's message.
  void (*failed)(plat::Hwnd page) = nullptr;
  // The rate and length of a saved capture were taken into the settings.
  void (*settingsChanged)(plat::Hwnd page) = nullptr;
};
extern TurntableAcquisitionHooks TurntableAcquisition;

// The page's recording block (3,162,000 bytes) and the MLS run's hooks set for one cycle per
// run; `recording` null detaches: a cycle under way is abandoned (its devices closed, the
// sound card free) and the MLS run's hooks are left empty.
void AttachTurntableAcquisition(plat::Hwnd page, uint8_t* recording);

// One cycle: with "Use Saved IR" the chooser and the saved capture; else the MLS run's start
// (right after a cycle, it waits for that cycle's playback to end). 0 when a cycle started or
// a saved capture was processed; 1 when nothing was measured, each refusal with its message
// (the sound card busy, buffers or signal missing, a device's failure, a saved capture
// refused) but a cancelled chooser.
int32_t StartTurntableMlsRun(plat::Hwnd page);

// The page's handlers of the play and capture completions and of a stream problem.
void OnTurntablePlaybackDone(plat::Hwnd page, plat::LParam header);
void OnTurntableCaptureDone(plat::Hwnd page, plat::LParam header);
void OnTurntableStreamProblem(plat::Hwnd page, plat::WParam handle, plat::LParam capture);

// After the MLS run processed a capture: the reference impulse (samples 0..9999) into the set;
// during an automatic run the measurement impulse into slot runAngle / 5 when it lies in
// 0..73; the impulse window's title; then, during an automatic run, the conversion; then the
// page's `extracted`. A refused capture goes to the page's `failed` instead.
void ExtractTurntableImpulses(plat::Hwnd page);

// Reads a saved capture "*.RES" (either layout, either sample format) and processes it as a
// capture: 0 when processed; 1 when the file cannot be read (its path, "Unable To Open") or
// is no saved capture ("This File is NOT Recognized"), nothing processed then.
int32_t ReadTurntableSavedCapture(plat::Hwnd page, const char* path);

}  // namespace kv
