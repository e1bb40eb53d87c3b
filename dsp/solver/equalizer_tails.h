// The tails of a driver's response beyond the measured grid, read from its measured level: each
// end's roll-off order and shape, continued beyond the edge, and a bass tail's all-pole response.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// Beyond the measured grid a driver's response goes on as its roll-off there does. An all-pole
// high-pass of order n (a sealed or vented box, a Butterworth, a damped or a peaked section) has
// 1 / |H|^2 = P(u), a polynomial of degree n in u = (fa / f)^2, fa the last measured point kept
// next to the tail; an all-pole low-pass the same in u = (f / fa)^2. The measured level over
// two octaves inward of that point is fitted by such polynomials of every degree up to
// kTailMaxOrder (relative errors, as a fit in dB weighs them); the order is the least degree that
// fits as well as any, and the tail continues the fitted polynomial beyond the edge, lower or
// steeper than the output's slope as the driver is. The order is unknown when the level there
// is no clean roll-off (no degree within about 0.09 dB rms) or when one degree fewer fits nearly
// as well (a corner far below the grid's first point shows too little of its slope), or, for a
// bass tail, when the next steeper order fits as well and would lead the phase by more than two
// degrees at 2.5 times the edge (a gentle roll-off whose corner lies near the edge): the tail
// then falls as the output's slope says, the fitted polynomial of that order where it fits
// cleanly, else a straight line from the edge, and the screen says so; a bass tail whose level
// contradicts that order (it misses by far more than the least order that fits as well as the
// single-precision levels allow) goes on as that least order instead, said as well; a bass end
// is read as settled (order 0) only where its level is flat as far as that precision tells. The
// level next to the edge may also be a shelf's or a peak's skirt, on a settled end or on a
// roll-off: each order is read as well with such a section whose corner lies inside the grid
// (P(u) / Q(u)), where that fits better than the polynomial alone; a treble order also with the
// terms in 1 / u of a section further inside (u^-2 .. u^-5, as a settled end's), where they fit
// clearly better.
constexpr int32_t kTailMaxOrder = 7;

// The fit's columns: u^-1 first (the other end's roll-off, whose first term there is ~ 1 / u,
// a little of which reaches the window), then u^0 .. u^degree.
constexpr int32_t kTailTerms = kTailMaxOrder + 2;
// The steepest bass tail weighed where the level leaves the order open (see
// BassTailsTheLevelAllows): one order beyond those read.
constexpr int32_t kTailBoundOrder = kTailMaxOrder + 1;
// A level that settles beyond the edge (order 0) is fitted with u^-2 .. u^-5 as well: the skirt
// of a shelf or a peak inside the band is 1 + a / u + b / u^2 + ... there, bounded beyond the
// edge, and a polynomial in u alone took it for a roll-off (a +1 dB shelf at 2 kHz for a fourth
// order at 25 kHz, a peak at 150 Hz for a sixth order below 20 Hz).
constexpr int32_t kTailFarTerms = 4;
// A settled end may instead be read as a shelf or a peak (of the first or second order) whose
// corner lies inside the grid, fitted in this many rounds.
constexpr int32_t kTailShelfOrder = 2;
struct TailReading {
  bool known = false;
  int32_t order = 0;
  std::array<double, kTailBoundOrder + 2> p{};  // the coefficients of u^-1, u^0, u^1, ...
  std::array<double, kTailFarTerms> far{};  // of u^-2, u^-3, ...: a settled end's, or a skirt's
  // A settled end read as a shelf or a peak: the level is (P(u) + p[0] / u) / Q(u), P of degree
  // `shelf` and Q's coefficients of u^0 (1), u^1, ... in `q`.
  int32_t shelf = 0;
  std::array<double, kTailShelfOrder + 1> q{1.0, 0.0, 0.0};
  // An order the level leaves unknown, fitted at the order the output's slope sets: the shape
  // of that order nearest the measured level, in place of a straight line from the edge.
  bool asSet = false;
  // A bass order left unknown whose level contradicts the output's slope: it goes on as read,
  // the least order that fits it.
  bool asRead = false;
  bool Shaped() const { return known || asSet || asRead; }
  double At(double u) const {
    double v = 0.0;
    for (int32_t j = order + shelf; j >= 0; j--) v = v * u + p[size_t(j + 1)];
    double w = 0.0;  // the terms in 1 / u, from the farthest
    for (int32_t j = kTailFarTerms - 1; j >= 0; j--) w = (w + far[size_t(j)]) / u;
    double den = 0.0;
    for (int32_t k = shelf; k >= 0; k--) den = den * u + q[size_t(k)];
    return (v + (p[0] + w) / u) / den;
  }
};

