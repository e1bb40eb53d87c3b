// The digital filter screen's settings that its network solve and filter design read, and the
// stream rate shared by the streaming screens. One set for the program; the driver and project
// files keep the delays and links with a fifth value each that the screen does not use.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kDigitalFilterDrivers = 4;       // "Dr 1" .. "Dr 4"
constexpr int32_t kDigitalFilterSettingSlots = 5;  // as the files keep them

// Delay of drivers 1..4 in ms (initial 0).
extern float DriverDelayMs[kDigitalFilterSettingSlots];
// Output link of drivers 1..4: 0 off, 1..4 the link (initial 0).
extern float DriverOutputLink[kDigitalFilterSettingSlots];

// The stereo way mode: 5 = "2x2-way", 6 = "2x3-way", 7 = "2x4-way" (initial 5).
extern int32_t DigitalFilterWayMode;
// The output channel count of a way mode: 4, 6 or 8 (4 for any other value).
int32_t DigitalFilterChannelCount(int32_t wayMode);
// The design plot's curve choice: "Amplitude" (initial 1) and "Phase" (initial 0).
struct DigitalFilterPlotChoice {
  int32_t amplitude = 1;
  int32_t phase = 0;
};
extern DigitalFilterPlotChoice DigitalFilterPlot;

// Delays and links back to 0.
void ResetDigitalFilterSettings();

// The 13 words the driver and project files keep of these settings: the way
// mode, Amplitude, Phase, the five delays and the five links (floats by their
// bits; the fifth of each is kept, not used).
constexpr int32_t kDigitalFilterSelectionWords = 13;
void PackDigitalFilterSelections(int32_t words[kDigitalFilterSelectionWords]);
// The settings from a file's words: a way mode outside 5..7 (an older file's
// 0) keeps the current one, a flag is 1 when its word is not 0, and a delay or
// link that is not a finite number reads 0.
void UnpackDigitalFilterSelections(const int32_t words[kDigitalFilterSelectionWords]);

// The SampleRateIndex (0..7) the streaming screens have chosen, kept in the preferences'
// integer settings (built-in 4, "44100").
int32_t StreamSampleRateIndex();
void SetStreamSampleRateIndex(int32_t index);
// Its rate in Hz, the number of the rate's text; 0 for an index outside 0..7.
float StreamSampleRateHz();

}  // namespace kv
