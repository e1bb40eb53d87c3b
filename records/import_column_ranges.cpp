/*
 * Checks the converters' column settings in two forms, a count given as text and a settings word
 * stored as an integer. The word form writes its integer out as decimal digits and passes the two
 * counts on to the text form, so an edit and a stored word meet the same limits.
 */
#include "records/import_column_ranges.h"

#include "records/whole_value_text.h"

namespace kv {

std::string ImportCountTextFault(const import_columns::CountRange& range, const char* text,
                                 int32_t* value) {
  double v = 0.0;
  std::string fault = WholeValueTextFault(range.name, text, range.low, range.high, range.unit,
                                          true, &v);
  // The cast follows the check: a count within kEraseLines is at most 67108864, which fits
  // int32_t.
  if (fault.empty() && value != nullptr) *value = int32_t(v);
  return fault;
}

std::string ImportColumnWordFault(int32_t k, int32_t word) {
  namespace ic = import_columns;
  const std::string text = std::to_string(word);
  std::string name;
  std::string fault;
  if (k >= 0 && k < ic::kIncludeWords) {
    name = "Import Column " + std::to_string(k + 1) + " Include";
    fault = WholeValueTextFault(name.c_str(), text.c_str(), 0.0, 1.0, "");
  } else if (k == ic::kEraseLinesWord || k == ic::kTotalColumnsWord) {
    const ic::CountRange& range = k == ic::kEraseLinesWord ? ic::kEraseLines : ic::kTotalColumns;
    name = range.name;
    fault = ImportCountTextFault(range, text.c_str());
  }
  if (fault.empty()) return fault;
  // The word named as it stands, every digit (a count shown rounded would read as one inside).
  const size_t range = fault.find(" Out Of Range");
  return name + " " + text + (range == std::string::npos ? std::string() : fault.substr(range));
}

}  // namespace kv
