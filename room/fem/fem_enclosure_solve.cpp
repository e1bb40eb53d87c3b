/*
 * Turns the pressures of a driven brick cavity into the rear-box load of a driver at one grid
 * frequency. A solve checks its preconditions, reads the speaker slots, assembles the matrices,
 * adds damping from the driver's Qb, solves the complex system and sums the result at the slots.
 * It works in the shared RoomMatrices and leaves the box volume in FemBoxVolume, so the volume is
 * current only after a solve that was not refused. The enclosure simulations reach it through
 * service tables filled by the install function.
 */
#include "room/fem/fem_enclosure_solve.h"

#include <cmath>
#include <cstdio>

#include "enclosure/screens/tab_enclosure_design_page.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/fem_kernel.h"
#include "platform/window.h"
#include "records/room_store.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_progress.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_element_size.h"
#include "shell/child_window_rules.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

float FemBoxVolume = 0.0f;

namespace {

// The -1 in r is the refusal mark that FemBrickVolumeLitres tests for, so both must change
// together.
constexpr FemBoxLoad kFemBoxRefused{-1.0f, 0.0f};
constexpr char kFemBoxSlotCountText[] = "ONLY 4 Or 9 Nodes Allowed";
constexpr char kFemBoxCaption[] = "Kelvanora Message";

RoomFemMatrices FemBoxKernelView() {
  RoomMatrixStore& s = RoomMatrices;
  // The initialisers are positional and must stay in the member order of RoomFemMatrices. FemModel
  // is dereferenced here, so the caller's null test has to come first.
  return {s.complexMatrix, s.kMatrix, s.mMatrix, s.modeShapes, s.workMatrix, s.sourceVector,
          s.complexSource, s.complexResult, FemModel->nodeValues};
}

// The title follows the progress bar: at every 25th bin and at the last. A title change makes
// the frame rebuild its window list, which cost twenty times the solve of a small box when it
// came at all 750 bins of a curve.
void ShowFemBoxTitle(int32_t index, float f, float r, float s) {
  if (!IsOpen(kWinEnclosureDesign)) return;
  if (index % 25 != 0 && index != kGridPoints - 1) return;
  char title[96];
  std::snprintf(title, sizeof title, "Brick Element,  Fr = %.2f Hz, Re = %.2f, Im = %.2f",
                double(f), double(r), double(1.0f / s));
  plat::SetWindowText(WindowHandle(kWinEnclosureDesign), title);
}

}  // namespace

FemBoxLoad SolveFemEnclosureAtFrequency(int32_t index) {
  if (FemModel == nullptr || RoomMatrices.complexMatrix == nullptr || FemModelOverLimits())
    return kFemBoxRefused;
  if (index < 0 || index >= kGridPoints) return kFemBoxRefused;
  if (RoomSweepActive()) return kFemBoxRefused;  // the sweep holds the matrices
  FemModelRecord& model = *FemModel;
  const int32_t n = model.nodeCount;
  const float f = FrequencyGrid[index];
  const float omega = kFemTwoPi * f;

  FemSpeakerSlots slots;
  const FemSpeakerMessages messages{"Node 1 Assigned Incorrectly AA", FemMessageOwner::Frame,
                                    FemMessageOwner::SolidModel};
  if (ReadFemSpeakerSlots(&model.speakerNodeTexts[0][0], sizeof model.speakerNodeTexts[0], n,
                          messages, slots) != 0)
    return kFemBoxRefused;
  // A wrong slot count refuses the solve for every source, but the message appears only when the
  // source is "My Enclosure".
  if (!FemBoxSlotsInPlace(slots)) {
    if (FemSourceMode[0] == kFemMyEnclosure)
      ShowFemMessage(FemMessageOwner::Frame, kFemBoxCaption, kFemBoxSlotCountText);
    return kFemBoxRefused;
  }
  if (AssembleFemMatrices(FemMessageOwner::Frame) != 0) return kFemBoxRefused;

  // A Qb that does not read above 0 would stand for damping of some 10,000: refused.
  const double qb = CurrentDriverRecord != nullptr
                        ? DriverTextValue(*CurrentDriverRecord, kFieldRearQb)
                        : 0.0;
  // Written as a negated test so that a Qb that is not a number is refused too.
  if (!(qb > 0.0)) return kFemBoxRefused;
  // For example, Qb = 5 gives 1 / 20.0001 + 0.0001, about 0.0501.
  const float beta = 1.0f / (4.0f * float(qb) + 0.0001f) + 0.0001f;
  FormFemSystemMatrix(FemDamping::Enclosure, f, beta, n);
  RoomFemMatrices view = FemBoxKernelView();
  if (SolveComplexSystem(view, n, FemRightHandSide::Real) != 0) return kFemBoxRefused;

  const int32_t summed = slots.count == 9 ? 8 : 4;
  // Each weight is the mean over the summed nodes divided by the slot count: equal pressures p
  // give 8p / 72 = p / 9 or 4p / 16 = p / 4.
  const float weight = slots.count == 9 ? 1.0f / 72.0f : 1.0f / 16.0f;
  float sumRe = 0.0f, sumIm = 0.0f;
  for (int32_t k = 0; k < summed; ++k) {
    const ComplexPair p = RoomMatrices.complexResult[slots.node[k]];
    sumRe += p.re;
    sumIm += p.im;
  }
  // Multiplying by j turns the imaginary sum into the resistive part. With omega rho weight = 2
  // and a sum of 3 - 4j, r = 8 and s = -1/6, so r - j / s = 8 + 6j.
  const float r = -omega * kFemAirDensity * sumIm * weight;
  const float s = -1.0f / (omega * kFemAirDensity * sumRe * weight);
  // A real sum of zero makes s infinite. Refusing here, before the volume is written, keeps the
  // earlier volume.
  if (!std::isfinite(r) || !std::isfinite(s)) return kFemBoxRefused;
  FemBoxVolume = RoomElementSize[0] * RoomElementSize[1] * RoomElementSize[2] *
                 float(model.elementCount);
  ShowFemBoxTitle(index, f, r, s);
  return {r, s};
}

bool FemBrickVolumeLitres(double* litres) {
  if (FemSourceMode[0] != kFemMyEnclosure) return false;
  // The solve is run for its side effect on FemBoxVolume; the load itself is dropped.
  if (SolveFemEnclosureAtFrequency(0).r == -1.0f) return false;
  *litres = double(FemBoxVolume) * 1000.0;
  return true;
}

void InstallFemEnclosureBox() {
  EnclosureServices.solveBrickBox = [](float* pair, int32_t bin) {
    const FemBoxLoad load = SolveFemEnclosureAtFrequency(bin);
    pair[0] = load.r;
    pair[1] = load.s;
  };
  // Hands back the stored volume without solving, so it belongs after a solveBrickBox call.
  EnclosureServices.brickBoxVolume = [] { return FemBoxVolume; };
  EnclosureServices.progressBegin = BeginFemProgress;
  EnclosureServices.progressStep = StepFemProgress;
  EnclosureServices.progressEnd = EndFemProgress;
  EnclosureFemBox.brickVolumeLitres = FemBrickVolumeLitres;
}

}  // namespace kv
