/*
 * Decides whether a number can be shown whole in a ten-character field, and writes it there.
 * FieldNumberFault formats the value and judges the resulting text, taking the bounds for its
 * message from FieldNumberLimits; FormatFieldNumber is meant for values that have passed. Formats
 * must be "%f" or "%.Nf", because the decimals are parsed out of the format string.
 */
#include "measurement/processing/field_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/record_text.h"

namespace kv {

namespace {

// Decimals of "%f" (6) or "%.Nf".
int Decimals(const char* format) {
  if (std::strcmp(format, "%f") == 0) return 6;
  // Skips "%." and stops at the "f", so "%.2f" gives 2.
  return std::atoi(format + 2);
}

// The widest text of the field: `digits` nines, then a point and `decimals` nines.
std::string Nines(int digits, int decimals) {
  std::string text(size_t(std::max(digits, 1)), '9');
  if (decimals > 0) text.append(".").append(size_t(decimals), '9');
  return text;
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::string FieldNumberFault(const char* name, const char* format, double value) {
  // Large enough for any finite double in "%f", which can take 309 digits before the point.
  char text[400];
  if (std::isfinite(value)) {
    std::snprintf(text, sizeof text, format, value);
    // The length is tested after rounding: 999.9999999 in "%f" becomes "1000.000000", eleven
    // characters, and is refused.
    if (std::strlen(text) <= kFieldNumberChars) {
      if (value == 0.0 || std::atof(text) != 0.0) return {};
      const int decimals = Decimals(format);
      return std::string(name) + " " + Number(value) + " Below The Field's Resolution (0." +
             std::string(size_t(std::max(decimals - 1, 0)), '0') + "1)";
    }
  }
  const FieldNumberRange range = FieldNumberLimits(format);
  return std::string(name) + " " + Number(value) + " Out Of Range (" + range.lowText + " To " +
         range.highText + ")";
}

FieldNumberRange FieldNumberLimits(const char* format) {
  const int decimals = Decimals(format);
  const int point = decimals > 0 ? 1 : 0;
  // "%.2f" leaves 10 - 1 - 2 = 7 digits, so the high bound is 9999999.99; the minus sign costs the
  // low bound one digit, giving -999999.99.
  const int digits = int(kFieldNumberChars) - point - decimals;
  FieldNumberRange range;
  range.lowText = std::string("-").append(Nines(digits - 1, decimals));
  range.highText = Nines(digits, decimals);
  range.low = std::strtod(range.lowText.c_str(), nullptr);
  range.high = std::strtod(range.highText.c_str(), nullptr);
  return range;
}

void FormatFieldNumber(const char* format, double value, char* field, size_t size) {
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  CopyFieldText(field, size, text);
}

}  // namespace kv
