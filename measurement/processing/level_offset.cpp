#include "measurement/processing/level_offset.h"

#include <cmath>
#include <cstdio>

#include "records/record_text.h"

namespace kv {

std::string LevelOffsetFault(double db) {
  if (std::fabs(db) <= kLevelOffsetLimitDb) return std::string();  // false for a NaN
  char value[40];
  std::snprintf(value, sizeof value, "%g", db);
  return ValueTextFault("Add dB", value, -kLevelOffsetLimitDb, kLevelOffsetLimitDb, "dB");
}

std::string LevelTextFault(const char* name, const char* text, double* db) {
  return ValueTextFault(name, text, -kLevelOffsetLimitDb, kLevelOffsetLimitDb, "dB", db);
}

std::string LevelOffsetTextFault(const char* text, double* db) {
  return LevelTextFault("Add dB", text, db);
}

}  // namespace kv
