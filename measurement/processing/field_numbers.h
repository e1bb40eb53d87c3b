// Numbers that a measurement file brings into the pages' text fields (ten characters and the
// NUL). A value is taken only as its whole text in the field's format: one whose text would not
// fit, or whose text would show a value that is not zero as zero, is refused at the read with
// a message naming the field, never cut or rounded away by the formatting.
#pragma once

#include <cstddef>
#include <string>

namespace kv {

constexpr size_t kFieldNumberChars = 10;

// Empty when `value` formatted with `format` ("%f" or "%.Nf") fits the field and reads back as
// a number that is zero only when the value is; else "<name> <value> Out Of Range (<lo> To
// <hi>)" or "<name> <value> Below The Field's Resolution (<step>)", the bounds written in the
// field's format. A value that is not finite is out of range.
std::string FieldNumberFault(const char* name, const char* format, double value);

// The widest values a field of `format` holds whole, as numbers and as FieldNumberFault writes
// them: "%f" gives -99.999999 To 999.999999.
struct FieldNumberRange {
  double low = 0.0;
  double high = 0.0;
  std::string lowText;
  std::string highText;
};
FieldNumberRange FieldNumberLimits(const char* format);

// The text of `value` in `format` into a field of `size` bytes; the caller has checked it
// with FieldNumberFault, so nothing is cut.
void FormatFieldNumber(const char* format, double value, char* field, size_t size);

}  // namespace kv
