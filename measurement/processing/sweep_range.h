// The From and To texts of a stepped sweep along the frequency grid: one pair
// that the Volterra screen and the THD/IMD analyser both show and edit, so a
// range typed on one screen is the other's range too. The preferences record
// keeps them in two 11-byte texts that were spare bytes: zero bytes (a file of
// an older version, or a text left at its initial value) read as the initial
// text, any other text is stored as its characters.
#pragma once

#include <cstdint>

#include "store/preferences.h"

namespace kv {

constexpr int32_t kSweepRangeTextSize = 11;  // at most 10 characters and the NUL
constexpr const char* kSweepFromInitialText = "20.0";
constexpr const char* kSweepToInitialText = "1000.0";

extern char SweepFromText[kSweepRangeTextSize];
extern char SweepToText[kSweepRangeTextSize];

// Both texts back to their initial values.
void ResetSweepRangeTexts();
// The record's two texts into the working texts, and back.
void UnpackSweepRangeTexts(const PreferencesRecord& record);
void PackSweepRangeTexts(PreferencesRecord& record);

}  // namespace kv
