// Reverberation time from the measured impulse by Schroeder backward
// integration of its energy: "Truncate" ignores the tail after a chosen
// point, "Subtract" removes the tail's noise power first. The six decay
// curves live in the store's EnergyDecayCurves (750 display points, the
// shown flag at 750, the pen at 751..755).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kv {

enum Rt60Curve : int32_t {
  kRt60IrTru,
  kRt60DecayTru,
  kRt60MaxTru,
  kRt60IrSub,
  kRt60DecaySub,
  kRt60MaxSub,
  kRt60CurveCount
};
constexpr int32_t kRt60Points = 750;
constexpr int32_t kRt60WorkValues = 266000;
constexpr float kRt60Empty = -100.0f;
constexpr float kRt60Floor = 1e-13f;
constexpr double kRt60NoiseFactor = 1.015;
constexpr int32_t kRt60TimeScaleCount = 5;

extern const char* const kRt60Legends[kRt60CurveCount];  // "IR Tru" .. "Max Sub"
extern const char* const kRt60TimeScaleTexts[kRt60TimeScaleCount];  // "1xTime" .. "16xTime"
inline constexpr const char* kRt60ShortText = "RT60 Calculations Require MLS Length 16k or greater";
inline constexpr const char* kRt60PercentText =
    "The noise tail must be between 0 and 100 % of the impulse";
inline constexpr const char* kRt60AbortText = "Process Aborted";
inline constexpr const char* kRt60NoDecayText =
    "No decay of 30 dB was found within the time scale: the RT60 value is cleared";
// "Truncate" integrates the noise before its cut with the decay: the noise's
// share must lie this far below the decay's whole energy for the 30 dB point
// to move by less than 0.4 dB.
constexpr double kRt60TruncateRangeDb = 40.0;

struct Rt60SettingsRecord {
  int32_t subtractMode = 0;    // 1 "Subtract", 0 "Truncate"
  int32_t timeScaleIndex = 0;  // 0..4
  int32_t noiseTailPercent = 40;
};
inline Rt60SettingsRecord Rt60Settings;

// The truncated and the subtracted 30-dB decay times in ms (shown doubled);
// a method's last run that found no decay leaves its time 0 and its flag set.
struct Rt60ResultPair {
  float truncated = 0.0f;
  float subtracted = 0.0f;
  bool truncatedNotFound = false;
  bool subtractedNotFound = false;
};
inline Rt60ResultPair Rt60Results;

// Samples per display point: 20 x 2^TimeScaleIndex.
int32_t Rt60Step(int32_t timeScaleIndex);

struct Rt60Input {
  std::span<const float> in;  // the measured impulse from the time-window start
  int32_t n = 0;              // the MLS length 2^order; n - 1 samples are used
  double rate = 48000.0;
  Rt60SettingsRecord settings;
  std::span<float> e;  // work arrays of kRt60WorkValues floats
  std::span<float> s;
  float** curves = nullptr;  // EnergyDecayCurves
  // Called at most every `pollMs` ms of the integration with the bins done;
  // true stops the run (abort).
  std::function<bool(int32_t done)> poll;
  int32_t pollMs = 20;
};

enum class Rt60Outcome { Done, TooShort, BadPercent, Aborted };
struct Rt60Report {
  Rt60Outcome outcome = Rt60Outcome::Done;
  float noisePower = 0.0f;  // the subtracted method's noise estimate
  bool resultFound = false;  // the decay fell 30 dB within 700 points
  float resultMs = 0.0f;
  // "Truncate": the decay's energy before the cut over the noise it holds
  // there (the tail's mean power times the samples kept), in dB; 0 without a
  // tail to measure. Below kRt60TruncateRangeDb the result reads long.
  float truncateRangeDb = 0.0f;
  bool floorTooHigh = false;
};
// The message of a "Truncate" run whose noise floor leaves too little range.
std::string Rt60FloorText(float rangeDb);

// One run of the method in the settings: the curves of that method (the
// energy curve even when aborted), and the result into Rt60Results when the
// decay falls 30 dB below its first point within 700 display points; when it
// does not, the method's result is cleared and marked as not found.
Rt60Report RunRt60(const Rt60Input& in);

// The first point below point 0 - 30 dB, or -1 when none below 700.
int32_t Rt60DecayPoint(const float* curve);

// "Clear": every curve -100, flags and pens 0, both results 0.
void ClearEnergyDecayCurves(float** curves);

}  // namespace kv
