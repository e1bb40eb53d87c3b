// The room correction's targets, minimum-phase responses, EQs and filters. The Bode integral
// is the shared extend-and-transform of the minimum-phase tools; the EQ reaches the bins at
// their own frequencies, as the digital filter's and equalizer's designs do.
#include "dsp/solver/room_correction_solve.h"

#include <algorithm>
#include <complex>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/fir_design.h"
#include "numerics/fft.h"
#include "numerics/frequency_ranges.h"
#include "numerics/minimum_phase.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "shell/child_window_rules.h"
#include "store/preferences.h"

namespace kv {

RoomRippleSections RoomRippleSet = {
    {{"100.0", 1.0f, 1.0f}, {"500.0", 1.0f, 1.0f}, {"2500.0", 1.0f, 1.0f}}};

namespace room_correction_solve {

constexpr double kTwoPi = 6.283185307179586;  // the delays use the exact value
constexpr double kPi = 0.5 * kTwoPi;
constexpr float kSingularShift = 0.08f;
constexpr int32_t kFirstWorkPoint = kHilbertBodeFirstGridPoint;  // work point of grid point 0

// A ripple as the level formula reads it: its centre parsed once per target.
struct PreparedRipple {
  double centre;
  double qz;
  double qp;
  bool flat;  // Qz = Qp, or a value the formula cannot take
};

PreparedRipple Prepare(const RoomRipple& r) {
  // A centre its range refuses leaves the ripple flat.
  double centre = 0.0;
  if (!RoomRippleCentreTextFault(0, std::string(FieldText(r.centreText)), &centre).empty())
    centre = 0.0;
  const double qz = r.qz, qp = r.qp;
  const bool usable = centre > 0.0 && std::isfinite(centre) && qz > 0.0 && qp > 0.0 &&
                      std::isfinite(qz) && std::isfinite(qp);
  return {centre, qz, qp, !usable || qz == qp};
}

// 10 log10(a^2 + b^2 + 1e-16) of (s^2 + s/Qz + 1) / (s^2 + s/Qp + 1) at s = j f / centre.
double RippleLevelDb(const PreparedRipple& r, double hz) {
  if (r.flat) return 0.0;
  const double u = hz / r.centre;
  const double w = 1.0 - u * u;
  const double d = w * w + u * u / (r.qp * r.qp);
  const double a = (w * w + u * u / (r.qz * r.qp)) / d;
  const double b = w * (u / r.qz - u / r.qp) / d;
  return 10.0 * std::log10(a * a + b * b + 1e-16);
}

// Roll-off level in dB at f: 0 up to From, R log10(f / From) up to To, held above To.
double RollOffDb(double f, double from, double to, double perDecade) {
  double exponent = 0.0;
  if (f <= from)
    exponent = 0.0;
  else if (f <= to)
    exponent = 0.1 * perDecade * (std::log10(f) - std::log10(from));
  else
    exponent = 0.1 * perDecade * (std::log10(to) - std::log10(from));
  return 10.0 * std::log10(std::pow(10.0, exponent) + 1e-34);
}

// The target's shape, the same for both channels: the roll-off between From and To and the
// three ripples, as the level formulas read them.
struct TargetShape {
  double from = 1.0;
  double to = 2.0;
  double perDecade = 0.0;
  PreparedRipple ripples[kRoomRipples];
};

TargetShape PrepareShape(const RoomCorrectionRecord& r) {
  TargetShape s;
  s.from = r.rollOffFromHz >= 1.0f ? double(r.rollOffFromHz) : 1.0;
  s.to = r.rollOffToHz >= 2.0f ? double(r.rollOffToHz) : 2.0;
  s.perDecade = r.rollOffDbPerDecade;
  for (int32_t n = 0; n < kRoomRipples; ++n) s.ripples[n] = Prepare(RoomRippleSet.ripple[n]);
  return s;
}

// The level (dB) the shape adds to the room's curve at f.
double ShapeDb(const TargetShape& s, double f) {
  double level = RollOffDb(f, s.from, s.to, s.perDecade);
  for (const PreparedRipple& ripple : s.ripples) level += RippleLevelDb(ripple, f);
  return level;
}

// The channel's target on the whole work grid: its phase (radians) at every point, and the
// band (work points) between its tails, where the measured curve stands.
struct ExtendedTarget {
  std::array<float, kHilbertBodePoints> phase{};
  int32_t bandFirst = 0;
  int32_t bandLast = kHilbertBodePoints - 1;
};

int32_t BuildTarget(int32_t side, ExtendedTarget* out = nullptr) {
  RoomCorrectionRecord* r = RoomCorrection;
  if (r == nullptr) return 0;
  const TargetShape shape = PrepareShape(*r);
  const float* spl = r->Block(side, kRoomSpl);
  std::array<float, kRoomCurvePoints> target;
  for (int32_t j = 0; j < kRoomCurvePoints; ++j)
    target[size_t(j)] = static_cast<float>(ShapeDb(shape, FrequencyGrid[j]) + double(spl[j]));

  const RoomChannelTails& tails = r->tails[side];
  HbtExtension ext;
  ext.startCode = FrequencyRangeCodes[0];
  ext.stopCode = FrequencyRangeCodes[1];
  ext.firstPoint = kFirstWorkPoint;
  ext.hpStopHz = tails.highPassHz;
  ext.hpSlope = tails.highPassSlope;
  ext.lpStartHz = tails.lowPassHz;
  ext.lpSlope = tails.lowPassSlope;
  ext.singularShift = kSingularShift;
  std::fill_n(HbtWorkGrid.Row(1), kHilbertBodePoints, 0.0f);
  ExtendedTarget local;
  ExtendedTarget& x = out != nullptr ? *out : local;
  std::array<float, kHilbertBodePoints>& phase = x.phase;
  if (ExtendAndTransformHbt(ext, target, phase) != 0) return 0;
  // The tails replace the points up to the last at or below the high-pass corner and from the
  // last at or below the low-pass corner on.
  const float fstart = float(kRangeStartHz[size_t(ext.startCode)]);
  const float fstop = float(kRangeStopHz[size_t(ext.stopCode)]);
  const auto& grid = HbtWorkGrid.tables.grid;
  x.bandFirst =
      HilbertBodeIndexBelow(grid, HilbertBodeLimitToRange(ext.hpStopHz, fstart, fstop)) + 1;
  x.bandLast =
      HilbertBodeIndexBelow(grid, HilbertBodeLimitToRange(ext.lpStartHz, fstart, fstop)) - 1;

  const float* level = HbtWorkGrid.Row(1);
  float* re = r->Block(side, kRoomResponseRe);
  float* im = r->Block(side, kRoomResponseIm);
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
    const size_t k = size_t(kFirstWorkPoint + j);
    const double m = std::pow(10.0, 0.05 * double(level[k]));
    re[j] = static_cast<float>(m * std::cos(double(phase[k])));
    im[j] = static_cast<float>(m * std::sin(double(phase[k])));
  }
  return 0;
}

// How far beyond the band the correction returns to 0 dB: one octave, a raised cosine in
// log f.
constexpr double kBlendOctaves = 1.0;

// The weight of the measured correction at work point k: 1 in the band, falling to 0 one
// octave beyond either end.
double BandWeight(const ExtendedTarget& x, const std::array<double, kHilbertBodePoints>& f,
                  int32_t k) {
  double octaves = 0.0;
  if (k < x.bandFirst) octaves = std::log2(f[size_t(x.bandFirst)] / f[size_t(k)]);
  if (k > x.bandLast) octaves = std::log2(f[size_t(k)] / f[size_t(x.bandLast)]);
  if (octaves >= kBlendOctaves) return 0.0;
  return 0.5 + 0.5 * std::cos(kPi * octaves / kBlendOctaves);
}

// The frequency (Hz) every work point stands for: the range's points sit at work points
// 79..828 with their own frequencies, and the work grid's log steps continue them both ways.
void WorkPointFrequencies(std::array<double, kHilbertBodePoints>& f) {
  const double f0 = FrequencyGrid[0];
  const double step = std::log(double(FrequencyGrid[kRoomCurvePoints - 1]) / f0) /
                      double(kRoomCurvePoints - 1);
  for (int32_t k = 0; k < kHilbertBodePoints; ++k)
    f[size_t(k)] = f0 * std::exp(step * double(k - kFirstWorkPoint));
}

// The correction at every work point: e^(-j theta) g / H, where H is the channel's extended
// target (the room's curve, its tails, the roll-off and ripples) and g = (|H| / (B S))^(1 -
// weight) a real gain, B the room's median level in the band and S the target's shape at the
// point. In the band g = 1 and the correction inverts H; beyond it the correction's level
// returns to 1 / (B S): the target's shape on the room's own level (the shape alone for a room
// measured at 0 dB), so the tails (the room beyond the band) never make it boost, and a
// roll-off the band does not reach is still the target's. The room times the correction is
// g e^(-j theta): no phase but the delay's at any frequency, which the design's lead makes
// causal.
void ComputeCorrection(const RoomCorrectionRecord& r, int32_t side, const ExtendedTarget& x,
                       const std::array<double, kHilbertBodePoints>& f,
                       std::array<ComplexPair, kHilbertBodePoints>& c) {
  const float* level = HbtWorkGrid.Row(1);
  const double tauMs = r.delayMs[side];
  // The room's own level: the median of its measured points in the band, which a roll-off at
  // either end or a resonance does not move.
  std::array<float, kRoomCurvePoints> band;
  const float* spl = r.Block(side, kRoomSpl);
  const int32_t first = std::clamp(x.bandFirst - kFirstWorkPoint, 0, kRoomCurvePoints - 1);
  const int32_t last = std::clamp(x.bandLast - kFirstWorkPoint, first, kRoomCurvePoints - 1);
  const int32_t count = last - first + 1;
  std::copy_n(spl + first, count, band.begin());
  std::nth_element(band.begin(), band.begin() + count / 2, band.begin() + count);
  const double roomDb = band[size_t(count / 2)];
  const TargetShape shape = PrepareShape(r);
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
    const double weight = BandWeight(x, f, k);
    const double beyondDb = weight < 1.0 ? roomDb + ShapeDb(shape, f[size_t(k)]) : 0.0;
    const double db = -(weight * double(level[k]) + (1.0 - weight) * beyondDb);
    const double m = std::pow(10.0, 0.05 * db);
    const double angle = -double(x.phase[size_t(k)]) - kTwoPi * f[size_t(k)] * tauMs * 0.001;
    c[size_t(k)] = {static_cast<float>(m * std::cos(angle)), static_cast<float>(m * std::sin(angle))};
  }
}

