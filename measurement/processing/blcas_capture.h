// The BL/Cas screen's capture: the stereo buffer of a "Start" turned into the measured
// excursion record (750 samples at 8 kHz, aligned on a rising zero crossing of the tone), and
// the capture files (".blc") that hold such records: TEST files written after a capture,
// Reference files read by "Show", "Find System Gain" and the fit's load. The processing is a
// pure step from the capture's bytes to the record; a thin step stores it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/blcas_model.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kBlCasBufferFrames = 65536;   // played and captured per "Start"
constexpr int32_t kBlCasAnalysedFrames = 32768;  // the first half is analysed
constexpr int32_t kBlCasDecimatedLimit = 16384;  // the start search's reach
constexpr size_t kBlcFileBytes = 3000;           // 750 little-endian float32, no header
constexpr int32_t kBlCasLowSlot = 5;
constexpr int32_t kBlCasHighSlot = 6;
constexpr int32_t kBlCasCaptureSlot = 8;
constexpr int32_t kBlCasGainSlot = 18;
constexpr float kBlCasGainUndetermined = 9999.0f;  // above 9000: not determined
constexpr float kBlCasGainLimit = 9000.0f;         // the largest gain the fit takes
// The largest record value a capture can give: both channels at full scale (32,768 capture
// units each, in both formats) summed, over the decimation's 150 and halved.
constexpr float kBlcRecordLimit = 2.0f * 32768.0f / 150.0f / 2.0f;

constexpr char kBlCasLowTestFile[] = "BL_CAS_LOW_TEST.blc";
constexpr char kBlCasHighTestFile[] = "BL_CAS_HIGH_TEST.blc";
constexpr char kBlCasLowReferenceFile[] = "BL_CAS_LOW_Reference.blc";
constexpr char kBlCasHighReferenceFile[] = "BL_CAS_HIGH_Reference.blc";

constexpr char kBlCasNoStartText[] =
    "No Rising Zero Crossing Found In The Capture\nCheck The Connections And The Volume";
constexpr char kBlcNotRecognizedText[] = "This File is NOT Recognized";
// Under the file's name when a reference holds no signal (its smoothed record is 0 over
// elements 1..748): no gain and no fit can be taken from it.
constexpr char kBlcSilentReferenceText[] = "The Reference Is Silent";
constexpr char kBlCasLinearVinText[] = "Linear Vin Must Be Above 0";
constexpr char kBlCasRateText[] = "Invalid Sampling Rate ( 48 / 96 kHz)";

using BlCasRecord = std::array<float, kBlCasRecordLength>;

// The one record image: the last record captured or read. A refused read leaves it.
extern BlCasRecord BlcCaptureImage;

// The settings the capture and the files read, from the preferences record.
struct BlCasCaptureSettings {
  uint32_t rate = 48000;  // the rate text of BlCasSampleRateIndex
  bool format24 = false;  // "24 Bit Sound Card"
  int32_t skipTransitions = 2;
  bool saveLinear = false, saveNonlinear = false;
  float linearVin = 2.5f;  // V
};
BlCasCaptureSettings CurrentBlCasCaptureSettings();

enum class BlCasCaptureOutcome {
  Recorded,
  RateRefused,    // neither 48 nor 96 kHz
  ChannelSilent,  // a channel that carried the tone dropped out (ToneChannelWentSilent)
  NoStart,        // no rising crossing whose whole record lies among the valid values
};

struct BlCasCaptureResult {
  BlCasCaptureOutcome outcome = BlCasCaptureOutcome::RateRefused;
  float peak1 = 0.0f, peak2 = 0.0f;  // the channels' largest magnitudes, capture units
  int32_t start = -1;                // index into the decimated series
  int32_t validValues = 0;           // decimated values the capture gave (5,462 or 2,731)
  BlCasRecord record{};              // half the decimated values from the start
  char caption[48] = {};             // "I = %d, False_T = %d"
};

// The processing of a capture: the first 32,768 frames of `bytes` (16-bit frames of 4
// bytes, or with `format24` 32-bit words of 8, each divided by 65,536 so that both formats
// read alike; frames the bytes do not hold read 0), channel 1 plus channel 2, every 6th
// (48 kHz) or 12th (96 kHz) sum divided by 150, the start at the (skip + 1)-th rising
// crossing and the record from there.
BlCasCaptureResult ProcessBlCasCapture(const uint8_t* bytes, size_t size, uint32_t rate,
                                       bool format24, int32_t skipTransitions);

