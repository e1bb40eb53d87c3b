// The one curve-drawing rule of the image method, shared by the runs (drawing while they
// compute) and the analyser's painter: where value j of a curve lies, the pen a curve buffer's
// words make, and where a buffer's legend row stands. Also the buffer layout of
// ImageMethodCurveStore and the pen words a run gets from the preferences.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "shell/child_window_rules.h"

namespace kv {

// ImageMethodCurveStore: ten buffers of 756 floats, values 0..749 (dB), the used flag, the pen
// words red, green, blue, width, style; ten legends of 265 bytes in ImageMethodLegends.
constexpr int32_t kImageCurveBuffers = 10;
constexpr int32_t kImageRoomSlots = 5;  // buffers 0..4 "Your Room", 5..9 "Your System"
constexpr int32_t kImageUsedWord = 750;
constexpr int32_t kImagePenWord = 751;
constexpr int32_t kImagePenWords = 5;
constexpr int32_t kImageLegendBytes = 265;
constexpr float kImageFloorDb = -160.0f;  // 10 log10(1e-16): the level of a bin not computed
constexpr int32_t kSingleCurvePenRow = 14;

// The client size of the "Image Method Analyser" window, kept by its size messages and left
// as it was when the window closes.
inline ClientSize& ImagePlotSize() {
  return ChildClientSize[kWinImageMethodAnalyser];
}

// What the rule maps with: SPL centre T and resolution S (dB per division) read as integers
// from the plot-scale texts (a resolution below 1 is taken as 1), the plot size W x H,
// u = (H - 40)/18 and W' = W - 80.
struct ImagePlotScale {
  int32_t centre;
  int32_t resolution;
  int32_t width;
  int32_t height;
  double division;  // u
  int32_t span;     // W'
};
ImagePlotScale MakeImagePlotScale(int32_t centre, int32_t resolution, int32_t width,
                                  int32_t height);
// From the scale texts and ImagePlotSize as they are now.
ImagePlotScale CurrentImagePlotScale();

// Point j of a curve with value v dB: x = 60 + jW'/750, y = 20 + 7u - (u/S) v + (u/S)(T - 90),
// kept within 19 .. H - 21 (a value that is not a number lies on the bottom line).
plat::Point ImageCurvePoint(const ImagePlotScale& scale, int32_t j, float v);

// The pen of a buffer: colour from the low 8 bits of words 751..753, width word 754 (at least
// 1), style word 755 (2 dotted, 3 dashed, anything else solid).
plat::Pen ImageCurvePen(const float* buffer);

// Top of buffer s's legend row: 25 + 15s for s = 0..4, H - 180 + 15s for s = 5..9.
int32_t ImageLegendTop(const ImagePlotScale& scale, int32_t slot);

// Buffer s's values 0..749 as one polyline in its pen, then its legend row: "SPL" at
// (W - 400, y), the legend at (W - 375, y) in the small label font, a sample line from
// (W - 50, y + 5) to (W - 25, y + 5) in the pen. Restores the context's pen and font.
void DrawImageCurve(plat::Dc& dc, const ImagePlotScale& scale, int32_t slot);
// The legend row alone, with the pen the caller has selected.
void DrawImageLegendRow(plat::Dc& dc, const ImagePlotScale& scale, int32_t slot);

// The five pen words of a run into slot s (0..4 within its group): the cycle pen row s when
// "Cycle Colour" is on, else the single curve pen row 14.
void ImageMethodPenWords(int32_t slot, float words[kImagePenWords]);

}  // namespace kv
