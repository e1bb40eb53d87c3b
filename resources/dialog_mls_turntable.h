// The template of the turntable page "TAB_MLS_Turntable" (163 x 394 dialog units in the
// program's dialog font, no caption): the MLS signal generator with the impulse processing and
// the impulse set's files, the RS232 link, the manual turntable control, the automatic
// ANSI-CTA-2034 runs, the optional matched filter and the display control of the four
// ANSI-CTA-2034 windows.
#pragma once

#include "platform/dialog.h"

namespace kv {

const plat::DialogTemplate& MlsTurntableTemplate();

}  // namespace kv
