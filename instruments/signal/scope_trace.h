// The oscilloscope's computing on each captured buffer: the conversion of the
// frames into the two display arrays, the trigger search, the shift that puts
// the trigger point after the delay, and the trace's points on the screen; with
// the scales of its lists and the labels of its face.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace kv {

constexpr int32_t kScopeCaptureFrames = 16384;  // frames of one capture buffer
constexpr int32_t kScopeGeneratorFrames = 32768;
constexpr int32_t kScopeDisplayCapacity = 33000;  // floats each display array holds at least
constexpr int32_t kScopeMaxDelay = 200;
constexpr int32_t kScopeTriggerOffset = 8192;  // trigger word - 8192 = level in 16-bit units

// The face on the screen control.
constexpr int32_t kScopeFaceLeft = 25;
constexpr int32_t kScopeFaceTop = 10;
constexpr int32_t kScopeFaceRight = 553;
constexpr int32_t kScopeFaceBottom = 431;
constexpr int32_t kScopeTraceRight = 552;  // the last x a trace reaches
constexpr int32_t kScopeTraceTop = 10;
constexpr int32_t kScopeTraceBottom = 430;
constexpr int32_t kScopeDivisionHeight = 35;
constexpr int32_t kScopeDivisionWidth = 48;

constexpr int32_t kScopeVerticalCount = 7;
constexpr int32_t kScopeTimeBaseCount = 8;
extern const char* const kScopeVerticalTexts[kScopeVerticalCount];
extern const char* const kScopeTimeBaseTexts[kScopeTimeBaseCount];
// Sample units (16-bit scale) per pixel of each vertical index: 7168 x volts per division / 35.
extern const double kScopeVerticalDivisors[kScopeVerticalCount];
// Samples per 100 pixels at 48 kHz of each time-base index.
extern const int32_t kScopeTimeBaseSamples[kScopeTimeBaseCount];

// The 13 volt labels (index 0..12 from the top) and 11 time labels of the face.
void ScopeVoltLabel(int32_t verticalIndex, int32_t row, char* text, size_t size);
void ScopeTimeLabel(int32_t timeBaseIndex, int32_t column, char* text, size_t size);

// Converts `frames` stereo frames (16-bit, or 24-in-32 divided by 60,000 with
// integer division) into the channel arrays and raises the peaks to the
// largest absolute values met.
void ConvertScopeCapture(const std::byte* data, int32_t frames, bool is24In32, float* channel1,
                         float* channel2, float* peak1, float* peak2);

// The trigger index: n - 1 for the first n in 1..count-1 where the level lies
// strictly between a[n-1] and a[n] in the slope's direction; -1 without one.
int32_t FindScopeTrigger(const float* a, int32_t count, float level, bool positiveSlope);

// Moves the samples from `trigger` on to index `delay`, zeroes the first
// `delay` entries and returns the new count of valid samples (`count` - trigger
// + delay). A trigger of -1 leaves the array as it is and returns `count`.
int32_t ShiftScopeTrace(float* display, int32_t count, int32_t trigger, int32_t delay);

// Samples per 100 pixels: trunc(rate / 48000 x V); at least 1.
int32_t ScopeSamplesPer100Pixels(int32_t rate, int32_t timeBaseIndex);

// The trace's points: first (x of sample 0, baseline), then sample j at
// x = 25 + 100 j div spd, y = baseline - display[j] / divisor limited to
// 10..430, for j below `count` (at most one capture) until x passes 552.
// `points` holds at least kScopeCaptureFrames + 1; returns how many were set.
int32_t ScopeTracePoints(const float* display, int32_t count, int32_t spd, int32_t baseline,
                         double divisor, plat::Point* points);

}  // namespace kv
