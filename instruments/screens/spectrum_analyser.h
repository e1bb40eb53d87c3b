// The two-channel spectrum analyser: a modeless dialog that plays the
// instruments' test signal (or a WAV file) and, independently, captures both
// input channels, adds them and shows the spectrum of the sum on the analyser's
// log-frequency plot: line or bar display, peak hold, the averaged
// fractional-octave curve, THD and peak readouts, or the warped spectrum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "instruments/screens/instrument_stream.h"
#include "instruments/signal/spectrum_analysis.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

extern const InstrumentProfile kSpectrumAnalyserProfile;

// The open analyser's state (tests read it).
struct SpectrumScreenState {
  InstrumentStream stream;
  int32_t refresh = 1;      // 1 Refresh, 0 Store
  int32_t showPeak = 1;     // "Show Peak"
  int32_t octaveIndex = 0;  // "Oct OFF"
  float averages = 1.0f;    // buffers in the octave curve's average, + 1
  int32_t captureBytes = 65536;      // of a 16-bit capture buffer
  int32_t generatorFrames = 32768;   // of a generated play block
  double binHz = 48000.0 / kSpectrumFftPoints;  // O = fs / 32,768
  int32_t highestBin = kSpectrumHighestBin;
  bool printed = false;
  // The last analysed buffer.
  int32_t peakPoint = -1;     // p, -1 for a buffer without one
  double peakDb = 0.0;        // the "Peak:" readout
  double thdPercent = -1.0;   // negative: "THD: ERROR"
  uint64_t buffersShown = 0;  // buffers analysed and drawn
  uint64_t buffersSkipped = 0;  // returned while F1 <= 0.1 Hz: queued again, not analysed
};
extern SpectrumScreenState SpectrumScreen;

// The analyser's working arrays (kept for the program run).
struct SpectrumArraysRecord {
  std::array<float, kSpectrumFrames> window{};          // w, linear mode
  std::array<float, kWarpMaxTaps> warpedWindow{};       // v[0..W-1]
  std::array<float, kWarpMaxTaps> states{};             // the all-pass states
  std::array<float, kSpectrumFrames> warpedInput{};     // u
  std::array<float, 2 * kSpectrumFftPoints> transform{};  // interleaved, linear or warped
  std::array<float, kSpectrumHighestBin + 1> power{};   // re^2 + im^2 of the linear bins
  std::array<float, kSpectrumPoints> bandPower{};
  std::array<float, kSpectrumPoints> levels{};
  std::array<float, kSpectrumPoints> peakHold{};
  std::array<float, kSpectrumPoints> octaveSum{};
  std::array<float, kSpectrumPoints> warpedPeak{};
  double powerScale = 1.0;  // the linear window's SpectrumWindowPowerScale
  double noiseBins = 1.0;   // and its SpectrumNoiseBins
};
extern SpectrumArraysRecord& SpectrumArrays();

// Recomputes the windows: the arrays above cleared (all but bandPower), then in
// warped mode W (its text in the dialog) and the warped window, unless F1's
// warped frequency lies below 1 Hz (W and its text kept, the window left at
// zero); in linear mode the 16,384-point window.
void ShowWarpSettings(plat::Hwnd dialog);

// One captured buffer (16-bit or 24-in-32 frames) analysed and drawn on the
// plot's context, in the mode of the settings.
void ShowSpectrumBuffer(plat::Dc& dc, std::span<const std::byte> data, bool is24In32);

plat::LResult SpectrumAnalyser(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

// "Spectrum Analyser": creates the dialog when it is not open, at its entry's
// place with its fixed size, and shows it; returns it.
plat::Hwnd OpenSpectrumAnalyser();

}  // namespace kv
