// The component value list of the optimization pages: up to ten lines "R3 = 8.200000 ohm" for the
// picked component numbers, with the values of the optimizers' working copy
// (OptimizerValueRecords), so that during a search they follow the trial; and the symbols of the
// optimisable elements redrawn in the schematic window, green where a value of the element is
// picked. On the way the numbers that can never be optimised (drivers, variable parts,
// super-components without an implementation) are locked. The numbering is the label walk's
// (cad_labels.h).
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kComponentValueListStatic = 1400;  // the area of the optimization pages
constexpr int32_t kValueListLines = 10;              // lines shown at most
constexpr plat::Colour kValueListText = plat::Rgb(164, 0, 0);

// The list into `valueListWindow` (a window made by MakeComponentValueListWindow repaints itself
// and draws the list in its paint; another window with a picture is drawn into directly; null
// draws no list) and the symbols into the schematic window when it is open. Returns 0.
int32_t DrawComponentValueList(plat::Hwnd valueListWindow);
// How many times the list has drawn its symbols into the schematic window. They are drawn only
// when its picture would change (picks, places, scroll, or the window drawn on since): the
// trials of a search, which move values alone, draw none.
int32_t ComponentValueListSymbolDraws();

// The value-list window laid over static `controlId` of `page`: it draws the list on every
// paint, so a page that was covered shows it again. Null when the page has no such static.
plat::Hwnd MakeComponentValueListWindow(plat::Hwnd page, int32_t controlId);
// The value-list window laid over static `controlId` of `page`; null when there is none.
plat::Hwnd ComponentValueListWindowOf(plat::Hwnd page, int32_t controlId);

// ---- The picks of the optimization pages ----------------------------------------------------
// A double click on number `number` of a page's list: a locked number (9999) stays locked, an
// unpicked one (0) is picked (1), anything else is dropped (0). Returns the new flag; a number
// outside 0..255 changes nothing and returns 0.
int32_t ToggleComponentPick(int32_t number);
// "Lock ALL": every number of the schematic's elements dropped (0), those that can never be
// optimised locked (9999): drivers, the delay of a kind-15 super-component and of a filter
// module, and the numbers the value list locks anyway (variable parts, alignments without an
// implementation).
void LockAllComponentNumbers();

}  // namespace kv
