// The driver's tails read from its measured level: least-squares fits of every order, with and
// without a shelf's or a peak's skirt next to the edge, and the all-pole response of a bass tail.
#include "dsp/solver/equalizer_tails.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

using TailComplex = std::complex<double>;
constexpr double kTailTwoPi = 6.283185307179586;
constexpr double kTailPi = 3.141592653589793;

constexpr double kTailFitOctaves = 2.0;
constexpr double kTailFloor = 5e-5;     // what single-precision levels and the far end add
constexpr double kTailCleanFit = 0.02;  // relative rms error of a clean roll-off
constexpr double kTailFewerFits = 4.0;  // one degree fewer must miss by this much more
constexpr int32_t kTailShelfRounds = 6;
constexpr double kTailLeadApart = 0.035;  // radians: two degrees
// A bass order fits the level as well as the best where it misses by at most half again the
// best fit's miss and this floor: the levels are single precision (about 5e-7 rms at 90 dB over
// the 150 points of two octaves), and an order whose shape misses them by as much as their noise
// is told apart from one that does not.
constexpr double kTailBassAsWell = 1.5;
constexpr double kTailBassFloor = 2e-7;
// How far from an order's fit, in the levels' noise (per-point rms, the best fit's miss or their
// rounding), the driver's own coefficients may lie: their distance |A (c - fit)| is that noise
// times a chi with as many degrees of freedom as coefficients (at most ten), beyond 6 once in
// ten thousand.
constexpr double kTailBoundSpread = 6.0;

// R of A = Q R, as the least-squares solution below leaves it.
using TailTriangle =
    std::array<std::array<double, kTailTerms + kTailFarTerms>, kTailTerms + kTailFarTerms>;

// The least-squares solution c of A c = t, A's n columns of t.size() points each held one after
// the other in `a` (orthogonalized in place by modified Gram-Schmidt, each column twice, R into
// `triangle` where one is given); false when the columns are dependent or no number.
bool SolveTailLeastSquares(std::vector<double>& a, const std::vector<double>& t, int32_t n,
                           double* c, TailTriangle* triangle = nullptr) {
  const size_t m = t.size();
  TailTriangle local{};
  TailTriangle& r = triangle != nullptr ? *triangle : local;
  r = {};
  const auto column = [&](int32_t j) { return a.data() + size_t(j) * m; };
  for (int32_t j = 0; j < n; j++) {
    for (int32_t pass = 0; pass < 2; pass++)
      for (int32_t k = 0; k < j; k++) {
        double dot = 0.0;
        for (size_t i = 0; i < m; i++) dot += column(k)[i] * column(j)[i];
        r[size_t(k)][size_t(j)] += dot;
        for (size_t i = 0; i < m; i++) column(j)[i] -= dot * column(k)[i];
      }
    double norm = 0.0;
    for (size_t i = 0; i < m; i++) norm += column(j)[i] * column(j)[i];
    norm = std::sqrt(norm);
    if (!(norm > 1e-12 * std::sqrt(double(m))) || !std::isfinite(norm)) return false;
    r[size_t(j)][size_t(j)] = norm;
    for (size_t i = 0; i < m; i++) column(j)[i] /= norm;
  }
  for (int32_t j = n - 1; j >= 0; j--) {
    double z = 0.0;
    for (size_t i = 0; i < m; i++) z += column(j)[i] * t[i];
    for (int32_t k = j + 1; k < n; k++) z -= r[size_t(j)][size_t(k)] * c[k];
    c[j] = z / r[size_t(j)][size_t(j)];
  }
  return true;
}

// The rms relative error of `reading` at the points (u, y), or infinity when it is no number.
double TailMiss(const TailReading& reading, const std::vector<double>& u,
                const std::vector<double>& y) {
  double sum = 0.0;
  for (size_t i = 0; i < u.size(); i++) sum += std::pow(reading.At(u[i]) / y[i] - 1.0, 2.0);
  const double rms = std::sqrt(sum / double(u.size()));
  return std::isfinite(rms) ? rms : std::numeric_limits<double>::infinity();
}

// P of degree `degree` with the u^-1 term (and `far` more, u^-2, u^-3, ...) through the points
// (u, y) by least squares on the relative error; its rms relative error, or infinity when the
// columns are dependent or the fit is no number.
double FitTailPolynomial(const std::vector<double>& u, const std::vector<double>& y, int32_t degree,
                         TailReading& fit, int32_t far = 0, TailTriangle* triangle = nullptr) {
  const size_t m = u.size();
  const int32_t n = degree + 2 + far;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  fit = {};
  fit.order = degree;
  if (m < size_t(n) + 2) return kNone;
  // Column j is u^(j - 1) up to u^degree, then u^-2, u^-3, ...
  const auto power = [degree](int32_t j) { return j < degree + 2 ? j - 1 : degree - j; };
  std::vector<double> a(m * size_t(n));
  for (int32_t j = 0; j < n; j++)
    for (size_t i = 0; i < m; i++) a[size_t(j) * m + i] = std::pow(u[i], power(j)) / y[i];
  std::array<double, kTailTerms + kTailFarTerms> c{};
  if (!SolveTailLeastSquares(a, std::vector<double>(m, 1.0), n, c.data(), triangle)) return kNone;
  for (int32_t j = 0; j < n; j++)
    (j < degree + 2 ? fit.p[size_t(j)] : fit.far[size_t(j - degree - 2)]) = c[size_t(j)];
  return TailMiss(fit, u, y);
}

