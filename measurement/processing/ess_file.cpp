/*
 * Packs a sweep capture and its run settings into one fixed-size image and reads the settings
 * back, and turns a text impulse into floats. The image is the raw capture bytes followed by a
 * 28-byte tail of text slots: three of 4 bytes for indices, then two of 8 for calibration numbers.
 * Writing and parsing must agree on these offsets and widths. The parser refuses an image unless
 * each slot reads as a number in its range. Functions here keep no state between calls.
 */
#include "measurement/processing/ess_file.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "data/import_parse.h"
#include "measurement/processing/field_numbers.h"
#include "measurement/processing/page_value_checks.h"
#include "numerics/signals.h"
#include "records/record_text.h"

namespace kv {

// Compares just the last three characters, with no look at a dot. Only the path's side is lowered,
// so `ext` has to be three lower-case characters.
bool NameEndsWith(const char* path, const char* ext) {
  const size_t n = std::strlen(path);
  if (n < 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(path[n - 3 + i])) != ext[i]) return false;
  return true;
}

// A slot's text: up to its first NUL or its end.
void SlotText(const uint8_t* slot, size_t size, char* text) {
  size_t n = 0;
  while (n < size && slot[n] != 0) {
    text[n] = char(slot[n]);
    ++n;
  }
  text[n] = '\0';
}

// A slot that is a whole decimal number in 0..max.
bool ReadIndexSlot(const uint8_t* slot, int32_t max, int32_t* value) {
  char text[8];
  SlotText(slot, 4, text);
  // An empty slot would otherwise pass as 0, since strtol stops at once on the terminator.
  if (text[0] == '\0') return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < 0 || v > max) return false;
  *value = int32_t(v);
  return true;
}

bool ReadNumberSlot(const uint8_t* slot, float* value) {
  char text[12];
  SlotText(slot, 8, text);
  const double v = WholeTextNumber(text);  // NaN for a slot with more than its number
  // The second test catches a number that fits a double but not a float, such as 1e300.
  if (!std::isfinite(v) || !std::isfinite(float(v))) return false;
  *value = float(v);
  return true;
}

void FormatEssFileSlots(const EssFileSlots& s, uint8_t (&tail)[28]) {
  // Zeros end the shorter texts: "180.00" fills 6 of its 8 bytes and the other two stay NUL.
  std::memset(tail, 0, sizeof tail);
  char text[64];
  const int32_t words[3] = {s.rateIndex, s.lengthIndex, s.format24};
  for (int32_t i = 0; i < 3; ++i) {
    std::snprintf(text, sizeof text, "%d", words[i]);
    CopyFieldText(reinterpret_cast<char*>(tail + 4 * i), 4, text);  // NUL within the slot
  }
  std::snprintf(text, sizeof text, "%.2f", double(s.referenceResistor));
  std::memcpy(tail + 12, text, std::min<size_t>(std::strlen(text), 8));
  std::snprintf(text, sizeof text, "%f", double(s.zinCalibrationFactor));
  // 1.0 prints as "1.000000", exactly 8 bytes, so this slot may hold no NUL; SlotText stops at the
  // slot's size for that reason.
  std::memcpy(tail + 20, text, std::min<size_t>(std::strlen(text), 8));
}

// Nine significant digits identify a float exactly, so the text checks judge the stored value
// itself. The first fault found is kept, the resistor's before the factor's; empty means both
// passed.
std::string CalibrationSlotsFault(float referenceResistor, float zinCalibrationFactor) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", double(referenceResistor));
  std::string fault = PageValueTextFault(PageValue::ReferenceResistor, text);
  if (fault.empty())
    fault = FieldNumberFault(kReferenceResistorName, "%.2f", double(referenceResistor));
  std::snprintf(text, sizeof text, "%.9g", double(zinCalibrationFactor));
  if (fault.empty()) fault = ZinFactorTextFault(text);
  if (fault.empty())
    fault = FieldNumberFault(kZinFactorName, kZinFactorFormat, double(zinCalibrationFactor));
  return fault;
}

// `*slots` is written only on success. `*fault` is set only when the calibration numbers are
// refused; a wrong size or unreadable slot returns false without a text.
bool ParseEssFile(const uint8_t* bytes, size_t size, EssFileSlots* slots, std::string* fault) {
  if (size != kEssFileBytes) return false;
  const uint8_t* t = bytes + kEssFileSlotsOffset;
  EssFileSlots s;
  if (!ReadIndexSlot(t, 2, &s.rateIndex) || !ReadIndexSlot(t + 4, 2, &s.lengthIndex) ||
      !ReadIndexSlot(t + 8, 1, &s.format24) || !ReadNumberSlot(t + 12, &s.referenceResistor) ||
      !ReadNumberSlot(t + 20, &s.zinCalibrationFactor))
    return false;
  if (std::string problem = CalibrationSlotsFault(s.referenceResistor, s.zinCalibrationFactor);
      !problem.empty()) {
    if (fault != nullptr) *fault = problem;
    return false;
  }
  *slots = s;
  return true;
}

// The product is tested, not the value alone: 3e38 is finite, but times 2 it overflows a float.
// Positions in the message count from 1.
std::string ScaledTextImpulseFault(const float* values, int32_t count, float factor) {
  for (int32_t k = 0; k < count; ++k) {
    if (std::isfinite(values[k] * factor)) continue;
    char text[200];
    std::snprintf(text, sizeof text,
                  "Value %d (%g) Times The Input Factor %g Is Not A Finite Number\n"
                  "Nothing Was Imported",
                  k + 1, double(values[k]), double(factor));
    return text;
  }
  return {};
}

bool EssNameIsCapture(const char* path) {
  return NameEndsWith(path, "ess");
}

bool EssNameIsText(const char* path) {
  return NameEndsWith(path, "txt");
}

// Returns how many numbers were stored, at most `max`. A malformed number gives 0, though `values`
// may already hold those read before it.
int32_t ScanTextImpulse(const char* text, size_t size, float* values, int32_t max,
                        std::string* fault) {
  const std::span<const char> all(text, size);
  int32_t count = 0;
  size_t pos = 0;
  ScannedNumber run;
  while (count < max && ScanNumber(all, pos, NumberChars::kWithExponent, run)) {
    if (std::none_of(text + run.begin, text + run.end, [](char c) { return c >= '0' && c <= '9'; }))
      continue;  // signs, points or letters of a word: no number
    if (!run.whole) {
      if (fault != nullptr)
        *fault = ImportNumberFaultText(NumberFaultAt(all, run.begin, run.end)) +
                 "\nNothing Was Imported";
      return 0;
    }
    const double v = run.value;
    // 1e39 becomes infinity rather than an out-of-range conversion, which ScaledTextImpulseFault
    // then reports as not finite.
    values[count++] = std::fabs(v) <= FLT_MAX ? float(v) : v < 0.0 ? -HUGE_VALF : HUGE_VALF;
  }
  return count;
}

plat::FileStatus WriteEssFile(const char* path, const uint8_t* capture, const EssFileSlots& slots) {
  // The buffer starts uninitialised, so the two copies must cover it whole: `capture` has to
  // supply kEssFileSlotsOffset bytes and the tail the remainder.
  std::unique_ptr<uint8_t[]> image(new uint8_t[kEssFileBytes]);
  std::memcpy(image.get(), capture, kEssFileSlotsOffset);
  uint8_t tail[28];
  FormatEssFileSlots(slots, tail);
  std::memcpy(image.get() + kEssFileSlotsOffset, tail, sizeof tail);
  return plat::WriteWholeFileAtomic(path, image.get(), kEssFileBytes);
}

}  // namespace kv
