/*
 * Holds the two editable limits of a frequency sweep as texts and moves them to and from the
 * preferences record. Reset, unpack and pack loop over kSweepRangeFields, which ties each working
 * text to its initial text and record slot. Unpacking checks the texts with SweepRangeTextFault;
 * packing does not check them again.
 */
#include "measurement/processing/sweep_range.h"

#include <algorithm>
#include <cstring>

#include "records/record_text.h"

namespace kv {

char SweepFromText[kSweepRangeTextSize] = "20.0";
char SweepToText[kSweepRangeTextSize] = "1000.0";

namespace {

struct SweepRangeField {
  const char* name;
  char* working;
  const char* initial;
  int32_t slot;  // of the record's pair
};
constexpr SweepRangeField kSweepRangeFields[2] = {
    {"From", SweepFromText, kSweepFromInitialText, 0}, {"To", SweepToText, kSweepToInitialText, 1}};

// At most 10 characters of `from` (read up to `fromSize` bytes) as an 11-byte text.
void SweepRangeCopy(char* to, const char* from, size_t fromSize) {
  std::memset(to, 0, kSweepRangeTextSize);
  // At most 10 characters are copied over 11 zeroed bytes, so the result always ends in a NUL.
  std::memcpy(to, from, strnlen(from, std::min<size_t>(fromSize, kSweepRangeTextSize - 1)));
}

}  // namespace

std::string SweepRangeTextFault(const char* name, const char* text, double* hz) {
  double value = 0.0;
  std::string fault =
      ValueTextFault(name, text, kSweepRangeLowestHz, kSweepRangeHighestHz, "Hz", &value);
  // The length is checked only once the value has passed, and hz is written only when both checks
  // pass, so a refused text leaves the caller's number alone.
  if (fault.empty()) fault = TextLengthFault(name, text, size_t(kSweepRangeTextSize - 1));
  if (fault.empty() && hz != nullptr) *hz = value;
  return fault;
}

void ResetSweepRangeTexts() {
  for (const SweepRangeField& f : kSweepRangeFields) SweepRangeCopy(f.working, f.initial, kSweepRangeTextSize);
}

void UnpackSweepRangeTexts(const PreferencesRecord& record, std::vector<std::string>* faults) {
  for (const SweepRangeField& f : kSweepRangeFields) {
    const char* kept = record.sweepRangeTexts[f.slot];
    // An empty field, or one without its NUL (no text), leaves the initial text.
    const size_t n = strnlen(kept, kSweepRangeTextSize);
    const bool held = n > 0 && n < size_t(kSweepRangeTextSize);
    SweepRangeCopy(f.working, held ? kept : f.initial, kSweepRangeTextSize);
    if (std::string fault = SweepRangeTextFault(f.name, f.working); !fault.empty()) {
      SweepRangeCopy(f.working, f.initial, kSweepRangeTextSize);
      if (faults != nullptr) faults->push_back(std::move(fault));
    }
  }
}

void PackSweepRangeTexts(PreferencesRecord& record) {
  for (const SweepRangeField& f : kSweepRangeFields) {
    char* kept = record.sweepRangeTexts[f.slot];
    std::memset(kept, 0, kSweepRangeTextSize);
    // The comparison is by characters, not by value: "20.0" stays as zero bytes, while "20" is
    // stored.
    if (std::strncmp(f.working, f.initial, kSweepRangeTextSize) != 0)
      std::memcpy(kept, f.working, strnlen(f.working, kSweepRangeTextSize - 1));
  }
}

}  // namespace kv
