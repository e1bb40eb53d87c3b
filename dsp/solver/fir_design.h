// Partitioned FIR filter design: a complex transfer on the 4096 linear bins of
// an 8192-point transform becomes an 8192-tap filter (delayed by 100 samples,
// windowed) held as 8 partition spectra of 2048 bins in FilterPartitionSpectra,
// ready for the partitioned convolution engine. One routine designs a link
// from its spectrum; the digital filter and equalizer route their drivers to
// links through BuildPartitionedFirFilters. The room correction and the
// linearizers, whose corrections reach further back than the taps, transform
// their spectra back more densely, find the lead and ring-out they need
// (FirLeadSplitForImpulse), cut the taps (CutTapsFromImpulse), design the link
// from them (DesignLinkFromTaps) and judge what they play (FirTapsResponse).
//
// Scaling is unity end to end: the inverse 8192-point transform divides by
// 8192, the partition transforms are unscaled and the engine's inverse
// transform divides by 2048, so a flat transfer of 1.0 passes samples through.
// Runs on the user-interface thread, between two blocks of a running stream.
#pragma once

#include <complex>
#include <cstdint>
#include <string>

#include "dsp/solver/dsp_buffers.h"
#include "numerics/solver_kernel.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kFirTaps = 8192;
constexpr int32_t kFirBins = 4096;         // bins 0..4095 of the 8192-point transform
constexpr int32_t kFirRotationTaps = 100;  // the design's delay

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

// The taps the longest lead leaves after the centre: the least ring-out a correction keeps.
constexpr int32_t kFirMinTailTaps = 512;
constexpr int32_t kFirMaxLeadTaps = kFirTaps - kFirMinTailTaps;  // the longest lead a design may take

// The share of a phase correction's energy its lead may leave out before tap 0 (the linearizers).
constexpr double kLeadEnergyShare = 1e-6;

// How a correction's impulse, transformed back from a transfer sampled more densely than the
// filter (`points` complex points interleaved, at least 2 x 8192, the taps in the real parts,
// point points - m being tap -m), shares the 8192 taps: the lead it needs (the fewest taps, from
// 100 in steps of 16, for which its energy before tap -(lead - 32) is at most `share` of the
// whole; up to half the points, past the taps when it reaches that far), the taps after its
// centre its ring-out needs (the fewest, in steps of 16, from 512, for which its energy from half
// of them on is at most `share`: the fall over them has taken half their height there), and the
// lead the design takes: the one needed where both fit in the 8192 taps, else the one that
// leaves the least energy out on both sides together (`held` false).
struct FirLeadSplit {
  int32_t lead = kFirRotationTaps;
  int32_t neededLead = kFirRotationTaps;
  int32_t neededTail = kFirMinTailTaps;
  bool held = true;
};
FirLeadSplit FirLeadSplitForImpulse(const float* x, int32_t points, double share);
// The same for `count` impulses that share one lead (the room correction's two channels): each
// side's need is the larger of theirs, and where the taps cannot hold both the lead leaves the
// least of their shares out, summed. An impulse that is null or silent asks for nothing.
FirLeadSplit FirLeadSplitForImpulses(const float* const* xs, int32_t count, int32_t points,
                                     double share);

// How the taps before the centre fade in: over the first 32 taps (the causal onset) or over the
// whole lead as a raised cosine (pre-ringing faded rather than cut).
enum class FirLeadOnset : int32_t { Taps32 = 0, WholeLead = 1 };

// The 8192 taps cut from a dense impulse (as FirLeadSplitForImpulse reads it): tap n takes the
// real part of point n - lead (circularly), times the onset and window A's fall over all the taps
// after the lead (0 at tap 8192); `lead` is clamped to 100..kFirMaxLeadTaps. Returns 1 (nothing
// written) when a point it reads is not finite or the arguments are unusable.
int32_t CutTapsFromImpulse(const float* x, int32_t points, int32_t lead, FirLeadOnset onset,
                           float* taps);

// The 8192 taps cut plainly from a dense impulse (as CutTapsFromImpulse reads it): tap n takes
// point n - lead times the onset and a fade over the last 256 taps (a raised cosine), and is
// not tapered in between: a correction whose resonances ring for most of the taps plays their
// whole ring as it is. `lead` is clamped to 100..kFirMaxLeadTaps. Returns 1 (nothing written)
// when a point it reads is not finite or the arguments are unusable.
constexpr int32_t kFirEndFadeTaps = 256;
int32_t CutPlainTapsFromImpulse(const float* x, int32_t points, int32_t lead, FirLeadOnset onset,
                                float* taps);

// Link `link`'s 8 partitions from 8192 taps. Returns 0; 1 when a tap is not finite (the link then
// gets 8 zero spectra) or a link or block is missing (nothing written).
int32_t DesignLinkFromTaps(const float* taps, int32_t link);

// As CutTapsFromImpulse with the onset over the whole lead, then DesignLinkFromTaps: for
// corrections whose resonances ring longer than 4096 taps and whose impulse also reaches back
// before tap 0 (the room correction).
int32_t DesignLeadFullLinkFromImpulse(const float* impulse, int32_t points, int32_t lead,
                                      int32_t link);

// The transfer 8192 taps play at f Hz at rate fs (their transform, tap 0 at time 0).
std::complex<double> FirTapsResponse(const float* taps, double f, double fs);

// What a correction needs, measured by what plays: the fewest taps (from 8192, in steps of 1024,
// never more than the impulse the design reads) and the lead with which a plain cut of its
// impulse plays the impulse's own transform within 0.5 dB and 5 degrees. `stated` is false where
// 8192 taps already play it (the taps hold it: a miss has another cause) and where no cut up to
// the whole impulse plays it (no need the taps could be given).
struct FirTapsNeed {
  bool stated = false;
  int32_t taps = 0;
  int32_t lead = 0;
};
// The need of a dense impulse (`points` complex points, a power of two of at least 16384, the
// taps in the real parts, point points - m being tap -m), judged at its transform's bins
// firstBin..lastBin where that lies within 60 dB of its largest there. For a length the lead is
// the one that leaves the least of the impulse's energy out on both sides (in steps of 16, from
// 100, at least 512 taps after it).
FirTapsNeed MeasureFirTapsNeed(const float* x, int32_t points, int32_t firstBin, int32_t lastBin);

// How far taps play from what their design asks, the largest misses in level (dB) and phase
// (degrees) over a band, whether the taps held the correction's lead and ring-out by its energy,
// and what it needs, measured by what plays.
struct FirPlayedMiss {
  double db = 0.0;
  double degrees = 0.0;
  double fromHz = 0.0;
  double toHz = 0.0;
  FirLeadSplit split;
  FirTapsNeed need;
};
// The misses a correction may leave and still be said to play its design.
constexpr double kFirPlayedMissDb = 0.5;
constexpr double kFirPlayedMissDegrees = 5.0;
// What a screen says when taps miss their design beyond 0.5 dB or 5 degrees: "Filter Misses
// The Design By 1.8 dB / 6.8 Deg From 20 Hz To 20 kHz", each figure to two significant figures,
// and where it states a need (FirTapsNeed) "; It Needs 14244 Taps (Lead 13732), The Filter
// Has 8192"; empty when it plays within both.
std::string DescribeFirPlayedMiss(const FirPlayedMiss& miss);
// A miss to two significant figures: "0.55", "3.2", "25".
std::string FirMissFigure(double v);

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
