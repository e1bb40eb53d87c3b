// The directivity balloon: the level the system radiates at the test frequency in every
// direction of the front half-space (DirectivityBalloonGrid, filled by the polar plots), drawn
// as coloured dots whose distance from the centre grows with the level and whose colour gives
// the whole decibels below the maximum. A window's drawing is kept and only redrawn when the
// grid, the view or an option changed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kBalloonAngles = 181;  // 0..180 degrees, 90 on axis

// Levels in dB: entry [v][h] at vertical angle v - 90 and horizontal angle h - 90.
extern float DirectivityBalloonGrid[kBalloonAngles][kBalloonAngles];

// Work arrays of a paint: x, y, z, r per grid point, and screen x, y, spare, r.
extern float BalloonPoints[kBalloonAngles][kBalloonAngles][4];
extern float BalloonScreenPoints[kBalloonAngles][kBalloonAngles][4];

inline constexpr plat::Colour kBalloonBackground = plat::Rgb(220, 220, 220);
inline constexpr plat::Colour kBalloonMesh = plat::Rgb(128, 128, 128);

// Colour of a band: ramp step b for 0..18, 55 - b for 19..36, black otherwise.
plat::Colour BalloonBandColour(int32_t band);
// The mesh level text's check: "" and the level when the whole text is one finite level within
// -200..200 dB, else "Mesh Level <text> Out Of Range (-200-200 dB)" and `level` left alone.
std::string MeshLevelTextFault(const char* text, double* level = nullptr);
// The radius of the mesh sphere for the mesh level text, held to 20..280: the level of a text
// MeshLevelTextFault accepts, else 0 dB (radius 160).
float BalloonMeshRadius();

// One dot of the balloon: a square of half-size 1, 2 or 4 pixels for the dot sizes 1, 2, 3
// (nothing for another size) in the band's pen and brush. Returns 0.
int32_t PaintBalloonDot(plat::Dc& dc, int32_t band, float x, float y);

// The whole balloon into `client` of a device context (angles in degrees).
void PaintDirectivityBalloon(plat::Dc& dc, const plat::Rect& client, float a, float b, float c,
                             float centreX, float centreY, float viewDistance);
// The balloon on its window, then the angle read-out in the window's title. The drawing is
// kept between calls and redrawn only when something it shows changed.
void DrawDirectivityBalloon(plat::Hwnd window, float a, float b, float c, float centreX,
                            float centreY, float viewDistance);
// Drawings made since start-up (the kept drawing is reused otherwise).
int32_t BalloonDrawingsMade();

}  // namespace kv
