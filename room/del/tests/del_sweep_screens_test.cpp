// The DEL sweep and its plot in the started program with "Room/House DEL 3D" open: the duct
// (0.2 x 0.2 x 1.0 m) swept against the plane wave driven at its floor, the refusals, Abort
// held at point 100 with a brick sweep refused meanwhile and started afterwards, the windows'
// close and the reset ending a sweep, a changed slot, the plot's axis, labels and gain and
// volume line, and the "Room" preset swept end to end with the plot's pixels on the rows of the
// tests' own double-precision solve. Waits are on the loop for the worker's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/constants.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "platform/window_draws.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "room/del/del_presets.h"
#include "room/del/del_response_plot.h"
#include "room/del/del_room_modes.h"
#include "room/del/del_sweep.h"
#include "room/del/del_views.h"
#include "room/del/del_wedge_box.h"
#include "room/del/del_wedge_element.h"
#include "room/del/tests/del_sweep_support.h"
#include "room/del/tests/del_test_support.h"
#include "room/fem/tests/room_sweep_test_support.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_frequency_grid.h"
#include "room/fem/room_sweep.h"
#include "room/fem/tests/fem_window_support.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::del_sweep_screens_test {
namespace {

using del_test::Speakers;

constexpr int32_t kPlotW = 880, kPlotH = 440;
constexpr double kDuctArea = 0.04, kDuctLength = 1.0;
constexpr double kModelK = kv::kExactTwoPi * 0.0029036;  // k per Hz as the model takes it

bool WaitForSweepEnd() {
  return plat::uitest::PumpUntil([] { return !RoomSweepActive(); }, 120000);
}

std::vector<std::string> Shown() {
  return plat::ShownMessageTexts();
}

// The closed duct driven by a unit flux at each of its four floor nodes: p = 4 cos k(L - z) /
// (A k sin kL), so the top plane reads 4 / (A k sin kL).
double DuctTopLevel(double f) {
  const double k = kModelK * f;
  return 20.0 * std::log10(std::fabs(4.0 / (kDuctArea * k * std::sin(k * kDuctLength))));
}

class DelSweepScreens : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(
        testing::OpenRoomModelWindows(cmd::kRoomDel3d, kWinDelaunayFrequencyResponse));
    response_ = WindowHandle(kWinDelaunayFrequencyResponse);
    fem_test::SizeClientArea(response_, kPlotW, kPlotH);
    ASSERT_EQ(ChildClientSize[kWinDelaunayFrequencyResponse].width, kPlotW);
    savedCodes_[0] = RoomPlotRangeCodes[0];
    savedCodes_[1] = RoomPlotRangeCodes[1];
    RoomPlotRangeCodes[0] = 3;  // 10 Hz
    RoomPlotRangeCodes[1] = 0;  // 500 Hz
    FemInteriorFinish = 4;
    FemSourceMode[1] = kFemSourceFlat;
  }
  void TearDown() override {
    RoomSweepPointHook = nullptr;
    StopRoomSweepAndJoin();
    RoomPlotRangeCodes[0] = savedCodes_[0];
    RoomPlotRangeCodes[1] = savedCodes_[1];
    FemInteriorFinish = 0;
    FemSourceMode[0] = FemSourceMode[1] = 0;
    RoomNodeLimit = 100;
    StartedProgram::TearDown();
  }
  // A plan checked and meshed on the mesh window.
  static void MeshPlan(const std::vector<std::pair<int, int>>& plan, const char* x, const char* y,
                       const char* z, int32_t resolution) {
    ClearDelMeshCounts();
    DelModel->floorPointCount = int32_t(plan.size());
    for (size_t i = 0; i < plan.size(); ++i)
      DelModel->floorPoints[i] = {plan[i].first, plan[i].second, 0.0f, 0.0f};
    DelModel->modelState = 2;
    DelModel->meshResolution = resolution;
    CopyFieldText(DelModel->gridSizeXText, x);
    CopyFieldText(DelModel->gridSizeYText, y);
    CopyFieldText(DelModel->gridSizeZText, z);
    ASSERT_EQ(CheckFloorPlanBoundary(), 0);
    ASSERT_EQ(del_test::MeshOnMeshWindow(), 0);
    DelModel->modelState = 3;
  }
  // The duct: its floor's four nodes driven, the microphone at a top-plane node (plane 8).
  static void MeshDuct() {
    ASSERT_NO_FATAL_FAILURE(MeshPlan({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "0.2", "0.2", "0.125", 0));
    ASSERT_EQ(DelModel->nodeCount, 36);
    Speakers({"0", "1", "2", "3"});
    DelModel->mikeNode = 8 * 4 + 1;
  }
  std::vector<std::string> TextsAt(int32_t y) {
    const int32_t drop = plat::text_fit::TextCellDrop(SharedGdiObjects.FontHelv);
    std::vector<std::string> out;
    for (const auto& t : plat::text_fit::TextsOfPaint(response_))
      if (t.cell.top == y + drop) out.push_back(t.text);
    return out;
  }
  plat::Hwnd response_ = nullptr;
  int32_t savedCodes_[2] = {};
};

