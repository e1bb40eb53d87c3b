// The settings of the MLS acquisition page (program-wide: they outlive the
// page), the state of the last run, and the kept settings' places in the
// preferences record. Texts are NUL-terminated decimal texts of up to 10
// characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/preferences.h"

namespace kv {

constexpr int32_t kMlsTextSize = 11;
constexpr int32_t kMlsMinOrderIndex = 13;  // MlsOrder = MlsLength + 13
constexpr int32_t kMlsLengthCount = 6;
constexpr int32_t kSmoothingCount = 6;
constexpr int32_t kImpulseZoomCount = 7;
constexpr int32_t kDefaultWindowStart = 52;

struct MlsAcquisitionSettings {
  int32_t sampleRate = 5;  // SampleRateIndex, "48000"
  int32_t length = 2;      // MlsLengthIndex, "32767"
  int32_t cycleCount = 1;  // 1..10
  int32_t autoRun = 0;
  int32_t useSavedBuffer = 0;
  int32_t mikeCalibrationOn = 1;
  int32_t preampCalibrationOn = 1;
  int32_t smoothing = 2;   // "1/12 oct"
  int32_t windowType = 1;  // "Hanning"
  int32_t bothChannels = 1;
  int32_t showTimeWindow = 0;
  int32_t frontWindowOn = 0;
  int32_t showPhase = 0;
  int32_t showGroupDelay = 0;
  int32_t saveAsSystem = 1;
  int32_t channelCalibrationMode = 0;
  int32_t outputLevel = 10;  // per cent
  int32_t impulseZoom = 0;   // 0..6: 1x .. 64x
  char pulseDelayText[kMlsTextSize] = "0.0";
  char preEmphasisText[kMlsTextSize] = "0.0";
  char windowWidthText[kMlsTextSize] = "30000";
  char frontWindowText[kMlsTextSize] = "6";
  char windowTimeText[kMlsTextSize] = "";
  char referenceResistorText[kMlsTextSize] = "180.0";
  float zinCalibrationFactor = 1.0f;
  char longWindowText[kMlsTextSize] = "400.0";
  char shortWindowText[kMlsTextSize] = "2.0";
  char addDbText[kMlsTextSize] = "0.0";
  char leadResistanceText[kMlsTextSize] = "0.00";
  char filterCutoffText[kMlsTextSize] = "80.0";
  char filterQText[kMlsTextSize] = "0.70";
  char filterSlopeText[kMlsTextSize] = "4.0";
  int32_t matchedFilterActive = 0;
  int32_t matchedFilterCad = 0;
  int32_t matchedFilterMode = 0;  // 0 "Fwd Filter", 1 "Inv+SPL", 2 "Inv+Wind", 3 "Inv+Fwd+Wind"
  int32_t spareSetting = 0;
  int32_t carriedSetting = 0;

  // Field by field: the padding after the texts holds whatever the object's storage held.
  bool operator==(const MlsAcquisitionSettings&) const = default;
};

// The working settings (user-interface thread).
extern MlsAcquisitionSettings MlsSettings;
// True once the kept settings came from the preferences record in this
// program run (at start-up, right after the preferences file is read).
inline bool MlsSettingsLoaded = false;
// The program's start: built-in settings until the kept ones are loaded.
void ResetMlsSettings();
// The kept settings of the MLS, sweep and decay pages out of the preferences record,
// once, at start-up; each value refused shows its message (owned by the frame) and is the
// built-in one instead (the "Delay Read" offset in the record itself).
void LoadKeptMeasurementSettings(PreferencesRecord& record);

// The impulse view: first sample shown (0..kImpulseViewLastOrigin), the time window's first
// and end sample (read by the conversions) and the pixel column of its
// start cursor.
struct ImpulseView {
  int32_t scrollOrigin = 0;
  int32_t windowStart = kDefaultWindowStart;
  int32_t windowEnd = kDefaultWindowStart + 30000;
  int32_t cursorX = 0;
};
inline ImpulseView ImpulseViewState;

// The smoothing of the conversions in grid points (from MlsSettings.smoothing).
inline int32_t SmoothingSpan = 4;

inline int32_t MlsOrderOf(const MlsAcquisitionSettings& s) {
  return s.length + kMlsMinOrderIndex;
}
// (1 << (5 - smoothing)) / 2: 16, 8, 4, 2, 1, 0.
inline int32_t SmoothingSpanOf(int32_t smoothing) {
  return (1 << (5 - smoothing)) / 2;
}
// The rate in Hz of the settings' SampleRateIndex (clamped into 0..7).
uint32_t MlsRateHz(const MlsAcquisitionSettings& s);

// Texts of the page's lists.
extern const char* const kMlsLengthTexts[kMlsLengthCount];
extern const char* const kSmoothingTexts[kSmoothingCount];
extern const char* const kImpulseZoomTexts[kImpulseZoomCount];

// The state of the last run.
struct MlsRunState {
  int32_t splRunFlag = 0;
  int32_t zinRunFlag = 0;
  int32_t calibrationRunFlag = 0;
  int32_t cycleCounter = 0;
  int32_t refPeakIndex = 0;  // 0: no impulse
  int32_t inPeakIndex = 0;
  float refPeakLevel = 0.0f;
  float inPeakLevel = 0.0f;
  float inImpulseMaximum = 0.01f;
  float meterDivisor = 904.0f;  // the level meter's full scale of the last capture or import
};
extern MlsRunState MlsRun;

// The kept settings into and out of the preferences record; Unpack clamps
// every index into its list and the cycle count into 1..10, and checks every text a conversion
// reads as its edit does (the pulse delay, the window width, "Add dB", the "Var. Windows" at the
// kept length and rate, the Zin calibration factor): one refused, or longer than the page's
// field, is the built-in value instead, its refusal added to `faults`.
void PackMlsSettings(const MlsAcquisitionSettings& s, PreferencesRecord& record);
void UnpackMlsSettings(const PreferencesRecord& record, MlsAcquisitionSettings& s,
                       std::vector<std::string>* faults = nullptr);
// The record's own defaults of those places (a fresh preferences record).
void SetDefaultMlsPreferences(PreferencesRecord& record);

// "Delay Read " and its delay in ms live in the preferences record itself:
// the flag in the fourth non-linear word (1008), the delay in a float of its
// own (2588), apart from the Volterra page's rate index at 948, which the
// record packs from an int at exit.
int32_t& DelayReadOn(PreferencesRecord& record);
float& DelayReadMs(PreferencesRecord& record);

}  // namespace kv

namespace kv {

// 910 frequencies over the system range: entry i = start x
// (stop/start)^((i - 79)/750), so entry 79 is the start and 829 the stop.
constexpr int32_t kLogDisplayPoints = 910;
inline float LogDisplayFrequencyTable[kLogDisplayPoints];
void FillLogDisplayFrequencyTable(int32_t startCode, int32_t stopCode);

// Whose rate the RLC and Thiele-Small pages use: 0 the MLS page, 1 the sweep page.
inline int32_t AcquisitionSource = 0;

}  // namespace kv
