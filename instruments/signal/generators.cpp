/*
 * Writes stereo test signals into a play buffer, one frame at a time. A fill takes its request
 * from the instrument settings, puts the caller's frequencies in their place, picks the waveform
 * by kind and passes left and right values to a small writer that handles both sample formats.
 * Sine, square and pink noise continue from the caller's state, so consecutive blocks join, while
 * bursts and pulses start afresh in each fill. The kinds share the same phase slots, and both pink
 * channels draw from one random sequence.
 */
#include "instruments/signal/generators.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "numerics/signals.h"
#include "store/preferences.h"
#include "instruments/signal/instrument_settings.h"

namespace kv {

uint32_t RandomSeed = kRandomSeedAtStart;
GeneratorState AnalyserGenerator;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = kTwoPi / 2.0;

// The white-noise source: a 15-bit linear congruential generator of its own,
// uniform over 0..32,767.
uint32_t g_whiteSeed = 1;
// Unsigned arithmetic wraps modulo 2^32, and bits 16 to 30 become the result. The starting seed 1
// gives 1,103,527,590, which yields 16,838.
int32_t NextWhite15() {
  g_whiteSeed = g_whiteSeed * 1103515245u + 12345u;
  return int32_t((g_whiteSeed >> 16) & 0x7FFF);
}

// One subtraction is enough while a step is at most a full turn, that is, a frequency up to the
// sample rate.
void Wrap(double& phase) {
  if (phase > kTwoPi) phase -= kTwoPi;
}

// Writes frame i of the buffer: left and right, truncated and clipped.
struct FrameWriter {
  std::byte* data;
  bool pcm16;
  // The frame is copied as bytes, so the buffer needs no particular alignment.
  void Put(int32_t i, double left, double right) const {
    if (pcm16) {
      const int16_t s[2] = {ClipToPcm16(left), ClipToPcm16(right)};
      std::memcpy(data + size_t(i) * 4, s, sizeof s);
    } else {
      const int32_t s[2] = {ClipToPcm32(left), ClipToPcm32(right)};
      std::memcpy(data + size_t(i) * 8, s, sizeof s);
    }
  }
  void Zero(int32_t from, int32_t to) const {
    if (to > from) std::memset(data + size_t(from) * (pcm16 ? 4 : 8), 0, size_t(to - from) * (pcm16 ? 4 : 8));
  }
};

}  // namespace

int32_t NextRandom() {
  RandomSeed = RandomSeed * 196314165u + 907633515u;
  return int32_t(RandomSeed);
}

void InitPinkNoise(PinkNoiseState& state) {
  state = PinkNoiseState{};
}

float NextPinkNoiseSample(PinkNoiseState& state) {
  // Uniform white noise of -1..+1 from the signed 24-bit random value.
  const double white = double(NextRandom() >> 8) / 8388608.0;
  double* b = state.b;
  // These factors apply per sample, so the corner frequencies of the sections scale with the
  // playing rate.
  b[0] = 0.99886 * b[0] + white * 0.0555179;
  b[1] = 0.99332 * b[1] + white * 0.0750759;
  b[2] = 0.96900 * b[2] + white * 0.1538520;
  b[3] = 0.86650 * b[3] + white * 0.3104856;
  b[4] = 0.55000 * b[4] + white * 0.5329522;
  b[5] = -0.7616 * b[5] - white * 0.0168980;
  const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
  // Set after the sum on purpose of order: the sum above has used the white value of the previous
  // call, and this one waits for the next.
  b[6] = white * 0.115926;
  // 1.76 RMS for this white noise, brought to the level the fill scales for.
  constexpr double kPinkScale = 0.44;
  return float(std::clamp(pink * kPinkScale, -10.0, 10.0));
}

// At 320 per level, level 100 peaks at 32,000 of 32,767 in 16 bits, so one full tone fits but a
// sum of tones can reach the clip.
double GeneratorSampleScale(int32_t sampleFormat) {
  return IsPcm16(sampleFormat) ? kPcm16PerLevel : kPcm24PerLevel * kPcm24ContainerShift;
}

int32_t GeneratorFrameBytes(int32_t sampleFormat) {
  return IsPcm16(sampleFormat) ? 4 : 8;
}

