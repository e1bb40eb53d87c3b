// What the two 3-D views of the brick model ("FEM 3D Wire Mesh Model" and "FEM 3D Solid Model")
// share: the blue frame, the dotted floor grid in the oblique projection with its row and
// column numbers, the light yellow title box with the axis letters, and the text a view shows
// in place of a picture it cannot draw.
#pragma once

#include <cstdint>

#include "platform/draw.h"

namespace kv {

// Rectangle (19, 19, W - 20, H - 20) with the 2-pixel blue pen and the current brush.
void DrawFemViewFrame(plat::Dc& dc, int32_t width, int32_t height);

// The floor grid of a client W x H with the vertical step cellH = (H - 40) / 18, in the small
// "Helv" font and the background mode as found:
// - rows q = 25 .. 43 at y = T(0.4 cellH q + 20), green dots from x = 510 - 11q every 2 pixels
//   while x < W + 235 - 11q, then "44 - q" at (x + 2, y - 6) (19 at the back down to 1);
// - columns q = 0 .. 22 from g = T((W - 280) q / 23), dots every 2 pixels from the back row
//   down to the front row, leaning 11 pixels left per row step, then "q + 1" at
//   (g + 35, H - 35), unless it would run into the number before it (narrow windows).
void DrawFemFloorGrid(plat::Dc& dc, int32_t width, int32_t height, float cellH);

// The title box RoundRect (W/2 - 120, 1, W/2 + 135, 21) with 15 x 15 corners, light yellow and
// outlined with the 2-pixel blue pen, then with a transparent background in the system font
// `title` at (W/2 + titleOffset, 2), "Z" at (16, 2) and "X" at (W - 15, H - 30). Leaves the
// background transparent; pen, brush and font as found.
void DrawFemViewTitle(plat::Dc& dc, int32_t width, int32_t height, const char* title,
                      int32_t titleOffset);

// `text` in the system font inside the frame, from (25, 25), broken between words into lines
// that end before W - 25.
void DrawFemViewNotice(plat::Dc& dc, int32_t width, const char* text);

// Whether the three element sizes can scale a projection (each a positive, finite length).
bool FemElementSizesUsable(const float size[3]);

// The notice of a view whose element sizes cannot be used.
constexpr char kFemElementSizeError[] = "Element Size Error";

}  // namespace kv
