// The sweep capture file "*.ESS": exactly 4,962,846 bytes, the capture as
// 32-bit stereo words (4,962,818 bytes) and five text slots: the rate index
// and the length index ("%d", 4 bytes each), the 24-bit flag (4 bytes), the
// reference resistor ("%.2f", 8 bytes) and the Zin calibration factor ("%f"
// cut to 8 bytes). Recognised by its size and name; every slot is checked
// before anything is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_io.h"

namespace kv {

constexpr size_t kEssFileBytes = 4962846;
constexpr size_t kEssFileSlotsOffset = 4962818;

struct EssFileSlots {
  int32_t rateIndex = 1;
  int32_t lengthIndex = 1;
  int32_t format24 = 1;
  float referenceResistor = 180.0f;
  float zinCalibrationFactor = 1.0f;
};

// The 28 bytes after the capture.
void FormatEssFileSlots(const EssFileSlots& slots, uint8_t (&tail)[28]);
// Reads and checks the slots of a whole file; false (nothing written) for
// another size or a slot out of range (rate 0..2, length 0..2, format 0/1,
// a resistor and a factor that are finite). A resistor or factor outside its
// edit's range, or that the pages' fields cannot show whole, is refused with
// the reason in `fault`.
bool ParseEssFile(const uint8_t* bytes, size_t size, EssFileSlots* slots,
                  std::string* fault = nullptr);

// The resistor and the Zin factor of a capture or impulse file: empty when each lies in the
// range its edit takes (0.1 to 10,000 ohm, 0.5 to 2) and its field shows it whole ("%.2f" and
// "%f" in ten characters), else the refusal naming the field and the range.
inline constexpr const char* kReferenceResistorName = "Reference Resistor";
inline constexpr const char* kZinFactorName = "Zin Calibration Factor";
inline constexpr const char* kZinFactorFormat = "%f";
std::string CalibrationSlotsFault(float referenceResistor, float zinCalibrationFactor);

// The slot readers of the capture files: the text of a slot up to its first
// NUL or its end (`text` holds size + 1); a 4-byte slot that is a whole
// decimal number in 0..max; an 8-byte slot that is one number, whole, finite as a float.
void SlotText(const uint8_t* slot, size_t size, char* text);
bool ReadIndexSlot(const uint8_t* slot, int32_t max, int32_t* value);
bool ReadNumberSlot(const uint8_t* slot, float* value);

// The file name's last three characters, in any case.
bool NameEndsWith(const char* path, const char* ext);  // ext: three lower-case letters
bool EssNameIsCapture(const char* path);  // "ess"
bool EssNameIsText(const char* path);     // "txt"

// Writes the capture and the slots through the atomic seam.
plat::FileStatus WriteEssFile(const char* path, const uint8_t* capture, const EssFileSlots& slots);

// The numbers of a text impulse file, in order, at most `max`: a number is a
// run of digits, signs, points and exponent letters that holds a digit, read
// whole whatever its length; any other character separates numbers. A number
// past the float range is kept as an infinity of its sign, so that
// ScaledTextImpulseFault names it rather than the import taking another value.
// Returns the count. A run with a digit that is not one number ("1.2.3",
// "12-5", "3e") refuses the file: the count is 0 and `fault` (when given) says
// "Line <n>: <word> Is Not A Number\nNothing Was Imported".
int32_t ScanTextImpulse(const char* text, size_t size, float* values, int32_t max,
                        std::string* fault = nullptr);
constexpr int32_t kTextImpulseMaxValues = 256000;

// The refusal of a text impulse whose values times the input factor (and the
// channel's sign) leave the float range, naming the first such value; empty
// when every scaled value is finite.
std::string ScaledTextImpulseFault(const float* values, int32_t count, float factor);

inline constexpr const char* kEssNotRecognizedText = "This File is NOT Recognized";

}  // namespace kv
