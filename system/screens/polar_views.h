// The "Horizontal Polar Plots" and "Vertical Polar Plots" windows: per paint one of three views
// of the plane's 37 stored curves, chosen by PolarViewMode: 0 a perspective stack of filled level
// curves ("Polar Spectrum vs. Frequency"), 1 the directivity map (angle against frequency, level
// as colour), 2 the half disc seen from the front. The horizontal and vertical members are twins
// that differ only in the set they read, their window's size and where the map writes its
// global-maximum text.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The settings the "Polar Plots" dialog writes and every paint reads (PolarDataSource and the
// two level texts live with the dialog).
extern int32_t PolarViewMode;   // 0 stack, 1 map, 2 disc
extern int32_t PolarNormalise;  // 1: levels relative to the on-axis level of the bin
// The level and step checks of views 1 and 2 speak once per change of the two texts: a change
// typed into the dialog's edits, the dialog's opening and the opening of a project (a step
// installed at start-up) arm the message again; a paint that shows it disarms it.
void ArmPolarScaleMessage();
// The same check for every window that draws the two texts' colour scale: false when the lowest
// level or the step is refused, the message shown once per change of the texts (a paint that
// finds them right arms it again).
bool PolarScaleTextsAccepted();

inline constexpr const char* kBaseLevelMessage = "Base Level > 100dB OR < 1.0dB";
inline constexpr const char* kStepUpMessage = "Step < 0.01dB OR > 20.0dB";

// The whole view of PolarViewMode on a W x H plot (the window's PolarPlotSize). 0 drawn, 1 when
// a check refused the level or step (frame and title drawn, the message shown once).
int32_t PaintHorizontalPolarViews(plat::Dc& dc, int32_t width, int32_t height);
int32_t PaintVerticalPolarViews(plat::Dc& dc, int32_t width, int32_t height);
// The child classes' painters: the window's plot size.
void PaintHorizontalPolarViewsWindow(plat::Hwnd window, plat::Dc& dc);
void PaintVerticalPolarViewsWindow(plat::Hwnd window, plat::Dc& dc);

// View 0's 37 curves, back to front (reversed when ReverseCsdAngles is set): a fill line per bin
// in the angle's ramp pen, then the black outline. Always 0.
int32_t DrawHorizontalPolarTraces(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawVerticalPolarTraces(plat::Dc& dc, int32_t width, int32_t height);

// View 1's cells, grid, frame, maxima and their texts; 1 (nothing drawn) when the level or step
// is out of range.
int32_t DrawHorizontalDirectivityMap(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawVerticalDirectivityMap(plat::Dc& dc, int32_t width, int32_t height);

// View 2's half disc: sectors, the +90 degree ray (not normalised), diameter, spokes, rings with
// kHz labels from FrequencyGrid, the slot positions and the maxima; 1 when the level or step is
// out of range.
int32_t DrawHorizontalCircularDirectivity(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawVerticalCircularDirectivity(plat::Dc& dc, int32_t width, int32_t height);

// The cells alone of the map and of the disc for the plane's set in the chosen source, by the
// current level texts and normalise flag (nothing when they are refused or the source is empty):
// one direct pass whose picture is that of painting the bands lowest first.
void PaintDirectivityMapCells(plat::Dc& dc, int32_t width, int32_t height, bool horizontal);
void PaintCircularDirectivityCells(plat::Dc& dc, int32_t width, int32_t height, bool horizontal);

}  // namespace kv
