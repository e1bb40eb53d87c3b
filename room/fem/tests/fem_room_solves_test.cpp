// The room modes and the pressure field of the brick model against the rigid rectangular
// room: the modes (c / 2) sqrt((l/Lx)^2 + (m/Ly)^2 + (n/Lz)^2) of a 2.0 x 1.5 x 1.0 m box on
// meshes of 0.5, 0.25 and 1/6 m with their orders of convergence, the float solve beside
// LAPACK's dsygvd in double, the list rows and saved shapes; the pressure against the modal
// sum of the same box; the refusals. The program runs with "Room/Car FEM 3D" open, whose
// "FEM 3D Solid Model" window the solves write their titles into.
#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "numerics/constants.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/room_text_rows.h"
#include "room/fem/tests/fem_test_support.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {
namespace {

constexpr double kLx = 2.0, kLy = 1.5, kLz = 1.0;
constexpr double kPi = std::numbers::pi;

struct Mesh {
  const char* sizeText;
  double h;
};
const Mesh kMeshes[] = {{"0.5", 0.5}, {"0.25", 0.25}, {"0.16666667", 1.0 / 6}};

class FemRoomSolves : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemSolidModel));
  }

  // The box on mesh `m`, numbered, with the speaker at `source` (x, y, z in m) or none.
  void BuildBox(const Mesh& m) {
    InitRoomModelDefaults(0, 0);
    const int columns = int(std::lround(kLx / m.h)), rows = int(std::lround(kLy / m.h)),
              layers = int(std::lround(kLz / m.h));
    fem_test::MarkBlock(0, layers - 1, 0, rows - 1, 0, columns - 1);
    CopyFieldText(FemModel->elementSizeXText, m.sizeText);
    CopyFieldText(FemModel->elementSizeYText, m.sizeText);
    CopyFieldText(FemModel->elementSizeZText, m.sizeText);
    ASSERT_EQ(BuildFemMesh(), 0);
  }
  static int32_t NodeAt(const Mesh& m, double x, double y, double z) {
    return FemModel->nodeGrid[std::lround(z / m.h)][std::lround(y / m.h)][std::lround(x / m.h)];
  }
};

struct BoxMode {
  double k;  // wave number
  int axes;  // indices that are not 0
};
std::vector<BoxMode> BoxModes(int count) {
  std::vector<BoxMode> modes;
  for (int l = 0; l < 8; ++l)
    for (int m = 0; m < 8; ++m)
      for (int n = 0; n < 8; ++n) {
        const double k = kPi * std::sqrt(std::pow(l / kLx, 2) + std::pow(m / kLy, 2) +
                                         std::pow(n / kLz, 2));
        modes.push_back({k, (l > 0) + (m > 0) + (n > 0)});
      }
  std::sort(modes.begin(), modes.end(), [](const BoxMode& a, const BoxMode& b) { return a.k < b.k; });
  modes.resize(size_t(count));
  return modes;
}

// The wave numbers of the first nine modes after the constant one, from the eigenvalues
// (nodeValues[1..n], ascending), beside the closed form; errors per mesh, and the orders.
TEST_F(FemRoomSolves, RigidBoxModesConvergeToTheClosedForm) {
  const std::vector<BoxMode> truth = BoxModes(10);  // 86.1 .. 224.2 Hz
  std::vector<std::vector<double>> errors;
  for (const Mesh& m : kMeshes) {
    SCOPED_TRACE(m.sizeText);
    BuildBox(m);
    ASSERT_EQ(SolveFemRoomModes(nullptr), 0);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(FemModel->modelState, 1);
    EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinFemSolidModel)), "FEM 3D Solid Model, 11. Done !");
    std::vector<double> e;
    for (size_t j = 1; j < truth.size(); ++j)
      e.push_back(std::sqrt(double(FemModel->nodeValues[j + 1])) / truth[j].k - 1.0);
    errors.push_back(e);
  }
  const std::vector<double>& fine = errors[2];
  for (size_t j = 0; j < fine.size(); ++j) {
    const bool axial = truth[j + 1].axes == 1;
    SCOPED_TRACE(::testing::Message() << 344.4 * truth[j + 1].k / (2 * kPi) << " Hz"
                                    << (axial ? " axial" : ""));
    EXPECT_LT(std::fabs(fine[j]), axial ? 3e-4 : 1.5e-2);
    const double order = axial ? std::log(std::fabs(errors[0][j] / errors[1][j])) / std::log(2.0)
                               : std::log(std::fabs(errors[1][j] / errors[2][j])) / std::log(1.5);
    EXPECT_GE(order, axial ? 3.5 : 1.8);
    char figure[96];
    std::snprintf(figure, sizeof figure, "%.1f Hz: %+.3f %% at 1/6 m, order %.2f",
                  344.4 * truth[j + 1].k / (2 * kPi), 100 * fine[j], order);
    RecordProperty("mode_" + std::to_string(j + 1), figure);
  }
}

