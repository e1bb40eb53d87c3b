/*
 * Builds the matrices and right-hand sides of the brick model in stores that its functions share,
 * so the order of calls matters. Assembly fills K and M in RoomMatrices from one brick's matrices
 * at a time, using FemElementWork as scratch space. A system matrix is then formed from K and M
 * for one frequency: the real form overwrites M, while the complex forms write a separate matrix
 * and leave K and M ready for the next frequency. The speaker texts become node numbers and signs,
 * which fill the real source and, on request, the complex one. The functions that return a status
 * give 0 for success.
 */
#include "room/fem/fem_assembly.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numerics/fem_kernel.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_text_rows.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {

int32_t FemInteriorFinish = 0;

namespace {

constexpr char kFemAssemblyJacobianText[] = "Invert_J returned error";
constexpr char kFemAssemblyCaption[] = "Kelvanora Message";

// Natural coordinates of the corners, in the local corner order.
constexpr float kFemAssemblyCornerXi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
constexpr float kFemAssemblyCornerEta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
constexpr float kFemAssemblyCornerZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

// Falls back to the frame when the solid-model window is closed, so the message box gets its owner
// from a window that is open.
plat::Hwnd FemAssemblyOwnerWindow(FemMessageOwner owner) {
  if (owner == FemMessageOwner::SolidModel && IsOpen(kWinFemSolidModel))
    return WindowHandle(kWinFemSolidModel);
  return FrameWindow;
}

// Entry (i, j) of the n x n block of K and M and their row pointers, as the model allocated
// them; false when the store is not allocated for n rows.
bool FemAssemblyMatricesReady(int32_t n) {
  // The test asks for two rows more than the nodes in use: with 100 nodes the store must have at
  // least 102 rows. The complex matrix and complex source are not covered here, so their users
  // test them separately.
  const RoomMatrixStore& s = RoomMatrices;
  return FemModel != nullptr && s.kMatrix != nullptr && s.mMatrix != nullptr &&
         s.sourceVector != nullptr && n >= 0 && n + 2 <= s.rows;
}

}  // namespace

void ShowFemMessage(FemMessageOwner owner, const char* caption, const char* text) {
  plat::MessageBox(FemAssemblyOwnerWindow(owner), text, caption != nullptr ? caption : "",
                   plat::MbIcon::Warning, plat::MbButtons::Ok);
}

