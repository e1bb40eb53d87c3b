/*
 * Sweeps the brick model over the frequency grid and turns each solved pressure field into
 * response or box-impedance curves. StartFemSweep checks the inputs, builds the mesh, assembles
 * the matrices and copies the settings into a job that the sweep service solves point by point.
 * Each point is computed into a RoomSweepPoint, and StoreFemSweepPoint then moves it into the
 * records and windows. The solve works in the shared RoomMatrices, so a second sweep is refused
 * while one is active. The job's copies keep the settings the same for the whole sweep.
 */
#include "room/fem/fem_sweep.h"

#include "room/fem/room_value_texts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "data/import_resample.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/fem_kernel.h"
#include "platform/dialog.h"
#include "records/room_store.h"
#include "room/fem/fem_enclosure_solve.h"
#include "room/fem/fem_model_clear.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/fem_wire_mesh.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_absorption.h"
#include "room/fem/room_text_rows.h"
#include "room/fem/room_value_texts.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr char kFemSweepCaption[] = "Kelvanora Message";
constexpr float kFemSweepNoLevel = 1e-12f;  // -120 dB

// The floor is added to the squared magnitude, so silence gives a finite level: 1e-12 ends at -120
// dB and 1e-9 at -90 dB.
float FemSweepLevel(float re, float im, float floor) {
  return 10.0f * std::log10(re * re + im * im + floor);
}

ComplexPair FemSweepTimes(ComplexPair a, ComplexPair b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// Buffer of speaker slot k (0-based): 1-5, then 9-12.
int32_t FemSweepSlotBuffer(int32_t slot) {
  return slot < 5 ? slot + 1 : slot + 4;
}

// Only pointers are gathered here; the kernel works directly on the shared store.
RoomFemMatrices FemSweepKernelView() {
  RoomMatrixStore& s = RoomMatrices;
  return {s.complexMatrix, s.kMatrix, s.mMatrix, s.modeShapes, s.workMatrix, s.sourceVector,
          s.complexSource, s.complexResult, nullptr};
}

// The job of the sweep starting now; the mesh is built and the slots are read.
std::shared_ptr<FemSweepJob> MakeFemSweepJob(const RoomFrequencyGrid& grid,
                                             const FemSpeakerSlots& slots) {
  const FemModelRecord& f = *FemModel;
  auto job = std::make_shared<FemSweepJob>();
  job->frequency = grid.frequency;
  job->n = f.nodeCount;
  job->slots = slots;
  for (int32_t k = 0; k < kFemSpeakerSlots; ++k) job->delaysMs[k] = f.speakerDelays[k];
  job->sourceMode = FemSourceMode[0];
  // The finish is clamped because it indexes the table of finishes.
  const int32_t finish = std::clamp(FemInteriorFinish, 0, 4);
  job->finishA = kFemInteriorFinishes[finish].a;
  job->finishB = kFemInteriorFinishes[finish].b;
  // Nodes past the absorption table keep 0.
  job->absorption.assign(size_t(job->n), 0.0f);
  for (int32_t i = 0; i < job->n && i < kRoomAbsorptionRows; ++i)
    job->absorption[size_t(i)] = FemAbsorptionCoefficients[i];
  if (CurrentDriverRecord != nullptr) {
    // The small terms keep the division defined and beta above 0 for a Qb of 0 or more. A Qb of 2
    // gives 1 / 8.0001 + 0.0001, about 0.125.
    const double qb = DriverTextValue(*CurrentDriverRecord, kFieldRearQb);
    job->beta = float(1.0 / (4.0 * qb + 0.0001) + 0.0001);
  }
  ReadFemSweepSources(*job);
  // One element's volume times the element count: 0.1 x 0.1 x 0.1 m and 50 elements give 0.05 m^3.
  // It needs the sizes and the count of the mesh just built.
  job->boxVolume = RoomElementSize[0] * RoomElementSize[1] * RoomElementSize[2] *
                   float(f.elementCount);
  job->mikeNode = f.mikeNode;
  return job;
}

// The user-interface thread's share of a point: the records, the title and the repaints.
void StoreFemSweepPoint(const RoomSweepPoint& p, bool latest) {
  // The model is tested again for each point, as it may have gone since the sweep began, and the
  // index is held to the curve buffers.
  if (FemModel == nullptr || p.index < 0 || p.index >= kRoomGridPoints) return;
  FemModelRecord& f = *FemModel;
  if (FemResponseCurves != nullptr)
    for (int32_t k = 0; k < kRoomSweepCurves; ++k)
      if (p.written[k]) FemResponseCurves[k][p.index] = p.curves[k];
  // Only curves the point marks as written are stored, so an impedance sweep leaves the level
  // curve alone.
  if (p.written[0]) f.responseCurve[p.index] = p.curves[0];
  f.modelState = 2;
  // A point that is not the newest still fills its place in the curves, but the field, the title
  // and the repaints are left to the newest one.
  if (!latest) return;
  const size_t count = std::min(p.nodeValues.size(), size_t(kRoomNodeSlots));
  std::copy_n(p.nodeValues.begin(), count, f.nodeValues);
  if (IsOpen(kWinFemFrequencyResponse))
    plat::SetWindowText(WindowHandle(kWinFemFrequencyResponse), FemSweepPointTitle(p));
  InvalidateIfOpen(kWinFemFrequencyResponse);
  InvalidateIfOpen(kWinFemSolidModel);
}

}  // namespace

