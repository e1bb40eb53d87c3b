// Texts in fixed record fields: bounded copies, formatting and atof-style parsing. A field
// always ends up NUL-terminated inside its own bytes, and no read goes past the field, even
// when a file left it without a terminator.
#pragma once

#include <cstddef>
#include <string_view>

namespace kv {

// Copies text into a field of `capacity` bytes: at most capacity - 1 characters, then NUL;
// the rest of the field is zeroed. Longer texts are cut. A capacity of 0 writes nothing.
void CopyFieldText(char* field, size_t capacity, std::string_view text);

// The text of a field up to its first NUL, or the whole field when it has none.
std::string_view FieldText(const char* field, size_t capacity);

// printf into a field, cut to the field like CopyFieldText; returns the field.
char* FormatFieldText(char* field, size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The number at the start of the field with atof semantics (leading blanks skipped, garbage
// and an empty field give 0, trailing characters ignored), in the C locale's notation.
double ParseFieldNumber(const char* field, size_t capacity);

template <size_t N>
void CopyFieldText(char (&field)[N], std::string_view text) {
  CopyFieldText(field, N, text);
}
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
template <size_t N>
double ParseFieldNumber(const char (&field)[N]) {
  return ParseFieldNumber(field, N);
}

}  // namespace kv
