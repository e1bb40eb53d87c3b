// The system phase linearizer screen "System Phase Linearizer" (template System_Linearizer): the
// crossover described as five ways of textbook sections (LinearizerWays), the plot of their sum
// with the filter that cancels its phase redesigned at every repaint, and the monitor that
// plays the line input or a WAV file through that filter on both channels, with a volume, a
// bypass (the input x 1/2, the filter's own level) and input and output meters.
//
// Kept apart from the plain reading of the screen, for the monitor's sake:
// - The stream runs at the rate the filter was designed for (44100 or 48000 Hz), so the
//   correction lies on the frequencies it was computed for.
// - "Stop Monitor" stops the devices first and clears StreamRunning last; the destruction
//   stops a running monitor first; "Read WAV File" is refused while it runs.
// - A 16-bit WAV file on a 24-bit stream is converted to 24 bits, and a partial start closes
//   what it opened, as every player's stream does.
#pragma once

#include "dsp/screens/linearizer_screen_common.h"
#include "dsp/solver/sound_stream.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kSystemLinearizerGeometryEntry = 74;
constexpr int32_t kSystemLinearizerWidth = 853;
constexpr int32_t kSystemLinearizerHeight = 761;

// "Bypass EQ": the monitor plays the input x 1/2 (the level of the filter, whose one-sided
// design passes one half) instead of the filter's output.
extern int32_t LinearizerBypass;

// The screen's stream (only one runs at a time), and the window its plot is drawn in (laid over
// static 10105; null while the screen is closed).
SoundStream& SystemLinearizerStream();
plat::Hwnd SystemLinearizerPlotWindow();

plat::LResult SystemLinearizerProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);

// The dialog part of menu command 1301: made when absent, kept in the window table and shown
// at entry 74 with 853 x 761 pixels. Returns it.
plat::Hwnd OpenSystemLinearizerScreen();

}  // namespace kv
