// The digital equalizer screen "Digital Equalizer" (template DigiEqualizer): every driver of the
// active project equalized to the network drawn in the schematic, one FIR filter per output
// link, shown in the "Digital Equalizer Design" window, exported as a target file and played
// live on the line input or a WAV file through 4, 6 or 8 outputs. It shares the digital filter
// screen's stream, volume, rate, source, tweak list and project buttons (dsp_screen_common.h).
//
// Kept apart from the plain reading of the screen, for the player's safety:
// - "2. Start EQ" refuses a way mode other than 5..7 (none chosen) with kEqNoWayText; nothing
//   opens.
// - Stop closes the devices first and clears StreamRunning last (a failing close can be
//   retried).
// - "Export EQ Curve" refuses ("No Curve To Export ...") until an equalizer solve has written
//   the first output's response since start-up.
// - The destruction stops a running stream first and closes a mixer the screen opened.
// - "Read WAV File" is refused while streaming: the stream keeps its source.
// - "1. Calculate", "Plot System" and "Driver n" check every tail, delay and link text as the
//   edits hold it (typed and not yet left, or shown from a file's settings) and refuse the
//   first it refuses with its message; nothing is computed.
#pragma once

#include "dsp/screens/dsp_screen_common.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kDigitalEqualizerGeometryEntry = 17;
constexpr int32_t kDigitalEqualizerWidth = 565;
constexpr int32_t kDigitalEqualizerHeight = 495;
// Where the convolver writes its block readout (pixels of the dialog).
constexpr plat::Point kDigitalEqualizerReadoutAt{10, 147};

constexpr const char* kEqNoWayText = "Choose 2x2-way, 2x3-way Or 2x4-way First";

extern DspScreenState DigitalEqualizerScreen;
// True once an equalizer solve has written the first output's response since start-up.
extern bool EqualizerResponseWritten;

plat::LResult DigiEqualizer(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);

// The dialog part of the menu command: an open screen comes to the front; else the dialog is
// made at entry 17 with 565 x 495 pixels beside "Child_24". Returns it.
plat::Hwnd OpenDigitalEqualizerScreen();

}  // namespace kv
