#include "records/dsp_setting_ranges.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "records/record_text.h"

namespace kv {

std::string DspSettingTextFault(const DspSettingRange& r, const std::string& text, double* value,
                                const char* name) {
  const char* named = name != nullptr ? name : r.name;
  double v = 0.0;
  std::string fault = ValueTextFault(named, text.c_str(), r.low, r.high, r.unit, &v);
  if (fault.empty() && r.whole && v != std::trunc(v)) {
    // Inside the range but not whole: the same message, the text named as it stands.
    fault = ValueTextFault(named, "", r.low, r.high, r.unit);
    fault.insert(std::strlen(named) + 1, text);
  }
  if (fault.empty() && value != nullptr) *value = v;
  return fault;
}

std::string DspSettingValueFault(const DspSettingRange& r, float value, const char* name) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", double(value));
  return DspSettingTextFault(r, text, nullptr, name);
}

}  // namespace kv
