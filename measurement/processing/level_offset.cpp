#include "measurement/processing/level_offset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv {

namespace {

std::string RangeFault(const char* name, const char* value) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %s Out Of Range (%g-%g dB)", name, value,
                -kLevelOffsetLimitDb, kLevelOffsetLimitDb);
  return text;
}

std::string NumberFault(const char* name, double db) {
  if (std::fabs(db) <= kLevelOffsetLimitDb) return std::string();  // false for a NaN
  char value[40];
  std::snprintf(value, sizeof value, "%g", db);
  return RangeFault(name, value);
}

}  // namespace

std::string LevelOffsetFault(double db) { return NumberFault("Add dB", db); }

std::string LevelTextFault(const char* name, const char* text) {
  if (text == nullptr) text = "";
  char* end = nullptr;
  const double db = std::strtod(text, &end);
  const char* rest = end;
  while (*rest == ' ' || *rest == '\t') ++rest;
  if (end == text || *rest != '\0') return RangeFault(name, text);
  std::string fault = NumberFault(name, db);
  if (fault.empty()) return fault;
  // A number just past the limit that %g would show within it is named as typed.
  char shown[40];
  std::snprintf(shown, sizeof shown, "%g", db);
  if (std::fabs(std::atof(shown)) <= kLevelOffsetLimitDb) return RangeFault(name, text);
  return fault;
}

std::string LevelOffsetTextFault(const char* text) { return LevelTextFault("Add dB", text); }

}  // namespace kv
