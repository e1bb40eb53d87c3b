// The template of the Thiele-Small page "TAB_MLS_TS" (163 x 395 dialog
// units, no caption): the free-air, modified and filled-box curve groups, the
// curve-fitting group, the readouts of the basic, enclosure and full
// parameters and of the semi-inductance model with its four coefficients.
#pragma once

#include "platform/dialog.h"

namespace kv {

const plat::DialogTemplate& TsPageTemplate();

}  // namespace kv
