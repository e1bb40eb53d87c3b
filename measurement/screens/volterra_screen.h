// The Volterra screen, "Non-linear Parameters Extraction": the modeless dialog that edits the
// fifteen driver-model texts and the fit settings, draws the measured harmonics and the model on
// its plot window, and runs "Plot Model", "Manual Fit F1", "Fit F2" and "Fit F3". While a fit
// runs the screen refuses every command but "Abort".
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kVolterraGeometryEntry = 65;
constexpr int32_t kVolterraScreenWidth = 1005;
constexpr int32_t kVolterraScreenHeight = 715;

// The dialog procedure of template "Volterra".
plat::LResult VolterraDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);

// Creates the screen when it is not open (owner: the frame), at geometry entry 65 with
// 1005 x 715 pixels; returns its handle (the open one when it was open).
plat::Hwnd OpenVolterraScreen();

// The screen's plot window (null when the screen is closed).
plat::Hwnd VolterraScreenPlot();

}  // namespace kv
