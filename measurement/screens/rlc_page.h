// The component-meter page "TAB_MLS_RLC" (tab "RLC" of the measurement
// container): "Find R(dc)", "Find R(dc)+L" and "Find C" fit a component to
// the active driver's measured impedance magnitude and draw the model on the
// "RLC" page of the MLS frequency-domain window (slot 102); "Clear", "Print".
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_MLS_RLC(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam);

}  // namespace kv
