// The fills of the equalizer's boost limit: an excess inside the band (a notch's inverse) held
// where it is by a cut of the Q-parametric family, not rolled off at an end of the band.
#pragma once

#include <complex>
#include <cstdint>

#include "dsp/solver/equalizer_solve.h"

namespace kv {

// The fill's cut at f Hz: the Q-parametric section of `db` (below 0) at fc with quality q,
// (1 - x^2 + j x / q) / (1 - x^2 + j x / (q r^2)), x = f / fc, r = 10^(db / 40).
std::complex<double> BoostFillValue(double f, double fc, double db, double q);

// Fills every excess of the transfer `e` on the 750 points of FrequencyGrid inside the band (a
// run of |E| over `hold` an octave and more from either end of the grid), each held at `hold`
// by the narrowest cut that does, into `limit` (its fills, and limited where one was placed);
// E is cut in place. A run no fill holds is left as it is, to the roll-offs.
void FillInBandExcesses(ComplexPair* e, double hold, EqualizerBoostLimit& limit);

}  // namespace kv
