// The THD/IMD analyser: a modeless dialog that plays up to three sine tones
// and captures both inputs block by block, measuring for every block the
// spectrum, the fundamental and its harmonics (or seven intermodulation
// products) and the distortion in per cent at the current axis point; with
// "Sweep" the fundamental steps one axis point a block from From to To, so
// that the levels and the percentage build up as curves over frequency.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

// What a capture return does with its block, the device's part aside: the block analysed at
// axis `index` (the step its tone was played at), which becomes the current index and F1, the
// input meter, both plots' backgrounds restored from their copies and the curves drawn.
void ShowThdBlock(std::span<const std::byte> data, int32_t index, int32_t rate, bool is24In32);

// "Analog - THD,IMD": creates the dialog when it is not open, at its entry's place with its fixed
// size, and shows it; returns it.
plat::Hwnd OpenThdAnalyser();

// After "Plotting Scale Resolution": the dB strip and the distortion plot redrawn when the
// analyser is open.
void RedrawThdScalesIfOpen();

}  // namespace kv
