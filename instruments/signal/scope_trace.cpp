/*
 * Turns captured stereo frames into the screen points of an oscilloscope trace and formats the
 * labels of its axes. Converted samples go through the trigger search, whose index tells
 * ShiftScopeTrace what to move; the count it returns bounds ScopeTracePoints, which takes its
 * horizontal scale from ScopeSamplesPer100Pixels. No state is kept between calls: arrays and
 * running peaks belong to the caller.
 */
#include "instruments/signal/scope_trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kv {

const char* const kScopeVerticalTexts[kScopeVerticalCount] = {
    "0.05 V/dev", "0.1 V/dev", "0.2 V/dev", "0.5 V/dev", "1.0 V/dev", "2.0 V/dev", "5.0 V/dev"};
const char* const kScopeTimeBaseTexts[kScopeTimeBaseCount] = {
    "0.1 ms/dev", "0.2 ms/dev", "0.5 ms/dev",  "1.0 ms/dev",
    "2.0 ms/dev", "5.0 ms/dev", "10.0 ms/dev", "20.0 ms/dev"};
const double kScopeVerticalDivisors[kScopeVerticalCount] = {10.24, 20.48, 40.96, 102.4,
                                                            204.8, 409.6, 1024.0};
const int32_t kScopeTimeBaseSamples[kScopeTimeBaseCount] = {10,  20,  50,   100,
                                                            200, 500, 1000, 2000};

namespace {

struct VoltScale {
  double top, step;
  const char* format;
};
// Twelve steps lead from top to -top, as in 0.3 - 12 x 0.05 = -0.3, so row 6 is the zero line.
constexpr VoltScale kVoltScales[kScopeVerticalCount] = {
    {0.3, 0.05, "%.2f  "}, {0.6, 0.1, "%.2f  "}, {1.2, 0.2, "%.2f  "}, {3.0, 0.5, "%.2f  "},
    {6.0, 1.0, "%.1f  "},  {12.0, 2.0, "%.1f  "}, {30.0, 5.0, "%.1f  "}};
constexpr int32_t kTimeLabelFactor[kScopeTimeBaseCount] = {1, 2, 5, 10, 20, 50, 100, 200};

}  // namespace

void ScopeVoltLabel(int32_t verticalIndex, int32_t row, char* text, size_t size) {
  const VoltScale& v = kVoltScales[std::clamp(verticalIndex, 0, kScopeVerticalCount - 1)];
  double value = v.top - row * v.step;
  if (std::fabs(value) < 1e-9) value = 0.0;  // no "-0.00" in the middle
  std::snprintf(text, size, v.format, value);
}

void ScopeTimeLabel(int32_t timeBaseIndex, int32_t column, char* text, size_t size) {
  const int32_t r = kTimeLabelFactor[std::clamp(timeBaseIndex, 0, kScopeTimeBaseCount - 1)];
  std::snprintf(text, size, "%.2f", column * r * 0.1);
}

void ConvertScopeCapture(const std::byte* data, int32_t frames, bool is24In32, float* channel1,
                         float* channel2, float* peak1, float* peak2) {
  float p1 = *peak1, p2 = *peak2;
  if (is24In32) {
    for (int32_t i = 0; i < frames; ++i) {
      int32_t s[2];
      std::memcpy(s, data + size_t(i) * 8, sizeof s);
      // The integer division drops the fraction: magnitudes below 60,000 become 0, and the largest
      // positive sample becomes 35,791.
      const float a = float(s[0] / 60000), b = float(s[1] / 60000);
      channel1[i] = a;
      channel2[i] = b;
      p1 = std::max(p1, std::fabs(a));
      p2 = std::max(p2, std::fabs(b));
    }
  } else {
    for (int32_t i = 0; i < frames; ++i) {
      int16_t s[2];
      std::memcpy(s, data + size_t(i) * 4, sizeof s);
      const float a = float(s[0]), b = float(s[1]);
      channel1[i] = a;
      channel2[i] = b;
      p1 = std::max(p1, std::fabs(a));
      p2 = std::max(p2, std::fabs(b));
    }
  }
  *peak1 = p1;
  *peak2 = p2;
}

int32_t FindScopeTrigger(const float* a, int32_t count, float level, bool positiveSlope) {
  if (positiveSlope) {
    // Samples 1, 4, 9 with level 5 return 1, the index just before the crossing. A sample equal to
    // the level lies on neither side.
    for (int32_t n = 1; n < count; ++n)
      if (a[n - 1] < level && level < a[n]) return n - 1;
  } else {
    for (int32_t n = 1; n < count; ++n)
      if (a[n - 1] > level && level > a[n]) return n - 1;
  }
  return -1;
}

int32_t ShiftScopeTrace(float* display, int32_t count, int32_t trigger, int32_t delay) {
  if (trigger < 0 || trigger >= count) return count;
  delay = std::clamp(delay, 0, kScopeMaxDelay);
  const int32_t kept = count - trigger;
  // The ranges may overlap, hence memmove, and the move must come before the fill: with trigger 50
  // and delay 200, zeroing first would wipe samples 50 to 199. The array needs room for kept +
  // delay floats.
  std::memmove(display + delay, display + trigger, size_t(kept) * sizeof(float));
  std::fill(display, display + delay, 0.0f);
  return kept + delay;
}

int32_t ScopeSamplesPer100Pixels(int32_t rate, int32_t timeBaseIndex) {
  const int32_t v = kScopeTimeBaseSamples[std::clamp(timeBaseIndex, 0, kScopeTimeBaseCount - 1)];
  // At 44,100 Hz the 0.1 ms base gives trunc(9.1875) = 9. The minimum of 1 matters because
  // ScopeTracePoints divides by this value.
  return std::max(1, int32_t(double(rate) / 48000.0 * v));
}

int32_t ScopeTracePoints(const float* display, int32_t count, int32_t spd, int32_t baseline,
                         double divisor, plat::Point* points) {
  count = std::min(count, kScopeCaptureFrames);
  if (count <= 0) return 0;
  const float inverse = float(1.0 / divisor);
  points[0] = {kScopeFaceLeft, baseline};
  int32_t n = 1;
  for (int32_t j = 0; j < count; ++j) {
    // With spd 10 samples stand 10 pixels apart: sample 52 lands on 545, and sample 53 would land
    // on 555 and ends the trace. With spd 2000, twenty samples share each x.
    const int32_t x = kScopeFaceLeft + int32_t((100 * int64_t(j)) / spd);
    if (x > kScopeTraceRight) break;
    const float y = float(baseline) - display[j] * inverse;
    // Limiting while still a float keeps an extreme sample from overflowing the integer
    // conversion.
    const int32_t yi = int32_t(std::clamp(y, float(kScopeTraceTop), float(kScopeTraceBottom)));
    points[n++] = {x, yi};
  }
  return n;
}

}  // namespace kv