// A tail of order `order` whose level next to the edge carries a shelf's or a peak's skirt, its
// corner inside the grid (a first-order shelf, `shelf` 1, or a second-order shelf or peak, 2,
// within about 1.3 octaves of the edge, where the terms in 1 / u no longer converge over the
// fit's two octaves: a dip at 50 Hz, a shelf at 8 kHz, each once read as a steep roll-off):
// P(u) / Q(u), P of degree order + shelf with the u^-1 term, Q of degree `shelf` and 1 at u = 0,
// by least squares on the relative error (the equation error P - y Q weighed by 1 / (y Q) of the
// round before). Its rms relative error, or infinity where it is no such shape: a root of Q (the
// driver's pole) beyond the edge (|u| above 1, whose level a roll-off reads), a roll-off that
// falls towards the end, or P / Q not above 0 beyond the edge.
double FitTailShelf(const std::vector<double>& u, const std::vector<double>& y, int32_t order,
                    int32_t shelf, TailReading& fit) {
  const size_t m = u.size();
  const int32_t top = order + shelf;  // P's degree
  const int32_t n = top + shelf + 2;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  fit = {};
  fit.order = order;
  fit.shelf = shelf;
  if (m < size_t(n) + 2) return kNone;
  std::vector<double> a(m * size_t(n)), t(m);
  std::array<double, kTailTerms + kTailFarTerms> c{};
  for (int32_t round = 0; round < kTailShelfRounds; round++) {
    for (size_t i = 0; i < m; i++) {
      double q = 0.0;
      for (int32_t k = shelf; k >= 0; k--) q = q * u[i] + fit.q[size_t(k)];
      const double w = round == 0 ? 1.0 : 1.0 / q;
      if (!(w > 0.0) || !std::isfinite(w)) return kNone;
      t[i] = w;
      for (int32_t j = 0; j < top + 2; j++) a[size_t(j) * m + i] = std::pow(u[i], j - 1) * w / y[i];
      for (int32_t k = 1; k <= shelf; k++) a[size_t(top + 1 + k) * m + i] = -std::pow(u[i], k) * w;
    }
    if (!SolveTailLeastSquares(a, t, n, c.data())) return kNone;
    for (int32_t j = 0; j < top + 2; j++) fit.p[size_t(j)] = c[size_t(j)];
    for (int32_t k = 1; k <= shelf; k++) fit.q[size_t(k)] = c[size_t(top + 1 + k)];
  }
  // A roll-off rises towards the end.
  if (order > 0 && !(fit.p[size_t(top + 1)] / fit.q[size_t(shelf)] > 0.0)) return kNone;
  // The poles: Q's roots, each within the grid (|u| at most 1).
  const TailComplex b = fit.q[1], lead = fit.q[size_t(shelf)];
  if (!(std::abs(lead) > 0.0)) return kNone;
  std::array<TailComplex, 2> roots{-1.0 / b, -1.0 / b};
  if (shelf == 2) {
    const TailComplex root = std::sqrt(b * b - 4.0 * lead);
    roots = {(-b + root) / (2.0 * lead), (-b - root) / (2.0 * lead)};
  }
  for (int32_t k = 0; k < shelf; k++)
    if (!(std::abs(roots[size_t(k)]) <= 1.0)) return kNone;
  // A level beyond the edge, out to where the integral's tail reaches.
  for (double v = 1.0; v < 1e30; v *= 2.0)
    if (!(fit.At(v) > 0.0)) return kNone;
  return TailMiss(fit, u, y);
}

// How far apart two bass tail readings lead the phase at kTailLeadAtAnchors times the anchor, in
// radians: by the Bode integral, (2 f / pi) Int D(f') / (f'^2 - f^2) df' over the level
// difference D (nepers) below the anchor, summed in ln f' over 30 nepers. Infinity where either
// reading is no level there.
constexpr double kTailLeadAtAnchors = 2.5;
double BassTailsLeadApart(const TailReading& a, const TailReading& b) {
  const double f = kTailLeadAtAnchors;  // in anchors
  const double a1 = a.At(1.0), b1 = b.At(1.0);
  constexpr double kStep = 0.05;
  double sum = 0.0;
  for (int32_t k = 0; k < 600; k++) {
    const double t = (k + 0.5) * kStep;
    const double g = std::exp(-t);  // f' in anchors
    const double u = 1.0 / (g * g);
    const double d = 0.5 * (std::log(a.At(u) / a1) - std::log(b.At(u) / b1));
    if (!std::isfinite(d)) return std::numeric_limits<double>::infinity();
    sum += d * g * kStep / (g * g - f * f);
  }
  return std::fabs(2.0 * f / kTailPi * sum);
}

