// The two-channel input level meter beside every sound-card screen's
// controls: two columns of 18 segments, two level units per segment, lit
// from the bottom in the colour ramp's green-to-red order, laid over the
// height of the window that shows it.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kLevelMeterSegments = 18;
// Rows from one segment's top border to the next one's: at most the full
// pitch; at least one row inside the borders for a segment to be seen.
constexpr int32_t kLevelMeterFullPitch = 10;
constexpr int32_t kLevelMeterLeastPitch = 2;
// The columns' left edges and width in pixels from the client's left edge, and
// the width that holds both (x 5..18 and 22..35).
constexpr int32_t kLevelMeterColumnLeft[2] = {5, 22};
constexpr int32_t kLevelMeterColumnWidth = 13;
constexpr int32_t kLevelMeterWidth = 36;

// The pitch a client area of `height` rows gives its 18 segments: the bottom
// two rows kept free, the rest shared out, at most kLevelMeterFullPitch (so a
// window 186 rows or taller shows the meter 183 rows tall at its bottom);
// below kLevelMeterLeastPitch the window cannot show every segment.
int32_t LevelMeterPitch(int32_t height);
// The rectangle of segment k (0 = bottom) of column 0 (left) or 1 (right) in
// `client` at `pitch`, bottom edge exclusive; neighbours share a border row.
plat::Rect LevelMeterSegmentRect(const plat::Rect& client, int32_t pitch, int32_t column,
                                 int32_t segment);

// Colour of segment k (0 = bottom): the ramp colour 17 - k. The shared colour
// ramp of the frame's drawing objects can be supplied as the source (index
// 0..37); without one the meter's own copy of those 18 colours is used.
plat::Colour LevelMeterSegmentColour(int32_t segment);
void SetLevelMeterRampSource(plat::Colour (*rampColour)(int32_t index));

// Clears the window and draws both columns over its height: level1 on the
// left, level2 on the right; segment k is lit when the level is at least 2k.
// Result 0; 1 when there is no such window (nothing drawn), or when it is too
// narrow for both columns or too short to show every segment (the lower
// segments are drawn at the least pitch, as many as it holds).
int32_t PaintLevelMeter(plat::Hwnd window, float level1, float level2);
// The same with a reference line across the top at row 11, behind the segments.
int32_t PaintLevelMeterWithMark(plat::Hwnd window, float level1, float level2);

}  // namespace kv
