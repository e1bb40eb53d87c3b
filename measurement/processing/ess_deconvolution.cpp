#include "measurement/processing/ess_deconvolution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "measurement/processing/ess_sweep.h"
#include "numerics/fft.h"
#include "platform/memory.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kChannelClear = 536000;
constexpr int32_t kChannelValues = 1072000;
constexpr int32_t kEssDeconvolutionHarmonicStart = 52;
constexpr int32_t kBlockFrames = int32_t(kEssCaptureBlockBytes / 8);
// An SPL run's capture words (32-bit) to impulse units: the 16-bit scale
// (1/65,536) times two, the scale of the MLS page's impulses, so that the
// same signal at the same level reads the same on both pages. The inverse
// filter is normalised to the sweep's peak, so a loop of gain 1 leaves an
// impulse of twice the played peak on the 16-bit scale.
constexpr double kEssSplCaptureScale = 2.0 / 65536.0;

int32_t Word(const uint8_t* capture, int32_t frame, int32_t channel) {
  if (frame < 0 || frame >= kBlockFrames) return 0;
  int32_t v;
  std::memcpy(&v, capture + 8 * size_t(frame) + 4 * size_t(channel), 4);
  return v;
}

// Index (in floats) of the first largest magnitude among the first 10,000.
// The products are kept without the inverse transform's 1/N; every read takes
// the factor as the transform would have applied it (the same floats).
int32_t PeakIndex(const float* product, float factor) {
  int32_t best = 0;
  float m = -1.0f;
  for (int32_t i = 0; i < kEssPeakSearchFloats; ++i) {
    const float a = std::fabs(factor * product[i]);
    if (a > m) {
      m = a;
      best = i;
    }
  }
  return best;
}

// Index (in floats) of the largest magnitude of the whole product of P points.
int32_t LargestIndex(const float* product, int32_t points) {
  int32_t best = 0;
  float m = -1.0f;
  for (int32_t i = 0; i < 2 * points; ++i)
    if (std::fabs(product[i]) > m) {
      m = std::fabs(product[i]);
      best = i;
    }
  return best;
}

