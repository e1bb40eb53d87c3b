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

// Delays and links back to 0.
void ResetDigitalFilterSettings();

// The SampleRateIndex (0..7) the streaming screens have chosen, kept in the preferences'
// integer settings (built-in 4, "44100").
int32_t StreamSampleRateIndex();
void SetStreamSampleRateIndex(int32_t index);
// Its rate in Hz, the number of the rate's text; 0 for an index outside 0..7.
float StreamSampleRateHz();

}  // namespace kv
