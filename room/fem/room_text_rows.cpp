#include "room/fem/room_text_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/record_text.h"

namespace kv {
namespace {

// A row as the rows are built: the number, blanks beyond column 6, then `tailFormat` of the
// value written over them from column 6.
void WriteRow(char* row, size_t bytes, int32_t number, const char* tailFormat, double value) {
  char line[64] = {};
  std::snprintf(line, sizeof line, "%d             ", number);
  std::snprintf(line + 6, sizeof line - 6, tailFormat, value);
  CopyFieldText(row, bytes, line);
}

}  // namespace

void FormatModeRow(char (&row)[kModeRowBytes], int32_t index, float hz) {
  WriteRow(row, sizeof row, index, "%.3f    Hz", double(hz));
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
  WriteRow(row, sizeof row, node, "%.3f", double(coefficient));
}

float AbsorptionRowCoefficient(const char (&row)[kAbsorptionRowBytes]) {
  return float(ParseFieldNumber(row + 6, sizeof row - 6));
}

}  // namespace kv
