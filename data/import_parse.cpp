// Text readers of the import converters. Every scan is bounded by the span; numbers are
// converted whole from a terminated copy in the C locale.
#include "data/import_parse.h"

#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kv {

namespace {

// Turns the raw bytes of a text file into numbers, rows, pairs and key values. The row, pair and
// first-number readers all advance through ScanNumber, which finds a run of number characters,
// converts it through ReadWholeImportNumber and moves the caller's position past it. Each run then
// goes through TakeWhole, so one run that is not a single number discards everything read so far
// and reports its line and word. Returned string views point into the caller's text, which must
// outlive them.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsNumberChar(char c, NumberChars chars) {
  if (IsDigit(c) || c == '-' || c == '.') return true;
  return chars == NumberChars::kWithExponent && (c == '+' || c == 'E' || c == 'e');
}

// Created on the first call and kept for the life of the process. It stays null if newlocale
// fails, and ConvertText then falls back to plain strtod.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

namespace {

// strtod of the whole text in the C locale; `used` gets the characters converted.
double ConvertText(std::string_view text, size_t* used) {
  // Texts of up to 63 characters plus the terminator fit here without an allocation; longer ones
  // go to the heap string, so no digits are cut off.
  char small[64];
  std::string large;
  char* buffer = small;
  if (text.size() < sizeof small) {
    std::memcpy(small, text.data(), text.size());
    small[text.size()] = '\0';
  } else {
    large.assign(text);
    buffer = large.data();
  }
  char* end = buffer;
  const locale_t c = CLocale();
  // With a user locale whose decimal sign is a comma, strtod would stop at the point and read
  // "1.5" as 1.
  const double value = c != static_cast<locale_t>(nullptr) ? strtod_l(buffer, &end, c)
                                                           : std::strtod(buffer, &end);
  *used = size_t(end - buffer);
  return value;
}

// Bytes from 0x80 up fail whether char is signed (negative, so below the blank) or unsigned (above
// 0x7e).
bool IsWordChar(char c) {
  return c > ' ' && c < 0x7f;
}

}  // namespace

double ParseImportNumber(std::string_view text) {
  size_t used = 0;
  return ConvertText(text, &used);
}

bool ReadWholeImportNumber(std::string_view text, double* value) {
  if (text.empty()) return false;
  // Decimal notation only: no blanks strtod would skip, no hexadecimal, "inf" or "nan".
  for (const char c : text)
    if (!IsNumberChar(c, NumberChars::kWithExponent)) return false;
  size_t used = 0;
  const double v = ConvertText(text, &used);
  // strtod stops where the number ends: "1.2.3" converts 3 of its 5 characters and a lone "e"
  // converts none, so both are refused. "1e999" is converted whole and passes as an infinity,
  // which the row and pair readers drop later.
  if (used != text.size()) return false;
  if (value != nullptr) *value = v;
  return true;
}

ImportNumberFault NumberFaultAt(std::span<const char> text, size_t begin, size_t end) {
  ImportNumberFault fault;
  fault.line = 1;
  for (size_t pos = 0;;) {
    const size_t next = NextLineStart(text, pos);
    if (next > begin || next >= text.size()) break;
    pos = next;
    ++fault.line;
  }
  while (begin > 0 && IsWordChar(text[begin - 1])) --begin;
  while (end < text.size() && IsWordChar(text[end])) ++end;
  // The run has been widened to its word by now, so the "e" of a header "Freq" is shown as "Freq".
  // A word of 41 characters shows 40 and the dots.
  const size_t length = end - begin;
  fault.word.assign(text.data() + begin, length < kShownWordChars ? length : kShownWordChars);
  if (length > kShownWordChars) fault.word += "...";
  return fault;
}

std::string ImportNumberFaultText(const ImportNumberFault& fault) {
  return "Line " + std::to_string(fault.line) + ": " + fault.word + " Is Not A Number";
}

