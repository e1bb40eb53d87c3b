// The measured level and phase of the current driver from the last
// two-channel impulse measurement (MLS or swept sine, as the minimum-phase
// screen chooses): both channels windowed and transformed, averaged onto the
// frequency grid, unwrapped, smoothed, the measurement divided by the
// reference, the offsets and calibration curves applied. The measurement is
// read from any start sample and a pure delay can be taken out, so that the
// fits can search both.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace kv {

inline constexpr const char* kMpNoMlsText = "Please Generate MLS Impulse Response First";
inline constexpr const char* kMpNoEssText = "Please Generate ESS Impulse Response First";
inline constexpr const char* kMpStartBeyondText = "Start Sample Beyond The Measurement";

// The reference channel is always read from this sample.
constexpr int32_t kMpReferenceStart = 52;

// Whether the chosen source has left both impulses.
bool MinimumPhaseImpulsePresent(int32_t source);

// The extraction at `start` (first sample of the measurement channel) with a
// delay of `delayMs` taken out (a positive delay advances the measurement). A
// two-sided ("Symm") window is laid about the start as the measurement pages
// lay it: it reaches back before the start (zeros before the channel's first
// sample), and the start stays the time origin.
// With `windowFirst` (at most `start`; negative: the start itself) the window
// is laid from that sample instead and the start is only the time origin: the
// samples between them stay in the measurement as negative times. A search of
// the time origin so fits one measurement at every trial, where a window moved
// with each trial start would cut off a band-limited impulse's ringing before
// its peak (up to a third of the peak's height a sample before it) at some
// trials and not at others.
// Writes the driver's SPL and phase and work curves 0 (level), 1 (phase,
// sign reversed) and 11 (curve 1 unwrapped at 180 degrees); their shown
// flags stay. Result 0; 1 after a warning owned by `owner` (no impulse, the
// window wider than the sequence, a start beyond the channel, an "Add dB" or a
// calibration beyond a measurement's range) or without the store, with nothing
// written.
int32_t ExtractMeasuredAmplitudePhase(plat::Hwnd owner, int32_t start, float delayMs,
                                      int32_t windowFirst = -1);

// The measured level beyond the frequency grid's ends that the last extraction read from the
// impulse, at the grid's spacing: below its first point down to 80 points, above its last up
// to 0.45 x the rate (where a converter's anti-alias filter may begin; above it the level is the
// converter's, whose phase is linear). The levels are in the driver's SPL scale, joined to its
// first and last grid points.
struct MeasuredLevelBeyondGrid {
  double rateHz = 0.0;     // 0: none read
  std::vector<float> belowHz, belowDb;  // descending from the grid's first point (excluded)
  std::vector<float> aboveHz, aboveDb;  // ascending from the grid's last point (excluded)
  // The level over the octave below 0.45 x the rate, ascending at the grid's spacing, up to a
  // constant, read through the window with its first weight reaching 64 samples further back: a
  // window that starts a few samples before a band-limited peak cuts off its ringing, which puts
  // a ripple of up to +-0.8 dB into the top octave, its period the rate over that distance (a
  // knee the size of a 20 kHz roll-off's at 44.1 kHz). A window whose first weight is 0 (a
  // taper) reads as it is.
  std::vector<float> topHz, topDb;
};
const MeasuredLevelBeyondGrid& LastMeasuredLevelBeyondGrid();

}  // namespace kv
