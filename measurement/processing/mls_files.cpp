#include "measurement/processing/mls_files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "records/record_text.h"
#include "measurement/processing/ess_file.h"
#include "measurement/processing/field_numbers.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/mls_variable_window.h"
#include "measurement/processing/page_value_checks.h"
#include "numerics/time_windows.h"
#include "platform/audio.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

struct Layout {
  size_t size;
  int32_t format24;
  size_t recording;
  bool longLayout;
};
constexpr Layout kLayouts[] = {{kImpulseFileLong16, 0, kImpulseRecording16, true},
                               {kImpulseFileShort16, 0, kImpulseRecording16, false},
                               {kImpulseFileLong24, 1, kImpulseRecording24, true},
                               {kImpulseFileShort24, 1, kImpulseRecording24, false}};

void PutText(uint8_t* slot, size_t width, const char* text) {
  std::memset(slot, 0, width);
  std::memcpy(slot, text, std::min(std::strlen(text), width));
}

void PutWord(uint8_t* bytes, size_t offset, int32_t v) {
  const uint32_t u = uint32_t(v);
  for (int32_t i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(u >> (8 * i));
}
int32_t GetWord(const uint8_t* bytes, size_t offset) {
  uint32_t u = 0;
  for (int32_t i = 0; i < 4; ++i) u |= uint32_t(bytes[offset + i]) << (8 * i);
  return int32_t(u);
}
void PutFloat(uint8_t* bytes, size_t offset, float f) {
  int32_t v;
  std::memcpy(&v, &f, 4);
  PutWord(bytes, offset, v);
}
float GetFloat(const uint8_t* bytes, size_t offset) {
  const int32_t v = GetWord(bytes, offset);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// The int fields of the record: offset, field, the name a refusal gives it, accepted range.
// Switches are 0 or 1 (the conversions test some of them for 1); the two words the page does
// not show are carried as they are.
struct IntField {
  size_t offset;
  int32_t MlsAcquisitionSettings::*field;
  const char* name;
  int32_t lo, hi;
};
constexpr int32_t kAny = 0x7fffffff;
const IntField kIntFields[] = {
    {0, &MlsAcquisitionSettings::autoRun, "Auto Run", 0, 1},
    {4, &MlsAcquisitionSettings::spareSetting, "Spare Setting", -kAny, kAny},
    {8, &MlsAcquisitionSettings::cycleCount, "Cycles", 0, 0},  // its range: PageValue::Cycles
    {12, &MlsAcquisitionSettings::sampleRate, "Sample Rate", 0,
     int32_t(plat::kSampleRates.size()) - 1},
    {20, &MlsAcquisitionSettings::mikeCalibrationOn, "Mike Calibration", 0, 1},
    {24, &MlsAcquisitionSettings::preampCalibrationOn, "Preamp Calibration", 0, 1},
    {28, &MlsAcquisitionSettings::length, "MLS Length", 0, kMlsLengthCount - 1},
    {32, &MlsAcquisitionSettings::smoothing, "Smoothing", 0, kSmoothingCount - 1},
    {36, &MlsAcquisitionSettings::saveAsSystem, "Save As System", 0, 1},
    {40, &MlsAcquisitionSettings::useSavedBuffer, "Use Saved Buffer", 0, 1},
    {44, &MlsAcquisitionSettings::channelCalibrationMode, "Channel Calibration Mode", 0, 1},
    {48, &MlsAcquisitionSettings::carriedSetting, "Carried Setting", -kAny, kAny},
    {56, &MlsAcquisitionSettings::windowType, "Window Type", 0,
     int32_t(kTimeWindowTypeNames.size()) - 1},
    {60, &MlsAcquisitionSettings::outputLevel, "Output Level", 0, 100},
    {64, &MlsAcquisitionSettings::bothChannels, "Both Channels", 0, 1},
    {68, &MlsAcquisitionSettings::impulseZoom, "Impulse Zoom", 0, kImpulseZoomCount - 1},
    {76, &MlsAcquisitionSettings::showTimeWindow, "Show Time Window", 0, 1},
    {80, &MlsAcquisitionSettings::showPhase, "Show Phase", 0, 1},
    {84, &MlsAcquisitionSettings::showGroupDelay, "Show Group Delay", 0, 1},
    {88, &MlsAcquisitionSettings::frontWindowOn, "Front Window On", 0, 1},
    {96, &MlsAcquisitionSettings::matchedFilterActive, "Matched Filter Active", 0, 1},
    {100, &MlsAcquisitionSettings::matchedFilterCad, "Matched Filter CAD", 0, 1},
    {104, &MlsAcquisitionSettings::matchedFilterMode, "Matched Filter Mode", 0, 3},
};
constexpr size_t kCyclesOffset = 8;
constexpr size_t kRateOffset = 12;
constexpr size_t kLengthOffset = 28;
constexpr size_t kDelayReadOnOffset = 52;
constexpr size_t kDelayMsOffset = 128;
constexpr size_t kInMaximumOffset = 132;
constexpr size_t kAddDbOffset = 136;
constexpr size_t kFactorOffset = 148;

// What a number's check may need besides its text: the record's own length and rate.
struct RecordShape {
  int32_t n;
  double rate;
};
using TextCheck = std::string (*)(const char* text, const RecordShape& shape);

// Every float of the record with the text its field shows ("%.Nf" or "%f" in ten characters;
// none when no field shows it), the name a refusal gives it and the check its edit applies to
// that text; a float the page keeps as a number has no text member.
struct FloatField {
  size_t offset;
  char (MlsAcquisitionSettings::*text)[kMlsTextSize];
  const char* format;
  const char* name;
  TextCheck check;
};

// The widths the width edit keeps, whichever length the next run has (a run refuses a width
// past its own record).
std::string CheckWidth(const char* text, const RecordShape&) {
  return WindowWidthTextFault(text);
}
std::string CheckFront(const char* text, const RecordShape&) {
  return PageValueTextFault(PageValue::FrontWindow, text);
}
// The window time shows the width at the rate and is written from it whenever the page shows
// the width; no conversion reads it. Only its field is checked.
std::string CheckNothing(const char*, const RecordShape&) {
  return {};
}
std::string CheckPulseDelay(const char* text, const RecordShape&) {
  return PulseDelayTextFault(text);
}
std::string CheckPreEmphasis(const char* text, const RecordShape&) {
  return PageValueTextFault(PageValue::PreEmphasis, text);
}
std::string CheckDelayRead(const char* text, const RecordShape&) {
  return PageValueTextFault(PageValue::DelayRead, text);
}
// The peak of the measurement channel's impulse, which divides the exported impulse when it is
// normalised (the export takes 1 for 0): no peak is negative or beyond the float range, here
// the largest float to the nine digits the reader writes it with, and none other than 0 below
// the 0.01 every run and import keeps at least (as a float, just below 0.01 itself), so that no
// vanishing divisor is read.
constexpr double kLargestFloatShown = 3.40282347e+38;
constexpr double kLeastInImpulseMaximum = double(0.01f);
std::string CheckInMaximum(const char* text, const RecordShape&) {
  return LeastValueTextFault("In Impulse Maximum", text, 0.0, kLeastInImpulseMaximum,
                             kLargestFloatShown, "");
}
std::string CheckAddDb(const char* text, const RecordShape&) {
  return LevelOffsetTextFault(text);
}
std::string CheckLong(const char* text, const RecordShape& shape) {
  return VariableWindowTextFault(true, text, shape.n, shape.rate);
}
std::string CheckShort(const char* text, const RecordShape& shape) {
  return VariableWindowTextFault(false, text, shape.n, shape.rate);
}
std::string CheckFactor(const char* text, const RecordShape&) {
  return ZinFactorTextFault(text);
}
std::string CheckResistor(const char* text, const RecordShape&) {
  return PageValueTextFault(PageValue::ReferenceResistor, text);
}
std::string CheckCutoff(const char* text, const RecordShape&) {
  return MatchedFilterTextRefusal(MatchedFilterText::Cutoff, text);
}
std::string CheckQ(const char* text, const RecordShape&) {
  return MatchedFilterTextRefusal(MatchedFilterText::Q, text);
}
std::string CheckSlope(const char* text, const RecordShape&) {
  return MatchedFilterTextRefusal(MatchedFilterText::Slope, text);
}
std::string CheckLead(const char* text, const RecordShape&) {
  return PageValueTextFault(PageValue::LeadResistance, text);
}

const FloatField kFloatFields[] = {
    {108, &MlsAcquisitionSettings::windowWidthText, "%.1f", "Window Width", CheckWidth},
    {112, &MlsAcquisitionSettings::frontWindowText, "%.1f", "Front Window", CheckFront},
    {116, &MlsAcquisitionSettings::windowTimeText, "%.2f", "Window Time", CheckNothing},
    {120, &MlsAcquisitionSettings::pulseDelayText, kPulseDelayFormat, kPulseDelayName,
     CheckPulseDelay},
    {124, &MlsAcquisitionSettings::preEmphasisText, "%.2f", "Pre-Emphasis", CheckPreEmphasis},
    {kDelayMsOffset, nullptr, "%.2f", "Delay Read", CheckDelayRead},
    {kInMaximumOffset, nullptr, nullptr, "In Impulse Maximum", CheckInMaximum},
    {kAddDbOffset, &MlsAcquisitionSettings::addDbText, "%.2f", "Add dB", CheckAddDb},
    {140, &MlsAcquisitionSettings::longWindowText, "%.2f", "Long Window", CheckLong},
    {144, &MlsAcquisitionSettings::shortWindowText, "%.2f", "Short Window", CheckShort},
    {kFactorOffset, nullptr, kZinFactorFormat, kZinFactorName, CheckFactor},
    {152, &MlsAcquisitionSettings::referenceResistorText, "%.2f", kReferenceResistorName,
     CheckResistor},
    {156, &MlsAcquisitionSettings::filterCutoffText, "%.2f", "Filter Cutoff", CheckCutoff},
    {160, &MlsAcquisitionSettings::filterQText, "%.2f", "Filter Q", CheckQ},
    {164, &MlsAcquisitionSettings::filterSlopeText, "%.2f", "Filter Slope", CheckSlope},
    {168, &MlsAcquisitionSettings::leadResistanceText, "%.4f", "Lead Resistance", CheckLead},
};

// The refusal of one float of the record, or "": its value within the range its edit takes
// (the value named as stored), a text its field shows whole, and that text again within the
// range (what the page will hold).
std::string FloatFieldFault(const FloatField& f, float value, const RecordShape& shape) {
  char stored[40];
  std::snprintf(stored, sizeof stored, "%.9g", double(value));
  if (std::string fault = f.check(stored, shape); !fault.empty()) return fault;
  if (f.format == nullptr) return {};
  if (std::string fault = FieldNumberFault(f.name, f.format, double(value)); !fault.empty())
    return fault;
  char shown[kMlsTextSize];
  FormatFieldNumber(f.format, double(value), shown, sizeof shown);
  return f.check(shown, shape);
}

}  // namespace

std::vector<plat::FileFilter> ImpulseFileFilters() {
  return {{"MLS Impulse (*.RES)", "*.res"},
          {"Text Files (*.txt)", "*.txt"},
          {"WAV Files (*.wav)", "*.wav"},
          {"All Files (*.*)", "*.*"}};
}

std::vector<plat::FileFilter> SettingsFileFilters() {
  return {{"MLS/ESS Settings (*.MES)", "*.mes"}};
}

bool ParseImpulseFile(const uint8_t* bytes, size_t size, ImpulseFileContent* content,
                      std::string* fault) {
  const Layout* layout = nullptr;
  for (const Layout& l : kLayouts)
    if (l.size == size) layout = &l;
  if (layout == nullptr || bytes == nullptr) return false;
  const uint8_t* t = bytes + layout->recording;
  ImpulseFileContent c;
  c.format24 = layout->format24;
  c.recordingBytes = layout->recording;
  c.longLayout = layout->longLayout;
  if (!ReadIndexSlot(t, 7, &c.sampleRate) || !ReadIndexSlot(t + 4, kMlsLengthCount - 1, &c.length))
    return false;
  if (!c.longLayout) {
    c.formatSlot = c.format24;
    *content = c;
    return true;
  }
  if (!ReadIndexSlot(t + 8, 1, &c.formatSlot) || !ReadNumberSlot(t + 12, &c.referenceResistor) ||
      !ReadNumberSlot(t + 20, &c.zinCalibrationFactor))
    return false;
  // The size says how the recording was stored; a flag that says otherwise would switch the
  // sound card to a format the recording is not in.
  std::string problem;
  if (c.formatSlot != c.format24)
    problem = c.format24 != 0 ? kImpulseFlag16In24Text : kImpulseFlag24In16Text;
  if (problem.empty())
    problem = CalibrationSlotsFault(c.referenceResistor, c.zinCalibrationFactor);
  if (!problem.empty()) {
    if (fault != nullptr) *fault = problem;
    return false;
  }
  *content = c;
  return true;
}

size_t FormatImpulseFile(const uint8_t* recording, int32_t format24,
                         const MlsAcquisitionSettings& s, uint8_t* image) {
  const size_t n = format24 != 0 ? kImpulseRecording24 : kImpulseRecording16;
  std::memcpy(image, recording, n);
  uint8_t* t = image + n;
  char text[64];
  std::snprintf(text, sizeof text, "%d", s.sampleRate);
  CopyFieldText(reinterpret_cast<char*>(t), 4, text);
  std::snprintf(text, sizeof text, "%d", s.length);
  CopyFieldText(reinterpret_cast<char*>(t + 4), 4, text);
  PutText(t + 8, 4, format24 != 0 ? "1" : "0");
  std::snprintf(text, sizeof text, "%.2f", std::atof(s.referenceResistorText));
  PutText(t + 12, 8, text);
  std::snprintf(text, sizeof text, "%f", double(s.zinCalibrationFactor));
  PutText(t + 20, 8, text);
  return n + 28;
}

plat::FileStatus WriteImpulseFile(const char* path, const uint8_t* recording, int32_t format24,
                                  const MlsAcquisitionSettings& settings) {
  std::unique_ptr<uint8_t[]> image(new uint8_t[kImpulseFileLargest]);
  const size_t size = FormatImpulseFile(recording, format24, settings, image.get());
  return plat::WriteWholeFileAtomic(path, image.get(), size);
}

void PackMeasurementSettings(const MlsAcquisitionSettings& s, const MeasurementSettingsExtra& e,
                             uint8_t (&bytes)[kMeasurementSettingsBytes]) {
  std::memset(bytes, 0, sizeof bytes);
  for (const IntField& f : kIntFields) PutWord(bytes, f.offset, s.*f.field);
  for (const FloatField& f : kFloatFields)
    if (f.text != nullptr) PutFloat(bytes, f.offset, float(std::atof(s.*f.text)));
  PutWord(bytes, kDelayReadOnOffset, e.delayReadOn);
  PutFloat(bytes, kDelayMsOffset, e.delayReadMs);
  PutFloat(bytes, kInMaximumOffset, e.inImpulseMaximum);
  PutFloat(bytes, kFactorOffset, s.zinCalibrationFactor);
}

namespace {

// The first refusal of the record's words, or "".
std::string SettingsRecordFault(const uint8_t* bytes) {
  for (const IntField& f : kIntFields) {
    const int32_t v = GetWord(bytes, f.offset);
    if (f.offset == kCyclesOffset) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", v);
      if (std::string fault = PageValueTextFault(PageValue::Cycles, text); !fault.empty())
        return fault;
    } else if (v < f.lo || v > f.hi) {
      return OutOfRange(f.name, v, f.lo, f.hi);
    }
  }
  if (const int32_t on = GetWord(bytes, kDelayReadOnOffset); on < 0 || on > 1)
    return OutOfRange("Delay Read On", on, 0, 1);
  // The variable windows are checked against the record's own sequence at its own rate.
  const RecordShape shape{int32_t(1) << (GetWord(bytes, kLengthOffset) + kMlsMinOrderIndex),
                          double(plat::SampleRateOfIndex(GetWord(bytes, kRateOffset)))};
  for (const FloatField& f : kFloatFields)
    if (std::string fault = FloatFieldFault(f, GetFloat(bytes, f.offset), shape); !fault.empty())
      return fault;
  return {};
}

}  // namespace

