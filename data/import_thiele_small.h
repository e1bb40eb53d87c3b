// Thiele-Small parameters out of the files of other measurement systems: LMS and CLIO
// files by keys, DAAS files by the position of their first twelve numbers. The readers
// fill a scratch copy of the driver's parameter texts, which the caller copies into the
// record once the import succeeded.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "records/driver_record.h"

namespace kv {

// The texts a Thiele-Small import may change, and the first value of the read that its range
// refuses ("Free Air Resonance abc Out Of Range (0-20000 Hz)"), which the caller does not
// apply.
struct ThieleSmallTexts {
  DriverParameterTexts parameters;
  char impedance_model_texts[15][11];
  std::string refusal;
};

ThieleSmallTexts ThieleSmallTextsOf(const DriverRecord& record);
void ApplyThieleSmallTexts(DriverRecord& record, const ThieleSmallTexts& texts);

// Indices into impedance_model_texts.
constexpr int32_t kModelLe1k = 0;   // Le(1kHz), byte 1513
constexpr int32_t kModelZe10k = 1;  // Ze(10kHz), byte 1524
constexpr int32_t kModelKr = 11;    // byte 1634
constexpr int32_t kModelXr = 12;    // byte 1645
constexpr int32_t kModelKi = 13;    // byte 1656
constexpr int32_t kModelXi = 14;    // byte 1667

// Each returns the number of values stored; a key that does not occur, or has no value
// after it, leaves its texts unchanged. A value for a Thiele-Small text with a range is checked
// whole (DriverTextFault) before it is stored; one that is refused is not stored and the first
// such refusal kept in `refusal`. Texts without a range are cut to the 10 characters of a field.
// A value that is not one number ("1.2.3", "1.5e2" of which these characters read "1.5") is
// refused too, naming its line: ImportNumberFaultText.
int32_t ReadLmsThieleSmall(std::span<const char> text, ThieleSmallTexts& texts);
int32_t ReadClioThieleSmall(std::span<const char> text, ThieleSmallTexts& texts);
// The first twelve plain numbers by position; a file with fewer stores nothing and
// returns 0. A run among them that is not one number stores nothing and is the refusal.
constexpr int32_t kDaasThieleSmallNumbers = 12;
int32_t ReadDaasThieleSmall(std::span<const char> text, ThieleSmallTexts& texts);

}  // namespace kv
