// The two sample formats of the measurement play buffers (16-bit PCM, and 24
// valid bits in 32-bit containers shifted left by 8), the number parsing of the
// measurement settings texts, and the continuous sine tone of the level setting.
// Every sample written goes through one clipping conversion, so no amplitude or
// level can wrap around in its container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

// Sample format switch of the measurement pages: 0 selects 16-bit PCM, any
// other value 24 valid bits in a 32-bit container.
constexpr int32_t kSampleFormatPcm16 = 0;
constexpr int32_t kSampleFormatPcm24In32 = 1;

// Full scale per per cent of output level: level 100 gives +-32,000 in 16 bits
// and +-8,338,600 in 24 bits (shifted left by 8 into the 32-bit container).
constexpr double kPcm16PerLevel = 320.0;
constexpr double kPcm24PerLevel = 83386.0;
constexpr double kPcm24ContainerShift = 256.0;

constexpr bool IsPcm16(int32_t sampleFormat) {
  return sampleFormat == kSampleFormatPcm16;
}
constexpr size_t SampleBytes(int32_t sampleFormat) {
  return IsPcm16(sampleFormat) ? 2 : 4;
}

// Truncates toward zero and clips to the container's range; NaN gives 0.
int16_t ClipToPcm16(double value);
int32_t ClipToPcm32(double value);

// Number of whole samples of the format that fit in the buffer.
size_t SampleCapacity(std::span<const std::byte> buffer, int32_t sampleFormat);

// Stores `value` (truncated and clipped) as sample `index` of the buffer in the
// given format. The caller guarantees index < SampleCapacity(buffer, format).
void StoreSample(std::span<std::byte> buffer, int32_t sampleFormat, size_t index, double value);
// Reads sample `index` back as an integer (the caller guarantees the bound).
int32_t LoadSample(std::span<const std::byte> buffer, int32_t sampleFormat, size_t index);

// Number parsing of the settings texts with atof / atol semantics: leading
// garbage gives 0, a null pointer counts as an empty text. TextToInt clips to
// the 32-bit range instead of overflowing.
double TextToDouble(const char* text);
int32_t TextToInt(const char* text);

// The one reading of a number typed into an edit or kept in a settings text: the whole text,
// blanks and tabs around it aside, is one finite decimal number in the C locale's notation
// ("4.8e2" and " 480 " both hold 480). NaN when the text is null, empty, no number, has more
// after the number, overflows, or is written in another notation ("0x10", "inf", "nan(1)").
double WholeTextNumber(const char* text);
// WholeTextNumber truncated toward zero and clipped to the 32-bit range ("480.9" holds 480);
// 0 for a text that holds no number. Readers that need a count of samples take this.
int32_t WholeTextInt(const char* text);

// Settings of the measurement page that the tone reads.
struct ToneSettings {
  int32_t outputLevel = 10;              // per cent, 0..100
  int32_t sampleFormat = 0;              // kSampleFormatPcm16 or 24-in-32
  const char* sampleRateText = "48000";  // rate text of the MLS sample-rate choice, Hz
};

// Writes count/2 interleaved stereo frames of a sine (both channels equal,
// amplitude 320 x level in 16 bits or 83,386 x 256 x level in 24-in-32) into
// the start of `buffer`, continuing `sineTonePhase` (radians, 0 at program
// start) so that consecutive buffers join without a step. The phase advances
// 2 pi f / rate per frame and wraps once at 2 pi. Writing stops at the end of
// the buffer; a rate that is not a positive number leaves the phase standing.
void GenerateSineTone(std::span<std::byte> buffer, float frequency, int32_t count,
                      const ToneSettings& settings, double& sineTonePhase);

// The program's running phase of the tone (radians), 0 at start; callers pass
// it to GenerateSineTone. User-interface thread only.
extern double SineTonePhase;

}  // namespace kv
