// The crossover optimizer's network evaluations: the SPL of the network loaded with the
// drivers and weighted with their responses, and the input impedance, each for the values of
// the optimizer's working copy (OptimizerValueRecords), into the curve slot of its pass kind,
// the optimizer's response curve, EnclosureTransferBuffer and, for a trial, the error terms.
// Both run the crossover solver's network engine; neither refreshes the super-components'
// stored transfers. Every warning is owned by the "CAD Optimizer" window. An evaluation writes
// nothing until all 750 points are solved: a failed one leaves every output as it was.
#pragma once

#include <cstdint>

#include "crossover/solver/network_model.h"
#include "numerics/solver_kernel.h"
#include "store/optimizer_state.h"  // OptimizerPassKind

namespace kv {

// Slots of the crossover optimizer's OptimizerCurveSlots (CrossoverOptimizerCurveSlots).
constexpr int32_t kOptimizerSplSlotBase = 5;        // 5..8: SPL of the four kinds, dB
constexpr int32_t kOptimizerImpedanceSlotBase = 9;  // 9..11: |Zin| of Initial, Trial, Alternative

// The constants of the evaluations' networks.
constexpr float kOptimizerOpenSiemens = 1e-8f;           // a part set to Open
constexpr float kOptimizerSplSourceResistance = 0.001f;  // ohm, the SPL evaluation's input

inline constexpr const char* kOptimizerRowRefused =
    "Optimization Option Must Be Selected For 'H/V Measured SPL + Filt' OR 'H/V Listening Wnd "
    "+ Flt'";

// The network variants: the working copy's values, Open as kOptimizerOpenSiemens; the SPL
// evaluation's drivers as loads behind kOptimizerSplSourceResistance, the impedance
// evaluation's on the impedance solve's variant (drivers and variable R and L as branches,
// single precision, 600 ohm).
NetworkVariant OptimizerSplVariant();
NetworkVariant OptimizerImpedanceVariant();

// The complex gain of filter block `element` at f Hz from its parameters in the working copy:
// the schematic solver's filter-module transfer on OptimizerValueRecords[element].
ComplexPair EvaluateOptimizerFilterBlock(float frequency, int32_t element);

// The SPL evaluation for plot rows 1, 6, 7 and 9 of ResponsePlotMode: the driver-loaded
// network solved at every grid point and combined with the drivers as the crossover plot of
// the same row combines them (CrossoverOnly: each trace weighted by its driver's level gain
// alone). dB = 10 log10(|H|^2 + 1e-13) into responseCurve and slot 5 + kind, H into
// EnclosureTransferBuffer; Trial also sets trialError (the sum of |target - response| over the
// error region) and raises trialCount by 1. 0 when written; 1 after a warning: another row
// (kOptimizerRowRefused), a variable R or L, a network too large for the workspace, a singular
// network at some point.
int32_t SolveCadOptimizerSpl(OptimizerPassKind kind);

// The sound-power (row 10) and listening-window (row 11) evaluation of the crossover optimizer:
// SolveOptimizerAnsiSpl on CrossoverOptimizerCurveSlots, "Variable R and L Are Not Allowed"
// owned by the crossover frequency window. 0 when written, 1 after its warning.
int32_t SolveCadOptimizerAnsiSpl(OptimizerPassKind kind);

// The SPL evaluation of the option row: SolveCadOptimizerAnsiSpl for rows 10 and 11,
// SolveCadOptimizerSpl for every other row (which refuses those without an evaluation).
int32_t SolveCadOptimizerRowSpl(OptimizerPassKind kind);

// The input-impedance evaluation (kinds Initial, Trial, Alternative): the network behind a 1 V
// source of 600 ohm, Zin from the input net's voltage as the impedance plot forms it. |Zin| into
// slot 9 + kind (in kilohm for a network with an active element: types 20, 21, 27 to 32), Zin
// into EnclosureTransferBuffer, zinMinimum (the lowest |Zin| over the error region, 1e9 when it
// is empty) and zinError = 100 |zinMinimum - zinLimitText|; with conjugateOn also |Zin| into
// responseCurve, conjugateError = the sum of (zinTargetText - |Zin|)^2 over the region and
// trialCount + 1. 0 when written; 1 after a warning: a Zin setting not whole one number in its
// range ("Zin Constr 4x Out Of Range (0-1000 ohm)", nothing solved), a singular network, an
// input that draws no current ("Impedance well above the screen limit"), a network too large;
// 1 for kind CrossoverOnly without a message.
int32_t SolveCadOptimizerImpedance(OptimizerPassKind kind);

// Whether an element of `type` makes the network active (amplifiers, super-components,
// filter blocks).
bool IsActiveElementType(int32_t type);

}  // namespace kv
