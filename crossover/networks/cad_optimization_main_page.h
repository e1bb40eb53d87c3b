// Page "CAD_Optimization_Main" (tab "Optimization" of "CAD Optimization Control"): the option row,
// the component numbers picked for a run (list 202, a row highlighted while its number is picked),
// the step, the impedance constraint or the conjugate fit with their weight, "OPTIMIZE" and
// "Abort", the value sets ("Old Val", "New Val", "Accept New Values"), "Lock ALL", "Clear" and
// "Print". The run draws into the "CAD Optimizer" window and the page's value list (static 1400)
// and reads out on lines 1500 and 1200. While a run lasts the page answers only "Abort".
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult CAD_Optimization_Main(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);

// "OPTIMIZE" as the page runs it: 0 without the "CAD Optimizer" window, after a range message
// or "Option Not Implemented"; 1 otherwise (a run made, or stopped by the generator, the target
// import or the network check before anything was solved).
int32_t RunCadOptimizationFromPage(plat::Hwnd page);

}  // namespace kv
