// The templates of the measurement container's "Post Processing" page
// "TAB_MLS_Process" (163 x 394 dialog units: the buffer rows, the buffer
// commands, the "HB Transform " group and the diaphragm/vent group) and its
// "Calculator" page "TAB_REFLECTION" (163 x 347: the reflection-free path).
#pragma once

#include "platform/dialog.h"

namespace kv {

const plat::DialogTemplate& MlsProcessTemplate();
const plat::DialogTemplate& ReflectionTemplate();

}  // namespace kv
