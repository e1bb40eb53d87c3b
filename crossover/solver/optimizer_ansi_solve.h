// The sound-power and listening-window evaluation of the two component-value optimizers (plot
// modes 10 "ANSI Sound Power" and 11 "ANSI Listen Window"): the network on the optimizer's
// working copy of the values, each grid point solved once, its trace voltages meeting the
// drivers' turntable sets in both planes exactly as the sound-power plots meet them
// (FillAnsiPlanePressures), averaged on the plots' power basis (AnsiAveragesDb). The crossover
// and the system optimizer run it under their own names with their own curve slots and owner of
// the variable-element refusal; everything else is shared, so both optimizers and both plots
// show the same level for the same values.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "store/optimizer_state.h"

namespace kv {

// What tells the two optimizers apart.
struct AnsiOptimizerSide {
  float** curve_slots = nullptr;  // its OptimizerCurveSlots: the pass kind writes slot 5 + kind
  plat::Hwnd variable_owner{};    // the owner of "Variable R and L Are Not Allowed"
};

// The level L (dB) of ResponsePlotMode 11 (the listening window) or of any other mode (the
// sound power) for the working copy's values: the network built from the schematic's elements
// with OptimizerValueRecords' values, its input behind 10 micro-ohm, a part set to Open as
// 1e-10 S, the drivers as loads by their records' impedances. responseCurve = L - 90 and slot
// 5 + kind = L - 90, for CrossoverOnly (every record value counted as 1) L itself; Trial also
// sets trialError (the sum of |target - response| over OptimizerErrorRegion) and raises
// trialCount by 1. Outputs are written only after every solve succeeded. 0 when written; 1
// after one warning: a variable R or L (before any solve, owned by `side.variable_owner`), a
// network too large, a singular network at some point, the per-trace path with no slot of a
// driver kind, a record read that lacks a measured angle the average needs
// (RefuseAnsiUnmeasuredAngles; CrossoverOnly reads none); the last four owned by the frame. 1
// without a message when the store's blocks are missing.
int32_t SolveOptimizerAnsiSpl(const AnsiOptimizerSide& side, OptimizerPassKind kind);

}  // namespace kv
