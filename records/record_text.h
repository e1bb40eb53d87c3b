// Texts in fixed record fields: bounded copies, formatting and atof-style parsing. A field
// always ends up NUL-terminated inside its own bytes, and no read goes past the field, even
// when a file left it without a terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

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

// The refusal of a file's field: "<what> <value> Out Of Range (<low>-<high>)".
std::string OutOfRange(std::string_view what, int32_t value, int32_t low, int32_t high);

// The one check of a number typed into an edit or read back from a stored text: the whole
// text (blanks around it aside) is one finite number within [low, high]. On success returns ""
// and, when `value` is given, stores the number there; else returns "<name> <value> Out Of
// Range (<low>-<high><unit>)" and leaves `value` alone. The value is named as %g of the
// number, or as the text itself when it is no number, has more after it, %g would show it
// within the range ("Pulse Delay 1.0000001 Out Of Range (0-1)") or it is too small for a
// double's full precision ("1e-320"). A unit, when given, follows
// the range after a blank: "Add dB 700 Out Of Range (-200-200 dB)".
std::string ValueTextFault(const char* name, const char* text, double low, double high,
                           const char* unit = "", double* value = nullptr);
// ValueTextFault of a quantity that must be positive: with `least` above 0 the text is 0 (not
// given) or a number from `least` to `high`, and a refusal names that range ("Free Air
// Resonance 1e-320 Out Of Range (0.001-20000 Hz)"); with `least` 0 the range is low-high.
// The text of a derived value: `format` (one number, snprintf), or "%g" where that would write
// a value other than 0 as 0 (not given), so that a range refuses it by its value instead of
// taking nothing.
std::string DerivedValueText(const char* format, double value);
std::string LeastValueTextFault(const char* name, const char* text, double low, double least,
                                double high, const char* unit = "", double* value = nullptr);

// The refusal of a text longer than the `most` characters its field keeps, which would be read
// cut: "<name> <text> Too Long (At Most <most> Characters)"; "" for a text that fits.
std::string TextLengthFault(const char* name, std::string_view text, size_t most);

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

// Writes a row of texts into consecutive fields; texts beyond the row are ignored.
template <size_t N, size_t W>
void SetTexts(char (&row)[N][W], std::initializer_list<const char*> texts) {
  size_t i = 0;
  for (const char* t : texts) {
    if (i == N) break;
    CopyFieldText(row[i++], t);
  }
}

// Writes the same text into every field of a row.
template <size_t N, size_t W>
void FillTexts(char (&row)[N][W], const char* text) {
  for (size_t i = 0; i < N; ++i) CopyFieldText(row[i], text);
}

// Copies the text of one field into another, cut to the receiving field.
template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M]) {
  CopyFieldText(to, N, FieldText(from, M));
}

// Copies a row of fields into a row of the same length, each cut to its receiving field.
template <size_t R, size_t N, size_t M>
void CopyTexts(char (&to)[R][N], const char (&from)[R][M]) {
  for (size_t i = 0; i < R; ++i) CopyText(to[i], from[i]);
}

// Copies a whole array of words of the same length.
template <typename T, size_t N>
void CopyWords(T (&to)[N], const T (&from)[N]) {
  std::memcpy(to, from, sizeof to);
}

// Sets every word of an array to one value.
template <typename T, size_t N>
void FillWords(T (&to)[N], T value) {
  for (size_t i = 0; i < N; ++i) to[i] = value;
}

// One copy for any record field, chosen by its type: texts and rows of texts are
// cut to the receiving field, arrays of words copied whole, single words assigned.
template <size_t N, size_t M>
void CopyField(char (&to)[N], const char (&from)[M]) {
  CopyText(to, from);
}
template <size_t R, size_t N, size_t M>
void CopyField(char (&to)[R][N], const char (&from)[R][M]) {
  CopyTexts(to, from);
}
template <typename T, size_t N>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char>) void CopyField(T (&to)[N],
                                                                             const T (&from)[N]) {
  CopyWords(to, from);
}
template <typename T>
requires std::is_arithmetic_v<T>
void CopyField(T& to, const T& from) {
  to = from;
}

}  // namespace kv
