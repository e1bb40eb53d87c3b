/*
 * Fills the reference and measurement impulse arrays from a file and leaves the page in the state
 * a finished capture would. RunMlsFromSavedBuffer checks that both arrays exist, asks for a file
 * and passes its path to one importer. A stored recording goes through the normal capture
 * processing, while the WAV and text imports write the impulse directly, set a single reference
 * pulse and end in FinishChannelImport. Each importer does its refusals before ClearChannels, so a
 * rejected file or a cancelled dialog leaves the previous impulses in place.
 */
#include "measurement/processing/mls_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/record_text.h"
#include "data/side_files_dialogs.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_file.h"
#include "measurement/processing/field_numbers.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_files.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "platform/audio.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/wav.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv {

namespace {

constexpr const char* kMlsImportTitle = "Kelvanora Message";
constexpr int32_t kClearedValues = 536000;
// Matches the 50 zeros that ProcessSplCapture puts ahead of an aligned impulse.
constexpr int32_t kWavFirstValue = 50;
// 64 MiB, or 67,108,864 bytes; a longer text is cut here, not refused.
constexpr size_t kLargestText = size_t(64) << 20;

plat::Hwnd FrameMlsImport() {
  return plat::FindWindow("Frame");
}

void WarnMlsImport(const std::string& text, const char* title = kMlsImportTitle) {
  plat::MessageBox(FrameMlsImport(), text, title, plat::MbIcon::Warning);
}

// Zeroes the start of both channels, so that within this range a short import keeps no tail of the
// impulse before it.
void ClearChannels() {
  std::fill_n(ImpulseRefChannel, kClearedValues, 0.0f);
  std::fill_n(ImpulseInChannel, kClearedValues, 0.0f);
}

}  // namespace

// Sets the results a capture's processing would have produced, so the channels must be completely
// written before the call. The peak search is capped at the channel size, so a larger peakValues
// is harmless.
void FinishChannelImport(plat::Hwnd page, int64_t peakValues, float meterDivisor) {
  const int64_t n = std::min<int64_t>(peakValues, kMlsChannelValues);
  float ref = 0.0f, in = 0.0f;
  for (int64_t i = 0; i < n; ++i) {
    ref = std::max(ref, std::fabs(ImpulseRefChannel[i]));
    in = std::max(in, std::fabs(ImpulseInChannel[i]));
  }
  MlsRun.refPeakLevel = ref;
  MlsRun.inPeakLevel = in;
  MlsRun.meterDivisor = meterDivisor;
  // ProcessSplCapture reports index 0 for a capture without an impulse; 1 marks both channels as
  // holding one.
  MlsRun.refPeakIndex = MlsRun.inPeakIndex = 1;
  // Hides both calibration curves, as ProcessSplCapture does; a slot without a curve is skipped.
  for (int32_t slot : {kCalibrationRefSlot, kCalibrationInSlot})
    if (float* r = CurveSlot(slot)) r[kShownWord] = 0.0f;
  WriteImpulsePreviews(ImpulseRefChannel, ImpulseInChannel, 0);
  GenerateMlsTimeWindows();
  // The floor keeps the maximum above zero: a silent channel gives 0.01, a peak of 250 gives 250.
  float maximum = 0.01f;
  for (int32_t i = 0; i < kMlsTableValues; ++i) maximum = std::max(maximum, std::fabs(ImpulseInChannel[i]));
  MlsRun.inImpulseMaximum = maximum;
  // Called last, so the page finds the peaks, previews and time windows already updated.
  if (MlsCycle.processed != nullptr) MlsCycle.processed(page);
}