// At 0.25 m (315 nodes): the float solve beside LAPACK's dsygvd in double on the same float
// matrices; the list rows, their texts and the saved shapes.
TEST_F(FemRoomSolves, ModesBesideDoublePrecisionAndTheirList) {
  BuildBox(kMeshes[1]);
  const int32_t n = FemModel->nodeCount;
  ASSERT_EQ(n, 315);
  ASSERT_EQ(AssembleFemGlobalMatrices(), 0);
  const size_t order = static_cast<size_t>(n);
  std::vector<double> k(order * order), m(order * order), w(order);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      k[size_t(j) * n + i] = RoomMatrices.kMatrix[i][j];
      m[size_t(j) * n + i] = RoomMatrices.mMatrix[i][j];
    }
  ASSERT_EQ(LAPACKE_dsygvd(LAPACK_COL_MAJOR, 1, 'N', 'L', n, k.data(), n, m.data(), n, w.data()), 0);
  ASSERT_EQ(SolveFemRoomModes(nullptr), 0);
  for (int32_t j = 1; j <= 20; ++j)
    EXPECT_NEAR(FemModel->nodeValues[j + 1] / w[size_t(j)], 1.0, 2e-5) << j;

  // No row for the static pressure: 86.1 Hz first; 172.2 Hz on two rows, as two modes share it.
  const auto rowHz = [](int r) { return ModeRowFrequency(FemModel->modeRows[r]); };
  EXPECT_NEAR(rowHz(0), 86.1, 0.2);
  int at172 = 0;
  for (int r = 0; r < 100 && ModeRowUsed(FemModel->modeRows[r]); ++r) {
    at172 += std::fabs(rowHz(r) - 172.2) < 1.0;
    if (r > 0) {
      EXPECT_GE(rowHz(r), rowHz(r - 1)) << r;
    }
  }
  EXPECT_EQ(at172, 2);
  // The text: the column, blanks to column 6, the frequency + 0.001 with three decimals.
  for (int r : {0, 1, 5}) {
    const int32_t column = ModeRowIndex(FemModel->modeRows[r]);
    ASSERT_GE(column, 0);
    const double hz =
        std::sqrt(std::fabs(double(FemModel->nodeValues[column + 1]))) * 344.4 / kv::kExactTwoPi;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%-6d%.3f    Hz", column, hz + 0.001);
    EXPECT_EQ(std::string(FieldText(FemModel->modeRows[r])), expected);
  }
  // Saved shapes are the listed columns, each +1 at its largest entry.
  for (int r : {0, 1, 19}) {
    const int32_t column = ModeRowIndex(FemModel->modeRows[r]);
    float largest = 0;
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(FemModel->savedShapes[r][i], RoomMatrices.modeShapes[i][column]) << r << "," << i;
      if (std::fabs(FemModel->savedShapes[r][i]) > std::fabs(largest)) largest = FemModel->savedShapes[r][i];
    }
    EXPECT_FLOAT_EQ(largest, 1.0f);
  }

  // 60 nodes: fewer distinct frequencies than nodes, then "***".
  BuildBox(kMeshes[0]);
  ASSERT_EQ(FemModel->nodeCount, 60);
  ASSERT_EQ(SolveFemRoomModes(nullptr), 0);
  int listed = 0;
  while (listed < 100 && ModeRowUsed(FemModel->modeRows[listed])) ++listed;
  EXPECT_GT(listed, 20);
  EXPECT_LT(listed, 60);
  for (int r = listed; r < 100; ++r) EXPECT_EQ(std::string(FieldText(FemModel->modeRows[r])), "***");
}

