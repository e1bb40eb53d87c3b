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
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/page_value_checks.h"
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

// The int fields of the record: offset, field, accepted range.
struct IntField {
  size_t offset;
  int32_t MlsAcquisitionSettings::*field;
  int32_t lo, hi;
};
constexpr int32_t kAny = 0x7fffffff;
const IntField kIntFields[] = {
    {0, &MlsAcquisitionSettings::autoRun, -kAny, kAny},
    {4, &MlsAcquisitionSettings::spareSetting, -kAny, kAny},
    {8, &MlsAcquisitionSettings::cycleCount, 1, 10},
    {12, &MlsAcquisitionSettings::sampleRate, 0, 7},
    {20, &MlsAcquisitionSettings::mikeCalibrationOn, -kAny, kAny},
    {24, &MlsAcquisitionSettings::preampCalibrationOn, -kAny, kAny},
    {28, &MlsAcquisitionSettings::length, 0, kMlsLengthCount - 1},
    {32, &MlsAcquisitionSettings::smoothing, 0, kSmoothingCount - 1},
    {36, &MlsAcquisitionSettings::saveAsSystem, -kAny, kAny},
    {40, &MlsAcquisitionSettings::useSavedBuffer, -kAny, kAny},
    {44, &MlsAcquisitionSettings::channelCalibrationMode, -kAny, kAny},
    {48, &MlsAcquisitionSettings::carriedSetting, -kAny, kAny},
    {56, &MlsAcquisitionSettings::windowType, 0, 9},
    {60, &MlsAcquisitionSettings::outputLevel, 0, 100},
    {64, &MlsAcquisitionSettings::bothChannels, -kAny, kAny},
    {68, &MlsAcquisitionSettings::impulseZoom, 0, kImpulseZoomCount - 1},
    {76, &MlsAcquisitionSettings::showTimeWindow, -kAny, kAny},
    {80, &MlsAcquisitionSettings::showPhase, -kAny, kAny},
    {84, &MlsAcquisitionSettings::showGroupDelay, -kAny, kAny},
    {88, &MlsAcquisitionSettings::frontWindowOn, -kAny, kAny},
    {96, &MlsAcquisitionSettings::matchedFilterActive, -kAny, kAny},
    {100, &MlsAcquisitionSettings::matchedFilterCad, -kAny, kAny},
    {104, &MlsAcquisitionSettings::matchedFilterMode, 0, 3},
};

// The float fields that are texts: offset, text, display format, the field's name in a
// refusal.
struct TextField {
  size_t offset;
  char (MlsAcquisitionSettings::*text)[kMlsTextSize];
  const char* format;
  const char* name;
};
constexpr size_t kAddDbOffset = 136;
const TextField kTextFields[] = {
    {108, &MlsAcquisitionSettings::windowWidthText, "%.1f", "Window Width"},
    {112, &MlsAcquisitionSettings::frontWindowText, "%.1f", "Front Window"},
    {116, &MlsAcquisitionSettings::windowTimeText, "%.2f", "Window Time"},
    {120, &MlsAcquisitionSettings::pulseDelayText, kPulseDelayFormat, kPulseDelayName},
    {124, &MlsAcquisitionSettings::preEmphasisText, "%.2f", "Pre-Emphasis"},
    {kAddDbOffset, &MlsAcquisitionSettings::addDbText, "%.2f", "Add dB"},
    {140, &MlsAcquisitionSettings::longWindowText, "%.2f", "Long Window"},
    {144, &MlsAcquisitionSettings::shortWindowText, "%.2f", "Short Window"},
    {152, &MlsAcquisitionSettings::referenceResistorText, "%.2f", kReferenceResistorName},
    {156, &MlsAcquisitionSettings::filterCutoffText, "%.2f", "Filter Cutoff"},
    {160, &MlsAcquisitionSettings::filterQText, "%.2f", "Filter Q"},
    {164, &MlsAcquisitionSettings::filterSlopeText, "%.2f", "Filter Slope"},
    {168, &MlsAcquisitionSettings::leadResistanceText, "%.4f", "Lead Resistance"},
};
constexpr size_t kDelayReadOnOffset = 52;
constexpr size_t kDelayMsOffset = 128;
constexpr size_t kInMaximumOffset = 132;
constexpr size_t kFactorOffset = 148;

// The floats kept as numbers and shown in a field: offset, display format, name.
struct ShownFloat {
  size_t offset;
  const char* format;
  const char* name;
};
const ShownFloat kShownFloats[] = {
    {kDelayMsOffset, "%.2f", "Delay"},
    {kFactorOffset, kZinFactorFormat, kZinFactorName},
};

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
  for (const TextField& f : kTextFields) PutFloat(bytes, f.offset, float(std::atof(s.*f.text)));
  PutWord(bytes, kDelayReadOnOffset, e.delayReadOn);
  PutFloat(bytes, kDelayMsOffset, e.delayReadMs);
  PutFloat(bytes, kInMaximumOffset, e.inImpulseMaximum);
  PutFloat(bytes, kFactorOffset, s.zinCalibrationFactor);
}

bool UnpackMeasurementSettings(const uint8_t* bytes, size_t size, MlsAcquisitionSettings* out,
                               MeasurementSettingsExtra* extra, std::string* fault) {
  if (size != kMeasurementSettingsBytes || bytes == nullptr) return false;
  for (const IntField& f : kIntFields) {
    const int32_t v = GetWord(bytes, f.offset);
    if (v < f.lo || v > f.hi) return false;
  }
  if (!std::isfinite(GetFloat(bytes, kInMaximumOffset))) return false;
  // Every number the page shows is taken only as the whole text of its field.
  std::string problem;
  for (const TextField& f : kTextFields)
    if (problem.empty())
      problem = FieldNumberFault(f.name, f.format, double(GetFloat(bytes, f.offset)));
  for (const ShownFloat& f : kShownFloats)
    if (problem.empty())
      problem = FieldNumberFault(f.name, f.format, double(GetFloat(bytes, f.offset)));
  // The level added to every measured point: within a measurement's range, as when typed.
  if (problem.empty()) problem = LevelOffsetFault(double(GetFloat(bytes, kAddDbOffset)));
  if (!problem.empty()) {
    if (fault != nullptr) *fault = problem;
    return false;
  }
  MlsAcquisitionSettings s = *out;
  for (const IntField& f : kIntFields) s.*f.field = GetWord(bytes, f.offset);
  for (const TextField& f : kTextFields)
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