// Flat, "Future Use", the default absorption 0.001: from 10 to 150 Hz every point where
// |sin kL| > 0.2 lies within 0.1 dB of the plane wave.
TEST_F(DelSweepScreens, DuctTopPlaneFollowsThePlaneWave) {
  ASSERT_NO_FATAL_FAILURE(MeshDuct());
  DelModel->logScale = 1;
  DelModel->modelState = 3;
  ASSERT_EQ(StartDelSweep(nullptr), 0);
  EXPECT_TRUE(DelSweepRunning());
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_TRUE(Shown().empty());
  const RoomFrequencyGrid g = BuildRoomFrequencyGrid(3, 0, true, kPlotW, RoomRangeTable::Wedge);
  EXPECT_NEAR(g.frequency[749], 500.0f, 2.0f);
  int checked = 0;
  double worst = 0.0;
  for (int i = 0; i < 750; ++i) {
    const double f = g.frequency[size_t(i)];
    if (f > 150.0 || std::fabs(std::sin(kModelK * f * kDuctLength)) <= 0.2) continue;
    const double err = DelResponseCurves[0][i] - DuctTopLevel(f);
    worst = std::max(worst, std::fabs(err));
    ++checked;
    EXPECT_NEAR(err, 0.0, 0.1) << f << " Hz";
    EXPECT_EQ(DelModel->responseCurve[i], DelResponseCurves[0][i]);
  }
  EXPECT_GT(checked, 300);
  std::printf("duct: %d points, worst %.3f dB\n", checked, worst);
  for (int k = 0; k <= 7; ++k) EXPECT_EQ(DelResponseCurves[k][kFemCurveAxisWord], 1.0f) << k;
  EXPECT_EQ(DelModel->modelState, 4);
  char title[160];
  std::snprintf(title, sizeof title,
                "Delaunay 3D Frequency Response, Fr = %.2f Hz, SPL = %.2f dB, Proc = ",
                double(g.frequency[749]), double(DelResponseCurves[0][749]));
  EXPECT_EQ(plat::GetWindowText(response_).rfind(title, 0), 0u) << plat::GetWindowText(response_);
  // The field of the last point on +-1, and the picture's column 0 the same values.
  float largest = 0.0f;
  for (int i = 0; i < 36; ++i) {
    largest = std::max(largest, std::fabs(DelModel->nodeValues[i]));
    EXPECT_EQ(RoomMatrices.modeShapes[i][0], DelModel->nodeValues[i]) << i;
  }
  EXPECT_FLOAT_EQ(largest, 1.0f);
  EXPECT_EQ(DelSelectedMode, 0);
  // Slots 1-4 have their curves; 5 and 6-9 none.
  EXPECT_NE(DelResponseCurves[4][100], 0.0f);
  EXPECT_EQ(DelResponseCurves[5][100], 0.0f);
  EXPECT_EQ(DelResponseCurves[9][100], 0.0f);
}

