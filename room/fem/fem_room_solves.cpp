/*
 * Runs the brick model's two direct solves, room modes and pressure at one frequency, and reports
 * progress through the solid-model window's title. The Calculate functions reset the old solution,
 * build the mesh and then call the matching Solve function, which relies on the node count the
 * mesh left in FemModel. Both solves parse the element sizes, assemble K and M into the shared
 * RoomMatrices and leave their result in the model record. Setting modelState comes last, 1 for
 * modes and 2 for pressure, and tells the window's paint which picture to draw. Return 0 also
 * covers a closed window, where nothing is solved.
 */
#include "room/fem/fem_room_solves.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numerics/fem_kernel.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_model_clear.h"
#include "room/fem/fem_wire_mesh.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_text_rows.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

constexpr char kFemSolvesCaption[] = "Kelvanora Message";

// Null means no tracing. The list belongs to the caller, so it must outlive the tracing or be
// withdrawn by passing null.
std::vector<std::string>* g_femSolveTitleTrace = nullptr;

// Null while the window is closed; the solves use that as their test for having nothing to do.
plat::Hwnd FemSolidModelWindow() {
  return IsOpen(kWinFemSolidModel) ? WindowHandle(kWinFemSolidModel) : nullptr;
}

// A title reaches the trace only if the window is open to receive it.
void ShowFemSolveTitle(const char* title) {
  const plat::Hwnd window = FemSolidModelWindow();
  if (window == nullptr) return;
  plat::SetWindowText(window, title);
  if (g_femSolveTitleTrace != nullptr) g_femSolveTitleTrace->push_back(title);
}

void ShowFemSolveStep(const char* step) {
  char title[96];
  std::snprintf(title, sizeof title, "%s, %s", kFemSolidModelTitle, step);
  ShowFemSolveTitle(title);
}

// The titles of the eigen-solve's stages, in the order of FemEigenStage.
constexpr const char* kFemEigenStageTitles[] = {"3. Decomposition", "7. Housework",
                                                "8. Hauseholder Alg", "9. Tridiagonal QLI",
                                                "10. Eigenvectors"};

// The stage is used directly as an index, so a stage added to the enum needs its title at the same
// place in the table. The eigen-solver calls this as its progress callback.
void ShowFemEigenStage(FemEigenStage stage) {
  ShowFemSolveStep(kFemEigenStageTitles[static_cast<int32_t>(stage)]);
}

// Drawn straight onto the window and stored nowhere, so a later repaint can cover it.
void DrawFemProcessingTime(double ms) {
  const plat::Hwnd window = FemSolidModelWindow();
  if (window == nullptr) return;
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  char text[48];
  std::snprintf(text, sizeof text, "Processing = %.2f ms ", ms);
  dc->TextOut(23, 23, text);
  plat::ReleaseDc(window, dc);
}

// Each row is cleared through its own pointer, as rows need not adjoin; only the leading n x n
// part is touched.
void ClearFemSquare(float** matrix, int32_t n) {
  for (int32_t i = 0; i < n; ++i) std::memset(matrix[i], 0, sizeof(float) * size_t(n));
}

}  // namespace

void TraceFemSolveTitles(std::vector<std::string>* list) {
  g_femSolveTitleTrace = list;
}

// The peak carries a sign, so its magnitude goes into the logarithm: -10 gives 20.00dB.
void FormatFemPeakTitle(char* text, size_t bytes, float peak) {
  std::snprintf(text, bytes, "%s, Pmax = %0.2fdB", kFemSolidModelTitle,
                20.0 * std::log10(std::fabs(double(peak))));
}

