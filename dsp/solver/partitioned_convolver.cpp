// The partitioned convolution engine: reset, one block, and the playback
// side's drain of the output queues.
#include "dsp/solver/partitioned_convolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numerics/fft.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/vector_clones.h"
#include "platform/draw.h"
#include "store/preferences.h"

namespace kv {

PartitionedConvolverState PartitionedConvolver;

namespace {

constexpr float kLimit24 = 8388607.0f;
constexpr float kLimit16 = 32767.0f;

// Side (0 left, 1 right) and link slot (0-based) of stream channel c.
struct ChannelRoute {
  int32_t side = 0;
  int32_t slot = 0;  // output spectrum and queue within the side
  int32_t link = 1;  // the filter's link
};

ChannelRoute RouteOf(const ConvolverPlan& plan, int32_t c) {
  if (plan.filters == ConvolverFilters::EveryLink) {
    const int32_t w = std::clamp(plan.ways, 2, kFirLinks);
    const int32_t side = c < w ? 0 : 1;
    const int32_t slot = c - side * w;
    return {side, slot, slot + 1};
  }
  const int32_t side = c;
  const int32_t link = plan.filters == ConvolverFilters::Link1LeftLink2Right
                           ? side + 1
                           : std::clamp(plan.link, 1, kFirLinks);
  return {side, 0, link};
}

float SignOf(int32_t sign) {
  return sign == -1 ? -1.0f : 1.0f;
}

int32_t Read32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

int16_t Read16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// A 24-bit sample in the upper bits of a 32-bit word, divided by 256 toward zero.
int32_t From24In32(int32_t word) {
  return word / 256;
}

int32_t FromPacked24(const uint8_t* p) {
  const uint32_t word = uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24;
  return From24In32(int32_t(word));
}

// The transforms run between these, aligned for the library's widest vectors: each side's new
// block and its spectrum (then copied into its history slot), one channel's product sum and
// its output signal.
alignas(64) float g_inputBlock[kConvolverSides][kConvolverPoints];
alignas(64) float g_inputSpectrum[kHalfSpectrumFloats + 14];
alignas(64) float g_productSum[kHalfSpectrumFloats + 14];
alignas(64) float g_outputSignal[kConvolverPoints];

// History slot (0..7) of the spectrum `age` blocks old.
int32_t HistorySlot(int32_t age) {
  return (PartitionedConvolver.newestHistory + age) % kFirPartitions;
}

// The block's samples as floats, times the side's polarity, into reals
// 0..1023 of each side's input transform (reals 1024..2049 zero, the
// transform's padding); the input peaks.
void Deinterleave(const uint8_t* frames, bool wide, ConvolverSource source) {
  const float sign[2] = {SignOf(Preferences.referenceChannelSign),
                         SignOf(Preferences.dataChannelSign)};
  float* __restrict left = g_inputBlock[0];
  float* __restrict right = g_inputBlock[1];
  if (wide && source == ConvolverSource::WavFile) {
    for (int32_t j = 0; j < kConvolverFrames; ++j) {
      left[j] = sign[0] * float(FromPacked24(frames + 6 * j));
      right[j] = sign[1] * float(FromPacked24(frames + 6 * j + 3));
    }
  } else if (wide) {
    for (int32_t j = 0; j < kConvolverFrames; ++j) {
      left[j] = sign[0] * float(From24In32(Read32(frames + 8 * j)));
      right[j] = sign[1] * float(From24In32(Read32(frames + 8 * j + 4)));
    }
  } else {
    for (int32_t j = 0; j < kConvolverFrames; ++j) {
      left[j] = sign[0] * float(Read16(frames + 4 * j));
      right[j] = sign[1] * float(Read16(frames + 4 * j + 2));
    }
  }
  float* peaks = PartitionedConvolver.peaks;
  for (int32_t s = 0; s < kConvolverSides; ++s) {
    float* in = g_inputBlock[s];
    float peak = peaks[s];
    for (int32_t j = 0; j < kConvolverFrames; ++j) peak = std::max(peak, std::fabs(in[j]));
    peaks[s] = peak;
    std::fill(in + kConvolverFrames, in + kConvolverPoints, 0.0f);
  }
}

// The product sum works on four bins (eight floats) at a time, each bin's sum kept in a register
// over the partitions; both clones do the same products and sums in the same order (no fused
// multiply-add), so they give the same floats as the plain loop over partitions.
using ProductLane = float __attribute__((vector_size(32)));

// Y = sum over p of X[n - p] H[p] over the half spectrum (bins 0..1024; the
// other half is their mirror, since input and taps are real), the sum taken
// in the order of p, each bin's product (xr hr - xi hi, xr hi + xi hr) formed
// before it is added.
KV_AVX2_CLONES void ProductSum(float* const* history, float* const* partitions,
                                  float* __restrict y) {
  const float* x[kFirPartitions];
  const float* h[kFirPartitions];
  for (int32_t p = 0; p < kFirPartitions; ++p) {
    x[p] = history[HistorySlot(p)];
    h[p] = partitions[p];
  }
  // x hr + swap(x) hi x (-1, +1): (xr hr - xi hi, xi hr + xr hi) per bin.
  constexpr ProductLane kSigns = {-1, 1, -1, 1, -1, 1, -1, 1};
  constexpr int32_t kLaneFloats = 8;
  constexpr int32_t kLaneEnd = kHalfSpectrumFloats / kLaneFloats * kLaneFloats;
  for (int32_t i = 0; i < kLaneEnd; i += kLaneFloats) {
    ProductLane sum = {};
    for (int32_t p = 0; p < kFirPartitions; ++p) {
      ProductLane a, b;
      std::memcpy(&a, x[p] + i, sizeof a);
      std::memcpy(&b, h[p] + i, sizeof b);
      const ProductLane product = a * KV_SHUFFLE(b, 0, 0, 2, 2, 4, 4, 6, 6) +
                                  KV_SHUFFLE(a, 1, 0, 3, 2, 5, 4, 7, 6) *
                                      KV_SHUFFLE(b, 1, 1, 3, 3, 5, 5, 7, 7) * kSigns;
      sum = p == 0 ? product : sum + product;
    }
    std::memcpy(y + i, &sum, sizeof sum);
  }
  for (int32_t i = kLaneEnd; i < kHalfSpectrumFloats; i += 2) {
    for (int32_t p = 0; p < kFirPartitions; ++p) {
      const float re = x[p][i] * h[p][i] - x[p][i + 1] * h[p][i + 1];
      const float im = x[p][i] * h[p][i + 1] + x[p][i + 1] * h[p][i];
      y[i] = p == 0 ? re : y[i] + re;
      y[i + 1] = p == 0 ? im : y[i + 1] + im;
    }
  }
}

// One channel's output: the inverse transform `out` (2048 reals, unscaled) overlap-added, (out[j]
// / 2048 + tail[j]) x volume, and the new tail out[1024 + j] / 2048 kept; then the floats as
// the stream's integers: not a number gives 0, the clamp comes before the truncation so that no
// conversion leaves the integer's range (an infinity is clamped); 24-bit samples shifted into
// the upper bits. Returns the largest magnitude of the samples.
KV_AVX2_CLONES int32_t OverlapAddToSamples(const float* __restrict out, float* __restrict tail,
                                             float volume, bool wide, int32_t* __restrict samples) {
  constexpr float kInverseScale = 1.0f / float(kConvolverPoints);
  const float limit = wide ? kLimit24 : kLimit16;
  const int32_t scale = wide ? 256 : 1;
  int32_t peak = 0;
  for (int32_t j = 0; j < kConvolverFrames; ++j) {
    const float v = (kInverseScale * out[j] + tail[j]) * volume;
    tail[j] = kInverseScale * out[j + kConvolverFrames];
    const float x = v == v ? v : 0.0f;
    const float c = x < -limit ? -limit : (x > limit ? limit : x);
    const int32_t sample = int32_t(c) * scale;
    samples[j] = sample;
    peak = std::max(peak, sample < 0 ? -sample : sample);
  }
  return peak;
}

void DrawReadout(const ConvolverPlan& plan) {
  if (plan.readoutWindow == nullptr || !plat::IsWindow(plan.readoutWindow)) return;
  const PartitionedConvolverState& e = PartitionedConvolver;
  char text[96];
  std::snprintf(text, sizeof text, kConvolverReadoutFormat, e.blockCounter, e.queuedBlocks,
                e.outputStarted);
  std::strncat(text, "       ", sizeof text - std::strlen(text) - 1);
  if (plat::Dc* dc = plat::GetDc(plan.readoutWindow)) {
    dc->TextOut(plan.readoutAt.x, plan.readoutAt.y, text);
    plat::ReleaseDc(plan.readoutWindow, dc);
  }
}

void PaintMeter(plat::Hwnd meter, float scale) {
  if (meter == nullptr) return;
  PaintLevelMeter(meter, PartitionedConvolver.peaks[0] * scale,
                  PartitionedConvolver.peaks[1] * scale);
}

}  // namespace

int32_t ConvolverPlan::Channels() const {
  return filters == ConvolverFilters::EveryLink ? 2 * std::clamp(ways, 2, kFirLinks) : 2;
}

bool ConvolverPlan::Wide() const {
  return wordLength >= 0 ? wordLength != 0 : Preferences.sampleWidth != 0;
}

float VolumeFactor(int32_t position) {
  return float(double(position) * 0.02);
}

int32_t ConvolverQueueOfChannel(const ConvolverPlan& plan, int32_t channel) {
  const ChannelRoute r = RouteOf(plan, channel);
  return r.side * kOutputLinkSlots + r.slot;
}

void ResetConvolver(ConvolverResetStep step) {
  const DspBuffers b = StoreDspBuffers();
  if (!b.Complete()) return;
  PartitionedConvolverState& e = PartitionedConvolver;
  if (step == ConvolverResetStep::BeforeDevices) {
    std::memset(b.outputBlock, 0, kOutputBlockBytes);
    std::memset(b.captureCopy, 0, kCaptureCopyBytes);
    std::memset(b.wavPacked24, 0, kWavPacked24Bytes);
    std::fill_n(g_productSum, sizeof g_productSum / sizeof(float), 0.0f);
    std::fill_n(g_outputSignal, kConvolverPoints, 0.0f);
    for (const auto& side : b.inputHistory)
      for (float* p : side) std::fill_n(p, kConvolverFloats, 0.0f);
    for (float* t : b.overlapTails) std::fill_n(t, kConvolverFrames, 0.0f);
    e.newestHistory = 0;
    return;
  }
  std::fill_n(b.outputBlockQueue, size_t(kQueueCount) * kQueueSlots * kConvolverFrames, 0);
  e.queuedBlocks = 0;
  e.outputStarted = 0;
  e.blockCounter = 0;
}

void ConvolveBlock(const uint8_t* frames, const ConvolverPlan& plan) {
  const DspBuffers b = StoreDspBuffers();
  if (frames == nullptr || !b.Complete()) return;
  PartitionedConvolverState& e = PartitionedConvolver;
  const bool wide = plan.Wide();

  // The oldest spectrum's slot takes the new one: X[n - 7] leaves the history.
  e.newestHistory = HistorySlot(kFirPartitions - 1);
  e.peaks[0] = e.peaks[1] = 0.0f;
  Deinterleave(frames, wide, plan.source);
  PaintMeter(plan.inputMeter, wide ? kInputMeterScale24 : kMeterScale16);
  for (int32_t s = 0; s < kConvolverSides; ++s) {
    RealFftForward(kConvolverPoints, g_inputBlock[s], g_inputSpectrum);
    std::copy_n(g_inputSpectrum, kHalfSpectrumFloats, b.inputHistory[s][e.newestHistory]);
  }

  // Per channel: the product sum (or the pass-through), the inverse transform, then the
  // overlap-add with the inverse's 1/2048, volume, clamp and truncation into the channel's
  // place in the interleaved block (and its queue slot).
  e.peaks[0] = e.peaks[1] = 0.0f;
  const float volume = VolumeFactor(plan.volumePosition);
  const bool queued = plan.output == ConvolverOutput::Queued;
  const int32_t channels = plan.Channels();
  float* y = g_productSum;
  alignas(64) int32_t samples[kConvolverFrames];
  for (int32_t c = 0; c < channels; ++c) {
    const ChannelRoute r = RouteOf(plan, c);
    if (plan.passThrough != 0) {
      const float* x = b.inputHistory[r.side][e.newestHistory];
      for (int32_t i = 0; i < kHalfSpectrumFloats; ++i) y[i] = x[i] * plan.passThroughFactor;
    } else {
      ProductSum(b.inputHistory[r.side], b.filterPartitionSpectra[r.link - 1], y);
    }
    RealFftInverseUnscaled(kConvolverPoints, y, g_outputSignal);
    const int32_t peak = OverlapAddToSamples(g_outputSignal, b.overlapTails[c], volume, wide, samples);
    e.peaks[r.side] = std::max(e.peaks[r.side], float(peak));
    // The block's interleaved frames: the store hands the block out as untyped memory of the
    // words' alignment.
    if (wide) {
      int32_t* frame = reinterpret_cast<int32_t*>(b.outputBlock) + c;
      for (int32_t j = 0; j < kConvolverFrames; ++j) frame[size_t(j) * size_t(channels)] = samples[j];
    } else {
      int16_t* frame = reinterpret_cast<int16_t*>(b.outputBlock) + c;
      for (int32_t j = 0; j < kConvolverFrames; ++j)
        frame[size_t(j) * size_t(channels)] = int16_t(samples[j]);
    }
    if (queued)
      std::copy_n(samples, kConvolverFrames,
                  b.QueueSlot(ConvolverQueueOfChannel(plan, c), e.queuedBlocks));
  }

  if (queued) {
    e.queuedBlocks += 1;
    if (e.queuedBlocks > kQueueSlots - 1) e.queuedBlocks = 0;
    if (e.queuedBlocks > 0 && e.outputStarted == 0) e.outputStarted = 1;
    e.blockCounter += 1;
    DrawReadout(plan);
  }
  PaintMeter(plan.outputMeter, wide ? kOutputMeterScale24 : kMeterScale16);
}

void DrainOutputQueue(plat::WaveHeader& header, const ConvolverPlan& plan) {
  PartitionedConvolverState& e = PartitionedConvolver;
  const DspBuffers b = StoreDspBuffers();
  if (e.outputStarted != 1 || !b.Complete()) return;
  const bool wide = plan.Wide();
  const int32_t channels = plan.Channels();
  const size_t bytes = wide ? 4 : 2;
  const size_t room = header.data == nullptr ? 0 : header.bufferLength;
  for (int32_t j = 0; j < kConvolverFrames; ++j) {
    for (int32_t c = 0; c < channels; ++c) {
      const size_t at = (size_t(j) * size_t(channels) + size_t(c)) * bytes;
      if (at + bytes > room) break;
      const int32_t s = b.QueueSlot(ConvolverQueueOfChannel(plan, c), 0)[j];
      if (wide) {
        std::memcpy(header.data + at, &s, 4);
      } else {
        const int16_t s16 = int16_t(s);
        std::memcpy(header.data + at, &s16, 2);
      }
    }
  }
  for (int32_t c = 0; c < channels; ++c) {
    const int32_t q = ConvolverQueueOfChannel(plan, c);
    for (int32_t s = 0; s < kQueueSlots - 1; ++s)
      std::copy_n(b.QueueSlot(q, s + 1), kConvolverFrames, b.QueueSlot(q, s));
    std::fill_n(b.QueueSlot(q, kQueueSlots - 1), kConvolverFrames, 0);
  }
  if (e.queuedBlocks >= 1) e.queuedBlocks -= 1;
}

}  // namespace kv