// Bad input: its message, no worker, the curves, their axis tags and the record as they were.
TEST_F(DelSweepScreens, RefusalsStartNothing) {
  struct Case {
    const char* name;
    void (*set)();
    const char* text;  // null: refused without a message
  };
  const Case cases[] = {
      {"slot 1 beyond the nodes", [] { CopyFieldText(DelModel->speakerNodeTexts[0], "36"); },
       "Node 1 Assigned Incorrectly AA"},
      {"slot 4 antiphase beyond the nodes",
       [] { CopyFieldText(DelModel->speakerNodeTexts[3], "-36"); }, "Node 4 Assigned Incorrectly"},
      {"microphone beyond the nodes", [] { DelModel->mikeNode = 36; }, kFemMikeNodeText},
      {"microphone below 0", [] { DelModel->mikeNode = -1; }, kFemMikeNodeText},
      {"My Enclosure with three slots",
       [] {
         FemSourceMode[1] = kFemSourceMyEnclosure;
         SetDriverText(*CurrentDriverRecord, kFieldRearQb, "10");
         CopyFieldText(DelModel->speakerNodeTexts[3], "*");
       },
       "ONLY 4 Or 9 Nodes Allowed"},
      {"My Enclosure with slots 1-3 and 5",
       [] {
         FemSourceMode[1] = kFemSourceMyEnclosure;
         SetDriverText(*CurrentDriverRecord, kFieldRearQb, "10");
         CopyFieldText(DelModel->speakerNodeTexts[2], "*");
         CopyFieldText(DelModel->speakerNodeTexts[4], "7");
       },
       "ONLY 4 Or 9 Nodes Allowed"},
      {"a grid size of 0", [] { CopyFieldText(DelModel->gridSizeZText, "0"); }, kDelGridInvalid},
      {"over the node limit", [] { RoomNodeLimit = 20; }, nullptr},
      {"the response window closed",
       [] { plat::DestroyWindow(WindowHandle(kWinDelaunayFrequencyResponse)); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!IsOpen(kWinDelaunayFrequencyResponse)) {
      ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomDel3d));
      plat::PumpMessages();
    }
    RoomNodeLimit = 1350;
    ASSERT_NO_FATAL_FAILURE(MeshDuct());
    FemSourceMode[1] = kFemSourceFlat;
    for (int k = 0; k < kFemCurveBuffers; ++k) std::fill_n(DelResponseCurves[k], 758, 7.0f);
    std::fill_n(DelModel->responseCurve, 750, 7.0f);
    c.set();
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(StartDelSweep(nullptr), 1);
    EXPECT_FALSE(RoomSweepActive());
    if (c.text != nullptr)
      EXPECT_EQ(Shown(), std::vector<std::string>{c.text});
    else
      EXPECT_TRUE(Shown().empty());
    for (int k = 0; k < kFemCurveBuffers; ++k) {
      EXPECT_EQ(DelResponseCurves[k][100], 7.0f) << k;
      EXPECT_EQ(DelResponseCurves[k][kFemCurveAxisWord], 7.0f) << k;
    }
    EXPECT_EQ(DelModel->responseCurve[100], 7.0f);
    EXPECT_EQ(DelModel->modelState, 3);
  }
}

