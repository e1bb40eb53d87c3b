// The column settings of the IMP, LMS and CLIO converters that the preferences keep as words
// (five include flags, the lines erased before the data, the numbers per row): their ranges, one
// definition for the converter dialogs' edits, the parser and the preferences file's reader.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

namespace import_columns {
// The largest file a converter reads, in bytes.
inline constexpr int64_t kLargestFileBytes = 64 * 1024 * 1024;
// The words of the settings: include flags 0..4 (1 = column k + 1 is read, 0 = not), then the
// two counts.
inline constexpr int32_t kIncludeWords = 5;
inline constexpr int32_t kEraseLinesWord = 5;
inline constexpr int32_t kTotalColumnsWord = 6;
// The numbers of a row the parser reads.
inline constexpr int32_t kFewestColumns = 2;
inline constexpr int32_t kMostColumns = 5;

struct CountRange {
  const char* name;  // as the refusal names the field
  double low, high;
  const char* unit;
};
// A line holds at least its end, so a file holds no more lines than bytes.
inline constexpr CountRange kEraseLines{"Erase Lines", 0.0, double(kLargestFileBytes), "lines"};
inline constexpr CountRange kTotalColumns{"Total Columns", double(kFewestColumns),
                                          double(kMostColumns), ""};
}  // namespace import_columns

// The check of a count text (an edit's, or a stored word written as a whole number): "" (and
// the count stored in `value`) when the whole text, blanks around it aside, is one whole number
// inside the range; else "<name> <text> Out Of Range (<low>-<high> <unit>)", as "Total Columns
// 6 Out Of Range (2-5)".
std::string ImportCountTextFault(const import_columns::CountRange& range, const char* text,
                                 int32_t* value = nullptr);

// The check of stored settings word `k` (0..kTotalColumnsWord): an include flag other than 0 or
// 1 ("Import Column 3 Include 7 Out Of Range (0-1)"), a count outside its range ("Erase Lines -1
// Out Of Range (0-67108864 lines)"); "" when in range, and for a word past the two counts.
std::string ImportColumnWordFault(int32_t k, int32_t word);

}  // namespace kv
