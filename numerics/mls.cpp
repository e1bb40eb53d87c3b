// Maximum-length sequence generation, permutation tables, play buffers and
// the fast Hadamard transform. The shift register is an unsigned word: only
// its low `order` bits matter, the rest are shifted out harmlessly.
#include "numerics/mls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "numerics/fft.h"
#include "numerics/signals.h"
#include "numerics/vector_clones.h"

namespace kv {
namespace {

int32_t Length(int32_t order) {
  return (int32_t{1} << order) - 1;
}

bool OrderSupported(int32_t order) {
  return order >= kMlsMinOrder && order <= kMlsMaxOrder;
}

size_t BitWords(int32_t length) {
  return (static_cast<size_t>(length) + 31) / 32;
}

int32_t TapCount(int32_t order) {
  int32_t count = 0;
  for (int32_t tap : kMlsTapTable[order - 1]) {
    if (tap < 0) break;
    ++count;
  }
  return count;
}

class BitReader {
 public:
  BitReader(std::span<const int32_t> bits, int32_t length) : bits_(bits), length_(length) {}
  // Bit at position j, taken modulo L (j may be negative, down to -L).
  uint32_t operator()(int32_t j) const {
    if (j < 0) j += length_;
    if (j >= length_) j -= length_;
    return (static_cast<uint32_t>(bits_[static_cast<size_t>(j) / 32]) >> (j % 32)) & 1u;
  }

