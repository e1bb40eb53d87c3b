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
constexpr const char* kThdInputOpenText = "Error opening INPUT waveform device";

// The open analyser's state (tests read it). Its From and To are the stepped sweeps' shared
// texts (SweepFromText, SweepToText); while it runs, the program's sound-card busy flag
// (WaveIoState.deviceBusy) is set as well as its own.
struct ThdScreenState {
  InstrumentStream stream;
  bool running = false;       // this analyser runs
  bool devicesKnown = false;  // both devices answered at the opening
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
