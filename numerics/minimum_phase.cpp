// Bode gain-phase integral on the extended grid, by the trapezoid rule in
// angular frequency with the two singular neighbours displaced, plus
// closed-form terms for the power-law asymptotes beyond both ends. Each
// caller gives the displacement of the singular neighbours and the slopes of the tails.
#include "numerics/minimum_phase.h"

#include <algorithm>
#include <cmath>

#include "numerics/angle_factors.h"
#include "numerics/constants.h"
#include "numerics/frequency_ranges.h"
#include "numerics/signals.h"

namespace kv {

HbtWorkGridTable HbtWorkGrid{};
HilbertBodeTables& SharedHilbertBodeTables = HbtWorkGrid.tables;

namespace {

constexpr double kDbToNeper = 1.0 / 8.686;
constexpr double kPiInTails = kExactPi;

constexpr int32_t kLast = kHilbertBodePoints - 1;

bool ValidRangeCodes(int32_t startCode, int32_t stopCode) {
  return startCode >= 0 && startCode <= 7 && stopCode >= 0 && stopCode <= 7;
}

// The trapezoid sum both integrals share, for one point i of the grid: over
// the ordinary intervals (all but the two that touch i), in grid order,
// (g_k + g_k+1) dw_k with g_k = (num_k - num_i) / (den_k - den_i), each g
// computed once and carried to the next interval.
//
// This is the integrals' inner loop, run 910 x 910 times per evaluation and
// thousands of evaluations per fit; the sanitisers' check of every load cost
// the tests of the fits most of their time. It reads only the callers' own
// local tables of kHilbertBodePoints values (and kLast widths), indexed
// within them; the callers fill those from their arguments under the
// sanitisers, so a short argument is still caught there.
__attribute__((no_sanitize("address", "undefined"))) double OrdinaryIntervalSum(const double* num,
                                                                                const double* den,
                                                                                const double* dw,
                                                                                int32_t i) {
  const double numI = num[i], denI = den[i];
  double sum = 0.0;
  if (i >= 2) {
    double g = (num[0] - numI) / (den[0] - denI);
    for (int32_t k = 0; k + 1 < i; ++k) {
      const double next = (num[k + 1] - numI) / (den[k + 1] - denI);
      sum += (g + next) * dw[k];
      g = next;
    }
  }
  if (i + 1 < kLast) {
    double g = (num[i + 1] - numI) / (den[i + 1] - denI);
    for (int32_t k = i + 1; k < kLast; ++k) {
      const double next = (num[k + 1] - numI) / (den[k + 1] - denI);
      sum += (g + next) * dw[k];
      g = next;
    }
  }
  return sum;
}

// g_k of OrdinaryIntervalSum for one neighbour k of point i.
double IntegrandAt(const std::array<double, kHilbertBodePoints>& num,
                   const std::array<double, kHilbertBodePoints>& den, size_t k, size_t i) {
  return (num[k] - num[i]) / (den[k] - den[i]);
}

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
                             std::array<float, kHilbertBodePoints>& phase,
                             const std::function<double(double)>& levelAbove) {
  const auto& grid = tables.grid;
  const auto& level = tables.level;
  // Per point: angular frequency, its square, the level (dB) and the
  // interval widths; the integrand is (L - Li) / (w^2 - wi^2).
  std::array<double, kHilbertBodePoints> w, w2, l;
  std::array<double, kHilbertBodePoints - 1> dw;
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
    w[size_t(k)] = kExactTwoPi * double{grid[size_t(k)]};
    w2[size_t(k)] = w[size_t(k)] * w[size_t(k)];
    l[size_t(k)] = level[size_t(k)];
  }
  for (int32_t k = 0; k < kLast; ++k) dw[size_t(k)] = w[size_t(k) + 1] - w[size_t(k)];