// Sums the stiffness and mass integrals over the eight Gauss points, then redistributes part of
// the mass to the diagonal. The corners and the Jacobian pass through the shared FemElementWork,
// so two elements cannot be computed at the same time. On a return of 1, `out` holds only the
// points summed so far.
int32_t ComputeBrickElement(int32_t e, BrickElementMatrices& out) {
  FemElementWorkStore& w = FemElementWork;
  SetGaussPoints2x2x2();
  std::memset(&out, 0, sizeof out);
  std::memset(w.ShapeDerivatives, 0, sizeof w.ShapeDerivatives);
  for (int32_t j = 0; j < 8; ++j)
    for (int32_t c = 0; c < 3; ++c) w.NodeCoordinates[j][c] = RoomMatrices.elementCorners[e][3 * j + c];

  for (int32_t q = 0; q < 8; ++q) {
    std::memset(w.Jacobian, 0, sizeof w.Jacobian);
    ComputeBrickShapeDerivatives(q);
    const auto& J = w.Jacobian;
    // The determinant has to be taken before the inversion below, because J refers to the shared
    // Jacobian and holds the inverse afterwards. The absolute value keeps the volume factor
    // positive even when the corner order gives a mirrored brick.
    const float det = std::fabs(J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                                J[1][0] * (J[0][1] * J[2][2] - J[0][2] * J[2][1]) +
                                J[2][0] * (J[0][1] * J[1][2] - J[0][2] * J[1][1]));
    if (InvertJacobian3x3(3) != 0) return 1;
    float b[3][8];
    // J is now the inverse, so this turns derivatives in natural coordinates into derivatives
    // along x, y and z, one row of b for each axis.
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 8; ++j)
        b[i][j] = J[i][0] * w.ShapeDerivatives[0][j] + J[i][1] * w.ShapeDerivatives[1][j] +
                  J[i][2] * w.ShapeDerivatives[2][j];
    const float weight = w.GaussPoints[3][q] * w.GaussPoints[4][q] * w.GaussPoints[5][q];
    const float xi = w.GaussPoints[0][q], eta = w.GaussPoints[1][q], zeta = w.GaussPoints[2][q];
    float shape[8];
    // Each shape function is 1 at its own corner and 0 at the other seven. At the centre of the
    // brick, all eight are 1/8, so they add up to 1.
    for (int32_t j = 0; j < 8; ++j)
      shape[j] = (1.0f + kFemAssemblyCornerXi[j] * xi) * (1.0f + kFemAssemblyCornerEta[j] * eta) *
                 (1.0f + kFemAssemblyCornerZeta[j] * zeta) / 8.0f;
    for (int32_t l = 0; l < 8; ++l)
      for (int32_t m = 0; m < 8; ++m) {
        out.ke[l][m] += weight * (b[0][l] * b[0][m] + b[1][l] * b[1][m] + b[2][l] * b[2][m]) * det;
        out.me[l][m] += weight * shape[l] * shape[m] * det;
      }
  }

  // Because the shape functions add up to 1, `total` is the integral of 1 over the brick, which is
  // its volume.
  float total = 0.0f, diagonal = 0.0f;
  for (int32_t l = 0; l < 8; ++l) {
    diagonal += out.me[l][l];
    for (int32_t m = 0; m < 8; ++m) total += out.me[l][m];
  }
  constexpr float alpha = kFemHalfLumping;
  // Scaling the diagonal by total / diagonal makes it carry the whole volume, and the mix with the
  // consistent matrix keeps that sum. For a rectangular brick of volume 8, a diagonal entry of
  // 8/27 scales to 1, and half of each gives about 0.648. `diagonal` was summed beforehand, so
  // overwriting entries here does not disturb the ratio.
  for (int32_t l = 0; l < 8; ++l)
    for (int32_t m = 0; m < 8; ++m)
      out.me[l][m] = l == m ? alpha * out.me[l][l] * total / diagonal + (1.0f - alpha) * out.me[l][l]
                            : (1.0f - alpha) * out.me[l][m];
  return 0;
}

bool FemModelOverLimits() {
  // A missing model counts as over the limits, which lets callers read nodeCount after this one
  // test.
  if (FemModel == nullptr) return true;
  const int32_t n = FemModel->nodeCount;
  return FemModel->elementCount > kFemMaxElements || n > kFemMaxNodes || n > RoomNodeLimit;
}

int32_t AssembleFemMatrices(FemMessageOwner owner) {
  if (FemModel == nullptr) return 1;
  FemModelRecord& f = *FemModel;
  const int32_t n = f.nodeCount;
  // Node and element counts are both held to the allocated sizes before anything is written, since
  // the loops below index the store directly.
  if (!FemAssemblyMatricesReady(n) || f.elementCount < 0 || f.elementCount > RoomMatrices.elements)
    return 1;
  RoomMatrixStore& s = RoomMatrices;
  for (int32_t i = 0; i < n; ++i) {
    std::memset(s.kMatrix[i], 0, sizeof(float) * size_t(n));
    std::memset(s.mMatrix[i], 0, sizeof(float) * size_t(n));
  }
  // The sizes must be parsed first, because the node coordinates are computed from
  // RoomElementSize.
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
  ComputeFemNodeCoordinates(RoomElementSize[0], RoomElementSize[1], RoomElementSize[2]);
  BrickElementMatrices element;
  float shape[24] = {};  // corners less corner 0 of the element `element` holds
  bool computed = false;
  for (int32_t e = 0; e < f.elementCount; ++e) {
    // The bricks of the grid are alike: an element whose corners lie as the last computed
    // one's (to rounding) has its matrices.
    const float* corners = s.elementCorners[e];
    bool same = computed;
    // Subtracting corner 0 removes the brick's position and leaves its shape. Entry 7 is the y of
    // corner 2, so it is compared after subtracting corners[1], the y of corner 0.
    for (int32_t c = 0; c < 24 && same; ++c) {
      const float d = corners[c] - corners[c % 3];
      // The tolerance is relative: offsets of 2.0 and 2.000003 differ by 3e-6, within the allowed
      // 4e-6, and count as equal. Two zeros pass because the test is <=, while a NaN fails it and
      // forces a new computation.
      same = std::fabs(d - shape[c]) <= 1e-6f * (std::fabs(d) + std::fabs(shape[c]));
    }
    if (!same) {
      if (ComputeBrickElement(e, element) != 0) {
        ShowFemMessage(owner, nullptr, kFemAssemblyJacobianText);
        return 1;
      }
      // The reference shape changes only when a brick is computed, so small differences cannot add
      // up along a row of bricks.
      for (int32_t c = 0; c < 24; ++c) shape[c] = corners[c] - corners[c % 3];
      computed = true;
    }
    const int32_t* nodes = s.elementNodes[e];
    for (int32_t l = 0; l < 8; ++l) {
      const int32_t a = nodes[l];
      if (a < 0 || a >= n) continue;  // a grid numbered beyond the counts (a file's)
      float* k = s.kMatrix[a];
      float* m = s.mMatrix[a];
      for (int32_t c = 0; c < 8; ++c) {
        const int32_t b = nodes[c];
        if (b < 0 || b >= n) continue;
        // Entries are added because neighbouring bricks share nodes, which is also why both
        // matrices are cleared before the loop.
        k[b] += element.ke[l][c];
        m[b] += element.me[l][c];
      }
    }
  }
  return 0;
}

