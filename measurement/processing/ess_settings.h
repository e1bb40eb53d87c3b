// The sweep page's own settings and run state, its rate and length tables and
// the sizes that follow from them. The settings it shares with the MLS page
// (window type, width, front window, smoothing, pulse delay, "Add", the
// calibration switches and the window start) stay in MlsSettings and
// ImpulseViewState.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

struct PreferencesRecord;

constexpr int32_t kEssRateCount = 3;
constexpr int32_t kEssLengthCount = 3;
constexpr int32_t kEssTextSize = 11;
extern const char* const kEssRateTexts[kEssRateCount];    // "44100", "48000", "96000"
extern const char* const kEssLengthTexts[kEssLengthCount];  // "65536", "131072", "262144"

// Bytes of the play buffer and of a recording; the capture block itself
// (EssCaptureBuffer) is twice as long and zero beyond the recording.
constexpr size_t kEssPlayBytes = 4194816;
constexpr size_t kEssCaptureBytes = 4962818;
constexpr size_t kEssCaptureBlockBytes = 9925124;
// Stereo frames of 32-bit words a capture is turned into.
constexpr int32_t kEssCaptureFrames = 620288;
// Floats of the sweep copy, the inverse filter and the products, and of the
// two capture spectra.
constexpr size_t kEssSpectrumFloats = 4194816;
constexpr size_t kEssCaptureSpectrumFloats = 4962818;
// Alignment: the reference peak lands on this index of the impulse arrays.
constexpr int32_t kEssAlignedPeakIndex = 60;
constexpr int32_t kEssPeakSearchFloats = 10000;
constexpr int32_t kEssMaxDelayValues = 192000;
constexpr float kEssStartFrequency = 4.0f;

struct EssAcquisitionSettings {
  int32_t rateIndex = 1;    // EssRateIndex, "48000"
  int32_t lengthIndex = 1;  // EssLengthIndex, "131072"
  int32_t outputLevel = 10;
  int32_t harmonics = 0;
  int32_t showPhase = 0;
  int32_t showGroupDelay = 0;
  int32_t saveAsSystem = 1;
  int32_t useSavedBuffer = 0;
  char harmonicsAddDbText[kEssTextSize] = "20.0";
  char referenceResistorText[kEssTextSize] = "180.0";
  char leadResistanceText[kEssTextSize] = "0.00";
  float zinCalibrationFactor = 1.0f;

  // Field by field: the padding after the texts holds whatever the object's storage held.
  bool operator==(const EssAcquisitionSettings&) const = default;
};
extern EssAcquisitionSettings EssSettings;

enum class EssRunKind : int32_t { None, Spl, Impedance, Calibration };
enum class EssConversion : int32_t { None, Spl, Impedance, Step, ChannelDifference };

struct EssRunState {
  EssRunKind kind = EssRunKind::None;
  int32_t busy = 0;
  int32_t refImpulseFlag = 0;  // the peak index once a reference impulse exists, else 0
  int32_t inImpulseFlag = 0;
  int32_t harmonicsCut = 0;  // the last SPL run cut out the harmonic impulses
  float refPeakLevel = 0.0f;  // the level meter's two values
  float inPeakLevel = 0.0f;
  float meterScale = 0.001f;
  float inImpulseMaximum = 0.01f;
  EssConversion lastConversion = EssConversion::None;
};
extern EssRunState EssRun;

// The rate in Hz of a rate index (clamped into 0..2).
double EssRateHz(int32_t rateIndex);
// The stop frequency of the sweep at a rate index: 21500, 23500, 47500 Hz.
float EssStopFrequency(int32_t rateIndex);
// M = 1, 2, 4 for length index 0, 1, 2 (clamped).
int32_t EssLengthFactor(int32_t lengthIndex);
// P complex points of the deconvolution: 131,072 M, twice the sweep, so that
// the second half of the frame is the silent tail that holds what the device
// delays past the sweep's end. At 96 kHz, where the sweep is twice as long,
// 262,144 M: without the doubling the sweep would fill the whole frame and
// the device's delay would wrap onto the sweep's start. The capture block
// holds the doubled frame (frames past the recording count as zero).
inline int32_t EssDeconvolutionPoints(int32_t rateIndex, int32_t lengthIndex) {
  return (rateIndex == 2 ? 262144 : 131072) * EssLengthFactor(lengthIndex);
}
// N = 65,536 M points of the conversions.
inline int32_t EssAnalysisPoints(int32_t lengthIndex) {
  return 65536 * EssLengthFactor(lengthIndex);
}
// Sweep samples: 65,536 M, doubled at 96 kHz.
int32_t EssSweepSamples(int32_t rateIndex, int32_t lengthIndex);
// Stereo frames a sweep run records: the P frames the deconvolution reads
// (the sweep, then the decay and the harmonics' lead that its frame keeps),
// after the measurement channel's delay of `delayValues` / 2 frames (the
// delay clamped into 0..192,000 values), at most what the capture holds in
// the run's sample width (16-bit frames past 620,288 are dropped when the
// capture is widened). Nothing past them is read: the frames after the
// recording are zero in the capture block.
int32_t EssRecordingFrames(int32_t rateIndex, int32_t lengthIndex, int32_t delayValues,
                           bool format24);

// The rate and length indices the preferences record keeps (bytes 2608 and
// 2592); Unpack takes an index outside its list as the built-in one, with the
// warning "ESS Sample Rate <index> Out Of Range (0-2)" (likewise "ESS Length").
void UnpackEssSettings(const PreferencesRecord& record, EssAcquisitionSettings& s);
void PackEssSettings(const EssAcquisitionSettings& s, PreferencesRecord& record);

}  // namespace kv
