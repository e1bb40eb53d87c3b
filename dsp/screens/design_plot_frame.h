// The frame the digital filter and equalizer design plots share: the blue border, the dotted
// grid of 18 divisions with the frequency lines of the system range, the red 0-degree line, the
// title box "SPL / Phase vs. Frequency" and the frequency, level ("dB") and phase ("deg")
// labels; and the curve rows of its level and phase scales. Drawing the frame rebuilds
// FrequencyGrid and its pixel columns for the plot's width.
#pragma once

#include <cstdint>

#include "platform/draw.h"

namespace kv {

struct DesignPlotGeometry {
  int32_t w;  // client width and height, pixels
  int32_t h;
  float d;  // one of the 18 divisions, (h - 40) / 18
};
DesignPlotGeometry MakeDesignPlotGeometry(int32_t width, int32_t height);

// Which grid lines get a frequency label: those below the stop frequency, or also the stop
// frequency itself (f < stop + 1) when it meets a label rule.
enum class FrequencyLabelEnd : uint8_t { BelowStop, ThroughStop };

// Whether labels that would touch are left out: Thin writes "Hz" and the decades first and
// leaves out a frequency label touching one written, and labels every step-th value row where
// the rows stand closer than a text line (as the other plots do); Every writes them all.
enum class LabelThinning : uint8_t { Every, Thin };

// The frame with the level labels of `reference` and `resolution` dB per division.
void PaintDesignPlotFrame(plat::Dc& dc, const DesignPlotGeometry& g, double reference,
                          double resolution, FrequencyLabelEnd labels,
                          LabelThinning thinning = LabelThinning::Every);

// The least client size at which the frame's labels of the current range all stand clear of
// each other in the label font: every frequency label below the stop (and "Hz") with the label
// row's gap, and a level and phase label on every one of the 19 rows.
plat::Size DesignPlotSizeForLabels(plat::Dc& dc);

// One curve through its first `points` points (at most 750), each at its own pixel column: a
// level curve at y = 20 + 7d - v d / resolution (0 dB on grid line 7), a phase curve at
// y = 20 + 9d - p d / 20, both limited to 19..h - 21.
void DrawDesignCurve(plat::Dc& dc, const DesignPlotGeometry& g, const float* values, bool level,
                     float resolution, const plat::Pen& pen, int32_t points = 750);

}  // namespace kv