// The modal sum of the rigid box: G = sum psi(x) psi(x0) / (V eps (kn^2 - k^2)), 50 terms an
// axis, psi the product of cosines, eps the product of 1 (index 0) and 1/2.
double ModalSum(double k, const double x[3], const double x0[3]) {
  const double L[3] = {kLx, kLy, kLz};
  double c[3][50], c0[3][50];
  for (int a = 0; a < 3; ++a)
    for (int n = 0; n < 50; ++n) {
      c[a][n] = std::cos(n * kPi * x[a] / L[a]);
      c0[a][n] = std::cos(n * kPi * x0[a] / L[a]);
    }
  double sum = 0;
  for (int l = 0; l < 50; ++l)
    for (int m = 0; m < 50; ++m)
      for (int n = 0; n < 50; ++n) {
        const double kn2 = kPi * kPi * (std::pow(l / kLx, 2) + std::pow(m / kLy, 2) + std::pow(n / kLz, 2));
        const double eps = (l ? 0.5 : 1.0) * (m ? 0.5 : 1.0) * (n ? 0.5 : 1.0);
        sum += c[0][l] * c0[0][l] * c[1][m] * c0[1][m] * c[2][n] * c0[2][n] /
               (kLx * kLy * kLz * eps * (kn2 - k * k));
      }
  return sum;
}

TEST_F(FemRoomSolves, PressureFieldAgainstTheModalSum) {
  const double source[3] = {0.5, 0.5, 0.5}, mike[3] = {1.5, 1.0, 0.0};
  const struct {
    const char* text;
    double hz, limit;
  } rows[] = {{"30", 30, 0.005}, {"60", 60, 0.005}, {"100", 100, 0.02}, {"130", 130, 0.05}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const double truth = ModalSum(kv::kExactTwoPi * row.hz / 344.4, mike, source);
    double error[2] = {};
    for (int mesh = 1; mesh <= 2; ++mesh) {
      const Mesh& m = kMeshes[mesh];
      BuildBox(m);
      CopyFieldText(FemModel->speakerNodeTexts[0], std::to_string(NodeAt(m, 0.5, 0.5, 0.5)));
      CopyFieldText(FemModel->pressureFrequencyText, row.text);
      std::vector<std::string> titles;
      TraceFemSolveTitles(&titles);
      ASSERT_EQ(SolveFemPressureAtFrequency(), 0);
      TraceFemSolveTitles(nullptr);
      ASSERT_EQ(titles.size(), 7u);
      EXPECT_EQ(titles[0], "FEM 3D Solid Model, 1. Assembling");
      EXPECT_EQ(titles[3], "FEM 3D Solid Model, 4. Inverting H[][]");
      EXPECT_EQ(titles[5], "FEM 3D Solid Model, 6. Completed");
      EXPECT_EQ(FemModel->modelState, 2);
      const float peak = FemModel->peakPressure;
      const int32_t at = NodeAt(m, mike[0], mike[1], mike[2]);
      const double p = FemModel->nodeValues[at] / 36.0 * std::fabs(peak);
      error[mesh - 1] = std::fabs(p / truth - 1.0);
      // +-36 exactly at the first node of the peak, nothing beyond.
      int32_t first = -1;
      for (int32_t i = 0; i < FemModel->nodeCount; ++i) {
        EXPECT_LE(std::fabs(FemModel->nodeValues[i]), 36.0f);
        if (first < 0 && std::fabs(FemModel->nodeValues[i]) == 36.0f) first = i;
      }
      ASSERT_GE(first, 0);
      EXPECT_EQ(FemModel->nodeValues[first], peak > 0 ? 36.0f : -36.0f);
      char title[96];
      FormatFemPeakTitle(title, sizeof title, peak);
      EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinFemSolidModel)), title);
      EXPECT_EQ(titles[6], title);
    }
    EXPECT_LT(error[1], row.limit);
    EXPECT_GE(error[0] / error[1], 1.9);
    char figure[96];
    std::snprintf(figure, sizeof figure, "%.3f %% at 1/6 m, %.3f %% at 0.25 m, ratio %.2f",
                  100 * error[1], 100 * error[0], error[0] / error[1]);
    RecordProperty(std::string("pressure_") + row.text + "Hz", figure);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  char title[96];
  FormatFemPeakTitle(title, sizeof title, 0.2415f);
  EXPECT_STREQ(title, "FEM 3D Solid Model, Pmax = -12.34dB");
}

