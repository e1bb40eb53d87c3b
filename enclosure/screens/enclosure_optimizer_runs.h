// The enclosure alignment optimizer on screen: one run of a series per timer tick of the
// container "EnclosureOptimizationBox" (its messages, its list line, the final choice), the
// evaluations that retitle the container, and the plot window "Enclosure Optimizer" with the
// reference, trial and final curves of `EnclosureOptimizerCurves`.
#pragma once

#include <cstdint>

#include "enclosure/solver/enclosure_optimizer_fit.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "resources/dialog_tab_containers.h"

namespace kv {

// The container that owns the result list, recorded by it at initialisation and on every
// notification; the runs write their list lines through it.
inline plat::Hwnd EnclosureOptimizerListOwner = nullptr;
constexpr int32_t kOptimizerAbortButton = 3022;

// Set by a page's Abort button, read between the trials of a run.
inline bool EnclosureOptimizerAbortRequested = false;
// True while a run's search is under way (the pages' buttons wait for it).
inline bool EnclosureOptimizerSearching = false;

// One run (index 0..28) of the box type on the page shown, or the final choice (index 29).
int32_t RunSealedBoxOptimization(plat::Hwnd page, int32_t run);
int32_t RunVentedBoxOptimization(plat::Hwnd page, int32_t run);
int32_t RunBandpassBoxOptimization(plat::Hwnd page, int32_t run);
// The final choice of a series: the best row marked and picked in the list, its box drawn.
void ChooseEnclosureOptimizerResult(int32_t box);

// The box response from EnclosureOptimizerVariables (mode 0 trial, 1 final) and the
// container's title "Enclosure Optimization -  Run n, Error: e".
int32_t EvaluateSealedBox(int32_t mode);
int32_t EvaluateVentedBox(int32_t mode);
int32_t EvaluateBandpassBox(int32_t mode);
int32_t EvaluateOptimizerBox(int32_t box, int32_t mode);

// The reference curve of a type into its slot at the slot counter; "Unable to Proceed" for a
// corner <= 0.
int32_t ComputeOptimizerReferenceShown(int32_t box);

// The plot: the whole window on a W x H client, and the visible curves alone.
int32_t PaintEnclosureOptimizerPlotAt(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawOptimizerCurveAt(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawOptimizerCurve(plat::Dc& dc);
// The redraw after one step of a search of type `box`: after a reference (what -1) its slot,
// after a trial (0) the trial slot, after the final evaluation (1) every visible curve.
void DrawOptimizerStep(plat::Dc& dc, int32_t box, int32_t what, int32_t width, int32_t height);
void PaintEnclosureOptimizerPlot(plat::Hwnd window, plat::Dc& dc);
// The column of grid point j and the row of a stored value v on a W x H plot.
int32_t OptimizerPlotColumn(int32_t j, int32_t width);
int32_t OptimizerPlotRow(float v, int32_t height);

// While the plot window exists: slot counters 0, every slot cleared, the plot repainted.
int32_t RefreshEnclosureOptimizerPlot();

// The plot window, or null while it is closed.
plat::Hwnd EnclosureOptimizerPlotWindow();

}  // namespace kv
