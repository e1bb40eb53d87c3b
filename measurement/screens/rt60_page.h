// The reverberation page "TAB_MLS_RT60" (tab "RT60" of the measurement
// container): "RT60" integrates the measured impulse's energy backwards by
// the method chosen ("Truncate" or "Subtract"), draws the decay curves in
// "Energy Decay vs. Time" and shows twice the 30-dB decay time; "Abort"
// stops a running integration.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_MLS_RT60(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);

}  // namespace kv