// The fit's points over kTailFitOctaves inward of the anchor: u = (fa / f)^2 (the bass) or
// (f / fa)^2 and the level's power below the anchor's, y = 1 / |H|^2 relative; false where a level
// is no number.
bool GatherTailPoints(const float* grid, const float* level, int32_t anchor, int32_t inner,
                      bool low, std::vector<double>& u, std::vector<double>& y) {
  const double fa = grid[anchor];
  const int32_t step = low ? 1 : -1;
  for (int32_t k = anchor; low ? k <= inner : k >= inner; k += step) {
    const double f = grid[k];
    if (std::fabs(std::log2(f / fa)) > kTailFitOctaves) break;
    const double ratio = low ? fa / f : f / fa;
    const double yk = std::pow(10.0, -0.1 * (double(level[k]) - double(level[anchor])));
    if (!std::isfinite(yk) || !(yk > 0.0)) return false;
    u.push_back(ratio * ratio);
    y.push_back(yk);
  }
  return true;
}

}  // namespace

TailReading ReadTail(const float* grid, const float* level, int32_t anchor, int32_t inner, bool low,
                     int32_t setOrder) {
  std::vector<double> u, y;
  if (!GatherTailPoints(grid, level, anchor, inner, low, u, y)) return {};
  std::array<double, kTailMaxOrder + 1> misses{};
  std::array<TailReading, kTailMaxOrder + 1> fits{};
  double best = std::numeric_limits<double>::infinity();
  for (int32_t d = 0; d <= kTailMaxOrder; d++) {
    misses[size_t(d)] = FitTailPolynomial(u, y, d, fits[size_t(d)], d == 0 ? kTailFarTerms : 0);
    // A polynomial that falls towards the end is no roll-off.
    if (d > 0 && !(fits[size_t(d)].p[size_t(d + 1)] > 0.0))
      misses[size_t(d)] = std::numeric_limits<double>::infinity();
    best = std::min(best, misses[size_t(d)]);
  }
  // Each order may carry a shelf or a peak next to the edge where that fits it better.
  for (int32_t d = 0; d <= kTailMaxOrder - kTailShelfOrder; d++)
    for (int32_t shelf = 1; shelf <= kTailShelfOrder; shelf++) {
      TailReading fit;
      const double miss = FitTailShelf(u, y, d, shelf, fit);
      if (!(miss < misses[size_t(d)])) continue;
      misses[size_t(d)] = miss;
      fits[size_t(d)] = fit;
      best = std::min(best, miss);
    }
  // Each order may carry instead the skirt of a dip, a peak or a shelf further inside the band
  // (more than about an octave beyond the fit's inner end), whose terms in 1 / u converge over
  // the window: where that fits clearly better, the polynomial alone took the skirt for a steeper
  // roll-off (a -6 dB dip at 2 kHz under a second-order low-pass at 18 kHz read as a fifth order,
  // its minimum phase 57 degrees late at 12.7 kHz). Such a skirt is no roll-off of its own: that
  // one degree fewer fits nearly as well is judged without it (the terms in 1 / u bend a lower
  // order towards a steeper one over the window's two octaves). A bass tail keeps its all-pole
  // readings: there the terms bend a gentle roll-off whose corner lies below the grid (a Bessel
  // high-pass) into a lower order read as known.
  const std::array<double, kTailMaxOrder + 1> withoutSkirt = misses;
  for (int32_t d = 1; d <= kTailMaxOrder && !low; d++) {
    TailReading fit;
    const double miss = FitTailPolynomial(u, y, d, fit, kTailFarTerms);
    if (!(fit.p[size_t(d + 1)] > 0.0) || !(misses[size_t(d)] > kTailFloor) ||
        !(kTailFewerFits * miss < misses[size_t(d)]))
      continue;
    misses[size_t(d)] = miss;
    fits[size_t(d)] = fit;
    best = std::min(best, miss);
  }
  TailReading reading;
  if (!(best < kTailCleanFit)) return reading;
  int32_t n = 0;
  while (misses[size_t(n)] > 2.0 * best + kTailFloor) n++;
  reading = fits[size_t(n)];
  reading.known = n == 0 || withoutSkirt[size_t(n - 1)] > kTailFewerFits * (best + kTailFloor);
  // A bass level read as settled (no roll-off beyond the edge) must be flat as far as its single
  // precision tells: a sixth-order Butterworth at 10 Hz bends it by parts in ten thousand at the
  // anchor, within the floor, yet its corner leads the phase at 50 Hz by 44 degrees, once played
  // with no line said.
  if (low && n == 0 && misses[0] > kTailFewerFits * (best + kTailBassFloor)) reading.known = false;
  // The tail must stay a level: P above 0 over the octave and more the work grid reaches.
  for (double v = 1.0; v <= 6.0 && reading.known; v += 0.25)
    if (!(reading.At(v) > 0.0)) reading.known = false;
  // Nor is a bass order known whose next steeper all-pole fit, fitting as well, would lead the
  // phase by more than kTailLeadApart at 2.5 times the anchor: a gentle roll-off whose corner lies
  // at or below the grid's first point (a Bessel high-pass of the third or fourth order at 12 to
  // 20 Hz) shows its order in the level by hundredths of a decibel, and a lower order read as
  // known played 6 to 11 degrees off at 50 Hz, with no line saying the order was not read. (A
  // steeper fit that is no level far below, or overfits the noise alone, leads by a fraction of
  // a degree or not at all, and leaves the order known.)
  if (low && reading.known && n >= 1 && n < kTailMaxOrder &&
      misses[size_t(n + 1)] <= 2.0 * best + kTailFloor && fits[size_t(n + 1)].shelf == 0) {
    const double apart = BassTailsLeadApart(reading, fits[size_t(n + 1)]);
    if (std::isfinite(apart) && apart > kTailLeadApart) reading.known = false;
  }
  if (reading.known || setOrder < 1 || setOrder > kTailMaxOrder) return reading;
  // A bass order left unknown falls at the output's slope only where the level allows that
  // slope. The levels are single precision, a few parts in ten million: the least order that fits
  // as well as they allow is what the level reads, and where the output's order misses by more
  // than kTailFewerFits times the best fit, the level contradicts it (a fourth-order Bessel
  // high-pass at 12 Hz, played against a 12 dB/Oct tail, 11 degrees off at 50 Hz). The tail then
  // goes on as read (an all-pole fit, a level over the octaves below), and is said so.
  if (low) {
    const double fitsAsWell = kTailBassAsWell * best + kTailBassFloor;
    int32_t m = 0;
    while (m < kTailMaxOrder && misses[size_t(m)] > fitsAsWell) m++;
    const TailReading& read = fits[size_t(m)];
    bool level = m >= 1 && read.shelf == 0 && misses[size_t(m)] <= fitsAsWell &&
                 misses[size_t(setOrder)] > kTailFewerFits * (best + kTailBassFloor);
    for (double v = 1.0; v <= 6.0 && level; v += 0.25) level = read.At(v) > 0.0;
    if (level) {
      TailReading asRead = read;
      asRead.asRead = true;
      return asRead;
    }
  }
  if (!(misses[size_t(setOrder)] < kTailCleanFit)) return reading;
  TailReading asSet = fits[size_t(setOrder)];
  asSet.asSet = true;
  for (double v = 1.0; v <= 6.0 && asSet.asSet; v += 0.25)
    if (!(asSet.At(v) > 0.0)) asSet.asSet = false;
  return asSet.asSet ? asSet : reading;
}

