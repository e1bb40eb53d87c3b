// The MLS page's own files. The impulse file "*.RES": a raw two-channel
// recording of one run (one byte short of the whole recording) followed by
// NUL-padded text slots (rate and length index, 4 bytes each; in the long
// layouts also the 24-bit flag, 4 bytes, the reference resistor "%.2f" and
// the Zin calibration factor "%f", 8 bytes each), recognised by its size.
// The settings file "*.MES": 272 bytes, 68 little-endian words. Readers
// check every slot, size and code before anything is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/processing/mls_settings.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"

namespace kv {

constexpr size_t kImpulseRecording16 = 1053999;
constexpr size_t kImpulseRecording24 = 2107999;
constexpr size_t kImpulseFileLong16 = 1054027;
constexpr size_t kImpulseFileShort16 = 1054007;
constexpr size_t kImpulseFileLong24 = 2108027;
constexpr size_t kImpulseFileShort24 = 2108007;
constexpr size_t kImpulseFileLargest = kImpulseFileLong24;

struct ImpulseFileContent {
  int32_t format24 = 0;         // the file's own sample format (by its size)
  size_t recordingBytes = 0;    // N
  bool longLayout = false;
  int32_t sampleRate = 5;       // 0..7
  int32_t length = 2;           // 0..5
  int32_t formatSlot = 0;       // long layouts: "0" or "1"
  float referenceResistor = 180.0f;
  float zinCalibrationFactor = 1.0f;
};

// The layout of a file of `size` bytes and its checked slots; false (nothing
// written) for another size or a slot out of range. A long layout whose
// format slot contradicts its size, or whose resistor or factor the page's
// fields cannot show whole, is refused with the reason in `fault`.
bool ParseImpulseFile(const uint8_t* bytes, size_t size, ImpulseFileContent* content,
                      std::string* fault = nullptr);

// The long layout's file of a recording: N bytes, then the five slots from
// the settings. `image` holds kImpulseFileLargest bytes; returns the size.
size_t FormatImpulseFile(const uint8_t* recording, int32_t format24,
                         const MlsAcquisitionSettings& settings, uint8_t* image);
plat::FileStatus WriteImpulseFile(const char* path, const uint8_t* recording, int32_t format24,
                                  const MlsAcquisitionSettings& settings);

// ---- Settings file ----------------------------------------------------------------

constexpr size_t kMeasurementSettingsBytes = 272;

// What the settings file carries beyond MlsAcquisitionSettings.
struct MeasurementSettingsExtra {
  int32_t delayReadOn = 0;
  float delayReadMs = 0.0f;
  float inImpulseMaximum = 0.01f;
};

void PackMeasurementSettings(const MlsAcquisitionSettings& s, const MeasurementSettingsExtra& e,
                             uint8_t (&bytes)[kMeasurementSettingsBytes]);
// Unpacks a 272-byte record into `s` and `e`, the floats of texts formatted as the page shows
// them; false (nothing written) for another size, and for a word its page would not take, with
// the refusal naming the field and its range in `fault`: a switch other than 0 or 1, an index
// outside its list, a cycle count outside 1..10, a number outside the range its edit takes
// (the variable windows at the record's own length and rate), not finite, or one its field
// cannot show whole.
bool UnpackMeasurementSettings(const uint8_t* bytes, size_t size, MlsAcquisitionSettings* s,
                               MeasurementSettingsExtra* e, std::string* fault = nullptr);

// The choosers' name buffers (the last path between uses) and filters.
inline char ImpulseFilePath[2048] = "";
inline char SettingsFilePath[2048] = "";
// "MLS Impulse (*.RES)", "Text Files (*.txt)", "WAV Files (*.wav)", "All Files (*.*)".
std::vector<plat::FileFilter> ImpulseFileFilters();
// "MLS/ESS Settings (*.MES)".
std::vector<plat::FileFilter> SettingsFileFilters();

// ---- Commands of the page ----------------------------------------------------------

// "Save IR": the last run's recording (the chooser on ImpulseFilePath); false
// after a refusal, a cancel or a failed write (each with its message).
bool SaveImpulseResponseFile();
// "Save MLS/ESS Settings": the page's settings into MeasurementSettings and
// the chosen file; settings the loader would refuse are not written (the
// refusal is shown, no chooser opens).
bool SaveMlsSettingsFile();
// "Load MLS/ESS Settings": a checked file applied to the settings, the
// delay read and InImpulseMaximum; the page shows them. False (nothing
// applied) for a cancel, an unreadable or unrecognised file.
bool LoadMlsSettingsFile();

inline constexpr const char* kGenerateImpulseText = "Please Generate Impulse Response";
inline constexpr const char* kRegenerateImpulseText = "Please Regenerate Impulse Response";

inline constexpr const char* kNotRecognizedText = "This File is NOT Recognized";
inline constexpr const char* kImpulseFlag24In16Text =
    "The File's 24 Bit Flag Is Set But It Holds A 16 Bit Recording";
inline constexpr const char* kImpulseFlag16In24Text =
    "The File's 24 Bit Flag Is Clear But It Holds A 24 Bit Recording";

}  // namespace kv
