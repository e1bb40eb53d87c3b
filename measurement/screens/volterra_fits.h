// "Fit F2" and "Fit F3" of the Volterra screen on its plot window: the search of
// measurement/processing/volterra_fit.h with the screen's messages handled between trials,
// "Abort" ending the command, and the finish: the picture repainted, the fit range marked,
// the final values, the last drawing in the wider pen and the found values in the texts and
// edits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "measurement/processing/volterra_fit.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kVolterraAbortId = 10196;

// The refusal of a fit whose range [from, to) holds no measured point, naming the harmonic and
// the range's frequencies.
std::string VolterraNoMeasuredPointText(VolterraFitKind kind, int32_t from, int32_t to);

// The refusal of a fit that finished at `values` with one a parameter's range refuses: the
// texts stay as they were, and the message names the parameter, its value and its range.
constexpr char kVolterraNotWrittenText[] = "Fitted Values NOT Written";
std::string VolterraOutsideRangeText(VolterraFitKind kind, const float* values);

// Runs one fit: 0 when it finished (texts and edits of `dialog` rewritten), 1 after "Process
// Aborted", "The Fit Did Not Converge", the refusal of values outside their ranges or of a
// range without measured points (texts untouched), or when a fit is already running or the plot
// has no picture. Messages are handled normally between trials; the screen refuses its other
// commands while VolterraFitRunning() holds.
int32_t FitVolterraSecondHarmonic(plat::Hwnd dialog, plat::Hwnd plot, int32_t from, int32_t to);
int32_t FitVolterraThirdHarmonic(plat::Hwnd dialog, plat::Hwnd plot, int32_t from, int32_t to);

// The command of "Fit F2" (10193) or "Fit F3" (10197): the fit, and when it finished, the
// same fit once more from where the first ended. An abort ends the command. Returns what the
// last run returned.
int32_t RunVolterraFitCommand(VolterraFitKind kind, plat::Hwnd dialog, plat::Hwnd plot,
                              int32_t from, int32_t to);

// "Abort" (10196): the running fit ends at its next trial.
void AbortVolterraFit();
bool VolterraFitRunning();

// Called after every evaluation of a running fit (tests, progress).
extern std::function<void(const VolterraFitState&)> VolterraFitEvaluated;

}  // namespace kv