namespace {

// Whether a bass fit of order `order` is a level below its anchor down to 0 Hz: a roll-off of that
// order (its top coefficient above 0) whose P stays above 0.
bool BassTailIsALevel(const TailReading& tail) {
  bool level = tail.p[size_t(tail.order + 1)] > 0.0;
  for (double v = 1.0; v < 1e30 && level; v *= 2.0) level = tail.At(v) > 0.0;
  return level;
}

// The gradient in p[0 .. order + 1] of the lead a bass tail's level below the anchor gives at
// kTailLeadAtAnchors anchors (the Bode integral of BassTailsLeadApart, the level taken relative to
// the anchor's); false where the tail is no level there.
bool BassTailLeadGradient(const TailReading& tail, double* gradient) {
  const double f = kTailLeadAtAnchors;
  const double a1 = tail.At(1.0);
  const int32_t n = tail.order + 2;
  std::fill_n(gradient, n, 0.0);
  constexpr double kStep = 0.05;
  for (int32_t k = 0; k < 600; k++) {
    const double g = std::exp(-(k + 0.5) * kStep);  // f' in anchors
    const double u = 1.0 / (g * g);
    const double at = tail.At(u);
    if (!(at > 0.0) || !std::isfinite(at) || !(a1 > 0.0)) return false;
    const double weight = 2.0 * f / kTailPi * g * kStep / (g * g - f * f);
    for (int32_t j = 0; j < n; j++)
      gradient[j] -= 0.5 * (std::pow(u, double(j - 1)) / at - 1.0 / a1) * weight;
  }
  return true;
}

}  // namespace

