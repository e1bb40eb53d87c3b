// Geometry of the crossover frequency plots: the plot area of a W x H page, the value-to-row
// mappings of every curve quantity, the grid index under the pointer and the value-axis label
// texts. Pure functions of the size and the scale values; the painter, the pages' read-outs,
// hit tests and highlights all map through these. The frequency axis, its grid and its labels
// are the driver plot's (data/driver_plot_mapping.h), which share the same plot area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/driver_plot_mapping.h"

namespace kv {

// A page of W x H pixels: the plot runs from x = 60 to W - 20 and y = 20 to H - 20 in 18
// divisions of q = (H - 40) / 18. A page of W <= 80 or H <= 40 has no plot area: it draws
// nothing and no pointer lies inside it.
struct CadPlotArea {
  int32_t width = 0;
  int32_t height = 0;
  float q = 0.0f;
  bool HasArea() const { return width > 80 && height > 40; }
};
CadPlotArea MakeCadPlotArea(int32_t width, int32_t height);

// The numbers the mappings read from the scale texts: SPL centre C and resolution R (dB per
// division), impedance Z (ohm per division), group delay G (ms per division) and power P (per
// division, 0.1 when below 0.1).
struct CadScaleValues {
  float centre = 90.0f;
  float resolution = 5.0f;
  float impedance = 10.0f;
  float groupDelay = 1.0f;
  float power = 1.0f;
};
// The power scale the curves use: the text's value, 0.1 when below 0.1.
float CurvePowerScale(float typed);

// The quantity a curve's values stand for, which decides its mapping.
enum class CadQuantity : int32_t {
  Spl,         // by the record's plot-mode word: relative under 0 and 2, else value + 90
  TargetSpl,   // always value + 90 (also the saved measurement SPL)
  Phase,       // degrees, SPL phase, impedance phase and target phase
  Impedance,   // ohm
  GroupDelay,  // ms
  Ppdr,        // PPDR x 20
  Power,       // dissipated power level of a branch
  Directivity,  // directivity index, dB: 2.5 divisions per R dB above the bottom row, C-shifted
};

// True when an SPL curve computed under `plotMode` is a relative level shown as stored
// (modes 0 and 2); every other mode stores the level minus 90 dB.
bool SplIsRelative(int32_t plotMode);

// The unrounded row of value v (not limited): the hit tests compare against it.
float CadCurveRowExact(CadQuantity quantity, float v, int32_t plotMode, const CadScaleValues& s,
                       const CadPlotArea& area);
// The row a curve point is drawn at: the exact row truncated toward zero, then limited to
// 19..H-21; a row that is not finite (a scale of 0) lies on H - 21.
int32_t CadCurveRow(CadQuantity quantity, float v, int32_t plotMode, const CadScaleValues& s,
                    const CadPlotArea& area);
// The pixel column of point i: trunc(60 + (i + 1)(W - 80) / 750), the driver plot's.
int32_t CadPointColumn(int32_t i, const CadPlotArea& area);

// The grid index drawn at the pointer's column (DriverPlotBinAtColumn), or -1 when the pointer
// is outside the plot (index outside 0..749, y < 20 or y >= H - 20, or no plot area).
int32_t CadPlotIndexAt(int32_t x, int32_t y, const CadPlotArea& area);

// Watt per stored unit of a dissipated-power curve, as its axis reads: the axis puts i P / 10
// Watt (5/3) i q above its zero while a stored unit moves the curve q / P, so one unit is
// (P / 10) / (5 q / 3) x (q / P) = 0.06 W. The read-out shows the stored value times this.
constexpr float kPowerWattPerUnit = 0.06f;
// PPDR values are stored x 20; the read-outs show them x 0.05.
constexpr float kPpdrPerUnit = 0.05f;

// Value-axis label texts. Group delay row i (0..18): (9 - i) G with "%.0f" when G > 1, else
// "%.2f", cut to 5 characters. Power label i (0..10): "%.2f" of i P / 10 with P as typed.
void GroupDelayAxisLabel(int32_t row, float groupDelay, char* text, size_t size);
void PowerAxisLabel(int32_t index, float typedPower, char* text, size_t size);

}  // namespace kv
