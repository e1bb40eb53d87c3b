// Geometry of the driver editor plot: frequency bin to pixel column, level,
// phase and impedance to pixel row and back, the frequency axis with its grid
// lines and labels, and the level and phase label texts. Pure functions of the
// client size (W, H) and the scale texts' values; the painters and the mouse
// and key editing draw only what these return. The plot area is x 60..W-20,
// y 20..H-20, cut into 18 divisions of e = (H - 40) / 18 pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

constexpr int32_t kDriverPlotPoints = 750;  // bins of the frequency grid
constexpr int32_t kDriverPlotLeft = 60;     // first pixel column of the plot area
constexpr int32_t kDriverPlotTop = 20;      // top row of the plot area
constexpr int32_t kDriverPlotRightMargin = 20;
constexpr int32_t kDriverPlotBottomMargin = 20;
constexpr int32_t kDriverPlotDivisions = 18;
// Rows of the frequency axis along the client's bottom, H - 22 .. H - 1: the plot area's bottom
// edge (row H - 20, drawn 2 pixels wide) and the frequency labels under it (from row H - 15).
constexpr int32_t kDriverPlotAxisRows = 22;
constexpr int32_t kDriverPlotReferenceLine = 7;  // grid line of the reference level
constexpr int32_t kDriverPlotZeroPhaseLine = 9;  // grid line of 0 degrees

// Height of one grid division, e = (H - 40) / 18 pixels.
float DriverPlotDivision(int32_t height);

// Row of horizontal grid line i (0 = top line, 18 = bottom): 20 + i e, truncated.
int32_t DriverPlotGridRow(int32_t line, int32_t height);

// Pixel column of curve point i, at its own frequency on the logarithmic axis:
// 60 + (i + 1)(W - 80) / 750, before truncation (the column table of the
// frequency grid). Every frequency plot of the program draws its points here.
float DriverPlotPointColumn(int32_t bin, int32_t width);

// The grid bin drawn at pixel column x: ceil((x - 60) * 750 / (W - 80)) - 1, the
// inverse of the truncated point column; column 60, left of point 0, gives 0. May
// lie outside 0..749 (the caller tests), and is -1 when W <= 80 or x < 60.
int32_t DriverPlotBinAtColumn(int32_t x, int32_t width);

// Rows of the curves, limited to 19..H-21 and truncated, with R the reference
// level in dB, `dbStep` dB and `ohmStep` ohms per division. A step of zero or
// below, or a value that maps to no finite row, gives the bottom row H - 21.
int32_t DriverPlotSplRow(float spl, float reference, float dbStep, int32_t height);
int32_t DriverPlotPhaseRow(float phaseDeg, int32_t height);  // 20 degrees per division
int32_t DriverPlotImpedanceRow(float ohms, float ohmStep, int32_t height);
// Any row the same way: limited to 19..H-21 and truncated, the bottom row for
// a value that is no finite number.
int32_t DriverPlotLimitedRow(float y, int32_t height);

// Inverse row mappings of the mouse editing (not limited, not truncated):
// SPL = R - (y - 20 - 7e) * dbStep / e; |Z| = (H - 20 - y) * ohmStep / e.
float DriverPlotSplAtRow(int32_t y, float reference, float dbStep, int32_t height);
float DriverPlotImpedanceAtRow(int32_t y, float ohmStep, int32_t height);

// ---- Frequency axis ---------------------------------------------------------
// Start and stop of the system range codes: start 1, 2, 5, 10, 20, 50, 100,
// 200 Hz for codes 0..7; stop 500 .. 100000 Hz. Codes outside 0..7 are
// limited to it.
float DriverPlotStartFrequency(int32_t startCode);
float DriverPlotStopFrequency(int32_t stopCode);

// x = k log10(f) + x0 with k = (W - 80) / log10(stop / start) and
// x0 = 60 - k log10(start), so x(start) = 60 and x(stop) = W - 20.
struct DriverPlotAxis {
  float start;  // Hz
  float stop;   // Hz
  float k;      // pixels per decade
  float x0;
};
DriverPlotAxis MakeDriverPlotAxis(int32_t startCode, int32_t stopCode, int32_t width);
float DriverPlotFrequencyColumn(const DriverPlotAxis& axis, float hz);

// The frequency grid and its pixel columns: x runs from 60 in steps of
// (W - 80) / 750 accumulated in single precision, column[i] = trunc(x), and
// f[i] = start (stop / start)^((i + 1) / 750), the frequency of that x, computed
// in double; so f[749] is the stop frequency and column i lies at
// 60 + (i + 1)(W - 80) / 750. With W <= 80 every column is 60.
void ComputeDriverPlotFrequencyGrid(int32_t startCode, int32_t stopCode, int32_t width,
                                    float* frequencies, int32_t* columns);

// The frequencies of the vertical grid lines: from start while f < stop + 1,
// in steps of 1 Hz below 10, 10 below 100, 100 below 1000, 1000 below 10000,
// 10000 above. Writes at most `capacity` and returns the count.
int32_t DriverPlotGridFrequencies(const DriverPlotAxis& axis, float* out, int32_t capacity);

// Label of a vertical grid line: "%.0f" for f below 7 and 8, 10..40, 60, 80,
// 100..400, 600; "%.0fk" of f / 1000 for 1000..4000, 6000, 8000, 10000..40000,
// 60000, 80000. Other lines get no label: returns false and leaves "".
bool DriverPlotFrequencyLabel(float hz, char* text, size_t size);

// Level label of grid line i (0..18), the whole number: SPL view R + (7 - i) * dbStep;
// impedance view (18 - i) * ohmStep. Written with DriverPlotLabelDecimals of the scale, so
// that every label shows the level of its line ("-1300" at the bottom of -200 dB at 100 dB per
// division, "97.875" at the top of 90 dB at 1.125 dB).
void DriverPlotSplLabel(int32_t line, float reference, float dbStep, char* text, size_t size);
void DriverPlotImpedanceLabel(int32_t line, float ohmStep, char* text, size_t size);
// Any value label: `value` rounded to `decimals` decimals and written whole, "0" (never "-0")
// for a value that rounds to nothing.
void DriverPlotValueLabel(double value, int32_t decimals, char* text, size_t size);
// Phase label of grid line i: "%.0f" of 180 - 20 i.
void DriverPlotPhaseLabel(int32_t line, char* text, size_t size);
// The fewest decimals (0 to 3) that write both `origin` and `step` so that they read back as
// the same floats; 3 for a scale finer than a thousandth, the finest step a driver plot keeps.
int32_t DriverPlotLabelDecimals(float origin, float step);

// ---- Bins of a frequency ------------------------------------------------------
// The bin before the first grid frequency above `hz` (0 when bin 0 is already
// above it, 749 when none is), `hz` first limited to 1..98686.91. The dip
// marker and the splice of the amplitude model use it.
int32_t DriverPlotBinBeforeFrequency(const float* grid, float hz);

// The diffraction slot written last, given a next-slot index 0..4: the slot
// just before it, 4 when the index is 0 (an index outside 0..4 counts as 0).
int32_t LatestDiffractionSlot(int32_t nextIndex);

}  // namespace kv