std::vector<TailReading> BassTailsTheLevelAllows(const float* grid, const float* level,
                                                 int32_t anchor, int32_t inner) {
  std::vector<double> u, y;
  if (!GatherTailPoints(grid, level, anchor, inner, true, u, y) || u.empty()) return {};
  const size_t m = u.size();
  // The levels' rounding as a relative error of y: half a float's spacing at each level, spread
  // evenly (1 / sqrt 12 of the spacing rms), ln 10 / 10 per decibel. The anchor's own rounding
  // scales every y alike, which the fit's constant term takes up.
  double rounding = 0.0;
  for (size_t k = 0; k < m; k++) {
    const float at = std::fabs(level[anchor + int32_t(k)]);
    const double spacing = double(std::nextafter(at, std::numeric_limits<float>::infinity()) - at);
    rounding += spacing * spacing / 12.0;
  }
  rounding = std::log(10.0) / 10.0 * std::sqrt(rounding / double(m));
  std::array<double, kTailBoundOrder + 1> misses{};
  std::array<TailReading, kTailBoundOrder + 1> fits{};
  std::array<TailTriangle, kTailBoundOrder + 1> triangles{};
  double best = std::numeric_limits<double>::infinity();
  for (int32_t d = 1; d <= kTailBoundOrder; d++) {
    misses[size_t(d)] = FitTailPolynomial(u, y, d, fits[size_t(d)], 0, &triangles[size_t(d)]);
    if (!BassTailIsALevel(fits[size_t(d)]))
      misses[size_t(d)] = std::numeric_limits<double>::infinity();
    best = std::min(best, misses[size_t(d)]);
  }
  std::vector<TailReading> allowed;
  if (!(best < kTailCleanFit)) return allowed;
  const double fitsAsWell = kTailBassAsWell * best + rounding;
  for (int32_t d = 1; d <= kTailBoundOrder; d++) {
    const double miss = misses[size_t(d)];
    if (!(miss <= fitsAsWell)) continue;
    TailReading fit = fits[size_t(d)];
    fit.known = true;
    allowed.push_back(fit);
    // The fit is one of that order's many within the levels' precision: the driver's own
    // coefficients c lie within |A (c - fit)| <= rho of it (A the fit's columns), rho
    // kTailBoundSpread times the levels' noise. Along the gradient g of the lead at 2.5 anchors,
    // through A = Q R as w = R^-T g, the two ends c = fit +- rho R^-1 w / |w| lead the most and the
    // least of them; each is kept where it is a level, else drawn in towards the fit until it is.
    const TailTriangle& r = triangles[size_t(d)];
    const int32_t n = d + 2;
    std::array<double, kTailBoundOrder + 2> g{}, w{}, x{};
    if (!BassTailLeadGradient(fit, g.data())) continue;
    double norm = 0.0;
    for (int32_t j = 0; j < n; j++) {
      double v = g[size_t(j)];
      for (int32_t k = 0; k < j; k++) v -= r[size_t(k)][size_t(j)] * w[size_t(k)];
      w[size_t(j)] = v / r[size_t(j)][size_t(j)];
      norm += w[size_t(j)] * w[size_t(j)];
    }
    norm = std::sqrt(norm);
    if (!(norm > 0.0) || !std::isfinite(norm)) continue;
    for (int32_t j = n - 1; j >= 0; j--) {
      double v = w[size_t(j)] / norm;
      for (int32_t k = j + 1; k < n; k++) v -= r[size_t(j)][size_t(k)] * x[size_t(k)];
      x[size_t(j)] = v / r[size_t(j)][size_t(j)];
    }
    const double rho = kTailBoundSpread * std::max(best, rounding);
    for (const double sign : {1.0, -1.0}) {
      double reach = rho;
      for (int32_t halving = 0; halving < 16; halving++, reach *= 0.5) {
        TailReading end = fit;
        for (int32_t j = 0; j < n; j++) end.p[size_t(j)] += sign * reach * x[size_t(j)];
        if (!BassTailIsALevel(end)) continue;
        allowed.push_back(end);
        break;
      }
    }
  }
  return allowed;
}

