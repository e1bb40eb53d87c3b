// The "CSD Frequency Domain" window's painter: the 36 decay slices in an
// oblique projection (back wall, side wall and floor), or the difference of
// the two saved sets, with the slice-at-frequency trace.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// What one paint reads.
struct CsdWaterfallView {
  int32_t width = 0, height = 0;  // client size W, H
  float* const* rows = nullptr;   // the slice table, 50 x 757
  const uint8_t* block = nullptr; // the comparison block
  int32_t mode = 0;               // CsdDisplayModes
  int32_t invert = 0;
  int32_t timeStepIndex = 0;
  int32_t sliceOn = 0;
  double sliceFrequency = 1000.0;
  int32_t rateIndex = 5;          // SampleRateIndex
  int32_t startCode = 3, stopCode = 5;
  int32_t centre = 90;            // T, dB
  int32_t resolution = 5;         // R, dB per division (0 or less reads as 1)
  int32_t burstResolution = 4;    // samples per tone-burst column (its time labels)
};

// The view of the program's current settings and stores for a client size.
CsdWaterfallView CurrentCsdWaterfallView(int32_t width, int32_t height);

// The projection of the paint: u, the x of grid point j (its own frequency
// column), the y of a stored level or a difference before the slice shift.
struct CsdProjection {
  double u = 0.0;
  double W = 0.0;
  double a = 0.0, b = 0.0;  // x(f) = a log10(f) + b
  double Column(int32_t j) const { return 80.0 + (j + 1) * (W - 125.0) / 750.0; }
  double XOf(double f) const;
};
CsdProjection MakeCsdProjection(const CsdWaterfallView& v);

// Paints the whole window (the frame filled with the current brush).
void PaintCsdWaterfallView(plat::Dc& dc, const CsdWaterfallView& v);
// Everything but the slices: frame, grid, grids, labels and title box. With
// `toneBurst` the tone-burst sweep view's variant (shorter floor rows, its
// time labels, its title).
void PaintWaterfallFrame(plat::Dc& dc, const CsdWaterfallView& v, bool toneBurst);
// The slices and the slice trace; the last step of the paint.
void DrawCsdSlices(plat::Dc& dc, const CsdWaterfallView& v);

// Painter of the window class "Child_29".
void PaintCsdWaterfall(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
