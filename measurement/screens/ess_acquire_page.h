// The sweep page "TAB_ESS_Acquire": the settings of a sweep measurement, the
// runs, the preview strip and the level meter, the conversions of the
// impulses, the capture files, and the calibration tools.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult TAB_ESS_Acquire(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

// The preview strip: 0 the raw capture traces, 1 "Working" (with the run's progress while a
// capture is under way), 2 "Ready..".
void PaintEssProgressStrip(plat::Hwnd strip, int32_t state);

// What the page says to a command that reads the impulses while a run is still recording.
constexpr char kEssRunUnderWayText[] =
    "A Sweep Run Is Under Way\nPlease Wait Until It Ends Before Using Its Impulse Responses";
// The timer of the page that redraws the run's progress, and its interval.
constexpr uintptr_t kEssProgressTimer = 0xE55;
constexpr uint32_t kEssProgressIntervalMs = 250;
// The progress line the strip shows while a capture of `totalSeconds` has `doneSeconds`.
void EssProgressText(double doneSeconds, double totalSeconds, char* text, size_t size);

}  // namespace kv
