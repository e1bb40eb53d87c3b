// The "Front 3D Rotation" window's drawing: the box as wire lines, the corner braces or the
// inner lining, the switched-on slots, the microphone with the arcs it moves on, the slot
// labels and the microphone model, turned by two view angles and projected in perspective
// from the scene the last BuildFront3DScene made.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

inline constexpr plat::Colour kRotationBackground = plat::Rgb(220, 220, 220);

// Screen x and y of the front and rear brace sets: row 0 the inset ring, row r the corners
// of brace quad r. Cleared at the start of every paint.
struct BraceScreenStore {
  float frontX[128][128], frontY[128][128];
  float rearX[128][128], rearY[128][128];
};
extern BraceScreenStore BraceScreenTables;

// The braces are drawn as corner battens when the outline is a rectangle of at most four
// corners (each edge within 0.4 cm of its axis).
bool BaffleIsRectangle();

// Draws into `client` of the device context; angles in degrees. Does not build the scene.
void PaintFront3DRotation(plat::Dc& dc, const plat::Rect& client, float a, float b, float c,
                          float centreX, float centreY, float viewDistance);
// The same on the window through its own device context, then the angle read-out in its title.
void DrawFront3DRotation(plat::Hwnd window, float a, float b, float c, float centreX, float centreY,
                         float viewDistance);

}  // namespace kv
