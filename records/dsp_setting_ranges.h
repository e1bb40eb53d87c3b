// The numbers the digital filter's and equalizer's edits give each driver, which the driver
// and project files keep as float words: its delay, its output link and the tails of its
// minimum-phase response. One definition for the screens' edits and the files' readers.
#pragma once

#include <string>

namespace kv {

struct DspSettingRange {
  const char* name;  // as the refusal names the field
  double low, high;
  const char* unit;
  bool whole;          // whole numbers only
  double least = 0.0;  // above 0: the smallest value taken other than 0 (not given)
};

namespace dsp_settings {
// The output links (ways) a driver may play on; 0 is none.
inline constexpr int kDspOutputLinks = 4;
// The solves refuse a delay below 0; a second is far beyond any loudspeaker's offset.
inline constexpr DspSettingRange kDelay{"Delay", 0.0, 1000.0, "ms", false};
// A link between two ways matches neither: the driver would play nowhere without a word.
inline constexpr DspSettingRange kLink{"Link", 0.0, double(kDspOutputLinks), "", true};
// The tails, as the driver file ranges the same tails: a corner within the widest frequency
// span, 0 (not given) or from 0.1 Hz, a slope of up to 200 dB/oct either way (far beyond any
// driver's roll-off).
inline constexpr double kTailCornerHighestHz = 100000.0;
inline constexpr double kTailSlopeLimit = 200.0;
inline constexpr double kTailCornerLeastHz = 0.1;
inline constexpr DspSettingRange kHighPassTailStop{"High-Pass Tail Stop", 0.0,
                                                   kTailCornerHighestHz, "Hz", false,
                                                   kTailCornerLeastHz};
inline constexpr DspSettingRange kHighPassTailSlope{"High-Pass Tail Slope", -kTailSlopeLimit,
                                                    kTailSlopeLimit, "dB/oct", false};
inline constexpr DspSettingRange kLowPassTailStart{"Low-Pass Tail Start", 0.0,
                                                   kTailCornerHighestHz, "Hz", false,
                                                   kTailCornerLeastHz};
inline constexpr DspSettingRange kLowPassTailSlope{"Low-Pass Tail Slope", -kTailSlopeLimit,
                                                   kTailSlopeLimit, "dB/oct", false};
}  // namespace dsp_settings

// "" (and the value stored) when the whole text, blanks around it aside, is one finite number
// inside the range (and whole where it must be); else "<name> <text> Out Of Range (<low>-<high>
// <unit>)", `name` the range's unless one is given, and `value` left alone.
std::string DspSettingTextFault(const DspSettingRange& range, const std::string& text,
                                double* value = nullptr, const char* name = nullptr);
// The same for a value a file keeps: "" when it is finite, inside the range and whole where it
// must be; else the refusal naming it as "%.9g" writes it.
std::string DspSettingValueFault(const DspSettingRange& range, float value, const char* name);

}  // namespace kv