// A 4 x 3 x 2 box of 0.5 m bricks marked by clicks on the floor plan (two layers), then the
// steps of "Calculate Room Modes": reset, mesh, solve. Row 1 lists the (1,0,0) mode at 86.1 Hz,
// whose shape is cos(pi x / 2): +-1 on the one end wall, the opposite on the other. A node
// limit typed below the model's 60 nodes refuses the mesh, and nothing is solved.
TEST_F(FemRoomSolves, ModesOfABoxMarkedOnTheFloorPlan) {
  const plat::Hwnd plan = WindowHandle(kWinFemFloorPlan);
  ASSERT_NE(plan, nullptr);
  const plat::Rect outer = plat::GetWindowRect(plan);
  const plat::Rect client = plat::GetClientRect(plan);
  plat::MoveWindow(plan, 0, 0, 480 + outer.Width() - client.right, 400 + outer.Height() - client.bottom);
  plat::UpdateWindow(plan);
  for (const char* layer : {"0", "1"}) {
    CopyFieldText(FemModel->elementLayerText, layer);  // until the Mesh page sets it
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 4; ++c)
        plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft,
                          plat::MakeLParam(30 + 20 * c, 30 + 20 * (17 - r)));
  }
  for (char* t : {FemModel->elementSizeXText, FemModel->elementSizeYText, FemModel->elementSizeZText})
    CopyFieldText(t, 11, "0.5");
  std::vector<std::string> titles;
  std::vector<plat::Dc::TracedText> texts;
  TraceFemSolveTitles(&titles);
  plat::Dc::TraceTexts(&texts);
  ASSERT_EQ(CalculateFemRoomModes(nullptr), 0);
  plat::Dc::TraceTexts(nullptr);
  TraceFemSolveTitles(nullptr);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_EQ(FemModel->nodeCount, 60);
  EXPECT_EQ(titles, fem_test::FemModeSolveTitles());
  // The eigen-solve's time on the solid view, at (23, 23).
  const auto timing = std::find_if(texts.begin(), texts.end(), [](const plat::Dc::TracedText& t) {
    return t.text.rfind("Processing = ", 0) == 0;
  });
  ASSERT_NE(timing, texts.end());
  EXPECT_EQ(timing->cell.left, 23);
  EXPECT_EQ(timing->cell.top, 23);
  EXPECT_EQ(timing->text.substr(timing->text.size() - 4), " ms ");
  EXPECT_EQ(FemModel->modelState, 1);
  EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinFemSolidModel)), "FEM 3D Solid Model, 11. Done !");
  EXPECT_NEAR(ModeRowFrequency(FemModel->modeRows[0]), 86.1, 0.1);
  const int32_t column = ModeRowIndex(FemModel->modeRows[0]);
  float wall0 = 0, wall2 = 0;
  for (int32_t i = 0; i < 60; ++i) {
    const float x = RoomMatrices.nodeCoordinates[i][0];
    const float v = RoomMatrices.modeShapes[i][column];
    if (x == 0.0f) wall0 = v;
    if (x == 2.0f) wall2 = v;
    EXPECT_NEAR(std::fabs(v), std::fabs(std::cos(kPi * x / 2)), 2e-3) << i;
  }
  EXPECT_NEAR(std::fabs(wall0), 1.0, 1e-5);
  EXPECT_NEAR(wall2, -wall0, 2e-3);
  for (int32_t k = 0; k < 60; ++k) EXPECT_EQ(FemModel->savedShapes[0][k], RoomMatrices.modeShapes[k][column]);

  // With a page holding the mode list, its rows are the record's rows.
  static constexpr plat::ControlDef kListOnly[] = {
      {plat::ControlKind::ListBox, kFemModeList, "", 4, 4, 120, 200, 0}};
  plat::DialogTemplate page;
  page.name = "KvModeListProbe";
  page.width = 130;
  page.height = 210;
  page.controls = kListOnly;
  const plat::Hwnd probe = plat::CreateDialog(page, FrameWindow, [](plat::Hwnd w, plat::Message m,
                                                                    plat::WParam wp, plat::LParam lp) {
    return m == plat::Msg::InitDialog ? plat::LResult(1) : plat::DefWindowProc(w, m, wp, lp);
  });
  ASSERT_NE(probe, nullptr);
  ASSERT_EQ(SolveFemRoomModes(probe), 0);
  ASSERT_EQ(plat::ListGetCount(probe, kFemModeList), 100);
  for (int32_t r : {0, 1, 30, 99})
    EXPECT_EQ(plat::ListGetText(probe, kFemModeList, r), std::string(FieldText(FemModel->modeRows[r])));
  plat::DestroyWindow(probe);

  // The limit typed below the model: the mesh is refused with its message, nothing solved.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
  ASSERT_TRUE(plat::TypeText(WindowHandle(kWinSystemPreferences), kIdFemNodeLimitEdit, "59"));
  plat::PumpMessages();
  ASSERT_EQ(RoomNodeLimit, 59);
  plat::ClearMessageBoxRecord();
  FemModel->modelState = 10;
  EXPECT_EQ(CalculateFemRoomModes(nullptr), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "Number Of Nodes Is Greater Than Limit Set In Preferences Screen 60 > 59");
  EXPECT_EQ(FemModel->modelState, 10);
}

