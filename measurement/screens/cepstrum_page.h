// The cepstrum page "TAB_MLS_CEPSTRUM" (tab "Cepstrum" of the measurement
// container): the driver's complex SPL onto the bins ("Show SPL + Phase"),
// the phase unwrapped with a tilt and a shift ("Unwrap"), the three cepstra
// into the editor, the reference, the resynthesis ("SPL+Phase") and its
// write-back ("Use New SPL"), "Undo", "Replot", "Pen Colours", "Print" and
// "Clear".
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult TAB_MLS_CEPSTRUM(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

}  // namespace kv
