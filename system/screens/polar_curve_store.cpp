// The polar curve store's conversions and destinations. The slot and row views step through the
// value records as one array of floats: a 1515-word slot starts 14 words into its record.
#include "system/screens/polar_curve_store.h"

#include <cmath>
#include <cstddef>

#include "crossover/solver/cad_plot_settings.h"
#include "data/project_file.h"
#include "numerics/angle_factors.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kSlotFirstWord = 14;  // slot words begin at this float of their record
// A zero response gives 10 log10(1e-12) = -120 dB before the offset, so the logarithm never sees
// 0.
constexpr double kSystemModelFloor = 1e-12;
// This floor lies lower than the system model's: a zero response gives -160 dB before the offset.
constexpr double kComplexSplFloor = 1e-16;
constexpr double kLevelReference = 90.0;  // dB, a stored level v stands for v + 90 dB
constexpr float kZeroRealForPhase = 1e-12f;
// Both positions count from the start of the row, its 750 levels included, so the code subtracts
// 750 to index the words that follow the levels: 750 becomes words[0] and 756 becomes words[6].
constexpr int32_t kHorizontalRowFlag = 750;
constexpr int32_t kHorizontalRowData = 756;

// Ties the slot views to the file layout at compile time: 29496 + 6060 * 216 = 1338456. A member
// added or resized ahead of the values stops the build instead of shifting stored curves.
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, schematic) +
                  offsetof(CircuitSchematicBlock, values) + sizeof(CadValueRecord) * 216 +
                  kSlotFirstWord * sizeof(float) ==
              1338456);
static_assert(offsetof(ProjectRecord, schematic) + offsetof(CircuitSchematicBlock, values) +
                  sizeof(CadValueRecord) * 16 + kSlotFirstWord * sizeof(float) ==
              118580);
// ValueWords strides by 1515 floats, which lands on the same place in each record only while a
// record is exactly 6060 bytes.
static_assert(sizeof(CadValueRecord) == kPolarRowWords * sizeof(float));

// The record number is not range-checked here, so callers must pass one whose 1515 words still fit
// in the block.
float* ValueWords(CircuitSchematicBlock& block, int32_t record) {
  return reinterpret_cast<float*>(block.values) + std::ptrdiff_t(record) * kPolarRowWords +
         kSlotFirstWord;
}

bool ValidAngle(int32_t angleIndex) {
  return angleIndex >= 0 && angleIndex < kPolarAngleCount;
}

int32_t SlotOf(bool horizontal, int32_t angleIndex) {
  return (horizontal ? kPolarHorizontalBase : kPolarVerticalBase) + angleIndex;
}

float PhaseDegrees(float re, float im) {
  // An exactly zero real part, negative zero included, becomes 1e-12. A point with both parts zero
  // therefore gets phase 0, and re = 0 with im = 1 gets about +90 degrees.
  return float(std::atan2(double(im), double(re == 0.0f ? kZeroRealForPhase : re)) *
               kCurveDegreesPerRadian);
}

// The driver's own curves (sources 2 and 3) as one angle's curve.
void DriverPolarCurve(int32_t useComplexSpl, PolarCurve* out) {
  // There is no null check here; StoreDriverCurve makes it before calling.
  const DriverRecordCurves& c = CurrentDriverRecord->curves;
  const double offset = PlotOffsetDb();
  for (int32_t i = 0; i < kPolarCurvePoints; ++i) {
    if (useComplexSpl == 1) {
      const double re = c.spl_real[i], im = c.spl_imag[i];
      out->level_db[i] = float(10.0 * std::log10(re * re + im * im + kComplexSplFloor) + offset);
      out->phase_deg[i] = PhaseDegrees(c.spl_real[i], c.spl_imag[i]);
    } else {
      // A measured 87 dB is stored as -3. The plot offset is applied only in the complex branch.
      out->level_db[i] = float(double(c.spl_db[i]) - kLevelReference);
      out->phase_deg[i] = c.spl_phase[i];
    }
  }
}

int32_t StoreDriverCurve(bool horizontal, int32_t useComplexSpl, int32_t angleIndex) {
  if (CurrentDriverRecord == nullptr || !ValidAngle(angleIndex)) return 0;
  // Static storage keeps the 1500 floats off the stack. Each call overwrites them all before use,
  // but calls must not overlap.
  static PolarCurve curve;
  DriverPolarCurve(useComplexSpl, &curve);
  WritePolarCurve(horizontal, angleIndex, curve);
  return 0;
}

}  // namespace

float* DriverPolarSlotWords(DriverRecord& record, int32_t slot) {
  return ValueWords(record.circuit.schematic, slot);
}

float* ProjectVerticalPolarRow(ProjectRecord& record, int32_t row) {
  return ValueWords(record.schematic, kPolarVerticalBase + row);
}

void SystemModelPolarCurve(const ComplexPair* h, PolarCurve* out) {
  const double offset = PlotOffsetDb();
  for (int32_t i = 0; i < kPolarCurvePoints; ++i) {
    const double re = h[i].re, im = h[i].im;
    out->level_db[i] = float(10.0 * std::log10(re * re + im * im + kSystemModelFloor) + offset);
    out->phase_deg[i] = PhaseDegrees(h[i].re, h[i].im);
  }
}

void WritePolarCurve(bool horizontal, int32_t angleIndex, const PolarCurve& curve) {
  if (!ValidAngle(angleIndex)) return;
  // The driver and project destinations are independent: if one record is missing, the other is
  // still written.
  if (CurrentDriverRecord != nullptr) {
    float* slot = DriverPolarSlotWords(*CurrentDriverRecord, SlotOf(horizontal, angleIndex));
    for (int32_t i = 0; i < kPolarCurvePoints; ++i) {
      slot[1 + i] = curve.level_db[i];
      slot[1 + kPolarCurvePoints + i] = curve.phase_deg[i];
    }
  }
  if (ProjectRecord* project = ProjectSlotRecord(0)) {
    // A vertical row starts with its flag, so its levels begin at word 1; a horizontal row starts
    // directly with its levels and keeps its flags behind them.
    float* row = horizontal ? project->horizontal_polar_rows[angleIndex].values
                            : ProjectVerticalPolarRow(*project, angleIndex) + 1;
    for (int32_t i = 0; i < kPolarCurvePoints; ++i) row[i] = curve.level_db[i];
  }
}

void MarkPolarCurveStored(bool horizontal, int32_t angleIndex) {
  // The same index and record checks as in WritePolarCurve, so a curve that was skipped there is
  // not flagged here.
  if (!ValidAngle(angleIndex)) return;
  if (CurrentDriverRecord != nullptr)
    DriverPolarSlotWords(*CurrentDriverRecord, SlotOf(horizontal, angleIndex))[0] = 1.0f;
  if (ProjectRecord* project = ProjectSlotRecord(0)) {
    if (horizontal) {
      ProjectPolarRow& row = project->horizontal_polar_rows[angleIndex];
      row.words[kHorizontalRowFlag - kPolarCurvePoints] = 1.0f;
      row.words[kHorizontalRowData - kPolarCurvePoints] = 1.0f;
    } else {
      ProjectVerticalPolarRow(*project, angleIndex)[0] = 1.0f;
    }
  }
}

int32_t StoreHorizontalPolarCurve(int32_t useComplexSpl, int32_t angleIndex) {
  return StoreDriverCurve(true, useComplexSpl, angleIndex);
}

int32_t StoreVerticalPolarCurve(int32_t useComplexSpl, int32_t angleIndex) {
  return StoreDriverCurve(false, useComplexSpl, angleIndex);
}

}  // namespace kv