bool ScanNumber(std::span<const char> text, size_t& pos, NumberChars chars, ScannedNumber& out) {
  size_t i = pos;
  while (i < text.size() && !IsNumberChar(text[i], chars)) ++i;
  if (i >= text.size()) {
    pos = text.size();
    return false;
  }
  size_t end = i;
  while (end < text.size() && IsNumberChar(text[end], chars)) ++end;
  out.begin = i;
  out.end = end;
  const std::string_view run(text.data() + i, end - i);
  out.whole = ReadWholeImportNumber(run, &out.value);
  // A run that is not one number still gets the value of its longest prefix, 12 for "12-5";
  // callers that need whole numbers must look at `whole` first.
  if (!out.whole) out.value = ParseImportNumber(run);
  pos = end;
  return true;
}

size_t NextLineStart(std::span<const char> text, size_t pos) {
  for (size_t i = pos; i < text.size(); ++i) {
    if (text[i] == '\n') return i + 1;
    // CR LF must count as one break, or each such line would be followed by an extra empty one and
    // the erased-line count would be off.
    if (text[i] == '\r') return (i + 1 < text.size() && text[i + 1] == '\n') ? i + 2 : i + 1;
  }
  return text.size();
}

size_t DataStart(std::span<const char> text, int32_t erase_lines) {
  size_t pos = 0;
  for (int32_t n = 0; n < erase_lines && pos < text.size(); ++n) pos = NextLineStart(text, pos);
  return pos;
}

ColumnMap MapColumns(const ImportColumnSettings& settings) {
  ColumnMap map;
  // The range check guards the array index as well, since the callers below ask for columns up to
  // first + 2.
  auto used = [&](int32_t column) {  // 1-based
    return column >= 1 && column <= 5 && settings.include[column - 1] == 1;
  };
  // With include {0, 1, 1, 1, 0} this gives frequency 2, magnitude 3 and phase 4. A gap is not
  // skipped: {1, 0, 1, 0, 0} gives frequency 1, no magnitude and phase 3.
  for (int32_t first = 1; first <= 3; ++first) {
    if (!used(first)) continue;
    map.frequency = first;
    map.magnitude = used(first + 1) ? first + 1 : 0;
    map.phase = used(first + 2) ? first + 2 : 0;
    break;
  }
  // Columns past the row's width are dropped only after the choice, so a frequency in column 3 of
  // a 2-column row becomes 0 and makes the settings unusable.
  const int32_t total = settings.total_columns;
  if (map.frequency > total) map.frequency = 0;
  if (map.magnitude > total) map.magnitude = 0;
  if (map.phase > total) map.phase = 0;
  return map;
}

bool ColumnSettingsUsable(const ImportColumnSettings& settings) {
  return settings.total_columns >= kMinTotalColumns && settings.total_columns <= kMaxTotalColumns &&
         MapColumns(settings).frequency != 0;
}

namespace {

// Records the fault of a run that is not one number; false then.
bool TakeWhole(std::span<const char> text, const ScannedNumber& number, ImportNumberFault* fault) {
  if (number.whole) return true;
  if (fault != nullptr) *fault = NumberFaultAt(text, number.begin, number.end);
  return false;
}

}  // namespace

std::vector<ImportRow> ReadColumnRows(std::span<const char> text,
                                      const ImportColumnSettings& settings,
                                      ImportNumberFault* fault) {
  std::vector<ImportRow> rows;
  // This check also lets the loop below end: with a total below 1 no number would be scanned,
  // `pos` would never move and rows would be added forever.
  if (!ColumnSettingsUsable(settings)) return rows;
  const ColumnMap map = MapColumns(settings);
  size_t pos = DataStart(text, settings.erase_lines);
  ImportRow kept;  // values of the last row taken; columns not read stay as they are
  for (;;) {
    ImportRow row = kept;
    int32_t column = 1;
    for (; column <= settings.total_columns; ++column) {
      ScannedNumber number;
      if (!ScanNumber(text, pos, NumberChars::kWithExponent, number)) break;
      // Every column is checked, including those the map does not use, and the rows already
      // collected are given up.
      if (!TakeWhole(text, number, fault)) return {};
      if (column == map.frequency) row.frequency = number.value;
      if (column == map.magnitude) row.magnitude = number.value;
      if (column == map.phase) row.phase = number.value;
    }
    // A full row leaves `column` at total_columns + 1. Seven numbers in 3 columns give two rows,
    // and the seventh is dropped here.
    if (column <= settings.total_columns) break;  // the file ended inside the row
    // An overflowing number such as "1e999" arrives as an infinity; skipping before `kept` is set
    // keeps it out of later rows.
    if (!std::isfinite(row.frequency) || !std::isfinite(row.magnitude) || !std::isfinite(row.phase))
      continue;
    rows.push_back(row);
    kept = row;
  }
  return rows;
}