// The correction onto bins 0..kRoomDenseBins of kRoomDenseBinHz at their own frequencies, linear between the
// work points around each; below the first work point the correction holds that point's value
// (0 Hz its real part), above the last it keeps that point's level and phase, turned on by
// the delay (a range that stops below 10 kHz ends its work grid below 24 kHz).
void CorrectionOntoBins(const RoomCorrectionRecord& r, int32_t side,
                        const std::array<double, kHilbertBodePoints>& f,
                        const std::array<ComplexPair, kHilbertBodePoints>& c, ComplexPair* bins) {
  const double tauMs = r.delayMs[side];
  const int32_t last = kHilbertBodePoints - 1;
  const double topAngle = std::atan2(double(c[size_t(last)].im), double(c[size_t(last)].re)) +
                          kTwoPi * f[size_t(last)] * tauMs * 0.001;
  const double topLevel = std::hypot(double(c[size_t(last)].re), double(c[size_t(last)].im));
  int32_t i = 0;
  for (int32_t k = 0; k <= kRoomDenseBins; ++k) {
    const double fk = double(k) * kRoomDenseBinHz;
    if (fk <= f[0]) {
      bins[k] = k == 0 ? ComplexPair{c[0].re, 0.0f} : c[0];
      continue;
    }
    if (fk >= f[size_t(last)]) {
      const double angle = topAngle - kTwoPi * fk * tauMs * 0.001;
      bins[k] = {static_cast<float>(topLevel * std::cos(angle)),
                 static_cast<float>(topLevel * std::sin(angle))};
      continue;
    }
    while (i < last - 1 && f[size_t(i) + 1] <= fk) ++i;
    const double u = (fk - f[size_t(i)]) / (f[size_t(i) + 1] - f[size_t(i)]);
    bins[k] = {static_cast<float>(c[size_t(i)].re + u * (c[size_t(i) + 1].re - c[size_t(i)].re)),
               static_cast<float>(c[size_t(i)].im + u * (c[size_t(i) + 1].im - c[size_t(i)].im))};
  }
}

