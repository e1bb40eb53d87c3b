// The two-channel input level meter beside every sound-card screen's
// controls: two columns of 18 segments, two level units per segment, lit
// from the bottom in the colour ramp's green-to-red order.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kLevelMeterSegments = 18;

// Colour of segment k (0 = bottom): the ramp colour 17 - k. The shared colour
// ramp of the frame's drawing objects can be supplied as the source (index
// 0..37); without one the meter's own copy of those 18 colours is used.
plat::Colour LevelMeterSegmentColour(int32_t segment);
void SetLevelMeterRampSource(plat::Colour (*rampColour)(int32_t index));

// Clears the window and draws both columns: level1 on the left, level2 on the
// right; segment k is lit when the level is at least 2k. Result 0.
int32_t PaintLevelMeter(plat::Hwnd window, float level1, float level2);
// The same with a reference line across the top at row 11.
int32_t PaintLevelMeterWithMark(plat::Hwnd window, float level1, float level2);

}  // namespace kv