TailResponse TailResponseOf(const TailReading& tail, double anchorHz) {
  TailResponse t;
  const int32_t n = tail.order;
  if (!tail.Shaped() || n < 1 || tail.shelf > 0) return t;
  for (const double far : tail.far)
    if (far != 0.0) return t;
  // P(-w) = sum a_j (-w)^j, monic in w.
  std::vector<double> c(static_cast<size_t>(n) + 1);
  const double lead = tail.p[size_t(n + 1)] * ((n % 2) != 0 ? -1.0 : 1.0);
  if (!(std::fabs(lead) > 0.0)) return t;
  for (int32_t j = 0; j <= n; j++)
    c[size_t(j)] = tail.p[size_t(j + 1)] * ((j % 2) != 0 ? -1.0 : 1.0) / lead;
  const auto poly = [&](TailComplex w) {
    TailComplex v = 1.0;
    for (int32_t j = n - 1; j >= 0; j--) v = v * w + c[size_t(j)];
    return v;
  };
  // The roots' scale: the largest coefficient's n-th root bounds them.
  double bound = 1.0;
  for (int32_t j = 0; j < n; j++)
    bound = std::max(bound, std::pow(std::fabs(c[size_t(j)]), 1.0 / (n - j)));
  std::vector<TailComplex> w(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; k++) w[size_t(k)] = bound * std::polar(1.0, 0.4 + kTailTwoPi * k / n);
  for (int32_t iteration = 0; iteration < 500; iteration++) {
    double moved = 0.0;
    for (int32_t k = 0; k < n; k++) {
      TailComplex den = 1.0;
      for (int32_t m = 0; m < n; m++)
        if (m != k) den *= w[size_t(k)] - w[size_t(m)];
      if (std::abs(den) == 0.0) den = 1e-12;
      const TailComplex step = poly(w[size_t(k)]) / den;
      w[size_t(k)] -= step;
      moved = std::max(moved, std::abs(step) / std::max(std::abs(w[size_t(k)]), 1e-300));
    }
    if (moved < 1e-14) break;
  }
  for (const TailComplex& root : w) {
    TailComplex z = std::sqrt(root);
    if (z.real() > 0.0) z = -z;
    // A root on the axis is no stable section: no shape to continue.
    double scale = 1.0;
    for (int32_t j = 0; j < n; j++)
      scale += std::fabs(c[size_t(j)]) * std::pow(std::abs(root), double(j));
    if (!(z.real() < 0.0) || !std::isfinite(std::abs(z)) || !(std::abs(poly(root)) < 1e-9 * scale))
      return t;
    t.roots.push_back(z);
  }
  t.anchorHz = anchorHz;
  t.valid = true;
  return t;
}

namespace {

// The below-anchor points of the lead's integral: fa e^-(j + 1/2) h, over 20 nepers.
constexpr double kPhaseLeadStep = 0.1;
constexpr int32_t kPhaseLeadPoints = 200;
constexpr int32_t kPhaseTailMaxOrder = 6;
constexpr int32_t kPhaseFitRounds = 40;
constexpr double kPhaseTailTopCorner = 1.25;

// An all-pole high-pass of order n as sections at corners r fa: (n / 2) second-order ones, each
// (ln r, ln Q), and for an odd n one first-order one (ln r); then the skirt in the level of what
// lies inside the band (a peak's or a shelf's, even in f: s1 v + s2 v^2, v = (f / fa)^2 - 1).
// 1 / |T|^2 = P(u), u = (fa / f)^2, P(0) = 1. The delay is no parameter: each residual takes out
// the one that fits it best.
struct PhaseTailShape {
  int32_t order = 0;
  std::array<double, kPhaseTailMaxOrder + 2> x{};  // the sections' parameters, the skirt
  int32_t Count() const { return order + 2; }
  double Skirt(double f, double fa) const {
    const double v = (f / fa) * (f / fa) - 1.0;
    return (x[size_t(order)] + x[size_t(order + 1)] * v) * v;
  }
  // P's coefficients of u^0 .. u^order.
  std::array<double, kPhaseTailMaxOrder + 1> Polynomial() const {
    std::array<double, kPhaseTailMaxOrder + 1> c{};
    c[0] = 1.0;
    int32_t degree = 0;
    const auto times = [&](double a1, double a2, int32_t by) {
      for (int32_t j = degree + by; j >= 0; j--) {
        double v = c[size_t(j)];
        if (j >= 1) v += a1 * c[size_t(j - 1)];
        if (j >= 2 && by == 2) v += a2 * c[size_t(j - 2)];
        c[size_t(j)] = v;
      }
      degree += by;
    };
    for (int32_t k = 0; k + 1 < order; k += 2) {
      const double r2 = std::exp(2.0 * x[size_t(k)]), q = std::exp(x[size_t(k + 1)]);
      times(r2 * (1.0 / (q * q) - 2.0), r2 * r2, 2);
    }
    if (order % 2 == 1) times(std::exp(2.0 * x[size_t(order - 1)]), 0.0, 1);
    return c;
  }
  // Whether every pole lies at most `top` fa from 0 Hz (a section of Q below 1/2 has two real
  // ones, the upper at r (1 + sqrt(1 - 4 Q^2)) / (2 Q)).
  bool PolesBelow(double top) const {
    for (int32_t k = 0; k + 1 < order; k += 2) {
      const double r = std::exp(x[size_t(k)]), q = std::exp(x[size_t(k + 1)]);
      const double upper = q < 0.5 ? r * (1.0 + std::sqrt(1.0 - 4.0 * q * q)) / (2.0 * q) : r;
      if (!(upper <= top)) return false;
    }
    return order % 2 == 0 || std::exp(x[size_t(order - 1)]) <= top;
  }
};

double PolynomialAt(const std::array<double, kPhaseTailMaxOrder + 1>& c, int32_t n, double u) {
  double v = 0.0;
  for (int32_t j = n; j >= 0; j--) v = v * u + c[size_t(j)];
  return v;
}

struct PhaseTailFit {
  const BassPhaseWindow& w;
  std::array<double, kPhaseLeadPoints> below{};       // the points below the anchor (Hz)
  std::array<double, kPhaseLeadPoints> modelLevel{};  // the model's level there (nepers)
  std::vector<double> weights;                        // lead at window point i per neper at point j

