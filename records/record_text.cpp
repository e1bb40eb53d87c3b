// Bounded text fields of the records.
#include "records/record_text.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numerics/signals.h"

namespace kv {

void CopyFieldText(char* field, size_t capacity, std::string_view text) {
  if (capacity == 0) return;
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may have no data
  std::memset(field + n, 0, capacity - n);
}

std::string_view FieldText(const char* field, size_t capacity) {
  return std::string_view(field, strnlen(field, capacity));
}

char* FormatFieldText(char* field, size_t capacity, const char* format, ...) {
  if (capacity == 0) return field;
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  CopyFieldText(field, capacity, written < 0 ? std::string_view() : std::string_view(buffer));
  return field;
}

double ParseFieldNumber(const char* field, size_t capacity) {
  // Copy into a terminated buffer so that strtod never runs past an unterminated field.
  char buffer[64];
  const std::string_view text = FieldText(field, capacity);
  const size_t n = text.size() < sizeof buffer - 1 ? text.size() : sizeof buffer - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return std::strtod(buffer, nullptr);
}

std::string TextLengthFault(const char* name, std::string_view text, size_t most) {
  if (text.size() <= most) return {};
  return std::string(name) + " " + std::string(text) + " Too Long (At Most " +
         std::to_string(most) + " Characters)";
}

std::string OutOfRange(std::string_view what, int32_t value, int32_t low, int32_t high) {
  char text[160];
  std::snprintf(text, sizeof text, " %d Out Of Range (%d-%d)", value, low, high);
  return std::string(what) + text;
}

namespace {

// A range end as the fewest significant digits (six at least, as %g) that read back as the
// end itself, in double or, for an end kept as a float, in float: 98686.91 shows whole
// rather than as the 98686.9 that the range does not end at.
std::string RangeEndText(double end) {
  char text[40];
  const bool kept_as_float = static_cast<double>(static_cast<float>(end)) == end;
  for (int digits = 6; digits <= 10; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, end);
    const double read = std::strtod(text, nullptr);
    if (read == end || (kept_as_float && static_cast<float>(read) == static_cast<float>(end)))
      return text;
  }
  std::snprintf(text, sizeof text, "%g", end);
  return text;
}

std::string ValueRangeFault(const char* name, const char* value, double low, double high,
                            const char* unit) {
  char text[256];
  std::snprintf(text, sizeof text, "%s %s Out Of Range (%s-%s%s%s)", name, value,
                RangeEndText(low).c_str(), RangeEndText(high).c_str(), *unit ? " " : "", unit);
  return text;
}

}  // namespace

std::string ValueTextFault(const char* name, const char* text, double low, double high,
                           const char* unit, double* value) {
  if (text == nullptr) text = "";
  if (unit == nullptr) unit = "";
  const double number = WholeTextNumber(text);
  if (number != number) return ValueRangeFault(name, text, low, high, unit);
  if (number >= low && number <= high) {
    if (value != nullptr) *value = number;
    return std::string();
  }
  // A number just past a limit that %g would show within the range is named as typed, and so is
  // one too small for a double's full precision, which %g would show as another number.
  if (std::fpclassify(number) == FP_SUBNORMAL) return ValueRangeFault(name, text, low, high, unit);
  char shown[40];
  std::snprintf(shown, sizeof shown, "%g", number);
  const double shown_number = std::strtod(shown, nullptr);
  if (shown_number >= low && shown_number <= high)
    return ValueRangeFault(name, text, low, high, unit);
  return ValueRangeFault(name, shown, low, high, unit);
}

std::string DerivedValueText(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  if (value != 0.0 && std::strtod(text, nullptr) == 0.0) std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string LeastValueTextFault(const char* name, const char* text, double low, double least,
                                double high, const char* unit, double* value) {
  if (!(least > 0.0)) return ValueTextFault(name, text, low, high, unit, value);
  std::string fault = ValueTextFault(name, text, least, high, unit, value);
  if (!fault.empty() && ValueTextFault(name, text, 0.0, 0.0, unit, value).empty()) fault.clear();
  return fault;
}

}  // namespace kv
