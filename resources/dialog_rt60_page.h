// The template of the reverberation page "TAB_MLS_RT60" (163 x 394 dialog
// units, no caption): the run and its abort, the method, the noise tail, the
// time scale, the results, "Pen Colours", "Print" and "Clear".
#pragma once

#include "platform/dialog.h"

namespace kv {

const plat::DialogTemplate& Rt60PageTemplate();

}  // namespace kv
