#include "room/fem/room_text_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "records/record_text.h"
#include "room/fem/fem_assembly.h"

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

bool StaticPressureShape(const float* const* shapes, int32_t n, int32_t column) {
  float low = 0.0f, high = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    low = std::min(low, shapes[i][column]);
    high = std::max(high, shapes[i][column]);
  }
  const float largest = std::max(-low, high);
  if (!(largest > 0.0f)) return false;
  // A vibrating mode is mass-orthogonal to the uniform pressure, so it takes both signs.
  constexpr float kOneSigned = 1e-3f;
  return -low <= kOneSigned * largest || high <= kOneSigned * largest;
}

void ListRoomModes(char (*rows)[kModeRowBytes], int32_t rowCount, const float* lambda, int32_t n,
                   const float* const* shapes, plat::Hwnd page, int32_t listId) {
  const bool list = page != nullptr && plat::GetDlgItem(page, listId) != nullptr;
  if (list) plat::ListResetContent(page, listId);
  struct Mode {
    float hz;
    int32_t column;
  };
  std::vector<Mode> modes;
  for (int32_t j = 0; j < n; ++j) {
    const float hz = std::sqrt(std::fabs(lambda[j])) * kFemSoundSpeed * (1.0f / kFemTwoPi);
    if (!(hz > 0.0f)) continue;  // the room's static pressure, exactly
    if (shapes != nullptr && StaticPressureShape(shapes, n, j)) continue;
    modes.push_back({hz, j});
  }
  // Lowest first; modes of one frequency (a cube's) each on its own row, lowest column first.
  std::stable_sort(modes.begin(), modes.end(),
                   [](const Mode& x, const Mode& y) { return x.hz < y.hz; });
  for (int32_t row = 0; row < rowCount; ++row) {
    char(&text)[kModeRowBytes] = rows[row];
    if (size_t(row) < modes.size())
      FormatModeRow(text, modes[size_t(row)].column, modes[size_t(row)].hz + 0.001f);
    else
      CopyFieldText(text, "***");
    if (list) plat::ListInsertString(page, listId, row, std::string(FieldText(text)));
  }
}

}  // namespace kv
