// Reading a tone's power where it falls between bins. A block of N frames under a window,
// zero-padded to a transform of twice its length, spreads a sine over its window's main lobe;
// summed over the lobe, the sine's bin powers are the same wherever it lies between bins (the
// padded transform's bins sample the lobe evenly whatever the offset), which its peak bin is
// not: that bin loses up to the window's scalloping at half a bin. The two analysers read each
// component, fundamental, harmonic or product, with these functions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv {

// The sum of power(b) over the bins b within halfWidth bins of `centre` (a bin number, not
// necessarily whole), bins 0..last.
template <class BinPower>
double MainLobeSum(BinPower power, double centre, double halfWidth, int32_t last) {
  const int32_t lo = std::max(int32_t(std::ceil(centre - halfWidth)), 0);
  const int32_t hi = std::min(int32_t(std::floor(centre + halfWidth)), last);
  double sum = 0.0;
  for (int32_t b = lo; b <= hi; ++b) sum += power(b);
  return sum;
}

// The frequency, in bins, of the tone whose lobe holds bin `peak`: the power-weighted mean bin
// over its lobe, taken again over the lobe around the first mean. The padded transform makes
// the mean of a whole lobe fall on the tone's own frequency. The peak itself when the lobe holds
// no power.
template <class BinPower>
double LobeCentre(BinPower power, int32_t peak, double halfWidth, int32_t last) {
  double centre = peak;
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t lo = std::max(int32_t(std::ceil(centre - halfWidth)), 0);
    const int32_t hi = std::min(int32_t(std::floor(centre + halfWidth)), last);
    double sum = 0.0, moment = 0.0;
    for (int32_t b = lo; b <= hi; ++b) {
      const double p = power(b);
      sum += p;
      moment += p * b;
    }
    if (!(sum > 0.0)) return peak;
    centre = moment / sum;
  }
  return centre;
}

}  // namespace kv
