// The THD/IMD analyser's plot geometry and sweep axis: where a level or a
// percentage stands on the distortion plot for the plot scale's reference
// level and step, the labels of its dB strip and percentage axis, the
// smoothing of the percentage curve, and the analyser's own axis indices of
// the From and To frequencies and its points per octave. Pure functions; the
// painters draw what they give.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kThdPlotHeight = 350;  // the distortion plot's lowest row
constexpr int32_t kThdSmoothingCount = 6;
constexpr const char* kThdSmoothingTexts[kThdSmoothingCount] = {"1/3 oct", "1/6 oct", "1/12 oct",
                                                                "1/24 oct", "1/48 oct", "None"};

// y of a row value v (dB) for the reference level R and step S per 25-pixel division, with the
// normalisation n: 100 - (25 / S)(v - n) + (25 / S)(R - 90), held in 0..350 and truncated.
int32_t ThdLevelY(double v, double n, double reference, double step);
// y of a percentage for `ThdPercentRange` 0..3 (100, 10, 1, 0.1 % at the top division):
// 350 - 2.5 p, 350 - 25 p, 350 - 250 p, 350 - 2500 p, held in 0..350 and truncated.
int32_t ThdPercentY(double percent, int32_t range);
// The dB strip's label r (0..14): "%.0f" of (4S + R) - rS - 110, cut to 4 characters.
void ThdDbLabel(int32_t row, double reference, double step, char* text, int32_t size);
// The percentage axis's label r (0..14) for the range: "%.0f" of 140 - 10r, "%.0f" of 14 - r,
// "%.1f" of 1.4 - 0.1r or "%.2f" of 0.14 - 0.01r (the bottom one "0.0", not "-0.0"), cut to
// 4 characters.
void ThdPercentLabel(int32_t row, int32_t range, char* text, int32_t size);

// The axis points in the first octave: the first k with f[k] >= 2 f[0] (750 when none).
int32_t ThdPointsPerOctave(const float* axis);
// The smoothing width in axis points of a smoothing index: the points per octave divided by 3,
// 6, 12, 24 or 48, at least 1; "None" (5) 1.
int32_t ThdSmoothingWidth(int32_t index, int32_t pointsPerOctave);
// The percentage row smoothed into row 11: out[i] = the mean of in[i .. i + w - 1] for
// i = 0 .. 749 - w; the last w values of out keep what they held.
void SmoothThdPercent(const float* in, float* out, int32_t width);

// The axis index of a From or To value: the value held in 1.0 .. 98,686.91 (a value that is not
// a number reads 0 and so 1.0), then the first i with f[i] above it; 749 when none is.
int32_t ThdAxisIndex(const float* axis, double hz);
// The sweep's last step for a To value: the last axis index whose frequency is at or below the
// value (held as above); 0 when none is.
int32_t ThdLastIndexAtOrBelow(const float* axis, double hz);
// The finest percentage range (0..3: 140, 14, 1.4, 0.14 % at the top) that holds `largest`.
int32_t ThdPercentRangeHolding(double largest);

}  // namespace kv
