// Placing a window beside what it serves while other windows stay in view as well.
#pragma once

#include <vector>

#include "platform/window.h"

namespace plat {

// As PlaceBeside, where other windows (`ratherClear`) should stay in view as well: of the
// places that leave keepClear free and show as much of the window as `wanted` would
// (`wanted` itself, or its edges against any of the rectangles given), the one that covers
// least of ratherClear, and of those the nearest to `wanted`.
Point PlaceBeside(Rect wanted, Rect keepClear, Rect area, const std::vector<Rect>& ratherClear);

}  // namespace plat
