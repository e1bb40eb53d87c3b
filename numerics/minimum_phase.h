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

// Reads the level (dB) from the real parts of `levelCurve` (750 complex
// values, imaginary parts unused) and writes the complex minimum-phase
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