// The share of the correction's energy its lead may leave out before tap 0. The lead and the
// resonances' ring-out share the 8192 taps: a stricter share (1e-6, about 4000 taps for a
// second-order high-pass at 35 Hz below a Q 5 mode at 60 Hz) cuts the mode's ring short.
constexpr double kRoomLeadEnergyShare = 1e-4;

// The level (dB) above which the target alone asks the correction for a boost.
constexpr double kRoomTargetBoostDb = 0.01;

int32_t g_lead = kFirRotationTaps;
FirPlayedMiss g_miss[2];  // each channel's at the last design

// The points of the transform the judge's reference minimum phase is read from: 0.37 Hz apart
// at 48 kHz, a tenth of the bandwidth of a Q 20 mode at 30 Hz.
constexpr int32_t kReferencePoints = 131072;

// log10(1 + 10^t), exact where 10^t overflows.
double Log10OnePlusPow10(double t) {
  return t > 0.0 ? t + std::log1p(std::pow(10.0, -t)) / std::log(10.0)
                 : std::log1p(std::pow(10.0, t)) / std::log(10.0);
}

// How the room goes on beyond an end of its band, as the judge reads the record. The tail's slope
// S (dB per octave away from the band) is the room's roll-off there, of order S / 6.02; the level
// at the band's end point and the rate s at which it falls towards the end (dB per octave, from
// that point and the two inside it) say where the roll-off stands. Where S is a whole order's
// (n times 6 dB per octave, within 1 %) and the level falls towards the end more gently than the
// order's 6.02 n (0 < s < 6.02 n), it goes on as the n-th-order Butterworth high-pass (below the
// band) or low-pass (above it) that falls at s at the band's end, joined to the level there: the
// roll-off of a loudspeaker in a room, whose corner the band's end may stand beyond (a straight
// line from there keeps the corner's last dB off the room and turns its phase at the band's end
// by 15 degrees or more). Otherwise (another slope, a level that falls as steeply or rises, a
// band of fewer than three points, a flat or rising tail) it is the design's straight tail.
struct EdgeContinuation {
  bool above = false;     // beyond the band's top, else below its bottom
  double bandHz = 1.0;    // the band's end point
  double bandDb = 0.0;    // the level there
  double slope = 0.0;     // S, dB per octave
  double order = 0.0;     // S / 6.02, or the Butterworth's n
  double cornerHz = 0.0;  // the Butterworth's corner; 0 for the straight tail

