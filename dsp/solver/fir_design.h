// Partitioned FIR filter design: a complex transfer on the 4096 linear bins of
// an 8192-point transform becomes an 8192-tap filter (delayed by 100 samples,
// windowed) held as 8 partition spectra of 2048 bins in FilterPartitionSpectra,
// ready for the partitioned convolution engine. One routine designs a link
// from its spectrum; the digital filter and equalizer route their drivers to
// links through BuildPartitionedFirFilters, the room correction and the
// linearizers call DesignLinkPartitions with their own spectra.
//
// Scaling is unity end to end: the inverse 8192-point transform divides by
// 8192, the partition transforms are unscaled and the engine's inverse
// transform divides by 2048, so a flat transfer of 1.0 passes samples through.
// Runs on the user-interface thread, between two blocks of a running stream.
#pragma once

#include <cstdint>

#include "dsp/solver/dsp_buffers.h"
#include "numerics/solver_kernel.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kFirTaps = 8192;
constexpr int32_t kFirBins = 4096;         // bins 0..4095 of the 8192-point transform
constexpr int32_t kFirRotationTaps = 100;  // the design's delay
constexpr int32_t kFirMaxLeadTaps = 4096;  // the longest lead a design may take

enum class FirWindowSet : int32_t {
  // Window A falls from 0.99994 at tap 0 to 0 at tap 4096 (zero beyond);
  // window B fades the first 32 taps in. For transfers with their own delay.
  Causal = 0,
  // Window A rises from 0 at tap 0 to its top in the middle and falls to 0 at
  // tap 8191, symmetric about tap 4095; window B is 1. For linear-phase
  // (magnitude-only) transfers delayed into the middle of the span.
  Centred = 1,
  // As Causal with window A's fall over all 8192 taps (0 at tap 8192): for transfers whose
  // impulse rings long, as a bass correction's does.
  CausalFull = 2,
};

enum class SpectrumCompletion : int32_t {
  // Bin 8192 - k takes the conjugate of bin k (k = 1..4095), bin 4096 is 0:
  // a real filter with the transfer given.
  Hermitian = 0,
  // Bins 4096..8191 stay 0 and only the real parts become taps: the filter's
  // gain is one half at every bin but 0 Hz.
  OneSided = 1,
};

// The two windows of a set, 8192 taps each, computed once per set (cosines in
// double, stored as float) and kept apart from the measurement screens' blocks.
struct FirWindowTables {
  const float* a = nullptr;  // taper window (FirTaperWindow)
  const float* b = nullptr;  // onset window (FirOnsetWindow)
};
FirWindowTables FirWindows(FirWindowSet set);

// Designs link `link` (1..4) of FilterPartitionSpectra from `spectrum`
// (bins 0..4095): completion, inverse 8192-point transform, rotation by 100
// taps, both windows, 8 partitions of 1024 real taps zero-padded to 2048
// points and transformed forward. FirWorkBuffer holds the impulse response
// afterwards. `spectrum` may lie in FirWorkBuffer's own first 4096 points.
// Returns 0; 1 when the spectrum holds a value that is not finite (the link
// then gets 8 zero spectra, so its output is silent) or a link or block is
// missing (nothing written).
int32_t DesignLinkPartitions(const ComplexPair* spectrum, SpectrumCompletion completion,
                             FirWindowSet windows, int32_t link);

// A transfer on the 750 points of `grid` (Hz, rising) onto linear bins of `df` Hz: bin k
// takes it at its own frequency k df, linear between the grid points around it, from the
// first bin at or above grid[0] up to the last below grid[749] (and below `binLimit`); the
// bins below grid[0] continue from there by the first bin-to-bin difference over
// grid[0] / df. The bins at or above grid[749] are not written.
void InterpolateGridOntoFirBins(const ComplexPair* transfer, const float* grid, double df,
                                ComplexPair* bins, int32_t binLimit);