// Abort while point 100 is being stored: points 0..100 are in, the rest keep their values; the
// page's controls but Abort disabled meanwhile; a second start, a brick sweep, the modes, the
// mesher and the wedge box all refused while it runs; one worker joined; then a brick sweep
// starts and runs to its end.
TEST_F(DelSweepScreens, AbortAtAPointKeepsThePointsDoneAndFreesTheWorker) {
  ASSERT_NO_FATAL_FAILURE(MeshDuct());

  std::fill_n(DelResponseCurves[0], 750, 999.0f);
  del_sweep_support::HeldSweep held(100);
  const plat::Hwnd pageWindow =
      room_sweep_test::MakeResponsePageStub(FrameWindow, 2545, "My Enclosure", kFemSweepAbortId);
  ASSERT_NE(pageWindow, nullptr);
  ASSERT_EQ(StartDelSweep(pageWindow), 0);
  EXPECT_EQ(StartDelSweep(pageWindow), 1);  // a second start while one runs is ignored
  // So is the brick model's, or any other, on the one worker.
  EXPECT_EQ(StartFemSweep(nullptr), 1);
  RoomSweepModel other;
  other.solve = [](int32_t, RoomSweepPoint&) { return true; };
  EXPECT_FALSE(StartRoomSweep(other, 1));
  for (int id : {2575, 2513, 2545})
    EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(pageWindow, id))) << id;
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(pageWindow, kFemSweepAbortId)));
  held.WaitHeld();
  // A menu command is dropped meanwhile: the image method's would close the DEL windows.
  plat::ChooseMenuItem(FrameWindow, cmd::kRoomImageMethod);
  plat::PumpMessages();
  EXPECT_TRUE(IsOpen(kWinDelaunayFrequencyResponse));
  EXPECT_FALSE(IsOpen(kWinImageMethodAnalyser));
  // What would write the matrices the worker reads, or the model it stores into, waits.
  EXPECT_EQ(ComputeDelRoomModes(nullptr), 1);
  EXPECT_EQ(MeshFloorPlanDelaunay(nullptr), 1);
  EXPECT_EQ(SolveWedgeFemResponse(0).r, -1.0f);
  EXPECT_EQ(DelModel->nodeCount, 36);
  AbortDelSweep();
  held.Release();
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_EQ(Shown(), std::vector<std::string>{kFemProcessAbortedText});
  for (int i = 0; i <= 100; ++i) ASSERT_NE(DelResponseCurves[0][i], 999.0f) << i;
  for (int i = 101; i < 750; ++i) ASSERT_EQ(DelResponseCurves[0][i], 999.0f) << i;
  EXPECT_FALSE(RoomSweep.thread.joinable());
  EXPECT_FALSE(DelSweepRunning());
  for (int id : {2575, 2513, 2545})
    EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(pageWindow, id))) << id;
  plat::DestroyWindow(pageWindow);

  // The brick model's duct, swept on the worker now free.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinFemFrequencyResponse));
  InitRoomModelDefaults(0, 0);
  for (int r = 0; r <= 9; ++r) FemModel->planMarks[0][r][0] = kGridOccupied;
  for (auto* t : {FemModel->elementSizeXText, FemModel->elementSizeYText,
                  FemModel->elementSizeZText})
    CopyFieldText(t, 11, "0.1");
  CopyFieldText(FemModel->speakerNodeTexts[0], 11, "0");
  for (int k = 1; k < 9; ++k) CopyFieldText(FemModel->speakerNodeTexts[k], 11, "*");
  FemModel->mikeNode = 1;
  plat::ClearMessageBoxRecord();
  std::fill_n(FemResponseCurves[0], 750, 999.0f);
  ASSERT_EQ(StartFemSweep(nullptr), 0);
  EXPECT_FALSE(DelSweepRunning());  // the worker is the brick model's now
  AbortDelSweep();                  // and the DEL page's Abort leaves it be
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_TRUE(Shown().empty());
  for (int i = 0; i < 750; ++i) ASSERT_NE(FemResponseCurves[0][i], 999.0f) << i;
}

// Closing the response window, or the reset of the model, ends a sweep at once.
TEST_F(DelSweepScreens, ClosingTheWindowOrResettingStopsTheSweep) {
  ASSERT_NO_FATAL_FAILURE(MeshDuct());
  ASSERT_EQ(StartDelSweep(nullptr), 0);
  plat::DestroyWindow(response_);
  EXPECT_FALSE(RoomSweepActive());
  EXPECT_FALSE(RoomSweep.thread.joinable());
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomDel3d));
  plat::PumpMessages();
  ASSERT_EQ(StartDelSweep(nullptr), 0);
  ResetDelModel(nullptr);
  EXPECT_FALSE(RoomSweepActive());
  EXPECT_TRUE(Shown().empty());
}