bool UnpackMeasurementSettings(const uint8_t* bytes, size_t size, MlsAcquisitionSettings* out,
                               MeasurementSettingsExtra* extra, std::string* fault) {
  if (size != kMeasurementSettingsBytes || bytes == nullptr) return false;
  if (std::string problem = SettingsRecordFault(bytes); !problem.empty()) {
    if (fault != nullptr) *fault = problem;
    return false;
  }
  MlsAcquisitionSettings s = *out;
  for (const IntField& f : kIntFields) s.*f.field = GetWord(bytes, f.offset);
  for (const FloatField& f : kFloatFields)
    if (f.text != nullptr)
      FormatFieldNumber(f.format, double(GetFloat(bytes, f.offset)), s.*f.text, kMlsTextSize);
  s.zinCalibrationFactor = GetFloat(bytes, kFactorOffset);
  extra->delayReadOn = GetWord(bytes, kDelayReadOnOffset);
  extra->delayReadMs = GetFloat(bytes, kDelayMsOffset);
  extra->inImpulseMaximum = GetFloat(bytes, kInMaximumOffset);
  *out = s;
  return true;
}

namespace {

constexpr const char* kMlsFilesTitle = "Kelvanora Message";

void WarnMlsFiles(const std::string& text, const char* title = kMlsFilesTitle) {
  plat::MessageBox(plat::FindWindow("Frame"), text, title, plat::MbIcon::Warning);
}

std::optional<std::string> Choose(bool save, std::vector<plat::FileFilter> filters, char* buffer,
                                  size_t size) {
  plat::FileRequest request;
  request.owner = plat::FindWindow("Frame");
  request.filters = std::move(filters);
  request.initialName = buffer;
  request.overwritePrompt = true;
  request.mustExist = true;
  const auto choice = save ? plat::ChooseSaveFile(request) : plat::ChooseOpenFile(request);
  if (!choice) return std::nullopt;
  CopyFieldText(buffer, size, choice->path);
  return choice->path;
}

}  // namespace

