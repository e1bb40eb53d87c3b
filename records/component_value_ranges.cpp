// The ranges of the elements' parameters and the check of a value text or an element list.
#include "records/component_value_ranges.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "records/record_text.h"

namespace kv {

namespace {

// Which of R (parameter 0), L (1) and C (2) a passive type holds.
struct PassiveValues {
  bool r, l, c;
};

// Series and parallel forms share a case, since only the parts present matter here, not how they
// are joined. For a type that is not passive it returns false and leaves `*of` as it was.
bool PassiveOf(int32_t type, PassiveValues* of) {
  switch (type) {
    case kCadResistorV:
    case kCadResistorH:
      *of = {true, false, false};
      return true;
    case kCadCapacitorV:
    case kCadCapacitorH:
      *of = {false, false, true};
      return true;
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      *of = {true, true, false};
      return true;
    case kCadSeriesRCV:
    case kCadSeriesRCH:
    case kCadParallelRCH:
    case kCadParallelRCV:
      *of = {true, false, true};
      return true;
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      *of = {true, true, true};
      return true;
    default:
      return false;
  }
}

bool IsAmplifier(int32_t type) {
  return type == kCadInvertingAmpRight || type == kCadInvertingAmpLeft ||
         type == kCadNonInvertingAmpRight || type == kCadNonInvertingAmpLeft ||
         type == kCadDifferentialAmpRight || type == kCadDifferentialAmpLeft;
}

}  // namespace

// The type is settled before the index because the same index means different things: 0 is R in a
// resistor, Kr or Ki in the variable parts and the gain in an amplifier. The result points at a
// constant with static lifetime, so a caller may keep it and must not free it.
const ComponentValueRange* ComponentValueRangeOf(int32_t type, int32_t parameter) {
  namespace cv = component_values;
  // A passive type is finished inside this block. A resistor asked for parameter 2 gets null, so
  // whatever its record holds as C is not judged.
  if (PassiveValues of{}; PassiveOf(type, &of)) {
    if (parameter == 0 && of.r) return &cv::kR;
    if (parameter == 1 && of.l) return &cv::kL;
    if (parameter == 2 && of.c) return &cv::kC;
    return nullptr;
  }
  if (type == kCadVariableResistorH)
    return parameter == 0 ? &cv::kKr : parameter == 1 ? &cv::kXr : nullptr;
  if (type == kCadVariableInductorH)
    return parameter == 0 ? &cv::kKi : parameter == 1 ? &cv::kXi : nullptr;
  // The super-component shares these three with the amplifiers. For any other parameter both go on
  // to the next test, where an amplifier ends with null and the super-component reaches the
  // switch.
  if (IsAmplifier(type) || type == kCadSuperComponent) {
    if (parameter == super_params::kGain) return &cv::kGain;
    if (parameter == super_params::kRin) return &cv::kRin;
    if (parameter == super_params::kRout) return &cv::kRout;
  }
  if (type != kCadSuperComponent) return nullptr;
  switch (parameter) {
    case super_params::kHighPass:
      return &cv::kHighPass;
    case super_params::kLowPass:
      return &cv::kLowPass;
    case super_params::kRo:
      return &cv::kRo;
    case super_params::kCo:
      return &cv::kCo;
    case super_params::kQo:
      return &cv::kQo;
    case super_params::kDelay:
      return &cv::kDelay;
    default:
      return nullptr;
  }
}

std::string ComponentValueTextFault(const ComponentValueRange& range, const std::string& text,
                                    double* value) {
  const bool blank = text.find_first_not_of(" \t") == std::string::npos;
  // A blank High-Pass cut-off (0 to 98686.91) reads as 0 although its least value is 0.1, while a
  // blank R, whose range starts at 1e-7, goes on to the number check below.
  if (blank && range.low <= 0.0 && range.high >= 0.0) {
    if (value != nullptr) *value = 0.0;
    return {};
  }
  return LeastValueTextFault(range.name, text.c_str(), range.low, range.least, range.high,
                             range.unit, value);
}

// Both arrays need at least `count` entries, and `values[e]` must belong to `elements[e]`. The
// walk goes by element, then by parameter index, so the lowest of each is reported first.
std::string CheckComponentValues(const CadElementRecord* elements, int32_t count,
                                 const CadValueRecord* values) {
  for (int32_t e = 0; e < count; ++e)
    for (int32_t p = 0; p < kCadValueParameters; ++p) {
      const ComponentValueRange* range = ComponentValueRangeOf(elements[e].type, p);
      const float v = values[e].parameters[p];
      // Compared as the record holds them: a typed end ("0.000001") is stored as its float.
      if (range == nullptr || !std::isfinite(v) ||
          (v >= float(range->low) && v <= float(range->high) &&
           (v == 0.0f || v >= float(range->least))))
        continue;
      char text[48];
      // Nine significant digits tell any two floats apart, so a value just outside an end is not
      // printed as that end.
      std::snprintf(text, sizeof text, "%.9g", double(v));
      // Messages number elements from 1: index 0 is "Element 1".
      return "Element " + std::to_string(e + 1) + " " +
             LeastValueTextFault(range->name, text, range->low, range->least, range->high,
                                 range->unit);
    }
  return {};
}

}  // namespace kv
