#include "records/import_column_ranges.h"

#include "records/whole_value_text.h"

namespace kv {

std::string ImportCountTextFault(const import_columns::CountRange& range, const char* text,
                                 int32_t* value) {
  double v = 0.0;
  std::string fault = WholeValueTextFault(range.name, text, range.low, range.high, range.unit,
                                          true, &v);
  if (fault.empty() && value != nullptr) *value = int32_t(v);
  return fault;
}

std::string ImportColumnWordFault(int32_t k, int32_t word) {
  namespace ic = import_columns;
  const std::string text = std::to_string(word);
  if (k >= 0 && k < ic::kIncludeWords) {
    const std::string name = "Import Column " + std::to_string(k + 1) + " Include";
    return WholeValueTextFault(name.c_str(), text.c_str(), 0.0, 1.0, "");
  }
  if (k == ic::kEraseLinesWord) return ImportCountTextFault(ic::kEraseLines, text.c_str());
  if (k == ic::kTotalColumnsWord) return ImportCountTextFault(ic::kTotalColumns, text.c_str());
  return {};
}

}  // namespace kv
