// Small steps the block elements' value dialogs share: a value written with a printf format,
// the distance a delay stands for at the preferences' speed of sound, the list row of a code
// and the bounded read of a typed number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

// `value` written with `format` (one double conversion, "%f" or "%.1f").
std::string FormatValueText(const char* format, float value);

// The distance in cm that sound travels during `delay_ms`: the speed-of-sound text of the
// preferences (m/s) x 0.1 x the delay, written "%.4f".
std::string DelayDistanceText(float delay_ms);

// The row of list code `code` (truncated toward zero), -1 when no row of `rows` has it.
int32_t ListRowOf(float code, int32_t rows);

// The leading number of the first `limit` characters of edit `id` (atof semantics: no number
// gives 0) as a 32-bit float. False, after "Data Error" and with the focus on the edit, when no
// 32-bit float holds it (beyond the range, "inf", "nan").
bool ReadValueEdit(plat::Hwnd dialog, int32_t id, int32_t limit, float* value);

}  // namespace kv
