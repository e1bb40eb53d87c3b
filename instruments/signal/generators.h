// The instruments' test signals: the program's random source, the pink-noise
// generator, and the block fill that writes one of the waveforms into a play
// buffer in the instrument's sample format. A generator's phases and pink state
// live in a GeneratorState of their own, so that each instrument's tone runs on
// without a jump from block to block and from one playback to the next; the
// analysers share one, the oscilloscope keeps its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

// `GeneratorWaveform` values; any other value leaves a buffer as it was.
enum GeneratorKind : int32_t {
  kGenSine = 0,
  kGenPinkNoise = 1,
  kGenSquare = 2,
  kGenWhiteNoise = 3,
  kGenToneburst = 4,
  kGenPulse = 6,
  kGenBipolarPulse = 7,
  kGenReadWave = 8,
};

// ---- Random source -------------------------------------------------------------

constexpr uint32_t kRandomSeedAtStart = 22222;
// The seed of NextRandom: 22222 at start-up and never set again by the program
// (tests put it back).
extern uint32_t RandomSeed;
// seed = seed x 196,314,165 + 907,633,515 (mod 2^32); returns the new seed as a
// signed 32-bit value. Callers shift it right by 8 with sign for a 24-bit value.
int32_t NextRandom();

// ---- Pink noise -------------------------------------------------------------------

// White noise from the program's random source through seven first-order sections whose poles
// and zeros alternate a third of a decade apart: a -3 dB per octave slope within +-0.05 dB
// from about 10 Hz to half the rate, each channel of the fill from a state of its own.
struct PinkNoiseState {
  double b[7] = {};  // the sections' outputs
};

// Clears a state.
void InitPinkNoise(PinkNoiseState& state);
// The next value, about 0.78 RMS, held within -10..+10.
float NextPinkNoiseSample(PinkNoiseState& state);

// ---- Block fill -------------------------------------------------------------------

// What one generator carries from block to block.
struct GeneratorState {
  double phase[3] = {0.0, 0.0, 0.0};  // radians
  PinkNoiseState pink[2]{};  // left, right: independent channels
};

// What a fill reads. `cycles` is the tone-burst count: a fill finding it below 1 sets it to 1.
struct GeneratorRequest {
  int32_t kind = kGenSine;
  double f1 = 1000.0, f2 = 4000.0, f3 = 5000.0;  // Hz
  int32_t level1 = 10, level2 = 0, level3 = 0;    // 0..100
  bool lock = false;         // F2 and F3 relative to F1 (sine)
  int32_t* cycles = nullptr;  // tone-burst cycle count (null: 1)
  int32_t rate = 48000;       // Hz
  int32_t sampleFormat = 0;   // kSampleFormatPcm16 or kSampleFormatPcm24In32
};

// Unit amplitude at level L is L x 320 in 16 bits, L x 83,386 x 256 in 24-in-32.
double GeneratorSampleScale(int32_t sampleFormat);
// Bytes of one stereo frame of the format (4 or 8).
int32_t GeneratorFrameBytes(int32_t sampleFormat);

// Fills `frames` stereo frames (left, right) at the start of `buffer` with the
// requested kind; a buffer too small for them is filled as far as it goes. Every
// sample is truncated toward zero and clipped to its container, so sums of tones
// never wrap to the opposite sign. Kinds outside the table leave the buffer.
void FillGeneratorFrames(GeneratorState& state, const GeneratorRequest& request,
                         std::span<std::byte> buffer, int32_t frames);

// The generator state the spectrum and non-coherence analysers share.
extern GeneratorState AnalyserGenerator;

// The analysers' fill: the program-wide kind, frequencies F1..F3 as given,
// levels, "Lock " and cycle count of the instrument settings, at `rate`, in
// the format of the "24 Bit Sound Card" preference, on AnalyserGenerator.
void FillGeneratorBuffer(std::span<std::byte> buffer, float f1, float f2, float f3,
                         int32_t frames, int32_t rate);

}  // namespace kv
