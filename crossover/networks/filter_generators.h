// Every generator of the filter selector's dispatch table, the step they share (refuse with
// a message, or read the template and write the values of a plan into the paste buffer) and
// the value plans of the Bessel, Bessel-Type, Butterworth and Butterworth-Type alignments.
// Each generator returns 0 after building or after "Option Not Implemented", 1 after a refusal
// it reported itself (or a template that could not be read).
#pragma once

#include <cstdint>

#include "crossover/networks/filter_gen_values.h"
#include "platform/window.h"

namespace kv {

// Carries out a plan: a refusal before the template read shows its message and returns 1; a
// type not built shows "Option Not Implemented" and returns 0; otherwise the template is read
// into the paste buffer (a failed read stops here with 1 and nothing is written), a refusal
// after the read shows its message and returns 1, and the writes go into the value records of
// the paste buffer in plan order (0).
int32_t ApplyFilterPlan(const FilterPlan& plan);

// "Option Not Implemented" as the generators show it (exclamation icon, owner the schematic).
void ShowOptionNotImplemented();

// ---- Generators of the dispatch table (alignment in brackets) ------------------------------
int32_t BuildAllPassFilter();                        // 0
int32_t BuildBesselFilter();                         // 1
int32_t BuildBullockFilter();                        // 2
int32_t BuildButterworthFilter();                    // 3
int32_t BuildLinkwitzFilter();                       // 4
int32_t BuildButterworthTypeFilter();                // 5
int32_t BuildBesselTypeFilter();                     // 6
int32_t ShowTPCrossover(plat::Hwnd schematic);       // 7
int32_t ShowLinkwitzRiley(plat::Hwnd schematic);     // 8
int32_t BuildActiveTimeDelay(plat::Hwnd schematic);  // 9
int32_t BuildPassiveLattice1(plat::Hwnd schematic);  // 10
int32_t BuildPassiveLattice2(plat::Hwnd schematic);  // 11
int32_t BuildButterworthQoFoFilter();                // 12
int32_t BuildQBoostActive();                         // 13
int32_t BuildBiquadBandPass();                       // 16
int32_t BuildBiquadLowPass();                        // 17
int32_t BuildBiquadHighPass();                       // 18
int32_t BuildNotchedFilter();                        // 19
int32_t BuildShelvingLowPass();                      // 20
int32_t BuildShelvingHighPass();                     // 21

// ---- Plans of the Bessel and Butterworth families -----------------------------------------
// Each validates as its family does (R(load) first, then by class for the types it builds)
// and returns the template and the writes of `type`.
FilterPlan PlanBesselFilter(int32_t type, FilterGenInputs& in);
FilterPlan PlanBesselTypeFilter(int32_t type, FilterGenInputs& in);
FilterPlan PlanButterworthFilter(int32_t type, FilterGenInputs& in);
FilterPlan PlanButterworthTypeFilter(int32_t type, FilterGenInputs& in);

}  // namespace kv
