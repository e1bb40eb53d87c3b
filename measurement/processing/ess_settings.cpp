/*
 * Holds the sweep page's settings and run state, and derives rates, sweep lengths and recording
 * lengths from two small indices. The lookups defined here clamp the index they are given, while
 * UnpackEssSettings replaces a bad stored index with the default and says so.
 */
#include "measurement/processing/ess_settings.h"

#include <algorithm>
#include <string>

#include "platform/msgbox.h"
#include "records/record_text.h"
#include "store/preferences.h"

namespace kv {

const char* const kEssRateTexts[kEssRateCount] = {"44100", "48000", "96000"};
const char* const kEssLengthTexts[kEssLengthCount] = {"65536", "131072", "262144"};

EssAcquisitionSettings EssSettings;
EssRunState EssRun;

double EssRateHz(int32_t rateIndex) {
  constexpr double kRates[kEssRateCount] = {44100.0, 48000.0, 96000.0};
  return kRates[std::clamp(rateIndex, 0, kEssRateCount - 1)];
}

// Each stop lies just below half the sample rate, such as 23,500 against 24,000 Hz at 48 kHz.
float EssStopFrequency(int32_t rateIndex) {
  constexpr float kStops[kEssRateCount] = {21500.0f, 23500.0f, 47500.0f};
  return kStops[std::clamp(rateIndex, 0, kEssRateCount - 1)];
}

int32_t EssLengthFactor(int32_t lengthIndex) {
  return 1 << std::clamp(lengthIndex, 0, kEssLengthCount - 1);
}

// At 96 kHz with length index 1 this gives 2 x 131,072 = 262,144 samples.
int32_t EssSweepSamples(int32_t rateIndex, int32_t lengthIndex) {
  const int32_t n0 = 65536 * EssLengthFactor(lengthIndex);
  return std::clamp(rateIndex, 0, kEssRateCount - 1) == 2 ? 2 * n0 : n0;
}

int32_t EssRecordingFrames(int32_t rateIndex, int32_t lengthIndex, int32_t delayValues,
                           bool format24) {
  const int32_t wanted = EssDeconvolutionPoints(rateIndex, lengthIndex) +
                         std::clamp(delayValues, 0, kEssMaxDelayValues) / 2;
  // In 24-bit the recording holds 4,962,818 / 8 = 620,352 whole frames. The longest sweep at 96
  // kHz wants 1,048,576 and is cut to that.
  const int32_t held = format24 ? int32_t(kEssCaptureBytes / 8) : kEssCaptureFrames;
  return std::min(wanted, held);
}

void UnpackEssSettings(const PreferencesRecord& record, EssAcquisitionSettings& s) {
  const EssAcquisitionSettings defaults;
  const struct {
    const char* name;
    int32_t kept;
    int32_t count;
    int32_t builtIn;
    int32_t* index;
  } indices[] = {{"ESS Sample Rate", record.essSampleRate, kEssRateCount, defaults.rateIndex,
                  &s.rateIndex},
                 {"ESS Length", record.essLengthIndex, kEssLengthCount, defaults.lengthIndex,
                  &s.lengthIndex}};
  // A stored 5 fails the check against 3, so the built-in index 1 is used and the warning shown.
  // Each index is judged alone, so one bad value does not discard the other.
  for (const auto& i : indices) {
    if (i.kept >= 0 && i.kept < i.count) {
      *i.index = i.kept;
      continue;
    }
    *i.index = i.builtIn;
    plat::MessageBox(plat::FindWindow("Frame"), OutOfRange(i.name, i.kept, 0, i.count - 1),
                     "Kelvanora Message", plat::MbIcon::Warning);
  }
}

void PackEssSettings(const EssAcquisitionSettings& s, PreferencesRecord& record) {
  record.essSampleRate = s.rateIndex;
  record.essLengthIndex = s.lengthIndex;
}

}  // namespace kv
