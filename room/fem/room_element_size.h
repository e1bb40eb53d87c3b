// The element (FEM) or grid (DEL) size along x, y and z in metres, parsed from the size texts
// of the model in use. Both room models and their solvers read it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// [0] x (columns), [1] y (rows), [2] z (layers), metres.
extern float RoomElementSize[3];

// Parses the three size fields (atof semantics: a text that does not parse gives 0).
void ParseRoomElementSize(const char* x, const char* y, const char* z, size_t fieldBytes);

// The sizes a model takes, metres: from a few millimetres (a box a few centimetres across on the
// FEM grid of 22 x 18 x 10 cells) to ten metres (a hall of some 200 m on that grid).
constexpr double kRoomSizeMin = 0.001;
constexpr double kRoomSizeMax = 10.0;

// Empty when the whole of `text` is a size within the range, else the refusal
// "<what> <text> Out Of Range (0.001-10 m)".
std::string RoomSizeTextProblem(std::string_view what, std::string_view text);

// The first of the three size fields, named "<what> X", "<what> Y", "<what> Z", that is out of
// range, or empty.
std::string RoomSizeFieldsProblem(std::string_view what, const char* x, const char* y,
                                  const char* z, size_t fieldBytes);

}  // namespace kv
