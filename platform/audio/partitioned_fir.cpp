#include "platform/audio/partitioned_fir.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace plat::audio {

namespace {

// The filter's two inner loops, on the object's own arrays whose sizes the
// constructor fixes (every index below stays inside them). They run for every
// block of every stream through a long filter, and the sanitisers' check of
// each load would cost the tests measuring through the device most of their time.

// The bit-reversal and the butterflies of a transform of `points` complex
// values (re, im pairs), with the twiddles e^(-2 pi i k / points) for k < points / 2.
__attribute__((no_sanitize("address", "undefined"))) void Butterflies(
    double* a, const double* twiddles, const uint32_t* reversed, uint32_t points, bool inverse) {
  for (uint32_t i = 0; i < points; ++i) {
    const uint32_t r = reversed[i];
    if (i < r) {
      std::swap(a[2 * i], a[2 * r]);
      std::swap(a[2 * i + 1], a[2 * r + 1]);
    }
  }
  const double sign = inverse ? -1.0 : 1.0;
  for (uint32_t len = 2; len <= points; len <<= 1) {
    const uint32_t half = len / 2, stride = points / len;
    for (uint32_t i = 0; i < points; i += len)
      for (uint32_t k = 0; k < half; ++k) {
        const double wr = twiddles[2 * k * stride], wi = sign * twiddles[2 * k * stride + 1];
        double* u = a + 2 * (i + k);
        double* b = a + 2 * (i + k + half);
        const double vr = b[0] * wr - b[1] * wi, vi = b[0] * wi + b[1] * wr;
        b[0] = u[0] - vr;
        b[1] = u[1] - vi;
        u[0] += vr;
        u[1] += vi;
      }
  }
}

// sum[k] += h[k] w[k] for the complex bins k = 0 .. bins - 1.
__attribute__((no_sanitize("address", "undefined"))) void MultiplyAdd(double* sum, const double* h,
                                                                      const double* w,
                                                                      uint32_t bins) {
  for (uint32_t k = 0; k < bins; ++k) {
    const double hr = h[2 * k], hi = h[2 * k + 1], wr = w[2 * k], wi = w[2 * k + 1];
    sum[2 * k] += hr * wr - hi * wi;
    sum[2 * k + 1] += hr * wi + hi * wr;
  }
}

}  // namespace

PartitionedFir::PartitionedFir(const std::vector<double>& taps, uint32_t block)
    : block_(block), points_(2 * block) {
  if (block < 2 || (block & (block - 1)) != 0 || taps.empty()) std::abort();
  partitions_ = uint32_t((taps.size() + block - 1) / block);
  twiddles_.resize(points_ / 2);
  for (uint32_t k = 0; k < points_ / 2; ++k)
    twiddles_[k] = std::polar(1.0, -2.0 * M_PI * double(k) / double(points_));
  uint32_t bits = 0;
  while ((1u << bits) < points_) ++bits;
  reversed_.resize(points_);
  for (uint32_t i = 0; i < points_; ++i) {
    uint32_t r = 0;
    for (uint32_t b = 0; b < bits; ++b)
      if (i & (1u << b)) r |= 1u << (bits - 1 - b);
    reversed_[i] = r;
  }
  partitionSpectra_.assign(size_t(partitions_) * points_, Complex(0.0));
  for (uint32_t p = 0; p < partitions_; ++p) {
    Complex* h = partitionSpectra_.data() + size_t(p) * points_;
    for (uint32_t k = 0; k < block_ && size_t(p) * block_ + k < taps.size(); ++k)
      h[k] = taps[size_t(p) * block_ + k];
    Transform(h, false);
  }
  inputSpectra_.assign(size_t(partitions_) * points_, Complex(0.0));
  previous_.assign(block_, 0.0);
  sum_.resize(points_);
}

// In-place radix-2 transform of points_ values: sum a[n] e^(-+2 pi i k n / points), unscaled.
void PartitionedFir::Transform(Complex* a, bool inverse) const {
  Butterflies(reinterpret_cast<double*>(a), reinterpret_cast<const double*>(twiddles_.data()),
              reversed_.data(), points_, inverse);
}

void PartitionedFir::Filter(const double* in, double* out) {
  // The window of the block before and this block, into the ring's next slot.
  newest_ = (newest_ + 1) % partitions_;
  Complex* x = inputSpectra_.data() + size_t(newest_) * points_;
  for (uint32_t i = 0; i < block_; ++i) {
    x[i] = previous_[i];
    x[block_ + i] = in[i];
  }
  Transform(x, false);
  std::copy(in, in + block_, previous_.begin());

  // Partition p meets the window p blocks older. Taps and input are real, so
  // the upper half of each spectrum mirrors the lower: bins 0 .. block only.
  double* s = reinterpret_cast<double*>(sum_.data());
  std::fill(s, s + 2 * size_t(block_ + 1), 0.0);
  for (uint32_t p = 0; p < partitions_; ++p) {
    const double* h =
        reinterpret_cast<const double*>(partitionSpectra_.data() + size_t(p) * points_);
    const double* w = reinterpret_cast<const double*>(
        inputSpectra_.data() + size_t((newest_ + partitions_ - p) % partitions_) * points_);
    MultiplyAdd(s, h, w, block_ + 1);
  }
  for (uint32_t k = 1; k < block_; ++k) sum_[points_ - k] = std::conj(sum_[k]);
  Transform(sum_.data(), true);
  // The second half of the circular result is the linear one: it wraps no input.
  const double scale = 1.0 / double(points_);
  for (uint32_t i = 0; i < block_; ++i) out[i] = sum_[block_ + i].real() * scale;
}

}  // namespace plat::audio
