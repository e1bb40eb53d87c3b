// Page "SelectTimePlots" (tab "Time" of the crossover plot control): starts the frequency-route
// response ("FFT"), the direct simulation ("Nodal Method"), the Test curve and the two weighted
// sums; edits the sum weights, the plot mode and the test frequency; clears the window or the
// stores; opens the scale dialog. It keeps no state of its own.
#pragma once

#include "platform/window.h"

namespace kv {

plat::LResult SelectTimePlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

// The page's refusals ("Kelvanora Message", warning icon, owned by the frame window).
inline constexpr const char* kTimeScalarModes =
    "Sund Power And Listening Window are Scalar Vectors";
inline constexpr const char* kTimeScaleTo10 = "Invalid Time Scale Factor [ 1 - 10 ]";
inline constexpr const char* kTimeScaleTo5 = "Invalid Time Scale Factor [ 1 - 5 ]";
inline constexpr const char* kTimeNodalModeOnly =
    "Option Not Implemented For Modified Nodal Method";

}  // namespace kv