// The reading of one end from the levels `level` on the work grid `grid`: `anchor` is the last
// measured point kept next to the tail, `inner` the innermost measured point the fit may use.
TailReading ReadTail(const float* grid, const float* level, int32_t anchor, int32_t inner, bool low,
                     int32_t setOrder);

// Where a bass order is left open, the level still bounds the driver: every all-pole tail of
// order 1 to kTailBoundOrder whose least-squares fit meets the level as well as the order read
// would (within half again the best such fit's miss plus the levels' own rounding, from the
// spacing of the floats they are stored in) is a driver the record cannot tell from the one it
// holds, and so is every tail of that order whose coefficients lie within the levels' noise of
// the fit: of those, the two that lead the phase most and least at 2.5 anchors. Each is a level
// below the anchor (P above 0 down to 0 Hz) and known. Their phases above the grid's first point
// lie tens of degrees apart where the corner lies below it; the driver's lies among them. Empty
// where no all-pole tail fits cleanly (a ripple).
std::vector<TailReading> BassTailsTheLevelAllows(const float* grid, const float* level,
                                                 int32_t anchor, int32_t inner);

// The minimum-phase high-pass whose 1 / |T|^2 is a read bass tail's polynomial P(u), u =
// (fa / f)^2 (its u^-1 term, the other end's, left out): with z = wa / s, P(-z^2) = Q(z) Q(-z),
// and T = 1 / Q(wa / s) with Q the factor of the roots left of the axis (roots of P(-w) in
// w = z^2 by simultaneous iteration, z the root of each w with Re z < 0). Its scale is
// arbitrary: only ratios of it are used. A tail read with a shelf or a peak has none (it is no
// all-pole response): its level goes on beyond the grid as read, its phase by the integral.
struct TailResponse {
  bool valid = false;
  double anchorHz = 0.0;
  std::vector<std::complex<double>> roots;  // the roots of Q
  std::complex<double> At(double f) const {
    const std::complex<double> z(0.0, -anchorHz / f);  // wa / s at s = j 2 pi f
    std::complex<double> q = 1.0;
    for (const std::complex<double>& r : roots) q *= z - r;
    return 1.0 / q;
  }
};

TailResponse TailResponseOf(const TailReading& tail, double anchorHz);

// ---- A bass tail read from the measured phase -----------------------------------------------
// A roll-off far below the grid's first point bends the level there by hundredths of a decibel,
// too little to read its order, yet leads the phase at the bottom octaves by tens of degrees:
// by the Bode integral the lead a level deficit below the anchor fa gives at f is
// (2 f / pi) Int d(f') / (f'^2 - f^2) df', about the deficit's integral over f. Where a record
// holds its measured phase, the lead of that phase over the minimum phase of the model the level
// read (a delay taken out) is what the model's tail below fa lacks, and an all-pole high-pass is
// fitted to it and to the measured level just above fa.
struct BassPhaseWindow {
  double anchorHz = 0.0;
  // Points above the anchor (Hz) and the measured phase's lead there over the model's minimum
  // phase (radians, whole half turns taken out).
  std::vector<double> phaseHz, lead;
  // Points from the anchor up (Hz) and the measured level there less the anchor's (nepers).
  std::vector<double> levelHz, levelNp;
};
// A bass tail (order 1 .. kTailMaxOrder, all-pole, known) whose level below the anchor, in place
// of the model's `modelNp` (nepers relative to the anchor at f Hz below it), gives the window's
// lead and its level, a delay as well; the least order that fits within half again the best
// order's rms error. Not known where no order fits within `cleanRadians` rms. `rms` takes the
// fitted order's rms error (radians and nepers alike).
TailReading ReadBassTailFromPhase(const BassPhaseWindow& window,
                                  const std::function<double(double)>& modelNp, double cleanRadians,
                                  double* rms);

}  // namespace kv
