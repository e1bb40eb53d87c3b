// The template of the sweep page "TAB_ESS_Acquire" (163 x 394 dialog units,
// no caption): the sweep generator with its preview strip and level meter,
// the impulse processing, the SPL measurement with the harmonics, the
// calibration files, the impedance and the lead resistance groups.
#pragma once

#include "platform/dialog.h"

namespace kv {

const plat::DialogTemplate& EssAcquireTemplate();

}  // namespace kv
