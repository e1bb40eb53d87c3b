// The DEL room modes in the started program with "Room/House DEL 3D" open: the "Room" plan
// (3.0 x 1.8 m, eight layers of 0.25 m) meshed with "Fine Triangles" against the rigid room's
// (344.4 / 2) sqrt((l/Lx)^2 + (m/Ly)^2 + (n/Lz)^2); the float solve beside LAPACK's dsygvd in
// double; the titles, the list and its rows, the saved shapes, the first mode drawn at once and
// the axial mode's two end walls in the window's picture; the same list after stale matrices;
// the refusals.
#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "numerics/constants.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesher.h"
#include "room/del/del_presets.h"
#include "room/del/del_room_modes.h"
#include "room/del/del_views.h"
#include "room/del/del_wedge_element.h"
#include "room/del/tests/del_test_support.h"
#include "room/fem/room_text_rows.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace del_room_modes_test {

constexpr double kRoomLx = 3.0, kRoomLy = 1.8, kRoomLz = 2.0;
constexpr plat::Colour kModesRed = plat::Rgb(128, 0, 0);
constexpr plat::Colour kModesBlue = plat::Rgb(0, 0, 128);

// The rigid room's modes (344.4 / 2) sqrt(sum (n / L)^2), ascending, the constant one left out.
std::vector<double> RigidRoomModes() {
  std::vector<double> f;
  for (int l = 0; l < 5; ++l)
    for (int m = 0; m < 5; ++m)
      for (int n = 0; n < 5; ++n)
        if (l + m + n > 0)
          f.push_back(172.2 * std::sqrt(std::pow(l / kRoomLx, 2) + std::pow(m / kRoomLy, 2) +
                                        std::pow(n / kRoomLz, 2)));
  std::sort(f.begin(), f.end());
  return f;
}

class DelRoomModes : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomDel3d, kWinDelaunayModes));
    modes_ = WindowHandle(kWinDelaunayModes);
    // The Modes page's list: a list box 2502 on a window of its own.
    list_ = plat::CreateControl(FrameWindow, plat::ControlKind::ListBox, kDelModeList, "",
                                plat::Rect{0, 0, 200, 300});
    ASSERT_NE(list_, nullptr);
    plat::ClearMessageBoxRecord();
    TraceDelModeTitles(&titles_);
  }
  void TearDown() override {
    TraceDelModeTitles(nullptr);
    if (list_ != nullptr && plat::IsWindow(list_)) plat::DestroyWindow(list_);
    StartedProgram::TearDown();
  }
  // The "Room" plan checked and meshed on the mesh window, as the mesh page leaves it.
  void MeshRoom(int32_t resolution = 2) {
    SelectDelLoadModel(3);
    ASSERT_EQ(DelModel->meshResolution, 2);
    DelModel->meshResolution = resolution;
    ASSERT_EQ(CheckFloorPlanBoundary(), 0);
    ASSERT_EQ(del_test::MeshOnMeshWindow(), 0);
    DelModel->modelState = 3;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < kRoomModeRows; ++r) rows.emplace_back(FieldText(DelModel->modeRows[r]));
    return rows;
  }
  static float RowHz(int32_t r) { return ModeRowFrequency(DelModel->modeRows[r]); }
  // Layout point `p` of the 3-D view on the window: scaled by its client's width over 770 and
  // height over 640, truncated.
  plat::Point OnModesWindow(plat::Point p) const {
    const plat::Rect client = plat::GetClientRect(modes_);
    return {int32_t(int64_t(p.x) * client.right / 770), int32_t(int64_t(p.y) * client.bottom / 640)};
  }
  plat::Hwnd modes_ = nullptr;
  plat::Hwnd list_ = nullptr;
  std::vector<std::string> titles_;
};

