// The ripple dialog "Add Ripples" (template "AddRipples"): three second-order ripples of the
// optimizer target, each a centre frequency and a numerator and denominator Q kept in the
// target settings. Peak, Dip, Narrow and Wide step the two Q, Reset puts them back to 1 and 1;
// after each step the target is computed again into every open window that shows a target.
// The crossover target pages and the measurement screen's target page open it modally.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// The steps of one ripple: Peak q1 x 0.9875, q2 x 1.0125; Dip q1 x 1.0125, q2 x 0.9875;
// Narrow both x 1.1; Wide both x 0.9; Reset both 1.0.
enum class RippleStep : int32_t { Peak, Dip, Narrow, Wide, Reset };
void ApplyRippleStep(float& q1, float& q2, RippleStep step);

// The step and ripple (0..2) of a button of the template, or false for another control.
bool RippleButtonOf(int32_t id, RippleStep* step, int32_t* ripple);

// Refresh after a step, in this order: the "CAD Optimizer" window, the crossover frequency
// window, the system frequency window, the measurement frequency window (each while open).
void RefreshRippleTargets();
// "Clear displays": the target overlays of the four windows emptied (Reset's first step).
void ClearRippleDisplays();

// The dialog procedure; "Done" ends it with 2.
plat::LResult AddRipplesCadProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                plat::LParam lParam);
// Runs the dialog modally, owner the frame window, initial parameter 0; returns its result.
intptr_t RunAddRipplesDialog();

}  // namespace kv