void EnableRoomSweepPage(plat::Hwnd page, bool enable) {
  // The page can be closed while the sweep runs, and the finish callback still holds its handle,
  // hence the IsWindow test.
  if (page == nullptr || !plat::IsWindow(page)) return;
  for (int32_t id : kFemSweepPageControls) {
    const plat::Hwnd control = plat::GetDlgItem(page, id);
    if (control != nullptr) plat::EnableWindow(control, enable);
  }
}

void ReadFemSweepSources(FemSweepJob& job) {
  if (CurrentDriverRecord != nullptr) {
    const DriverRecord& d = *CurrentDriverRecord;
    job.efficiencyDb = float(DriverTextValue(d, kFieldEfficiency));
    const FrequencyGridArray driverGrid = SystemFrequencyGrid();
    for (int32_t i = 0; i < kGridPoints; ++i) {
      job.driver.frequency.push_back(driverGrid[size_t(i)]);
      job.driver.value.push_back({d.curves.spl_real[i], d.curves.spl_imag[i]});
    }
  }
  if (EnclosureTransferBuffer != nullptr) {
    // Only the points a writer has put (a frequency above 0) on a rising grid.
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const float hz = EnclosureTransferFrequencies[i];
      // Written as a negated comparison so that NaN is dropped as well.
      if (!(hz > 0.0f)) continue;
      // The interpolation divides by the difference of two log frequencies, so equal neighbours
      // must not enter. Frequencies 20, 25, 25, 24, 30 are kept as 20, 25, 30.
      if (!job.transfer.frequency.empty() && !(hz > job.transfer.frequency.back())) continue;
      job.transfer.frequency.push_back(hz);
      job.transfer.value.push_back(EnclosureTransferBuffer[i]);
    }
  }
}

// Interpolates the real and imaginary parts linearly over log frequency and returns false outside
// the curve, with no extrapolation. At 200 Hz between points at 100 and 400 Hz, t is 0.5 and the
// result lies halfway. The frequencies must be rising and above 0.
bool InterpolateFemSweepCurve(const FemSweepCurve& curve, float f, ComplexPair& out) {
  const std::vector<float>& g = curve.frequency;
  if (g.empty() || g.size() != curve.value.size() || !(f >= g.front()) || !(f <= g.back()))
    return false;
  const size_t hi = size_t(std::upper_bound(g.begin(), g.end(), f) - g.begin());
  if (hi == 0) return false;
  // upper_bound finds nothing greater only when f equals the last frequency, so the last value is
  // returned as it is.
  if (hi == g.size()) {
    out = curve.value.back();
    return true;
  }
  const size_t lo = hi - 1;
  const double t = (std::log(double(f)) - std::log(double(g[lo]))) /
                   (std::log(double(g[hi])) - std::log(double(g[lo])));
  const ComplexPair a = curve.value[lo], b = curve.value[hi];
  out = {float(a.re + t * (b.re - a.re)), float(a.im + t * (b.im - a.im))};
  return true;
}