TEST_F(DelRoomModes, RoomPlanModesAgainstTheRigidRoomDrawnAndListed) {
  // "Fine Triangles", measured in metres: the 3 m walls in 8 pieces of 0.375 m, the 1.8 m walls
  // in 4 of 0.45 m, 36 nodes a plane.
  MeshRoom(3);
  const int32_t n = DelModel->nodeCount;
  ASSERT_EQ(n, 9 * 36);
  ASSERT_EQ(SolveRoomModes(FrameWindow), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const std::vector<std::string> steps = {"1. Assembling",      "2. Assembled", "3. Decomposition",
                                          "7. Housework",       "8. Hauseholder Alg",
                                          "9. Tridiagonal QLI", "10. Eigenvectors"};
  ASSERT_EQ(titles_.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(titles_[i], std::string("Delaunay 3D Modes  ") + steps[i]);
  EXPECT_EQ(plat::GetWindowText(modes_), "Delaunay 3D Modes  10. Eigenvectors");
  EXPECT_EQ(DelModel->modelState, 4);

  // The rigid room's modes from row 0: the room's static pressure has no row.
  const std::vector<double> exact = RigidRoomModes();
  for (int32_t r = 0; r < 6; ++r) {
    const double tolerance = r < 3 ? 0.005 : 0.02;
    EXPECT_NEAR(RowHz(r) / exact[size_t(r)], 1.0, tolerance)
        << "row " << r << " " << RowHz(r) << " Hz against " << exact[size_t(r)];
  }
  EXPECT_NEAR(exact[0], 57.4, 0.01);
  EXPECT_NEAR(exact[1], 86.1, 0.01);
  EXPECT_NEAR(exact[2], 95.67, 0.01);

  // The list holds the rows; row 0 is selected and its column shown.
  ASSERT_EQ(plat::ListGetCount(FrameWindow, kDelModeList), kRoomModeRows);
  const std::vector<std::string> rows = Rows();
  for (int32_t r = 0; r < kRoomModeRows; ++r)
    EXPECT_EQ(plat::ListGetText(FrameWindow, kDelModeList, r), rows[size_t(r)]) << r;
  EXPECT_EQ(plat::ListGetCurSel(FrameWindow, kDelModeList), 0);
  EXPECT_EQ(DelSelectedMode, ModeRowIndex(DelModel->modeRows[0]));
  // Frequencies rise; the eigenvalue of each row's column gives its frequency.
  for (int32_t r = 0; r < kRoomModeRows; ++r) {
    ASSERT_TRUE(ModeRowUsed(DelModel->modeRows[r])) << r;
    if (r > 0) {
      EXPECT_GE(RowHz(r), RowHz(r - 1)) << r;
    }
    const int32_t column = ModeRowIndex(DelModel->modeRows[r]);
    const double hz =
        std::sqrt(std::fabs(double(DelModel->nodeValues[column + 1]))) * 344.4 / kv::kExactTwoPi;
    EXPECT_NEAR(RowHz(r), hz + 0.001, 0.002) << r;
  }
  // The saved shapes are the listed columns, each scaled to +1 at its largest entry.
  for (int32_t k = 0; k < kRoomSavedShapes; ++k) {
    const int32_t column = ModeRowIndex(DelModel->modeRows[k]);
    float largest = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(DelModel->savedShapes[k][i], RoomMatrices.modeShapes[i][column]) << k << " " << i;
      if (std::fabs(DelModel->savedShapes[k][i]) > std::fabs(largest)) largest = DelModel->savedShapes[k][i];
    }
    EXPECT_EQ(largest, 1.0f) << k;
  }
}

// The window's picture: the first axial mode along x, drawn at once, with the outermost red and
// blue at the two end walls.
TEST_F(DelRoomModes, TheWindowShowsTheFirstAxialModesEndWalls) {
  MeshRoom();
  ASSERT_EQ(SolveRoomModes(FrameWindow), 0);
  const int32_t n = DelMesh.state.nodeCount;
  // The top plane's cubes at the wall nodes (x = 0 and x = 120 plan units), drawn last.
  auto wallColours = [&](float x) {
    const plat::Image image = plat::CaptureClientArea(modes_);
    std::vector<plat::Colour> colours;
    for (int32_t k = 0; k < n; ++k)
      if (DelMesh.nodes[k].x == x) {
        const plat::Point p = OnModesWindow(
            ProjectDelPoint(DelMesh.nodes[k].x, DelMesh.nodes[k].y, 80.0f));
        colours.push_back(image.Pixel(p.x, p.y));
      }
    return colours;
  };
  ASSERT_GE(wallColours(0.0f).size(), 3u);
  ASSERT_GE(wallColours(120.0f).size(), 3u);

  // Row 0 at 57.4 Hz, as the solve picked it, and the window repainted from its stored state.
  ASSERT_EQ(DelSelectedMode, ModeRowIndex(DelModel->modeRows[0]));
  plat::InvalidateWindow(modes_);
  plat::UpdateWindow(modes_);
  const std::vector<plat::Colour> first = wallColours(0.0f), second = wallColours(120.0f);
  ASSERT_FALSE(first.empty());
  // The two end walls at the ends of the colour scale (its two outermost bands, as the mesh
  // puts each wall node's amplitude at 1 or a little below), of opposite signs.
  const auto sign = [](plat::Colour c) {
    const uint32_t r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
    if (g == 0 && b == 0 && r >= 128) return 1;
    if (g == 0 && r == 0 && b >= 128) return -1;
    return 0;
  };
  const int nearSign = sign(first[0]);
  ASSERT_NE(nearSign, 0);
  for (plat::Colour c : first) EXPECT_EQ(sign(c), nearSign);
  for (plat::Colour c : second) EXPECT_EQ(sign(c), -nearSign);
  const plat::Colour nearColour = first[0];
  // The middle of the room (x = 60) is the mode's node line: the green around 0.
  const plat::Image image = plat::CaptureClientArea(modes_);
  int32_t middle = 0, greenish = 0;
  for (int32_t k = 0; k < n; ++k)
    if (DelMesh.nodes[k].x == 60.0f) {
      const plat::Point p = OnModesWindow(ProjectDelPoint(60.0f, DelMesh.nodes[k].y, 80.0f));
      const plat::Colour c = image.Pixel(p.x, p.y);
      ++middle;
      greenish += c == plat::Rgb(0, 164, 0) || c == plat::Rgb(64, 164, 0);
    }
  EXPECT_GT(middle, 0);
  EXPECT_EQ(greenish, middle);

  // Every text of both windows lies inside its window.
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  for (plat::Hwnd w : {modes_, WindowHandle(kWinDelaunayFloorMesh)}) {
    texts.clear();
    CopyFieldText(DelModel->layerText, "8");
    DelModel->modelState = 3;  // the wireframe with plane 8 numbered
    plat::InvalidateWindow(w);
    plat::UpdateWindow(w);
    ASSERT_FALSE(texts.empty());
    // Inside the frame (5, 5)-(760, 635) both windows draw first.
    for (const auto& t : texts) {
      EXPECT_GE(t.cell.left, 5) << t.text;
      EXPECT_GE(t.cell.top, 5) << t.text;
      EXPECT_LE(t.cell.right, 760) << t.text;
      EXPECT_LE(t.cell.bottom, 635) << t.text;
    }
  }
  plat::Dc::TraceTexts(nullptr);

  // A preset loaded afresh clears the model: the views repaint without a field.
  DelModel->modelState = 4;
  plat::InvalidateWindow(modes_);
  plat::UpdateWindow(modes_);
  ASSERT_EQ(wallColours(0.0f).front(), nearColour);
  SelectDelLoadModel(3);
  plat::PumpMessages();
  EXPECT_EQ(DelModel->modelState, 2);
  for (plat::Colour c : wallColours(0.0f)) EXPECT_NE(c, nearColour);
}

// At the "Room" mesh: the float solve beside dsygvd in double on the same float matrices.
TEST_F(DelRoomModes, FloatSolveBesideDoublePrecision) {
  MeshRoom();
  const int32_t n = DelModel->nodeCount;
  ASSERT_EQ(AssembleDelGlobalMatrices(), 0);
  const size_t order = size_t(n);
  std::vector<double> k(order * order), m(order * order), w(order);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      k[size_t(j) * order + size_t(i)] = RoomMatrices.kMatrix[i][j];
      m[size_t(j) * order + size_t(i)] = RoomMatrices.mMatrix[i][j];
    }
  ASSERT_EQ(LAPACKE_dsygvd(LAPACK_COL_MAJOR, 1, 'N', 'L', n, k.data(), n, m.data(), n, w.data()), 0);
  ASSERT_EQ(SolveRoomModes(nullptr), 0);
  for (int32_t j = 1; j <= 20; ++j)
    EXPECT_NEAR(DelModel->nodeValues[j + 1] / w[size_t(j)], 1.0, 2e-5) << j;
}

