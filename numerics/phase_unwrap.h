// The running unwrap of a phase curve over neighbouring grid points: a step between
// neighbours larger than the threshold is taken as a wrap and a whole turn is taken out (and
// carried on to every later point). The turn and the threshold are in the curve's own scale:
// 360 degrees, 2 pi radians, or a curve's rounded turn such as 2 pi x 57.288. A threshold of
// half a turn is the one that never mistakes a real step of less than half a turn for a wrap.
#pragma once

#include <cmath>
#include <cstdint>

namespace kv {

template <typename T>
class PhaseUnwrapper {
 public:
  PhaseUnwrapper(T turn, T threshold) : turn_(turn), threshold_(threshold) {}

  // The unwrapped value of the next point from its wrapped value; the first point is taken
  // as it is.
  T operator()(T wrapped) {
    T v = wrapped + offset_;
    if (started_ && std::fabs(previous_ - v) > threshold_) {
      const T turn = previous_ < v ? -turn_ : turn_;
      v += turn;
      offset_ += turn;
    }
    started_ = true;
    previous_ = v;
    return v;
  }

 private:
  T turn_;
  T threshold_;
  T offset_{};
  T previous_{};
  bool started_ = false;
};

// Unwraps n values of `in` into `out` (which may be `in`).
template <typename T, typename V>
void UnwrapPhase(const V* in, int32_t n, T turn, T threshold, V* out) {
  PhaseUnwrapper<T> unwrap(turn, threshold);
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<V>(unwrap(static_cast<T>(in[i])));
}

}  // namespace kv
