#include "records/blcas_text_ranges.h"

#include <cmath>
#include <cstring>

#include "records/record_text.h"

namespace kv {

std::string BlCasTextFault(const BlCasTextRange& r, const char* text, double* value) {
  double v = 0.0;
  std::string fault = ValueTextFault(r.name, text, r.low, r.high, r.unit, &v);
  if (fault.empty() && r.whole && v != std::trunc(v)) {
    // Inside the range but not whole: the same message, the text named as it stands.
    fault = ValueTextFault(r.name, "", r.low, r.high, r.unit);
    fault.insert(std::strlen(r.name) + 1, text);
  }
  if (fault.empty() && value != nullptr) *value = v;
  return fault;
}

}  // namespace kv
