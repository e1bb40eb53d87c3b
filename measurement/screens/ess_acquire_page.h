// The sweep page "TAB_ESS_Acquire": the settings of a sweep measurement, the
// runs, the preview strip and the level meter, the conversions of the
// impulses, the capture files, and the calibration tools.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult TAB_ESS_Acquire(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

// The preview strip: 0 the raw capture traces, 1 "Working", 2 "Ready..".
void PaintEssProgressStrip(plat::Hwnd strip, int32_t state);

}  // namespace kv
