// The system optimizer's evaluations of one set of component values (the optimizer's working
// copy, OptimizerValueRecords): the SPL at the listening point, the phase difference of two
// driver slots and the input impedance, each into its curve slot of SystemOptimizerCurveSlots
// by pass kind. They sit beside the system solves because the SPL and the phase difference are
// the system response's own summation (SumSystemResponse, CombinedTraceTermsAt) on the network
// of PrepareSystemNetwork. Every warning is owned by the "System CAD Optimizer" window. An
// evaluation writes nothing until every point of its pass is solved: a failed one leaves every
// output as it was. Kind CrossoverOnly is never requested here and returns 1 silently.
#pragma once

#include <cstdint>

#include "crossover/optimizer/optimizer_evaluation.h"

namespace kv {

// Slots of SystemOptimizerCurveSlots.
constexpr int32_t kSystemOptimizerSplSlotBase = 5;        // 5..7: SPL, dB
constexpr int32_t kSystemOptimizerImpedanceSlotBase = 8;  // 8..10: |Zin|, ohm (kilohm if active)
constexpr int32_t kSystemOptimizerPhaseSlotBase = 11;     // 11..13: phase difference, degrees

inline constexpr const char* kSystemDriverDataMissing =
    "UNABLE TO EXECUTE\nDriver's Data Is Missing\nOR No Driver is Switched ON";
inline constexpr const char* kSystemNotLoaded =
    "Phase Response Optimization Can Only Be Performed Between Two Drivers In a SYSTEM\n"
    "However, It Appears That System Has Not Been Loaded";

// The SPL for rows 1, 6, 7 and 9 of ResponsePlotMode: the network on the working copy (1 V
// behind 0.001 ohm, Open 1e-8 S) summed at the listening point as the system plot sums it,
// over all 750 points for Initial and Alternative and over optimizeStart..optimizeEnd (empty
// when not ascending) for Trial. L = 10 log10((Re + 1e-13)^2 + (Im + 1e-16)^2) into
// responseCurve and slot 5 + kind at the solved points; Trial also sets trialError (the sum of
// |target - L| over the error region of OptimizerErrorRegion) and raises trialCount by 1.
// 0 when written; 1 after a warning: another row (kOptimizerRowRefused), a variable R or L, a
// network too large, a singular network, a sum of exactly 0 + 0j (kSystemDriverDataMissing).
int32_t SolveSystemOptimizerSpl(OptimizerPassKind kind);

// The sound-power (row 10) and listening-window (row 11) evaluation of the system optimizer:
// SolveOptimizerAnsiSpl on SystemOptimizerCurveSlots (slots 5..7), "Variable R and L Are Not
// Allowed" owned by the "System CAD Optimizer" window. The same response, trial error and
// trial count as the crossover optimizer's for the same values. Kind CrossoverOnly returns 1
// silently (the system's slot 8 is an impedance curve).
int32_t SolveSystemOptimizerAnsiSpl(OptimizerPassKind kind);

// The SPL evaluation of the option row: SolveSystemOptimizerAnsiSpl for rows 10 and 11,
// SolveSystemOptimizerSpl for every other row.
int32_t SolveSystemOptimizerRowSpl(OptimizerPassKind kind);

// The phase difference phase(C_Dr1) - phase(C_Dr2) of the terms of driver slots Dr1 and Dr2
// (phaseDriver1, phaseDriver2: any two different slots 1..10; otherwise both phases are 0), each
// term as the per-trace sum forms it, in degrees (57.288 per radian, float), unwrapped by one
// correction of 360 per point at most, into phaseDifferenceCurve and slot 11 + kind; over all
// 750 points, for Trial over phaseStart..phaseEnd, which also sets phaseError (the sum of
// |phaseTarget - difference|, each taken to the nearest turn (-180..180), over that range less
// an exclude range strictly inside it: a whole turn between the two is no error). Rows
// 10 and 11 form the terms as row 1 does. 0 when written; 1 after a warning: a row other than
// 1, 6, 7, 9, 10, 11 (kOptimizerRowRefused), a variable R or L, a network too large, a
// singular network, no driver element on a project driver (kSystemNotLoaded, after the first
// point's solve).
int32_t SolveSystemPhaseDifference(OptimizerPassKind kind);

// The input impedance of the network on the working copy (the crossover optimizer's route:
// behind 600 ohm, drivers and variable R and L as branches), Zc + 1e-13 + 1e-16 j, |Zc| into
// slot 8 + kind (kilohm with an active element); zinMinimum over the error region (1e9 when
// empty) and zinError = 100 |zinMinimum - systemZinLimitText|. responseCurve, trialCount, the
// conjugate error and EnclosureTransferBuffer are not touched. 0 when written; 1 after a
// warning: a network too large, a singular network, an input that draws no current
// ("Impedance well above the screen limit").
int32_t SolveSystemOptimizerImpedance(OptimizerPassKind kind);

// Whether a driver element of the schematic names a project driver (driver slot 1..5): the
// phase difference's condition, for the callers that skip that pass silently without one.
bool SchematicNamesProjectDriver();

// The wrap of a phase difference: d = raw + w; below -180 w gains 360, then above 180 it loses
// 360, one correction at most each; returns d with w carried to the next point.
double UnwrapPhaseDifference(double raw, double& w);

}  // namespace kv
