// Maximum-length sequences for impulse measurement: the shift-register
// sequence of an order, the two permutation tables ("tags") that turn the
// circular cross-correlation with the sequence into one fast Hadamard
// transform, the stereo play buffer of one period (plain or pre-emphasised by a
// first-order high-pass), and the transform itself.
//
// Deconvolution with the tables: H[inputTags[q]] = x[q] for q < L, H[0] = 0,
// FastHadamardTransform(N, H), then H[outputTags[p]] = sum_q x[q] s[q - p]
// (indices mod L), where s[j] = +1 for sequence bit 0 and -1 for bit 1, the
// sign of the played sample.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

constexpr int32_t kMlsMaxOrder = 24;
// Orders the generators accept; order 1 has no feedback taps in the table and
// so no maximum-length sequence.
constexpr int32_t kMlsMinOrder = 2;

// Feedback taps (0-based bit positions of the shift register) per order 1..24,
// -1 marking an unused tap; row order - 1.
inline constexpr std::array<std::array<int32_t, 4>, 24> kMlsTapTable = {{
    {-1, -1, -1, -1},  // 1
    {0, 1, -1, -1},    // 2
    {1, 2, -1, -1},    // 3
    {2, 3, -1, -1},    // 4
    {0, 1, 3, 4},      // 5
    {4, 5, -1, -1},    // 6
    {5, 6, -1, -1},    // 7
    {1, 2, 4, 7},      // 8
    {4, 8, -1, -1},    // 9
    {6, 9, -1, -1},    // 10
    {8, 10, -1, -1},   // 11
    {5, 7, 10, 11},    // 12
    {8, 9, 11, 12},    // 13
    {3, 7, 12, 13},    // 14
    {13, 14, -1, -1},  // 15
    {3, 12, 14, 15},   // 16
    {13, 16, -1, -1},  // 17
    {10, 17, -1, -1},  // 18
    {13, 16, 17, 18},  // 19
    {16, 19, -1, -1},  // 20
    {18, 20, -1, -1},  // 21
    {20, 21, -1, -1},  // 22
    {17, 22, -1, -1},  // 23
    {16, 21, 22, 23},  // 24
}};

// Entries of the bit array and of each tag table cleared before generation.
constexpr size_t kMlsTableClearCount = 268000;
// Bytes of the play buffer cleared by the plain and the pre-emphasised generator.
constexpr size_t kMlsPlayClearBytes = 4288000;
constexpr size_t kPreEmphasisPlayClearBytes = 1072000;
// Silent frames at the end of the period when the pre-emphasis corner is not
// positive, per sample format.
constexpr int32_t kMlsSilentTailFrames16 = 1048;
constexpr int32_t kMlsSilentTailFrames24 = 1000;
// Amplitude of the impulse that the pre-emphasis filter is applied to.
constexpr float kPreEmphasisImpulse = 1.97f;

// Settings of the MLS measurement page that the generators read.
struct MlsSignalSettings {
  int32_t outputLevel = 10;                   // per cent, 0..100
  int32_t sampleFormat = 0;                   // kSampleFormatPcm16 or 24-in-32
  const char* leadInText = "200";             // sample values before the period
  const char* sampleRateText = "48000";       // Hz
  const char* preEmphasisCornerText = "0.0";  // Hz; not positive = no pre-emphasis
  int32_t preEmphasisBothChannels = 1;        // 1 = both channels pre-emphasised
};

// Buffers both generators write (the measurement group's stores).
struct MlsBuffers {
  std::span<int32_t> bitArray;      // bit j of the sequence in bit j % 32 of word j / 32
  std::span<int32_t> inputTags;     // L entries used
  std::span<int32_t> outputTags;    // L entries used
  std::span<std::byte> playBuffer;  // interleaved stereo samples of the format
  std::span<char> title;            // receives the impulse window's title
};

// Further buffers of the pre-emphasised generator.
struct PreEmphasisBuffers {
  std::span<float> hadamard;   // N floats used
  std::span<float> spectrumH;  // 2N floats (N complex) each
  std::span<float> spectrumX;
  std::span<float> spectrumY;
  std::span<float> refChannel;  // L floats: the pre-emphasised period (scratch)
  int32_t* fftIp = nullptr;     // FFT work areas (ComplexFft's ip and w)
  float* fftW = nullptr;
};

// Writes the L = 2^order - 1 sequence bits into `bits` (clearing the first
// 268,000 words first). Result 0, or 1 when the order is outside 2..24 or the
// span is too short (nothing written).
int32_t GenerateMlsBits(int32_t order, std::span<int32_t> bits);

// Sequence, tags, title "MLS %d,  Taps [ %d,%d,%d,%d ],  Length = %d   " and
// play buffer: after the lead-in (sample values, bounded to the buffer), one
// period in both channels, bit 1 as -320 x level (16-bit) or -83,386 x 256 x
// level (24-in-32), bit 0 as the positive value. Result 0, or 1 when the order
// is outside 2..24 or a buffer is too short for it (nothing written).
int32_t GenerateMlsSequence(int32_t order, const MlsSignalSettings& settings,
                            const MlsBuffers& buffers);

// As GenerateMlsSequence, with the period filtered circularly by the
// high-pass j(f/fc) / (1 + j f/fc) when the corner text is positive (both
// channels, or only the right one with the plain sequence on the left); with a
// corner of 0 or below the plain sequence with the last 1,048 (16-bit) or
// 1,000 (24-in-32) frames of the period silent. The first 1,072,000 bytes
// of the play buffer and the whole lead-in are cleared. Result as
// GenerateMlsSequence.
int32_t GeneratePreEmphasisedMls(int32_t order, const MlsSignalSettings& settings,
                                 const MlsBuffers& buffers, const PreEmphasisBuffers& work);

// Unscaled in-place Walsh-Hadamard transform of data[0 .. n-1] in natural
// (Hadamard) order; applied twice it multiplies the data by n. Result 1, or 0
// (data untouched) when n is not a power of two or exceeds the span.
int32_t FastHadamardTransform(int32_t n, std::span<float> data);

}  // namespace kv
