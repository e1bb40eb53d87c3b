// The four ready-made baffles of the calculator ("Eg: 1" .. "Eg: 4"): each
// empties the outline as "Delete All Vertices" does, clears the four drivers,
// loads its closed outline, drivers, driver configuration and microphone, and
// leaves the calculator in Move mode. The element tables are left stale.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// `dialog`: the calculator, whose labels, configuration list, mode buttons
// and caption are set (null: only the records). Each returns 0.
int32_t LoadBaffleExample1(plat::Hwnd dialog);
int32_t LoadBaffleExample2(plat::Hwnd dialog);
int32_t LoadBaffleExample3(plat::Hwnd dialog);
int32_t LoadBaffleExample4(plat::Hwnd dialog);

}  // namespace kv