bool SaveImpulseResponseFile() {
  const MlsWorkBuffers b = StoreMlsBuffers();
  if (WaveIoState.deviceBusy != 0 || (MlsRun.splRunFlag == 0 && MlsRun.zinRunFlag == 0) ||
      b.savedRecording == nullptr) {
    WarnMlsFiles(kGenerateImpulseText);
    return false;
  }
  if (MlsRun.refPeakIndex == 0 || MlsRun.inPeakIndex == 0) {
    WarnMlsFiles(kRegenerateImpulseText);
    return false;
  }
  const auto path = Choose(true, ImpulseFileFilters(), ImpulseFilePath, sizeof ImpulseFilePath);
  if (!path) return false;
  const int32_t format24 = Preferences.sampleWidth != 0 ? 1 : 0;
  if (WriteImpulseFile(path->c_str(), b.savedRecording, format24, MlsSettings) !=
      plat::FileStatus::Ok) {
    WarnMlsFiles(*path);
    return false;
  }
  return true;
}

bool SaveMlsSettingsFile() {
  MeasurementSettingsExtra e;
  if (PreferencesRecordPtr != nullptr) {
    e.delayReadOn = DelayReadOn(*PreferencesRecordPtr);
    e.delayReadMs = DelayReadMs(*PreferencesRecordPtr);
  }
  e.inImpulseMaximum = MlsRun.inImpulseMaximum;
  uint8_t bytes[kMeasurementSettingsBytes];
  PackMeasurementSettings(MlsSettings, e, bytes);
  // What "Load MLS/ESS Settings" would refuse is not written: the refusal is said instead (a
  // text typed and not yet left, say).
  if (std::string fault = SettingsRecordFault(bytes); !fault.empty()) {
    WarnMlsFiles(fault);
    return false;
  }
  if (kv::MeasurementSettings != nullptr)
    std::memcpy(kv::MeasurementSettings, bytes, sizeof bytes);
  const auto path =
      Choose(true, SettingsFileFilters(), SettingsFilePath, sizeof SettingsFilePath);
  if (!path) return false;
  if (plat::WriteWholeFileAtomic(path->c_str(), bytes, sizeof bytes) != plat::FileStatus::Ok) {
    WarnMlsFiles(*path);
    return false;
  }
  return true;
}

