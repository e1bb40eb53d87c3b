/*
 * Synthesises a stereo sine frame by frame from a phase the caller owns, so successive buffers
 * join without a jump.
 */
#include "measurement/processing/sine_test_tone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

void FillSineTestTone(void* buffer, float frequency, int32_t frames, const SineTestToneLevel& level,
                      double& phase) {
  constexpr double kTwoPi = 6.283185307179586;
  // The limit also keeps the sample words in range: 100 x 83386 x 256 = 2134681600 fits int32 and
  // 100 x 320 = 32000 fits int16.
  const int32_t volume = std::clamp(level.volume, 0, 100);
  // A rate of 0 or less holds the phase still instead of dividing by zero.
  const double increment = level.rate > 0.0 ? kTwoPi * double(frequency) / level.rate : 0.0;
  const int32_t wideLevel = volume * 83386;
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (int32_t k = 0; k < frames; ++k) {
    const double s = std::sin(phase);
    if (level.wide) {
      const int32_t word = int32_t(s * double(wideLevel) * 256.0);
      const int32_t frame[2] = {word, word};
      std::memcpy(bytes + 8 * size_t(k), frame, sizeof frame);
    } else {
      const int16_t word = int16_t(s * double(volume) * 320.0);
      const int16_t frame[2] = {word, word};
      std::memcpy(bytes + 4 * size_t(k), frame, sizeof frame);
    }
    phase += increment;
    if (phase > kTwoPi) phase -= kTwoPi;
  }
}

}  // namespace kv