  // log10 of how far `hz` stands beyond `from`, away from the band.
  double Beyond(double hz, double from) const {
    return above ? std::log10(hz / from) : std::log10(from / hz);
  }
  bool Covers(double hz) const { return above ? hz > bandHz : hz < bandHz; }
  // -10 log10(1 + (f / corner)^(+-2n)): the Butterworth's level.
  double ButterworthDb(double hz) const {
    return -10.0 * Log10OnePlusPow10(2.0 * order * Beyond(hz, cornerHz));
  }
  double LevelDb(double hz) const {
    if (cornerHz > 0.0) return bandDb + ButterworthDb(hz) - ButterworthDb(bandHz);
    return bandDb - slope * Beyond(hz, bandHz) / std::log10(2.0);
  }
  // What the transform takes off the level beyond the band, so that it reads a level that stays
  // finite at 0 Hz and nearly level at half the rate (where the bins' spectrum folds back while
  // the room's goes on falling): the Butterworth itself, or for the straight tail S / 6.02 first-
  // order sections at the band's end, which fall as the tail does. Their level and their analog
  // phase, which is added back.
  double SectionsDb(double hz) const {
    if (cornerHz > 0.0) return ButterworthDb(hz);
    return -10.0 * order * Log10OnePlusPow10(2.0 * Beyond(hz, bandHz));
  }
  double SectionsPhase(double hz) const {
    if (!(cornerHz > 0.0))
      return above ? -order * std::atan2(hz, bandHz) : order * std::atan2(bandHz, hz);
    // The Butterworth's poles p = e^(j pi (2k + n + 1) / 2n); at s = j f / corner the low-pass
    // turns by -sum arg(s - p), and the high-pass at f as the low-pass at corner^2 / f, reversed.
    const int32_t n = int32_t(std::lround(order));
    const double x = above ? hz / cornerHz : cornerHz / hz;
    double turn = 0.0;
    for (int32_t k = 0; k < n; ++k)
      turn -= std::arg(std::complex<double>(0.0, x) -
                       std::polar(1.0, kPi * double(2 * k + n + 1) / (2.0 * n)));
    return above ? turn : -turn;
  }
};

