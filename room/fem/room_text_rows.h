// The text rows both room models keep in their records: a mode row (the mode's index in
// columns 0-5, its frequency from column 6) and an absorption row (the node number in columns
// 0-5, the coefficient from column 6).
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "records/room_store.h"

namespace kv {

constexpr int32_t kModeRowBytes = 40;
constexpr int32_t kAbsorptionRowBytes = kRoomAbsorptionRowBytes;

// "%d" of the index padded with blanks, then "%.3f    Hz" of the frequency from column 6.
void FormatModeRow(char (&row)[kModeRowBytes], int32_t index, float hz);
// True when the row holds a mode (its first character is a digit).
bool ModeRowUsed(const char (&row)[kModeRowBytes]);
// The index: the integer value of the first six characters.
int32_t ModeRowIndex(const char (&row)[kModeRowBytes]);
// The frequency: the number from column 6 on.
float ModeRowFrequency(const char (&row)[kModeRowBytes]);

// The mode list of a solved model from its eigenvalues lambda[0 .. n-1] and, when given, its
// mode shapes (shapes[node][column]): one row per column, lowest frequency
// sqrt|lambda| x 344.4 / (2 pi) first, columns of one frequency (a cube's degenerate modes) each
// on its own row in column order, "***" once none is left. The room's static pressure is no mode
// and has no row: a column at 0 Hz, or one whose shape keeps one sign (every vibrating mode is
// mass-orthogonal to it and so changes sign), whatever small frequency rounding left it. Also
// inserted into list `listId` of `page` when the page has it (the list emptied first).
void ListRoomModes(char (*rows)[kModeRowBytes], int32_t rowCount, const float* lambda, int32_t n,
                   const float* const* shapes, plat::Hwnd page, int32_t listId);
// True when column `column` of `shapes` (n nodes) keeps one sign: the static pressure.
bool StaticPressureShape(const float* const* shapes, int32_t n, int32_t column);

// The absorption rows are written and read by FormatAbsorptionRow and AbsorptionRowCoefficient
// of records/room_store.h.

}  // namespace kv
