// The digital filter screen "Digital Filter" (template DigiFilter): the schematic's crossover
// solved per driver, one FIR filter designed per output link, shown in the "Digital Filter
// Design" window and played live on the line input or a WAV file through 4, 6 or 8 outputs.
// One instance at a time: its settings are the program's (store/digital_filter_settings.h),
// its stream the one stream of the players.
//
// Kept apart from the plain reading of the screen, for the player's safety:
// - Opening the screen leaves StreamRunning alone, and the menu command brings an open screen
//   to the front instead of making a second one; the destruction stops a running stream
//   first, so no device reports to a dead window and the next Start finds the devices free.
// - "Read WAV File" is refused while streaming: the stream keeps its source.
// - Calculate and "Plot System" without the design window solve and design, and paint nothing.
// - The texts the refresh writes into the delay and link edits are not read back as typing.
// - Calculate and "Plot System" check every delay and link text as the edits hold it and refuse
//   the first the check refuses with its message; nothing is computed.
#pragma once

#include "dsp/screens/dsp_screen_common.h"
#include "platform/window.h"

namespace kv {

// The screen's place (WindowGeometryTable) and size.
constexpr int32_t kDigitalFilterGeometryEntry = 15;
constexpr int32_t kDigitalFilterWidth = 500;
constexpr int32_t kDigitalFilterHeight = 460;

// The screen's stream and meter windows (for the status of a run and the tests).
using DigitalFilterScreenState = DspScreenState;
extern DigitalFilterScreenState DigitalFilterScreen;

// The dialog procedure.
plat::LResult DigiFilter(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam);

// The dialog part of the menu command: an open screen comes to the front; else the dialog is
// made, kept in the window table and shown at its geometry entry with its size. Returns it.
plat::Hwnd OpenDigitalFilterScreen();

// The open screen's component tweak list filled again when it names other elements than the
// schematic now holds (a circuit loaded or a group pasted while the screen is open); nothing
// when the screen is closed. Installed as the schematic's replaced-elements hook.
void RefillDigitalFilterTweakList();

}  // namespace kv
