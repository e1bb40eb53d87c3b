// The small pictures of the 13 enclosure types drawn into the sketch frame of the enclosure
// design and plotting pages (and the MLS post-processing page's speaker): fixed pixel offsets
// from the origin the caller passes, no box value scales them. Each routine clears the
// sketch area (1, 1)-(100, 60) first, directly or through the sketch it builds on, so of
// several sketches drawn in a row only the last stays. The caller sets the background mode
// to transparent; each routine restores the pen, brush and font it selected.
#pragma once

#include <cstdint>

#include "platform/draw.h"

namespace kv {

// The sketch objects.
constexpr plat::Colour kSketchBackground = plat::Rgb(255, 255, 64);
constexpr plat::Colour kSketchBoxPen = plat::Rgb(0, 0, 164);
constexpr plat::Colour kSketchBoxFill = plat::Rgb(158, 194, 216);
constexpr plat::Colour kSketchMagnet = plat::Rgb(0, 0, 196);
constexpr plat::Colour kSketchCone = plat::Rgb(128, 128, 128);
constexpr plat::Colour kSketchTube = plat::Rgb(220, 220, 220);

int32_t DrawSealedBoxSketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawVentedBoxSketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawPassiveRadiatorSketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawTLineSketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawHornSketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawUDipoleSketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawHDipoleSketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawBP1Sketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawBP2Sketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawBP3Sketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawBP4Sketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawBP5Sketch(plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawTLVentedSketch(plat::Dc& dc, int32_t x, int32_t y);

// The sketch of every ticked type (`typeFlags` in enclosure type order, non-zero = ticked)
// in the pages' fixed order and at their origins, after filling the sketch area; only the
// last one drawn stays visible.
void DrawEnclosureSketches(plat::Dc& dc, const int32_t* typeFlags);

}  // namespace kv