int32_t AssembleFemGlobalMatrices() {
  if (FemModelOverLimits()) return 1;
  const int32_t n = FemModel->nodeCount;
  if (!FemAssemblyMatricesReady(n)) return 1;
  for (int32_t i = 0; i < n; ++i) RoomMatrices.sourceVector[i] = 0.0f;
  return AssembleFemMatrices(FemMessageOwner::SolidModel);
}

// The real form destroys M, so another frequency needs a new assembly first. At 100 Hz, k is about
// 1.824 and k2 about 3.33.
void FormFemSystemMatrix(FemDamping damping, float frequency, float beta, int32_t n) {
  if (!FemAssemblyMatricesReady(n)) return;
  RoomMatrixStore& s = RoomMatrices;
  const float omega = kFemTwoPi * frequency;
  const float k = omega / kFemSoundSpeed;
  const float k2 = k * k;
  if (damping == FemDamping::Real) {
    for (int32_t i = 0; i < n; ++i) {
      const float* kr = s.kMatrix[i];
      float* mr = s.mMatrix[i];
      for (int32_t j = 0; j < n; ++j) mr[j] = kr[j] - k2 * mr[j];
    }
    return;
  }
  if (damping == FemDamping::Enclosure) {
    FormFemComplexSystem(frequency, beta, 0.00001f, nullptr, n);
    return;
  }
  // A finish outside 0..4 is treated as row 4, whose a and b are zero.
  const int32_t finish = FemInteriorFinish >= 0 && FemInteriorFinish < 5 ? FemInteriorFinish : 4;
  // Every node has its absorption row: a model of more nodes has no system here.
  if (n > kRoomAbsorptionRows) return;
  static float absorption[kRoomAbsorptionRows];
  for (int32_t i = 0; i < n; ++i)
    absorption[i] = AbsorptionRowCoefficient(FemModel->absorptionRows[i]);
  // The mass term is divided by omega, so this branch needs a frequency above zero.
  FormFemComplexSystem(frequency, kFemInteriorFinishes[finish].a,
                       kFemInteriorFinishes[finish].b / omega, absorption, n);
}

void FormFemComplexSystem(float frequency, float a, float b, const float* absorption, int32_t n,
                          float scale) {
  if (!FemAssemblyMatricesReady(n) || RoomMatrices.complexMatrix == nullptr) return;
  RoomMatrixStore& s = RoomMatrices;
  const float k = kFemTwoPi * frequency / kFemSoundSpeed;
  const float k2 = k * k;
  for (int32_t i = 0; i < n; ++i) {
    const float* kr = s.kMatrix[i];
    const float* mr = s.mMatrix[i];
    ComplexPair* row = s.complexMatrix[i];
    if (scale == 1.0f)
      for (int32_t j = 0; j < n; ++j) row[j] = {kr[j] - k2 * mr[j], a * kr[j] + b * mr[j]};
    else
      for (int32_t j = 0; j < n; ++j)
        row[j] = {scale * (kr[j] - k2 * mr[j]), scale * (a * kr[j] + b * mr[j])};
    // This has to follow the row loop, which assigns the diagonal entry and would otherwise erase
    // the absorption term.
    if (absorption != nullptr) row[i].im += absorption[i] * absorption[i];
  }
}

