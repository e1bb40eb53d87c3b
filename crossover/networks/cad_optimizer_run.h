// The crossover optimizer's run and its three value sets. A run moves the picked component values
// (optimizer_packing.h) on the one rotating-coordinate search (store/rosenbrock_search.h), each
// trial evaluated by the option row's SPL evaluation (and, with the constraint, the input
// impedance; in conjugate mode the impedance alone), drawn into the "CAD Optimizer" plot and the
// page's value list, and read out on the page (controls 1500 and 1200). It ends on the best
// point. Between trials pending messages are handled as usual: the page's "Abort" ends the run
// through CadOptimizerAbortRequested. Messages are owned by the "CAD Optimizer" window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/draw.h"
#include "platform/window.h"
#include "store/optimizer_settle.h"
#include "store/rosenbrock_search.h"

namespace kv {

constexpr int32_t kCadOptimizerProgressLine = 1500;   // "Cmp = %d, Error = %.1f, ..."
constexpr int32_t kCadOptimizerImpedanceLine = 1200;  // "Zmin = %s,   Zin = %.2f, ..."
constexpr int32_t kCadOptimizerAbortButton = 4012;

// True while a run is under way: the page refuses its other commands, the container its tab
// change, and the optimizer's windows their close.
extern bool CadOptimizerRunning;
// Set by the page's "Abort"; the run ends at the next trial.
extern bool CadOptimizerAbortRequested;

inline constexpr const char* kCadOptimizerNoTraceMessage =
    "No Trace Is Ticked On The Nodes Page\nThe Response To Optimize Sums The Ticked Traces";

// The search's rules of a run over `variables` values: a start step of stepPercent % in each
// value's own unit, a success triples a step and a failure halves and reverses it; an error
// below 1.0 or converged steps end it, and it ends on the best point.
RosenbrockSettings CadOptimizerSearchSettings(int32_t variables);

// How the last run ended: the search's end, its evaluations (the searches of its escapes
// included) and the escapes it made. A run whose response still lies more than
// kOptimizerMissTolerance from the target over the error region after a search that converged
// or went flat escapes: every picked value moved by a fixed pseudo-random factor between
// 1 - kCadOptimizerEscapeHop and 1 + kCadOptimizerEscapeHop, the search run again from there
// for at most as many trials as the first search took and its final evaluation (one that is
// lower by then goes on within the cap), its end kept only when its error is lower; the first
// escape that finds nothing lower ends the escaping. Up to kCadOptimizerEscapes times, never in conjugate mode,
// within the evaluation cap of the whole run, which it never passes. The cap ends a run wherever
// it cuts it (the first search or an escape's search): its end is then Cap. A run that converged
// off the target with less room left than an escape needs ends ConvergedNoRoom.
constexpr int32_t kCadOptimizerEscapes = 6;
constexpr double kCadOptimizerEscapeHop = 0.5;
// A run that ends converged or flat above the error bound (after its escapes) is settled
// (store/optimizer_settle.h) within what the cap leaves: it ends Converged when an error falls
// below the bound or the values settle in a minimum, Cap when the cap cuts the settling, and
// ConvergedNoRoom when the cap leaves no room for one simplex.
struct CadOptimizerRunRecord {
  RosenbrockEnd end = RosenbrockEnd::Converged;
  int32_t evaluations = 0;
  int32_t escapes = 0;
  int32_t firstSearch = 0;  // the evaluations of the search from the start values
  int32_t lastEscape = 0;   // those of the last escape, its restoring evaluation included
  int32_t settling = 0;     // those of the settling, its evaluation at the best point included
  std::optional<SettleEnd> settleEnd;  // how the settling ended; none when it did not run
};
extern CadOptimizerRunRecord CadOptimizerLastRun;
// The evaluations a whole run may take, the searches of its escapes included: kFitEvaluationCap
// (tests lower it to cut a run at the stage they choose).
extern int32_t CadOptimizerEvaluationCap;

// Added to the miss line of a run that ended off after an escape found nothing lower.
inline constexpr const char* kCadOptimizerTrappedLine =
    "\nThe Search Ended In A Minimum The Escapes Could Not Leave\nOther Start Values May Find A "
    "Lower One";

// The end of a run in words: "Optimisation completed", or after the evaluation cap the shared
// search's first line and kCadOptimizerGoOnLine. The page's "OPTIMIZE" starts every run from the
// schematic's values, so a capped run goes on from where it stopped only once its new values
// are accepted.
inline constexpr const char* kCadOptimizerGoOnLine =
    "\nAccept New Values And Optimize Again To Go On From Here";
// A run that converged with no room left for an escape says so (OptimizerRunEndText) with
// kCadOptimizerTryEscapeLine in place of the shared search's last line.
inline constexpr const char* kCadOptimizerTryEscapeLine =
    "\nAccept New Values And Optimize Again To Try One From Here";
std::string CadOptimizerEndText(RosenbrockEnd end, int32_t trials);

// 0: completed ("Optimisation completed", or the cap's message when the trials ran out first, in
// a search or in the settling after them, or the converged run's when the cap left no room for
// an escape or a settling;
// either followed by "The Response Still Lies Up To X dB From The Target (At F Hz)" when the
// optimised response ends more than kOptimizerMissTolerance off over the error region, and then
// by kCadOptimizerTrappedLine when an escape from there found nothing lower, never after one the
// cap cut short),
// refused with a message (an option row without an SPL evaluation, no trace ticked, nothing
// picked, a picked value not above 0, a target without a number where the error sums) or ended
// by a program quit... 1: aborted by the user, or an initial evaluation failed. Every refusal
// comes before the first trial and leaves the values as they were. The plot's curves are drawn
// into `plotDc`, the value list into `valueListWindow`.
int32_t RunCadOptimizer(plat::Dc& plotDc, plat::Hwnd valueListWindow, plat::Hwnd page);

// "Old Val", "New Val", "Accept New Values": the whole-record copies, the network check (1 after
// its message, the copies made), the evaluations of the set, the curves. 0 when done.
int32_t RestoreCadOldValues(plat::Dc& plotDc);
int32_t ShowCadNewValues(plat::Dc& plotDc);
int32_t AcceptCadNewValues(plat::Dc& plotDc);

}  // namespace kv