// The continuation beyond work point `end`, the band's first (`above` false) or last point, the
// band reaching to `other`, with the tail's slope `slope`.
EdgeContinuation ReadEdgeContinuation(const std::array<float, kHilbertBodePoints>& level,
                                      const std::array<double, kHilbertBodePoints>& f, bool above,
                                      int32_t end, int32_t other, double slope) {
  EdgeContinuation c;
  c.above = above;
  const int32_t at = std::clamp(end, 0, kHilbertBodePoints - 1);
  c.bandHz = f[size_t(at)];
  c.bandDb = level[size_t(at)];
  c.slope = slope;
  c.order = slope / (20.0 * std::log10(2.0));
  const double whole = std::round(c.order);
  const int32_t in = above ? -1 : 1;  // a step into the band
  const int32_t inner = at + 2 * in;
  if (!(whole >= 1.0 && std::fabs(c.order - whole) <= 0.01 * whole) ||
      inner < std::max(std::min(at, other), 0) ||
      inner > std::min(std::max(at, other), kHilbertBodePoints - 1))
    return c;
  const double octaves = std::fabs(std::log2(f[size_t(at + in)] / f[size_t(at)]));
  const double s =
      (-3.0 * level[size_t(at)] + 4.0 * level[size_t(at + in)] - level[size_t(inner)]) /
      (2.0 * octaves);
  const double steepest = whole * 20.0 * std::log10(2.0);
  if (!(s > 0.0 && s < steepest)) return c;
  // The Butterworth falls at 6.02 n r / (1 + r), r = (f / corner)^(+-2n), away from the band.
  const double r = std::pow(s / (steepest - s), 0.5 / whole);
  const double corner = above ? c.bandHz / r : c.bandHz * r;
  if (!(std::isfinite(corner) && corner > 0.0)) return c;
  c.order = whole;
  c.cornerHz = corner;
  return c;
}

// The channel's extended target H (the room's curve with the target's shape) as recorded, at the
// range's points, for the judge: its level there as the work grid holds it, and the minimum phase
// of that level computed apart from the Bode integral, from the folded real cepstrum of the level
// on the bins of a 131072-point transform at 48 kHz: in the band the work grid's level (between
// work points a cubic in log f), beyond it the room's roll-offs (ReadEdgeContinuation). The
// transform takes the level less the first-order sections of each roll-off (SectionsDb), which
// fall as the roll-offs do beyond the band, so what it reads stays finite down to 0 Hz and nearly
// level at half the rate, where the bins' spectrum folds back while the room's goes on falling;
// their analog phase is added back. The room is a minimum-phase system recorded by its level
// alone: this is its phase, to the accuracy of the level.
void ReferenceResponse(const std::array<float, kHilbertBodePoints>& level,
                       const std::array<double, kHilbertBodePoints>& f, const ExtendedTarget& band,
                       double hpSlope, double lpSlope, std::vector<std::complex<double>>& out) {
  const int32_t last = kHilbertBodePoints - 1;
  const double step = std::log(f[size_t(last)] / f[0]) / double(last);
  const double df = kRoomSampleRateHz / kReferencePoints;
  const EdgeContinuation bass =
      ReadEdgeContinuation(level, f, false, band.bandFirst, band.bandLast, hpSlope);
  const EdgeContinuation treble =
      ReadEdgeContinuation(level, f, true, band.bandLast, band.bandFirst, lpSlope);
  // The work grid's level, the points beyond the band on the roll-offs.
  std::array<double, kHilbertBodePoints> lv;
  for (int32_t k = 0; k <= last; ++k) {
    const double hz = f[size_t(k)];
    lv[size_t(k)] = bass.Covers(hz)     ? bass.LevelDb(hz)
                    : treble.Covers(hz) ? treble.LevelDb(hz)
                                        : double(level[size_t(k)]);
  }
  const auto levelAt = [&](double hz) {
    if (bass.Covers(hz)) return bass.LevelDb(hz);
    if (treble.Covers(hz)) return treble.LevelDb(hz);
    // A cubic through the four work points around (they are equally spaced in log f), so a
    // narrow mode keeps its peak between them.
    const double u = std::log(hz / f[0]) / step;
    const int32_t k = std::clamp(int32_t(u), 0, last - 1);
    const double t = u - double(k);
    const double p0 = lv[size_t(std::max(k - 1, 0))], p1 = lv[size_t(k)];
    const double p2 = lv[size_t(k) + 1], p3 = lv[size_t(std::min(k + 2, last))];
    return p1 + 0.5 * t * (p2 - p0 + t * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 +
                                          t * (3.0 * (p1 - p2) + p3 - p0)));
  };
  // ln |H| less the sections on every bin (0 Hz read a quarter bin up), even about 0 Hz; back to
  // the cepstrum.
  std::vector<float> x(2 * size_t(kReferencePoints), 0.0f);
  for (int32_t k = 0; k <= kReferencePoints / 2; ++k) {
    const double hz = k == 0 ? 0.25 * df : k * df;
    const double v =
        (levelAt(hz) - bass.SectionsDb(hz) - treble.SectionsDb(hz)) * (std::log(10.0) / 20.0);
    x[2 * size_t(k)] = float(v);
    if (k > 0 && k < kReferencePoints / 2) x[2 * size_t(kReferencePoints - k)] = float(v);
  }
  ComplexFft(2 * kReferencePoints, 1, x.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  // Folded: the causal part doubled, the rest dropped; forward, its imaginary part is the phase.
  for (int32_t n = 1; n < kReferencePoints / 2; ++n) {
    x[2 * size_t(n)] *= 2.0f;
    x[2 * size_t(n) + 1] = 0.0f;
  }
  x[1] = x[size_t(kReferencePoints) + 1] = 0.0f;
  std::fill(x.begin() + kReferencePoints + 2, x.end(), 0.0f);
  ComplexFft(2 * kReferencePoints, -1, x.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  out.assign(kRoomCurvePoints, 0.0);
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
    const double b = FrequencyGrid[j] / df;
    const int32_t k = std::min(int32_t(b), kReferencePoints / 2 - 1);
    const double t = b - double(k);
    const double p0 = x[2 * size_t(k) + 1], p1 = x[2 * size_t(k) + 3];
    const double phase = p0 + t * std::remainder(p1 - p0, kTwoPi) +
                         bass.SectionsPhase(FrequencyGrid[j]) +
                         treble.SectionsPhase(FrequencyGrid[j]);
    out[size_t(j)] =
        std::polar(std::pow(10.0, 0.05 * double(level[size_t(kFirstWorkPoint + j)])), phase);
  }
}

