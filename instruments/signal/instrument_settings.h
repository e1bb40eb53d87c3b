// The settings the sound-card instruments keep: the generator's kind,
// frequencies, levels, "Lock " and tone-burst count that the spectrum analyser,
// the oscilloscope and the non-coherence analyser share, and the oscilloscope's
// own settings. The kind, F1, F2, levels 1 and 2 and the oscilloscope's settings
// are kept in the preferences record; F3, "Lock " and the count last for the run.
// Output level 1 is the measurement pages' generator level: one value for all.
#pragma once

#include <cstdint>
#include <string>

#include "instruments/signal/generators.h"
#include "store/preferences.h"

namespace kv {

constexpr int32_t kGeneratorTextSize = 11;  // at most 10 characters and the NUL
constexpr int32_t kGeneratorTextLimit = 10;

struct InstrumentGeneratorSettings {
  int32_t waveform = kGenPinkNoise;  // `GeneratorWaveform`
  char frequencyTexts[3][kGeneratorTextSize] = {"1000.0", "4000.0", "5000.0"};
  float frequencies[3] = {1000.0f, 4000.0f, 5000.0f};  // F1..F3 parsed, Hz
  int32_t outputLevel2 = 0;
  int32_t outputLevel3 = 0;
  int32_t lock = 0;    // "Lock "
  int32_t cycles = 1;  // "N# of F1 Cycles"
};
extern InstrumentGeneratorSettings InstrumentGenerator;

// `outputLevel1`: the measurement pages' generator level (0..100).
int32_t& OutputLevel1();
// Level 1..3 by number (1-based); other numbers give level 1.
int32_t& OutputLevel(int32_t which);

// `ScopeSettings`: the oscilloscope's kept settings.
struct ScopeSettingsRecord {
  int32_t rateIndex = 5;  // its own SampleRateIndex, "48000"
  int32_t showChannel1 = 1;
  int32_t showChannel2 = 1;
  int32_t y1 = 115;  // baselines, pixels downwards, 11..429
  int32_t y2 = 325;
  int32_t trigger1 = 8192;  // trigger level + 8192, 0..16384
  int32_t trigger2 = 8192;
  int32_t delay = 0;        // samples drawn before the trigger point, 0..200
  int32_t syncChannel = 1;  // 1 Ch 1, 0 Ch 2
  int32_t slope = 1;        // 1 Pos, 0 Neg
};
extern ScopeSettingsRecord ScopeSettings;

// The built-in values of a fresh installation (also the program's start).
void ResetInstrumentSettings();
// The record's words into the settings and back. The preferences reader has
// refused a word outside its range, naming it (the record then holds its
// default); each is still clamped here, for a record no reader checked. A text is
// taken up to its field. The oscilloscope's seven words, the
// instruments' second choice (the oscilloscope's rate), the first three
// instrument switches (kind, sync channel, slope), the first two measurement
// texts (F1, F2) and the second measurement word (level 2); the first choice is the
// spectrum analyser's rate.
// The bass processor's recording flag (1 while a take runs), kept with the preferences beside
// the "Read WAV File" flag (`WavFileSource`, shared with the streaming screens); the processor
// clears it when it opens.
extern int32_t BassRecording;

// A frequency text the check refuses keeps its default, and its refusal is shown.
void UnpackInstrumentSettings(const PreferencesRecord& record);
void PackInstrumentSettings(PreferencesRecord& record);
// True once the settings came from the record in this program run.
extern bool InstrumentSettingsLoaded;

// The generator's frequencies: F1, the tone, 0 to 96,000 Hz (half the fastest capture rate,
// 192 kHz); F2 and F3, tones or (locked) offsets from F1, -96,000 to 96,000 Hz. "" and the
// frequency stored in `hz` when the whole text is one within its range; else "F<n> <text> Out
// Of Range (<low>-<high> Hz)".
std::string GeneratorFrequencyTextFault(int32_t index, const char* text, double* hz = nullptr);
// Stores an edit's text (at most 10 characters) as frequency `index` (0..2) and its value, when
// the check takes the whole text; else leaves both as they were and returns the refusal.
std::string SetGeneratorFrequencyText(int32_t index, const char* text);
// Parses the tone-burst count text: a non-number reads 0 and a count below 1
// is played as 1.
void SetGeneratorCycleText(const char* text);

// The request of the program-wide settings at `rate`, in the sample format of
// the "24 Bit Sound Card" preference (F1..F3 the parsed frequencies).
GeneratorRequest CurrentGeneratorRequest(int32_t rate);

}  // namespace kv
