// Small steps the block elements' value dialogs share: a value written with a printf format,
// the distance a delay stands for at the preferences' speed of sound, the list row of a code,
// the bounded read of a typed number and the dialogs' common message handling.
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

// The whole text of edit `id` as a 32-bit float (a blank text gives 0). False, after "Data
// Error" and with the focus on the edit, when it is no one number a 32-bit float holds ("5x",
// "7 7", "abc", beyond the range, "inf", "nan").
bool ReadValueEdit(plat::Hwnd dialog, int32_t id, float* value);

// What a block dialog does on its messages.
struct BlockDialogSteps {
  void (*init)(plat::Hwnd dialog) = nullptr;
  void (*done)(plat::Hwnd dialog) = nullptr;                 // "Done" (IDOK)
  // Any other control, with its notification code.
  void (*command)(plat::Hwnd dialog, int32_t id, uint32_t code) = nullptr;
  void (*destroy)(plat::Hwnd dialog) = nullptr;              // optional
};
// The block dialogs' message handling: InitDialog runs `init`; the close box ends the dialog
// with 1, dropping typed texts; a right click copies the screen; "Done" runs `done`, "Cancel"
// ends with 2 and other controls go to `command`; Destroy runs `destroy` when given; the rest
// goes to the default procedure.
plat::LResult BlockDialogMessage(const BlockDialogSteps& steps, plat::Hwnd dialog,
                                 plat::Message message, plat::WParam wParam, plat::LParam lParam);

}  // namespace kv
