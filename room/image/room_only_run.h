// The "Your Room" run: the level of a unit point source at the speaker, heard at the microphone
// of the room, on the 750 frequencies of the image grid, stored into one buffer of
// ImageMethodCurveStore and drawn into the "Image Method Analyser" window while it computes.
// Synchronous on the user-interface thread: it handles the queue once per frequency, so the
// control screen's "Abort" (and the frame's close) stop it within that frequency.
#pragma once

#include <complex>
#include <cstdint>

#include "platform/window.h"
#include "room/image/image_curves.h"

namespace kv {

enum ImageRunResult : int32_t {
  kImageRunDone = 0,
  kImageRunAborted = 1,  // values beyond the abort are at the floor (-160 dB)
  kImageRunRefused = 2,  // room check failed (its message shown) or no run possible: nothing changed
};

constexpr int32_t kImageAbortButton = 1004;  // "Abort" of the control screen
constexpr char kImageRunAbortedText[] = "Process Aborted!";
constexpr char kImageAnalyserTitle[] = "Image Method Analyser";

// Runs into buffer `slot` (0..9) with its five pen words and its legend, which it writes only
// once the room check of `control` has passed: then the buffer is marked used, its values are
// computed bin by bin (title "Image Method Analyser  F=%.1f"), drawn as they come when the
// analyser window is open, and its legend row drawn at the end. An abort shows
// "Process Aborted!" and leaves the bins not reached at -160 dB.
int32_t RunImageMethodRoomOnly(plat::Hwnd control, int32_t slot,
                               const float penWords[kImagePenWords], const char* legend);

// The frame both runs share once their checks have passed: buffer `slot` marked used with its
// pen words and legend, the image tables built, then for every bin j of the image grid the title,
// the Abort poll, the room factor R of SumImageSources(j) and the level of P = factors[j] R
// (R alone when `factors` is null) stored and drawn; the legend row at the end.
// kImageRunDone, or kImageRunAborted with the bins not reached at -160 dB.
int32_t RunImageCurve(int32_t slot, const float penWords[kImagePenWords], const char* legend,
                      const std::complex<double>* factors);

// The "Image Method Analyser" window when it is open, else null: the owner of the runs' warnings.
plat::Hwnd ImageAnalyserWindow();

// True while a run computes (one at a time; a run asked for meanwhile is refused).
bool ImageMethodRunning();
// Stops the run at its next frequency: the control screen's "Abort". The frame's close stops
// it too (the run holds a computation scope) and comes back once the run has ended.
void AbortImageMethodRun();

}  // namespace kv
