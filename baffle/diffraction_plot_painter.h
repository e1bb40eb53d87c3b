// The diffraction plot window ("Enclosure Diffraction Modeling"): its frame,
// grid and labels, and the curves of `DiffractionCurveStore`. The mapping of
// a curve point, a level or a phase to pixels is kept in small pure functions
// that the painter and its tests share.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The plot's scales for a client of W x H pixels: division height e =
// (H - 40) / 18, the level at the centre row t (dB) and the dB per division o.
struct DiffractionPlotScale {
  int32_t width = 0;
  int32_t height = 0;
  double division = 0.0;
  double centre = 90.0;
  double step = 5.0;
};

// A scale from the client size and the current driver's amplitude axis texts,
// each read whole and checked as the driver plots' level rows are (-200 to 200
// dB, 1 to 100 dB per division); a refused text draws at 90 dB or 5 dB per
// division.
DiffractionPlotScale MakeDiffractionPlotScale(int32_t width, int32_t height);

// Pixel column of curve point j (0..749): the point of frequency table entry
// j, at x = 60 + (j + 1)(W - 80) / 750 as the frequency axis places it.
int32_t DiffractionCurveColumn(int32_t j, int32_t width);
// Rows of a stored level (dB, drawn as the level + 90 dB) and of a phase
// (degrees), limited to 19 .. H - 21 before truncation.
int32_t DiffractionLevelRow(const DiffractionPlotScale& s, double level);
int32_t DiffractionPhaseRow(const DiffractionPlotScale& s, double degrees);

// Painters with the plot window's client size (W, H).
void DrawDiffractionPlotFrame(plat::Dc& dc, int32_t width, int32_t height);
void DrawDiffractionCurves(plat::Dc& dc, int32_t width, int32_t height);
// The same with the size the plot window keeps.
void DrawDiffractionPlotFrame(plat::Dc& dc);
void DrawDiffractionCurves(plat::Dc& dc);

// The plot window's painter (its class row names it).
void PaintDiffractionPlotWindow(plat::Hwnd window, plat::Dc& dc);
// Draws the curves into the open plot window at once; nothing when it is closed.
void DrawDiffractionCurvesOnPlotWindow();

}  // namespace kv
