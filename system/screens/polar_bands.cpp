// The level bands, colour orders, curves and searches of the polar views.
#include "system/screens/polar_bands.h"

#include <cmath>
#include <limits>
#include <string>

#include "records/driver_record.h"
#include "data/project_file.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "system/screens/polar_curve_store.h"

namespace kv {

namespace {
constexpr int32_t kSearchBins = 749;  // bins 0..748
// Slot of angle index 0 in each plane; the on-axis curve is 18 further on, in slot 234 or 34.
constexpr int32_t kHorizontalDriverSlot = 216;
constexpr int32_t kVerticalDriverSlot = 16;
}  // namespace

int32_t LegendColourOrder(int32_t p) {
  return p <= 18 ? p : 55 - p;
}

// Differs from LegendColourOrder only at 18 and 19, whose entries change places. Each ramp entry
// from 0 to 36 is still used exactly once.
int32_t BandColourOrder(int32_t k) {
  if (k <= 17) return k;
  if (k == 18) return 36;
  if (k == 19) return 18;
  return 55 - k;
}

// The rows point into the records and are not copies, so a set must not outlive its record and
// shows later changes to it. Where a curve's word 0 is a flag, the added 1 skips it, so that bin 0
// is the first level in each source.
PolarLevelSet PolarLevelsOf(bool horizontal, int32_t source) {
  PolarLevelSet set;
  if (source >= 0 && source <= 5) {
    DriverRecord* r = source == 0 ? CurrentDriverRecord : DriverSlotRecords[source - 1];
    if (r == nullptr) return set;
    for (int32_t a = 0; a < kPolarBandCount; a++)
      set.rows[a] =
          DriverPolarSlotWords(*r, (horizontal ? kHorizontalDriverSlot : kVerticalDriverSlot) + a) +
          1;
  } else if (source == 6) {
    ProjectRecord* p = ProjectSlotRecord(0);
    if (p == nullptr) return set;
    for (int32_t a = 0; a < kPolarBandCount; a++)
      set.rows[a] =
          horizontal ? p->horizontal_polar_rows[a].values : ProjectVerticalPolarRow(*p, a) + 1;
  }
  return set;
}

namespace {

// An 11-byte scale text read whole; NaN, which the views' checks refuse, when it is not one
// finite number with nothing after it.
float WholeScaleNumber(const char* text) {
  const std::string whole(FieldText(text, 11));
  // The limits admit the full finite range, because judging the size is left to PolarBaseValid and
  // PolarStepValid.
  constexpr double kMost = std::numeric_limits<double>::max();
  double value = 0.0;
  if (!ValueTextFault("Scale", whole.c_str(), -kMost, kMost, "", &value).empty())
    return std::numeric_limits<float>::quiet_NaN();
  return float(value);
}

}  // namespace

PolarBandScale PolarBandScaleOf(const char* lowest, const char* step, bool normalised) {
  return {WholeScaleNumber(lowest), WholeScaleNumber(step), normalised};
}

// Written so that a text reading "nan" fails too.
bool PolarBaseValid(float base) {
  return base >= 1.0f && base <= 100.0f;
}
bool PolarStepValid(float step) {
  return step >= 0.01f && step <= 20.0f;
}

// Expects a step that PolarStepValid accepts, since it is divided by here.
PolarBandEdges::PolarBandEdges(const PolarBandScale& s)
    : inverse_step_(1.0f / s.step),
      top_(0.9999 * 36.0 * double(s.step)),
      normalised_(s.normalised) {
  const float origin = s.normalised ? 0.0f : s.base;
  // Each edge is multiplied out instead of added to the one before, so rounding does not build up.
  // With base 50 and step 2, edge 6 is 62 and a level of 63 falls in band 6.
  for (int32_t c = 0; c < kPolarBandCount; c++) edge_[c] = origin + float(c) * s.step;
}

int32_t PolarLevelBand(const PolarBandScale& s, float level) {
  return PolarBandEdges(s).Band(level);
}

// Reads the rows without a null check, so the set must be Valid().
PolarMaxima SearchPolarMaxima(const PolarLevelSet& set) {
  PolarMaxima m{-999.9f, 0, -999.9f, 0, 0, 0.0f};
  const float* on = set.rows[kPolarOnAxisIndex];
  for (int32_t j = 0; j < kSearchBins; j++)
    if (on[j] > m.on_axis_max) {
      m.on_axis_max = on[j];
      m.on_axis_bin = j;
    }
  for (int32_t a = 0; a < kPolarBandCount; a++)
    for (int32_t j = 0; j < kSearchBins; j++)
      if (set.rows[a][j] > m.global_max) {
        m.global_max = set.rows[a][j];
        m.global_angle = a;
        m.global_bin = j;
        // Rewritten with each new maximum, so it ends up belonging to the final one. Stored levels
        // of -10 there and -16 on axis give 6.
        m.max_diff = std::fabs(std::fabs(set.rows[a][j]) - std::fabs(on[j]));
      }
  return m;
}

}  // namespace kv
