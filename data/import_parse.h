// Readers of the text files of other measurement systems: numbers, lines, the data start,
// rows of chosen columns, (frequency, value) pairs and key-value searches. Every function
// takes the file as a byte span without a terminator and never reads outside it; any
// bytes (binary, non-ASCII, a cut last line) are read without harm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/import_column_ranges.h"

namespace kv {

// The characters that make a number. Column readers accept exponents, so header words
// with an "e" read as numbers; the pair and key readers take digits, "-" and "." only.
enum class NumberChars : int32_t {
  kWithExponent = 0,  // digits, "-", ".", "+", "E", "e"
  kPlain = 1,         // digits, "-", "."
};

// One run of number characters: its text's start and end offsets, its value (atof
// semantics: the longest number prefix, a lone "e" or "-" reads 0) and whether the run is
// one number from its first character to its last (a run of any length is read whole).
struct ScannedNumber {
  size_t begin = 0;
  size_t end = 0;
  double value = 0.0;
  bool whole = false;
};

// atof of a text in the C locale's notation whatever the user's locale: leading blanks
// skipped, the longest number prefix converted, garbage gives 0, overflow +-HUGE_VAL.
double ParseImportNumber(std::string_view text);
// True when the whole text, from its first character to its last, is one decimal number in
// the C notation ("1.2.3", "12-5", "e", "-", "0x10", "inf" and "" are not); its value (perhaps
// past the double range, then an infinity) goes to `value`.
bool ReadWholeImportNumber(std::string_view text, double* value);

// A run of number characters that is not one number, where the file holds it: the 1-based
// line (a line ends as NextLineStart says) and the word around it (the printable characters
// up to the blanks on either side), cut to kShownWordChars characters and "...".
struct ImportNumberFault {
  int32_t line = 0;
  std::string word;
};
constexpr size_t kShownWordChars = 40;
// The fault of the run at [begin, end) of `text`.
ImportNumberFault NumberFaultAt(std::span<const char> text, size_t begin, size_t end);
// "Line <n>: <word> Is Not A Number".
std::string ImportNumberFaultText(const ImportNumberFault& fault);

// From `pos`, skips to the first number character and reads the number that runs up to
// the next character that is none; `pos` moves past it. False when the text holds no
// further number (pos is then the text's size).
bool ScanNumber(std::span<const char> text, size_t& pos, NumberChars chars, ScannedNumber& out);

// Lines end at LF, CR LF or a lone CR; an empty line is a line. Returns the offset where
// the line after the one starting at `pos` starts (the text's size for the last line).
size_t NextLineStart(std::span<const char> text, size_t pos);

// Offset of the data after `erase_lines` lines (0 or less: 0; more lines than the file
// has: the text's size). A line of any length counts as one line.
size_t DataStart(std::span<const char> text, int32_t erase_lines);

// The column choices of the IMP, LMS and CLIO converters (`ImportColumnSettings`).
struct ImportColumnSettings {
  int32_t include[5] = {1, 1, 1, 0, 0};  // 1 = column i + 1 is used
  int32_t erase_lines = 0;
  int32_t total_columns = 3;  // numbers per row, 2..5
};
constexpr int32_t kMinTotalColumns = import_columns::kFewestColumns;
constexpr int32_t kMaxTotalColumns = import_columns::kMostColumns;

// Which number of a row (1-based, 0 = not read) gives frequency, magnitude and phase:
// the frequency is the first included of columns 1..3, magnitude and phase the next two
// columns when they are included and within the row.
struct ColumnMap {
  int32_t frequency = 0;
  int32_t magnitude = 0;
  int32_t phase = 0;
};
ColumnMap MapColumns(const ImportColumnSettings& settings);

// True when a row can give a frequency: total columns 2..5 and a frequency column within
// the row.
bool ColumnSettingsUsable(const ImportColumnSettings& settings);

struct ImportRow {
  double frequency = 0.0;
  double magnitude = 0.0;
  double phase = 0.0;
};

// Reads the rows from the data start to the end, in file order: a row is total-columns
// consecutive numbers whatever the line breaks. A value whose column is not read keeps
// the previous row's value (0 before the first row). A row cut short by the end of the
// file, or one that gives a value that is not finite, is dropped (the kept values stay
// those of the last row taken). Unusable settings give no rows. A run of number characters
// after the data start that is not one number (a header word's "e", "1.2.3") gives no rows
// and, when `fault` is given, says where it stands there.
std::vector<ImportRow> ReadColumnRows(std::span<const char> text,
                                      const ImportColumnSettings& settings,
                                      ImportNumberFault* fault = nullptr);

// The DAAS reader: (frequency, value) pairs of plain numbers from byte 0; a lone last
// number is dropped. A run that is not one number gives no pairs and its `fault`.
struct ImportPair {
  double frequency = 0.0;
  double value = 0.0;
};
std::vector<ImportPair> ReadPlainPairs(std::span<const char> text,
                                       ImportNumberFault* fault = nullptr);

// The first `count` plain numbers of the text as their texts, whole; fewer when the text
// holds fewer. A run among them that is not one number gives none and its `fault`.
std::vector<std::string_view> FirstPlainNumberTexts(std::span<const char> text, size_t count,
                                                    ImportNumberFault* fault = nullptr);

// Key search of the Thiele-Small imports: the first offset where one of the keys' first
// five characters occur (case-sensitive), or npos.
constexpr size_t kKeyCompareLength = 5;
size_t FindKey(std::span<const char> text, std::string_view key,
               std::string_view second_spelling = {});
// The value text of a key found at `key_pos`: from five characters after the key, the
// first run of digits, "-" and "."; empty when there is none.
std::string_view KeyValueText(std::span<const char> text, size_t key_pos);
// True when the number written at [begin, end) goes on past `end` with an exponent ("1.5"
// of "1.5e2", "1.5E-3"): the run of plain characters is then not the number written.
bool RunsIntoExponent(std::span<const char> text, size_t end);

// The first-lines preview: at most 21 lines, each cut at 128 characters; a cut line ends
// the preview. `completed` counts the lines that were shown whole.
constexpr int32_t kPreviewMaxLines = 21;
constexpr size_t kPreviewMaxLineLength = 128;
struct PreviewLayout {
  std::vector<std::string_view> lines;  // drawn at (5 + 8c, 5 + 12l)
  int32_t completed = 0;                // "[.......]" goes at (5, 5 + 12 * completed)
};
PreviewLayout LayoutPreview(std::span<const char> text);

}  // namespace kv
