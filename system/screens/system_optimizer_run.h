// The system optimizer's run and its three value sets. A run moves the picked component values
// (optimizer_packing.h) on the one rotating-coordinate search (store/rosenbrock_search.h); each
// trial evaluates the option row's SPL of the whole system, with "Phase Constr" the phase
// difference of two driver slots and with "Zin [ohm] Constr" the input impedance, draws the
// curves into the "System CAD Optimizer" window and the values into the page's list, and reads
// out on the page (controls 1500 and 1200). It ends on the best point. Between trials pending
// messages are handled as usual: the page's "Abort" ends the run through
// SystemOptimizerAbortRequested. Messages are owned by the "System CAD Optimizer" window.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"
#include "store/optimizer_settle.h"

namespace kv {

constexpr int32_t kSystemOptimizerProgressLine = 1500;   // "Cmp = %d,  SPL = %.1f, ..."
constexpr int32_t kSystemOptimizerImpedanceLine = 1200;  // "Zmin = %s,  Zin = %.2f, ..."
constexpr int32_t kSystemOptimizerAbortButton = 4012;

// True while a run is under way: the page refuses its other commands and the container its
// tab change.
extern bool SystemOptimizerRunning;
// Set by the page's "Abort"; the run ends after the trial under way.
extern bool SystemOptimizerAbortRequested;
// The evaluations a run may take, its fresh starts and its final evaluation included; it never
// takes more: kFitEvaluationCap (tests lower it to cut a run at the stage they choose).
extern int32_t SystemOptimizerEvaluationCap;

// How the last run's settling went (store/optimizer_settle.h): whether it ran (after a search
// that stopped above its error bound with room left under the cap), the trials counted before
// it, and how it ended.
struct SystemOptimizerSettleRecord {
  bool ran = false;
  int32_t trialsBefore = 0;
  SettleRun run;
};
extern SystemOptimizerSettleRecord SystemOptimizerLastSettle;

// The error the search compares: the SPL error, with "Phase Constr" weighed with the phase
// error, with "Zin [ohm] Constr" (which wins when both are set) with the impedance error; the
// one weight zinWeight (0..100) serves both.
float SystemCombinedError(float trialError, float phaseError, float zinError);

// One trial at the working copy as it stands: the SPL of the option row, with "Phase Constr" the
// phase difference, with "Zin [ohm] Constr" the input impedance (all of kind Trial), the curves
// and the value list drawn, combinedError set and returned.
float EvaluateSystemOptimizerTrial(plat::Dc& plotDc, plat::Hwnd valueListWindow);

// 0: completed ("Optimisation completed", the cap's message when the trials ran out first (in the
// search or in the settling of a search that stopped above its error bound), or that it
// converged and the cap left no room for a fresh start or a settling from there;
// followed by the largest miss and its frequency when the response ends more than 0.5 dB from
// the target somewhere in the error region), or the option row refused (a row without a system SPL evaluation). 1: aborted (by the user
// or a quit of the program), an initial evaluation failed, or refused before the first trial
// with a message naming what is missing: no project driver in the schematic (no system
// loaded), nothing picked, a picked value not above 0, an SPL or (with "Phase Constr") phase
// target without a number where its error sums; a refusal leaves every value as it was.
// `valueListWindow` receives the value list, `page` the readouts.
int32_t RunSystemOptimizer(plat::Dc& plotDc, plat::Hwnd valueListWindow, plat::Hwnd page);

// "Old Val", "New Val", "Accept New Values": the whole-record copies, the network check (1 after
// its message, the copies made), the evaluations of the set, the curves. 0 when done.
int32_t RestoreSystemOldValues(plat::Dc& plotDc, plat::Hwnd valueListWindow);
int32_t ShowSystemNewValues(plat::Dc& plotDc, plat::Hwnd valueListWindow);
int32_t AcceptSystemNewValues(plat::Dc& plotDc, plat::Hwnd valueListWindow);

}  // namespace kv
