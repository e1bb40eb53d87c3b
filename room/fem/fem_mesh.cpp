/*
 * Turns the floor plan's marked cells into a numbered brick mesh. A build parses the element
 * sizes, marks the grids afresh from `planMarks`, numbers elements and nodes in one pass, checks
 * the limits and then stores the counts and fills the corner, node and element tables of
 * RoomMatrices. The grids hold marks and numbers in the same cells, so marking must come before
 * numbering and numbering before the coordinates. A refusal sets both counts to 0 and leaves its
 * text in a buffer that the next build empties.
 */
#include "room/fem/fem_mesh.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_value_texts.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

char g_refusal[160] = {};

// Numbering order of a new element's corners, as {dc, dr, dl}.
constexpr int32_t kNumberingOrder[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                           {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

// An accepted mesh has at most 1000 elements and 1350 nodes, so none of its numbers can be
// mistaken for the occupied mark 4444.
bool Numbered(int32_t v) {
  return v != kGridEmpty && v != kGridOccupied;
}

// Refuses the mesh: no counts, the message shown or only kept.
int32_t Refuse(FemMeshReport report, const char* text) {
  std::snprintf(g_refusal, sizeof g_refusal, "%s", text);
  // The grids and the two numbering counters keep what was just numbered; the zero counts are what
  // tells that there is no mesh.
  FemModel->elementCount = 0;
  FemModel->nodeCount = 0;
  if (report == FemMeshReport::MessageBox) {
    const plat::Hwnd owner = IsOpen(kWinFemSolidModel) ? WindowHandle(kWinFemSolidModel) : FrameWindow;
    WarnUser(owner, text);
  }
  return 1;
}

}  // namespace

int32_t FemLayerFromText(const char* text, size_t fieldBytes, int32_t last) {
  const int32_t v = RoomLayerNumber(FieldText(text, fieldBytes));
  return v >= 0 && v <= last ? v : -1;
}

int32_t FemElementLayer() {
  if (FemModel == nullptr) return -1;
  return FemLayerFromText(FemModel->elementLayerText, sizeof FemModel->elementLayerText,
                          kFemLayers - 1);
}

// Ten layers of bricks lie between eleven planes of nodes, so 10 is accepted here but not as an
// element layer.
int32_t FemNodeLayer() {
  if (FemModel == nullptr) return -1;
  return FemLayerFromText(FemModel->nodeLayerText, sizeof FemModel->nodeLayerText, kFemLayers);
}

void MarkFemElementsFromPlan() {
  if (FemModel == nullptr) return;
  FemModelRecord& f = *FemModel;
  for (int32_t l = 0; l < kFemLayers; ++l)
    for (int32_t r = 0; r < kFemRows; ++r)
      std::fill(f.elementGrid[l][r], f.elementGrid[l][r] + kFemColumns, kGridEmpty);
  for (int32_t l = 0; l <= kFemLayers; ++l)
    for (int32_t r = 0; r <= kFemRows; ++r)
      std::fill(f.nodeGrid[l][r], f.nodeGrid[l][r] + kFemColumns + 1, kGridEmpty);
  for (int32_t l = 0; l < kFemLayers; ++l)
    for (int32_t r = 0; r < kFemRows; ++r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        if (f.planMarks[l][r][c] != kGridOccupied) continue;
        f.elementGrid[l][r][c] = kGridOccupied;
        // Neighbouring cells mark their shared corners again with the same value. The last cell,
        // (9, 17, 21), reaches corner (10, 18, 22), which the extra node layer, row and column
        // hold.
        for (const auto& o : kNumberingOrder) f.nodeGrid[l + o[2]][r + o[1]][c + o[0]] = kGridOccupied;
      }
}

void NumberFemElementsAndNodes() {
  if (FemModel == nullptr) return;
  FemModelRecord& f = *FemModel;
  f.nextNodeNumber = 0;
  f.nextElementNumber = 0;
  MarkFemElementsFromPlan();
  // Which corners hold a number already, kept apart from the grid: a grid of more than 4,444
  // nodes numbers one of them 4444, which the grid cannot tell from an occupied corner.
  bool numbered[kFemLayers + 1][kFemRows + 1][kFemColumns + 1] = {};
  for (int32_t l = 0; l < kFemLayers; ++l)
    for (int32_t r = 0; r < kFemRows; ++r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        if (f.elementGrid[l][r][c] != kGridOccupied) continue;
        // Numbers start at 0, so after the loops the counter equals the number of elements, at
        // most 10 x 18 x 22 = 3960.
        f.elementGrid[l][r][c] = f.nextElementNumber++;
        for (const auto& o : kNumberingOrder) {
          const int32_t nl = l + o[2], nr = r + o[1], nc = c + o[0];
          // A shared corner keeps the number its first element gave it. Of two cells side by side,
          // the first takes nodes 0-7 and the second adds just 8-11 for its right-hand corners: 12
          // nodes, not 16.
          if (numbered[nl][nr][nc]) continue;
          numbered[nl][nr][nc] = true;
          f.nodeGrid[nl][nr][nc] = f.nextNodeNumber++;
        }
      }
}

void CopyFemLayerZeroToAll() {
  if (FemModel == nullptr) return;
  FemModelRecord& f = *FemModel;
  for (int32_t l = 1; l < kFemLayers; ++l)
    for (int32_t r = 0; r < kFemRows; ++r)
      std::copy(f.planMarks[0][r], f.planMarks[0][r] + kFemColumns, f.planMarks[l][r]);
  // Wipes the old numbering as well; `elementCount` and `nodeCount` stay as they were until the
  // next build.
  MarkFemElementsFromPlan();
  InvalidateIfOpen(kWinFemFloorPlan);
  InvalidateIfOpen(kWinFemWireMesh);
}

void ComputeFemNodeCoordinates(float dx, float dy, float dz) {
  if (FemModel == nullptr) return;
  const FemModelRecord& f = *FemModel;
  RoomMatrixStore& s = RoomMatrices;
  if (s.elementCorners == nullptr || s.nodeCoordinates == nullptr || s.elementNodes == nullptr)
    return;
  // Numbers beyond the matrices (a file's grids) are skipped.
  const int32_t elements = std::min(s.elements, kRoomElementCapacity);
  const int32_t nodes = s.rows;
  for (int32_t l = 0; l < kFemLayers; ++l)
    for (int32_t r = 0; r < kFemRows; ++r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        const int32_t e = f.elementGrid[l][r][c];
        if (!Numbered(e) || e < 0 || e >= elements) continue;
        for (int32_t k = 0; k < 8; ++k) {
          // This order goes round the brick's face, unlike the numbering order: a lone brick
          // numbered 0-7 gets the node row 0, 1, 3, 2, 4, 5, 7, 6.
          const int32_t* o = kBrickCornerOffsets[k];
          const int32_t cc = c + o[0], rr = r + o[1], ll = l + o[2];
          s.elementCorners[e][3 * k] = float(cc) * dx;
          s.elementCorners[e][3 * k + 1] = float(rr) * dy;
          s.elementCorners[e][3 * k + 2] = float(ll) * dz;
          // The corner's node by its place in the grid: the node whose coordinates equal the
          // corner's, found without a search.
          s.elementNodes[e][k] = f.nodeGrid[ll][rr][cc];
        }
      }
  for (int32_t l = 0; l <= kFemLayers; ++l)
    for (int32_t r = 0; r <= kFemRows; ++r)
      for (int32_t c = 0; c <= kFemColumns; ++c) {
        const int32_t n = f.nodeGrid[l][r][c];
        if (!Numbered(n) || n < 0 || n >= nodes) continue;
        s.nodeCoordinates[n][0] = float(c) * dx;
        s.nodeCoordinates[n][1] = float(r) * dy;
        s.nodeCoordinates[n][2] = float(l) * dz;
      }
}

int32_t BuildFemMesh(FemMeshReport report) {
  if (FemModel == nullptr) return 1;
  FemModelRecord& f = *FemModel;
  g_refusal[0] = '\0';
  // Parsed ahead of the limits, so RoomElementSize is set from the texts even when the mesh is
  // then refused.
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
  NumberFemElementsAndNodes();
  char text[160];
  const int32_t elements = f.nextElementNumber;
  if (elements > kFemMaxElements) {
    std::snprintf(text, sizeof text, "Too Many Elements: %d", elements);
    return Refuse(report, text);
  }
  const int32_t nodes = f.nextNodeNumber;
  // The Preferences limit comes before the fixed one: a mesh beyond both is reported with the
  // user's figure.
  if (nodes > RoomNodeLimit) {
    std::snprintf(text, sizeof text,
                  "Number Of Nodes Is Greater Than Limit Set In Preferences Screen %d > %d", nodes,
                  RoomNodeLimit);
    return Refuse(report, text);
  }
  if (nodes > kFemMaxNodes) {
    std::snprintf(text, sizeof text, "Too Many Nodes: %d", nodes);
    return Refuse(report, text);
  }
  f.elementCount = elements;
  f.nodeCount = nodes;
  if (IsOpen(kWinFemWireMesh)) {
    std::snprintf(text, sizeof text, "%s,  Elements: %d,   Nodes: %d, ", "FEM 3D Wire Mesh Model",
                  elements, nodes);
    plat::SetWindowText(WindowHandle(kWinFemWireMesh), text);
  }
  ComputeFemNodeCoordinates(RoomElementSize[0], RoomElementSize[1], RoomElementSize[2]);
  return 0;
}

const char* FemMeshRefusalText() {
  return g_refusal;
}

}  // namespace kv
