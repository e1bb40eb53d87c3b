// The THD/IMD analyser: a modeless dialog that plays up to three sine tones
// and captures both inputs block by block, measuring for every block the
// spectrum, the fundamental and its harmonics (or seven intermodulation
// products) and the distortion in per cent at the current axis point; with
// "Sweep" the fundamental steps one axis point a block from From to To, so
// that the levels and the percentage build up as curves over frequency.
#pragma once

#include <cstdint>

#include "instruments/screens/instrument_stream.h"
#include "instruments/signal/thd_analysis.h"
#include "platform/window.h"

namespace kv {

extern const InstrumentProfile kThdAnalyserProfile;

constexpr const char* kThdUpperLimitText = "Upper Frequency Limit Exceeded";

// The open analyser's state (tests read it).
struct ThdScreenState {
  InstrumentStream stream;
  bool running = false;       // the analyser's sound-card busy flag
  bool devicesKnown = false;  // both devices answered at the opening
  char fromText[11] = "400.0";
  char toText[11] = "2.0";
  uint64_t blocksAnalysed = 0;
  plat::Hwnd voltagePlot = nullptr, timeStrip = nullptr, distortionPlot = nullptr, dbStrip = nullptr;
};
extern ThdScreenState ThdScreen;

plat::LResult ThdAnalogDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam, plat::LParam lParam);

// "Analog - THD,IMD": creates the dialog when it is not open, at its entry's place with its fixed
// size, and shows it; returns it.
plat::Hwnd OpenThdAnalyser();

// After "Plotting Scale Resolution": the dB strip and the distortion plot redrawn when the
// analyser is open.
void RedrawThdScalesIfOpen();

}  // namespace kv
