#include "room/fem/room_text_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/record_text.h"

namespace kv {
namespace {

// Writes `head` and then `tail` from column 6 into a row of `bytes`, as the rows are built:
// the head padded with blanks, the tail over the blanks from column 6.
void WriteRow(char* row, size_t bytes, const char* head, const char* tail) {
  char line[64] = {};
  std::snprintf(line, sizeof line, "%s", head);
  std::snprintf(line + 6, sizeof line - 6, "%s", tail);
  CopyFieldText(row, bytes, line);
}

}  // namespace

void FormatModeRow(char (&row)[kModeRowBytes], int32_t index, float hz) {
  char head[32], tail[32];
  std::snprintf(head, sizeof head, "%d          ", index);
  std::snprintf(tail, sizeof tail, "%.3f    Hz", double(hz));
  WriteRow(row, sizeof row, head, tail);
}

bool ModeRowUsed(const char (&row)[kModeRowBytes]) {
  return row[0] >= '0' && row[0] <= '9';
}

int32_t ModeRowIndex(const char (&row)[kModeRowBytes]) {
  char head[7] = {};
  std::memcpy(head, row, 6);
  return int32_t(std::strtol(head, nullptr, 10));
}

float ModeRowFrequency(const char (&row)[kModeRowBytes]) {
  return float(ParseFieldNumber(row + 6, sizeof row - 6));
}

void FormatAbsorptionRow(char (&row)[kAbsorptionRowBytes], int32_t node, float coefficient) {
  char head[32], tail[32];
  std::snprintf(head, sizeof head, "%d             ", node);
  std::snprintf(tail, sizeof tail, "%.3f", double(coefficient));
  WriteRow(row, sizeof row, head, tail);
}

float AbsorptionRowCoefficient(const char (&row)[kAbsorptionRowBytes]) {
  return float(ParseFieldNumber(row + 6, sizeof row - 6));
}

}  // namespace kv