// Gives the answer of atan2(im, x) < 0 mostly from the signs alone, calling atan2 only where the
// angle might round to zero. NaN gives false, as the comparison would.
bool FemPhaseBelowZero(float im, float x) {
  if (std::isnan(im) || std::isnan(x)) return false;
  if (im < 0.0f) {
    // Below -1e-30 x the angle is a normal negative float; nearer 0 (or at x = +inf) it may
    // round to -0, which is not below 0.
    if (x > 0.0f && !(-im > x * 1e-30f)) return std::atan2(im, x) < 0.0f;
    return true;
  }
  // -0 on the negative real axis (x = -0 included) is -pi.
  return im == 0.0f && std::signbit(im) && std::signbit(x);
}

// Forms and solves the system for grid point b, then derives the signed field and the curves. The
// frequency must be above 0, since omega is a divisor. False means the solve failed, and the
// curves and field are not filled.
bool SolveFemSweepPoint(const FemSweepJob& job, int32_t b, RoomSweepPoint& out) {
  const int32_t n = job.n;
  const float f = job.frequency[size_t(b)];
  const float omega = kFemTwoPi * f;
  out.index = b;
  out.frequency = f;
  // The drive depends on omega through the speaker delays, so it is set anew for each frequency.
  SetFemComplexDrive(job.slots, FemComplexDrive{omega, job.delaysMs}, n);
  const bool box = job.sourceMode == kFemSourceMyEnclosure;
  // The enclosure case uses the box damping and no absorption table; the others use the finish,
  // with its second term divided by omega, and the absorption per node.
  if (box)
    job.formSystem(f, job.beta, 0.00001f, nullptr, n, job.systemScale);
  else
    job.formSystem(f, job.finishA, job.finishB / omega, job.absorption.data(), n, job.systemScale);
  RoomFemMatrices view = FemSweepKernelView();
  // The clock covers the solve alone, not the forming of the system.
  const auto start = std::chrono::steady_clock::now();
  if (SolveComplexSystem(view, n, FemRightHandSide::Complex) != 0) return false;
  const double proc =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const ComplexPair* p = RoomMatrices.complexResult;

  // The field: |p| signed by its phase, on +-fieldScale at the largest.
  out.nodeValues.assign(size_t(n), 0.0f);
  float largest = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    // The term under the root keeps a silent node's magnitude above 0. The sign comes from the
    // phase: 3 - 4i is stored as +5 and 3 + 4i as -5, before scaling.
    const float magnitude = std::sqrt(p[i].re * p[i].re + p[i].im * p[i].im + 1e-9f);
    out.nodeValues[size_t(i)] = FemPhaseBelowZero(p[i].im, p[i].re + 1e-9f) ? magnitude : -magnitude;
    largest = std::max(largest, magnitude);
  }
  if (largest > 0.0f)
    for (float& v : out.nodeValues) v = v / largest * job.fieldScale;

  if (!box) {
    // StartFemSweep has already checked that the microphone's node lies within the mesh.
    const ComplexPair mike = p[job.mikeNode];
    ComplexPair shaped{0.0f, 0.0f};
    bool known = true;
    ComplexPair t{};
    switch (job.sourceMode) {
      case kFemSourceMyRoom:
        known = InterpolateFemSweepCurve(job.transfer, f, t);
        if (known) {
          // The driver's efficiency is taken out of the transfer as an amplitude factor: 20 dB
          // gives 0.1.
          const float e = std::pow(10.0f, -job.efficiencyDb / 20.0f);
          shaped = FemSweepTimes(mike, {t.re * e, t.im * e});
        }
        break;
      case kFemSourceMyWoofer:
        known = InterpolateFemSweepCurve(job.driver, f, t);
        if (known) shaped = FemSweepTimes(mike, t);
        break;
      case kFemSourceMySystem:
        known = InterpolateFemSweepCurve(job.transfer, f, t);
        if (known) shaped = FemSweepTimes(mike, t);
        break;
      default:
        shaped = mike;
        break;
    }
    const float floor = job.sourceMode == kFemSourceFlat ? job.flatFloor : kFemSweepNoLevel;
    // Where the source curve does not reach this frequency, the level is set to -120 dB, so the
    // curve still gets a value at every solved point.
    out.curves[0] = known ? FemSweepLevel(shaped.re, shaped.im, floor)
                          : 10.0f * std::log10(kFemSweepNoLevel);
    out.written[0] = true;
    for (int32_t k = 0; k < kFemSpeakerSlots; ++k) {
      const int32_t node = job.slots.node[k];
      if (node < 0 || node >= n) continue;
      const int32_t buffer = FemSweepSlotBuffer(k);
      // The speaker nodes are stored as solved, without the source curve applied to the
      // microphone.
      out.curves[buffer] = FemSweepLevel(p[node].re, p[node].im, 1e-9f);
      out.written[buffer] = true;
    }
  } else {
    // The weight averages the summed nodes and divides once more: eight nodes at pressure 1 give 8
    // / 72 = 1 / 9, four give 4 / 16 = 1 / 4. The node numbers are used unchecked here, so the
    // slots must pass FemBoxSlotsInPlace before the sweep starts.
    const int32_t summed = job.slots.count == 9 ? 8 : 4;
    const float weight = job.slots.count == 9 ? 1.0f / 72.0f : 1.0f / 16.0f;
    float sumRe = 0.0f, sumIm = 0.0f;
    for (int32_t k = 0; k < summed; ++k) {
      sumRe += p[job.slots.node[k]].re;
      sumIm += p[job.slots.node[k]].im;
    }
    // The factor omega x density swaps the parts: the real pressure sum feeds the Imag curve and
    // the imaginary sum feeds the Real curve.
    const float x = -omega * kFemAirDensity * sumRe * weight;
    const float r = -omega * kFemAirDensity * sumIm * weight;
    // The compliance of the enclosed air, V / (density x c^2) with c = 344 m/s. Its reactance 1 /
    // (omega C) gives the reference curve, so doubling the volume halves it.
    const float compliance = job.boxVolume / (kFemAirDensity * 344.0f * 344.0f);
    out.curves[kFemImagCurve] = 0.001f * x;
    out.curves[kFemRealCurve] = 0.001f * r;
    out.curves[kFemImagVbCurve] = 0.001f / (omega * compliance);
    out.written[kFemImagCurve] = out.written[kFemRealCurve] = out.written[kFemImagVbCurve] = true;
  }
  out.titleText = job.title;
  out.procMs = proc;
  return true;
}