// The 8192 real taps DesignLinkPartitions makes of `spectrum` (bins 0..4095) into `taps`,
// without writing any link: what a link designed from it plays. Returns 1 (nothing written)
// for a spectrum holding a value that is not finite.
int32_t DesignFirTaps(const ComplexPair* spectrum, SpectrumCompletion completion,
                      FirWindowSet windows, float* taps);

// As DesignFirTaps and DesignLinkPartitions with the full-length causal set, window A's fall
// starting at tap `fallStart` (clamped to 0..kFirTaps / 2) and running over the taps after it
// (0 at tap 8192): for a transfer that holds a delay of its own, whose impulse starts that many
// taps late and is not to be faded for it. `fallStart` 0 is the full-length causal set itself.
int32_t DesignFullTapsFallingFrom(const ComplexPair* spectrum, int32_t fallStart, float* taps);
int32_t DesignFullLinkFallingFrom(const ComplexPair* spectrum, int32_t fallStart, int32_t link);

// As DesignLinkPartitions with the causal set, rotated by `lead` taps (clamped to
// 100..kFirMaxLeadTaps) and window A's 4096-tap fall starting at tap `lead` instead of tap 0:
// for transfers whose impulse reaches further back in time than 100 taps (a phase inverse of
// low sections). The filter then delays by `lead` taps.
int32_t DesignLeadLinkPartitions(const ComplexPair* spectrum, SpectrumCompletion completion,
                                 int32_t lead, int32_t link);

// The lead a spectrum (bins 0..4095, either completion) needs: the fewest taps, from 100 in
// steps of 16, for which the energy of its impulse before tap -(lead - 32) (what the onset and
// the cut would take) is at most 1e-6 of the whole; kFirMaxLeadTaps when none is.
int32_t FirLeadFor(const ComplexPair* spectrum);

// The share of a filter's energy FirLeadFor's lead may leave out before tap 0.
constexpr double kLeadEnergyShare = 1e-6;

// The lead of a transformed-back transfer: `x` holds `points` complex points (interleaved, the
// taps in the real parts, point points - m being tap -m), at least 8192; as FirLeadFor with
// `share` of the energy left out.
int32_t FirLeadForImpulse(const float* x, int32_t points, double share);

// As DesignLeadLinkPartitions, but from a transformed-back transfer sampled more densely than
// 8192 points, for corrections whose resonances ring longer than 4096 taps and whose impulse
// also reaches back before tap 0 (the room correction): tap n takes the real part of point
// n - lead (circularly) of the `points` complex points of `impulse` (at least 8192), times
// window A's fall over all the taps after the lead (0 at tap 8192) and a raised-cosine onset
// over the whole lead (the pre-ringing fades in rather than being cut). Returns 0; 1 when a
// tap is not finite (the link then gets 8 zero spectra) or a link or block is missing
// (nothing written).
int32_t DesignLeadFullLinkFromImpulse(const float* impulse, int32_t points, int32_t lead,
                                      int32_t link);

// The four links from DriverTransferBins of drivers 1..4: a driver belongs
// to link L only when its entry of `links` equals L exactly (so 0, 2.5, 5, -1
// or NaN route it nowhere); when several drivers name a link, the
// highest-numbered of them alone defines it. A link no driver names gets 8 zero
// spectra. `centred` non-zero takes the centred window set, 0 the causal one;
// `context` (the caller's dialog, or null) has no effect. Returns 0; 1 when a
// link's transfer held a value that is not finite (that link is silent).
int32_t BuildPartitionedFirFilters(plat::Hwnd context, int32_t centred,
                                   const float links[kFirLinks]);
// As above with the window set named.
int32_t BuildPartitionedFirFiltersWith(FirWindowSet windows, const float links[kFirLinks]);
// As above with the full-length causal set, driver d's taps falling from tap fallStarts[d - 1]
// (DesignFullLinkFallingFrom).
int32_t BuildFullFiltersFallingFrom(const float links[kFirLinks],
                                    const int32_t fallStarts[kFirLinks]);

}  // namespace kv