// Stale K and M (as a wedge box solve leaves them) do not change the list: the matrices are
// assembled afresh. A solve with the 3-D window closed does nothing.
TEST_F(DelRoomModes, StaleMatricesGiveTheListOfAFreshMesh) {
  MeshRoom();
  ASSERT_EQ(SolveRoomModes(nullptr), 0);
  const std::vector<std::string> fresh = Rows();
  const int32_t n = DelModel->nodeCount;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      RoomMatrices.kMatrix[i][j] = 7.0f;
      RoomMatrices.mMatrix[i][j] = float(i == j) * 3.0f + 0.5f;
    }
  DelModel->modelState = 3;
  for (int32_t r = 0; r < kRoomModeRows; ++r) CopyFieldText(DelModel->modeRows[r], "x");
  ASSERT_EQ(SolveRoomModes(nullptr), 0);
  EXPECT_EQ(Rows(), fresh);

  // With the 3-D window closed: 0, and the records stay.
  DelModel->modelState = 3;
  plat::DestroyWindow(modes_);
  plat::PumpMessages();
  ASSERT_FALSE(IsOpen(kWinDelaunayModes));
  CopyFieldText(DelModel->modeRows[0], "kept");
  EXPECT_EQ(SolveRoomModes(nullptr), 0);
  EXPECT_EQ(std::string(FieldText(DelModel->modeRows[0])), "kept");
  EXPECT_EQ(DelModel->modelState, 3);
}

