// The element (FEM) or grid (DEL) size along x, y and z in metres, parsed from the size texts
// of the model in use. Both room models and their solvers read it.
#pragma once

#include <cstddef>

namespace kv {

// [0] x (columns), [1] y (rows), [2] z (layers), metres.
extern float RoomElementSize[3];

// Parses the three size fields (atof semantics: a text that does not parse gives 0).
void ParseRoomElementSize(const char* x, const char* y, const char* z, size_t fieldBytes);

}  // namespace kv
