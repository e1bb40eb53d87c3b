/*
 * Draws the system optimizer's picture by handing the crossover optimizer's shared painter a view
 * of the system's own data: window, curve slots, pens and phase target text. The full paint and
 * the curves-only redraw take the same view, so a trial drawn during a run looks the same as a
 * later repaint.
 */
#include "system/screens/system_optimizer_plot.h"

#include "crossover/plots/cad_optimizer_plot.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/solver/system_optimizer_settings.h"

namespace kv {

namespace {

using SysPlotScale = OptimizerCurveScale;
// The index is the slot number, so the order must follow the slots: entry 7 gives the optimised
// SPL its two-pixel red pen.
constexpr OptimizerSlotStyle kSysPlotStyles[kSystemOptimizerDrawnSlots] = {
    {SysPlotScale::Level, &SharedGdiSet::PenBlack1},
    {SysPlotScale::Level, &SharedGdiSet::PenBlack1},
    {SysPlotScale::Level, &SharedGdiSet::PenBlack1},
    {SysPlotScale::Level, &SharedGdiSet::PenBlack1},
    {SysPlotScale::Level, &SharedGdiSet::PenBlack1},
    {SysPlotScale::Level, &SharedGdiSet::PenDarkGreen1},      // SPL, start values
    {SysPlotScale::Level, &SharedGdiSet::PenPurple1},         // SPL, trial
    {SysPlotScale::Level, &SharedGdiSet::PenRed2},            // SPL, optimised
    {SysPlotScale::Impedance, &SharedGdiSet::PenBlack1},      // |Zin|, start values
    {SysPlotScale::Impedance, &SharedGdiSet::PenDarkGreen1},  // |Zin|, trial
    {SysPlotScale::Impedance, &SharedGdiSet::PenGreen2},      // |Zin|, optimised
    {SysPlotScale::Phase, &SharedGdiSet::PenPurple1},         // phase difference, start values
    {SysPlotScale::Phase, &SharedGdiSet::PenGrey1},           // phase difference, trial
    {SysPlotScale::Phase, &SharedGdiSet::PenBlue2},           // phase difference, optimised
};

// Built afresh for each call. It holds the address of the slot pointer, not a copy of the curves.
OptimizerPlotView SysPlotView() {
  return {kWinSystemCadOptimizer, &SystemOptimizerCurveSlots, kSysPlotStyles,
          kSystemOptimizerDrawnSlots, SystemOptimizerSettings.phaseTargetText};
}

}  // namespace

int32_t PaintSystemOptimizerPlot(plat::Dc& dc) {
  return PaintOptimizerPlot(dc, SysPlotView());
}

int32_t DrawSystemOptimizerCurves(plat::Dc& dc) {
  return DrawOptimizerCurves(dc, SysPlotView());
}

// The window handle is not used.
void PaintSystemOptimizerWindow(plat::Hwnd, plat::Dc& dc) {
  PaintSystemOptimizerPlot(dc);
}

}  // namespace kv
