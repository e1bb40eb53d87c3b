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

// The block's samples as floats, times the side's polarity, into points
// 0..1023 of the input blocks; the input peaks.
void Deinterleave(const uint8_t* frames, bool wide, ConvolverSource source, const DspBuffers& b) {
  const float sign[2] = {SignOf(Preferences.referenceChannelSign),
                         SignOf(Preferences.dataChannelSign)};
  float* peaks = PartitionedConvolver.peaks;
  for (int32_t j = 0; j < kConvolverFrames; ++j) {
    int32_t x[2];
    if (wide && source == ConvolverSource::WavFile) {
      x[0] = FromPacked24(frames + 6 * j);
      x[1] = FromPacked24(frames + 6 * j + 3);
    } else if (wide) {
      x[0] = From24In32(Read32(frames + 8 * j));
      x[1] = From24In32(Read32(frames + 8 * j + 4));
    } else {
      x[0] = Read16(frames + 4 * j);
      x[1] = Read16(frames + 4 * j + 2);
    }
    for (int32_t s = 0; s < kConvolverSides; ++s) {
      const float v = sign[s] * float(x[s]);
      b.inputBlock[s][2 * j] = v;
      b.inputBlock[s][2 * j + 1] = 0.0f;
      peaks[s] = std::max(peaks[s], std::fabs(v));
    }
  }
}

// Y = sum over p of X[n - p] H[p], accumulated in double, stored as float.
void ProductSum(float* const* history, float* const* partitions, float* y) {
  static std::array<double, kConvolverFloats> acc;
  acc.fill(0.0);
  for (int32_t p = 0; p < kFirPartitions; ++p) {
    const float* x = history[p];
    const float* h = partitions[p];
    for (int32_t i = 0; i < kConvolverFloats; i += 2) {
      const double xr = x[i], xi = x[i + 1], hr = h[i], hi = h[i + 1];
      acc[size_t(i)] += xr * hr - xi * hi;
      acc[size_t(i) + 1] += xr * hi + xi * hr;
    }
  }
  for (int32_t i = 0; i < kConvolverFloats; ++i) y[i] = float(acc[size_t(i)]);
}

// A float sample as the stream's integer: not finite gives 0, the clamp comes
// before the truncation so that no conversion leaves the integer's range.
int32_t ToSample(float v, bool wide) {
  if (!std::isfinite(v)) return 0;
  const float limit = wide ? kLimit24 : kLimit16;
  const int32_t s = int32_t(std::clamp(v, -limit, limit));
  return wide ? s * 256 : s;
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
    for (const auto& side : b.outputSpectra)
      for (float* p : side) std::fill_n(p, kSpectrumBlockFloats, 0.0f);
    for (float* t : b.overlapTails) std::fill_n(t, kConvolverFrames, 0.0f);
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
  int32_t* ip = SharedFftWorkAreas.ip;
  float* w = SharedFftWorkAreas.w;

  e.peaks[0] = e.peaks[1] = 0.0f;
  Deinterleave(frames, wide, plan.source, b);
  PaintMeter(plan.inputMeter, wide ? kInputMeterScale24 : kMeterScale16);
  for (float* in : b.inputBlock) {
    std::fill(in + 2 * kConvolverFrames, in + kConvolverFloats, 0.0f);
    ComplexFft(kConvolverFloats, -1, in, ip, w);
  }
  // The history moves by copying, oldest first; the new spectrum becomes X[n].
  for (int32_t s = 0; s < kConvolverSides; ++s) {
    float* const* h = b.inputHistory[s];
    for (int32_t age = kFirPartitions - 1; age > 0; --age)
      std::copy_n(h[age - 1], kConvolverFloats, h[age]);
    std::copy_n(b.inputBlock[s], kConvolverFloats, h[0]);
  }

  const int32_t channels = plan.Channels();
  for (int32_t c = 0; c < channels; ++c) {
    const ChannelRoute r = RouteOf(plan, c);
    float* y = b.outputSpectra[r.side][r.slot];
    if (plan.passThrough != 0) {
      const float* x = b.inputHistory[r.side][0];
      for (int32_t i = 0; i < kConvolverFloats; ++i) y[i] = x[i] * plan.passThroughFactor;
    } else {
      ProductSum(b.inputHistory[r.side], b.filterPartitionSpectra[r.link - 1], y);
    }
  }
  for (int32_t c = 0; c < channels; ++c) {
    const ChannelRoute r = RouteOf(plan, c);
    ComplexFft(kConvolverFloats, 1, b.outputSpectra[r.side][r.slot], ip, w);
  }

  // Overlap-add, volume, clamp and truncation, frame by frame.
  e.peaks[0] = e.peaks[1] = 0.0f;
  const float volume = VolumeFactor(plan.volumePosition);
  float* y[kOverlapTails];
  int32_t side[kOverlapTails];
  for (int32_t c = 0; c < channels; ++c) {
    const ChannelRoute r = RouteOf(plan, c);
    y[c] = b.outputSpectra[r.side][r.slot];
    side[c] = r.side;
  }
  for (int32_t j = 0; j < kConvolverFrames; ++j) {
    for (int32_t c = 0; c < channels; ++c) {
      float* tail = b.overlapTails[c];
      const float v = (y[c][2 * j] + tail[j]) * volume;
      tail[j] = y[c][2 * (j + kConvolverFrames)];
      const int32_t s = ToSample(v, wide);
      const size_t at = size_t(j) * size_t(channels) + size_t(c);
      if (wide) {
        std::memcpy(b.outputBlock + 4 * at, &s, 4);
      } else {
        const int16_t s16 = int16_t(s);
        std::memcpy(b.outputBlock + 2 * at, &s16, 2);
      }
      e.peaks[side[c]] = std::max(e.peaks[side[c]], std::fabs(float(s)));
    }
  }

  if (plan.output == ConvolverOutput::Queued) {
    for (int32_t c = 0; c < channels; ++c) {
      int32_t* slot = b.QueueSlot(ConvolverQueueOfChannel(plan, c), e.queuedBlocks);
      for (int32_t j = 0; j < kConvolverFrames; ++j) {
        const size_t at = size_t(j) * size_t(channels) + size_t(c);
        if (wide) {
          slot[j] = Read32(b.outputBlock + 4 * at);
        } else {
          slot[j] = Read16(b.outputBlock + 2 * at);
        }
      }
    }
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
