// The settings every sound-card stream of the real-time players reads, one set
// for the program: whether a stream runs (one at a time), the word length,
// the input polarity and the mixer mode from the preferences, the players'
// volumes and rate, and whether the source is a WAV file.
#pragma once

#include <cstdint>

#include "store/digital_filter_settings.h"

namespace kv {

// 1 while a stream runs; shared by every sound-card screen of the players.
extern int32_t StreamRunning;
// 1: the next stream reads a WAV file in place of the line input. A working
// value, 0 at start and never saved.
extern int32_t WavFileSource;

// 0 = 16-bit streams, 1 = 24-bit streams (the preferences' sample width).
int32_t SoundCardWordLength();
// The capture channels' factors, +1 or -1: left (the reference channel's
// sign) and right (the data channel's sign).
struct InputPolarityPair {
  int32_t left = 1;
  int32_t right = 1;
};
InputPolarityPair InputPolarity();
// 1: the program sets the mixer lines.
int32_t MixerControlMode();

// The volume positions 0..100 (factor position x 0.02), kept in the
// preferences' integer settings: the digital filter and equalizer share
// StreamVolume (built-in 10), the room correction and the linearizers
// DspToolsVolume (built-in 10). StreamSampleRateIndex is beside them.
int32_t StreamVolume();
void SetStreamVolume(int32_t position);
int32_t DspToolsVolume();
void SetDspToolsVolume(int32_t position);

}  // namespace kv
