// Dialog "EnclosureCalculator" (caption "Enclosure Calculator"): proposes the dimensions of five
// box shapes for the current driver's box volumes (a rectangular box, two chambers side by
// side, a slanted face, a square pyramid, a cylinder) and shows the horn's throat and mouth
// areas for its flare law, with a sketch of the shapes and the horn profile. Inputs and
// proposals are texts of the current driver record.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Horn flare laws (driver-record int at byte 27684).
enum HornFlare : int32_t { kFlareConical = 0, kFlareExponential, kFlareTractrix, kFlareHyperbolic };

// The area (m^2) at x metres from a throat of St m^2 under the flare law: conical St (1 + x)^2,
// exponential St e^(m x), hyperbolic St (cosh(x / x0) + m sinh(x / x0))^2 with x0 = 344.4 /
// (2 pi fc). False for the tractrix and for a hyperbolic law without a cutoff fc > 0.
bool HornArea(int32_t flare, double st, double m, double fc, double x, double* area);

// Runs the dialog modally; returns 0.
int32_t ShowEnclosureCalculator(plat::Hwnd owner);

// The dialog procedure.
plat::LResult EnclosureCalculator(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam);

// Draws the five box sketches and the horn profile into the sketch panel; returns 0.
int32_t DrawHornShape(plat::Hwnd panel);

}  // namespace kv
