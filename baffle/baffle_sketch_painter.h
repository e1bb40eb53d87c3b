// The drawings of the diffraction calculator: the baffle with its corners,
// drivers and microphone, the edge elements after a run, the edge-profile
// sketch and the room-position sketch. Each painter draws in the client
// coordinates of its area; the dialog-level calls compose an area's drawing
// into the dialog's image at the place of its static control (7011, 7010, 7024).
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kBaffleAreaId = 7011;
constexpr int32_t kEdgeProfileSketchId = 7010;
constexpr int32_t kRoomSketchId = 7024;

// Pixel size the drawing area is given (its origin is kBaffleAreaOrigin).
constexpr int32_t kBaffleAreaWidth = 614;
constexpr int32_t kBaffleAreaHeight = 816;

// Colours the painters use.
inline constexpr plat::Colour kBaffleAreaBackground = plat::Rgb(220, 220, 220);
inline constexpr plat::Colour kBaffleFill = plat::Rgb(164, 164, 164);
inline constexpr plat::Colour kCornerMarker = plat::Rgb(255, 255, 0);
inline constexpr plat::Colour kGridPointMarker = plat::Rgb(0, 32, 255);
inline constexpr plat::Colour kMicrophoneRed = plat::Rgb(192, 0, 0);
inline constexpr plat::Colour kElementLine = plat::Rgb(0, 0, 164);
inline constexpr plat::Colour kElementCentre = plat::Rgb(64, 164, 0);

void DrawBaffleAndDrivers(plat::Dc& dc);
void DrawBaffleSegments(plat::Dc& dc);
void DrawBaffleEdgeProfile(plat::Dc& dc, const plat::Rect& client);
void DrawRoomPositionSketch(plat::Dc& dc, const plat::Rect& client);
// The floor, wall and side-wall letters of the oblique room sketches (origin of the axes at
// 125, 99), in the font and pen the caller has selected.
void DrawRoomSketchWallLabels(plat::Dc& dc);

// The rectangle of a dialog's control in the dialog's client pixels.
plat::Rect DialogControlRect(plat::Hwnd dialog, int32_t id);

// Draws the baffle (and, with `segments`, the elements) into the drawing area
// at once, erasing it first. Nothing without the area.
void RedrawBaffleArea(plat::Hwnd dialog, bool segments);
void RedrawEdgeProfileSketch(plat::Hwnd dialog);
void RedrawRoomSketch(plat::Hwnd dialog);
// All three into a device context of the dialog (its paint).
void PaintCalculatorSketches(plat::Hwnd dialog, plat::Dc& dialogDc);

}  // namespace kv
