// Wavelet files ("*.wvl"): the wavelet analysis of the CSD page (WaveletResultMap, values
// 0..746 of its 600 rows) with the page's settings and the system range codes, exactly
// 1,817,252 bytes written from and read into WaveletFileImage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/driver_choosers.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kWaveletRows = 600;
constexpr int32_t kWaveletRowFloats = 757;
constexpr int32_t kWaveletStoredValues = 747;  // values 0..746 of a row are saved

struct WaveletFileLayout {
  float map[kWaveletRows][kWaveletRowFloats];
  int32_t rotate;  // 1: time across and frequency upward ("Rotate")
  uint8_t unused_1816804[240];
  char base_level[32];
  char increment[32];
  char shift_ir[32];
  int32_t time_step_row;
  uint8_t unused_1817144[4];
  int32_t width_mode;
  int32_t spare_word;
  int32_t self_test;
  int32_t wavelet_kind;
  int32_t scale;
  int32_t show_measured_spl;
  int32_t show_wavelet_spl;
  int32_t sample_rate_index;
  int32_t system_start_code;
  int32_t system_stop_code;
  char constant_width[32];
  char constant_q_scale[32];
};
static_assert(sizeof(WaveletFileLayout) == 1817252);
static_assert(offsetof(WaveletFileLayout, rotate) == 1816800);
static_assert(offsetof(WaveletFileLayout, unused_1816804) == 1816804);
static_assert(offsetof(WaveletFileLayout, base_level) == 1817044);
static_assert(offsetof(WaveletFileLayout, increment) == 1817076);
static_assert(offsetof(WaveletFileLayout, shift_ir) == 1817108);
static_assert(offsetof(WaveletFileLayout, time_step_row) == 1817140);
static_assert(offsetof(WaveletFileLayout, width_mode) == 1817148);
static_assert(offsetof(WaveletFileLayout, spare_word) == 1817152);
static_assert(offsetof(WaveletFileLayout, self_test) == 1817156);
static_assert(offsetof(WaveletFileLayout, wavelet_kind) == 1817160);
static_assert(offsetof(WaveletFileLayout, scale) == 1817164);
static_assert(offsetof(WaveletFileLayout, show_measured_spl) == 1817168);
static_assert(offsetof(WaveletFileLayout, show_wavelet_spl) == 1817172);
static_assert(offsetof(WaveletFileLayout, sample_rate_index) == 1817176);
static_assert(offsetof(WaveletFileLayout, system_start_code) == 1817180);
static_assert(offsetof(WaveletFileLayout, system_stop_code) == 1817184);
static_assert(offsetof(WaveletFileLayout, constant_width) == 1817188);
static_assert(offsetof(WaveletFileLayout, constant_q_scale) == 1817220);

// Reads the wavelet file at `path`: 0 when it cannot be opened or read (a warning names
// it); 1 otherwise, also after refusing a file of another size, with range codes or a
// sample-rate index out of range, or with a map value that is not finite ("This Wavelet File
// is NOT Recognized", nothing changes), or with a text the page's range refuses (the same
// message, then the text's refusal: records/wavelet_texts.h).
// A file saved with another system range shows the range notice (owner: the frame) and the
// system range becomes the file's.
int32_t ReadWaveletFile(plat::Hwnd owner, const char* path);
// Writes the map, the settings and the current system range codes: 1 written, 0 not
// creatable (a warning names the file).
int32_t WriteWaveletFile(plat::Hwnd owner, const char* path);

extern FileDialogRecord WaveletFileDialogRecord;
void SetWaveletFileFilter(plat::Hwnd owner);
// Open chooser and reader: the chooser's result when nothing was chosen, else the reader's.
int32_t ChooseAndReadWavelet(plat::Hwnd owner, char* file_name, char* file_title);
// Save chooser and writer: the chooser's result when nothing was chosen, else the writer's.
int32_t ChooseAndWriteWavelet(plat::Hwnd owner, char* file_name, char* file_title);

}  // namespace kv