  // Log-level (nepers) of the asymptotes: lines in ln w through grid points
  // 0 and 44 below and 865 and 909 above, bent by the callers' slopes.
  const double lw0 = std::log(w[0]), lw44 = std::log(w[44]);
  const double lw865 = std::log(w[865]), lwLast = std::log(w[kLast]);
  const double bLow = (lw44 * kDbToNeper * l[0] - lw0 * kDbToNeper * l[44]) / (lw44 - lw0);
  const double aLow = bLow + shape.lowSlope * (lw0 - 1.0);
  const double bHigh =
      (lwLast * kDbToNeper * l[865] - lw865 * kDbToNeper * l[kLast]) / (lwLast - lw865);
  const double aHigh = bHigh - shape.highSlope * (lwLast + 1.0);

  const double w0 = w[0], wLast = w[kLast];
  const double shift = shape.singularShift;
  // A level given beyond the grid: its rise over the last point's (nepers) at u = wLast e^t, t
  // by tenths to 24 (where 1/u is 4e-11 of 1/wLast), with Simpson's weights.
  constexpr int32_t kAboveSteps = 240;
  constexpr double kAboveStep = 0.1;
  const bool above = static_cast<bool>(levelAbove);
  std::array<double, kAboveSteps + 1> aboveU{}, aboveRise{};
  if (above)
    for (int32_t j = 0; j <= kAboveSteps; ++j) {
      const double t = j * kAboveStep;
      const double weight = (j == 0 || j == kAboveSteps) ? 1.0 : (j % 2 == 1 ? 4.0 : 2.0);
      aboveU[size_t(j)] = wLast * std::exp(t);
      aboveRise[size_t(j)] =
          weight * kDbToNeper * (levelAbove(double{grid[kLast]} * std::exp(t)) - l[kLast]);
    }
  for (int32_t i = 0; i < kHilbertBodePoints; ++i) {
    const size_t ui = size_t(i);
    const double wi = w[ui], wi2 = w2[ui], li = l[ui];
    const double gi = kDbToNeper * li;
    const double tLow = -(2.0 * w0 / (kPiInTails * wi)) * (aLow - gi);
    double tHigh = (2.0 * wi / (kPiInTails * wLast)) * (aHigh - gi);
    if (above) {
      // The integral beyond the grid of (g(u) - g_i) / (u^2 - w_i^2): the last point's level
      // over g_i in closed form, (1 / 2 w_i) ln((wLast + w_i) / (wLast - w_i)), and the rise
      // beyond it summed in t (du = u dt); at the last point itself both vanish at u = wLast.
      double sum = 0.0;
      for (int32_t j = i == kLast ? 1 : 0; j <= kAboveSteps; ++j) {
        const double u = aboveU[size_t(j)];
        sum += aboveRise[size_t(j)] * u / (u * u - wi2);
      }
      sum *= kAboveStep / 3.0;
      if (i < kLast)
        sum += (kDbToNeper * l[kLast] - gi) * std::log((wLast + wi) / (wLast - wi)) / (2.0 * wi);
      tHigh = 2.0 * wi / kPiInTails * sum;
    }

    // The ordinary intervals below and above the two that touch point i.
    double sum = OrdinaryIntervalSum(l.data(), w2.data(), dw.data(), i);
    // The interval ending at point i: its upper end moved just beyond it on
    // the segment's extension.
    if (i > 0) {
      const double wb = wi + shift * (double{grid[ui]} - double{grid[ui - 1]});
      const double lb = li + 0.02 * (li - l[ui - 1]);
      sum += (IntegrandAt(l, w2, ui - 1, ui) + (lb - li) / (wb * wb - wi2)) * (wb - w[ui - 1]);
    }
    // The interval starting at point i: its lower end moved up into it.
    if (i < kLast) {
      const double wa = wi + shift * (double{grid[ui + 1]} - double{grid[ui]});
      const double la = li + 0.02 * (l[ui + 1] - li);
      sum += ((la - li) / (wa * wa - wi2) + IntegrandAt(l, w2, ui + 1, ui)) * (w[ui + 1] - wa);
    }
    sum *= 0.5 * kDbToNeper;
    phase[ui] = static_cast<float>(tLow + 4.0 * double{grid[ui]} * sum + tHigh);
  }
}

