// The modal dialog "EnterScales" ("Printout Control"): it edits the print
// layout `PrintoutSettings` and shows the detected printer. Orientation and
// scale rows are stored as soon as they are chosen, so "Cancel" keeps them;
// the three typed texts are taken only by "Done". The two offsets are held to
// their check (PrintOffsetTextFault) when left and on "Done", which a refused
// one keeps open.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

constexpr int32_t kEnterScalesDone = 1;
constexpr int32_t kEnterScalesCancel = 2;

// The dialog procedure of the template "EnterScales".
plat::LResult EnterScales(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam);

// Runs the dialog modal to `owner`: 1 "Done", 2 "Cancel" (also when the
// dialog cannot be shown).
int32_t RunEnterScales(plat::Hwnd owner);

// The row of the scale list whose label is exactly `text`, or -1.
int32_t ScaleRowOfText(const std::string& text);

}  // namespace kv