void FillGeneratorFrames(GeneratorState& state, const GeneratorRequest& request,
                         std::span<std::byte> buffer, int32_t frames) {
  const bool pcm16 = IsPcm16(request.sampleFormat);
  // Only whole frames count: 1,000 bytes hold 125 frames of 8 bytes. A negative count becomes 0.
  frames = std::clamp<int32_t>(frames, 0, int32_t(buffer.size() / size_t(pcm16 ? 4 : 8)));
  if (frames == 0 || request.rate <= 0) return;
  const FrameWriter out{buffer.data(), pcm16};
  const double c = GeneratorSampleScale(request.sampleFormat);
  const double fs = double(request.rate);
  const double a1 = request.level1 * c, a2 = request.level2 * c, a3 = request.level3 * c;
  double* phase = state.phase;
  // Radians per sample: 1,000 Hz at 48,000 Hz advances 2 pi / 48, so a cycle takes 48 frames.
  const double step1 = kTwoPi * request.f1 / fs;
  switch (request.kind) {
    case kGenSine: {
      // With the lock on, F1 = 1,000 and F2 = -200 give a second tone of 800 Hz.
      const double f2 = request.lock ? request.f1 + request.f2 : request.f2;
      const double f3 = request.lock ? request.f1 + request.f3 : request.f3;
      const double step2 = kTwoPi * f2 / fs, step3 = kTwoPi * f3 / fs;
      // A tone at level 0 adds nothing: its sine is not computed, its phase runs on.
      const bool tone2 = a2 != 0.0, tone3 = a3 != 0.0;
      for (int32_t i = 0; i < frames; ++i) {
        double v = std::sin(phase[0]) * a1;
        if (tone2) v += std::sin(phase[1]) * a2;
        if (tone3) v += std::sin(phase[2]) * a3;
        out.Put(i, v, v);
        phase[0] += step1;
        Wrap(phase[0]);
        phase[1] += step2;
        Wrap(phase[1]);
        phase[2] += step3;
        Wrap(phase[2]);
      }
      return;
    }
    case kGenPinkNoise: {
      // The noise runs on from block to block, each channel from its own state.
      const double s = request.level1 * c / 2.0;  // 160 or 83,386 x 128 per level
      for (int32_t i = 0; i < frames; ++i) {
        const double left = NextPinkNoiseSample(state.pink[0]) * s;
        const double right = NextPinkNoiseSample(state.pink[1]) * s;
        out.Put(i, left, right);
      }
      return;
    }
    case kGenSquare:
      for (int32_t i = 0; i < frames; ++i) {
        // A sine of exactly 0 counts as the low half, so a fresh state starts at -a1.
        const double v = std::sin(phase[0]) > 0.0 ? a1 : -a1;
        out.Put(i, v, v);
        phase[0] += step1;
        Wrap(phase[0]);
      }
      return;
    case kGenWhiteNoise:
      for (int32_t i = 0; i < frames; ++i) {
        // Centring on 16,384 gives -1 up to 16,383/16,384 of the amplitude.
        const double v = double(NextWhite15() - 16384) / 16384.0 * a1;
        out.Put(i, v, v);
      }
      return;
    case kGenToneburst: {
      int32_t one = 1;
      int32_t* cycles = request.cycles != nullptr ? request.cycles : &one;
      // The correction is written through the pointer, so it also changes the setting the request
      // was built from.
      if (*cycles < 1) *cycles = 1;
      phase[0] = phase[1] = 0.0;
      // The envelope is half a sine lasting the whole burst: 4 cycles of 1,000 Hz give 125 Hz,
      // whose half turn takes 4 ms, or 192 frames at 48,000 Hz.
      const double envelopeStep = kTwoPi * (request.f1 / (2.0 * *cycles)) / fs;
      for (int32_t i = 0; i < frames; ++i) {
        const double v = std::sin(phase[0]) * a1 * std::sin(phase[1]);
        phase[0] += step1;
        Wrap(phase[0]);
        phase[1] += envelopeStep;
        Wrap(phase[1]);
        // Past half a turn the envelope would change sign, so the burst ends here, with frame i
        // and the rest of the block silent.
        if (phase[1] > kPi) {
          out.Zero(i, frames);
          return;
        }
        out.Put(i, v, v);
      }
      return;
    }
    case kGenPulse:
    case kGenBipolarPulse: {
      const bool bipolar = request.kind == kGenBipolarPulse;
      // Starting just above 0 makes the first sample high, since the sine of 0 itself would fail
      // the test below.
      phase[0] = 1e-6;
      bool active = true;
      for (int32_t i = 0; i < frames; ++i) {
        double v = 0.0;
        if (active) v = std::sin(phase[0]) > 0.0 ? a1 : (bipolar ? -a1 : 0.0);
        out.Put(i, v, v);
        phase[0] += step1;
        // One full cycle ends the pulse: 1,000 Hz at 48,000 Hz gives 24 high frames, 24 low or
        // zero ones, then silence.
        if (phase[0] > kTwoPi) {
          phase[0] -= kTwoPi;
          active = false;
        }
      }
      return;
    }
    default:
      return;
  }
}

void FillGeneratorBuffer(std::span<std::byte> buffer, float f1, float f2, float f3,
                         int32_t frames, int32_t rate) {
  // Levels, lock, cycle count and sample format stay those of the settings; only the three
  // frequencies are replaced.
  GeneratorRequest r = CurrentGeneratorRequest(rate);
  r.f1 = f1;
  r.f2 = f2;
  r.f3 = f3;
  FillGeneratorFrames(AnalyserGenerator, r, buffer, frames);
}

}  // namespace kv
