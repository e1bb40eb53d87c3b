/*
 * Checks a typed text against one BL/Cas range by passing that range's fields to the shared
 * WholeValueTextFault.
 */
#include "records/blcas_text_ranges.h"

#include <cmath>
#include <cstring>

#include "records/record_text.h"
#include "records/whole_value_text.h"

namespace kv {

std::string BlCasTextFault(const BlCasTextRange& r, const char* text, double* value) {
  return WholeValueTextFault(r.name, text, r.low, r.high, r.unit, r.whole, value);
}

}  // namespace kv