// Whether curve 0 was written tells a level point from an impedance point. The impedance curves
// are scaled back by 1000, and the Imag curve is also negated: a stored 0.25 reads Im = -250.00.
std::string FemSweepPointTitle(const RoomSweepPoint& p) {
  char title[160];
  if (p.written[0])
    std::snprintf(title, sizeof title, "%s, Fr = %.2f Hz, SPL = %.2f dB, Proc = %.2f ms", p.titleText,
                  double(p.frequency), double(p.curves[0]), p.procMs);
  else
    std::snprintf(title, sizeof title, "%s, Fr = %.2f Hz, Re = %.2f, Im = %.2f, Proc = %.2f ms",
                  p.titleText, double(p.frequency), double(p.curves[kFemRealCurve] * 1000.0f),
                  double(p.curves[kFemImagCurve] * -1000.0f), p.procMs);
  return title;
}

int32_t StartFemSweep(plat::Hwnd page) {
  // The checks down to the Qb test need no mesh, so they come before the reset and a refusal there
  // leaves the old solution in place.
  if (FemModel == nullptr || RoomSweepActive()) return 1;
  if (!IsOpen(kWinFemSolidModel) || !IsOpen(kWinFemFrequencyResponse) || !IsOpen(kWinFemWireMesh))
    return 1;
  FemModelRecord& f = *FemModel;
  const RoomFrequencyGrid grid =
      BuildRoomFrequencyGrid(RoomPlotRangeCodes[0], RoomPlotRangeCodes[1], f.logScale != 0,
                             ChildClientSize[kWinFemFrequencyResponse].width);
  if (!grid.valid) {
    ShowFemMessage(FemMessageOwner::Frame, kFemSweepCaption, kRoomRangeOrderText);
    return 1;
  }
  if (const std::string problem = RoomSpeakerDelaysFault(f.speakerDelays); !problem.empty()) {
    ShowFemMessage(FemMessageOwner::Frame, kFemSweepCaption, problem.c_str());
    return 1;
  }
  const bool box = FemSourceMode[0] == kFemSourceMyEnclosure;
  // Beta is derived from this Qb, so the enclosure case needs a driver with a value above 0; the
  // negated test also turns away NaN.
  if (box && (CurrentDriverRecord == nullptr ||
              !(DriverTextValue(*CurrentDriverRecord, kFieldRearQb) > 0.0))) {
    ShowFemMessage(FemMessageOwner::Frame, kFemSweepCaption, kFemRearQbText);
    return 1;
  }

  ResetFemSolution();
  InvalidateIfOpen(kWinFemFrequencyResponse);
  if (BuildFemMeshInWireWindow() != 0) return 1;
  // Read after the mesh is built, because the speaker and microphone nodes are checked against the
  // new count.
  const int32_t n = f.nodeCount;
  FemSpeakerSlots slots;
  const FemSpeakerMessages messages{nullptr, FemMessageOwner::SolidModel,
                                    FemMessageOwner::SolidModel};
  if (ReadFemSpeakerSlots(&f.speakerNodeTexts[0][0], sizeof f.speakerNodeTexts[0], n, messages,
                          slots) != 0)
    return 1;
  if (f.mikeNode < 0 || f.mikeNode > n - 1) {
    ShowFemMessage(FemMessageOwner::SolidModel, kFemSweepCaption, kFemMikeNodeText);
    return 1;
  }
  if (box && !FemBoxSlotsInPlace(slots)) {
    ShowFemMessage(FemMessageOwner::Frame, kFemSweepCaption, kFemSlotCountText);
    return 1;
  }
  // Shows the new mesh at once, before the assembly starts.
  DrawFemSolidModelNow();
  if (AssembleFemGlobalMatrices() != 0) return 1;

  if (FemResponseCurves != nullptr)
    for (int32_t k = 0; k <= kFemImagVbCurve; ++k)
      FemResponseCurves[k][kFemCurveAxisWord] = float(f.logScale != 0 ? 1 : 0);
  std::shared_ptr<const FemSweepJob> job = MakeFemSweepJob(grid, slots);
  RoomSweepModel model;
  // The lambda holds a shared reference, so the job lives as long as the sweep needs it after this
  // function returns.
  model.solve = [job](int32_t b, RoomSweepPoint& out) { return SolveFemSweepPoint(*job, b, out); };
  model.store = StoreFemSweepPoint;
  model.finish = [page](RoomSweepEnd) {
    EnableRoomSweepPage(page, true);
    InvalidateIfOpen(kWinFemFrequencyResponse);
    InvalidateIfOpen(kWinFemSolidModel);
  };
  if (box) FemBoxVolume = job->boxVolume;
  if (!StartRoomSweep(std::move(model), kRoomGridPoints)) return 1;
  // The controls are disabled only once the sweep has started; a failed start leaves them usable.
  // The finish callback enables them again.
  EnableRoomSweepPage(page, false);
  return 0;
}

void AbortFemSweep() {
  // With no sweep active there is nothing to stop, and no message appears.
  if (!RoomSweepActive()) return;
  AbortRoomSweep();
  ShowFemMessage(FemMessageOwner::Frame, kFemSweepCaption, kFemProcessAbortedText);
}

bool FemSweepRunning() {
  return RoomSweepActive();
}

}  // namespace kv
