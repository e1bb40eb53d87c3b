/*
 * Solves the meshed room for its eigenfrequencies and mode shapes and files the results in the DEL
 * record. ComputeDelRoomModes runs the chain of limit check, assembly, eigen-solve, scaling,
 * listing and saving, and stops with 1 at the first step that fails. SolveRoomModes wraps it for
 * the open 3-D window and draws the first listed mode. The matrices are shared with the room
 * sweep, so neither runs while a sweep is active.
 */
#include "room/del/del_room_modes.h"

#include <cstdio>

#include "numerics/fem_kernel.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "records/room_store.h"
#include "room/del/del_mesher.h"
#include "room/del/del_views.h"
#include "room/del/del_wedge_element.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_text_rows.h"
#include "shell/program_messages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace del_room_modes {

constexpr int32_t kModesSolvedState = 4;
// Not owned: the caller's list must outlive the tracing or be replaced by null.
std::vector<std::string>* g_titleTrace = nullptr;

plat::Hwnd ModesWindow() {
  return IsOpen(kWinDelaunayModes) ? WindowHandle(kWinDelaunayModes) : nullptr;
}

// With the window closed nothing is written and nothing is traced.
void ShowStep(const char* step) {
  const plat::Hwnd window = ModesWindow();
  if (window == nullptr) return;
  char title[96];
  std::snprintf(title, sizeof title, "%s  %s", kDelModesTitle, step);
  plat::SetWindowText(window, title);
  if (g_titleTrace != nullptr) g_titleTrace->push_back(title);
}

// The titles of the eigen-solve's stages, in the order of FemEigenStage.
constexpr const char* kStageTitles[] = {"3. Decomposition", "7. Housework", "8. Hauseholder Alg",
                                        "9. Tridiagonal QLI", "10. Eigenvectors"};

// The stage value is the array index, so stage 1 shows "7. Housework"; a new stage needs its title
// at the same position.
void ShowStage(FemEigenStage stage) {
  ShowStep(kStageTitles[static_cast<int32_t>(stage)]);
}

// Also true for an empty mesh. Nodes are counted over all nine planes, so 1,350 allows 150 floor
// nodes, and the matrices need two rows more than there are nodes, 1,352 in that case.
bool OverLimits(const DelModelRecord& d) {
  const RoomMatrixStore& s = RoomMatrices;
  return d.elementCount > kDelMaxAssembledElements || d.elementCount > s.elements ||
         d.elementCount < 1 || d.nodeCount > kDelMaxNodes || d.nodeCount > RoomNodeLimit ||
         d.nodeCount < 1 || d.nodeCount + 2 > s.rows || s.modeShapes == nullptr;
}

}  // namespace del_room_modes

using namespace del_room_modes;

void TraceDelModeTitles(std::vector<std::string>* list) {
  g_titleTrace = list;
}

int32_t ComputeDelRoomModes(plat::Hwnd page) {
  // A room sweep reads K and M to its last point.
  if (DelModel == nullptr || RoomSweepActive()) return 1;
  DelModelRecord& d = *DelModel;
  if (OverLimits(d)) return 1;
  const int32_t n = d.nodeCount;
  ShowStep("1. Assembling");
  if (AssembleDelGlobalMatrices() != 0) return 1;
  ShowStep("2. Assembled");

  RoomMatrixStore& s = RoomMatrices;
  float* lambda = d.nodeValues + 1;  // entry j + 1 belongs to column j
  const int32_t result = SolveGeneralizedEigen(s.kMatrix, s.mMatrix, n, lambda, s.modeShapes, ShowStage);
  if (result == kFemEigenNotDefinite) WarnFromFrame("Mass Matrix Is Not Positive Definite");
  // The mode rows, saved shapes, state and selection are written below this point only, so a
  // failed solve does not replace them here.
  if (result != kFemEigenDone) return 1;
  NormalizeEigenvectorColumns(s.modeShapes, n, 0, n);

  ListRoomModes(d.modeRows, kRoomModeRows, lambda, n, s.modeShapes, page, kDelModeList);
  for (int32_t k = 0; k < kRoomSavedShapes; ++k) {
    if (!ModeRowUsed(d.modeRows[k])) continue;
    // The list is ordered by frequency and drops repeated ones, so row k need not be column k; the
    // column is read back from the row itself.
    const int32_t column = ModeRowIndex(d.modeRows[k]);
    if (column < 0 || column >= n) continue;
    // The copies outlast the shared matrix, whose column 0 a later sweep overwrites with its
    // pressure picture.
    for (int32_t i = 0; i < n; ++i) d.savedShapes[k][i] = s.modeShapes[i][column];
  }
  d.modelState = kModesSolvedState;
  // A column of modeShapes, not a list row.
  DelSelectedMode = ModeRowIndex(d.modeRows[0]);
  return 0;
}

int32_t SolveRoomModes(plat::Hwnd page) {
  // The limits are tested before the window, so an oversized or empty mesh gives 1 even with the
  // window closed, where a valid one gives 0.
  if (DelModel == nullptr || OverLimits(*DelModel) || RoomSweepActive()) return 1;
  const plat::Hwnd window = ModesWindow();
  if (window == nullptr) return 0;
  if (ComputeDelRoomModes(page) != 0) return 1;
  if (plat::Dc* dc = plat::GetDc(window)) {
    ProjectRoomMesh3d(*dc, DelSelectedMode);
    plat::ReleaseDc(window, dc);
  }
  if (page != nullptr && plat::GetDlgItem(page, kDelModeList) != nullptr)
    plat::ListSetCurSel(page, kDelModeList, 0);
  return 0;
}

}  // namespace kv
