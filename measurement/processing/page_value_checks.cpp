#include "measurement/processing/page_value_checks.h"

#include "measurement/processing/ess_file.h"
#include "measurement/processing/field_numbers.h"
#include "records/record_text.h"

namespace kv {

std::string PulseDelayTextFault(const char* text, double* ms) {
  const FieldNumberRange range = FieldNumberLimits(kPulseDelayFormat);
  std::string fault = ValueTextFault(kPulseDelayName, text, range.low, range.high, "ms", ms);
  if (fault.empty()) return fault;
  // The range as the field writes its bounds (%g would round them to -100 and 1000).
  const size_t at = fault.rfind(" Out Of Range (");
  return fault.substr(0, at) + " Out Of Range (" + range.lowText + "-" + range.highText + " ms)";
}

std::string ZinFactorTextFault(const char* text, double* factor) {
  return ValueTextFault(kZinFactorName, text, kZinFactorLowest, kZinFactorHighest, "", factor);
}

}  // namespace kv
