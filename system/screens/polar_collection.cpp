// The polar curve collection and the clears of the collected curves.
#include "system/screens/polar_collection.h"

#include "baffle/front_panel_state.h"
#include "crossover/plots/live_resolve.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/project_file.h"
#include "store/global_store.h"
#include "system/screens/polar_curve_store.h"
#include "system/solver/system_response.h"

namespace kv {

// Only the value 1 makes StorePolarAngle solve the system model; with any other value
// PolarUseHbtData is handed to the store functions instead.
int32_t PolarUseSystemModel = 0;
int32_t PolarUseHbtData = 0;

namespace {

constexpr int32_t kHorizontalButtons = 10500;
constexpr int32_t kVerticalButtons = 10700;
constexpr int32_t kOnAxisButtons = 18;  // base + 0..18: 0 down to -90 degrees
constexpr int32_t kFirstPlusButton = 21;  // base + 21..38: +5 to +90 degrees
constexpr int32_t kLastPlusButton = 38;
// Stored levels stand 90 dB below the real ones, so an empty curve reads as -60 dB.
constexpr float kEmptyLevel = -150.0f;
constexpr int32_t kHorizontalProjectRows = 40;
constexpr int32_t kRowDisplayFlag = 0;  // word 750 of a horizontal project row
constexpr int32_t kRowRequestMarker = 1;  // word 751 of row 0
constexpr int32_t kRowDataFlag = 6;  // word 756

// Words [first, last] of a 1515-word slot or row := value.
void Fill(float* words, int32_t first, int32_t last, float value) {
  // Both ends are included, so a curve of n words from word 1 ends at n.
  for (int32_t w = first; w <= last; ++w) words[w] = value;
}

// The current driver's angle slots of a plane: levels `level`, phases `phase` (or kept when
// keepCurves), flag 0.
void EmptyDriverSlots(bool horizontal, bool keepCurves, float level, float phase) {
  if (CurrentDriverRecord == nullptr) return;
  for (int32_t b = 0; b < kPolarAngleCount; ++b) {
    float* slot = DriverPolarSlotWords(*CurrentDriverRecord,
                                       (horizontal ? kPolarHorizontalBase : kPolarVerticalBase) + b);
    slot[0] = 0.0f;
    // Clearing the flag alone leaves the old levels and phases in the slot; level and phase are
    // then ignored.
    if (keepCurves) continue;
    Fill(slot, 1, kPolarCurvePoints, level);
    Fill(slot, 1 + kPolarCurvePoints, 2 * kPolarCurvePoints, phase);
  }
}

// The system's response at the listening point into EnclosureTransferBuffer; false after the
// baffle's or the solver's refusal.
bool SolveAtListeningPoint() {
  const bool off_axis = ListeningGeometryMode(ResponsePlotMode);
  BafflePointBlock mic{};
  if (off_axis && !BeginListeningGeometrySolve(&mic)) return false;
  const int32_t refused = SolveSystemResponse(0);
  // Runs after a refused solve too, so the microphone block from the start of the solve is handed
  // back before the result is looked at. It is skipped only when the start itself was refused.
  if (off_axis) EndListeningGeometrySolve(mic);
  return refused == 0;
}

}  // namespace

bool PolarAngleButtonOf(int32_t id, PolarAngleButton* out) {
  const bool horizontal = id >= kHorizontalButtons && id <= kHorizontalButtons + kLastPlusButton;
  const bool vertical = id >= kVerticalButtons && id <= kVerticalButtons + kLastPlusButton;
  if (!horizontal && !vertical) return false;
  const int32_t n = id - (horizontal ? kHorizontalButtons : kVerticalButtons);
  // Numbers 19 and 20 lie between the two button groups and belong to no angle. On this or any
  // other false return, out is left as it was.
  if (n > kOnAxisButtons && n < kFirstPlusButton) return false;
  out->horizontal = horizontal;
  // Button 10500 gives index 18, the on-axis curve, and 10518 gives 0. The plus side skips the two
  // unused numbers: 10521 gives 19 and 10538 gives 36.
  out->angleIndex = n <= kOnAxisButtons ? kOnAxisButtons - n : n - 2;
  return true;
}

int32_t StorePolarAngle(bool horizontal, int32_t angleIndex) {
  if (PolarUseSystemModel == 1) {
    // The buffer is tested first because the solve delivers its result there. A failure returns 1
    // before anything is written, so the angle keeps its earlier curve and mark.
    if (EnclosureTransferBuffer == nullptr || !SolveAtListeningPoint()) return 1;
    // Static, so the curve takes no stack space, but all calls share it and two must not run at
    // once.
    static PolarCurve curve;
    SystemModelPolarCurve(EnclosureTransferBuffer, &curve);
    WritePolarCurve(horizontal, angleIndex, curve);
  } else if (horizontal) {
    StoreHorizontalPolarCurve(PolarUseHbtData, angleIndex);
  } else {
    StoreVerticalPolarCurve(PolarUseHbtData, angleIndex);
  }
  // Comes after the write, so an angle is marked only once its curve is in place.
  MarkPolarCurveStored(horizontal, angleIndex);
  return 0;
}

void ClearDriverPolarCurves() {
  EmptyDriverSlots(true, false, kEmptyLevel, 0.0f);
  EmptyDriverSlots(false, false, kEmptyLevel, 0.0f);
}

// Clears less than ClearCollectedPolarData: the horizontal project rows keep their levels and data
// flags, and the current driver keeps its vertical curves and loses only their flags. Without a
// project record the driver part still runs.
void ClearDefaultDriverPlot() {
  ProjectRecord* p = ProjectSlotRecord(0);
  if (p != nullptr) {
    for (int32_t r = 0; r < kHorizontalProjectRows; ++r)
      Fill(p->horizontal_polar_rows[r].words, 0, kRowDataFlag - 1, 0.0f);
    for (int32_t b = 0; b < kPolarAngleCount; ++b) {
      float* row = ProjectVerticalPolarRow(*p, b);
      row[0] = 0.0f;
      Fill(row, 1, 2 * kPolarCurvePoints, kEmptyLevel);
    }
  }
  EmptyDriverSlots(true, false, kEmptyLevel, 0.0f);
  EmptyDriverSlots(false, true, 0.0f, 0.0f);
}

void ClearCollectedPolarData() {
  if (ProjectRecord* p = ProjectSlotRecord(0)) {
    for (int32_t r = 0; r < kHorizontalProjectRows; ++r) {
      ProjectPolarRow& row = p->horizontal_polar_rows[r];
      Fill(row.values, 0, kPolarCurvePoints - 1, kEmptyLevel);
      // Includes the data flag in word 6, which ClearDefaultDriverPlot stops short of.
      Fill(row.words, 0, kRowDataFlag, 0.0f);
    }
    for (int32_t b = 0; b < kPolarAngleCount; ++b) {
      float* row = ProjectVerticalPolarRow(*p, b);
      row[0] = 0.0f;
      Fill(row, 1, kPolarCurvePoints, kEmptyLevel);
      Fill(row, 1 + kPolarCurvePoints, 2 * kPolarCurvePoints, 0.0f);
    }
  }
  ClearDriverPolarCurves();
}

// Raises the display flag in all 40 rows but leaves the marker in row 0 alone, where
// ProjectPolarRequestMarker reads it. Without a project record the request is dropped.
void RequestProjectPolarCurves(float marker) {
  ProjectRecord* p = ProjectSlotRecord(0);
  if (p == nullptr) return;
  for (int32_t r = 0; r < kHorizontalProjectRows; ++r)
    p->horizontal_polar_rows[r].words[kRowDisplayFlag] = 1.0f;
  p->horizontal_polar_rows[0].words[kRowRequestMarker] = marker;
}

// A result of 0 can mean no project record or no pending marker, since both project clears also
// zero this word.
float ProjectPolarRequestMarker() {
  const ProjectRecord* p = ProjectSlotRecord(0);
  return p == nullptr ? 0.0f : p->horizontal_polar_rows[0].words[kRowRequestMarker];
}

}  // namespace kv