  // The residuals of `shape`: the lead's, then the level's. False where they are no number, or
  // where a pole of the tail lies above kPhaseTailTopCorner fa: a tail's roll-off lies below
  // the grid (a pole inside the band would bend its level and its treble instead).
  bool Residuals(const PhaseTailShape& shape, std::vector<double>& r) const {
    if (!shape.PolesBelow(kPhaseTailTopCorner)) return false;
    const auto c = shape.Polynomial();
    const double p1 = PolynomialAt(c, shape.order, 1.0);
    const auto level = [&](double f) {
      const double u = (w.anchorHz / f) * (w.anchorHz / f);
      return -0.5 * std::log(PolynomialAt(c, shape.order, u) / p1);
    };
    std::array<double, kPhaseLeadPoints> d{};
    for (int32_t j = 0; j < kPhaseLeadPoints; j++)
      d[size_t(j)] = level(below[size_t(j)]) - modelLevel[size_t(j)];
    r.clear();
    double ff = 0.0, fr = 0.0;
    for (size_t i = 0; i < w.phaseHz.size(); i++) {
      double lead = 0.0;
      for (int32_t j = 0; j < kPhaseLeadPoints; j++)
        lead += weights[i * kPhaseLeadPoints + size_t(j)] * d[size_t(j)];
      r.push_back(w.lead[i] - lead);
      ff += w.phaseHz[i] * w.phaseHz[i];
      fr += w.phaseHz[i] * r.back();
    }
    // The delay that fits what is left best, taken out.
    for (size_t i = 0; i < w.phaseHz.size(); i++) r[i] -= fr / ff * w.phaseHz[i];
    for (size_t k = 0; k < w.levelHz.size(); k++)
      r.push_back(w.levelNp[k] - level(w.levelHz[k]) - shape.Skirt(w.levelHz[k], w.anchorHz));
    for (const double v : r)
      if (!std::isfinite(v)) return false;
    return true;
  }
  double Rms(const PhaseTailShape& shape) const {
    std::vector<double> r;
    if (!Residuals(shape, r) || r.empty()) return std::numeric_limits<double>::infinity();
    double sum = 0.0;
    for (const double v : r) sum += v * v;
    return std::sqrt(sum / double(r.size()));
  }
};

// Solves the n x n system a x = b in place (partial pivoting); false when singular.
bool SolveSmall(std::vector<double>& a, std::vector<double>& b, int32_t n) {
  for (int32_t k = 0; k < n; k++) {
    int32_t pivot = k;
    for (int32_t i = k + 1; i < n; i++)
      if (std::fabs(a[size_t(i * n + k)]) > std::fabs(a[size_t(pivot * n + k)])) pivot = i;
    if (!(std::fabs(a[size_t(pivot * n + k)]) > 1e-300)) return false;
    for (int32_t j = 0; j < n; j++) std::swap(a[size_t(k * n + j)], a[size_t(pivot * n + j)]);
    std::swap(b[size_t(k)], b[size_t(pivot)]);
    for (int32_t i = k + 1; i < n; i++) {
      const double m = a[size_t(i * n + k)] / a[size_t(k * n + k)];
      for (int32_t j = k; j < n; j++) a[size_t(i * n + j)] -= m * a[size_t(k * n + j)];
      b[size_t(i)] -= m * b[size_t(k)];
    }
  }
  for (int32_t k = n - 1; k >= 0; k--) {
    double v = b[size_t(k)];
    for (int32_t j = k + 1; j < n; j++) v -= a[size_t(k * n + j)] * b[size_t(j)];
    b[size_t(k)] = v / a[size_t(k * n + k)];
  }
  return true;
}

// Levenberg-Marquardt from `shape`; its rms error at the end.
double Refine(const PhaseTailFit& fit, PhaseTailShape& shape) {
  const int32_t n = shape.Count();
  double lambda = 1e-3;
  std::vector<double> r, rs;
  std::vector<double> a = std::vector<double>(size_t(n) * size_t(n));
  std::vector<double> g = std::vector<double>(size_t(n));
  if (!fit.Residuals(shape, r)) return std::numeric_limits<double>::infinity();
  const size_t m = r.size();
  std::vector<double> jac = std::vector<double>(m * size_t(n));
  double cost = 0.0;
  for (const double v : r) cost += v * v;
  for (int32_t round = 0; round < kPhaseFitRounds; round++) {
    for (int32_t k = 0; k < n; k++) {
      PhaseTailShape moved = shape;
      constexpr double kStep = 1e-6;
      moved.x[size_t(k)] += kStep;
      if (!fit.Residuals(moved, rs)) return std::sqrt(cost / double(m));
      for (size_t i = 0; i < m; i++) jac[i * size_t(n) + size_t(k)] = (rs[i] - r[i]) / kStep;
    }
    bool stepped = false;
    for (int32_t tries = 0; tries < 8 && !stepped; tries++) {
      for (int32_t p = 0; p < n; p++) {
        double gp = 0.0;
        for (size_t i = 0; i < m; i++) gp -= jac[i * size_t(n) + size_t(p)] * r[i];
        g[size_t(p)] = gp;
        for (int32_t q = 0; q < n; q++) {
          double v = 0.0;
          for (size_t i = 0; i < m; i++)
            v += jac[i * size_t(n) + size_t(p)] * jac[i * size_t(n) + size_t(q)];
          a[size_t(p * n + q)] = v * (p == q ? 1.0 + lambda : 1.0) + (p == q ? 1e-12 : 0.0);
        }
      }
      if (!SolveSmall(a, g, n)) return std::sqrt(cost / double(m));
      PhaseTailShape next = shape;
      for (int32_t p = 0; p < n; p++) next.x[size_t(p)] += std::clamp(g[size_t(p)], -1.0, 1.0);
      double nextCost = std::numeric_limits<double>::infinity();
      if (fit.Residuals(next, rs)) {
        nextCost = 0.0;
        for (const double v : rs) nextCost += v * v;
      }
      if (nextCost < cost) {
        const bool settled = cost - nextCost < 1e-12 * cost + 1e-18;
        shape = next;
        r = rs;
        cost = nextCost;
        lambda = std::max(lambda * 0.3, 1e-9);
        stepped = true;
        if (settled) return std::sqrt(cost / double(m));
      } else {
        lambda *= 10.0;
      }
    }
    if (!stepped) break;
  }
  return std::sqrt(cost / double(m));
}

}  // namespace

