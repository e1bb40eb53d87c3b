// The zoom network solvers: the crossover (SolveZoomCadSpl, SolveZoomCadImpedance) and the whole
// system (SolveZoomSystemSpl, SolveZoomSystemImpedance) solved at the 750 points of
// ZoomFrequencyGrid with the main solver's per-point engine, the drivers' impedances and
// responses taken from ZoomResults and the super-components from ZoomSuperElementTables, into
// the fixed zoom slots 35 to 39 of CadCurveHistory. Also the zoom share of a Plot of the
// crossover and system frequency pages.
#pragma once

#include <cstdint>

namespace kv {

inline constexpr const char* kZoomSystemSplNeedsDriver =
    "UNABLE TO EXECUTE\nPlease Load At Least One Driver \nUsing Project Facility OK?";
inline constexpr const char* kZoomSystemImpedanceNeedsDriver =
    "UNABLE TO EXECUTE\nPlease Load At Least One Driver \nUsing Project Facility";

// Plot modes 0 ("Crossover ONLY") and 1 ("H-Measured SPL+Flt") of ResponsePlotMode; the curve
// number (1 amplitude, 2 phase, 3 group delay) does not change the result. Writes slots 35, 36
// and 39. 1 when refused before writing (invalid band, a variable R or L, the per-trace path
// in mode 1 with no driver type nominated, a network too large); 0 otherwise, also after
// "Please reconnect network differently 0" / "1", which leaves the points before in place.
int32_t SolveZoomCadSpl(int32_t curve);
// Slots 37 and 38: the input impedance. 1 for an invalid band or a network too large; 0
// otherwise, also after a singular network or "Impedance well above the screen limit".
int32_t SolveZoomCadImpedance(int32_t curve);

// The system counterparts. Codes 1..3 weight each trace by its driver type's sensitivity,
// codes 5..7 also by its driver's response; other codes are refused (1). Both refuse (1) with
// their project message when no driver element names a driver slot of 1 or more.
int32_t SolveZoomSystemSpl(int32_t code);
int32_t SolveZoomSystemImpedance(int32_t curve);

// The zoom share of Plot on the system frequency page (the crossover page runs its own, with
// the tweak list's variants): with the Zoom Window open and plot mode 0 or 1, the five zoom
// slots made visible, ZoomResults rebuilt, the schematic checked (stop on a refusal), SPL and
// impedance solved, the window invalidated. 0 when the solvers ran, 1 otherwise.
int32_t PlotZoomSystem();

}  // namespace kv
