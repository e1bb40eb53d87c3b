// The template of the component-meter page "TAB_MLS_RLC" (163 x 394 dialog
// units, no caption): the three fits with their results, the counter and
// error of the running fit, the data range, "Print" and "Clear".
#pragma once

#include "platform/dialog.h"

namespace kv {

const plat::DialogTemplate& RlcPageTemplate();

}  // namespace kv