int32_t SolveFemRoomModes(plat::Hwnd page) {
  if (FemModel == nullptr || FemModelOverLimits()) return 1;
  FemModelRecord& f = *FemModel;
  const int32_t n = f.nodeCount;
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
  // The closed window is tested after the limits and before the matrices, so it returns 0 with no
  // solve and leaves modelState alone.
  if (FemSolidModelWindow() == nullptr) return 0;
  if (n < 1 || RoomMatrices.modeShapes == nullptr) return 1;
  InvalidateIfOpen(kWinFemSolidModel);
  ShowFemSolveStep("1. Assembling");
  if (AssembleFemMatrices(FemMessageOwner::SolidModel) != 0) return 1;
  ShowFemSolveStep("2. Assembled");

  RoomMatrixStore& s = RoomMatrices;
  float* lambda = f.nodeValues + 1;  // entry j + 1 belongs to column j
  const auto start = std::chrono::steady_clock::now();
  const int32_t result =
      SolveGeneralizedEigen(s.kMatrix, s.mMatrix, n, lambda, s.modeShapes, ShowFemEigenStage);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (result == kFemEigenNotDefinite)
    ShowFemMessage(FemMessageOwner::SolidModel, nullptr, "Mass Matrix Is Not Positive Definite");
  if (result != kFemEigenDone) return 1;
  DrawFemProcessingTime(ms);
  // Scaling comes before the listing and the saved copies, so both work from the normalised
  // columns.
  NormalizeEigenvectorColumns(s.modeShapes, n, 0, n);

  ListRoomModes(f.modeRows, kRoomModeRows, lambda, n, s.modeShapes, page, kFemModeList);
  for (int32_t k = 0; k < kRoomSavedShapes; ++k) {
    // Unused rows hold no column number. For the others the row's index is checked against n
    // before it selects a column, and the shape is copied from down that column into one
    // contiguous row.
    if (!ModeRowUsed(f.modeRows[k])) continue;
    const int32_t column = ModeRowIndex(f.modeRows[k]);
    if (column < 0 || column >= n) continue;
    for (int32_t i = 0; i < n; ++i) f.savedShapes[k][i] = s.modeShapes[i][column];
  }
  InvalidateIfOpen(kWinFemSolidModel);
  ShowFemSolveStep("11. Done !");
  f.modelState = 1;
  return 0;
}

// Finds the extent of the marked cells along each axis and takes the half-wave frequency of the
// longest. Columns 2 to 11 at 0.5 m span 10 cells, so L = 5 m and the result is the sound speed
// divided by 10. RoomElementSize must be parsed beforehand.
float FemLowestModeEstimate() {
  if (FemModel == nullptr) return 0.0f;
  const FemModelRecord& f = *FemModel;
  // The limits start outside the grid, low past the end and high at -1, so the first marked cell
  // sets both. A high still at -1 afterwards means no cell was marked.
  int32_t low[3] = {kFemColumns, kFemRows, kFemLayers}, high[3] = {-1, -1, -1};
  for (int32_t l = 0; l < kFemLayers; ++l)
    for (int32_t r = 0; r < kFemRows; ++r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        if (f.planMarks[l][r][c] != kGridOccupied) continue;
        const int32_t at[3] = {c, r, l};
        for (int32_t a = 0; a < 3; ++a) {
          low[a] = std::min(low[a], at[a]);
          high[a] = std::max(high[a], at[a]);
        }
      }
  if (high[0] < 0) return 0.0f;
  double longest = 0.0;
  for (int32_t a = 0; a < 3; ++a)
    longest = std::max(longest, double(high[a] - low[a] + 1) * std::fabs(double(RoomElementSize[a])));
  return longest > 0.0 ? float(double(kFemSoundSpeed) / (2.0 * longest)) : 0.0f;
}

// The copy supplies the terminating null that a string_view does not promise.
std::string PressureFrequencyTextFault(std::string_view text, double* hz) {
  const std::string t(text);
  return ValueTextFault("Pressure Frequency", t.c_str(), 0.0, kPressureFrequencyHighestHz, "Hz",
                        hz);
}

// True means stop. With no model it refuses silently; otherwise a message says why. With a lowest
// mode of 34 Hz, 3 Hz is refused and 3.4 Hz is about the limit.
bool RefuseFemPressureFrequency() {
  if (FemModel == nullptr) return true;
  FemModelRecord& f = *FemModel;
  const std::string problem = PressureFrequencyTextFault(FieldText(f.pressureFrequencyText));
  if (!problem.empty()) {
    ShowFemMessage(FemMessageOwner::SolidModel, kFemSolvesCaption, problem.c_str());
    return true;
  }
  const float hz = float(ParseFieldNumber(f.pressureFrequencyText));
  // The estimate below multiplies by RoomElementSize, so the sizes are refreshed from this model's
  // texts first.
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
  const float lowest = FemLowestModeEstimate();
  // The test against 0 is needed on its own: with no cell marked the estimate is 0, and 0 Hz would
  // pass the second comparison.
  if (hz > 0.0f && hz >= 0.1f * lowest) return false;
  char text[200];
  std::snprintf(text, sizeof text,
                "Frequency Error: %.2f Hz Is Below %.2f Hz, A Tenth Of The Lowest Room Mode "
                "(%.2f Hz). A Closed Room Has No Steady Pressure There.",
                double(hz), 0.1 * double(lowest), double(lowest));
  ShowFemMessage(FemMessageOwner::SolidModel, kFemSolvesCaption, text);
  return true;
}

