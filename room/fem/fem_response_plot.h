// The response plot of the two room models ("FEM Frequency Response" and "Delaunay 3D
// Frequency Response"): the frame, the dotted grid, the title, the frequency and level (or
// impedance) labels, then the gain and volume line and the curves of the model's curve store.
// Its paint also writes the shared FrequencyGrid and FrequencyGridColumns from the room range
// codes and the model's log/linear choice, which the other plots rely on.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"
#include "room/fem/room_frequency_grid.h"

namespace kv {

// Buffers of FemResponseCurves: 0 the microphone's level, 1-5 and 9-12 the levels at the
// nodes of speaker slots 1-9, 6-8 the box impedance ("Imag", "Real", "Imag Vb", kohm);
// word 757 of each the axis it was swept on (1 log, 0 linear, -1 never swept).
constexpr int32_t kFemCurveBuffers = 13;
constexpr int32_t kFemCurveAxisWord = 757;
constexpr int32_t kFemImagCurve = 6;
constexpr int32_t kFemRealCurve = 7;
constexpr int32_t kFemImagVbCurve = 8;
constexpr char kFemResponseTitle[] = "FEM Frequency Response";

// The plot's geometry on a client area of width x height: step = (H - 40) / 20 per division,
// the centre line at 20 + 10 step, point j at x = T(j (W - 80) / 750 + 60).
struct FemPlotGeometry {
  int32_t width;
  int32_t height;
  double step;
  double base;
};
FemPlotGeometry FemPlotGeometryOf(int32_t width, int32_t height);
int32_t FemCurveX(const FemPlotGeometry& g, int32_t j);
// The row of a value of buffer `buffer`: the level plot's y = base - (step / R)(v - C + 90),
// the impedance plot's "Real" base - (step / Rk) v and "Imag", "Imag Vb" base + (step / Rk) v;
// held to 19 .. H - 21.
int32_t FemCurveY(const FemPlotGeometry& g, int32_t buffer, float v, bool impedance,
                  double centre, double resolution);

// What tells one model's plot from the other's.
struct RoomResponsePlotView {
  int32_t window;        // the child whose stored client size is W x H
  RoomRangeTable table;  // the range codes' table
  bool log;              // logarithmic frequency axis
  float gainDb;
  bool impedance;        // "My Enclosure": the impedance plot
  float* const* curves;  // 13 buffers of 758 (may be null: no curves)
  double volume;         // m^3, for the gain and volume line
};
// The frame painter (the curve routine last). 0.
int32_t PaintRoomResponsePlot(plat::Dc& dc, const RoomResponsePlotView& view);
// The gain and volume line and the curves. 0.
int32_t PaintRoomGainVolumeLine(plat::Dc& dc, const RoomResponsePlotView& view);

// The brick model's plot, on the window's stored client size. 0.
int32_t PaintFemResponsePlot(plat::Dc& dc);
// The gain and volume line and the curves. 0.
int32_t PaintFemGainVolumeLine(plat::Dc& dc);

// The window's paint.
void PaintFemResponseWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