// The first point is shown an interval after the start, later ones at most every interval; a
// worker that stands still (here held after point 100) sends no more messages, and the point
// kept back is shown by the sweep's timer: the title and both pictures come to point 100, and
// nothing is drawn again until the worker goes on.
TEST_F(DelSweepScreens, APointKeptBackIsShownWhileTheWorkerStands) {
  ASSERT_NO_FATAL_FAILURE(MeshDuct());
  const plat::Hwnd modes = WindowHandle(kWinDelaunayModes);
  ASSERT_NE(modes, nullptr);
  DelModel->logScale = 1;
  const RoomFrequencyGrid g = BuildRoomFrequencyGrid(3, 0, true, kPlotW, RoomRangeTable::Wedge);
  char title[96];
  std::snprintf(title, sizeof title, "Delaunay 3D Frequency Response, Fr = %.2f Hz, SPL = ",
                double(g.frequency[100]));
  plat::PumpMessages();
  del_sweep_support::HeldSweep held(100);
  ASSERT_EQ(StartDelSweep(nullptr), 0);
  held.WaitHeld();
  ASSERT_TRUE(plat::uitest::PumpUntil(
      [&] { return plat::GetWindowText(response_).rfind(title, 0) == 0; }, 60000))
      << plat::GetWindowText(response_);
  plat::PumpMessages();  // the paints
  const int32_t responseDraws = plat::DrawCount(response_), modesDraws = plat::DrawCount(modes);
  EXPECT_EQ(DelModel->nodeValues[0], RoomMatrices.modeShapes[0][0]);
  plat::PumpMessages();
  EXPECT_EQ(plat::DrawCount(response_), responseDraws) << "nothing more while the worker stands";
  EXPECT_EQ(plat::DrawCount(modes), modesDraws);
  held.Release();
  ASSERT_TRUE(WaitForSweepEnd());
  plat::PumpMessages();
  EXPECT_GT(plat::DrawCount(response_), responseDraws) << "the last point";
  EXPECT_GT(plat::DrawCount(modes), modesDraws);
  EXPECT_EQ(plat::GetWindowText(response_).find(title), std::string::npos);
}

// A slot moved from node 5 to node 6 between two sweeps: the second drives 6 and not 5.
TEST_F(DelSweepScreens, AMovedSlotLeavesItsOldNodeUndriven) {
  ASSERT_NO_FATAL_FAILURE(MeshDuct());
  Speakers({"5"});
  ASSERT_EQ(StartDelSweep(nullptr), 0);
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_NE(RoomMatrices.complexSource[5].re, 0.0f);
  const float first = DelResponseCurves[1][300];
  Speakers({"6"});
  ASSERT_EQ(StartDelSweep(nullptr), 0);
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_EQ(RoomMatrices.complexSource[5].re, 0.0f);
  EXPECT_EQ(RoomMatrices.complexSource[5].im, 0.0f);
  EXPECT_NE(RoomMatrices.complexSource[6].re, 0.0f);
  EXPECT_NE(DelResponseCurves[1][300], first);  // slot 1's curve is node 6's now
  EXPECT_TRUE(Shown().empty());
}

