// Minimum-phase response of a level curve: the Bode gain-phase integral of a
// 750-point level curve (dB on the frequency grid), evaluated on an extended
// logarithmic grid of 910 points whose ends are filled with a high-pass
// roll-off below the measurement's corner and a flat level above the range.
#pragma once

#include <array>
#include <cstdint>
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

// The set shared by the program's minimum-phase routines (user-interface
// thread only).
extern HilbertBodeTables SharedHilbertBodeTables;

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
// at every one of the 910 points, by the trapezoid rule in w = 6.284 f with
// both singular neighbours moved, plus the closed-form power-law tails
// through points 0/44 and 865/909 (3.142 for pi). The table values and the
// running sum are single precision; products and transcendental functions
// are evaluated in extended precision between them.
void BodePhaseOnExtendedGrid(const HilbertBodeTables& tables, const BodeIntegralShape& shape,
                             std::array<float, kHilbertBodePoints>& phase);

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
