/*
 * Moves the acquisition settings between the working struct and their fixed places in the
 * preferences record. Packing copies values straight in; unpacking clamps indices, folds switches
 * to 0 or 1, copies the texts and then runs the text checks, which put the built-in value in place
 * of a refused one. The load at start-up gathers the refusals in one list, shows them as messages
 * and goes on to the sweep and decay settings. The "Var. Windows" checks depend on the kept length
 * and rate, so those are unpacked first. A separate function fills the logarithmic frequency
 * table.
 */
#include "measurement/processing/mls_settings.h"

#include "measurement/processing/csd_decay.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/sweep_range.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "measurement/processing/level_offset.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/mls_variable_window.h"
#include "measurement/processing/page_value_checks.h"
#include "platform/msgbox.h"
#include "records/record_text.h"

#include "numerics/frequency_ranges.h"
#include "platform/audio.h"

namespace kv {

MlsAcquisitionSettings MlsSettings;
MlsRunState MlsRun;

const char* const kMlsLengthTexts[kMlsLengthCount] = {"8191",  "16383",  "32767",
                                                      "65535", "131071", "262143"};
const char* const kSmoothingTexts[kSmoothingCount] = {"1/3 oct",  "1/6 oct",  "1/12 oct",
                                                      "1/24 oct", "1/48 oct", "None"};
const char* const kImpulseZoomTexts[kImpulseZoomCount] = {"1xAmpl",  "2xAmpl",  "4xAmpl", "8xAmpl",
                                                          "16xAmpl", "32xAmpl", "64xAmpl"};

void ResetMlsSettings() {
  MlsSettings = MlsAcquisitionSettings{};
  MlsSettingsLoaded = false;
  ImpulseViewState = ImpulseView{};
  MlsRun = MlsRunState{};
}

uint32_t MlsRateHz(const MlsAcquisitionSettings& s) {
  // The clamp keeps an index from outside the list, such as 9, from reaching the rate lookup; it
  // is read as 7.
  return plat::SampleRateOfIndex(std::clamp(s.sampleRate, 0, 7));
}

namespace {

// Places of the kept settings in the record.
enum MlsWord : int32_t {
  // These numbers are positions in a stored array. Renumbering one would make records already
  // written give their value to another setting.
  kWordAutoRun = 0,
  kWordShowTimeWindow = 1,
  kWordCycleCount = 2,
  kWordShowPhase = 3,
  kWordUseSavedBuffer = 4,
  kWordMikeCalibration = 5,
  kWordPreampCalibration = 6,
  kWordLength = 7,
  kWordSmoothing = 8,
  kWordWindowType = 9,
  kWordBothChannels = 10,
};

template <size_t N, size_t M>
void PutText(char (&to)[N], const char (&from)[M]) {
  CopyText(to, from);
}
template <size_t N, size_t M>
void GetText(char (&to)[N], const char (&from)[M]) {
  // The whole field is zeroed first because the struct's operator== compares the arrays character
  // by character: leftovers behind the NUL would make two equal texts differ.
  std::memset(to, 0, N);
  // The stored field may be full with no NUL in it, so the search stops at its size M.
  const size_t n = strnlen(from, M);
  // One place stays free for the NUL: an 11-character field takes at most 10 characters, and a
  // longer stored text is cut there.
  std::memcpy(to, from, std::min(n, N - 1));
}

int32_t Flag(int32_t v) {
  return v != 0 ? 1 : 0;
}

// "Add dB" as the record keeps it (a longer field than the page's): "" when the whole text is an
// offset within the range that the page's field holds whole; else the refusal, the text named
// as stored.
std::string StoredAddDbFault(const char (&stored)[sizeof PreferencesRecord::spareText]) {
  const std::string text(stored, strnlen(stored, sizeof stored));
  std::string fault = LevelOffsetTextFault(text.c_str());
  // Up to 10 characters fit the page's field. A longer text can be a valid offset and still be
  // refused, since its cut copy could be a different number.
  if (!fault.empty() || text.size() < kMlsTextSize) return fault;
  fault = LevelOffsetTextFault("");  // "Add dB  Out Of Range (...)"
  // The text goes in after the seven characters of "Add dB ", between the two spaces, so this
  // relies on the refusal starting with those words.
  return fault.insert(std::strlen("Add dB "), text);
}

// The texts of the record that feed a conversion, each checked as its edit checks it: on a
// refusal the built-in text and the message.
void CheckKeptTexts(const PreferencesRecord& r, MlsAcquisitionSettings& s,
                    std::vector<std::string>* faults) {
  const MlsAcquisitionSettings defaults;
  // The transform length that the window texts are checked against: length index 2 gives order 15
  // and 32768 points.
  const int32_t n = int32_t(1) << std::clamp(MlsOrderOf(s), 13, 18);
  const double rate = double(MlsRateHz(s));
  // Puts the built-in text back even when no fault list was passed; the list decides just whether
  // the refusal is reported. An empty fault leaves the text alone.
  auto refuse = [&](std::string fault, char (&text)[kMlsTextSize], const char (&builtIn)[kMlsTextSize]) {
    if (fault.empty()) return;
    std::memcpy(text, builtIn, kMlsTextSize);
    if (faults != nullptr) faults->push_back(std::move(fault));
  };
  // A window kept for another record is brought inside this one, and said; a refused one
  // gives way to the built-in window, itself brought inside the record without a word.
  if (std::string fitted = FitVariableWindows(s); !fitted.empty() && faults != nullptr)
    faults->push_back(std::move(fitted));
  refuse(PulseDelayTextFault(s.pulseDelayText), s.pulseDelayText, defaults.pulseDelayText);
  refuse(WindowWidthTextFault(s.windowWidthText), s.windowWidthText, defaults.windowWidthText);
  // Checked from the record and not from s, whose copy has already been cut to 10 characters.
  refuse(StoredAddDbFault(r.spareText), s.addDbText, defaults.addDbText);
  refuse(VariableWindowTextFault(true, s.longWindowText, n, rate), s.longWindowText,
         defaults.longWindowText);
  refuse(VariableWindowTextFault(false, s.shortWindowText, n, rate), s.shortWindowText,
         defaults.shortWindowText);
  FitVariableWindows(s);
  refuse(PageValueTextFault(PageValue::PreEmphasis, s.preEmphasisText), s.preEmphasisText,
         defaults.preEmphasisText);
  refuse(PageValueTextFault(PageValue::ReferenceResistor, s.referenceResistorText),
         s.referenceResistorText, defaults.referenceResistorText);
  refuse(PageValueTextFault(PageValue::LeadResistance, s.leadResistanceText),
         s.leadResistanceText, defaults.leadResistanceText);
  // The count is written out as text so that it meets the same rule as a typed one. Sixteen
  // characters hold any 32-bit value with its sign and NUL.
  char cycles[16];
  std::snprintf(cycles, sizeof cycles, "%d", r.mlsSettings[kWordCycleCount]);
  if (std::string f = PageValueTextFault(PageValue::Cycles, cycles); !f.empty()) {
    s.cycleCount = defaults.cycleCount;
    if (faults != nullptr) faults->push_back(std::move(f));
  }
  char factor[40];
  // %g gives six significant digits, so the check sees a rounded factor, while an accepted factor
  // stays in s unrounded.
  std::snprintf(factor, sizeof factor, "%g", double(s.zinCalibrationFactor));
  if (std::string f = ZinFactorTextFault(factor); !f.empty()) {
    s.zinCalibrationFactor = defaults.zinCalibrationFactor;
    if (faults != nullptr) faults->push_back(std::move(f));
  }
}

}  // namespace

// Fields with no place in the record, such as frontWindowText and the matched-filter settings, are
// not written and so do not outlast the program run. A place added here needs its counterpart in
// UnpackMlsSettings.
void PackMlsSettings(const MlsAcquisitionSettings& s, PreferencesRecord& r) {
  int32_t* w = r.mlsSettings;
  w[kWordAutoRun] = s.autoRun;
  w[kWordShowTimeWindow] = s.showTimeWindow;
  w[kWordCycleCount] = s.cycleCount;
  w[kWordShowPhase] = s.showPhase;
  w[kWordUseSavedBuffer] = s.useSavedBuffer;
  w[kWordMikeCalibration] = s.mikeCalibrationOn;
  w[kWordPreampCalibration] = s.preampCalibrationOn;
  w[kWordLength] = s.length;
  w[kWordSmoothing] = s.smoothing;
  w[kWordWindowType] = s.windowType;
  w[kWordBothChannels] = s.bothChannels;
  r.measurementWords[0] = s.outputLevel;
  r.measurementWords[2] = s.sampleRate;
  r.measurementFactor = s.zinCalibrationFactor;
  PutText(r.measurementTexts[2], s.longWindowText);
  PutText(r.measurementTexts[3], s.shortWindowText);
  PutText(r.measurementTexts2[0], s.referenceResistorText);
  PutText(r.measurementTexts2[1], s.leadResistanceText);
  PutText(r.windowTexts[0], s.pulseDelayText);
  PutText(r.windowTexts[1], s.windowWidthText);
  PutText(r.windowTexts[2], s.windowTimeText);
  PutText(r.windowTexts[3], s.preEmphasisText);
  r.impulseViewSettings[0] = s.impulseZoom;
  r.impulseViewSettings[1] = s.carriedSetting;
  r.impulseViewSettings[2] = s.frontWindowOn;
  r.impulseViewSettings[3] = s.spareSetting;
  CopyText(r.spareText, s.addDbText);
}

// Fields of s that the record does not hold keep the values they came in with, so the caller
// decides what those start from.
void UnpackMlsSettings(const PreferencesRecord& r, MlsAcquisitionSettings& s,
                       std::vector<std::string>* faults) {
  const int32_t* w = r.mlsSettings;
  s.autoRun = Flag(w[kWordAutoRun]);
  s.showTimeWindow = Flag(w[kWordShowTimeWindow]);
  s.cycleCount = w[kWordCycleCount];  // checked with the texts
  s.showPhase = Flag(w[kWordShowPhase]);
  s.useSavedBuffer = Flag(w[kWordUseSavedBuffer]);
  s.mikeCalibrationOn = Flag(w[kWordMikeCalibration]);
  s.preampCalibrationOn = Flag(w[kWordPreampCalibration]);
  // An index beyond the list becomes its nearest end and no message is given: a stored 7 is read
  // as 5, the last length.
  s.length = std::clamp(w[kWordLength], 0, kMlsLengthCount - 1);
  s.smoothing = std::clamp(w[kWordSmoothing], 0, kSmoothingCount - 1);
  s.windowType = std::clamp(w[kWordWindowType], 0, 9);
  s.bothChannels = Flag(w[kWordBothChannels]);
  s.outputLevel = std::clamp(r.measurementWords[0], 0, 100);
  s.sampleRate = std::clamp(r.measurementWords[2], 0, 7);
  s.zinCalibrationFactor = r.measurementFactor;
  GetText(s.longWindowText, r.measurementTexts[2]);
  GetText(s.shortWindowText, r.measurementTexts[3]);
  GetText(s.referenceResistorText, r.measurementTexts2[0]);
  GetText(s.leadResistanceText, r.measurementTexts2[1]);
  GetText(s.pulseDelayText, r.windowTexts[0]);
  GetText(s.windowWidthText, r.windowTexts[1]);
  GetText(s.windowTimeText, r.windowTexts[2]);
  GetText(s.preEmphasisText, r.windowTexts[3]);
  s.impulseZoom = std::clamp(r.impulseViewSettings[0], 0, kImpulseZoomCount - 1);
  // Taken over as stored, without clamp or folding, so that packing it again writes the same word
  // back.
  s.carriedSetting = r.impulseViewSettings[1];
  s.frontWindowOn = Flag(r.impulseViewSettings[2]);
  s.spareSetting = r.impulseViewSettings[3];
  GetText(s.addDbText, r.spareText);
  // Has to come last: it reads the length, the rate and the texts set above, and may overwrite the
  // texts, the cycle count and the Zin factor.
  CheckKeptTexts(r, s, faults);
}

void SetDefaultMlsPreferences(PreferencesRecord& record) {
  const MlsAcquisitionSettings defaults;
  PackMlsSettings(defaults, record);
  DelayReadOn(record) = 0;
  DelayReadMs(record) = 3.0f;
}

void LoadKeptMeasurementSettings(PreferencesRecord& record) {
  std::vector<std::string> faults;
  UnpackMlsSettings(record, MlsSettings, &faults);
  char delay[40];
  std::snprintf(delay, sizeof delay, "%g", double(DelayReadMs(record)));
  if (std::string f = PageValueTextFault(PageValue::DelayRead, delay); !f.empty()) {
    // A scratch record filled by SetDefaultMlsPreferences supplies the built-in delay, so that
    // value is written down in one place. The kept record gets the delay alone; its other fields
    // stay.
    PreferencesRecord defaults{};
    SetDefaultMlsPreferences(defaults);
    DelayReadMs(record) = DelayReadMs(defaults);
    faults.push_back(std::move(f));
  }
  UnpackSweepRangeTexts(record, &faults);
  for (const std::string& fault : faults)
    plat::MessageBox(plat::FindWindow("Frame"), fault, "Kelvanora Message", plat::MbIcon::Warning);
  // Raised after the messages have been shown, so code that runs while one is open still finds it
  // false.
  MlsSettingsLoaded = true;
  UnpackEssSettings(record, EssSettings);
  // Starts from the built-in decay settings, so whatever the record does not supply has a defined
  // value.
  CsdSettings = CsdPageSettings{};
  UnpackCsdKeptSettings(record, CsdSettings);
}

// Both accessors return references into the record itself: assigning through them changes the
// record, and they are valid as long as it is.
int32_t& DelayReadOn(PreferencesRecord& record) {
  return record.nonLinearSwitches[3];
}
float& DelayReadMs(PreferencesRecord& record) {
  return record.delayReadMs;
}

}  // namespace kv

#include <cmath>

namespace kv {

// The table runs past both ends of the range, by 79 steps below and 80 above. For 20 Hz to 20 kHz,
// entry 79 is 20 Hz, entry 454 about 632 Hz, entry 0 about 9.7 Hz and entry 909 about 41.8 kHz.
// The start must be above zero, as it divides the stop.
void FillLogDisplayFrequencyTable(int32_t startCode, int32_t stopCode) {
  const double start = RangeStartHz(startCode);
  const double stop = RangeStopHz(stopCode);
  for (int32_t i = 0; i < kLogDisplayPoints; ++i)
    LogDisplayFrequencyTable[i] = float(start * std::pow(stop / start, (i - 79) / 750.0));
}

}  // namespace kv