void LevelFromPhaseOnExtendedGrid(const float* f, const float* w, const float* w2,
                                  const double* theta, double gain, double hpSlope,
                                  float* level) {
  constexpr double kInversePi = 1.0 / kExactPi;
  constexpr double kNeperToDb = 8.686;
  constexpr double kSingularFactor = 1.01;
  constexpr double kSingularRise = 0.08;
  constexpr double kLevelOffset = 69.0;
  // theta / w per point and the interval widths, computed once.
  std::array<double, kHilbertBodePoints> ratio, ww, ww2;
  std::array<double, kHilbertBodePoints - 1> dw;
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
    ww[size_t(k)] = w[k];
    ww2[size_t(k)] = w2[k];
    ratio[size_t(k)] = theta[k] / ww[size_t(k)];
  }
  for (int32_t k = 0; k < kLast; ++k) dw[size_t(k)] = ww[size_t(k) + 1] - ww[size_t(k)];
  const double w0 = ww[0], wLast = ww[kLast];
  const double lowSlope = (theta[44] - theta[0]) / (ww[44] - w0);
  for (int32_t hh = 0; hh < kHilbertBodePoints; ++hh) {
    const size_t h = size_t(hh);
    const double rh = ratio[h], wh2 = ww2[h];
    const double tLow = 2.0 * w0 * kInversePi * (lowSlope - rh);
    const double tHigh = (wh2 / ww2[size_t(kLast)]) *
                         (rh * 2.0 * wLast * kInversePi - 2.0 * theta[kLast] * kInversePi);
    double sum = OrdinaryIntervalSum(ratio.data(), ww2.data(), dw.data(), hh);
    // The interval starting at H: its lower end moved up to O = 1.01 w_H.
    if (hh < kLast) {
      const double o = kSingularFactor * ww[h];
      const double v = theta[h] + kSingularRise * (theta[h + 1] - theta[h]);
      const double gLow = (v / ww[h] - rh) / (o * o - wh2);
      sum += (gLow + IntegrandAt(ratio, ww2, h + 1, h)) * (ww[h + 1] - o);
    }
    // The interval ending at H: its upper end moved on to O = 1.01 w_H.
    if (hh > 0) {
      const double o = kSingularFactor * ww[h];
      const double v = theta[h] + kSingularRise * (theta[h] - theta[h - 1]);
      const double gHigh = (v / ww[h] - rh) / (o * o - wh2);
      sum += (IntegrandAt(ratio, ww2, h - 1, h) + gHigh) * (o - ww[h - 1]);
    }
    sum *= 0.5;
    level[h] = float(gain + 20.0 * (hpSlope / 6.0) * std::log10(double{f[h]}) -
                     kNeperToDb * (tLow + tHigh - 2.0 * wh2 * kInversePi * sum) - kLevelOffset);
  }
}

namespace {

// f[k] = start (stop/start)^((k - 79)/750).
void FillWorkGridFrequencies(int32_t startCode, int32_t stopCode, float* f) {
  const double start = kRangeStartHz[size_t(startCode)];
  const double stop = kRangeStopHz[size_t(stopCode)];
  for (int32_t k = 0; k < kHilbertBodePoints; ++k)
    f[k] = static_cast<float>(start * std::pow(stop / start, (k - 79) / 750.0));
}

}  // namespace

int32_t PrepareHbtWorkGridFrequencies(int32_t startCode, int32_t stopCode) {
  if (!ValidRangeCodes(startCode, stopCode)) return 1;
  if (HbtWorkGrid.builtCodes[0] == startCode && HbtWorkGrid.builtCodes[1] == stopCode) return 0;
  FillWorkGridFrequencies(startCode, stopCode, HbtWorkGrid.Row(0));
  HbtWorkGrid.builtCodes[0] = startCode;
  HbtWorkGrid.builtCodes[1] = stopCode;
  return 0;
}

