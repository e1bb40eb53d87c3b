// The polar curve store: off-axis curves of the loudspeaker kept in the current driver record
// (DriverPolarSlots, levels and phases) and in the first project record (ProjectPolarSets,
// levels), 37 angles per plane from -90 to +90 degrees in 5-degree steps, angle index
// b = (angle + 90) / 5. A stored level v stands for v + 90 dB.
#pragma once

#include <cstdint>

#include "records/driver_record.h"
#include "records/project_record.h"
#include "numerics/solver_kernel.h"

namespace kv {

constexpr int32_t kPolarCurvePoints = 750;
constexpr int32_t kPolarRowWords = 1515;
constexpr int32_t kPolarAngleCount = 37;

// The 1515 words of driver polar slot `slot` (0..254): word 0 the data flag, 1..750 the levels,
// 751..1500 the phases in degrees, 1501..1514 spare. It begins at float 14 of value record
// `slot` (byte 29496 + 6060 slot of the driver file), so its spare words are the next record's
// first parameters.
float* DriverPolarSlotWords(DriverRecord& record, int32_t slot);
// Vertical project row `row` (0..36): 1515 words from byte 118580 + 6060 row of the project
// file; word 0 the data flag, 1..750 the levels.
float* ProjectVerticalPolarRow(ProjectRecord& record, int32_t row);

// One angle's curve as the store writes it.
struct PolarCurve {
  float level_db[kPolarCurvePoints];
  float phase_deg[kPolarCurvePoints];
};

// Source 1, the system model: from the complex system response h (750 points),
// level 10 log10(re^2 + im^2 + 1e-12) + offset and phase atan2(im, re') x 57.288 degrees, re'
// being 1e-12 where re is exactly 0. The offset is the "Offset" text read as a number (0 when
// it is not one).
void SystemModelPolarCurve(const ComplexPair* h, PolarCurve* out);

// Writes the levels into the plane's driver slot and project row of angle index
// `angleIndex` (0..36) and the phases into the driver slot; no flag changes. The driver record
// is the current one, the project record project slot 1 (ProjectSlotRecord(0)), whichever slot
// is active. Out-of-range indexes and missing records write nothing.
void WritePolarCurve(bool horizontal, int32_t angleIndex, const PolarCurve& curve);
// The flags a caller sets after a store: horizontal project row words 750 and 756, vertical
// project row word 0, and the driver slot's word 0, all 1.0.
void MarkPolarCurveStored(bool horizontal, int32_t angleIndex);

// Stores the current driver's own response as the curve of angle index `angleIndex`:
// useComplexSpl 1 from its complex SPL (level 10 log10(re^2 + im^2 + 1e-16) + offset, phase
// as above), otherwise from its SPL level and phase curves (level - 90 dB, phase unchanged).
// Sets no flag. Returns 0.
int32_t StoreHorizontalPolarCurve(int32_t useComplexSpl, int32_t angleIndex);
int32_t StoreVerticalPolarCurve(int32_t useComplexSpl, int32_t angleIndex);

}  // namespace kv
