// The four ready floor plans of the DEL "Load Model" list: each a closed counter-clockwise
// polygon with its grid sizes (and, for two, speakers and a mesh size), drawn at once.
#pragma once

#include <cstdint>

#include "platform/draw.h"

namespace kv {

constexpr int32_t kDelPresetCount = 4;
// The list rows, with their trailing blanks.
extern const char* const kDelLoadModelRows[kDelPresetCount];

// The mesher's tables and counts cleared and the empty frame drawn on `dc` (when given).
void ResetFloorPlanWindow(plat::Dc* dc);

// Each draws on the floor-plan window's `dc` (or nothing when null) and returns 0.
int32_t LoadDelPresetSedan(plat::Dc* dc);
int32_t LoadDelPresetHouse(plat::Dc* dc);
int32_t LoadDelPresetSpeakerBox(plat::Dc* dc);
int32_t LoadDelPresetRoom(plat::Dc* dc);

// A pick of list row `row` (0-3): the row kept in `loadModel`, the DEL model reset and the
// preset loaded, on the floor-plan window when it is open.
void SelectDelLoadModel(int32_t row);

}  // namespace kv