// The highest frequency the judge reads the taps at: 0.98 times half the rate, as the tails keep
// within 0.98 times the range's stop. The taps play nothing above half the rate (a range that
// stops at 50 or 100 kHz reaches beyond it), and at it only a real value.
constexpr double kRoomJudgedTopHz = 0.98 * 0.5 * kRoomSampleRateHz;

// How a channel's taps, cut with `lead`, play against its target at the range's points in its
// band up to kRoomJudgedTopHz: the taps' transform, the lead's and the channel's delays taken
// back, times the room as recorded with the target's shape (`reference`, ReferenceResponse),
// against 1; that is what the taps do to the room, not how near they come to the correction the
// design derived.
FirPlayedMiss JudgeChannelTaps(const float* taps, int32_t lead, double delayMs,
                               const ExtendedTarget& x,
                               const std::vector<std::complex<double>>& reference,
                               const FirLeadSplit& split) {
  FirPlayedMiss miss;
  miss.split = split;
  const int32_t first = std::max(x.bandFirst - kFirstWorkPoint, 0);
  int32_t last = std::min(x.bandLast - kFirstWorkPoint, kRoomCurvePoints - 1);
  while (last >= first && !(FrequencyGrid[last] <= kRoomJudgedTopHz)) --last;
  if (first > last) return miss;
  miss.fromHz = FrequencyGrid[first];
  miss.toHz = FrequencyGrid[last];
  if (reference.size() != size_t(kRoomCurvePoints)) return miss;
  for (int32_t j = first; j <= last; ++j) {
    const double f = FrequencyGrid[j];
    const std::complex<double> got =
        FirTapsResponse(taps, f, kRoomSampleRateHz) * reference[size_t(j)] *
        std::polar(1.0, kTwoPi * f * (double(lead) / kRoomSampleRateHz + delayMs * 0.001));
    if (!(std::abs(got) > 0.0) || !std::isfinite(std::abs(got))) {
      miss.db = 999.0;
      miss.degrees = 180.0;
      return miss;
    }
    miss.db = std::max(miss.db, std::fabs(20.0 * std::log10(std::abs(got))));
    miss.degrees = std::max(miss.degrees, std::fabs(std::arg(got)) * 180.0 / kPi);
  }
  return miss;
}

}  // namespace room_correction_solve

void ResetRoomRipples() {
  static constexpr const char* kCentres[kRoomRipples] = {"100.0", "500.0", "2500.0"};
  for (int32_t n = 0; n < kRoomRipples; ++n) {
    RoomRipple& r = RoomRippleSet.ripple[n];
    std::memset(r.centreText, 0, sizeof r.centreText);
    std::strncpy(r.centreText, kCentres[n], sizeof r.centreText - 1);
    r.qz = 1.0f;
    r.qp = 1.0f;
  }
}

double RoomRippleLevelDb(const RoomRipple& r, double hz) {
  return room_correction_solve::RippleLevelDb(room_correction_solve::Prepare(r), hz);
}

int32_t BuildLeftRoomTarget() {
  return room_correction_solve::BuildTarget(kRoomLeft);
}

