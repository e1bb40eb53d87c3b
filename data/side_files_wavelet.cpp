// Wavelet file reading and writing through WaveletFileImage. A file is checked whole before
// the image, the map or the settings change (its texts by the page's own ranges); texts are
// copied within their 32-byte fields.
#include "data/side_files_wavelet.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "records/record_text.h"
#include "records/wavelet_texts.h"
#include "data/side_files_io.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv {

FileDialogRecord WaveletFileDialogRecord;

static_assert(sizeof(WaveletFileLayout) == kWaveletFileImageSize);

namespace {

WaveletFileLayout* Image() {
  return reinterpret_cast<WaveletFileLayout*>(WaveletFileImage);
}

// Writes the text and its terminator into the image field, leaving the bytes after the
// terminator as the image holds them.
void PutText(char (&field)[32], const char (&text)[kWaveletTextSize]) {
  const std::string_view t = FieldText(text);
  const size_t n = std::min(t.size(), sizeof field - 1);
  std::memcpy(field, t.data(), n);
  field[n] = '\0';
}

void TakeText(char (&text)[kWaveletTextSize], const char (&field)[32]) {
  CopyFieldText(text, FieldText(field));
}

// The settings that travel with a wavelet file, as (file field, settings field) pairs: the
// five texts through `text`, the eight words through `word`. Reading and writing the file
// visit them alike, in opposite directions.
template <typename Image, typename Settings, typename Text, typename Word>
void VisitWaveletSettings(Image& image, Settings& s, Text text, Word word) {
  text(image.base_level, s.base_level);
  text(image.increment, s.increment);
  text(image.shift_ir, s.shift_ir);
  text(image.constant_width, s.constant_width);
  text(image.constant_q_scale, s.constant_q_scale);
  word(image.time_step_row, s.time_step_row);
  word(image.width_mode, s.width_mode);
  word(image.spare_word, s.spare_word);
  word(image.self_test, s.self_test);
  word(image.wavelet_kind, s.wavelet_kind);
  word(image.scale, s.scale);
  word(image.show_measured_spl, s.show_measured_spl);
  word(image.show_wavelet_spl, s.show_wavelet_spl);
}

// True when the values a read takes into the map (0..746 of each row) are all finite.
bool MapValuesFinite(const WaveletFileLayout& file) {
  for (int32_t r = 0; r < kWaveletRows; ++r)
    for (int32_t i = 0; i < kWaveletStoredValues; ++i)
      if (!std::isfinite(file.map[r][i])) return false;
  return true;
}

}  // namespace

int32_t ReadWaveletFile(plat::Hwnd owner, const char* path) {
  std::vector<char> bytes;
  int64_t size = -1;
  const FileReadStatus status = ReadFileBytes(path, kWaveletFileImageSize, bytes, &size);
  if (status == FileReadStatus::kNotOpened || status == FileReadStatus::kReadError) {
    WarnFileName(owner, path);
    return 0;
  }
  const std::string refused = "This Wavelet File is NOT Recognized";
  if (status == FileReadStatus::kTooLarge || size != kWaveletFileImageSize) {
    WarnMessage(owner, refused);
    return 1;
  }
  const auto* file = reinterpret_cast<const WaveletFileLayout*>(bytes.data());
  int32_t start = 0, stop = 0, rate = 0;
  std::memcpy(&start, &file->system_start_code, 4);
  std::memcpy(&stop, &file->system_stop_code, 4);
  std::memcpy(&rate, &file->sample_rate_index, 4);
  if (!ValidRangeCode(start) || !ValidRangeCode(stop) || rate < 0 ||
      rate >= kSampleRateIndexCount || !MapValuesFinite(*file)) {
    WarnMessage(owner, refused);
    return 1;
  }
  // The texts as the page will read them: each whole, inside its range and within the page's
  // field.
  const std::string textFault = WaveletFileTextsFault(
      {FieldText(file->base_level), FieldText(file->increment), FieldText(file->shift_ir),
       FieldText(file->constant_width), FieldText(file->constant_q_scale)});
  if (!textFault.empty()) {
    WarnMessage(owner, refused + "\n\n" + textFault);
    return 1;
  }
  if (WaveletFileImage == nullptr || WaveletResultMap == nullptr) return 1;
  std::memcpy(WaveletFileImage, bytes.data(), size_t(kWaveletFileImageSize));
  const WaveletFileLayout& image = *Image();
  for (int32_t r = 0; r < kWaveletRows; ++r)
    std::memcpy(WaveletResultMap[r], image.map[r], kWaveletStoredValues * sizeof(float));
  VisitWaveletSettings(
      image, WaveletSettings, [](const auto& field, auto& text) { TakeText(text, field); },
      [](const auto& from, auto& to) { to = from; });
  SampleRateIndex = rate;
  if (start != FrequencyRangeCodes[0] || stop != FrequencyRangeCodes[1]) {
    plat::MessageBox(FrameWindow,
                     RangeMismatchText(FrequencyRangeCodes[0], FrequencyRangeCodes[1], start, stop),
                     kFrameMessageTitle, plat::MbIcon::Warning);
  }
  FrequencyRangeCodes[0] = start;
  FrequencyRangeCodes[1] = stop;
  return 1;
}

int32_t WriteWaveletFile(plat::Hwnd owner, const char* path) {
  if (WaveletFileImage == nullptr || WaveletResultMap == nullptr) return 0;
  WaveletFileLayout& image = *Image();
  for (int32_t r = 0; r < kWaveletRows; ++r)
    std::memcpy(image.map[r], WaveletResultMap[r], kWaveletStoredValues * sizeof(float));
  VisitWaveletSettings(
      image, std::as_const(WaveletSettings),
      [](auto& field, const auto& text) { PutText(field, text); },
      [](auto& to, const auto& from) { to = from; });
  image.sample_rate_index = SampleRateIndex;
  image.system_start_code = FrequencyRangeCodes[0];
  image.system_stop_code = FrequencyRangeCodes[1];
  if (plat::WriteWholeFileAtomic(path, WaveletFileImage, size_t(kWaveletFileImageSize)) !=
      plat::FileStatus::Ok) {
    WarnFileName(owner, path);
    return 0;
  }
  return 1;
}

void SetWaveletFileFilter(plat::Hwnd owner) {
  FillFileDialogRecord(WaveletFileDialogRecord, owner,
                       {{"Wavelets (*.wvl)", "*.wvl"}, {"All Files (*.*)", "*.*"}}, 2048, 2048);
}

int32_t ChooseAndReadWavelet(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen = RunFileChooser(WaveletFileDialogRecord, SetWaveletFileFilter, owner, false,
                                        file_name, file_title);
  if (chosen != 1) return chosen == 0 ? 2 : chosen;
  return ReadWaveletFile(owner, file_name);
}

int32_t ChooseAndWriteWavelet(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen = RunFileChooser(WaveletFileDialogRecord, SetWaveletFileFilter, owner, true,
                                        file_name, file_title);
  if (chosen != 1) return chosen == 0 ? 2 : chosen;
  return WriteWaveletFile(owner, file_name);
}

}  // namespace kv
