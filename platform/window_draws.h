// How often a window's picture was drawn: for tests and benchmarks that check a run draws a
// window once, not at every step.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace plat {

// Paint messages sent to the window and window DCs (GetDc) released on it outside any paint,
// since it was created; 0 for a window that does not exist.
int32_t DrawCount(Hwnd window);

}  // namespace plat