bool ImportMlsImpulseFile(plat::Hwnd page, const char* path) {
  // One byte more than the largest file, so an oversized file shows up as too many bytes or as a
  // fileSize above bytesRead, and is not silently cut to a permitted size.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[kImpulseFileLargest + 1]);
  const plat::ReadResult r = plat::ReadWholeFile(path, bytes.get(), kImpulseFileLargest + 1);
  if (r.fileSize < 0 || (r.status != plat::FileStatus::Ok && r.bytesRead != size_t(r.fileSize))) {
    WarnMlsImport(path, "Unable To Open");
    return false;
  }
  ImpulseFileContent c;
  std::string fault;
  // A partial read never reaches the parser; fault then stays empty and the general text is shown.
  if (r.fileSize != int64_t(r.bytesRead) ||
      !ParseImpulseFile(bytes.get(), r.bytesRead, &c, &fault)) {
    WarnMlsImport(fault.empty() ? kNotRecognizedText : fault);
    return false;
  }
  // The file's sample format must agree with the width setting. A mismatch is refused here, before
  // any setting is written, and the user has to change the width first.
  const int32_t switch24 = Preferences.sampleWidth != 0 ? 1 : 0;
  if (c.format24 == 0 && switch24 == 1) {
    WarnMlsImport(c.longLayout ? "MLS Is Set To 24bit" : "MLS  Is Set To 24bit");
    return false;
  }
  if (c.format24 == 1 && switch24 == 0) {
    WarnMlsImport("MLS  Is Set To 16bit");
    return false;
  }
  // From here on settings change, and they stay changed even if the processing below returns
  // false.
  MlsSettings.sampleRate = c.sampleRate;
  MlsSettings.length = c.length;
  if (MlsCycle.recordChanged != nullptr) MlsCycle.recordChanged(page);
  // Only the long layout supplies the width slot, the reference resistor and the Zin factor; with
  // the short one the current values stay.
  if (c.longLayout) {
    Preferences.sampleWidth = c.formatSlot;
    FormatFieldNumber("%.2f", double(c.referenceResistor), MlsSettings.referenceResistorText,
                      kMlsTextSize);
    MlsSettings.zinCalibrationFactor = c.zinCalibrationFactor;
  }
  // The file lacks the recording's last byte (the high byte of the last
  // right-channel value): it reads as 0.
  std::unique_ptr<uint8_t[]> recording(new uint8_t[c.recordingBytes + 1]);
  std::memcpy(recording.get(), bytes.get(), c.recordingBytes);
  recording[c.recordingBytes] = 0;
  ClearChannels();
  // The length includes the zero byte added above.
  return ProcessStoredRecording(page, recording.get(), c.recordingBytes + 1, c.format24);
}

bool ImportMlsWav(plat::Hwnd page, const char* path) {
  plat::WavFile* file = nullptr;
  plat::WavInfo info;
  const plat::WavResult opened = plat::WavOpenRead(path, &file, &info);
  if (opened != plat::WavResult::Ok) {
    if (info.chunkProblem == plat::WavChunkProblem::EmptyData)
      WarnMlsImport(plat::WavDataShortfallText(info));
    else
      WarnMlsImport(opened == plat::WavResult::OpenFailed ? kWavOpenFailedText
                                                          : plat::WavResultText(opened));
    return false;
  }
  const int32_t channels = info.format.channels;
  // Checked before the sample buffer is allocated, so the frame count in the file cannot demand
  // more than this limit. Being the last value that fits from index 50, it also bounds the copy
  // loop below.
  if (info.frames > kWavImportMaxValues) {
    plat::WavClose(file);
    char text[160];
    std::snprintf(text, sizeof text,
                  "The WAV File Holds %lld Values\nAt Most %lld Values Can Be Imported",
                  static_cast<long long>(info.frames), static_cast<long long>(kWavImportMaxValues));
    WarnMlsImport(text);
    return false;
  }
  // Interleaved: frame k of channel c is at k * channels + c. At least one frame is allocated,
  // even for a file without any.
  std::vector<int32_t> samples(size_t(std::max<int64_t>(info.frames, 1)) * size_t(channels));
  const int64_t frames = plat::WavReadFrames32(file, samples.data(), info.frames);
  // Closed before the result is looked at, so both outcomes release the file.
  plat::WavClose(file);
  if (frames < 0) {
    WarnMlsImport(plat::WavResultText(plat::WavResult::ReadError));
    return false;
  }
  // The impulse is analysed at the rate it was recorded at: a file at a rate the page does not
  // offer would be read at another, every frequency scaled by the ratio of the two.
  const auto rate = std::find(plat::kSampleRates.begin(), plat::kSampleRates.end(),
                              info.format.samplesPerSec);
  if (rate == plat::kSampleRates.end()) {
    char text[120];
    std::snprintf(text, sizeof text, "WAV File Sampling %u Hz Is Not In The Sample Rate List",
                  info.format.samplesPerSec);
    WarnMlsImport(text);
    return false;
  }
  // A file that ends before its 'data' chunk does is read as the whole samples it holds, and
  // said so first.
  if (info.chunkProblem == plat::WavChunkProblem::ShortData)
    WarnMlsImport(plat::WavDataShortfallText(info));
  char text[160];
  std::snprintf(text, sizeof text, "WAV File %lld Bytes, Channels = %d, Bits Per Channel = %d, Sampling = %u ",
                static_cast<long long>(info.dataBytes), channels,
                int32_t(info.format.bitsPerSample), info.format.samplesPerSec);
  plat::MessageBox(FrameMlsImport(), text, kMlsImportTitle);
  // Index of the channel within a frame: 0 is left, 1 is right. Files that are not stereo use
  // their first channel without asking.
  int32_t pick = 0;
  if (channels == 2)
    pick = plat::MessageBox(FrameMlsImport(), kWavStereoQuestion, kMlsImportTitle,
                            plat::MbIcon::Warning, plat::MbButtons::YesNo) == plat::kAnswerYes
               ? 0
               : 1;
  ClearChannels();
  // Full scale +-32,768 in both formats, as the card's 16-bit values.
  for (int64_t k = 0; k < frames; ++k)
    ImpulseInChannel[kWavFirstValue + k] =
        float(double(samples[size_t(k * channels + pick)]) / 65536.0);
  // A one-sample reference pulse, one place after the first measurement value at index 50.
  ImpulseRefChannel[51] = 32000.0f;
  const int32_t rateIndex = int32_t(rate - plat::kSampleRates.begin());
  // The page is told only when the rate really differs, and before processed is called.
  if (MlsSettings.sampleRate != rateIndex) {
    MlsSettings.sampleRate = rateIndex;
    if (MlsCycle.recordChanged != nullptr) MlsCycle.recordChanged(page);
  }
  FinishChannelImport(page, info.dataBytes + 8, kLevelMeterDivisor);
  return true;
}

