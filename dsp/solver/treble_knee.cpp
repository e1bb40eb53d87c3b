#include "dsp/solver/treble_knee.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "numerics/constants.h"

namespace kv {

namespace {

constexpr double kNepersPerDb = 0.11512925464970229;  // ln 10 / 20
constexpr double kSteepestFallDbPerOctave = 48.0;     // as the continuation is held

// The Bessel low-pass of order n (2..8), B_n(0) / B_n(s) with B_n(s) = sum a_k s^k, a_k = (2n -
// k)! / (2^(n - k) k! (n - k)!), scaled to fall 3 dB at 1 rad/s: its coefficients and that
// scale, computed once.
struct BesselTable {
  double a[9][9] = {};
  double w3[9] = {};
  BesselTable() {
    for (int32_t n = 2; n <= 8; ++n) {
      for (int32_t k = 0; k <= n; ++k)
        a[n][k] = std::tgamma(2.0 * n - k + 1.0) /
                  (std::pow(2.0, n - k) * std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0));
      double lo = 0.1, hi = 10.0;
      for (int32_t it = 0; it < 80; ++it) {
        const double w = 0.5 * (lo + hi);
        (FallDb(n, w) < 10.0 * std::log10(2.0) ? lo : hi) = w;
      }
      w3[n] = 0.5 * (lo + hi);
    }
  }
  // 20 log10 |B_n(jw) / B_n(0)|.
  double FallDb(int32_t n, double w) const {
    double re = 0.0, im = 0.0;  // Horner in jw
    for (int32_t k = n; k >= 0; --k) {
      const double r = -im * w + a[n][k], i = re * w;
      re = r;
      im = i;
    }
    return 10.0 * std::log10((re * re + im * im) / (a[n][0] * a[n][0]));
  }
};
const BesselTable& Bessel() {
  static const BesselTable table;
  return table;
}

// The knee term's fall (dB) at f: 10 log10(1 + x^(2n)) for a Butterworth knee (q 0), 10
// log10((1 - x^2)^2 + (x/q)^2) for a second-order section, the fall of the Bessel low-pass of
// order n for q kBesselKnee, x = f / fc; 0 without a knee.
constexpr double kBesselKnee = -1.0;
double KneeDb(double order, double q, double cornerHz, double f) {
  if (order <= 0.0) return 0.0;
  const double x = f / cornerHz;
  if (q == kBesselKnee) {
    const int32_t n = std::clamp(int32_t(std::lround(order)), 2, 8);
    return Bessel().FallDb(n, x * Bessel().w3[n]);
  }
  if (q > 0.0) {
    const double x2 = x * x;
    return 10.0 * std::log10((1.0 - x2) * (1.0 - x2) + x2 / (q * q));
  }
  const double l = 2.0 * order * std::log(x);
  return l > 40.0 ? 10.0 / std::log(10.0) * l : 10.0 * std::log10(1.0 + std::exp(l));
}

// The lag (samples at `fs`) in a band far below `fromHz` that a level falling from `fromHz` by
// `fall(hz)` dB adds, by Bode's relation: a delay of (1 / pi^2) x the integral over u > fromHz of
// the attenuation (nepers) over u^2; with u = fromHz e^t, (fs / (pi^2 fromHz)) x the integral of
// the attenuation times e^-t over t > 0 (Simpson's rule to t = 24, where e^-t is 4e-11).
template <class Fall>
double LagAboveSamples(double fromHz, double fs, const Fall& fall) {
  constexpr int32_t kSteps = 240;
  constexpr double kEnd = 24.0;
  const double h = kEnd / kSteps;
  double sum = 0.0;
  for (int32_t k = 0; k <= kSteps; ++k) {
    const double t = k * h;
    const double w = (k == 0 || k == kSteps) ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
    sum += w * fall(fromHz * std::exp(t)) * kNepersPerDb * std::exp(-t);
  }
  return sum * h / 3.0 * fs / (kExactPi * kExactPi * fromHz);
}

struct Candidate {
  double order, q, cornerHz, baseSlope, rms;
};

// The base slope and level that fit `db` best under the knee given (least squares in log2 f, the
// slope held at 0 or above), and the rms miss.
Candidate FitLine(std::span<const float> hz, std::span<const float> db, double order, double q,
                  double cornerHz, std::vector<double>& knee) {
  const size_t m = hz.size();
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  for (size_t i = 0; i < m; ++i) {
    knee[i] = KneeDb(order, q, cornerHz, hz[i]);
    const double x = std::log2(double{hz[i]} / hz.back()), y = double{db[i]} + knee[i];
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double n = double(m);
  double slope = -(n * sxy - sx * sy) / (n * sxx - sx * sx);
  if (!(slope > 0.0)) slope = 0.0;
  const double level = (sy + slope * sx) / n;
  double e = 0.0;
  for (size_t i = 0; i < m; ++i) {
    const double x = std::log2(double{hz[i]} / hz.back());
    const double r = double{db[i]} - (level - slope * x - knee[i]);
    e += r * r;
  }
  return {order, q, cornerHz, slope, std::sqrt(e / n)};
}

}  // namespace

double TrebleKnee::FallDb(double fromHz, double hz) const {
  return baseSlope * std::log2(hz / fromHz) + KneeDb(order, q, cornerHz, hz) -
         KneeDb(order, q, cornerHz, fromHz);
}

namespace {

// The fit of FitTrebleKnee over the points given (at least 8, finite, ascending).
TrebleKnee FitKneeOver(std::span<const float> hz, std::span<const float> db, double fromHz,
                       double straightSlope, double fs) {
  TrebleKnee result;
  const size_t m = hz.size();
  // Butterworth knees of orders 1 to 8 by quarters, corners from two octaves below the top read to
  // one above it by 24ths of an octave, second-order sections of Q 0.5 to 2.5 by tenths with
  // corners up to the top read (above it, a section's rise before its knee would stand for a
  // window's ripple), Bessel knees of orders 3 to 8 with corners up to the top read, and no knee
  // (the base slope alone); then finer about the best of each kind.
  std::vector<double> knee(m);
  std::vector<Candidate> candidates;
  candidates.push_back(FitLine(hz, db, 0.0, 0.0, 0.0, knee));
  const double top = hz.back();
  for (int32_t c = -48; c <= 24; ++c) {
    const double corner = top * std::exp2(c / 24.0);
    for (int32_t n = 4; n <= 32; ++n)
      candidates.push_back(FitLine(hz, db, 0.25 * n, 0.0, corner, knee));
    if (c <= 0)
      for (int32_t q = 5; q <= 25; ++q)
        candidates.push_back(FitLine(hz, db, 2.0, 0.1 * q, corner, knee));
    // Bessel knees of orders 3 to 8, with corners up to the top read: as gradual there as a
    // low-order Butterworth knee, and far steeper above it.
    if (c <= 0)
      for (int32_t n = 3; n <= 8; ++n)
        candidates.push_back(FitLine(hz, db, n, kBesselKnee, corner, knee));
  }
  const auto byRms = [](const Candidate& a, const Candidate& b) { return a.rms < b.rms; };
  // About the best knee of each kind, orders by twentieths (or Qs by hundredths) and corners by
  // 240ths of an octave.
  for (const int32_t kind : {0, 1, 2}) {  // Butterworth, sections, Bessel
    const auto kindOf = [](const Candidate& c) { return c.q > 0.0 ? 1 : c.q < 0.0 ? 2 : 0; };
    const Candidate* coarse = nullptr;
    for (const Candidate& c : candidates)
      if (c.order > 0.0 && kindOf(c) == kind && (coarse == nullptr || c.rms < coarse->rms))
        coarse = &c;
    const Candidate about = *coarse;
    const bool sections = kind == 1;
    if (kind == 2) {
      for (int32_t c = -10; c <= 10; ++c)
        candidates.push_back(
            FitLine(hz, db, about.order, kBesselKnee, about.cornerHz * std::exp2(c / 240.0), knee));
      continue;
    }
    for (int32_t k = -5; k <= 5; ++k)
      for (int32_t c = -10; c <= 10; ++c) {
        const double corner = about.cornerHz * std::exp2(c / 240.0);
        if (sections)
          candidates.push_back(FitLine(hz, db, 2.0, about.q + 0.01 * k, corner, knee));
        else if (about.order + 0.05 * k >= 1.0)
          candidates.push_back(FitLine(hz, db, about.order + 0.05 * k, 0.0, corner, knee));
      }
  }
  const auto best = std::min_element(candidates.begin(), candidates.end(), byRms);
  result.order = best->order;
  result.q = best->q;
  result.cornerHz = best->cornerHz;
  result.baseSlope = best->baseSlope;
  result.rmsDb = best->rms;
  const auto straight = [&](double f) { return straightSlope * std::log2(f / fromHz); };
  // The lags over the straight continuation of the steepest one held and of one that falls no
  // further (the bounds the level beyond the grid is held to).
  const double steepest = LagAboveSamples(fromHz, fs, [&](double f) {
    return kSteepestFallDbPerOctave * std::log2(f / fromHz) - straight(f);
  });
  const double flat = LagAboveSamples(fromHz, fs, [&](double f) { return -straight(f); });
  if (!(best->rms <= kTrebleKneeFitRmsDb)) {
    // Continued straight, no model can say by how much more it falls above the last point read.
    result.undescribed = true;
    result.lagLeastSamples = std::min({0.0, flat, steepest});
    result.lagMostSamples = std::max({0.0, flat, steepest});
    return result;
  }
  // The models within a hair of the best describe the level as well as it. A knee too high to
  // bend the level read by kTrebleKneeSeenDb anywhere fits any level as well as none does (a flat
  // one as well as an eighth-order knee just above the top): the level cannot show it, and it is no
  // such model. The lag their continuations add over the straight one, least and most.
  const double near = std::max(1.25 * best->rms, best->rms + 0.01);
  const auto bend = [&](const Candidate& c) {
    double largest = 0.0;
    for (size_t i = 0; i < m; ++i)
      largest = std::max(largest, std::fabs(KneeDb(c.order, c.q, c.cornerHz, hz[i])));
    return largest;
  };
  double least = std::numeric_limits<double>::infinity(), most = -least;
  std::vector<std::pair<double, const Candidate*>> lags;
  for (const Candidate& c : candidates) {
    if (c.rms > near || (c.order > 0.0 && !(bend(c) >= kTrebleKneeSeenDb))) continue;
    TrebleKnee k;
    k.order = c.order;
    k.q = c.q;
    k.cornerHz = c.cornerHz;
    k.baseSlope = c.baseSlope;
    const double lag = LagAboveSamples(fromHz, fs, [&](double f) {
      return std::min(k.FallDb(fromHz, f), kSteepestFallDbPerOctave * std::log2(f / fromHz)) -
             straight(f);
    });
    least = std::min(least, lag);
    most = std::max(most, lag);
    lags.emplace_back(lag, &c);
  }
  if (lags.empty()) return result;
  result.lagLeastSamples = least;
  result.lagMostSamples = most;
  // The model whose lag lies nearest the middle of the range is the roll-off's; a knee it shows
  // is taken.
  const double middle = 0.5 * (least + most);
  const Candidate& chosen =
      *std::min_element(lags.begin(), lags.end(), [&](const auto& a, const auto& b) {
         return std::fabs(a.first - middle) < std::fabs(b.first - middle);
       })->second;
  result.order = chosen.order;
  result.q = chosen.q;
  result.cornerHz = chosen.cornerHz;
  result.baseSlope = chosen.baseSlope;
  result.taken = chosen.order > 0.0;
  // A best model that misses the level by more than a roll-off of the knees' shapes does (a
  // ripple: a Chebyshev low-pass's pass band ending just above the top read, 0.15 dB rms) does
  // not rule out a steeper or a gentler fall just above the last point read: the range runs over
  // both bounds.
  if (best->rms > kTrebleKneeTightRmsDb) {
    result.lagLeastSamples = std::min({result.lagLeastSamples, flat, steepest});
    result.lagMostSamples = std::max({result.lagMostSamples, flat, steepest});
  }
  return result;
}

}  // namespace

TrebleKnee FitTrebleKnee(std::span<const float> hz, std::span<const float> db, double fromHz,
                         double straightSlope, double fs) {
  const size_t m = std::min(hz.size(), db.size());
  if (m < 8 || !(hz.back() >= 1.9 * hz.front()) || !(fromHz > 0.0) || !(fs > 0.0)) return {};
  for (size_t i = 0; i < m; ++i)
    if (!std::isfinite(hz[i]) || !std::isfinite(db[i]) || !(hz[i] > 0.0f)) return {};
  hz = hz.first(m);
  db = db.first(m);
  const TrebleKnee octave = FitKneeOver(hz, db, fromHz, straightSlope, fs);
  if (octave.rmsDb <= kTrebleKneeTightRmsDb) return octave;
  // A peak or a ripple low in the octave (a breakup at 22 to 25 kHz, a Chebyshev low-pass's cliff
  // at 20 kHz, read at 96 kHz up to 43.2 kHz) leaves the roll-off above it to the half octave read
  // last: where that is held tightly and its continuations agree, they are the level's.
  const size_t half = size_t(
      std::lower_bound(hz.begin(), hz.end(), float(hz.back() / std::sqrt(2.0))) - hz.begin());
  if (m - half < 8) return octave;
  const TrebleKnee upper =
      FitKneeOver(hz.subspan(half), db.subspan(half), fromHz, straightSlope, fs);
  // (A fit whose models show no knee they bend the level by and no straight line left no range.)
  const bool ranged = upper.taken || upper.lagMostSamples > upper.lagLeastSamples;
  if (ranged && upper.rmsDb <= kTrebleKneeTightRmsDb &&
      upper.lagMostSamples - upper.lagLeastSamples <= kTrebleKneeAgreementSamples)
    return upper;
  return octave;
}

}  // namespace kv