int32_t SolveFemPressureAtFrequency() {
  if (FemModel == nullptr || FemModelOverLimits()) return 1;
  FemModelRecord& f = *FemModel;
  const int32_t n = f.nodeCount;
  const float hz = float(ParseFieldNumber(f.pressureFrequencyText));
  if (RefuseFemPressureFrequency()) return 1;
  FemSpeakerMessages messages{nullptr, FemMessageOwner::SolidModel, FemMessageOwner::SolidModel};
  messages.slotsRead = 8;
  FemSpeakerSlots slots;
  if (ReadFemSpeakerSlots(&f.speakerNodeTexts[0][0], sizeof f.speakerNodeTexts[0], n, messages,
                          slots) != 0)
    return 1;
  if (slots.count == 0) {
    ShowFemMessage(FemMessageOwner::SolidModel, kFemSolvesCaption, "No Speaker Node Assigned");
    return 1;
  }
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
  if (FemSolidModelWindow() == nullptr) return 0;
  RoomMatrixStore& s = RoomMatrices;
  if (s.workMatrix == nullptr || s.modeShapes == nullptr) return 1;
  InvalidateIfOpen(kWinFemSolidModel);
  ShowFemSolveStep("1. Assembling");
  if (AssembleFemMatrices(FemMessageOwner::SolidModel) != 0) return 1;
  ShowFemSolveStep("2. Assembled");
  // Mode shapes of an earlier solve are lost here, so the mode view has no shapes to show after a
  // pressure solve.
  ClearFemSquare(s.workMatrix, n);
  ClearFemSquare(s.modeShapes, n);
  ShowFemSolveStep("3. K[][]-w^2*M[][]");
  FormFemSystemMatrix(FemDamping::Real, hz, 0.0f, n);
  ShowFemSolveStep("4. Inverting H[][]");
  // The system goes to the solver in mMatrix, so forming it must follow the assembly and come
  // before this call. The node pressures arrive in nodeValues.
  if (SolveRealSystem(s.mMatrix, n, s.sourceVector, f.nodeValues) != 0) return 1;
  ShowFemSolveStep("5. D[]=F[][]*H[][]-1");

  // The strict comparison keeps the first of equal magnitudes, sign included. Pressures 2, -8, 8
  // give a peak of -8 and, after scaling by 36 / 8, the field 9, -36, 36. The peak is stored
  // before scaling because the scaled field no longer tells the level.
  float largest = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    if (std::fabs(f.nodeValues[i]) > largest) {
      largest = std::fabs(f.nodeValues[i]);
      f.peakPressure = f.nodeValues[i];
    }
  }
  // A field of zeros is left as it is, which avoids dividing by 0.
  if (largest > 0.0f)
    for (int32_t i = 0; i < n; ++i) f.nodeValues[i] = f.nodeValues[i] / largest * 36.0f;
  ShowFemSolveStep("6. Completed");
  InvalidateIfOpen(kWinFemSolidModel);
  char title[96];
  FormatFemPeakTitle(title, sizeof title, f.peakPressure);
  ShowFemSolveTitle(title);
  f.modelState = 2;
  return 0;
}

int32_t CalculateFemRoomModes(plat::Hwnd page) {
  ResetFemSolution();
  if (BuildFemMeshInWireWindow() != 0) return 1;
  return SolveFemRoomModes(page);
}

int32_t CalculateFemPressure() {
  // Refused before anything is cleared: the field and the state stay as they were.
  if (RefuseFemPressureFrequency()) return 1;
  // The solve repeats the frequency check because it can also be called directly; here the check
  // had to come before this reset.
  ResetFemSolution();
  if (BuildFemMeshInWireWindow() != 0) return 1;
  return SolveFemPressureAtFrequency();
}

}  // namespace kv
