// The advanced system phase linearizer "System Phase Linearizer - Advanced" (template
// System_Linearizer_HBT): a measured loudspeaker (the current driver record) made to follow a
// target with its measured phase removed. The target is the ways of LinearizerWays with their
// gains times a notch/peak section ("2. Show Crossover"); "3. HBT Corrections" compares the
// target's level with the record's minimum-phase response; "4. System Phase EQ" designs the
// filter from that correction and the record's measured response; the monitor plays the line
// input or a WAV file through it on both channels. What the steps drew is kept in a memory
// picture that every repaint shows; a repaint computes nothing.
//
// Kept apart from the plain reading of the screen, for the design's sake:
// - The minimum-phase tails are the screen's own (at the opening output 1's corners of the
//   digital equalizer with both slopes 0); the equalizer's settings are never written here.
// - Step 4 forms P = C D afresh from the kept correction C, so pressing it twice gives the same
//   filter.
// - A notch Q of 0 or below is refused by every step with "Q-factor Must Be Above 0".
// - "Bypass EQ" plays the input x 1/2, as on the basic screen; the stream runs at the rate of
//   the rate list (44100..48000 Hz), the rate step 4 designs for.
#pragma once

#include <cstdint>

#include "dsp/solver/equalizer_solve.h"
#include "dsp/solver/sound_stream.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kAdvancedLinearizerGeometryEntry = 75;
constexpr int32_t kAdvancedLinearizerWidth = 853;
constexpr int32_t kAdvancedLinearizerHeight = 790;
// The memory picture: the plot window's area from (40, 5), 770 x 430 pixels at most, cut to
// the window's client area.
constexpr int32_t kAdvancedLinearizerPictureX = 40;
constexpr int32_t kAdvancedLinearizerPictureY = 5;
constexpr int32_t kAdvancedLinearizerPictureWidth = 770;
constexpr int32_t kAdvancedLinearizerPictureHeight = 430;

inline constexpr char kLinearizerQFactorText[] = "Q-factor Must Be Above 0";

// "Bypass EQ" of this screen.
extern int32_t AdvancedLinearizerBypass;
// The tails of the minimum-phase response steps 3 and 4 use ("To [Hz]", its slope, "From[Hz]",
// its slope).
extern MinimumPhaseTails AdvancedLinearizerTails;

// The screen's stream, the window its plot is drawn in (null while closed), its memory picture
// and whether that holds a drawn result.
SoundStream& AdvancedLinearizerStream();
plat::Hwnd AdvancedLinearizerPlotWindow();
const plat::Image& AdvancedLinearizerPicture();
bool AdvancedLinearizerPictureHeld();

plat::LResult AdvancedLinearizerProc(plat::Hwnd dialog, plat::Message message,
                                     plat::WParam wParam, plat::LParam lParam);

// The dialog part of menu command 1303: made when absent, kept in the window table and shown at
// entry 75 with 853 x 790 pixels. Returns it.
plat::Hwnd OpenAdvancedLinearizerScreen();

}  // namespace kv
