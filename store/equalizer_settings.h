// The digital equalizer's settings and its design curves. One set of settings for the
// program, kept by driver and project files as 54 words (floats by their bits) in the order of
// the fields below; the curves are the 35 buffers of EqualizerCurves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

constexpr int32_t kEqualizerOutputs = 5;       // drivers 1..5 of the equalizer
constexpr int32_t kEqualizerTailEntries = 10;  // entries 0..4 drivers 1..5, 5..9 kept unused
constexpr int32_t kEqualizerSettingWords = 54;

struct EqualizerSettingsRecord {
  int32_t way_mode = 1;         // 5 "2x2-way", 6 "2x3-way", 7 "2x4-way"; 1 none chosen
  int32_t spl_curves_on = 1;    // "Sys SPL"
  int32_t phase_curves_on = 0;  // "Sys PH"
  int32_t eq_curves_on = 0;     // "Sys EQ"
  float delay_ms[kEqualizerOutputs] = {};
  float output_link[kEqualizerOutputs] = {};  // 0 off, 1..4 the link
  // The tails of each driver's minimum-phase response: the low-pass corner ("From[Hz]") and
  // the high-pass corner ("To [Hz]"), and the slopes in dB per octave.
  float low_pass_corner[kEqualizerTailEntries] = {50000.0f, 50000.0f, 50000.0f, 50000.0f, 50000.0f,
                                                  50000.0f, 50000.0f, 50000.0f, 50000.0f, 50000.0f};
  float high_pass_corner[kEqualizerTailEntries] = {10.0f, 10.0f, 10.0f, 10.0f, 10.0f,
                                                   10.0f, 10.0f, 10.0f, 10.0f, 10.0f};
  float high_pass_slope[kEqualizerTailEntries] = {12.0f, 12.0f, 12.0f, 12.0f, 12.0f,
                                                  12.0f, 12.0f, 12.0f, 12.0f, 12.0f};
  float low_pass_slope[kEqualizerTailEntries] = {12.0f, 12.0f, 12.0f, 12.0f, 12.0f,
                                                 12.0f, 12.0f, 12.0f, 12.0f, 12.0f};
};
static_assert(sizeof(EqualizerSettingsRecord) == kEqualizerSettingWords * 4);
static_assert(offsetof(EqualizerSettingsRecord, delay_ms) == 16);
static_assert(offsetof(EqualizerSettingsRecord, low_pass_corner) == 56);
static_assert(offsetof(EqualizerSettingsRecord, high_pass_corner) == 96);
static_assert(offsetof(EqualizerSettingsRecord, high_pass_slope) == 136);
static_assert(offsetof(EqualizerSettingsRecord, low_pass_slope) == 176);

extern EqualizerSettingsRecord EqualizerSettings;

// Back to the start values.
void ResetEqualizerSettings();
// The settings as the files keep them, and back; 54 zero words (a file from before the
// equalizer kept its settings) give the start values.
void PackEqualizerWords(int32_t (&words)[kEqualizerSettingWords]);
void UnpackEqualizerWords(const int32_t (&words)[kEqualizerSettingWords]);

// ---- Design curves --------------------------------------------------------------------------
// EqualizerCurves: 35 buffers of 758 floats, values 0..749 on FrequencyGrid, word 750 the
// visible flag (exactly 1.0 draws), words 751..755 the pen (red, green, blue, width, style).
constexpr int32_t kEqualizerCurveCount = 35;
constexpr int32_t kEqualizerCurveWords = 758;
constexpr int32_t kEqualizerVisibleWord = 750;
constexpr int32_t kEqualizerPenWords = 751;
constexpr int32_t kEqualizerDrawnCurves = 32;  // 0..31; 32..34 are never drawn

// Slots, d = 1..5 the driver (output) number: 0..4 the equalized drivers' level, 5..9 their
// phase, 10..14 the EQ levels, 15..19 and 20..24 the drivers' own minimum-phase level and
// phase, 25 and 26 the system level and phase, 27..31 the EQ levels of the system view.
constexpr int32_t EqDriverLevelSlot(int32_t d) {
  return d - 1;
}
constexpr int32_t EqDriverPhaseSlot(int32_t d) {
  return d + 4;
}
constexpr int32_t EqLevelSlot(int32_t d) {
  return d + 9;
}
constexpr int32_t EqOwnLevelSlot(int32_t d) {
  return d + 14;
}
constexpr int32_t EqOwnPhaseSlot(int32_t d) {
  return d + 19;
}
constexpr int32_t kEqSystemLevelSlot = 25;
constexpr int32_t kEqSystemPhaseSlot = 26;
constexpr int32_t EqSystemEqLevelSlot(int32_t d) {
  return d + 26;
}

// Curve `slot` of EqualizerCurves; null while the store is not allocated.
float* EqualizerDesignCurves(int32_t slot);

}  // namespace kv
