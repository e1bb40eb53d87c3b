// The front panel layout dialog "FrontPanelLayout": a modeless dialog that edits the twenty
// slot placements (position, tilt, rotation), the microphone angles and distance, the pivot,
// the zoom of the front views, the source model and the acoustic delay mode, and the driver
// sizes the drawings use. Every change redraws the tilt window and the 3-D view when open.
// Closing it closes those two windows as well.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kFrontPanelGeometryEntry = 68;
constexpr int32_t kFrontPanelWidth = 550;
constexpr int32_t kFrontPanelHeight = 700;

// Destroys an open layout dialog, creates it again owned by the frame, moves it to its
// remembered position with 550 x 700 pixels and shows it; returns it (null on failure).
plat::Hwnd OpenFrontPanelLayout();

// Redraws the open front views: the 3-D view's slots and delays (then its repaint), the tilt
// window's drawing.
void RefreshFrontViews();

plat::LResult FrontPanelLayoutProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);

}  // namespace kv
