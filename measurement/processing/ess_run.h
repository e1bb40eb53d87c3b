// The sweep page's runs through the sound card: the SPL and impedance sweeps
// and the 1 kHz calibration tone, the completions that arrive as messages to
// the page, stream problems, and the processing of a capture (by the run, or
// of a capture file loaded in place of a run). Nothing of the driver's curves
// or the impulses changes before a capture is processed.
#pragma once

#include <cstdint>

#include "measurement/processing/ess_file.h"
#include "measurement/processing/ess_settings.h"
#include "platform/window.h"

namespace kv {

struct EssRunHooks {
  // After a capture was processed (or refused): meter, strip, impulse window.
  void (*processed)(plat::Hwnd page) = nullptr;
};
extern EssRunHooks EssRunEvents;

// Starts a device run of `kind`; false when a run is under way, the work
// blocks are missing or a device step failed (its message shown, nothing
// left open).
bool StartEssRun(plat::Hwnd page, EssRunKind kind);
void OnEssCaptureDone(plat::Hwnd page, plat::LParam header);
void OnEssPlayDone(plat::Hwnd page, plat::LParam header);
void OnEssStreamProblem(plat::Hwnd page);
// Closes whatever is open (the page's destruction).
void AbandonEssRun();
bool EssRunUnderWay();

// The processing of the capture in EssCaptureBuffer (32-bit words unless
// `sixteenBit`) for an SPL or impedance run: levels, deconvolution, flags,
// previews. Returns false when nothing was stored (a silent channel, a
// missing block), after its message.
bool ProcessEssCapture(EssRunKind kind, bool sixteenBit);

// A capture file's bytes checked and applied: the capture, the rate and
// length, the resistor and the factor, then the sweep regenerated and the
// capture processed as `kind`. False (nothing changed) for a file that is
// not a capture.
bool ApplyEssFile(const uint8_t* bytes, size_t size, EssRunKind kind);

// A text impulse (the numbers of a text file) as the In channel: In[i] =
// value x In gain x `inputFactor`, Ref a single Ref gain x `referenceFactor`
// at `bin`; both flags set, the meter and the previews from the array start.
void ApplyTextImpulse(const float* values, int32_t count, float inputFactor,
                      float referenceFactor, int32_t bin);

// "Use Saved Buffer" with a capture file: `path` read and checked (its
// message owned by `owner` for an unreadable file, another size or a slot
// the page cannot take), the 16-bit question asked, then ApplyEssFile. True
// once the file was applied; false (nothing changed) otherwise.
bool LoadEssCaptureFile(plat::Hwnd owner, const char* path, EssRunKind kind);

// "Use Saved Buffer" with a text file: its numbers scanned, "ImportTXTIRBox"
// shown, then ApplyTextImpulse. False (nothing changed) for an unreadable
// file, a cancel, or values that the input factor scales beyond the float
// range (refused with its message).
bool ImportEssTextImpulse(plat::Hwnd owner, const char* path);

// The slots a save writes.
EssFileSlots CurrentEssFileSlots();

inline constexpr const char* kEssBlocksMissingText =
    "Not Enough Memory For The ESS Measurement\nClose Other Screens And Open The ESS Page Again";

}  // namespace kv