// Each refusal leaves the node values, the peak, the rows and the state as they were.
TEST_F(FemRoomSolves, RefusalsLeaveTheRecords) {
  const struct {
    const char* name;
    void (*arrange)();
    bool modes;  // the mode solve, else the pressure solve
    int32_t result;
    const char* message;
  } rows[] = {
      {"negative frequency", [] { CopyFieldText(FemModel->pressureFrequencyText, "-1"); }, false,
       1, "Pressure Frequency -1 Out Of Range (0-50000 Hz)"},
      {"speaker beyond the nodes", [] { CopyFieldText(FemModel->speakerNodeTexts[1], "60"); },
       false, 1, "Node 2 Assigned Incorrectly"},
      {"ninth slot not read", [] { CopyFieldText(FemModel->speakerNodeTexts[8], "600"); }, false,
       0, nullptr},
      {"no speaker", [] { CopyFieldText(FemModel->speakerNodeTexts[0], "*"); }, false, 1,
       "No Speaker Node Assigned"},
      {"size 0, pressure", [] { CopyFieldText(FemModel->elementSizeXText, "0"); }, false, 1,
       "Invert_J returned error"},
      {"size 0, modes", [] { CopyFieldText(FemModel->elementSizeXText, "0"); }, true, 1,
       "Invert_J returned error"},
      {"over the limit, pressure", [] { RoomNodeLimit = 59; }, false, 1, nullptr},
      {"over the limit, modes", [] { RoomNodeLimit = 59; }, true, 1, nullptr},
      {"window closed, pressure", [] { plat::DestroyWindow(WindowHandle(kWinFemSolidModel)); },
       false, 0, nullptr},
      {"window closed, modes", [] { plat::DestroyWindow(WindowHandle(kWinFemSolidModel)); }, true,
       0, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (WindowHandle(kWinFemSolidModel) == nullptr) {
      ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
    }
    RoomNodeLimit = 1350;
    BuildBox(kMeshes[0]);
    CopyFieldText(FemModel->speakerNodeTexts[0], "7");
    FemModel->modelState = 9;
    FemModel->peakPressure = 5.0f;
    for (float& v : FemModel->nodeValues) v = -999.0f;
    row.arrange();
    plat::ClearMessageBoxRecord();
    const bool solved = row.result == 0 && row.message == nullptr &&
                        WindowHandle(kWinFemSolidModel) != nullptr;
    EXPECT_EQ(row.modes ? SolveFemRoomModes(nullptr) : SolveFemPressureAtFrequency(), row.result);
    if (row.message == nullptr) {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    } else {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, row.message);
    }
    if (solved) {
      EXPECT_EQ(FemModel->modelState, 2);  // the ninth slot is not read
      continue;
    }
    EXPECT_EQ(FemModel->modelState, 9);
    EXPECT_EQ(FemModel->peakPressure, 5.0f);
    EXPECT_EQ(FemModel->nodeValues[3], -999.0f);
    EXPECT_EQ(std::string(FieldText(FemModel->modeRows[0])), "***");
  }
}

}  // namespace
}  // namespace kv::testing