// Codes 0/0 on a log axis: 1 to 500 Hz here (1 to 200 Hz in the brick plot), labelled as the
// brick plot labels (500 gets a line, no label); the grid it writes is the builder's.
TEST_F(DelSweepScreens, PlotAxisLabelsAndGrid) {
  RoomPlotRangeCodes[0] = 0;
  RoomPlotRangeCodes[1] = 0;
  DelModel->logScale = 1;
  EXPECT_EQ(TextsAt(kPlotH - 15),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "8", "10", "20", "30", "40",
                                      "60", "80", "100", "200", "300", "400", "Hz", "dB"}));
  const RoomFrequencyGrid g = BuildRoomFrequencyGrid(0, 0, true, kPlotW, RoomRangeTable::Wedge);
  for (int i = 0; i < 750; i += 107) {
    EXPECT_EQ(FrequencyGrid[i], g.frequency[size_t(i)]);
    EXPECT_EQ(FrequencyGridColumns[i], g.column[size_t(i)]);
    // start (stop / start)^((i + 1) / 750), the running position's float steps aside.
    EXPECT_NEAR(g.frequency[size_t(i)] / std::pow(500.0, (i + 1) / 750.0), 1.0, 2e-3) << i;
  }
  EXPECT_NEAR(RoomRangeStopHz(0, RoomRangeTable::Brick), 200.0, 0.0);
  struct Codes {
    int32_t code;
    double start, stop;
  };
  for (const Codes& c : {Codes{0, 1, 500}, Codes{3, 10, 5000}, Codes{7, 200, 100000},
                         Codes{9, 200, 100000}}) {
    EXPECT_EQ(RoomRangeStartHz(c.code, RoomRangeTable::Wedge), c.start) << c.code;
    EXPECT_EQ(RoomRangeStopHz(c.code, RoomRangeTable::Wedge), c.stop) << c.code;
  }
  // Linear: 0 .. 499 Hz, the nine labels "%.0f" of 49.9 j.
  DelModel->logScale = 0;
  std::vector<std::string> linear;
  for (int j = 1; j <= 9; ++j) {
    char t[16];
    std::snprintf(t, sizeof t, "%.0f", 49.9 * j);
    linear.push_back(t);
  }
  linear.push_back("Hz");
  linear.push_back("dB");
  EXPECT_EQ(TextsAt(kPlotH - 15), linear);
}

// The volume: two triangles of 4 x 3 m (plan units of 0.02 m at a grid of 0.2 m) under eight
// layers of 0.25 m give 24 m^3, 24000.00 litres in "My Enclosure".
TEST_F(DelSweepScreens, GainAndVolumeLine) {
  ClearDelMeshCounts();
  CopyFieldText(DelModel->gridSizeXText, "0.2");
  CopyFieldText(DelModel->gridSizeYText, "0.2");
  CopyFieldText(DelModel->gridSizeZText, "0.25");
  const float corners[2][3][2] = {{{0, 0}, {200, 0}, {200, 150}}, {{0, 0}, {200, 150}, {0, 150}}};
  for (int t = 0; t < 2; ++t)
    for (int v = 0; v < 3; ++v) {
      DelMesh.wedges[0][t].corner[v].x = corners[t][v][0];
      DelMesh.wedges[0][t].corner[v].y = corners[t][v][1];
    }
  DelMesh.state.triangleCount = 2;
  DelModel->gainDb = 0.0f;
  auto gainLine = [this] {
    for (const auto& t : plat::text_fit::TextsOfPaint(response_))
      if (t.text.rfind("Gain=", 0) == 0) return t.text;
    return std::string();
  };
  EXPECT_EQ(gainLine(), "Gain=0.0dB,    Volume = 24.000 m^3");
  FemSourceMode[1] = kFemSourceMyEnclosure;
  EXPECT_EQ(gainLine(), "Gain=0.0dB,    Volume = 24000.00 Lt");
  std::vector<std::string> legend;
  for (const auto& t : plat::text_fit::TextsOfPaint(response_))
    if (t.cell.left == kPlotW - 85) legend.push_back(t.text);
  EXPECT_EQ(legend, (std::vector<std::string>{"Imag", "Real", "Imag Vb"}));
  ClearDelMeshCounts();
}

// A meshed plan of any shape: the volume is its polygon's shoelace area times 8 dz.
TEST_F(DelSweepScreens, VolumeIsTheShoelaceAreaTimesEightLayers) {
  const std::vector<std::pair<int, int>> plan = {{0, 0}, {12, 0}, {15, 7}, {6, 12}, {0, 8}};
  ASSERT_NO_FATAL_FAILURE(MeshPlan(plan, "0.3", "0.2", "0.15", 1));
  long long area2 = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const auto& a = plan[i];
    const auto& b = plan[(i + 1) % plan.size()];
    area2 += (long long)a.first * b.second - (long long)b.first * a.second;
  }
  const double truth = 0.5 * double(area2) * 0.3 * 0.2 * 8.0 * 0.15;
  EXPECT_NEAR(DelMeshVolume(0.3, 0.2, 0.15) / truth, 1.0, 1e-4);
}