std::vector<ImportPair> ReadPlainPairs(std::span<const char> text, ImportNumberFault* fault) {
  std::vector<ImportPair> pairs;
  size_t pos = 0;
  ScannedNumber frequency, value;
  while (ScanNumber(text, pos, NumberChars::kPlain, frequency)) {
    if (!TakeWhole(text, frequency, fault)) return {};
    // A frequency without a partner at the end of the text ends the reading, and the pairs before
    // it are still returned.
    if (!ScanNumber(text, pos, NumberChars::kPlain, value)) break;
    if (!TakeWhole(text, value, fault)) return {};
    if (std::isfinite(frequency.value) && std::isfinite(value.value))
      pairs.push_back({frequency.value, value.value});
  }
  return pairs;
}

std::vector<std::string_view> FirstPlainNumberTexts(std::span<const char> text, size_t count,
                                                    ImportNumberFault* fault) {
  std::vector<std::string_view> texts;
  size_t pos = 0;
  ScannedNumber number;
  // The count is tested before scanning, so a malformed run after the last wanted number is not
  // looked at and cannot cause a fault.
  while (texts.size() < count && ScanNumber(text, pos, NumberChars::kPlain, number)) {
    if (!TakeWhole(text, number, fault)) return {};
    texts.emplace_back(text.data() + number.begin, number.end - number.begin);
  }
  return texts;
}

size_t FindKey(std::span<const char> text, std::string_view key, std::string_view second_spelling) {
  auto cut = [](std::string_view k) {
    return k.substr(0, k.size() < kKeyCompareLength ? k.size() : kKeyCompareLength);
  };
  const std::string_view first = cut(key);
  const std::string_view second = cut(second_spelling);
  const std::string_view all(text.data(), text.size());
  for (size_t i = 0; i < all.size(); ++i) {
    // An empty spelling has to be skipped because it would match at offset 0. Both spellings are
    // tried at each offset, so the earliest occurrence wins whichever spelling it has.
    if (!first.empty() && all.compare(i, first.size(), first) == 0 &&
        i + first.size() <= all.size())
      return i;
    if (!second.empty() && all.compare(i, second.size(), second) == 0 &&
        i + second.size() <= all.size())
      return i;
  }
  return std::string_view::npos;
}

std::string_view KeyValueText(std::span<const char> text, size_t key_pos) {
  // The npos of a failed FindKey lands in the first test and gives an empty text. That test must
  // come first, or the subtraction would wrap around.
  if (key_pos >= text.size() || text.size() - key_pos <= kKeyCompareLength) return {};
  size_t i = key_pos + kKeyCompareLength;
  while (i < text.size() && !IsNumberChar(text[i], NumberChars::kPlain)) ++i;
  size_t end = i;
  while (end < text.size() && IsNumberChar(text[end], NumberChars::kPlain)) ++end;
  return std::string_view(text.data() + i, end - i);
}

// For "1.5e2" with end 3, the "e" is followed by a digit, giving true; "1.5e" or "1.5 Hz" gives
// false because a digit must follow the "e" and its optional sign.
bool RunsIntoExponent(std::span<const char> text, size_t end) {
  if (end >= text.size() || (text[end] != 'e' && text[end] != 'E')) return false;
  size_t i = end + 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && IsDigit(text[i]);
}

PreviewLayout LayoutPreview(std::span<const char> text) {
  PreviewLayout layout;
  size_t pos = 0;
  while (layout.lines.size() < size_t(kPreviewMaxLines) && pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    // A line of exactly 128 characters is shown whole. A longer one is added cut but not counted,
    // so `completed` is then one less than the number of lines.
    if (end - pos > kPreviewMaxLineLength) {
      layout.lines.emplace_back(text.data() + pos, kPreviewMaxLineLength);
      break;
    }
    layout.lines.emplace_back(text.data() + pos, end - pos);
    ++layout.completed;
    pos = NextLineStart(text, pos);
  }
  return layout;
}

}  // namespace kv
