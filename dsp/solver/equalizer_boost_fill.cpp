// The fills of the equalizer's boost limit, on the grid's points.
#include "dsp/solver/equalizer_boost_fill.h"

#include <algorithm>
#include <cmath>

#include "shell/child_window_rules.h"

namespace kv {

namespace {

double MagnitudeOf(const ComplexPair* e, int32_t i) {
  return std::hypot(double(e[i].re), double(e[i].im));
}

// The fill that holds the excess of E on points first..last around point `peak`: the cut at its
// frequency in whole hertz, of the least depth (to hundredths of a decibel) and then the highest
// Q (to hundredths, from 50 down) under which |E| holds `bound` there (a cut never gains, so it
// passes the bound nowhere else). False where no Q holds a cut of twice the excess, or the excess
// is no number or without bound.
bool PlaceFill(const ComplexPair* e, int32_t first, int32_t last, int32_t peak, double bound,
               double* hz, double* db, double* q) {
  *hz = std::max(1.0, std::round(double(FrequencyGrid[peak])));
  const double excessDb = 20.0 * std::log10(MagnitudeOf(e, peak) / bound);
  if (!std::isfinite(excessDb)) return false;  // no cut holds a boost without bound
  for (double depth = std::ceil(100.0 * excessDb) / 100.0; depth <= 2.0 * excessDb + 0.01;
       depth += 0.01) {
    for (double step = 50.0; step >= 0.05; step *= 0.9) {
      const double quality = std::round(100.0 * step) / 100.0;
      bool holds = true;
      for (int32_t i = first; i <= last && holds; i++)
        holds =
            MagnitudeOf(e, i) * std::abs(BoostFillValue(FrequencyGrid[i], *hz, -depth, quality)) <=
            bound * 1.0001;
      if (holds) {
        *db = -depth;
        *q = quality;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::complex<double> BoostFillValue(double f, double fc, double db, double q) {
  const double r = std::pow(10.0, 0.025 * db);
  const double m = q * r;
  const double x = f / fc;
  return std::complex<double>(1.0 - x * x, x * r / m) /
         std::complex<double>(1.0 - x * x, x / (m * r));
}

// A run the fill left would hold a roll-off's corner inside the band: a notch 11.9 dB deep at
// 1 kHz once rolled the target off below 487 Hz.
void FillInBandExcesses(ComplexPair* e, double hold, EqualizerBoostLimit& limit) {
  constexpr int32_t kLast = kEqualizerGridPoints - 1;
  const double over = hold * 1.0001;  // what a fill already holds is no excess
  const double from = 2.0 * double(FrequencyGrid[0]);
  const double to = 0.5 * double(FrequencyGrid[kLast]);
  while (limit.fills < kBoostMaxFills) {
    // The run inside the band with the largest excess.
    int32_t peak = -1, runFirst = 0, runLast = 0;
    for (int32_t i = 0; i <= kLast;) {
      if (!(MagnitudeOf(e, i) > over)) {
        i++;
        continue;
      }
      int32_t last = i, top = i;
      while (last < kLast && MagnitudeOf(e, last + 1) > over) {
        last++;
        if (MagnitudeOf(e, last) > MagnitudeOf(e, top)) top = last;
      }
      const bool inside = double(FrequencyGrid[i]) > from && double(FrequencyGrid[last]) < to;
      if (inside && (peak < 0 || MagnitudeOf(e, top) > MagnitudeOf(e, peak))) {
        peak = top;
        runFirst = i;
        runLast = last;
      }
      i = last + 1;
    }
    double hz = 0.0, db = 0.0, q = 0.0;
    if (peak < 0 || !PlaceFill(e, runFirst, runLast, peak, hold, &hz, &db, &q)) return;
    for (int32_t i = 0; i <= kLast; i++) {
      const std::complex<double> v =
          std::complex<double>(e[i].re, e[i].im) * BoostFillValue(FrequencyGrid[i], hz, db, q);
      e[i] = {static_cast<float>(v.real()), static_cast<float>(v.imag())};
    }
    limit.fillHz[limit.fills] = float(hz);
    limit.fillDb[limit.fills] = float(db);
    limit.fillQ[limit.fills] = float(q);
    limit.fills++;
    limit.limited = true;
  }
}

}  // namespace kv
