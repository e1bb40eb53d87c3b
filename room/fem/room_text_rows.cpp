#include "room/fem/room_text_rows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cmath>
#include <string>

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

void ListRoomModes(char (*rows)[kModeRowBytes], int32_t rowCount, const float* lambda, int32_t n,
                   plat::Hwnd page, int32_t listId) {
  constexpr float kNoMode = 100000.0f;  // above every listed frequency
  const bool list = page != nullptr && plat::GetDlgItem(page, listId) != nullptr;
  if (list) plat::ListResetContent(page, listId);
  bool more = true;
  for (int32_t row = 0; row < rowCount; ++row) {
    char(&text)[kModeRowBytes] = rows[row];
    if (more) {
      const float threshold = row == 0 ? 0.0f : ModeRowFrequency(rows[row - 1]);
      float best = kNoMode;
      int32_t column = -1;
      for (int32_t j = 0; j < n; ++j) {
        const float fj = std::sqrt(std::fabs(lambda[j])) * kFemSoundSpeed * (1.0f / kFemTwoPi);
        if (fj < best && fj > threshold) {
          best = fj;
          column = j;
        }
      }
      more = column >= 0;
      if (more) FormatModeRow(text, column, best + 0.001f);
    }
    if (!more) CopyFieldText(text, "***");
    if (list) plat::ListInsertString(page, listId, row, std::string(FieldText(text)));
  }
}

}  // namespace kv
