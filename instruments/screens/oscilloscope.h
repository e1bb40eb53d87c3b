// The two-channel oscilloscope: a modeless dialog that shows the two capture
// channels as traces with a trigger, vertical positions, a vertical scale and a
// time base, while its own generator (or a WAV file) drives the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "instruments/screens/instrument_stream.h"
#include "instruments/signal/generators.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The oscilloscope's values of the shared streaming.
extern const InstrumentProfile kOscilloscopeProfile;

// Its generator's phases and pink state, kept for the program run.
extern GeneratorState ScopeGenerator;

// The open oscilloscope's state (tests read it).
struct ScopeScreenState {
  InstrumentStream stream;
  int32_t refresh = 1;   // 1 Refresh, 0 Store
  int32_t timeBase = 2;  // "0.5 ms/dev"
  int32_t vertical = 5;  // "2.0 V/dev"
  bool printed = false;
  int32_t validSamples[2] = {0, 0};  // of the display arrays, after the shift
  int32_t lastTrigger = -1;          // of the last buffer, -1 without a crossing
  uint64_t buffersShown = 0;
};
extern ScopeScreenState ScopeScreen;

// Fills `frames` stereo frames with the selected kind on the oscilloscope's own
// phases and pink state, at the rate of its rate index, in the format of the
// 24-bit preference.
void FillScopeGeneratorBuffer(std::span<std::byte> buffer, float f1, float f2, float f3,
                              int32_t frames);

// One captured buffer on the screen: converted into the display arrays (the
// peaks raised), triggered, shifted by the delay and drawn as the shown
// channels' traces over the saved face (Refresh) or over what is there (Store).
void ShowScopeBuffer(plat::Dc& dc, std::span<const std::byte> data, bool is24In32);

// Paints the empty face on the screen control with its labels; returns 0.
int32_t DrawScopeScreen(plat::Hwnd screen);

plat::LResult Oscilloscope(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);

// "2-Channel CRO": creates the dialog when it is not open, at its entry's place
// with its fixed size, and shows it; returns it.
plat::Hwnd OpenOscilloscope();

}  // namespace kv