TailReading ReadBassTailFromPhase(const BassPhaseWindow& window,
                                  const std::function<double(double)>& modelNp, double cleanRadians,
                                  double* rms) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  *rms = kNone;
  TailReading none;
  if (!(window.anchorHz > 0.0) || window.phaseHz.size() < 4 ||
      window.phaseHz.size() != window.lead.size() || window.levelHz.size() != window.levelNp.size())
    return none;
  PhaseTailFit fit{window, {}, {}, {}};
  const double fa = window.anchorHz;
  for (int32_t j = 0; j < kPhaseLeadPoints; j++) {
    fit.below[size_t(j)] = fa * std::exp(-(j + 0.5) * kPhaseLeadStep);
    fit.modelLevel[size_t(j)] = modelNp(fit.below[size_t(j)]);
    if (!std::isfinite(fit.modelLevel[size_t(j)])) return none;
  }
  fit.weights.resize(window.phaseHz.size() * kPhaseLeadPoints);
  for (size_t i = 0; i < window.phaseHz.size(); i++) {
    const double f = window.phaseHz[i];
    for (int32_t j = 0; j < kPhaseLeadPoints; j++) {
      const double b = fit.below[size_t(j)];
      fit.weights[i * kPhaseLeadPoints + size_t(j)] =
          2.0 * f / kTailPi * b * kPhaseLeadStep / (b * b - f * f);
    }
  }
  std::array<double, kPhaseTailMaxOrder + 1> misses{};
  std::array<PhaseTailShape, kPhaseTailMaxOrder + 1> shapes{};
  double best = kNone;
  for (int32_t n = 1; n <= kPhaseTailMaxOrder; n++) {
    // From the Butterworth of order n at the corner that fits best of a sweep down from 1.2 fa.
    PhaseTailShape start;
    start.order = n;
    double startMiss = kNone;
    for (int32_t step = 0; step < 24; step++) {
      PhaseTailShape s;
      s.order = n;
      const double lnR = std::log(1.2) - 0.2 * step;
      for (int32_t k = 0; k + 1 < n; k += 2) {
        s.x[size_t(k)] = lnR;
        s.x[size_t(k + 1)] = -std::log(2.0 * std::sin(kTailPi * (k + 1) / (2.0 * n)));
      }
      if (n % 2 == 1) s.x[size_t(n - 1)] = lnR;
      const double miss = fit.Rms(s);
      if (miss < startMiss) {
        startMiss = miss;
        start = s;
      }
    }
    if (!std::isfinite(startMiss)) {
      misses[size_t(n)] = kNone;
      continue;
    }
    misses[size_t(n)] = Refine(fit, start);
    shapes[size_t(n)] = start;
    best = std::min(best, misses[size_t(n)]);
  }
  if (!std::isfinite(best)) return none;
  int32_t n = 1;
  while (!(misses[size_t(n)] <= 1.5 * best + 1e-4)) n++;
  *rms = misses[size_t(n)];
  if (!(*rms < cleanRadians)) return none;
  TailReading reading;
  reading.order = n;
  const auto c = shapes[size_t(n)].Polynomial();
  const double p1 = PolynomialAt(c, n, 1.0);
  for (int32_t j = 0; j <= n; j++) reading.p[size_t(j + 1)] = c[size_t(j)] / p1;
  reading.known = true;
  return reading;
}

}  // namespace kv
