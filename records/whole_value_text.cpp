/*
 * Runs the ordinary range check first, then refuses a fraction with the same message; the value is
 * stored when both pass.
 */
#include "records/whole_value_text.h"

#include <cmath>
#include <cstring>

#include "records/record_text.h"

namespace kv {

std::string WholeValueTextFault(const char* name, const char* text, double low, double high,
                                const char* unit, bool whole, double* value) {
  double v = 0.0;
  std::string fault = ValueTextFault(name, text, low, high, unit, &v);
  if (fault.empty() && whole && v != std::trunc(v)) {
    // For "Transitions" (11 characters) the text goes in at 12, between the two spaces an empty
    // text leaves.
    fault = ValueTextFault(name, "", low, high, unit);
    fault.insert(std::strlen(name) + 1, text);
  }
  if (fault.empty() && value != nullptr) *value = v;
  return fault;
}

}  // namespace kv
