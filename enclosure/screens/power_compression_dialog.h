// Dialog "TemperatureData" (caption "Power Compression Analyser"): the thermal data of the
// current driver (Rvc, Rmt, Rtot, Pin, Ktmp, Zmin, Rgen and the magnet), edited in place in the
// driver record, and what heating does at the input power: the coil and magnet temperature
// rises, the hot Re, BL and Qe, the power compression and the levels.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Runs the dialog modally; returns 0.
int32_t ShowTemperatureData(plat::Hwnd owner);

// The dialog procedure; it reacts to the control id alone, whatever the notification.
plat::LResult TemperatureData(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

}  // namespace kv
