// Minimum-phase response of a level curve: the Bode gain-phase integral of a
// 750-point level curve (dB on the frequency grid), evaluated on an extended
// logarithmic grid of 910 points whose ends are filled with a high-pass
// roll-off below the measurement's corner and a flat level above the range.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace kv {

constexpr int32_t kHilbertBodePoints = 910;
constexpr int32_t kHilbertBodeFirstGridPoint = 79;  // extended-grid index of the start frequency
constexpr int32_t kHilbertBodeCurvePoints = 750;

// The work tables of the minimum-phase routines: frequency (Hz) and level (dB)
// per extended-grid point. One set is shared by the routines that use them.
struct HilbertBodeTables {
  std::array<float, kHilbertBodePoints> grid;
  std::array<float, kHilbertBodePoints> level;
};

// The one work grid of the minimum-phase tools (user-interface thread only):
// 11 rows of 910 floats. Row 0 is the frequency (Hz) of every point, row 1
// the extended level (dB) the Bode integral reads; rows 8 and 9 hold the
// minimum-phase SPL level (dB) and phase (degrees, lag positive) of the last
// SPL operation; the other rows belong to the phase extraction.
constexpr int32_t kHbtWorkRows = 11;
struct HbtWorkGridTable {
  HilbertBodeTables tables;  // rows 0 and 1
  std::array<float, kHilbertBodePoints> upperRows[kHbtWorkRows - 2];
  // The range codes row 0 was built for ({-1, -1}: not built by the rule, or
  // written by someone else since).
  int32_t builtCodes[2] = {-1, -1};

  float* Row(int32_t row) {
    if (row == 0) return tables.grid.data();
    if (row == 1) return tables.level.data();
    return upperRows[row - 2].data();
  }
};
extern HbtWorkGridTable HbtWorkGrid;

// Rows 0 and 1 of the work grid, as the post-processing and the matched
// filter use them.
extern HilbertBodeTables& SharedHilbertBodeTables;

// Row 0 for the range codes: f[k] = start (stop/start)^((k - 79)/750), so
// point 79 is the start and point 829 the stop. Built only when the codes
// differ from those it was last built for. Result 1 (nothing written) for a
// code outside 0..7.
int32_t PrepareHbtWorkGridFrequencies(int32_t startCode, int32_t stopCode);

// How a caller extends its 750-point level curve before the Bode integral.
struct HbtExtension {
  int32_t startCode = 4;
  int32_t stopCode = 5;
  // Work-grid point of source point 0: 80 puts source point i at the grid
  // frequency i (79 one step lower, as the post-processing and the
  // equalizer place it).
  int32_t firstPoint = 80;
  // Below the high-pass stop the level falls by hpSlope dB per octave towards
  // low frequencies, above the low-pass start by lpSlope towards high ones.
  // Both corners are kept within 1.02 start .. 0.98 stop (a value that is no
  // number counts as 0).
  double hpStopHz = 0.0;
  double hpSlope = 0.0;
  double lpStartHz = 0.0;
  double lpSlope = 0.0;
  double levelOffset = 0.0;  // subtracted from every level after the tails
  float singularShift = 0.12f;
};

// The shared extend-and-transform of every minimum-phase caller: builds row 0
// when the codes changed, places the 750 source levels (dB) in row 1 from
// ext.firstPoint, replaces the level up to the last point at or below the
// high-pass stop by the low tail and from the low-pass start on by the high
// tail (written last), subtracts the level offset and writes the Bode phase
// (radians) of every work-grid point into `phase`, the tail lines bent by the
// slopes over 6. Result 0; 1 (nothing written) for a range code outside 0..7.
// Other tables than the work grid's get their frequency row built every call.
int32_t ExtendAndTransformHbt(const HbtExtension& ext, std::span<const float> sourceDb,
                              std::array<float, kHilbertBodePoints>& phase,
                              HilbertBodeTables& tables = HbtWorkGrid.tables);