// Refusals: 1, the state at 3 and the list as it was; messages only where the model is wrong.
TEST_F(DelRoomModes, RefusalsLeaveTheStateAndTheList) {
  MeshRoom();
  const int32_t n = DelModel->nodeCount, elements = DelModel->elementCount;
  for (int32_t r = 0; r < kRoomModeRows; ++r) CopyFieldText(DelModel->modeRows[r], "old");
  struct Case {
    const char* what;
    int32_t nodes, elements, limit;
    const char* zText;
    const char* message;
  };
  const Case cases[] = {
      {"over the Preferences limit", n, elements, n - 1, "0.25", nullptr},
      {"over 1,350 nodes", 1351, elements, 1350, "0.25", nullptr},
      {"over 2,496 elements", n, 2497, 1350, "0.25", nullptr},
      {"no nodes", 0, elements, 1350, "0.25", nullptr},
      {"a grid size of 0", n, elements, 1350, "0", kDelGridInvalid},
      // A node of no element: a zero row of M.
      {"a node outside every element", n + 1, elements, 1350, "0.25",
       "Mass Matrix Is Not Positive Definite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::ClearMessageBoxRecord();
    DelModel->nodeCount = c.nodes;
    DelModel->elementCount = c.elements;
    RoomNodeLimit = c.limit;
    CopyFieldText(DelModel->gridSizeZText, c.zText);
    EXPECT_EQ(SolveRoomModes(nullptr), 1);
    const auto& shown = plat::ShownMessageBoxes();
    if (c.message == nullptr) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, c.message);
    }
    EXPECT_EQ(DelModel->modelState, 3);
    EXPECT_EQ(std::string(FieldText(DelModel->modeRows[0])), "old");
  }
}

// The list from eigenvalues and shapes: every vibrating mode on its own row, lowest first,
// modes of one frequency in column order; the room's static pressure (0 Hz exactly, or a
// one-signed shape that rounding left at 0.08 Hz) on none; "***" after the last mode.
TEST(DelModeList, RowsFromEigenvalues) {
  const auto lambdaOf = [](double hz) { return float(std::pow(hz * kv::kExactTwoPi / 344.4, 2)); };
  constexpr int32_t kN = 14;
  float lambda[kN];
  for (int32_t j = 0; j < kN; ++j) lambda[j] = lambdaOf(100.0 + 10.0 * j);
  lambda[3] = 0.0f;                 // exactly 0 Hz: never listed
  lambda[12] = lambdaOf(43.5);      // the lowest, twice: column 5 first
  lambda[5] = lambdaOf(43.5);
  lambda[7] = -lambdaOf(120.0005);  // |lambda|; 0.5 mHz above column 2's 120 Hz
  lambda[9] = lambdaOf(0.08);       // the static pressure as rounding leaves it
  // Shapes [node][column]: a vibrating mode takes both signs, even when one sign is faint;
  // column 9 is uniform but for the rounding.
  float storage[kN][kN];
  float* shapes[kN];
  for (int32_t i = 0; i < kN; ++i) {
    shapes[i] = storage[i];
    for (int32_t j = 0; j < kN; ++j) storage[i][j] = std::cos(3.14159f * (i + 0.5f) * (j % 4 + 1) / kN);
    storage[i][9] = 0.267f + 1e-6f * float(i % 3);
    storage[i][0] = i == 5 ? -0.05f : 0.3f;
  }
  char rows[20][kModeRowBytes];
  ListRoomModes(rows, 20, lambda, kN, shapes, nullptr, kDelModeList);
  // Column 5 at 43.5 Hz in the row layout: "5", blanks up to column 6, then the frequency.
  EXPECT_STREQ(rows[0], "5     43.501    Hz");
  const int32_t want[] = {5, 12, 0, 1, 2, 7, 4, 6, 8, 10, 11, 13};
  const double hz[] = {43.5, 43.5, 100, 110, 120, 120.0005, 140, 160, 180, 200, 210, 230};
  int32_t used = 0;
  while (used < 20 && ModeRowUsed(rows[used])) ++used;
  ASSERT_EQ(used, int32_t(std::size(want)));
  for (int32_t r = 0; r < used; ++r) {
    EXPECT_EQ(ModeRowIndex(rows[r]), want[r]) << r;
    EXPECT_NEAR(ModeRowFrequency(rows[r]), hz[r], 0.003) << r;
  }
  for (int32_t r = used; r < 20; ++r) EXPECT_STREQ(rows[r], "***") << r;

  // Without shapes only the exact 0 Hz is known to be static.
  ListRoomModes(rows, 20, lambda, kN, nullptr, nullptr, kDelModeList);
  EXPECT_EQ(ModeRowIndex(rows[0]), 9);
  EXPECT_EQ(ModeRowIndex(rows[1]), 5);
}

}  // namespace del_room_modes_test
}  // namespace kv
