// What a level added to measured SPL can be: the pages' "Add dB" offset and the preferences'
// "Calibration", both within kLevelOffsetLimitDb (store/preferences.h).
#pragma once

#include <string>

#include "store/preferences.h"

namespace kv {

// "" when `db` lies within +-kLevelOffsetLimitDb; else the refusal naming the field and the
// range, as "Add dB 700 Out Of Range (-200-200 dB)". Not a number is out of range.
std::string LevelOffsetFault(double db);
// The check of a level text named `name` ("Add dB", "Calibration"): "" when the whole text
// (blanks around it aside) is a number within the range; else "<name> <value> Out Of Range
// (-200-200 dB)", the value as %g of the number, or the text itself when it is no number
// ("Add dB abc Out Of Range (-200-200 dB)") or %g would show it within the range. The level
// accepted is stored in `db` when given.
std::string LevelTextFault(const char* name, const char* text, double* db = nullptr);
// LevelTextFault of the "Add dB" field.
std::string LevelOffsetTextFault(const char* text, double* db = nullptr);

}  // namespace kv
