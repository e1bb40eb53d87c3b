// The "FEM Frequency Response" window's plot: the frame, the dotted grid, the title, the
// frequency and level (or impedance) labels, then the gain and volume line and the curves of
// FemResponseCurves. Its paint also writes the shared FrequencyGrid and FrequencyGridColumns
// from the room range codes and the model's log/linear choice, which the other plots rely on.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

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

// The frame painter (the curve routine last), on the window's stored client size. 0.
int32_t PaintFemResponsePlot(plat::Dc& dc);
// The gain and volume line and the curves. 0.
int32_t PaintFemGainVolumeLine(plat::Dc& dc);

// The window's paint.
void PaintFemResponseWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
