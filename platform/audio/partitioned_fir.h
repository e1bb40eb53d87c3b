// Long FIR filtering one block at a time by uniformly partitioned fast
// convolution (overlap-save): the taps are cut into partitions of one block,
// each partition's spectrum is kept, and each new block of input meets every
// partition in the frequency domain. A block of L outputs then costs two
// transforms of 2L points and one product per partition and bin, instead of
// L times the full number of taps. The result equals the direct sum
// y[n] = sum_k h[k] x[n - k] to the rounding of the transforms.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace plat::audio {

class PartitionedFir {
 public:
  // `taps` (h[0] first) filtered in blocks of `block` samples, a power of two.
  PartitionedFir(const std::vector<double>& taps, uint32_t block);

  uint32_t block() const { return block_; }

  // The next `block()` outputs for the next `block()` inputs; the filter's
  // past inputs are zero before the first call.
  void Filter(const double* in, double* out);

 private:
  using Complex = std::complex<double>;
  void Transform(Complex* a, bool inverse) const;

  uint32_t block_;
  uint32_t points_;        // 2 * block_
  uint32_t partitions_;
  std::vector<Complex> twiddles_;         // e^(-2 pi i k / points), k < points / 2
  std::vector<uint32_t> reversed_;        // bit-reversed index of each point
  std::vector<Complex> partitionSpectra_; // partitions_ x points_
  std::vector<Complex> inputSpectra_;     // the last partitions_ input windows, a ring
  uint32_t newest_ = 0;                   // the ring's newest window
  std::vector<double> previous_;          // the block before the newest
  std::vector<Complex> sum_;
};

}  // namespace plat::audio
