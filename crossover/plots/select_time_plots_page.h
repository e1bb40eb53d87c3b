// Page "SelectTimePlots" (tab "Time" of the crossover plot control): starts the frequency-route
// response ("FFT"), the direct simulation ("Nodal Method"), the Test curve and the two weighted
// sums; edits the sum weights, the plot mode and the test frequency; clears the window or the
// stores; opens the scale dialog. It keeps no state of its own.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult SelectTimePlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

// Steps this page shares with the system Time page.
// The checks of the frequency-route commands ("FFT", "Test Pulse", "System"): neither scalar
// plot mode, a time scale factor of 1 to 10 and, for the square wave, the test frequency of
// `page` (TimeTestFrequencyAllowed); false after the warning.
bool TimeFrequencyRouteAllowed(plat::Hwnd page);
// Before a run with the square wave: the test frequency edit of `page` left as the user left
// it (a refused text named and the last accepted one put back into the edit and the setting),
// then the setting itself checked. False after the message.
bool TimeTestFrequencyAllowed(plat::Hwnd page);
// Marks `curve` visible and runs `compute`; a failed run takes the mark back.
void RunTimeCurveMarked(float* curve, int32_t (*compute)());
// The plot-mode list with its selection and the test frequency text.
void InitTimePageControls(plat::Hwnd page);
// The test frequency edit (a key reaches the setting only when the whole text is in range;
// leaving it with a refused text names it and puts the last accepted one back), the plot-mode
// list, "Select Scales" (then the Time window `window`, a kWin* handle id, repainted) and
// "Print"; false for any other control. `code` is the control's notification.
bool TimePageSharedCommand(plat::Hwnd page, int32_t id, uint32_t code, int32_t window);

// The page's refusals ("Kelvanora Message", warning icon, owned by the frame window).
inline constexpr const char* kTimeScalarModes =
    "Sund Power And Listening Window are Scalar Vectors";
inline constexpr const char* kTimeScaleTo10 = "Invalid Time Scale Factor [ 1 - 10 ]";
inline constexpr const char* kTimeScaleTo5 = "Invalid Time Scale Factor [ 1 - 5 ]";
inline constexpr const char* kTimeNodalModeOnly =
    "Option Not Implemented For Modified Nodal Method";

}  // namespace kv
