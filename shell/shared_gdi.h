// The pens, brushes and fonts that every painter selects instead of making its
// own (`SharedGdiObjects`), and the two background brushes of the window
// classes. The frame makes the shared set when it is created and drops it at
// teardown; painters only read it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/draw.h"

namespace kv {

constexpr int32_t kColourRampBrushCount = 38;  // indices 0..37; 37 is black
constexpr int32_t kColourRampPenCount = 37;    // indices 0..36, colours of brushes 0..36

// The green of the plots' grid lines.
constexpr plat::Colour kPlotGridGreen = plat::Rgb(0, 128, 0);

struct SharedGdiSet {
  plat::Pen PenBlack1, PenNavy2, PenGreen2, PenGreenDotted, PenMauve2, PenMagenta2, PenDarkRed2,
      PenRed1, PenPurple1, PenBlack2, PenDarkGreen1, PenNavy1, PenGrey1, PenDarkGrey1, PenMagenta4,
      PenBlue1, PenWhite6, PenBlack4, PenRed2, PenBlue2, PenBrightBlue3;
  // A painter maps a level to an index and takes brush and pen of that index.
  std::array<plat::Brush, kColourRampBrushCount> ColourRampBrushes;
  std::array<plat::Pen, kColourRampPenCount> ColourRampPens;
  plat::Font FontHelv, FontTimes, FontArial, FontSystem;
  plat::Brush BrushYellow, BrushLightRed, BrushGrey, BrushCyan, BrushMidGrey, BrushDarkGrey;
  // True between CreateSharedGdiObjects and DeleteSharedGdiObjects.
  bool created = false;
};

extern SharedGdiSet SharedGdiObjects;

// Solid RGB(158, 194, 216): the frame's and most child classes' background.
extern plat::Brush BackgroundBrush;
// Solid RGB(220, 220, 220), used by painters and dialogs.
extern plat::Brush GreyBackgroundBrush;

// Colour of ramp index i (0..37); the ramp runs dark red through yellow to
// green (0..18), dark blue through cyan back to green (19..36), then black.
plat::Colour ColourRampColour(int32_t index);

// Fills `SharedGdiObjects` in the fixed order: 21 pens, 38 ramp brushes, 37
// ramp pens, the three fonts and the stock font, six brushes.
void CreateSharedGdiObjects();
// Drops every object made above (the stock font stays); returns false when
// the set was not made, so a second teardown does nothing.
bool DeleteSharedGdiObjects();

// The two background brushes, made before any window exists.
void CreateBackgroundBrushes();
void DeleteBackgroundBrushes();

}  // namespace kv