// Stores a Recorded result: retitles `screen`, the record into BlCasMeasuredExcursion, the
// image and slot 8 (flag 1.0), the TEST files the save flags ask for (a file that cannot be
// written shows its name; the rest goes on), the excursion plot (sink.fitStatus(1, 0)).
// Other outcomes show their message and change nothing. The meter (`meter`, may be null)
// shows the peaks / 904 for every capture that had the right rate. True when stored.
bool StoreBlCasCapture(const BlCasCaptureResult& result, const BlCasCaptureSettings& settings,
                       plat::Hwnd screen, plat::Hwnd meter, const BlCasSink& sink);

// A capture file's bytes; false for another size or a value that is not finite.
bool DecodeBlcFile(const uint8_t* bytes, size_t size, BlCasRecord& out);
// The first sample of a record beyond what a capture can hold (|value| above kBlcRecordLimit),
// or -1.
int32_t BlcSampleOutOfRange(const BlCasRecord& record);
// "Sample 17 Out Of Range (-218.45 .. 218.45)".
std::string BlcSampleRangeText(const BlCasRecord& record, int32_t sample);
// "System Gain 8.85e+37 Out Of Range (0 .. 9000)".
std::string BlCasGainRangeText(float gain);
void EncodeBlcFile(const BlCasRecord& record, uint8_t* out);  // kBlcFileBytes
// Writes the record as the file `name` of the base directory, atomically; false (nothing
// written) when it cannot.
bool WriteBlcFile(const char* name, const BlCasRecord& record);
// Reads the file `name` of the base directory into the image; on failure shows the name
// (with "This File is NOT Recognized" under it for a file of another size or with a value
// that is not finite, with the sample's range text for a value beyond what a capture can
// hold), leaves the image and returns false.
bool ReadBlcReference(const char* name, const BlCasSink& sink);

// The smoothed record: the mean of each value and its two neighbours, the ends their
// neighbours' values.
BlCasRecord SmoothBlCasRecord(const BlCasRecord& image);

// "Show" of the low (`high` false) or high reference: the smoothed record into slot 5 or 6,
// flag 1.0, the plot. False, nothing changed, when the file was refused.
bool ShowBlCasReference(bool high, const BlCasSink& sink);

// "Find System Gain": the low reference smoothed into BlCasMeasuredExcursion 1..748 and
// slot 18, and BlCasSystemGain = the smoothed record's peak over 1..748 / the peak of the
// fit model's linear record (all eight terms 0, free air, 17.5 x velocity aligned as a fit
// trial) at Linear Vin and the tone frequency over the same elements. Linear Vin not above
// 0: "Linear Vin Must Be Above 0" and the gain undetermined, nothing else. A driver the model
// refuses: its message and the gain undetermined. A gain above kBlCasGainLimit (which the fit
// would refuse) or not finite: its range text, and nothing changed (the image, the target,
// the slot and the gain as they were). A silent reference: its name with
// kBlcSilentReferenceText under it, and nothing changed. False when no gain was set.
bool FindBlCasSystemGain(const BlCasSink& sink);

// The fit model's linear record at `vin` volts (gain 1: 17.5 x velocity), aligned; false
// after the model's message.
bool BlCasLinearModelRecord(const BlCasSink& sink, double vin, BlCasRecord& out);

// The load of "Nonlinear Fit": the high reference smoothed into BlCasMeasuredExcursion
// 1..748 and slot 6 (flag 1.0). False, nothing changed, when the file was refused or is
// silent (its name with kBlcSilentReferenceText under it).
bool LoadBlCasFitReference(const BlCasSink& sink);

constexpr char kBlCasNoGainText[] = "System Gain Is Not Deremined";
// The terms of the screen's "Clear", from which "Nonlinear Fit" starts.
inline constexpr BlCasModelTerms kBlCasClearTerms = {0.0f, -0.02f, -0.0005f, 0.0f,
                                                     0.0f, -0.00002f, -0.0015f, 0.0f};
// Whether the system gain is one the fit takes: above 0 (a gain of 0 scales the model to
// nothing) and not above kBlCasGainLimit.
bool BlCasGainDetermined();

// "Nonlinear Fit": refused with kBlCasNoGainText while the gain is not determined, and when
// the high reference is refused (nothing changed); else the terms reset to kBlCasClearTerms,
// slot 19 shown (flag 1.0) and FitBlCasModel into `fit`. False when refused or when the first
// pair's fit returned 1.
bool RunBlCasNonlinearFit(const BlCasSink& sink, BlCasModelFit& fit);
// "Show BL/Cas Fit": refused with kBlCasNoGainText while the gain is not determined (a gain
// beyond it would scale the curve past what a float holds); else slots 6 and 19 shown (flag
// 1.0) and one counted trial of the terms as they stand into slot 19. False when refused or
// after the trial's message.
bool ShowBlCasFit(const BlCasSink& sink);

}  // namespace kv
