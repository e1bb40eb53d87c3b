/*
 * Runs the wedge model's frequency response in the shared room-sweep worker. StartDelSweep checks
 * the inputs, assembles the element matrices and packs the settings into a constant job that the
 * worker solves point by point. StorePoint carries each result back into the record and the
 * curves, and the finish callback gives the page its controls back. The delOwnsSweep flag tells
 * this sweep from another room model's, so that aborting or joining here acts on no other.
 */
#include "room/del/del_sweep.h"

#include <algorithm>
#include <memory>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "records/room_store.h"
#include "room/del/del_response_plot.h"
#include "room/del/del_views.h"
#include "room/del/del_wedge_box.h"
#include "room/del/del_wedge_element.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_absorption.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_text_rows.h"
#include "room/fem/room_value_texts.h"
#include "shell/child_window_rules.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {


namespace del_sweep {

constexpr char kCaption[] = "Kelvanora Message";
constexpr char kSlotOneText[] = "Node 1 Assigned Incorrectly AA";
constexpr int32_t kSolvedState = 4;

// Whether the room sweep that runs was started here.
bool delOwnsSweep = false;

// The user-interface thread's share of a point: the records, the picture and the title.
void StorePoint(const RoomSweepPoint& p, bool latest) {
  if (DelModel == nullptr || p.index < 0 || p.index >= kRoomGridPoints) return;
  DelModelRecord& d = *DelModel;
  // Only curves marked as written are copied; the others keep their earlier value at this
  // frequency.
  if (DelResponseCurves != nullptr)
    for (int32_t k = 0; k < kRoomSweepCurves; ++k)
      if (p.written[k]) DelResponseCurves[k][p.index] = p.curves[k];
  if (p.written[0]) d.responseCurve[p.index] = p.curves[0];
  d.modelState = kSolvedState;
  // Every point reaches the curves, but the node values, the title and the repaint are spent on
  // the latest one only.
  if (!latest) return;
  const size_t count = std::min(p.nodeValues.size(), size_t(kDelMaxNodes));
  // Starts at entry 0, whereas the mode solve puts its eigenvalues from entry 1 on.
  std::copy_n(p.nodeValues.begin(), count, d.nodeValues);
  // The pressure picture: column 0 of the shapes, shown by the 3-D view.
  const RoomMatrixStore& m = RoomMatrices;
  // Replaces the first mode shape, if modes were solved before; the record's savedShapes are not
  // touched.
  if (m.modeShapes != nullptr)
    for (size_t i = 0; i < count && int32_t(i) < m.rows; ++i)
      if (m.modeShapes[i] != nullptr) m.modeShapes[i][0] = p.nodeValues[i];
  DelSelectedMode = 0;
  if (IsOpen(kWinDelaunayFrequencyResponse))
    plat::SetWindowText(WindowHandle(kWinDelaunayFrequencyResponse), FemSweepPointTitle(p));
  InvalidateIfOpen(kWinDelaunayFrequencyResponse);
  InvalidateIfOpen(kWinDelaunayModes);
}

}  // namespace del_sweep

using namespace del_sweep;

void LoadDelAbsorptionCoefficients() {
  if (DelModel != nullptr) ParseAbsorptionRows(DelModel->absorptionRows, DelAbsorptionCoefficients);
}

// DelModel must not be null. The absorption values and delays are copied, so later edits of them
// do not reach a running sweep.
FemSweepJob MakeDelSweepJob(const RoomFrequencyGrid& grid, const FemSpeakerSlots& slots) {
  const DelModelRecord& d = *DelModel;
  FemSweepJob job;
  job.frequency = grid.frequency;
  job.n = std::clamp(d.nodeCount, 0, kDelMaxNodes);
  job.slots = slots;
  std::copy_n(d.speakerDelays, kFemSpeakerSlots, job.delaysMs);
  job.sourceMode = FemSourceMode[1];
  // A finish outside 0-4 is pulled to the nearest row: 7 is damped as row 4, which has no terms of
  // its own.
  const FemInteriorFinishRow& finish = kDelInteriorFinishes[std::clamp(FemInteriorFinish, 0, 4)];
  job.finishA = finish.a;
  job.finishB = finish.b;
  job.absorption.assign(DelAbsorptionCoefficients, DelAbsorptionCoefficients + job.n);
  if (CurrentDriverRecord != nullptr) {
    const double qb = DriverTextValue(*CurrentDriverRecord, kFieldRearQb);
    // A Qb of 0.5 gives 1 / 2.501 + 0.0001, about 0.39994. The 0.001 keeps the division finite at
    // Qb 0, which StartDelSweep refuses only for "My Enclosure".
    job.beta = float(1.0 / (5.0 * qb + 0.001) + 0.0001);
  }
  ReadFemSweepSources(job);
  job.boxVolume = float(DelMeshVolume(RoomElementSize[0], RoomElementSize[1], RoomElementSize[2]));
  job.mikeNode = d.mikeNode;
  job.systemScale = kDelSystemScale;
  job.formSystem = FormWedgeComplexSystem;
  job.flatFloor = kDelFlatFloor;
  job.fieldScale = kDelFieldScale;
  job.title = kDelResponseTitle;
  return job;
}

