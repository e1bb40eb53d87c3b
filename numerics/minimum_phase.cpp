// Bode gain-phase integral on the extended grid, by the trapezoid rule in
// angular frequency with the two singular neighbours displaced, plus
// closed-form terms for the power-law asymptotes beyond both ends. The
// constants (6.284 for 2 pi, 3.142 for pi in the tail terms) are the
// measurement screens' own and are kept as they are.
#include "numerics/minimum_phase.h"

#include <algorithm>
#include <cmath>

#include "numerics/frequency_ranges.h"
#include "numerics/signals.h"

namespace kv {

HilbertBodeTables SharedHilbertBodeTables{};

namespace {


constexpr float kTwoPi = 6.284f;
constexpr double kDbToNeper = 0.11512779184895233;
constexpr float kHalfDbToNeper = 0.057563895924476166f;
constexpr float kPiInTails = 3.142f;

constexpr int32_t kLast = kHilbertBodePoints - 1;

// Index before the first grid point above v (0 if that is point 0, the last
// index if no point lies above v).
int32_t IndexBelow(const std::array<float, kHilbertBodePoints>& grid, float v) {
  for (int32_t i = 0; i < kHilbertBodePoints; ++i)
    if (grid[size_t(i)] > v) return i == 0 ? 0 : i - 1;
  return kLast;
}

// Keeps v inside the range: at least 1.02 fstart (also when v is no number),
// at most 0.98 fstop.
float LimitToRange(double v, float fstart, float fstop) {
  if (!(v >= 1.02 * fstart)) v = 1.02 * fstart;
  if (0.98 * fstop < v) v = 0.98 * fstop;
  return static_cast<float>(v);
}

}  // namespace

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

  // Grid points per octave, the last octave counted linearly.
  double f = fstart;
  int32_t octaves = 0;
  while (2.0 * f <= fstop) {
    f *= 2.0;
    ++octaves;
  }
  const double perOctave = 750.0 / (octaves + (fstop - f) / f);

  for (int32_t j = 0; j < kHilbertBodeCurvePoints; ++j)
    level[size_t(kHilbertBodeFirstGridPoint + j)] = levelCurve[2 * size_t(j)];

  // Below half the high-pass corner: a straight roll-off of 6 dB per octave
  // and order; above the range: the level held flat.
  const double order = TextToDouble(settings.orderText);
  const int32_t a =
      IndexBelow(grid, LimitToRange(0.5 * TextToDouble(settings.cornerText), fstart, fstop));
  const float rollOff = static_cast<float>(order * 6.0 / perOctave);
  for (int32_t i = std::min(a, kLast - 1); i >= 0; --i)
    level[size_t(i)] = level[size_t(i) + 1] - rollOff;
  const int32_t b = IndexBelow(grid, LimitToRange(fstop, fstart, fstop));
  for (int32_t i = std::max(b, 1); i < kHilbertBodePoints; ++i)
    level[size_t(i)] = level[size_t(i) - 1];

  // Log-level (nepers) of the asymptotes: a power law of the order's slope
  // through grid points 0 and 44 below, a constant through 865 and 909 above.
  auto w = [&](int32_t k) { return double{kTwoPi * grid[size_t(k)]}; };
  auto nepers = [&](int32_t k) { return kDbToNeper * level[size_t(k)]; };
  const double lw0 = std::log(w(0)), lw44 = std::log(w(44));
  const double lw865 = std::log(w(865)), lwLast = std::log(w(kLast));
  const double cLow = (nepers(0) * lw44 - nepers(44) * lw0) / (lw44 - lw0);
  const float gLow = static_cast<float>(cLow + order * (lw0 - 1.0));
  const float gHigh =
      static_cast<float>((nepers(865) * lwLast - nepers(kLast) * lw865) / (lwLast - lw865));

  const float w0 = kTwoPi * grid[0];
  const float wLast = kTwoPi * grid[size_t(kLast)];
  for (int32_t j = 0; j < kHilbertBodePoints; ++j) {
    const float wj = kTwoPi * grid[size_t(j)];
    const float wj2 = wj * wj;
    const float lj = level[size_t(j)];
    const float aj = static_cast<float>(kDbToNeper * lj);
    const float tLow = -(2.0f * w0 / (kPiInTails * wj)) * (gLow - aj);
    const float tHigh = (2.0f * wj / (kPiInTails * wLast)) * (gHigh - aj);

    float sum = 0.0f;
    for (int32_t k = 0; k < kLast; ++k) {
      const float gk = grid[size_t(k)], gk1 = grid[size_t(k) + 1];
      const float lk = level[size_t(k)], lk1 = level[size_t(k) + 1];
      float wa = kTwoPi * gk, la = lk;
      float wb = kTwoPi * gk1, lb = lk1;
      if (k == j) {
        wa = kTwoPi * gk + 0.12f * (gk1 - gk);
        la = lk + 0.02f * (lk1 - lk);
      }
      if (k + 1 == j) {
        wb = kTwoPi * gk1 + 0.12f * (gk1 - gk);
        lb = lk1 + 0.02f * (lk1 - lk);
      }
      const float t1 = (la - lj) / (wa * wa - wj2);
      const float t2 = (lb - lj) / (wb * wb - wj2);
      sum += kHalfDbToNeper * (t1 + t2) * (wb - wa);
    }

    const float phase = tLow + 4.0f * grid[size_t(j)] * sum + tHigh;
    const double magnitude = std::pow(10.0, 0.05 * lj);
    if (j >= kHilbertBodeFirstGridPoint &&
        j < kHilbertBodeFirstGridPoint + kHilbertBodeCurvePoints) {
      const size_t m = 2 * size_t(j - kHilbertBodeFirstGridPoint);
      complexOut[m] = static_cast<float>(magnitude * std::cos(phase));
      complexOut[m + 1] = static_cast<float>(magnitude * std::sin(phase));
    }
  }
  return 0;
}

}  // namespace kv
