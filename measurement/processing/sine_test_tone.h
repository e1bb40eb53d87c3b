// The non-linear screens' test tone: a sine on both channels of stereo frames, 16-bit (peak
// 320 x volume) or 24 valid bits in 32-bit words (peak volume x 83386 x 256), whose phase runs
// on across calls and frequency changes and is wrapped once when it passes 2 pi. Each screen
// keeps its own phase, volume and rate.
#pragma once

#include <cstdint>

namespace kv {

struct SineTestToneLevel {
  int32_t volume = 10;  // 0..100
  double rate = 48000.0;  // Hz
  bool wide = false;      // 24 bits in 32-bit words
};

// `frames` stereo frames of sin(phase) into `buffer` (frames x 4 or frames x 8 bytes).
void FillSineTestTone(void* buffer, float frequency, int32_t frames, const SineTestToneLevel& level,
                      double& phase);

}  // namespace kv
