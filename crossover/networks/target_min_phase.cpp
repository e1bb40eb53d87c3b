// The minimum phase of a network target by the Hilbert-Bode trapezoid sum, kept as the target
// pages have always computed it (with the exact 2 pi and pi): the two intervals beside the
// evaluated point moved off it by 0.08 of the step in hertz added to a value in radians per
// second, and straight-line tails in log frequency beyond the extended grid.
#include "crossover/networks/target_min_phase.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "crossover/networks/optimization_target.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/reference_network.h"
#include "numerics/constants.h"
#include "numerics/frequency_ranges.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr int32_t kPhaseDifferencePen = 13;  // curve pen of the "Phase Difference Curve" row

// nH and nL of each filter type, in the order of the "Reference Filter Configuration" list.
constexpr TargetSlopeOrders kOrders[47] = {
    {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 2},  {3, 3}, {4, 4},
    {0, 2}, {0, 3}, {0, 4}, {2, 0}, {3, 0}, {4, 0}, {2, 2}, {3, 3}, {4, 4}, {0, 5},  {0, 6}, {5, 0},
    {6, 0}, {5, 5}, {6, 6}, {7, 0}, {0, 7}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 3},  {2, 4}, {3, 1},
    {3, 2}, {3, 4}, {4, 1}, {4, 2}, {4, 3}, {8, 0}, {0, 8}, {4, 2}, {2, 4}, {16, 0}, {0, 16}};


}  // namespace

TargetSlopeOrders TargetSlopeOrdersOf(int32_t filter_type) {
  return filter_type >= 0 && filter_type < 47 ? kOrders[filter_type] : TargetSlopeOrders{0, 0};
}

void ComputeMinimumPhaseOfTarget(const float* level_db, TargetSlopeOrders orders, float start_hz,
                                 float stop_hz, float* phase_deg, TargetPhaseWork* work) {
  constexpr int32_t n = kTargetPhaseGrid;
  constexpr int32_t margin = kTargetPhaseMargin;
  std::array<float, n> g{};
  std::array<float, n> m{};
  const double u = 750.0 / std::log10(double(stop_hz) / start_hz);
  for (int32_t j = 0; j < n; ++j)
    g[j] = static_cast<float>(std::pow(10.0, (j + 1 - (80.0 - u * std::log10(start_hz))) / u));
  // Points per octave, with a linear fraction for the last part octave.
  double f = start_hz;
  int32_t octave_count = 0;
  while (2.0 * f <= stop_hz) {
    f *= 2.0;
    ++octave_count;
  }
  const double octaves = octave_count + (stop_hz - f) / f;
  const double d = 750.0 / octaves;
  for (int32_t k = 0; k < 750; ++k) m[margin + k] = level_db[k];
  for (int32_t j = margin - 1; j >= 0; --j)
    m[j] = static_cast<float>(m[j + 1] - 6.0 * orders.high / d);
  for (int32_t j = margin + 750; j < n; ++j)
    m[j] = static_cast<float>(m[j - 1] - 6.0 * orders.low / d);

  if (work != nullptr) {
    std::copy(g.begin(), g.end(), work->grid);
    std::copy(m.begin(), m.end(), work->level);
  }
  // Tail lines through the outer ends of the extended curve (levels in nepers).
  const double wa = kExactTwoPi * g[0], wb = kExactTwoPi * g[44];
  const double ya = m[0] / 8.686, yb = m[44] / 8.686;
  const double i_low = (ya * std::log(wb) - yb * std::log(wa)) / (std::log(wb) - std::log(wa));
  const double a_low = i_low + orders.high * (std::log(wa) - 1.0);
  const double c_low = 2.0 * wa / kExactPi;
  const double wc = kExactTwoPi * g[865], wd = kExactTwoPi * g[909];
  const double yc = m[865] / 8.686, yd = m[909] / 8.686;
  const double i_high = (yc * std::log(wd) - yd * std::log(wc)) / (std::log(wd) - std::log(wc));
  const double a_high = i_high - orders.low * (std::log(wd) + 1.0);
  const double c_high = 2.0 / (kExactPi * wd);

  for (int32_t j = margin; j < margin + 750; ++j) {
    const double w = kExactTwoPi * g[j];
    const double mj = m[j];
    const double yj = mj / 8.686;
    const double e_low = -(c_low / w) * (a_low - yj);
    const double e_high = c_high * w * (a_high - yj);
    double s = 0.0;
    for (int32_t i = 0; i < n - 1; ++i) {
      double w1 = kExactTwoPi * g[i], m1 = m[i];
      double w2 = kExactTwoPi * g[i + 1], m2 = m[i + 1];
      if (i == j) {
        w1 = kExactTwoPi * g[i] + 0.08 * (double(g[i + 1]) - g[i]);
        m1 = m[i] + 0.02 * (double(m[i + 1]) - m[i]);
      } else if (i == j - 1) {
        w2 = kExactTwoPi * g[i + 1] + 0.08 * (double(g[i + 1]) - g[i]);
        m2 = m[i + 1] + 0.02 * (double(m[i + 1]) - m[i]);
      }
      const double ta = (m1 - mj) / (w1 * w1 - w * w);
      const double tb = (m2 - mj) / (w2 * w2 - w * w);
      s += 0.05756390 * (ta + tb) * (w2 - w1);
    }
    const double phi = e_low + 4.0 * g[j] * s + e_high;
    const double a = std::pow(10.0, 0.05 * mj);
    phase_deg[j - margin] =
        static_cast<float>(std::atan2(a * std::sin(phi), a * std::cos(phi)) * 57.288);
  }
}

int32_t ComputeTargetMinimumPhase() {
  const bool cad = WindowHandle(kWinCadFrequencyDomain) != nullptr;
  const bool system = WindowHandle(kWinSystemFrequencyDomain) != nullptr;
  if (!cad && !system) return 0;
  std::array<float, 750> level{};
  std::array<float, 750> phase{};
  for (int32_t k = 0; k < 750; ++k) level[k] = RaisedTargetCurve[k] - 90.0f;
  const int32_t start = FrequencyRangeCodes[0], stop = FrequencyRangeCodes[1];
  const float start_hz = float(kRangeStartHz[start >= 0 && start < 8 ? size_t(start) : 4]);
  const float stop_hz = float(kRangeStopHz[stop >= 0 && stop < 8 ? size_t(stop) : 5]);
  ComputeMinimumPhaseOfTarget(level.data(),
                              TargetSlopeOrdersOf(ReferenceFilterSettings.filter_type), start_hz,
                              stop_hz, phase.data());
  if (cad) {
    float* slot = CadCurveHistory[kTargetPhaseBase + RingPosition(kRingTargetPhase)];
    for (int32_t k = 0; k < 750; ++k) slot[k] = phase[k];
    WriteCurvePen(slot, kPhaseDifferencePen);
    NoteRingWritten(kRingTargetPhase);
    AdvanceRing(kRingTargetPhase);
  }
  if (system) {
    int32_t& ring = TargetRings.system_phase;
    float* slot = SystemPlotHistory[kTargetPhaseBase + (ring % 5 + 5) % 5];
    for (int32_t k = 0; k < 750; ++k) slot[k] = phase[k];
    WriteCurvePen(slot, kPhaseDifferencePen);
    ring = ((ring % 5 + 5) % 5 + 1) % 5;
  }
  return 0;
}

}  // namespace kv
