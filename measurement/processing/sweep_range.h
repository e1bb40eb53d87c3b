// The From and To texts of a stepped sweep along the frequency grid: one pair
// that the Volterra screen and the THD/IMD analyser both show and edit, so a
// range typed on one screen is the other's range too. The preferences record
// keeps them in two 11-byte texts that were spare bytes: zero bytes (a file of
// an older version, or a text left at its initial value) read as the initial
// text, any other text is stored as its characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/volterra_parameter_ranges.h"
#include "store/preferences.h"

namespace kv {

constexpr int32_t kSweepRangeTextSize = 11;  // at most 10 characters and the NUL
constexpr const char* kSweepFromInitialText = "20.0";
constexpr const char* kSweepToInitialText = "1000.0";

extern char SweepFromText[kSweepRangeTextSize];
extern char SweepToText[kSweepRangeTextSize];

// The sweep's tones lie in kSweepRangeLowestHz..kSweepRangeHighestHz
// (records/volterra_parameter_ranges.h): 1 to 96,000 Hz.
// "" and the frequency stored in `hz` when the whole text is one within the range in at most
// the 10 characters a text keeps; else "<name> <text> Out Of Range (1-96000 Hz)" or "<name>
// <text> Too Long (At Most 10 Characters)", `name` "From" or "To".
std::string SweepRangeTextFault(const char* name, const char* text, double* hz = nullptr);

// Both texts back to their initial values.
void ResetSweepRangeTexts();
// The record's two texts into the working texts, and back. A text the check refuses leaves the
// initial text, and its refusal is added to `faults` when given.
void UnpackSweepRangeTexts(const PreferencesRecord& record,
                           std::vector<std::string>* faults = nullptr);
void PackSweepRangeTexts(PreferencesRecord& record);

}  // namespace kv
