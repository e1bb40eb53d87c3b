// The knee of a roll-off at the top of a measured level: the fit of
//   a - s log2 f - 10 log10(1 + (f / fc)^(2 n))  or  a - s log2 f - 10 log10((1 - x^2)^2 + (x/Q)^2)
// (a base slope s under an n-th order Butterworth knee at fc, under one second-order section
// of any Q, x = f / fc, or under the fall of an n-th order Bessel low-pass 3 dB down at fc) over
// the octave read last, and the
// lag that continuing the level above its last point by that fit rather than by a straight line
// adds in the band. Below 0.45 x the rate a roll-off's lag is almost linear in frequency, so the
// measured phase cannot tell it from delay; only the level's knee carries it, and most of that
// lag comes from the level beyond the last point read (a 20 kHz fourth-order roll-off read up to
// 0.45 x 44.1 kHz: 0.6 sample more than a straight line at its last slope).
#pragma once

#include <span>

namespace kv {

struct TrebleKnee {
  // Whether the continuation is the model's: the model chosen shows a knee in the level read.
  bool taken = false;
  double order = 0.0;      // n (0: no knee, the base slope alone)
  // 0: a Butterworth knee of order n; -1: a Bessel low-pass of order n; else one second-order
  // section (n 2) of that Q.
  double q = 0.0;
  double cornerHz = 0.0;   // fc
  double baseSlope = 0.0;  // s, dB per octave
  double rmsDb = 0.0;      // the best model's miss over the octave read
  // The lag (samples) that the continuations of the models that hold the level about as well as
  // the best (and show their knee, if any) add over the straight one, least and most. The model
  // chosen is the one nearest the middle. When no model holds the level (within
  // kTrebleKneeFitRmsDb: a breakup's peak, a ripple at the top) the level is continued straight,
  // and the range runs over the continuations held (from one that falls no further to one
  // falling 48 dB per octave from the last point read), the lag the level read cannot rule out;
  // so it does, about the model chosen, when the best misses by more than kTrebleKneeTightRmsDb.
  double lagLeastSamples = 0.0, lagMostSamples = 0.0;
  // A level was read and no model holds it: the range above is the unknown continuation's.
  bool undescribed = false;

  // The chosen model's fall (dB, positive) from `fromHz` to `hz`.
  double FallDb(double fromHz, double hz) const;
};

// A model that misses the level by more than this (rms, dB) is no description of it.
constexpr double kTrebleKneeFitRmsDb = 0.35;
// The knees describe a roll-off of their own shapes within this (rms, dB); a best model that
// misses the level by more leaves room for a steeper or a gentler fall just above the last point
// read, and the lag range runs over the continuations held.
constexpr double kTrebleKneeTightRmsDb = 0.1;
// A knee that bends the level read by less than this (dB) at all of its points is not seen there.
constexpr double kTrebleKneeSeenDb = 0.5;
// Models whose continuations' lags lie further apart than this describe no one roll-off.
constexpr double kTrebleKneeAgreementSamples = 0.5;

// The knee of the level `db` (at `hz`, ascending, the octave read last) continued from `fromHz`
// (its last point read, at or above hz.front()), against the straight continuation falling
// `straightSlope` dB per octave, at the rate `fs`. A level the octave's best model misses by more
// than kTrebleKneeTightRmsDb (a peak or a ripple low in it) is fitted again over its upper half
// octave, and that fit is taken when it holds the level within kTrebleKneeTightRmsDb and its
// continuations agree within kTrebleKneeAgreementSamples. Fewer than 8 points, or an octave not
// spanned, fit nothing.
TrebleKnee FitTrebleKnee(std::span<const float> hz, std::span<const float> db, double fromHz,
                         double straightSlope, double fs);

}  // namespace kv