int32_t BuildRightRoomTarget() {
  return room_correction_solve::BuildTarget(kRoomRight);
}

int32_t RoomTargetBoosts(int32_t side) {
  using namespace room_correction_solve;
  const RoomCorrectionRecord* r = RoomCorrection;
  if (r == nullptr || (side != kRoomLeft && side != kRoomRight)) return 0;
  const int32_t startCode = FrequencyRangeCodes[0], stopCode = FrequencyRangeCodes[1];
  if (startCode < 0 || startCode > 7 || stopCode < 0 || stopCode > 7) return 0;
  // The channel's correction follows the shape at every frequency it covers: the range's
  // points and the work grid's below the range and up to the top of the played band.
  const TargetShape shape = PrepareShape(*r);
  std::array<double, kHilbertBodePoints> f;
  WorkPointFrequencies(f);
  const int32_t lastRangePoint = kFirstWorkPoint + kRoomCurvePoints - 1;
  for (int32_t k = 0; k < kHilbertBodePoints; ++k) {
    if (k > lastRangePoint && f[size_t(k)] > 0.5 * kRoomSampleRateHz) break;
    // The correction's level from the shape alone is minus the shape's.
    if (-ShapeDb(shape, f[size_t(k)]) > kRoomTargetBoostDb) return 1;
  }
  return 0;
}

int32_t RoomCorrectionFilterLead() {
  return room_correction_solve::g_lead;
}

