// Bode gain-phase integral on the extended grid, by the trapezoid rule in
// angular frequency with the two singular neighbours displaced, plus
// closed-form terms for the power-law asymptotes beyond both ends. The
// constants (6.284 for 2 pi, 3.142 for pi in the tail terms) are the
// measurement screens' own and are kept as they are; each caller gives the
// displacement of the singular neighbours and the slopes of the tails.
#include "numerics/minimum_phase.h"

#include <algorithm>
#include <cmath>

#include "numerics/frequency_ranges.h"
#include "numerics/signals.h"

namespace kv {

HilbertBodeTables SharedHilbertBodeTables{};

namespace {

using Ext = long double;

constexpr Ext kTwoPi = 6.284L;
constexpr Ext kDbToNeper = 1.0L / 8.686L;
constexpr Ext kPiInTails = 3.142L;

constexpr int32_t kLast = kHilbertBodePoints - 1;

}  // namespace

double HilbertBodePointsPerOctave(double fstart, double fstop) {
  double f = fstart;
  int32_t octaves = 0;
  while (2.0 * f <= fstop) {
    f *= 2.0;
    ++octaves;
  }
  return 750.0 / (octaves + (fstop - f) / f);
}

int32_t HilbertBodeIndexBelow(const std::array<float, kHilbertBodePoints>& grid, float v) {
  for (int32_t i = 0; i < kHilbertBodePoints; ++i)
    if (grid[size_t(i)] > v) return i == 0 ? 0 : i - 1;
  return kLast;
}

float HilbertBodeLimitToRange(double v, float fstart, float fstop) {
  if (!(v >= 1.02 * fstart)) v = 1.02 * fstart;
  if (0.98 * fstop < v) v = 0.98 * fstop;
  return static_cast<float>(v);
}

void BodePhaseOnExtendedGrid(const HilbertBodeTables& tables, const BodeIntegralShape& shape,
                             std::array<float, kHilbertBodePoints>& phase) {
  const auto& grid = tables.grid;
  const auto& level = tables.level;
  auto w = [&](int32_t k) { return kTwoPi * Ext{grid[size_t(k)]}; };
  auto nepers = [&](int32_t k) { return kDbToNeper * Ext{level[size_t(k)]}; };

  // Log-level (nepers) of the asymptotes: lines in ln w through grid points
  // 0 and 44 below and 865 and 909 above, bent by the callers' slopes.
  const Ext lw0 = std::log(w(0)), lw44 = std::log(w(44));
  const Ext lw865 = std::log(w(865)), lwLast = std::log(w(kLast));
  const Ext bLow = (lw44 * nepers(0) - lw0 * nepers(44)) / (lw44 - lw0);
  const Ext aLow = bLow + Ext{shape.lowSlope} * (lw0 - 1.0L);
  const Ext bHigh = (lwLast * nepers(865) - lw865 * nepers(kLast)) / (lwLast - lw865);
  const Ext aHigh = bHigh - Ext{shape.highSlope} * (lwLast + 1.0L);

  const Ext w0 = w(0), wLast = w(kLast);
  const Ext shift = Ext{shape.singularShift};
  for (int32_t i = 0; i < kHilbertBodePoints; ++i) {
    const Ext wi = w(i), wi2 = wi * wi;
    const Ext li = level[size_t(i)];
    const Ext gi = kDbToNeper * li;
    const Ext tLow = -(2.0L * w0 / (kPiInTails * wi)) * (aLow - gi);
    const Ext tHigh = (2.0L * wi / (kPiInTails * wLast)) * (aHigh - gi);

    float sum = 0.0f;
    for (int32_t j = 0; j < kLast; ++j) {
      const Ext lj = level[size_t(j)], lj1 = level[size_t(j) + 1];
      Ext wa = w(j), la = lj, wb = w(j + 1), lb = lj1;
      if (j == i) {  // the lower end is the singular point: moved up
        wa = wi + shift * (Ext{grid[size_t(i) + 1]} - Ext{grid[size_t(i)]});
        la = li + 0.02L * (lj1 - li);
      } else if (j + 1 == i) {  // the upper end is: moved beyond it
        wb = wi + shift * (Ext{grid[size_t(i)]} - Ext{grid[size_t(i) - 1]});
        lb = li + 0.02L * (li - lj);
      }
      const Ext ta = (la - li) / (wa * wa - wi2);
      const Ext tb = (lb - li) / (wb * wb - wi2);
      sum = static_cast<float>(sum + 0.5L * kDbToNeper * (ta + tb) * (wb - wa));
    }
    phase[size_t(i)] = static_cast<float>(tLow + 4.0L * Ext{grid[size_t(i)]} * Ext{sum} + tHigh);
  }
}

int32_t ComputeHilbertBodeMlsCurve(const HilbertBodeSettings& settings,
                                   std::span<const float> levelCurve, HilbertBodeTables& tables,
                                   std::span<float> complexOut) {
  if (settings.startCode < 0 || settings.startCode > 7 || settings.stopCode < 0 ||
      settings.stopCode > 7)
    return 1;
  if (levelCurve.size() < 2 * size_t{kHilbertBodeCurvePoints} ||
      complexOut.size() < 2 * size_t{kHilbertBodeCurvePoints})
    return 1;

  const float fstart = float(kRangeStartHz[size_t(settings.startCode)]);
  const float fstop = float(kRangeStopHz[size_t(settings.stopCode)]);
  auto& grid = tables.grid;
  auto& level = tables.level;

  const double perDecade = 750.0 / std::log10(double{fstop} / fstart);
  const double offset = 80.0 - perDecade * std::log10(double{fstart});
  for (int32_t i = 0; i < kHilbertBodePoints; ++i)
    grid[size_t(i)] = static_cast<float>(std::pow(10.0, (i + 1 - offset) / perDecade));
  const double perOctave = HilbertBodePointsPerOctave(fstart, fstop);

  for (int32_t j = 0; j < kHilbertBodeCurvePoints; ++j)
    level[size_t(kHilbertBodeFirstGridPoint + j)] = levelCurve[2 * size_t(j)];

  // Below half the high-pass corner: a straight roll-off of 6 dB per octave
  // and order; above the range: the level held flat.
  const double order = TextToDouble(settings.orderText);
  const int32_t a = HilbertBodeIndexBelow(
      grid, HilbertBodeLimitToRange(0.5 * TextToDouble(settings.cornerText), fstart, fstop));
  const float rollOff = static_cast<float>(order * 6.0 / perOctave);
  for (int32_t i = std::min(a, kLast - 1); i >= 0; --i)
    level[size_t(i)] = level[size_t(i) + 1] - rollOff;
  const int32_t b = HilbertBodeIndexBelow(grid, HilbertBodeLimitToRange(fstop, fstart, fstop));
  for (int32_t i = std::max(b, 1); i < kHilbertBodePoints; ++i)
    level[size_t(i)] = level[size_t(i) - 1];

  std::array<float, kHilbertBodePoints> phase;
  BodePhaseOnExtendedGrid(tables, BodeIntegralShape{0.12f, order, 0.0}, phase);
  for (int32_t m = 0; m < kHilbertBodeCurvePoints; ++m) {
    const size_t j = size_t(kHilbertBodeFirstGridPoint + m);
    const double magnitude = std::pow(10.0, 0.05 * level[j]);
    complexOut[2 * size_t(m)] = static_cast<float>(magnitude * std::cos(phase[j]));
    complexOut[2 * size_t(m) + 1] = static_cast<float>(magnitude * std::sin(phase[j]));
  }
  return 0;
}

}  // namespace kv