 private:
  std::span<const int32_t> bits_;
  int32_t length_;
};

bool BuffersFit(int32_t order, const MlsBuffers& b) {
  const int32_t length = Length(order);
  return b.bitArray.size() >= BitWords(length) && b.inputTags.size() >= size_t(length) &&
         b.outputTags.size() >= size_t(length);
}

void WriteTitle(int32_t order, std::span<char> title) {
  if (title.empty()) return;
  const auto& taps = kMlsTapTable[order - 1];
  std::snprintf(title.data(), title.size(), "MLS %d,  Taps [ %d,%d,%d,%d ],  Length = %d   ",
                TapCount(order), taps[0], taps[1], taps[2], taps[3], Length(order));
}

// Input tags: the tag of position i is the order-bit number whose most
// significant bit is sequence bit i and whose least significant bit is bit
// i - order + 1, i.e. the register state at i. Output tags: the linear form
// that gives bit (k - i) from the state at k, assembled from the positions
// where the state is a single set bit.
void BuildTags(int32_t order, const MlsBuffers& b) {
  const int32_t length = Length(order);
  const BitReader bit(b.bitArray, length);
  std::fill_n(b.inputTags.begin(), std::min(b.inputTags.size(), kMlsTableClearCount), 0);
  std::fill_n(b.outputTags.begin(), std::min(b.outputTags.size(), kMlsTableClearCount), 0);

  for (int32_t f = 0; f < order; ++f) {
    const int32_t mask = int32_t{1} << (order - 1 - f);
    for (int32_t i = 0; i < length; ++i)
      if (bit(i - f)) b.inputTags[size_t(i)] |= mask;
  }

  const uint32_t all = static_cast<uint32_t>(length);
  uint32_t found = 0;
  for (int32_t j = 0; j < length && found != all; ++j) {
    int32_t ones = 0;
    int32_t offset = 0;
    for (int32_t f = 0; f < order && ones < 2; ++f) {
      if (bit(j - f)) {
        ++ones;
        offset = f;
      }
    }
    if (ones != 1 || (found >> offset) & 1u) continue;
    const int32_t mask = int32_t{1} << (order - 1 - offset);
    for (int32_t i = 0; i < length; ++i)
      if (bit(j - i)) b.outputTags[size_t(i)] |= mask;
    found |= 1u << offset;
  }
}

// First sample value of the period: the lead-in text, kept inside the buffer
// so that the whole period fits behind it. -1 when the period does not fit.
int64_t LeadIn(const MlsSignalSettings& s, std::span<const std::byte> play, int32_t order) {
  const int64_t capacity = static_cast<int64_t>(SampleCapacity(play, s.sampleFormat));
  const int64_t values = 2 * static_cast<int64_t>(Length(order));
  if (capacity < values) return -1;
  return std::clamp<int64_t>(TextToInt(s.leadInText), 0, capacity - values);
}

double PlainAmplitude(const MlsSignalSettings& s) {
  return IsPcm16(s.sampleFormat) ? kPcm16PerLevel * s.outputLevel
                                 : kPcm24PerLevel * kPcm24ContainerShift * s.outputLevel;
}

double PreEmphasisScale(const MlsSignalSettings& s) {
  return IsPcm16(s.sampleFormat) ? kPcm16PerLevel * s.outputLevel
                                 : kPcm24PerLevel * s.outputLevel * kPcm24ContainerShift;
}

void ClearPlay(std::span<std::byte> play, size_t bytes) {
  std::fill_n(play.begin(), std::min(play.size(), bytes), std::byte{0});
}

void PutFrame(const MlsSignalSettings& s, std::span<std::byte> play, int64_t lead, int32_t j,
              double left, double right) {
  const size_t index = static_cast<size_t>(lead + 2 * int64_t{j});
  StoreSample(play, s.sampleFormat, index, left);
  StoreSample(play, s.sampleFormat, index + 1, right);
}

double PlainSample(uint32_t bit, double amplitude) {
  return bit ? -amplitude : amplitude;
}

bool PreEmphasisFits(int32_t order, const PreEmphasisBuffers& w) {
  const size_t n = size_t{1} << order;
  return w.hadamard.size() >= n && w.spectrumH.size() >= 2 * n && w.spectrumX.size() >= 2 * n &&
         w.spectrumY.size() >= 2 * n && w.refChannel.size() >= n - 1 && w.fftIp && w.fftW &&
         2 * n <= static_cast<size_t>(kFftMaxFloats);
}

// One period of the sequence filtered by the high-pass into refChannel.
void FilterPeriod(int32_t order, double corner, const MlsSignalSettings& s, const MlsBuffers& b,
                  const PreEmphasisBuffers& w) {
  const int32_t n = int32_t{1} << order;
  const int32_t length = n - 1;
  const double rate = TextToDouble(s.sampleRateText);
  const double df = rate / n;
  const float cornerAngular = static_cast<float>(2.0 * std::numbers::pi * corner);
  for (int32_t k = 0; k < n; ++k) {
    const float v = static_cast<float>(2.0 * std::numbers::pi * k * df) / cornerAngular;
    const double v2 = double{v} * v;
    w.spectrumH[2 * size_t(k)] = static_cast<float>(v2 / (1.0 + v2));
    w.spectrumH[2 * size_t(k) + 1] = static_cast<float>(v / (1.0 + v2));
  }

  // The spectrum of an impulse, high-passed over the positive-frequency bins
  // only: the real component of its inverse is the (real) filter's impulse response
  // times 1.97 / 2.
  std::fill_n(w.spectrumX.begin(), 2 * size_t(n), 0.0f);
  std::fill_n(w.spectrumY.begin(), 2 * size_t(n), 0.0f);
  w.spectrumX[0] = kPreEmphasisImpulse;
  ComplexFft(2 * n, -1, w.spectrumX.data(), w.fftIp, w.fftW);
  for (int32_t i = 0; i < length; i += 2) {
    const float hr = w.spectrumH[size_t(i)], hi = w.spectrumH[size_t(i) + 1];
    const float xr = w.spectrumX[size_t(i)], xi = w.spectrumX[size_t(i) + 1];
    w.spectrumY[size_t(i)] = hr * xr - hi * xi;
    w.spectrumY[size_t(i) + 1] = hr * xi + hi * xr;
  }
  ComplexFft(2 * n, +1, w.spectrumY.data(), w.fftIp, w.fftW);

  // Convolve circularly with the sequence: correlating the time-reversed
  // response with the sequence and reversing the result.
  const std::span<float> r = w.refChannel;
  for (int32_t i = 0; i < length; ++i) r[size_t(length - 1 - i)] = w.spectrumY[2 * size_t(i)];
  for (int32_t i = 0; i < length; ++i) w.hadamard[size_t(b.inputTags[size_t(i)])] = r[size_t(i)];
  w.hadamard[0] = 0.0f;
  FastHadamardTransform(n, w.hadamard);
  for (int32_t i = 0; i < length; ++i)
    r[size_t(length - 1 - i)] = w.hadamard[size_t(b.outputTags[size_t(i)])];
}

}  // namespace

int32_t GenerateMlsBits(int32_t order, std::span<int32_t> bits) {
  if (!OrderSupported(order)) return 1;
  const int32_t length = Length(order);
  if (bits.size() < BitWords(length)) return 1;
  std::fill_n(bits.begin(), std::min(bits.size(), kMlsTableClearCount), 0);

  const auto& row = kMlsTapTable[order - 1];
  const int32_t taps = TapCount(order);
  uint32_t state = 1;
  for (int32_t j = 0; j < length; ++j) {
    uint32_t b = 0;
    for (int32_t t = 0; t < taps; ++t) b ^= (state >> row[t]) & 1u;
    state = 2u * state + b;
    int32_t& word = bits[size_t(j) / 32];
    word = static_cast<int32_t>(static_cast<uint32_t>(word) | b << (j % 32));
  }
  return 0;
}

int32_t GenerateMlsSequence(int32_t order, const MlsSignalSettings& settings,
                            const MlsBuffers& buffers) {
  if (!OrderSupported(order) || !BuffersFit(order, buffers)) return 1;
  const int64_t lead = LeadIn(settings, buffers.playBuffer, order);
  if (lead < 0) return 1;

  GenerateMlsBits(order, buffers.bitArray);
  WriteTitle(order, buffers.title);
  ClearPlay(buffers.playBuffer, kMlsPlayClearBytes);
  BuildTags(order, buffers);

  const int32_t length = Length(order);
  const BitReader bit(buffers.bitArray, length);
  const double amplitude = PlainAmplitude(settings);
  for (int32_t j = 0; j < length; ++j) {
    const double v = PlainSample(bit(j), amplitude);
    PutFrame(settings, buffers.playBuffer, lead, j, v, v);
  }
  return 0;
}

int32_t GeneratePreEmphasisedMls(int32_t order, const MlsSignalSettings& settings,
                                 const MlsBuffers& buffers, const PreEmphasisBuffers& work) {
  if (!OrderSupported(order) || !BuffersFit(order, buffers)) return 1;
  const double corner = TextToDouble(settings.preEmphasisCornerText);
  if (corner > 0.0 && !PreEmphasisFits(order, work)) return 1;
  const int64_t lead = LeadIn(settings, buffers.playBuffer, order);
  if (lead < 0) return 1;

  GenerateMlsBits(order, buffers.bitArray);
  WriteTitle(order, buffers.title);
  BuildTags(order, buffers);
  // The lead-in is silent even when it reaches beyond the cleared part.
  ClearPlay(buffers.playBuffer, std::max(kPreEmphasisPlayClearBytes,
                                         size_t(lead) * SampleBytes(settings.sampleFormat)));

  const int32_t length = Length(order);
  const BitReader bit(buffers.bitArray, length);
  const double amplitude = PlainAmplitude(settings);
  if (corner > 0.0) {
    FilterPeriod(order, corner, settings, buffers, work);
    const double scale = PreEmphasisScale(settings);
    const bool both = settings.preEmphasisBothChannels == 1;
    for (int32_t j = 0; j < length; ++j) {
      const double filtered = work.refChannel[size_t(j)] * scale;
      const double left = both ? filtered : PlainSample(bit(j), amplitude);
      PutFrame(settings, buffers.playBuffer, lead, j, left, filtered);
    }
  } else {
    const int32_t tail =
        IsPcm16(settings.sampleFormat) ? kMlsSilentTailFrames16 : kMlsSilentTailFrames24;
    for (int32_t j = 0; j < length; ++j) {
      const double v = j < length - tail ? PlainSample(bit(j), amplitude) : 0.0;
      PutFrame(settings, buffers.playBuffer, lead, j, v, v);
    }
  }
  return 0;
}

namespace {

// The transform works on eight floats at a time; both clones do the same additions and
// subtractions in the same order, so they give the same bits as the plain stage-by-stage loop.
using HadamardLane = float __attribute__((vector_size(32)));

// The stages of spans 1, 2 and 4 on each group of eight values.
inline void HadamardFirstStages(float* d, int32_t n) {
  constexpr HadamardLane kSign1 = {1, -1, 1, -1, 1, -1, 1, -1};
  constexpr HadamardLane kSign2 = {1, 1, -1, -1, 1, 1, -1, -1};
  constexpr HadamardLane kSign4 = {1, 1, 1, 1, -1, -1, -1, -1};
  for (int32_t b = 0; b < n; b += 8) {
    HadamardLane v;
    std::memcpy(&v, d + b, sizeof v);
    // x + (-y) is x - y to the bit.
    v = KV_SHUFFLE(v, 0, 0, 2, 2, 4, 4, 6, 6) + KV_SHUFFLE(v, 1, 1, 3, 3, 5, 5, 7, 7) * kSign1;
    v = KV_SHUFFLE(v, 0, 1, 0, 1, 4, 5, 4, 5) + KV_SHUFFLE(v, 2, 3, 2, 3, 6, 7, 6, 7) * kSign2;
    v = KV_SHUFFLE(v, 0, 1, 2, 3, 0, 1, 2, 3) + KV_SHUFFLE(v, 4, 5, 6, 7, 4, 5, 6, 7) * kSign4;
    std::memcpy(d + b, &v, sizeof v);
  }
}

// `stages` (1 to 3) consecutive stages from span `s` (a multiple of 8) on d[0 .. n-1], in one
// pass: each group of 2^stages values s apart is loaded once.
template <int32_t stages>
inline void HadamardStages(float* d, int32_t n, size_t s) {
  constexpr int32_t kWays = 1 << stages;
  for (size_t block = 0; block < size_t(n); block += kWays * s) {
    for (size_t i = 0; i < s; i += 8) {
      float* q = d + block + i;
      HadamardLane v[kWays];
      for (int32_t k = 0; k < kWays; ++k) std::memcpy(&v[k], q + k * s, sizeof v[k]);
      for (int32_t step = 1; step < kWays; step *= 2)
        for (int32_t k = 0; k < kWays; ++k)
          if ((k & step) == 0) {
            const HadamardLane x = v[k], y = v[k + step];
            v[k] = x + y;
            v[k + step] = x - y;
          }
      for (int32_t k = 0; k < kWays; ++k) std::memcpy(q + k * s, &v[k], sizeof v[k]);
    }
  }
}

// The stages of spans s, 2s, .. n/2 (s a multiple of 8), three at a time.
inline void HadamardUpperStages(float* d, int32_t n, size_t s) {
  for (; s * 8 <= size_t(n); s *= 8) HadamardStages<3>(d, n, s);
  if (s * 4 <= size_t(n)) {
    HadamardStages<2>(d, n, s);
  } else if (s * 2 <= size_t(n)) {
    HadamardStages<1>(d, n, s);
  }
}

// The stages span by span, for the smallest transforms.
void PlainHadamardStages(float* d, int32_t n) {
  for (int32_t span = 1; span < n; span *= 2) {
    for (int32_t block = 0; block < n; block += 2 * span) {
      float* lo = d + block;
      float* hi = lo + span;
      for (int32_t i = 0; i < span; ++i) {
        const float x = lo[i], y = hi[i];
        lo[i] = x + y;
        hi[i] = x - y;
      }
    }
  }
}

// Blocks of 4096 values (16 KB, within the first-level cache) go through all their own stages
// before the stages that join blocks run over the whole array.
KV_AVX2_CLONES void BlockedHadamardTransform(float* d, int32_t n) {
  constexpr int32_t kBlock = 4096;
  const int32_t block = std::min(n, kBlock);
  for (int32_t b = 0; b < n; b += block) {
    HadamardFirstStages(d + b, block);
    HadamardUpperStages(d + b, block, 8);
  }
  if (n > kBlock) HadamardUpperStages(d, n, kBlock);
}

}  // namespace

int32_t FastHadamardTransform(int32_t n, std::span<float> data) {
  if (n < 1 || (n & (n - 1)) != 0 || static_cast<size_t>(n) > data.size()) return 0;
  if (n < 16)
    PlainHadamardStages(data.data(), n);
  else
    BlockedHadamardTransform(data.data(), n);
  return 1;
}

}  // namespace kv