// One channel's faded spectrum from the capture over P points; returns the
// largest magnitude of its real components.
float FadedChannel(const uint8_t* capture, int32_t channel, int32_t frameOffset, double factor,
                   int32_t rateIndex, int32_t points, float* spectrum) {
  int32_t fadeLength = 0;
  const double* fade = EssSecondFadeInTable(rateIndex, &fadeLength);
  const int32_t faded = std::min(fadeLength, points);
  float peak = 0.0f;
  for (int32_t i = 0; i < faded; ++i) {
    const float v = float(Word(capture, i + frameOffset, channel) * fade[i] * factor);
    spectrum[2 * size_t(i)] = v;
    spectrum[2 * size_t(i) + 1] = 0.0f;
    peak = std::max(peak, std::fabs(v));
  }
  // Past the fade the envelope is 1.
  for (int32_t i = faded; i < points; ++i) {
    const float v = float(Word(capture, i + frameOffset, channel) * factor);
    spectrum[2 * size_t(i)] = v;
    spectrum[2 * size_t(i) + 1] = 0.0f;
    peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

// The product's inverse transform, left without its factor (returned).
float Convolve(float* spectrum, const float* inverse, float* product, int32_t points) {
  const int32_t floats = 2 * points;
  ComplexFft(floats, -1, spectrum, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  for (int32_t k = 0; k < floats; k += 2) {
    const float a = spectrum[k], bb = spectrum[k + 1];
    const float c = inverse[k], d = inverse[k + 1];
    product[k] = a * c - bb * d;
    product[k + 1] = a * d + bb * c;
  }
  ComplexFftInverseUnscaled(floats, product);
  return static_cast<float>(2.0 / floats);
}

// channel[k] = scale x product[peak - 18 + 2 (k - 51)] for k = 51 .. 2P - 1,
// zero where the read falls outside the transform. Returns the largest
// magnitude written below `measured` (the rest of the array is not looked at).
float Align(const float* product, float factor, int32_t points, int32_t peak, float scale,
            float* channel, int32_t measured) {
  const int32_t floats = 2 * points;
  const int32_t end = std::min(floats, kChannelValues);
  // The first k whose read is at or after index 0, and the last before 2P;
  // zeros before and after them.
  int32_t k = 51;
  int64_t at = int64_t(peak) - 18;
  if (at < 0) {
    const int32_t skip = int32_t((-at + 1) / 2);
    k += skip;
    at += 2 * int64_t(skip);
  }
  std::fill_n(channel, std::min(k, end), 0.0f);
  float largest = 0.0f;
  for (; k < end && at < floats; ++k, at += 2) {
    const float v = scale * (factor * product[at]);
    channel[k] = v;
    if (k < measured) largest = std::max(largest, std::fabs(v));
  }
  if (k < end) std::fill(channel + k, channel + end, 0.0f);
  return largest;
}

// The frame's real samples product[2 i], i in [from, to), times `factor`,
// turned by `angle`: every positive frequency times exp(j angle), every
// negative one times exp(-j angle). The segment is padded to at least twice
// its length so that what the turn spreads past its ends does not wrap onto
// it.
std::vector<float> TurnedSegment(const float* product, float factor, int32_t from, int32_t to,
                                 double angle) {
  const int32_t length = to - from;
  int32_t points = 4;
  while (points < 2 * length) points *= 2;
  std::vector<float> a(2 * size_t(points), 0.0f);
  for (int32_t i = 0; i < length; ++i) a[2 * size_t(i)] = factor * product[2 * size_t(from + i)];
  ComplexFft(2 * points, -1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  const float c = float(std::cos(angle)), s = float(std::sin(angle));
  a[0] *= c;
  a[1] *= c;
  a[size_t(points)] *= c;
  a[size_t(points) + 1] *= c;
  for (int32_t k = 1; k < points / 2; ++k) {
    // exp(j angle) at bin k, exp(-j angle) at its mirror N - k.
    float* p = &a[2 * size_t(k)];
    float* m = &a[2 * size_t(points - k)];
    const float pr = p[0], pi = p[1], mr = m[0], mi = m[1];
    p[0] = pr * c - pi * s;
    p[1] = pr * s + pi * c;
    m[0] = mr * c + mi * s;
    m[1] = mi * c - mr * s;
  }
  ComplexFft(2 * points, 1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  std::vector<float> out(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) out[size_t(i)] = a[2 * size_t(i)];
  return out;
}

// Cuts the impulses of harmonics 2..7 out of the measurement product; false
// (nothing cut) when two of them lie closer than the window.
//
// Harmonic k of the sweep is the sweep advanced by its lead with its phase
// turned by (k - 1) C (C the sweep's phase constant), and a power of a sine
// holds its k-th harmonic turned by a further (k - 1) pi/2: what the inverse
// filter makes of it is the harmonic's impulse turned by -(k - 1) (C + pi/2).
// A turned impulse is not compact: its quadrature part decays as 1/t on both
// sides, and the half ahead of the cut would be lost with the low frequencies
// it carries. Each harmonic's part of the frame, from halfway to the next
// harmonic's impulse to the start of the cut before it, is turned back before
// its cut is taken; levels do not change under a turn, and the phases come
// out against the sine's own harmonics.
bool CutHarmonics(float* product, float factor, int32_t points, int32_t inPeak,
                  const EssDeconvolutionOptions& o, float* const* harmonics) {
  const int32_t floats = 2 * points;
  int32_t prev = 0;
  int32_t dist[7];
  for (int32_t k = 2; k <= 7; ++k) {
    dist[k - 2] = EssHarmonicDistance(k, o.rateIndex, o.lengthIndex, inPeak);
    if (dist[k - 2] - prev < o.windowWidth || dist[k - 2] > floats) return false;
    prev = dist[k - 2];
  }
  dist[6] = std::min(EssHarmonicDistance(8, o.rateIndex, o.lengthIndex, inPeak), floats);
  const double c = EssSweepPhaseConstant(kEssStartFrequency, EssStopFrequency(o.rateIndex),
                                         o.rateIndex, o.lengthIndex);
  // The cuts' starts (in samples); the first cut runs to the frame's end.
  int32_t start[7];
  for (int32_t j = 0; j < 7; ++j) start[j] = (floats - dist[j]) / 2;
  std::vector<float> turned[6];
  int32_t from[6];
  for (int32_t j = 0; j < 6; ++j) {
    const int32_t end = j == 0 ? points : start[j - 1];
    from[j] = std::max(0, (start[j] + start[j + 1]) / 2);
    const double angle = (j + 1) * (c + M_PI / 2.0);
    turned[j] = TurnedSegment(product, factor, from[j], end, angle);
  }
  for (int32_t j = 0; j < 6; ++j) {
    float* h = harmonics[j];
    const int32_t end = j == 0 ? points : start[j - 1];
    int32_t m = kEssDeconvolutionHarmonicStart;
    for (int32_t i = start[j]; i < points && m < kChannelValues; ++i, ++m)
      h[m] = i < end ? turned[j][size_t(i - from[j])] : 0.0f;
  }
  std::fill(product + 2 * size_t(start[5]), product + floats, 0.0f);
  return true;
}

// Blocks aligned for the vector units the transforms use, zero-filled.
struct FreeBlock {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Block = std::unique_ptr<T[], FreeBlock>;

// What the inverse filter in the blocks was built from: a generated sweep,
// the rate of its fade-in, P and the run kind. A run whose sweep copy holds
// the same generated sweep finds its filter ready.
struct InverseFilterKey {
  EssSweepKey sweep;
  int32_t rateIndex = -1;
  int32_t points = 0;
  bool impedanceRun = false;

  bool operator==(const InverseFilterKey&) const = default;
};

struct WorkBlocks {
  Block<uint8_t> play;
  Block<float> sweepCopy, inverse, refSpectrum, inSpectrum, refProduct, inProduct;
  bool inverseBuilt = false;
  InverseFilterKey inverseKey;
};
WorkBlocks g_blocks;

// The inverse filter for this run in b.inverse: kept from the last run when
// both are the blocks' own arrays and the copy holds the same generated
// sweep, else built. False for a silent sweep.
bool PrepareInverseFilter(const EssBlocks& b, int32_t rateIndex, int32_t points, bool zin) {
  InverseFilterKey key;
  key.rateIndex = rateIndex;
  key.points = points;
  key.impedanceRun = zin;
  const bool generated = GeneratedSweepIn(b.sweepCopy, &key.sweep);
  const bool own = b.inverse == g_blocks.inverse.get() && b.sweepCopy == g_blocks.sweepCopy.get();
  if (own && generated && g_blocks.inverseBuilt && g_blocks.inverseKey == key) return true;
  const bool built = BuildEssInverseFilter(b.sweepCopy, b.inverse, rateIndex, points, zin);
  if (own) {
    g_blocks.inverseBuilt = built && generated;
    g_blocks.inverseKey = key;
  }
  return built;
}

template <typename T>
Block<T> Take(size_t count) {
  if (FailEssWorkBlocksForTest) return nullptr;
  const size_t bytes = (count * sizeof(T) + 63) / 64 * 64;
  void* p = std::aligned_alloc(64, bytes);
  // A fresh block of this size is untouched memory: clearing drops its pages
  // rather than writing a hundred megabytes the run may never read.
  if (p != nullptr) plat::ZeroBlock(p, bytes);
  return Block<T>(static_cast<T*>(p));
}

}  // namespace

bool AllocateEssWorkBlocks() {
  if (EssWorkBlocksAllocated()) return true;
  WorkBlocks w;
  w.play = Take<uint8_t>(kEssPlayBytes);
  w.sweepCopy = Take<float>(kEssSpectrumFloats);
  w.inverse = Take<float>(kEssSpectrumFloats);
  w.refSpectrum = Take<float>(kEssCaptureSpectrumFloats);
  w.inSpectrum = Take<float>(kEssCaptureSpectrumFloats);
  w.refProduct = Take<float>(kEssSpectrumFloats);
  w.inProduct = Take<float>(kEssSpectrumFloats);
  if (!w.play || !w.sweepCopy || !w.inverse || !w.refSpectrum || !w.inSpectrum || !w.refProduct ||
      !w.inProduct)
    return false;
  ForgetGeneratedSweep();
  g_blocks = std::move(w);
  return true;
}

void FreeEssWorkBlocks() {
  ForgetGeneratedSweep();
  g_blocks = WorkBlocks{};
}

bool EssWorkBlocksAllocated() {
  return g_blocks.play != nullptr;
}

EssBlocks StoreEssBlocks() {
  EssBlocks b;
  b.play = g_blocks.play.get();
  b.sweepCopy = g_blocks.sweepCopy.get();
  b.inverse = g_blocks.inverse.get();
  b.refSpectrum = g_blocks.refSpectrum.get();
  b.inSpectrum = g_blocks.inSpectrum.get();
  b.refProduct = g_blocks.refProduct.get();
  b.inProduct = g_blocks.inProduct.get();
  b.capture = EssCaptureBuffer;
  b.ref = ImpulseRefChannel;
  b.in = ImpulseInChannel;
  b.harmonics = EssHarmonicArrays;
  return b;
}

void WidenEssCapture(uint8_t* capture) {
  // From the end, so no sample is overwritten before it is read.
  for (int32_t s = 2 * kEssCaptureFrames - 1; s >= 0; --s) {
    int16_t v;
    std::memcpy(&v, capture + 2 * size_t(s), 2);
    const int32_t w = int32_t(uint32_t(int32_t(v)) << 16);
    std::memcpy(capture + 4 * size_t(s), &w, 4);
  }
  std::memset(capture + 8 * size_t(kEssCaptureFrames), 0,
              kEssCaptureBytes - 8 * size_t(kEssCaptureFrames));
}

void SwapEssCaptureChannels(uint8_t* capture) {
  for (int32_t f = 0; f < kEssCaptureFrames; ++f) {
    uint8_t t[4];
    std::memcpy(t, capture + 8 * size_t(f), 4);
    std::memmove(capture + 8 * size_t(f), capture + 8 * size_t(f) + 4, 4);
    std::memcpy(capture + 8 * size_t(f) + 4, t, 4);
  }
}

EssLevels ScaleEssCapture(const uint8_t* capture, bool impedanceRun, float refGain, float inGain,
                          float* ref, float* in) {
  std::fill_n(ref, kChannelClear, 0.0f);
  std::fill_n(in, kChannelClear, 0.0f);
  EssLevels peaks;
  for (int32_t f = 0; f < kEssCaptureFrames && f < kChannelValues; ++f) {
    const int32_t l = Word(capture, f, 0);
    const int32_t r = Word(capture, f, 1);
    const float a = impedanceRun ? float(l / 41000.0) : float((l >> 8) / 205.0);
    const float c = impedanceRun ? float(r / 41000.0) : float((r >> 8) / 205.0);
    ref[f] = refGain * a;
    in[f] = inGain * c;
    peaks.ref = std::max(peaks.ref, std::fabs(a));
    peaks.in = std::max(peaks.in, std::fabs(c));
  }
  return peaks;
}

int32_t EssHarmonicDistance(int32_t k, int32_t rateIndex, int32_t lengthIndex, int32_t inPeak) {
  const float fs = float(EssRateHz(rateIndex));
  const float t = float(EssLengthFactor(lengthIndex)) * 65536.0f / fs;
  const double ls = std::log(double(EssStopFrequency(rateIndex)) / double(kEssStartFrequency));
  const int32_t shift = int32_t(std::log(double(k)) / ls * double(t) * double(fs));
  return (rateIndex == 2 ? 4 : 2) * shift - inPeak + 30;
}

EssDeconvolutionResult DeconvolveEssCapture(const EssDeconvolutionOptions& o, const EssBlocks& b) {
  EssDeconvolutionResult r;
  const bool zin = o.kind == EssRunKind::Impedance;
  const int32_t points = EssDeconvolutionPoints(o.rateIndex, o.lengthIndex);
  const size_t floats = 2 * size_t(points);
  // Reference channel.
  const double refFactor = zin ? 1.0 : kEssSplCaptureScale;
  const float refPeak =
      FadedChannel(b.capture, 0, 0, refFactor, o.rateIndex, points, b.refSpectrum);
  r.inverseFilter = PrepareInverseFilter(b, o.rateIndex, points, zin);
  if (!r.inverseFilter) {  // a silent sweep: no impulse, no flag
    std::fill_n(b.ref, floats, 0.0f);
    std::fill_n(b.in, floats, 0.0f);
    return r;
  }
  // An SPL run measures a channel however quiet, as the MLS page does: one that carries
  // anything at all has an impulse (the run refuses a capture without a signal before this).
  const bool refPassed = zin ? refPeak > 67108864.0f : refPeak > 0.0f;
  const float factor = Convolve(b.refSpectrum, b.inverse, b.refProduct, points);
  r.refPeakIndex = PeakIndex(b.refProduct, factor);
  r.refFlag = refPassed ? std::max(r.refPeakIndex, 1) : 0;
  const float scale = zin ? 0.25f : 1.0f;
  Align(b.refProduct, factor, points, r.refPeakIndex, scale, b.ref, 0);

  // Measurement channel, `delayValues / 2` frames later.
  const int32_t delay = std::clamp(o.delayValues, 0, kEssMaxDelayValues);
  const double inFactor = zin ? 1.0 : o.inGain * kEssSplCaptureScale;
  const float inPeak =
      FadedChannel(b.capture, 1, delay / 2, inFactor, o.rateIndex, points, b.inSpectrum);
  const bool inPassed = zin ? inPeak > 4194304.0f : inPeak > 0.0f;
  Convolve(b.inSpectrum, b.inverse, b.inProduct, points);
  r.inPeakIndex = PeakIndex(b.inProduct, factor);
  r.inFlag = inPassed ? std::max(r.inPeakIndex, 1) : 0;
  {
    int32_t lag = (LargestIndex(b.inProduct, points) - LargestIndex(b.refProduct, points)) / 2;
    if (lag > points / 2) lag -= points;
    if (lag < -points / 2) lag += points;
    r.lagFrames = lag;
  }
  if (o.harmonics && !zin && b.harmonics != nullptr) {
    if (CutHarmonics(b.inProduct, factor, points, r.inPeakIndex, o, b.harmonics))
      r.harmonicsCut = 1;
    else
      r.harmonicWindowTooWide = true;
  }
  // The plot scale: the largest |In| over the first 1,048,576 samples, the
  // aligned impulse and whatever lies beyond it.
  constexpr int32_t kScaleSamples = 1048576;
  const float aligned =
      Align(b.inProduct, factor, points, r.refPeakIndex, scale, b.in, kScaleSamples);
  const int32_t beyond = std::min(2 * points, kChannelValues);
  const float rest =
      beyond < kScaleSamples ? LargestMagnitude(b.in + beyond, kScaleSamples - beyond, 1) : 0.0f;
  r.inImpulseMaximum = std::max(0.01f, std::max(aligned, rest));
  return r;
}

}  // namespace kv