void BuildRoomCorrectionFilters() {
  using namespace room_correction_solve;
  RoomCorrectionRecord* r = RoomCorrection;
  if (r == nullptr) return;
  const DspBuffers buffers = StoreDspBuffers();
  std::array<ComplexPair, kHilbertBodePoints> c[2];
  std::array<double, kHilbertBodePoints> f;
  WorkPointFrequencies(f);
  constexpr int32_t kPoints = 2 * kRoomDenseBins;
  std::vector<float> impulse[2];
  ExtendedTarget x[2];
  std::vector<std::complex<double>> reference[2];
  for (int32_t side : {kRoomLeft, kRoomRight}) {
    g_miss[side] = FirPlayedMiss{};
    BuildTarget(side, &x[side]);
    ComputeCorrection(*r, side, x[side], f, c[side]);
    {
      std::array<float, kHilbertBodePoints> level;
      std::copy_n(HbtWorkGrid.Row(1), kHilbertBodePoints, level.begin());
      ReferenceResponse(level, f, x[side], r->tails[side].highPassSlope,
                        r->tails[side].lowPassSlope, reference[side]);
    }
    // The EQ blocks: the correction on the range's 750 points.
    float* er = r->Block(side, kRoomEqRe);
    float* ei = r->Block(side, kRoomEqIm);
    for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
      er[j] = c[side][size_t(kFirstWorkPoint + j)].re;
      ei[j] = c[side][size_t(kFirstWorkPoint + j)].im;
    }
    ComplexPair* bins = buffers.driverTransferBins[side];  // slot 1 left, slot 2 right
    if (bins == nullptr) continue;
    std::fill_n(bins, kRoomSpectrumBins, ComplexPair{0.0f, 0.0f});
    CorrectionOntoBins(*r, side, f, c[side], bins);
    // Transformed back at the dense spacing: the correction's impulse over 1.37 s, where the
    // resonances and the return to 0 dB beyond the band have room to die away before they
    // would wrap round; the filter is cut from it.
    std::vector<float>& h = impulse[side];
    h.assign(2 * size_t(kPoints), 0.0f);
    std::copy_n(&bins[0].re, 2 * size_t(kRoomDenseBins + 1), h.begin());
    h[1] = 0.0f;
    h[2 * size_t(kRoomDenseBins) + 1] = 0.0f;
    for (int32_t k = 1; k < kRoomDenseBins; ++k) {
      h[2 * size_t(kPoints - k)] = h[2 * size_t(k)];
      h[2 * size_t(kPoints - k) + 1] = -h[2 * size_t(k) + 1];
    }
    ComplexFft(2 * kPoints, 1, h.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  }
  // Both channels lead by the larger need, so they stay in time with each other. The room's
  // resonances ring longer than half the filter (a Q 5 mode at 60 Hz decays by 1/e in 27 ms,
  // 1270 taps): the taper spans all the taps after the lead, and a lead past 4096 taps is taken
  // only where the ring-out still fits after it.
  const float* const both[2] = {impulse[0].empty() ? nullptr : impulse[0].data(),
                                impulse[1].empty() ? nullptr : impulse[1].data()};
  const FirLeadSplit split = FirLeadSplitForImpulses(both, 2, kPoints, kRoomLeadEnergyShare);
  // Where the taps cannot hold the lead and ring-out the correction needs, the longest lead they
  // take and the one in their middle are cut as well, and the lead whose worse channel misses
  // least is kept.
  std::vector<int32_t> leads{split.lead};
  if (!split.held)
    for (const int32_t more : {std::min(split.neededLead, kFirMaxLeadTaps), kFirTaps / 2})
      if (std::find(leads.begin(), leads.end(), more) == leads.end()) leads.push_back(more);
  const auto score = [](const FirPlayedMiss& m) {
    return std::max(m.db / kFirPlayedMissDb, m.degrees / kFirPlayedMissDegrees);
  };
  std::vector<float> taps[2] = {std::vector<float>(kFirTaps), std::vector<float>(kFirTaps)};
  std::vector<float> best[2];
  double bestScore = std::numeric_limits<double>::infinity();
  int32_t bestLead = split.lead;
  // Each lead is cut two ways, both faded in over the whole lead: plainly (a resonance's ring
  // kept whole to the end fade) and with the taper over all the taps after the lead (a ring
  // longer than the taps smoothed rather than cut, where the plain cut misses); the judge keeps
  // the one that plays the room's target best.
  const FirLeadOnset onset = FirLeadOnset::WholeLead;
  for (const int32_t lead : leads)
    for (const bool plain : {true, false}) {
      // A plain cut that plays its target needs no other.
      if (!plain && bestLead == lead && bestScore <= 1.0) continue;
      FirPlayedMiss miss[2];
      double worst = 0.0;
      for (int32_t side : {kRoomLeft, kRoomRight}) {
        if (impulse[side].empty()) continue;
        const int32_t cut =
            plain ? CutPlainTapsFromImpulse(impulse[side].data(), kPoints, lead, onset,
                                            taps[side].data())
                  : CutTapsFromImpulse(impulse[side].data(), kPoints, lead, onset,
                                       taps[side].data());
        if (cut != 0)
          std::fill(taps[side].begin(), taps[side].end(), 0.0f);  // not finite: silent
        miss[side] = JudgeChannelTaps(taps[side].data(), lead, r->delayMs[side], x[side],
                                      reference[side], split);
        worst = std::max(worst, score(miss[side]));
      }
      if (worst < bestScore || best[0].empty()) {
        bestScore = worst;
        for (int32_t side : {kRoomLeft, kRoomRight}) {
          best[side] = taps[side];
          g_miss[side] = impulse[side].empty() ? FirPlayedMiss{} : miss[side];
        }
        bestLead = lead;
      }
    }
  g_lead = bestLead;
  for (int32_t side : {kRoomLeft, kRoomRight}) {
    if (impulse[side].empty()) continue;
    DesignLinkFromTaps(best[side].data(), side + 1);
    // Where the taps miss, what the channel's correction needs, measured by what plays.
    FirPlayedMiss& miss = g_miss[side];
    if (!DescribeFirPlayedMiss(miss).empty())
      miss.need = MeasureFirTapsNeed(impulse[side].data(), kPoints,
                                     int32_t(std::ceil(miss.fromHz / kRoomDenseBinHz)),
                                     int32_t(std::floor(miss.toHz / kRoomDenseBinHz)));
  }
}

const FirPlayedMiss& RoomCorrectionFilterMiss(int32_t side) {
  static const FirPlayedMiss none;
  return side == kRoomLeft || side == kRoomRight ? room_correction_solve::g_miss[side] : none;
}

std::string RoomCorrectionMissText(int32_t side) {
  const std::string said = DescribeFirPlayedMiss(RoomCorrectionFilterMiss(side));
  if (said.empty()) return said;
  return std::string(side == kRoomLeft ? "Left" : "Right") + " Channel: " + said;
}

std::string RoomRippleCentreTextFault(int32_t n, const std::string& text, double* value) {
  const std::string name = std::string("F").append(std::to_string(n + 1));
  double centre = 0.0;
  std::string fault = ValueTextFault(name.c_str(), text.c_str(), 1.0, 98686.91, "Hz", &centre);
  if (fault.empty() && text.size() >= sizeof RoomRipple::centreText)
    fault = name + " " + text + " Too Long (At Most " +
            std::to_string(sizeof RoomRipple::centreText - 1) + " Characters)";
  if (fault.empty() && value != nullptr) *value = centre;
  return fault;
}

}  // namespace kv
