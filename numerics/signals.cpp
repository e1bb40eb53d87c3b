// Sample-format conversion, settings-text numbers and the sine tone.
#include "numerics/signals.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace kv {

double SineTonePhase = 0.0;

int16_t ClipToPcm16(double value) {
  // NaN is the one value unequal to itself. It must leave here, since it would fail both range
  // tests below and reach a cast that is undefined for it.
  if (!(value == value)) return 0;
  const double t = std::trunc(value);
  // The limits are tested in double before the cast, because converting an out-of-range double to
  // an integer is undefined. 40000.0 becomes 32767, while -12.7 becomes -12.
  if (t >= 32767.0) return 32767;
  if (t <= -32768.0) return -32768;
  return static_cast<int16_t>(t);
}

int32_t ClipToPcm32(double value) {
  if (!(value == value)) return 0;
  const double t = std::trunc(value);
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(t);
}

size_t SampleCapacity(std::span<const std::byte> buffer, int32_t sampleFormat) {
  // The integer division drops a partial sample at the end: 7 bytes hold three 16-bit samples or
  // one 32-bit sample.
  return buffer.size() / SampleBytes(sampleFormat);
}

void StoreSample(std::span<std::byte> buffer, int32_t sampleFormat, size_t index, double value) {
  if (IsPcm16(sampleFormat)) {
    const int16_t s = ClipToPcm16(value);
    // Copying bytes avoids any alignment demand on the buffer, which is only a span of bytes.
    std::memcpy(buffer.data() + index * sizeof s, &s, sizeof s);
  } else {
    const int32_t s = ClipToPcm32(value);
    std::memcpy(buffer.data() + index * sizeof s, &s, sizeof s);
  }
}

int32_t LoadSample(std::span<const std::byte> buffer, int32_t sampleFormat, size_t index) {
  if (IsPcm16(sampleFormat)) {
    int16_t s;
    std::memcpy(&s, buffer.data() + index * sizeof s, sizeof s);
    return s;
  }
  int32_t s;
  std::memcpy(&s, buffer.data() + index * sizeof s, sizeof s);
  return s;
}

double TextToDouble(const char* text) {
  return text ? std::strtod(text, nullptr) : 0.0;
}

int32_t TextToInt(const char* text) {
  if (!text) return 0;
  // strtoll saturates at the long long limits, so even a text with far too many digits still lands
  // on the correct side of the clipping below.
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double WholeTextNumber(const char* text) {
  if (text == nullptr) return std::nan("");
  while (*text == ' ' || *text == '\t') ++text;
  // Decimal notation only: strtod would also take hexadecimal ("0x10"), "inf" and "nan(...)".
  for (const char* c = text; *c != '\0' && *c != ' ' && *c != '\t'; ++c)
    if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == '+' || *c == '-' || *c == 'e' ||
          *c == 'E'))
      return std::nan("");
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // No characters consumed means no number, as with an empty text or a lone "+". A partly read
  // text such as "1.2.3" passes here but stops at ".3" and fails the end test below.
  if (end == text) return std::nan("");
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0' || !std::isfinite(number)) return std::nan("");
  return number;
}

int32_t WholeTextInt(const char* text) {
  const double number = WholeTextNumber(text);
  if (number != number) return 0;
  if (number >= double(INT32_MAX)) return INT32_MAX;
  if (number <= double(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(number);
}

void GenerateSineTone(std::span<std::byte> buffer, float frequency, int32_t count,
                      const ToneSettings& settings, double& sineTonePhase) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  const double rate = TextToDouble(settings.sampleRateText);
  double step = rate > 0.0 ? kTwoPi * frequency / rate : 0.0;
  // An infinite or NaN frequency would otherwise poison the phase, which the caller keeps for
  // later buffers.
  if (!std::isfinite(step)) step = 0.0;
  // The constants are doubles, so the products cannot overflow an integer. Level 10 gives 3,200 in
  // 16 bits and 213,468,160 in the 32-bit container.
  const double amplitude = IsPcm16(settings.sampleFormat)
                               ? settings.outputLevel * kPcm16PerLevel
                               : (settings.outputLevel * kPcm24PerLevel) * kPcm24ContainerShift;
  const size_t capacity = SampleCapacity(buffer, settings.sampleFormat);
  const size_t values = count > 0 ? static_cast<size_t>(count) : 0;
  // Testing k + 1 against both limits writes whole frames only and avoids subtracting from an
  // unsigned zero. A count of 5 gives two frames, and an empty buffer gives none.
  for (size_t k = 0; k + 1 < values && k + 1 < capacity; k += 2) {
    const double s = std::sin(sineTonePhase) * amplitude;
    StoreSample(buffer, settings.sampleFormat, k, s);
    StoreSample(buffer, settings.sampleFormat, k + 1, s);
    sineTonePhase += step;
    if (sineTonePhase > kTwoPi) sineTonePhase -= kTwoPi;
  }
}

}  // namespace kv