int32_t StartDelSweep(plat::Hwnd page) {
  if (DelModel == nullptr || RoomSweepActive()) return 1;
  if (!IsOpen(kWinDelaunayFrequencyResponse)) return 1;
  DelModelRecord& d = *DelModel;
  // The grid also depends on the stored width of the response window.
  const RoomFrequencyGrid grid =
      BuildRoomFrequencyGrid(RoomPlotRangeCodes[0], RoomPlotRangeCodes[1], d.logScale != 0,
                             ChildClientSize[kWinDelaunayFrequencyResponse].width,
                             RoomRangeTable::Wedge);
  if (!grid.valid) {
    ShowFemMessage(FemMessageOwner::Frame, kCaption, kRoomRangeOrderText);
    return 1;
  }
  if (const std::string problem = RoomSpeakerDelaysFault(d.speakerDelays); !problem.empty()) {
    ShowFemMessage(FemMessageOwner::Frame, kCaption, problem.c_str());
    return 1;
  }
  const int32_t n = d.nodeCount;
  // Nothing meshed, or beyond what the solver takes: as the assembly, without a message.
  if (n < 1 || n > kDelMaxNodes || n > RoomNodeLimit) return 1;
  FemSpeakerSlots slots;
  const FemSpeakerMessages messages{kSlotOneText, FemMessageOwner::Frame, FemMessageOwner::Frame};
  if (ReadFemSpeakerSlots(&d.speakerNodeTexts[0][0], sizeof d.speakerNodeTexts[0], n, messages,
                          slots) != 0)
    return 1;
  // Node numbers start at 0 here: a mesh of 1,350 nodes takes 0 to 1,349.
  if (d.mikeNode < 0 || d.mikeNode > n - 1) {
    ShowFemMessage(FemMessageOwner::Frame, kCaption, kFemMikeNodeText);
    return 1;
  }
  const bool box = FemSourceMode[1] == kFemMyEnclosure;
  if (box && !FemBoxSlotsInPlace(slots)) {
    ShowFemMessage(FemMessageOwner::Frame, kCaption, kFemSlotCountText);
    return 1;
  }
  // Written as a negated comparison so that a value that is not a number is refused too.
  if (box && (CurrentDriverRecord == nullptr ||
              !(DriverTextValue(*CurrentDriverRecord, kFieldRearQb) > 0.0))) {
    ShowFemMessage(FemMessageOwner::Frame, kCaption, kFemRearQbText);
    return 1;
  }
  // Left until every input check has passed, so a refusal above leaves the shared matrices alone.
  // The job is made after it.
  if (AssembleDelElementMatrices() != 0) return 1;

  auto job = std::make_shared<const FemSweepJob>(MakeDelSweepJob(grid, slots));
  RoomSweepModel model;
  // The callback holds its own share of the job, which therefore lives on after this function
  // returns.
  model.solve = [job](int32_t b, RoomSweepPoint& out) { return SolveFemSweepPoint(*job, b, out); };
  model.store = StorePoint;
  model.finish = [page](RoomSweepEnd) {
    delOwnsSweep = false;
    EnableRoomSweepPage(page, true);
    InvalidateIfOpen(kWinDelaunayFrequencyResponse);
    InvalidateIfOpen(kWinDelaunayModes);
  };
  if (!StartRoomSweep(std::move(model), kRoomGridPoints)) return 1;
  // Set only once the start has succeeded; a refused start claims nothing.
  delOwnsSweep = true;
  // The axis tag lies at word 757, past the 750 points, and StorePoint rejects any index from 750
  // up, so no result overwrites it.
  if (DelResponseCurves != nullptr)
    for (int32_t k = 0; k <= kFemImagVbCurve; ++k)
      DelResponseCurves[k][kFemCurveAxisWord] = float(d.logScale != 0 ? 1 : 0);
  if (box) DelBoxVolume = job->boxVolume;
  EnableRoomSweepPage(page, false);
  return 0;
}

// Asks the worker to end and reports at once; StopDelSweepAndJoin is the one that waits for it.
void AbortDelSweep() {
  if (!DelSweepRunning()) return;
  AbortRoomSweep();
  ShowFemMessage(FemMessageOwner::Frame, kCaption, kFemProcessAbortedText);
}

bool DelSweepRunning() {
  // The flag says who started the sweep and RoomSweepActive whether it still runs; either alone
  // could be true without a DEL sweep under way.
  return delOwnsSweep && RoomSweepActive();
}

void StopDelSweepAndJoin() {
  if (DelSweepRunning()) StopRoomSweepAndJoin();
}

}  // namespace kv