// End to end: the "Room" preset checked and meshed, a sweep of 50 .. 500 Hz started and its
// progress titles seen, Abort at point 150; the plot's blue curve at three frequencies on the
// rows of the tests' own double-precision solve of the same mesh.
TEST_F(DelSweepScreens, RoomPresetSweptIntoThePlotAndAborted) {
  SelectDelLoadModel(3);
  ASSERT_EQ(CheckFloorPlanBoundary(), 0);
  {
    const plat::Hwnd mesh = WindowHandle(kWinDelaunayFloorMesh);
    plat::Dc* dc = plat::GetDc(mesh);
    ASSERT_EQ(MeshFloorPlanDelaunay(dc), 0);
    plat::ReleaseDc(mesh, dc);
  }
  const int32_t n = DelModel->nodeCount;
  ASSERT_GT(n, 36);
  Speakers({"0"});
  DelModel->mikeNode = n - 1;
  DelModel->logScale = 1;
  FemInteriorFinish = 1;
  RoomPlotRangeCodes[0] = 5;  // 50 Hz
  RoomPlotRangeCodes[1] = 0;  // 500 Hz
  for (int k = 0; k < kFemCurveBuffers; ++k) std::fill_n(DelResponseCurves[k], 750, -500.0f);

  del_sweep_support::HeldSweep held(150);
  ASSERT_EQ(StartDelSweep(nullptr), 0);
  std::vector<std::string> titles;
  ASSERT_TRUE(plat::uitest::PumpUntil([&] {
    const std::string t = plat::GetWindowText(response_);
    if (titles.empty() || titles.back() != t) titles.push_back(t);
    // A point kept back while the worker stands is shown by the sweep's timer.
    return held.Held() && titles.size() >= 2;
  }, 120000));
  AbortDelSweep();
  held.Release();
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_EQ(Shown(), std::vector<std::string>{kFemProcessAbortedText});
  EXPECT_GE(titles.size(), 2u);
  EXPECT_NE(titles.back().find("Delaunay 3D Frequency Response, Fr = "), std::string::npos);
  for (int i = 151; i < 750; ++i) ASSERT_EQ(DelResponseCurves[0][i], -500.0f) << i;

  // The same mesh solved here: finish 1 (a 0.03, b 0.005), absorption 0.001, slot 1 at node 0.
  ASSERT_EQ(AssembleDelGlobalMatrices(), 0);  // the element tables as the sweep had them
  const del_sweep_support::Matrices exact =
      del_sweep_support::AssembleExact(n, DelModel->elementCount);
  const std::vector<double> absorption(size_t(n), 0.001);
  plat::UpdateWindow(response_);
  const plat::Image image = plat::CaptureClientArea(response_);
  const FemPlotGeometry geometry = FemPlotGeometryOf(kPlotW, kPlotH);
  const RoomFrequencyGrid g = BuildRoomFrequencyGrid(5, 0, true, kPlotW, RoomRangeTable::Wedge);
  int checked = 0;
  for (int j = 10; j <= 150 && checked < 3; j += 45) {
    const double f = g.frequency[size_t(j)], omega = kv::kExactTwoPi * f;
    std::vector<std::complex<double>> source(size_t(n), 0.0);
    source[0] = 1.0;
    const auto p = del_sweep_support::SolveExact(exact, f, {0.03, 0.005 / omega, &absorption},
                                                 source);
    ASSERT_EQ(p.size(), size_t(n));
    const double level = 10.0 * std::log10(std::norm(p[size_t(n - 1)]) + 1e-10);
    EXPECT_NEAR(DelResponseCurves[0][j], level, 0.05) << f << " Hz";
    const double y = geometry.base - (geometry.step / 5.0) * level;  // C 90, R 5
    ASSERT_GT(y, 21.0) << f;
    ASSERT_LT(y, kPlotH - 23.0) << f;
    room_sweep_test::ExpectCurvePenNear(image, FemCurveX(geometry, j), y, f);
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

}  // namespace
}  // namespace kv::del_sweep_screens_test