bool ImportMlsText(plat::Hwnd page, const char* path) {
  // A read into no buffer, used only to learn the file's size.
  const plat::ReadResult probe = plat::ReadWholeFile(path, nullptr, 0);
  if (probe.fileSize < 0) {
    WarnMlsImport(path, "Unable To Open");
    return false;
  }
  const size_t size = std::min<size_t>(size_t(probe.fileSize), kLargestText);
  std::unique_ptr<char[]> text(new char[size + 1]);
  const plat::ReadResult r = plat::ReadWholeFile(path, text.get(), size);
  // Checked again because the file can disappear between the two reads.
  if (r.fileSize < 0) {
    WarnMlsImport(path, "Unable To Open");
    return false;
  }
  std::unique_ptr<float[]> values(new float[kTextImportMaxValues]);
  std::string fault;
  const int32_t count =
      ScanTextImpulse(text.get(), r.bytesRead, values.get(), kTextImportMaxValues, &fault);
  if (!fault.empty()) {
    WarnMlsImport(fault);
    return false;
  }
  // The dialog and this function share this record: length and count go in before it opens, and
  // the factors and pulse position are read back afterwards.
  TxtImpulseImportValues.file_length = r.fileSize;
  TxtImpulseImportValues.point_count = count;
  if (RunImportTxtIrDialog(FrameMlsImport()) != 1) return false;
  const TxtImpulseImportRecord& v = TxtImpulseImportValues;
  // The channel's sign and the entered factor form one gain, and the values are checked with it
  // applied, since the factor is known only after the dialog.
  const float inGain = float(Preferences.dataChannelSign) * v.input_factor;
  if (const std::string fault = ScaledTextImpulseFault(values.get(), count, inGain);
      !fault.empty()) {
    WarnMlsImport(fault);
    return false;
  }
  ClearChannels();
  for (int32_t k = 0; k < count; ++k) ImpulseInChannel[k] = inGain * values[k];
  // The clamp keeps an entered position inside the channel: -5 becomes 0.
  ImpulseRefChannel[std::clamp(v.fft_bin, 0, kMlsChannelValues - 1)] =
      float(Preferences.referenceChannelSign) * v.reference_factor;
  // 526998 equals kDeinterleaveValues. The sample rate setting is left as it is, since this import
  // takes none from the text.
  FinishChannelImport(page, 526998, 604.0f);
  return true;
}

bool RunMlsFromSavedBuffer(plat::Hwnd page, MlsRunKind kind) {
  (void)kind;
  // The importers write to both arrays without testing them again.
  if (ImpulseRefChannel == nullptr || ImpulseInChannel == nullptr) return false;
  plat::FileRequest request;
  request.owner = FrameMlsImport();
  request.filters = ImpulseFileFilters();
  request.initialName = ImpulseFilePath;
  request.mustExist = true;
  const auto choice = plat::ChooseOpenFile(request);
  if (!choice) return false;
  // Stored before the import runs, so the chooser offers this name next time even if the file is
  // refused.
  CopyFieldText(ImpulseFilePath, choice->path);
  const char* path = choice->path.c_str();
  if (NameEndsWith(path, "res")) return ImportMlsImpulseFile(page, path);
  if (NameEndsWith(path, "wav")) return ImportMlsWav(page, path);
  if (NameEndsWith(path, "txt")) return ImportMlsText(page, path);
  WarnMlsImport(kNotRecognizedText);
  return false;
}

}  // namespace kv
