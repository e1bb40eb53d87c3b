// Dialog "NonLinearityData" (caption "BL(x) and Cas(x) Estimation"): the large-signal motor and
// suspension of the current driver. It edits the driver record's slope and type choices, the
// four "Include" switches and the motor model, the Volterra model's texts and the differential
// equation model's coefficients (both kept with the preferences), and plots the relative BL(x)
// and Cas(x) of the chosen model over +-30 mm.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Runs the dialog modally; returns 0.
int32_t ShowNonLinearityData(plat::Hwnd owner);

// The dialog procedure; it reacts to the control id alone, whatever the notification.
plat::LResult NonLinearityData(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

// The plot maps x (mm) to the column 300 + 10 x and a relative value r (1.0 is 100 %) to the
// row 411 - 400 r, truncated.

// Erases the plot window and draws its axes, grid, labels and legend; returns 0.
int32_t DrawNonLinearityAxes(plat::Hwnd plot);

// Draws the info box and the curves of the driver's motor model over the picture; in the
// Volterra model it first stores the four relative coefficients (all of them or, when BL, Vas
// or Vb is missing, none, with its message). Returns 0.
int32_t PlotMotorNonLinearity(plat::Hwnd plot);

}  // namespace kv