bool FemBoxSlotsInPlace(const FemSpeakerSlots& slots) {
  // Any count other than 4 or 9 is refused. Four speakers in slots 1, 2, 3 and 5 also fail,
  // because slot 4 is empty.
  const int32_t first = slots.count == 4 ? 4 : slots.count == 9 ? 9 : 0;
  if (first == 0) return false;
  for (int32_t k = 0; k < first; ++k)
    if (slots.node[k] == kFemNoSpeaker) return false;
  return true;
}

int32_t ReadFemSpeakerSlots(const char* texts, size_t fieldBytes, int32_t n,
                            const FemSpeakerMessages& messages, FemSpeakerSlots& out,
                            const FemComplexDrive* drive) {
  // `out` is reset before the first possible refusal, so after an early return it reads as nine
  // absent slots.
  out.count = 0;
  for (int32_t slot = 0; slot < kFemSpeakerSlots; ++slot) {
    out.node[slot] = kFemNoSpeaker;
    out.sign[slot] = 0.0f;
  }
  if (!FemAssemblyMatricesReady(n)) return 1;
  RoomMatrixStore& s = RoomMatrices;
  for (int32_t i = 0; i < n; ++i) s.sourceVector[i] = 0.0f;
  for (int32_t slot = 0; slot < kFemSpeakerSlots && slot < messages.slotsRead; ++slot) {
    const std::string text(FieldText(texts + size_t(slot) * fieldBytes, fieldBytes));
    if (!text.empty() && text[0] == '*') continue;
    // The whole text is the node: "5x" or "abc" names none (strtol alone would take 5 and 0).
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    const bool whole = end != text.c_str() && std::strspn(end, " \t") == std::strlen(end);
    // With 100 nodes, "-99" drives node 99 in antiphase and "100" is refused. Trailing blanks are
    // accepted, but an empty text is refused because strtol consumes nothing.
    if (!whole || v > n - 1 || std::labs(v) > n - 1) {
      char message[48];
      if (slot == 0 && messages.slotOneText != nullptr)
        std::snprintf(message, sizeof message, "%s", messages.slotOneText);
      else
        std::snprintf(message, sizeof message, "Node %d Assigned Incorrectly", slot + 1);
      ShowFemMessage(slot == kFemSpeakerSlots - 1 ? messages.ninthOwner : messages.owner,
                     kFemAssemblyCaption, message);
      return 1;
    }
    const int32_t node = int32_t(v >= 0 ? v : -v);
    // "-0" parses as 0 and gets +1, so node 0 cannot be driven in antiphase.
    const float sign = v >= 0 ? 1.0f : -1.0f;
    out.node[slot] = node;
    out.sign[slot] = sign;
    ++out.count;
    // The value is assigned, not added: when two slots name the same node the later one wins,
    // though both are counted.
    s.sourceVector[node] = sign;
  }
  if (drive != nullptr) SetFemComplexDrive(out, *drive, n);
  return 0;
}

void SetFemComplexDrive(const FemSpeakerSlots& slots, const FemComplexDrive& drive, int32_t n) {
  ComplexPair* source = RoomMatrices.complexSource;
  if (source == nullptr || !FemAssemblyMatricesReady(n)) return;
  for (int32_t i = 0; i < n; ++i) source[i] = {0.0f, 0.0f};
  for (int32_t slot = 0; slot < kFemSpeakerSlots; ++slot) {
    const int32_t node = slots.node[slot];
    // Absent slots drop out here, as kFemNoSpeaker lies beyond the node range while n is at most
    // 9999.
    if (node < 0 || node >= n) continue;
    // A delay of 5 ms at 50 Hz gives a phase of about 1.571, a quarter turn, so an in-phase
    // speaker drives its node with about -j.
    const float phase = drive.omega * drive.delaysMs[slot] * 0.001f;
    const float sign = slots.sign[slot];
    source[node] = {sign * std::cos(phase), -sign * std::sin(phase)};
  }
}

}  // namespace kv
