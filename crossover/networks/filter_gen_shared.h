// The inputs of the Bessel and Butterworth filter generators as extended precision numbers.
#pragma once

#include "crossover/networks/filter_gen_values.h"

namespace kv::filter_tables {

using Ld = long double;

struct Symbols {
  Ld R, fL, fH, fc, B, wL, wH, Ro, Co;
};

inline Symbols SymbolsOf(const FilterGenInputs& in) {
  Symbols s;
  s.R = in.r_load;
  s.fL = in.f_low;
  s.fH = in.f_high;
  s.fc = in.fc;
  s.B = in.bandwidth;
  s.wL = kGenTwoPi * static_cast<Ld>(in.f_low);
  s.wH = kGenTwoPi * static_cast<Ld>(in.f_high);
  s.Ro = in.ro;
  s.Co = in.co;
  return s;
}

}  // namespace kv::filter_tables
