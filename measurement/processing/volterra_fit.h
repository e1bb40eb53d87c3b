// The Volterra screen's harmonic fits: "Fit F2" varies b1, l1 and k1, "Fit F3" varies k2, b2
// and l2 of the Volterra driver model, by the program's one rotating-coordinate search, until
// the model's second (third) harmonic level follows the measured one over the fit range.
// Each evaluation draws the model's curves and the running read-outs over the picture, so the
// user watches the fit converge. The screen's part (the final picture, Abort, the edits) stands
// above, in measurement/screens/volterra_fits.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "measurement/processing/volterra_model.h"
#include "platform/draw.h"

namespace kv {

enum class VolterraFitKind : int32_t { Second = 2, Third = 3 };

// The fits' own words beside the shared search state (which holds the three variables, their
// steps, marks, matrices and error history).
struct VolterraFitState {
  int32_t variableCount = 3;
  double bestError = 0.0;     // the lowest error of the search under way
  double currentError = 0.0;  // of the last evaluation, summed in double
  int32_t counter = 0;        // evaluations since the fit started
  int32_t running = 0;        // 1 while a fit runs; the screen refuses its other commands
};
extern VolterraFitState VolterraFit;
extern float VolterraFitTarget[kVolterraGridPoints];
extern float VolterraModelLevels[kVolterraGridPoints];

// The drawings put model level 0 at row 400 and measured level 0 at row 1098, both at 6 px per
// dB: a target this far below the measured level is met where the fitted harmonic is drawn on
// the measured curve.
constexpr float kVolterraFitTargetDb = (1098.0f - 400.0f) / 6.0f;
// The stops. The error is a sum of squared dB over the fit range's points (about 280 over 20 to
// 200 Hz): a bound of 1.0 stopped fits with 0.2 to 0.3 dB left at single points; 0.01 brings
// every point within a few hundredths of a dB at some 200 evaluations.
constexpr float kVolterraFitErrorBound = 0.01f;  // an error below it ends the fit
// The search's variables are the values in units of their start values: the first steps are
// this fraction of each, and a run has settled when every step is below the tolerance.
constexpr float kVolterraFitStartStep = 0.05f;
constexpr float kVolterraFitStepTolerance = 1e-4f;
// A settled run is followed by another from its best point while the last one lowered the
// error by more than this fraction.
constexpr double kVolterraFitRestartGain = 1e-3;
constexpr char kVolterraAbortedText[] = "Process Aborted";
constexpr char kVolterraNotConvergedText[] = "The Fit Did Not Converge";

// The three varied values as read from and written to their texts: the slots, the formats and
// the edit ids of the screen, and the start steps (times the search's scale).
struct VolterraFitVariable {
  VolterraTextSlot slot;
  const char* format;
  int32_t editId;
  float step;
};
const VolterraFitVariable* VolterraFitVariables(VolterraFitKind kind);  // three

// The texts' values of the three variables, each text read whole through its parameter's range
// (a text the range refuses reads 0).
void ReadVolterraFitVariables(VolterraFitKind kind, float* values);
// The refusal of the three values as WriteVolterraFitVariables would write them, or "": the first
// whose text in the fit's format is not a number inside its parameter's range
// (records/volterra_parameter_ranges.h), as "b1 1.2e+07 Out Of Range (...)".
std::string VolterraFitValuesFault(VolterraFitKind kind, const float* values);
// The three values into their texts in the fit's formats.
void WriteVolterraFitVariables(VolterraFitKind kind, const float* values);

// VolterraFitTarget[i] = 10 log10(r + 1e-11) + measured[i] - kVolterraFitTargetDb, r the slope
// correction's factor, measured the F2 (F3) curve of the current driver record.
void BuildVolterraFitTarget(VolterraFitKind kind);

// One evaluation at `variables` (the kind's three): the model curves and polynomials in the
// fit's pens (the wider one when `final`), the fitted level over the drawn points and over
// the whole fit range [from, to) clamped to the grid, the double error over that range into
// VolterraFit.currentError, the counter, and the eight read-outs at x = 680, each clearing
// what a longer text of the evaluation before left beside it (not when `final`: the finish
// draws on a freshly painted picture). Returns 0.
int32_t StepVolterraFit(VolterraFitKind kind, plat::Dc& dc, const float* variables, int32_t from,
                        int32_t to, bool final);
// The same at the shared search state's variables.
int32_t StepVolterraSecondHarmonicFit(plat::Dc& dc, int32_t from, int32_t to, int32_t final);
int32_t StepVolterraThirdHarmonicFit(plat::Dc& dc, int32_t from, int32_t to, int32_t final);

enum class VolterraFitEnd : int32_t {
  Finished,      // an error below its bound or settled: the best point is in the variables
  Aborted,       // `aborted` said so between trials
  NotConverged,     // the evaluation cap was reached
  NoState,          // the search state is not allocated
  NoMeasuredPoint,  // the fit range holds no measured point of the harmonic: nothing ran
  OutsideRange,     // finished at a point a parameter's range refuses (VolterraFitValuesFault)
};

struct VolterraFitHooks {
  // Between trials: the screen handles its pending messages; true ends the fit as aborted.
  std::function<bool()> aborted;
  // After every evaluation of the search, VolterraFit updated.
  std::function<void(const VolterraFitState&)> afterEvaluation;
};

// Whether the driver record's F2 (F3) holds a measured point (a level other than the 0 of a
// point no sweep reached) in the grid range [from, to).
bool VolterraFitRangeMeasured(VolterraFitKind kind, int32_t from, int32_t to);

// The search of one fit from the texts' values, refused (nothing evaluated) when the range
// holds no measured point: target built, each variable in units of its start value, steps
// kVolterraFitStartStep, success x 3, failure x -0.5, each new direction orthogonal to the one
// before it, a stage without move restarting with doubled steps. "Fit F3" never evaluates k2
// below 0 or b2 above 0 (such a trial fails and goes back). A run ends below the error bound
// or settled (every step below the tolerance), and a settled run is followed by another from
// its best point while it still gained; the cap over all runs ends the fit as not converged.
// The variables of the search state end at the best point (as values); a fit that finished
// there with a value its parameter's range refuses ends as OutsideRange, for the caller not to
// write it.
VolterraFitEnd RunVolterraFitSearch(VolterraFitKind kind, plat::Dc& dc, int32_t from, int32_t to,
                                    const VolterraFitHooks& hooks);

}  // namespace kv
