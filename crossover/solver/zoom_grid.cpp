// The zoom band, its frequency list and the resampling of the driver curves onto it.
#include "crossover/solver/zoom_grid.h"

#include <cmath>

#include "records/driver_record.h"

namespace kv {

ZoomRangeCodesRecord ZoomRangeCodes;
float ZoomFrequencyGrid[kGridPoints] = {};
int32_t SystemOverlapCurveFlags[5] = {};

namespace {

struct ZoomSuperRows {
  CadValueRecord rows[kCadMaxElements];
  CadValueRecord* pointers[kCadMaxElements];
  ZoomSuperRows() : rows(), pointers() {
    for (int32_t i = 0; i < kCadMaxElements; i++) pointers[i] = &rows[i];
  }
};
ZoomSuperRows g_super_rows;

constexpr float kBandHz[kZoomBandCodeCount] = {1,   2,    5,    10,   20,    50,    100,   200,
                                               500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
constexpr const char* kBandTexts[kZoomBandCodeCount] = {
    "1.0 Hz",     "2.0 Hz",     "5.0 Hz",     "10.0 Hz",    "20.0 Hz",   "50.0 Hz",
    "100.0 Hz",   "200.0 Hz",   "500.0 Hz",   "1000.0 Hz",  "2000.0 Hz", "5000.0 Hz",
    "10000.0 Hz", "20000.0 Hz", "50000.0 Hz", "100000.0 Hz"};

bool IsCode(int32_t code) {
  return code >= 0 && code < kZoomBandCodeCount;
}

// The record whose curves group g resamples: 0 the current driver, 1..5 the slots.
const DriverRecord* GroupRecord(int32_t g) {
  if (g == 0) return CurrentDriverRecord;
  return DriverSlotRecords[g - 1];
}

// The first zoom index at or above f, or 750.
int32_t FirstAtOrAbove(float f, int32_t from) {
  int32_t k = from;
  while (k < kGridPoints && ZoomFrequencyGrid[k] < f) k++;
  return k;
}

}  // namespace

CadValueRecord* const* const ZoomSuperElementTables = g_super_rows.pointers;

float ZoomBandHz(int32_t code) {
  return IsCode(code) ? kBandHz[code] : 0.0f;
}
const char* ZoomBandText(int32_t code) {
  return IsCode(code) ? kBandTexts[code] : "";
}

bool ZoomBandValid() {
  return IsCode(ZoomRangeCodes.start_code) && IsCode(ZoomRangeCodes.stop_code) &&
         ZoomRangeCodes.stop_code > ZoomRangeCodes.start_code;
}

void UpdateZoomFrequencyGrid() {
  if (!ZoomBandValid()) return;
  const double fs = ZoomBandHz(ZoomRangeCodes.start_code);
  const double fe = ZoomBandHz(ZoomRangeCodes.stop_code);
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double t = double(i + 1) / kGridPoints;
    ZoomFrequencyGrid[i] =
        static_cast<float>(ZoomRangeCodes.linear == 1 ? (fe - fs) * t : fs * std::pow(fe / fs, t));
  }
}

int32_t ResetZoomResults() {
  if (ZoomResults == nullptr) return 1;
  for (int32_t g = 0; g < kZoomGroupCount; g++) {
    for (int32_t i = 0; i < kGridPoints; i++) {
      ZoomArray(4 * g)[i] = 1e-13f;
      ZoomArray(4 * g + 1)[i] = 0.0f;
      ZoomArray(4 * g + 2)[i] = 1.0f;
      ZoomArray(4 * g + 3)[i] = 0.0f;
    }
  }
  if (!ZoomBandValid()) return 1;
  UpdateZoomFrequencyGrid();

  for (int32_t g = 0; g < kZoomGroupCount; g++) {
    const DriverRecord* record = GroupRecord(g);
    if (record == nullptr) continue;
    const float* sources[4] = {record->curves.spl_real, record->curves.spl_imag,
                               record->curves.impedance_real, record->curves.impedance_imag};
    int32_t k = FirstAtOrAbove(FrequencyGrid[0], 0);
    for (int32_t j = 0; j + 1 < kGridPoints; j++) {
      const int32_t l = FirstAtOrAbove(FrequencyGrid[j + 1], k);
      for (int32_t a = 0; a < 4; a++) {
        const float* v = sources[a];
        float* out = ZoomArray(4 * g + a);
        const float step = (v[j + 1] - v[j]) / static_cast<float>(l - k);
        for (int32_t z = k; z < l; z++) out[z] = v[j] + static_cast<float>(z - k) * step;
      }
      k = l;
    }
  }
  for (int32_t a = 0; a < 4 * kZoomGroupCount; a++) {
    ZoomArray(a)[748] = ZoomArray(a)[747];
    ZoomArray(a)[749] = ZoomArray(a)[748];
  }
  return 0;
}

void ResetZoomSettings() {
  ZoomRangeCodes = ZoomRangeCodesRecord{};
  for (float& f : ZoomFrequencyGrid) f = 0.0f;
  for (int32_t& flag : SystemOverlapCurveFlags) flag = 0;
}

}  // namespace kv