struct HilbertBodeSettings {
  int32_t startCode = 4;            // 0..7: 1, 2, 5, 10, 20, 50, 100, 200 Hz
  int32_t stopCode = 5;             // 0..7: 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000 Hz
  const char* cornerText = "80.0";  // high-pass corner of the measurement, Hz
  const char* orderText = "4.0";    // high-pass order (6 dB per octave each)
};

// The shape of one caller's Bode integral. The singular point's moved
// neighbour lies `singularShift` x (grid step in Hz) above it in angular
// frequency (a step in Hz added to rad/s, as the measurement screens do);
// the asymptotes beyond the grid fall by `lowSlope` and `highSlope` nepers per
// unit of ln w (a roll-off in dB per octave over 6; 0 is flat).
struct BodeIntegralShape {
  float singularShift = 0.12f;
  double lowSlope = 0.0;
  double highSlope = 0.0;
};

// The Bode gain-phase integral over the extended grid: from tables.grid (Hz)
// and tables.level (dB, already extended by the caller) the phase in radians
// at every one of the 910 points, by the trapezoid rule in w = 2 pi f with
// both singular neighbours moved, plus the closed-form power-law tails
// through points 0/44 and 865/909. The tables are single
// precision; the terms and their sum are double.
// With `levelAbove`, the level (dB, the tables' scale) at any frequency (Hz) above the grid's
// last point, the integral beyond that point is taken over that level in place of the high
// asymptote, with the kernel 1 / (u^2 - w^2) whole (the asymptote's term keeps only 1 / u^2):
// the last point's level in closed form, the rise from it summed by Simpson's rule in ln f, 24
// nepers on.
void BodePhaseOnExtendedGrid(const HilbertBodeTables& tables, const BodeIntegralShape& shape,
                             std::array<float, kHilbertBodePoints>& phase,
                             const std::function<double(double)>& levelAbove = {});

// The inverse of the Bode integral: the level (dB) of a minimum-phase system
// with the phase `theta` (radians, lag positive) at every one of the 910
// points, from the angular frequencies `w` and their squares `w2` (rows 4
// and 5 of the work grid) and the frequencies `f` (row 0). Per point H the
// trapezoid sum over the 909 intervals of (theta_N/w_N - theta_H/w_H) /
// (w_N^2 - w_H^2), the two intervals that touch H with their end at H moved
// to 1.01 w (its value moved on by 0.08 of the interval's rise, its square
// the moved end's), plus closed-form tails through points 0/44 and at 909
// ; the level is gain + 20 (hpSlope / 6) log10 f_H -
// 8.686 (tails - 2 w_H^2 S / pi) - 69.
void LevelFromPhaseOnExtendedGrid(const float* f, const float* w, const float* w2,
                                  const double* theta, double gain, double hpSlope,
                                  float* level);

// Grid points per octave of a range (750 over the octaves, the last fraction
// of an octave counted linearly): 75.35 for 20 Hz to 20 kHz.
double HilbertBodePointsPerOctave(double fstart, double fstop);
// Index before the first grid point above v (0 if that is point 0, 909 if no
// point lies above v).
int32_t HilbertBodeIndexBelow(const std::array<float, kHilbertBodePoints>& grid, float v);
// v kept inside the range: at least 1.02 fstart (also when v is no number),
// then at most 0.98 fstop.
float HilbertBodeLimitToRange(double v, float fstart, float fstop);

// Reads the level (dB) from the real components of `levelCurve` (750 complex
// values, imaginary components unused) and writes the complex minimum-phase
// response of the extended curve into complexOut[0 .. 1499] (750 complex
// values; the rest of the buffer is not touched). The level of input point m
// is placed at extended-grid point 79 + m, whose frequency is
// start x 10^(m / K), K the grid points per decade, and output point m is the
// response there. Result 0; 1 (nothing written) for a range code outside 0..7
// or a span shorter than 1500 floats.
int32_t ComputeHilbertBodeMlsCurve(const HilbertBodeSettings& settings,
                                   std::span<const float> levelCurve, HilbertBodeTables& tables,
                                   std::span<float> complexOut);

}  // namespace kv
