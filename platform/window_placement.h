// Placing a window beside what it serves while other windows stay in view as well, and
// reading back where a top-level window was moved.
#pragma once

#include <vector>

#include "platform/window.h"

namespace plat {

// As PlaceBeside, where other windows (`ratherClear`) should stay in view as well: of the
// places that leave keepClear free and show as much of the window as `wanted` would
// (`wanted` itself, or its edges against any of the rectangles given), the one that covers
// least of ratherClear, and of those the nearest to `wanted`.
Point PlaceBeside(Rect wanted, Rect keepClear, Rect area, const std::vector<Rect>& ratherClear);

// The outer top-left corner of a top-level window whose Move message carried `lParam`: a
// top-level window reports its client origin as its outer corner plus a nominal dialog frame
// (the desktop's own frame aside), and this takes that frame off again, so that the corner
// given back to MoveWindow puts the window exactly where it was.
Point MovedOuterCorner(LParam lParam);

}  // namespace plat