int32_t ExtendAndTransformHbt(const HbtExtension& ext, std::span<const float> sourceDb,
                              std::array<float, kHilbertBodePoints>& phase,
                              HilbertBodeTables& t) {
  if (!ValidRangeCodes(ext.startCode, ext.stopCode)) return 1;
  if (sourceDb.size() < size_t{kHilbertBodeCurvePoints} || ext.firstPoint < 1 ||
      ext.firstPoint + kHilbertBodeCurvePoints > kHilbertBodePoints)
    return 1;
  if (&t == &HbtWorkGrid.tables)
    PrepareHbtWorkGridFrequencies(ext.startCode, ext.stopCode);
  else
    FillWorkGridFrequencies(ext.startCode, ext.stopCode, t.grid.data());
  const float fstart = float(kRangeStartHz[size_t(ext.startCode)]);
  const float fstop = float(kRangeStopHz[size_t(ext.stopCode)]);
  auto& l = t.level;
  std::copy_n(sourceDb.begin(), kHilbertBodeCurvePoints, l.begin() + ext.firstPoint);

  const double perOctave = HilbertBodePointsPerOctave(fstart, fstop);
  const int32_t k0 = HilbertBodeIndexBelow(t.grid, HilbertBodeLimitToRange(ext.hpStopHz, fstart, fstop));
  const float sLow = float(ext.hpSlope / perOctave);
  for (int32_t k = std::min(k0, kLast - 1); k >= 0; --k) l[size_t(k)] = l[size_t(k) + 1] - sLow;
  const int32_t k1 =
      HilbertBodeIndexBelow(t.grid, HilbertBodeLimitToRange(ext.lpStartHz, fstart, fstop));
  const float sHigh = float(ext.lpSlope / perOctave);
  for (int32_t k = std::max(k1, 1); k < kHilbertBodePoints; ++k)
    l[size_t(k)] = l[size_t(k) - 1] - sHigh;
  if (ext.levelOffset != 0.0)
    for (float& v : l) v = float(v - ext.levelOffset);

  BodePhaseOnExtendedGrid(t, BodeIntegralShape{ext.singularShift, ext.hpSlope / 6.0, ext.lpSlope / 6.0},
                          phase);
  return 0;
}

int32_t ComputeHilbertBodeMlsCurve(const HilbertBodeSettings& settings,
                                   std::span<const float> levelCurve, HilbertBodeTables& tables,
                                   std::span<float> complexOut) {
  if (levelCurve.size() < 2 * size_t{kHilbertBodeCurvePoints} ||
      complexOut.size() < 2 * size_t{kHilbertBodeCurvePoints})
    return 1;
  std::array<float, kHilbertBodeCurvePoints> source;
  for (int32_t j = 0; j < kHilbertBodeCurvePoints; ++j)
    source[size_t(j)] = levelCurve[2 * size_t(j)];
  // Below half the high-pass corner: a straight roll-off of 6 dB per octave
  // and order; above the range: the level held flat.
  const double order = TextToDouble(settings.orderText);
  HbtExtension ext;
  ext.startCode = settings.startCode;
  ext.stopCode = settings.stopCode;
  ext.firstPoint = kHilbertBodeFirstGridPoint;
  ext.hpStopHz = 0.5 * TextToDouble(settings.cornerText);
  ext.hpSlope = order * 6.0;
  ext.lpStartHz = ValidRangeCodes(settings.startCode, settings.stopCode)
                      ? kRangeStopHz[size_t(settings.stopCode)]
                      : 0.0;
  ext.lpSlope = 0.0;
  ext.singularShift = 0.12f;
  std::array<float, kHilbertBodePoints> phase;
  if (ExtendAndTransformHbt(ext, source, phase, tables) != 0) return 1;
  for (int32_t m = 0; m < kHilbertBodeCurvePoints; ++m) {
    const size_t j = size_t(kHilbertBodeFirstGridPoint + m);
    const double magnitude = std::pow(10.0, 0.05 * tables.level[j]);
    complexOut[2 * size_t(m)] = static_cast<float>(magnitude * std::cos(phase[j]));
    complexOut[2 * size_t(m) + 1] = static_cast<float>(magnitude * std::sin(phase[j]));
  }
  return 0;
}

}  // namespace kv
