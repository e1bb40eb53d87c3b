// The program's one rotating-coordinate search over the shared OptimizerState, used by every
// fit and optimizer: it steps along n orthonormal directions (in units of the variables'
// start steps), growing a step that lowers the error (by the caller's success factor) and
// reversing and shrinking one that does not (the failure factor); once every direction has
// failed after a success, or every step has shrunk below a tolerance relative to its
// variable, the directions turn towards the stage's move (by the caller's rotation), and the
// next stage's steps begin at the start steps or sized by that move. A stage that did not
// move at all restarts the search from its point with doubled steps. The search has
// converged when a whole stage (one set of directions, begun with the start steps) brought
// no improvement and every step has shrunk below that tolerance. It also ends when an error
// falls below the caller's bound, when the best error stops falling from stage to stage
// (relative to its value), at an evaluation cap, after a run of errors that are not numbers,
// on an abort or when an evaluation says stop; it always leaves the best point found in x
// and says why it ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/optimizer_state.h"

namespace kv {

// How the directions turn towards a stage's move.
enum class RosenbrockRotation : int32_t {
  // Every new direction orthogonalised against all earlier ones; a direction
  // that did not move keeps an old direction.
  GramSchmidt,
  // Row j of the move (x - x0 in its components j..n-1) with only the
  // previous new direction projected out; a zero length anywhere restarts the
  // stage from the axes with doubled steps.
  PreviousOnly,
};

// What a caller decides; the search itself is the same for every caller.
struct RosenbrockSettings {
  int32_t variables = 4;
  // The start step of each variable (`variables` values), or, when null, `baseStep` for
  // every one; doubled at every restart.
  const float* initialSteps = nullptr;
  float baseStep = 0.0f;
  float errorBound = 1.0f;  // a trial's error below it ends the search
  // The bound at a restart's evaluation; none: errorBound.
  std::optional<float> restartErrorBound;
  // The best error's history (h0, h1, h2: its value at the end of the last three stages) is
  // flat when (h0 - h1)^2 + (h1 - h2)^2 < historyThreshold * h2^2; 0: never.
  double historyThreshold = 1e-12;
  // A sweep without an improvement while every step, along every variable, is below
  // stepTolerance x max(|variable|, |its start step|) ends the stage: converged when the
  // stage never improved, else the directions turn towards its move. 0: never.
  double stepTolerance = 1e-7;
  // A search that converged (or whose best error went flat) starts afresh from its best point,
  // on the axes with the start steps, up to this many times while each fresh start still
  // lowers the best error (by more than 1e-5 of it): a long valley the turned directions
  // left behind is searched again from where the first search ended.
  int32_t freshStarts = 0;
  // True: a stage after the first begins with steps sized by the last stage's move (0.35 of
  // its largest move along any variable, relative to that variable's start step, between 0.001
  // and 1 of the start steps), one that begins short and finds nothing is run again with the
  // start steps before the search may end, and a direction whose step shrank below the step
  // tolerance without a success has done its part in the stage. False: every stage begins
  // with the start steps, and ends only when every direction has failed after a success.
  bool stepsFromLastMove = true;
  // The evaluations a search may take, the final one included: it never takes more. A
  // restart is evaluated within it like a trial; a fresh start is begun only with room for its
  // evaluation and one sweep.
  int32_t evaluationCap = 20000;
  // This many trial errors in a row that are not numbers end the search; 0: no limit.
  int32_t nonFiniteLimit = 0;
  // True: the history starts at (1, 10, 100). False: it keeps what the last
  // search of any user left in the shared state.
  bool resetHistory = true;
  float stepGrowth = 2.0f;    // the factor of a step that lowered the error
  float stepFailure = -0.5f;  // the factor of a step that did not
  RosenbrockRotation rotation = RosenbrockRotation::GramSchmidt;
  // True: the best point is evaluated once more at the end (counted like any evaluation).
  bool finalEvaluation = true;
  // Whether a point may be evaluated; a trial it refuses fails without evaluation and goes
  // back, a start point it refuses ends the search as NotPositive (unless
  // startMustBeAllowed is false). Null: every variable above 0.
  std::function<bool(const OptimizerState&)> trialAllowed;
  bool startMustBeAllowed = true;
  // After every counted evaluation, with the count already raised.
  std::function<void(const OptimizerState&)> afterEvaluation;
  // After each restart's evaluation (the first one included), before its bound test.
  std::function<void(const OptimizerState&)> afterRestart;
  // Asked after every evaluated trial: true ends the search as Aborted.
  std::function<bool()> abortRequested;
};

enum class RosenbrockEnd : int32_t {
  Converged,    // a sweep without improvement, every step below the step tolerance
  ErrorBound,   // an error below the bound
  History,      // the best error stopped falling (relative flatness below the threshold)
  Cap,          // the evaluation cap was reached before the search converged
  // Converged (or went flat), and the cap left no room for the fresh start from the best point
  // that the settings ask for (fewer evaluations than its own and one sweep of trials).
  ConvergedNoRoom,
  NotPositive,  // the start point is not admissible: nothing ran
  NoState,      // the optimizer buffers are not allocated: nothing ran
  NonFinite,    // nonFiniteLimit errors in a row, or every error, were not numbers
  Aborted,      // abortRequested said so
  Stopped,      // an evaluation returned kEvaluationStop
};

// What `evaluate` returns.
constexpr int32_t kEvaluationDone = 0;     // state.error holds the error of state.x
constexpr int32_t kEvaluationRefused = 1;  // not evaluated; state.error as it was
constexpr int32_t kEvaluationStop = 2;     // the search ends at once (Stopped)

// `evaluate` computes the error of state.x into state.error; the search counts the
// evaluations that were done in state.count. An error that is not a number counts as a
// failure of its step. The start point is state.x[0 .. variables - 1]. After the search
// state.x holds the best point (evaluated once more when the settings say so).
RosenbrockEnd RunRosenbrockSearch(OptimizerState& state, const RosenbrockSettings& settings,
                                  const std::function<int32_t(OptimizerState&)>& evaluate);

// The flags an optimizer's screens read while its search runs: running, the abort its button
// asks for, and a quit of the program seen while messages were pumped.
struct OptimizerRunFlags {
  bool* running;
  bool* abortRequested;
  bool* quit;
};

// The search as the optimizers' screens run it: the flags set for the run (quit and abort
// cleared, running set) and cleared after it, the window messages pumped before every
// evaluation (a quit or the abort flag ends the search), and a close of the program waiting
// for the search to stop. `settings.abortRequested` is replaced.
RosenbrockEnd RunPumpedSearch(const OptimizerRunFlags& flags, OptimizerState& state,
                              RosenbrockSettings settings,
                              const std::function<int32_t(OptimizerState&)>& evaluate);

constexpr int32_t kFitEvaluationCap = 20000;

// What a network optimizer says at the end of a run that was not aborted: "Optimisation
// completed"; when the evaluation cap cut it, that it stopped there without converging; when it
// converged and the cap left no room for an escape from there, that it converged after its
// trials (" Trials" and kOptimizerNoRoomLine) and kOptimizerTryEscapeLine.
inline constexpr const char* kOptimizerNoRoomLine =
    " Trials\nThe Trial Cap Left No Room To Try An Escape From There";
inline constexpr const char* kOptimizerTryEscapeLine = "\nOptimize Again To Try One From Here";
std::string OptimizerRunEndText(RosenbrockEnd end, int32_t trials);

// The rules both network optimizers search by: one base step for every variable, success x3,
// failure x-0.5, a stop below 1.0, converged when the steps fall below 1e-5 of their values
// (or the best error stops falling by 1e-5 of itself; history reset at every start), then up
// to four fresh starts from the best point while they still lower the error, Gram-Schmidt
// rotation, the evaluation cap and a final evaluation at the best point.
constexpr double kNetworkOptimizerFlatness = 1e-10;
constexpr double kNetworkOptimizerStepTolerance = 1e-5;
constexpr int32_t kNetworkOptimizerFreshStarts = 4;
RosenbrockSettings NetworkOptimizerSearchSettings(int32_t variables, float baseStep);

}  // namespace kv
