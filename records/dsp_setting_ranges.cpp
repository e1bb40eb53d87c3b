/*
 * Picks the text check that fits a setting's range; a stored float is first written out as text,
 * so edits and file values meet one rule.
 */
#include "records/dsp_setting_ranges.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "records/record_text.h"
#include "records/whole_value_text.h"

namespace kv {

std::string DspSettingTextFault(const DspSettingRange& r, const std::string& text, double* value,
                                const char* name) {
  const char* named = name != nullptr ? name : r.name;
  if (r.least > 0.0)
    return LeastValueTextFault(named, text.c_str(), r.low, r.least, r.high, r.unit, value);
  return WholeValueTextFault(named, text.c_str(), r.low, r.high, r.unit, r.whole, value);
}

std::string DspSettingValueFault(const DspSettingRange& r, float value, const char* name) {
  char text[40];
  // Nine significant digits identify any float: 0.1f becomes "0.100000001", still not below a 0.1
  // least.
  std::snprintf(text, sizeof text, "%.9g", double(value));
  return DspSettingTextFault(r, text, nullptr, name);
}

}  // namespace kv
