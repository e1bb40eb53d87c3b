// Page "CAD_Opt_Targets_Main" (tab "Targets" of "CAD Optimization Control"): the reference
// (alignment, filter type, cut-offs, Qo), the optimise and exclude ranges and the target's
// shape, all kept in the target settings; "Show Target" draws the target as the next of the
// "CAD Optimizer" window's five target curves, "Add Ripples" opens the ripple dialog, "Clear"
// empties the window's curves. Opening the tab makes the schematic's values the optimizer's
// working set (and its old and new sets, unless they belong to the element list as it stands).
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult CAD_Opt_Targets_Main(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);

// The optimizer's value sets from the schematic as the tab does it: the working set always;
// the old and new sets only when the schematic's element list (count and types) differs from
// the one they were taken for, or they were never taken. A run's start, which copies the
// schematic into all three, notes its element list with NoteOptimizerValueSetsElementList.
void TakeSchematicIntoOptimizerValueSets();
void NoteOptimizerValueSetsElementList();

}  // namespace kv
