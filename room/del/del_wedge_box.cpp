#include "room/del/del_wedge_box.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "enclosure/screens/tab_enclosure_design_page.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/constants.h"
#include "numerics/fem_kernel.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "room/del/del_wedge_element.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_sweep.h"
#include "shell/child_window_rules.h"
#include "shell/program_messages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

float DelBoxVolume = 0.0f;

namespace del_wedge_box {

constexpr DelBoxLoad kRefused{-1.0f, 0.0f};
constexpr float kTwoPi = kExactTwoPiF;
constexpr float kAirDensity = 1.18f;
// The element matrices are 2/9 of the exact integrals.
constexpr float kWedgeScale = 4.5f;

RoomFemMatrices KernelView() {
  RoomMatrixStore& s = RoomMatrices;
  return {s.complexMatrix, s.kMatrix, s.mMatrix, s.modeShapes, s.workMatrix, s.sourceVector,
          s.complexSource, s.complexResult, DelModel->nodeValues};
}

}  // namespace del_wedge_box

using namespace del_wedge_box;

double DelMeshVolume(double dx, double dy, double dz) {
  double sum = 0.0;
  for (int32_t t = 0; t < DelMesh.state.triangleCount && t < kDelWedgeLayerRows; ++t) {
    const DelMeshNode* c = DelMesh.wedges[0][t].corner;
    double x[3], y[3];
    for (int32_t v = 0; v < 3; ++v) {
      x[v] = double(c[v].x) * dx * 0.1;
      y[v] = double(c[v].y) * dy * 0.1;
    }
    const double area2 = std::fabs((x[1] * y[0] - x[0] * y[1]) + (x[2] * y[1] - x[1] * y[2]) +
                                   (x[0] * y[2] - x[2] * y[0]));
    sum += 0.5 * area2 * dz;
  }
  return 8.0 * sum;
}

DelBoxLoad SolveWedgeFemResponse(int32_t index) {
  if (DelModel == nullptr || RoomMatrices.complexMatrix == nullptr) return kRefused;
  if (index < 0 || index >= kGridPoints) return kRefused;
  if (RoomSweepActive()) return kRefused;  // a room sweep holds the matrices and the solver
  const DelModelRecord& d = *DelModel;
  const RoomMatrixStore& m = RoomMatrices;
  const int32_t n = d.nodeCount, elements = d.elementCount;
  if (elements > kDelMaxAssembledElements || elements > m.elements || elements < 1) return kRefused;
  if (n > kDelMaxNodes || n > RoomNodeLimit || n < 1 || n + 2 > m.rows) return kRefused;
  if (!DelGridSizesValid()) {
    WarnFromFrame(kDelGridInvalid);
    return kRefused;
  }
  const float f = FrequencyGrid[index];
  const float omega = kTwoPi * f;

  // The slots: "*" absent, "n" node n driven with +1, "-n" with -1.
  FemSpeakerSlots slots;
  const FemSpeakerMessages messages{nullptr, FemMessageOwner::Frame, FemMessageOwner::Frame};
  if (ReadFemSpeakerSlots(&d.speakerNodeTexts[0][0], sizeof d.speakerNodeTexts[0], n, messages,
                          slots) != 0)
    return kRefused;
  if (!FemBoxSlotsInPlace(slots)) {
    if (FemSourceMode[1] == kFemMyEnclosure) WarnFromFrame(kFemSlotCountText);
    return kRefused;
  }
  // A Qb that does not read above 0 would stand for damping of some 1,000: refused.
  const double qb =
      CurrentDriverRecord != nullptr ? DriverTextValue(*CurrentDriverRecord, kFieldRearQb) : 0.0;
  if (!(qb > 0.0)) return kRefused;
  const float beta = 1.0f / (5.0f * float(qb) + 0.001f) + 0.0001f;

  // The slot reader left the drives in the source vector; the element work does not touch it.
  ComputeWedgeElements(elements);
  FormWedgeComplexSystem(f, beta, 0.00001f, nullptr, n, kWedgeScale);
  RoomFemMatrices view = KernelView();
  // One LU solve, as the brick box does: a singular or non-finite system is refused.
  if (SolveComplexSystem(view, n, FemRightHandSide::Real) != 0) return kRefused;

  const int32_t summed = slots.count == 9 ? 8 : 4;
  const float weight = slots.count == 9 ? 1.0f / 72.0f : 1.0f / 16.0f;
  float sumRe = 0.0f, sumIm = 0.0f;
  for (int32_t s = 0; s < summed; ++s) {
    const ComplexPair p = m.complexResult[slots.node[s]];
    sumRe += p.re;
    sumIm += p.im;
  }
  const float r = -omega * kAirDensity * sumIm * weight;
  const float s = -1.0f / (omega * kAirDensity * sumRe * weight);
  if (!std::isfinite(r) || !std::isfinite(s)) return kRefused;
  DelBoxVolume = float(DelMeshVolume(RoomElementSize[0], RoomElementSize[1], RoomElementSize[2]));
  // The Enclosure Design window shows the solve's progress in its title only. No device context
  // of it is taken: nothing is drawn through one, and a window DC released outside a paint
  // puts the window's picture on the screen again, at every one of a curve's 750 solves.
  if (IsOpen(kWinEnclosureDesign)) {
    char title[96];
    std::snprintf(title, sizeof title, "Wedge Element,  Fr = %.2f Hz, Re = %.2f, Im = %.2f",
                  double(f), double(r), double(1.0f / s));
    plat::SetWindowText(WindowHandle(kWinEnclosureDesign), title);
  }
  return {r, s};
}

bool DelWedgeVolumeLitres(double* litres) {
  if (FemSourceMode[1] != kFemMyEnclosure) return false;
  if (SolveWedgeFemResponse(0).r == -1.0f) return false;
  *litres = double(DelBoxVolume) * 1000.0;
  return true;
}

void InstallDelEnclosureBox() {
  EnclosureServices.solveWedgeBox = [](float* pair, int32_t bin) {
    const DelBoxLoad load = SolveWedgeFemResponse(bin);
    pair[0] = load.r;
    pair[1] = load.s;
  };
  EnclosureServices.wedgeBoxVolume = [] { return DelBoxVolume; };
  EnclosureFemBox.wedgeVolumeLitres = DelWedgeVolumeLitres;
}

}  // namespace kv
