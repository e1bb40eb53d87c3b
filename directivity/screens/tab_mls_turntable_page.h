// Page "TAB_MLS_Turntable" (tab "MLS Turntable" of the measurement container): the turntable
// measurement page. It sets up the MLS measurement, drives the turntable over the serial link
// by hand or automatically, runs the automatic ANSI-CTA-2034 runs (one impulse every 5 or 10
// degrees over a full turn in the horizontal or the vertical plane), keeps the impulses in the
// impulse set, converts them into polar SPL data, and opens and steers the four ANSI-CTA-2034
// windows.
//
// The automatic run: "Execute" measures at 0 degrees and arms the dwell timer (10 s). The
// table moves on once the dwell time has passed and that angle's conversion has ended; the
// move timer's expiry sends the stop pair and measures the next angle; 365 degrees or more
// ends the run as "Completed". A device failure, "Abort" or the page's end stops it.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult TAB_MLS_Turntable(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                plat::LParam lParam);

// The three status panels' painters: the angle panel (0 the current angle, 1 "Spinning...."),
// the run-status panel (0 the run angle, 1 "Spinning....", 2 "Measuring", 3 "Completed",
// 4 "Aborted") and the connection panel with both others in state 0. Each keeps its state, so
// the panel paints it again when it is uncovered.
int32_t PaintAnglePanel(plat::Hwnd panel, int32_t state);
int32_t PaintRunStatusPanel(plat::Hwnd panel, int32_t state);
int32_t PaintConnectionPanel(plat::Hwnd connectionPanel, plat::Hwnd anglePanel,
                             plat::Hwnd runPanel);

// The panels of the page that exists (null without one): the connection, angle and run-status
// panels, and the state each panel shows.
struct TurntablePanels {
  plat::Hwnd connection = nullptr;
  plat::Hwnd angle = nullptr;
  plat::Hwnd runStatus = nullptr;
};
TurntablePanels CurrentTurntablePanels();
int32_t TurntablePanelState(plat::Hwnd panel);
// The connection panel's two texts as last painted ("Connected" and the port, "Selected Port"
// and the port, "Disconnected").
const char* TurntableConnectionText(int32_t line);

inline constexpr const char* kTurntableRateText = "Allowed Sampling Rates Are 48kHz and 96kHz";
inline constexpr const char* kTurntableSavedIrText =
    "[ Use Saved IR ] Is Selected. Please UNCHECK This Box For Measurements";
inline constexpr const char* kTurntableCsdText = "Please Run ANSI Test With CSD Display";
// "Save At Angle" of an impulse measured at another angle: asked, the measured angle, then the
// table's twice.
inline constexpr const char* kSaveAtOtherAngleText =
    "The Impulse Was Measured At %d Degrees, Not At %d Degrees\nSave It As The Impulse Of %d "
    "Degrees?";

}  // namespace kv