bool LoadMlsSettingsFile() {
  const auto path =
      Choose(false, SettingsFileFilters(), SettingsFilePath, sizeof SettingsFilePath);
  if (!path) return false;
  uint8_t bytes[kMeasurementSettingsBytes + 1];
  const plat::ReadResult r = plat::ReadWholeFile(path->c_str(), bytes, sizeof bytes);
  if (r.fileSize < 0 || r.status != plat::FileStatus::Ok) {
    WarnMlsFiles(*path);
    return false;
  }
  MlsAcquisitionSettings s = MlsSettings;
  MeasurementSettingsExtra e;
  std::string fault;
  if (r.fileSize != int64_t(kMeasurementSettingsBytes) ||
      !UnpackMeasurementSettings(bytes, r.bytesRead, &s, &e, &fault)) {
    WarnMlsFiles(fault.empty() ? kNotRecognizedText : fault.c_str());
    return false;
  }
  if (kv::MeasurementSettings != nullptr)
    std::memcpy(kv::MeasurementSettings, bytes, kMeasurementSettingsBytes);
  MlsSettings = s;
  if (PreferencesRecordPtr != nullptr) {
    DelayReadOn(*PreferencesRecordPtr) = e.delayReadOn;
    DelayReadMs(*PreferencesRecordPtr) = e.delayReadMs;
  }
  MlsRun.inImpulseMaximum = e.inImpulseMaximum;
  SmoothingSpan = SmoothingSpanOf(MlsSettings.smoothing);
  return true;
}

}  // namespace kv
