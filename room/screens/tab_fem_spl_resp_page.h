// Page "TAB_FEM_SPL_Resp" (tab "Fr/Response" of the FEM container): the speaker nodes with
// their delays and the microphone node of the brick model, the source of the sweep, the log or
// linear axis, and "Calculate Frequency Response" with its "Abort"; "Clear" empties the level
// and impedance curves.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_FEM_SPL_Resp(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

}  // namespace kv
