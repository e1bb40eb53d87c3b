// The linearizers' plot, drawn into the plot place of their screens: `DrawLinearizerPlotFrame`
// paints the fixed frame (background, the dB and degree scales on the left, the frequency
// labels, the plot area with its dotted grid and the title) and refreshes FrequencyGrid;
// `ComputeLinearizerFilter` sums the ways of LinearizerWays on that grid, draws the sum's level
// and phase, and designs the phase-correcting filter the monitor plays.
//
// The frame is fixed in pixels: the plot area spans (41, 10)-(800, 371); grid point i lies at
// column 41 + i (the system grid's point i is the start times (stop/start)^((i + 1) / 750));
// a level m dB lies at y = 90 - 4 m (0 dB on y = 90, floored at -70 dB, y = 370) and a phase of
// p degrees at y = 190 - p.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw.h"
#include "store/global_store.h"

namespace kv {

// "Show System": the current driver's SPL and phase drawn with the sum.
extern int32_t LinearizerShowSystem;

// The advanced screen's own "Show System".
extern int32_t AdvancedLinearizerShowSystem;

// Colours of the frame.
constexpr plat::Colour kLinearizerFrameFill = plat::Rgb(158, 194, 216);
constexpr plat::Colour kLinearizerPlotFill = plat::Rgb(48, 106, 165);
constexpr plat::Colour kLinearizerGridDots = plat::Rgb(164, 164, 0);
constexpr int32_t kLinearizerPlotLeft = 41;
constexpr int32_t kLinearizerPlotRight = 800;
constexpr int32_t kLinearizerPlotTop = 10;
constexpr int32_t kLinearizerPlotBottom = 371;

// The column of frequency f (Hz): 40 + 750 log10(f / start) / log10(stop / start), truncated.
int32_t LinearizerPlotColumn(double f);

// FrequencyGrid from the system range: the shared grid rule (point i at start x
// (stop/start)^((i + 1) / 750)).
void ComputeLinearizerFrequencyGrid();

// Paints the empty plot and recomputes FrequencyGrid from the system range; returns 0.
int32_t DrawLinearizerPlotFrame(plat::Dc& dc);

// After the frame: returns 1 at once when every way is silent (nothing drawn, the previous
// filter stays), and 2 when a section is a Linkwitz on an odd row ("Option NOT Applicable" said
// on the plot, nothing summed or designed, the previous filter stays); else fills
// LinearizerSystemResponse, draws the sum (and with "Show System" the
// driver's curves), designs the filter for the rate of StreamSampleRateIndex, says its latency
// and, where its taps do not play it, its miss, and returns 0.
int32_t ComputeLinearizerFilter(plat::Dc& dc);

// The latency the last filter design adds at rate `fs` ("Filter Latency 20.8 ms (1000
// Samples)"), and that text drawn in a yellow box right of the plot's title.
std::string LinearizerLatencyText(int32_t lead, double fs);
void DrawLinearizerLatency(plat::Dc& dc, double fs);

// A note of the plot (yellow, at the plot area's top left on line `line`, 13 pixels a line).
void DrawLinearizerNote(plat::Dc& dc, const std::string& said, int32_t line);

// The advanced screen's correction when its boost is limited ("EQ Boost Limited To +12 dB,
// Target Rolled Off Below 31 Hz", yellow, at the plot area's top left); nothing otherwise.
// Returns the lines written (0 or 1).
int32_t DrawLinearizerBoostLimit(plat::Dc& dc);

// The last filter design's miss when its taps do not play it within 0.5 dB and 5 degrees
// (LinearizerFilterMissText: "Filter Misses The Design By 1.8 dB / 6.8 Deg From 20 Hz To
// 20 kHz", yellow, at the plot area's top left on line `line`, 13 pixels a line); nothing
// otherwise.
void DrawLinearizerMiss(plat::Dc& dc, int32_t line);

// The advanced screen's target, after the frame: returns 1 at once when every way is silent and
// 2 when the notch's Q is 0 or below, 3 when a section it reads is a Linkwitz on an odd row
// (nothing computed or drawn in any of these cases); else fills
// LinearizerSystemResponse (ways with gains, times the notch), draws its level (and with the
// advanced "Show System" the driver's curves) and returns 0.
int32_t ComputeAdvancedLinearizerPhase(plat::Dc& dc);

// The advanced screen's curves on the grid, over what the plot holds:
// - the correction C ("HBT Corrections"): its level 40 log10(|C|^2 + 1e-13) floored at -70 dB
//   (magenta) and its phase 57.288 atan2(Im C, Re C) (black, 0 where Re C is 0);
// - the product P = C D ("System Phase EQ"): its level (green) and the phase the filter takes
//   away, 57.288 atan2(-Im P, Re P) (grey, 0 where Re P is 0).
void DrawLinearizerCorrection(plat::Dc& dc, const ComplexPair* curve);
void DrawLinearizerProduct(plat::Dc& dc, const ComplexPair* curve);

}  // namespace kv
