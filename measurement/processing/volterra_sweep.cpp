/*
 * Serves a stepped-sine sweep and the display of its five curves. Stored settings are checked when
 * read, so an out-of-range value turns into a default before it reaches the tone. Curve reads give
 * the smoothed working copy while it still matches the current driver record, and the record's own
 * curves otherwise. Smoothing fills that copy on its first pass and then works on it further, so
 * passes add up until a reset or a new measurement drops them.
 */
#include "measurement/processing/volterra_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "measurement/processing/sine_test_tone.h"
#include "platform/audio.h"
#include "records/driver_record.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

double VolterraTonePhase = 0.0;
float VolterraRecordCounter = 0.0f;

namespace volterra_sweep {

constexpr int32_t kDefaultRateIndex = 3;
constexpr int32_t kDefaultVolume = 10;

// The working copy of F1..F5 and the record curves it was taken from.
struct WorkingCurves {
  float curves[5][kVolterraGridPoints] = {};
  float source[5][kVolterraGridPoints] = {};
  const DriverRecord* record = nullptr;
  bool held = false;
};
WorkingCurves Working;

// The pointer alone would not notice a new measurement written into the same record, so the
// unsmoothed snapshot is compared byte by byte as well.
bool HoldsRecord() {
  const WorkingCurves& w = Working;
  return w.held && CurrentDriverRecord != nullptr && w.record == CurrentDriverRecord &&
         std::memcmp(w.source, CurrentDriverRecord->volterra_curves, sizeof w.source) == 0;
}

}  // namespace volterra_sweep

int32_t VolterraRateIndex() {
  const int32_t v = Preferences.integerSettings[kVolterraSetting1];
  return v >= 0 && v < int32_t(plat::kSampleRates.size()) ? v : volterra_sweep::kDefaultRateIndex;
}

void SetVolterraRateIndex(int32_t index) {
  Preferences.integerSettings[kVolterraSetting1] = index;
}

int32_t VolterraVolume() {
  const int32_t v = Preferences.integerSettings[kVolterraSetting2];
  return v >= 0 && v <= 100 ? v : volterra_sweep::kDefaultVolume;
}

void SetVolterraVolume(int32_t volume) {
  Preferences.integerSettings[kVolterraSetting2] = std::clamp(volume, 0, 100);
}

uint32_t VolterraSweepRate() {
  const uint32_t rate = plat::SampleRateOfIndex(VolterraRateIndex());
  return rate == 44100 || rate == 48000 || rate == 96000 ? rate : 0;
}

void FillVolterraTestTone(void* buffer, float frequency, int32_t frames) {
  SineTestToneLevel level;
  level.volume = VolterraVolume();
  level.rate = double(plat::SampleRateOfIndex(VolterraRateIndex()));
  level.wide = Preferences.sampleWidth != 0;
  FillSineTestTone(buffer, frequency, frames, level, VolterraTonePhase);
}

bool VolterraSweepEnds(const float* grid, int32_t stopIndex, int32_t current) {
  if (current < 0 || current >= kVolterraGridPoints) return true;
  const int32_t stop = std::clamp(stopIndex, 0, kVolterraGridPoints - 1);
  // Equality does not end the sweep, so the stop point itself is measured. On a rising grid a stop
  // index of 700 still ends at 601, because grid[600] is below grid[601].
  return grid[stop] < grid[current] || grid[kVolterraSweepLastPoint] < grid[current];
}

const float* VolterraMeasuredCurve(int32_t k) {
  using namespace volterra_sweep;
  if (CurrentDriverRecord == nullptr || k < 0 || k > 4) return nullptr;
  if (HoldsRecord()) return Working.curves[k];
  Working.held = false;
  return CurrentDriverRecord->volterra_curves[k];
}

void SmoothVolterraCurve(float* curve) {
  float before[kVolterraGridPoints];
  // The averages need the old neighbours: 0, 10, 20 gives 5 and 15, while working in place would
  // give 5 and 12.5. The first and last points keep their values.
  std::copy_n(curve, kVolterraGridPoints, before);
  for (int32_t i = 1; i < kVolterraGridPoints - 1; ++i) curve[i] = (before[i - 1] + before[i]) / 2;
}

void SmoothVolterraMeasuredCurves() {
  using namespace volterra_sweep;
  if (CurrentDriverRecord == nullptr) return;
  if (!HoldsRecord()) {
    std::memcpy(Working.source, CurrentDriverRecord->volterra_curves, sizeof Working.source);
    std::memcpy(Working.curves, CurrentDriverRecord->volterra_curves, sizeof Working.curves);
    Working.record = CurrentDriverRecord;
    Working.held = true;
  }
  for (int32_t k = 0; k < 3; ++k) SmoothVolterraCurve(Working.curves[k]);
}

void ResetVolterraMeasuredCurves() { volterra_sweep::Working.held = false; }

void VolterraThdCurve(const float* const curves[5], int32_t scaleCode,
                      float (&t)[kVolterraGridPoints]) {
  static constexpr float kFullScale[4] = {300.0f, 3000.0f, 30000.0f, 300000.0f};
  const float m = kFullScale[std::clamp(scaleCode, 0, 3)];
  for (int32_t i = 0; i < kVolterraGridPoints; ++i) {
    const float p1 = std::pow(10.0f, 0.1f * curves[0][i]);
    float h = 0.0f;
    for (int32_t k = 1; k < 5; ++k) h += std::pow(10.0f, 0.1f * curves[k][i]);
    // With F1 at 40 dB, F2 at 20 dB and the rest negligible, p1 is 10000 and h is 100, so the root
    // is about 0.0995 and scale code 0 gives about 29.9 pixels.
    t[i] = p1 > 1.0f && h > 4.0f ? std::sqrt(h / (p1 + h)) * m : 0.0f;
  }
  // This runs in place: the three values on the left are already smoothed, the other three are
  // not. Averaging from a copy would draw a different curve.
  for (int32_t i = 3; i <= kVolterraGridPoints - 4; ++i)
    t[i] = (t[i - 3] + t[i - 2] + t[i - 1] + t[i] + t[i + 1] + t[i + 2]) / 6.0f;
}

}  // namespace kv
