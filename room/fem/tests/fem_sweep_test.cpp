// The brick model's frequency sweep in its worker, as "Room/Car FEM 3D" opens the model: a duct
// one element wide against the plane-wave solution, a point against a double-precision solve
// of the same matrices, the field's sign rule, the drives with their delays, the source modes'
// data read at the sweep's own frequency, the refusals, Abort at a chosen point, a worker done
// before its start has made its receiver, the program's close during a sweep, and the plot's
// picture end to end. Waits are on the loop for the worker's messages, never on the clock.
#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <lapacke.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "app/testing/close_during_run.h"  // the exit question and TeardownDone
#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/constants.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_enclosure_solve.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_model_clear.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_frequency_grid.h"
#include "room/fem/room_sweep.h"
#include "room/fem/tests/fem_test_support.h"
#include "room/fem/tests/room_sweep_test_support.h"
#include "room/fem/tests/fem_window_support.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::fem_sweep_test {
namespace {

constexpr double kDuctArea = 0.01, kDuctLength = 1.0;
constexpr double kModelK = kv::kExactTwoPi / 344.4;  // k per Hz as the model takes it

// Pumps until the sweep has been joined (its end is a posted message).
bool WaitForSweepEnd() {
  return plat::uitest::PumpUntil([] { return !RoomSweepActive(); }, 60000);
}

class FemSweep : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemSolidModel));
    response_ = WindowHandle(kWinFemFrequencyResponse);
    fem_test::SizeClientArea(response_, 880, 440);
    savedCodes_[0] = RoomPlotRangeCodes[0];
    savedCodes_[1] = RoomPlotRangeCodes[1];
    FemInteriorFinish = 4;
    FemSourceMode[0] = kFemSourceFlat;
  }
  void TearDown() override {
    RoomSweepPointHook = nullptr;
    RoomPlotRangeCodes[0] = savedCodes_[0];
    RoomPlotRangeCodes[1] = savedCodes_[1];
    FemInteriorFinish = 0;
    FemSourceMode[0] = 0;
    RoomNodeLimit = 100;
    StartedProgram::TearDown();
  }

  // The duct: one brick across, ten along y, one high, of 0.1 m; speakers at the four nodes
  // of the front face (y = 0), the microphone at a node of the far face.
  void BuildDuct() {
    InitRoomModelDefaults(0, 0);
    fem_test::MarkBlock(0, 0, 0, 9, 0, 0);
    for (auto* t : {FemModel->elementSizeXText, FemModel->elementSizeYText,
                    FemModel->elementSizeZText})
      CopyFieldText(t, 11, "0.1");
    ASSERT_EQ(BuildFemMesh(), 0);
    ASSERT_EQ(FemModel->nodeCount, 44);
    const int front[4] = {FemModel->nodeGrid[0][0][0], FemModel->nodeGrid[0][0][1],
                          FemModel->nodeGrid[1][0][0], FemModel->nodeGrid[1][0][1]};
    for (int k = 0; k < 9; ++k) {
      char text[11];
      std::snprintf(text, sizeof text, "%d", front[k % 4]);
      CopyFieldText(FemModel->speakerNodeTexts[k], 11, k < 4 ? text : "*");
    }
    FemModel->mikeNode = FemModel->nodeGrid[1][10][1];
    far_ = FemModel->mikeNode;
  }
  plat::Hwnd response_ = nullptr;
  int32_t savedCodes_[2] = {};
  int32_t far_ = 0;
};

double DuctFarLevel(double f) {
  const double k = kModelK * f;
  return 20.0 * std::log10(std::fabs(4.0 / (kDuctArea * k * std::sin(k * kDuctLength))));
}

// The duct's weak form: A (p'' + k^2 p) = 0 with the four unit drives of the front face as the
// flux -A p'(0) = 4 and a rigid far end, p'(L) = 0, so p = C cos k(L - x) with
// C k A sin kL = 4: the far face's pressure is 4 / (A k sin kL). The sweep runs 10 to 200 Hz
// on a log axis; every point from 10 to 160 Hz where |sin kL| > 0.2 lies on it within 0.1 dB.
TEST_F(FemSweep, DuctFarFaceFollowsThePlaneWave) {
  ASSERT_NO_FATAL_FAILURE(BuildDuct());
  RoomPlotRangeCodes[0] = 3;
  RoomPlotRangeCodes[1] = 0;
  FemModel->logScale = 1;
  ASSERT_EQ(StartFemSweep(nullptr), 0);
  EXPECT_TRUE(RoomSweepActive());
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const RoomFrequencyGrid g = BuildRoomFrequencyGrid(3, 0, true, 880);
  int checked = 0;
  double worst = 0.0;
  for (int i = 0; i < 750; ++i) {
    const double f = g.frequency[i];
    if (f > 160.0 || std::fabs(std::sin(kModelK * f * kDuctLength)) <= 0.2) continue;
    const double err = FemResponseCurves[0][i] - DuctFarLevel(f);
    worst = std::max(worst, std::fabs(err));
    ++checked;
    EXPECT_NEAR(err, 0.0, 0.1) << f << " Hz";
    EXPECT_EQ(FemModel->responseCurve[i], FemResponseCurves[0][i]);
  }
  EXPECT_GT(checked, 400);
  std::printf("duct: %d points, worst %.3f dB\n", checked, worst);
  EXPECT_EQ(FemResponseCurves[0][kFemCurveAxisWord], 1.0f);
  EXPECT_EQ(FemModel->modelState, 2);
  // The last point's title, and the field of the last point on +-48.
  char title[160];
  std::snprintf(title, sizeof title, "FEM Frequency Response, Fr = %.2f Hz, SPL = %.2f dB, Proc = ",
                double(g.frequency[749]), double(FemResponseCurves[0][749]));
  EXPECT_EQ(plat::GetWindowText(response_).rfind(title, 0), 0u) << plat::GetWindowText(response_);
  float largest = 0.0f;
  for (int i = 0; i < 44; ++i) largest = std::max(largest, std::fabs(FemModel->nodeValues[i]));
  EXPECT_FLOAT_EQ(largest, 48.0f);
  // The speaker slots' buffers (slot 1's front node), none beyond the four present.
  EXPECT_NE(FemResponseCurves[1][100], 0.0f);
  EXPECT_EQ(FemResponseCurves[5][100], 0.0f);
}

// "My Enclosure" on the duct (Qb 1000, damping beta K + 1e-5 M): the four front nodes summed
// with weight 1/16 give X = -omega rho (sum Re p) / 16; with p = (4 / (A k sin kL)) cos k(L - x)
// at x = 0 the reactance 0.001 X reads (rho c / A) cot kL in kohm. Buffer 8 is 1 / (omega C).
// The mesh's error grows as (kh)^2: 0.74 % at 160 Hz (kh = 0.29).
TEST_F(FemSweep, DuctAsABoxGivesItsImpedance) {
  ASSERT_NO_FATAL_FAILURE(BuildDuct());
  ASSERT_NE(CurrentDriverRecord, nullptr);
  SetDriverText(*CurrentDriverRecord, kFieldRearQb, "1000");
  FemSourceMode[0] = kFemSourceMyEnclosure;
  RoomPlotRangeCodes[0] = 3;
  RoomPlotRangeCodes[1] = 0;
  FemModel->logScale = 0;
  for (int k = 0; k < kFemCurveBuffers; ++k) std::fill_n(FemResponseCurves[k], 750, -5.0f);
  ASSERT_EQ(StartFemSweep(nullptr), 0);
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const RoomFrequencyGrid g = BuildRoomFrequencyGrid(3, 0, false, 880);
  const double volume = 0.01 * 1.0;
  int checked = 0;
  for (int i = 0; i < 750; ++i) {
    const double f = g.frequency[i];
    const double k = kModelK * f, omega = kv::kExactTwoPi * f;
    if (f < 10.0 || f > 160.0 || std::fabs(std::sin(k)) <= 0.2) continue;
    const double truth = 1.18 * 344.4 / kDuctArea * std::cos(k) / std::sin(k);
    EXPECT_NEAR(1000.0 * FemResponseCurves[6][i] / truth, 1.0, 0.0075) << f << " Hz";
    EXPECT_NEAR(FemResponseCurves[8][i] / (0.001 / (omega * volume / (1.18 * 344.0 * 344.0))), 1.0,
                1e-4);
    ++checked;
  }
  EXPECT_GT(checked, 300);
  EXPECT_EQ(FemResponseCurves[1][10], -5.0f);  // the speakers' buffers are not written
  EXPECT_EQ(FemResponseCurves[0][10], -5.0f);
  EXPECT_EQ(FemResponseCurves[0][kFemCurveAxisWord], 0.0f);
  EXPECT_NE(plat::GetWindowText(response_).find(", Re = "), std::string::npos);
}

// The field's sign rule told without the angle: against atan2(im, x) < 0 itself over every
// pair of ordinary, tiny, huge, signed-zero, infinite and NaN parts, and the cases that decide
// it: a phase that rounds to -0 (not below 0) and -0 on the negative real axis (-pi).
TEST(FemSweepField, PhaseSignFollowsTheAngle) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const float parts[] = {-inf,    -1e30f, -3.0f,  -1.0f, -1e-9f, -1e-20f, -1e-38f, -1e-45f, -0.0f,
                         0.0f,    1e-45f, 1e-38f, 1e-20f, 1e-9f, 1.0f,    3.0f,    1e30f,   inf,
                         nan};
  for (const float im : parts)
    for (const float x : parts)
      EXPECT_EQ(FemPhaseBelowZero(im, x), std::atan2(im, x) < 0.0f) << im << " " << x;
  EXPECT_TRUE(FemPhaseBelowZero(-1.0f, 1.0f));
  EXPECT_FALSE(FemPhaseBelowZero(1.0f, -1.0f));
  EXPECT_TRUE(FemPhaseBelowZero(-0.0f, -1.0f));
  EXPECT_FALSE(FemPhaseBelowZero(-0.0f, 1.0f));
  EXPECT_FALSE(FemPhaseBelowZero(-1e-40f, 1e30f));
  EXPECT_FALSE(FemPhaseBelowZero(-1.0f, inf));
}

TEST_F(FemSweep, DelayedAndAntiphaseDrives) {
  FemSpeakerSlots slots{};
  for (int k = 0; k < 9; ++k) slots.node[k] = kFemNoSpeaker;
  slots.node[0] = 0;
  slots.sign[0] = 1.0f;
  slots.node[1] = 7;
  slots.sign[1] = -1.0f;
  slots.count = 2;
  const float delays[9] = {1.0f, 1.0f};
  const float omega = kv::kExactTwoPiF * 250.0f;
  SetFemComplexDrive(slots, FemComplexDrive{omega, delays}, 8);
  const double phase = kv::kExactTwoPi * 250.0 * 0.001;  // pi / 2
  EXPECT_NEAR(RoomMatrices.complexSource[0].re, std::cos(phase), 1e-5);
  EXPECT_NEAR(RoomMatrices.complexSource[0].im, -1.0, 1e-5);
  EXPECT_NEAR(RoomMatrices.complexSource[7].im, 1.0, 1e-5);
  EXPECT_EQ(RoomMatrices.complexSource[3].re, 0.0f);
}

// The transfer and driver curves are read at the sweep's frequency on their own grids, linear
// in log f; outside their span the level is -120 dB.
TEST_F(FemSweep, CurvesOnOtherGridsAreReadAtTheSweepFrequency) {
  FemSweepCurve curve;
  for (double f = 20.0; f <= 2000.0; f *= 1.5) {
    curve.frequency.push_back(float(f));
    curve.value.push_back({float(std::log(f)), float(-2.0 * std::log(f))});
  }
  ComplexPair v{};
  for (float f : {20.0f, 37.0f, 333.3f, curve.frequency.back()}) {
    ASSERT_TRUE(InterpolateFemSweepCurve(curve, f, v)) << f;
    EXPECT_NEAR(v.re, std::log(f), 1e-4) << f;
    EXPECT_NEAR(v.im, -2.0 * std::log(f), 2e-4) << f;
  }
  EXPECT_FALSE(InterpolateFemSweepCurve(curve, 19.9f, v));
  EXPECT_FALSE(InterpolateFemSweepCurve(curve, 2100.0f, v));
  EXPECT_FALSE(InterpolateFemSweepCurve(FemSweepCurve{}, 100.0f, v));
}

// One point of each source mode beside the same system solved in double precision.
TEST_F(FemSweep, PointsMatchADoublePrecisionSolve) {
  InitRoomModelDefaults(0, 0);
  fem_test::MarkBlock(0, 1, 0, 1, 0, 2);
  for (auto* t : {FemModel->elementSizeXText, FemModel->elementSizeYText,
                  FemModel->elementSizeZText})
    CopyFieldText(t, 11, "0.3");
  ASSERT_EQ(BuildFemMesh(), 0);
  const int n = FemModel->nodeCount;
  ASSERT_EQ(AssembleFemGlobalMatrices(), 0);
  FemSweepJob job;
  job.n = n;
  for (int k = 0; k < 9; ++k) job.slots.node[k] = kFemNoSpeaker;
  job.slots = {{3, 10, kFemNoSpeaker, kFemNoSpeaker, kFemNoSpeaker, kFemNoSpeaker, kFemNoSpeaker,
                kFemNoSpeaker, kFemNoSpeaker},
               {1, -1, 0, 0, 0, 0, 0, 0, 0},
               2};
  job.delaysMs[0] = 0.3f;
  job.delaysMs[1] = 1.1f;
  job.absorption.assign(size_t(n), 0.0f);
  for (int i = 0; i < n; ++i) job.absorption[size_t(i)] = 0.05f + 0.01f * float(i % 7);
  job.mikeNode = n - 1;
  job.efficiencyDb = 88.0f;
  for (float f : {50.0f, 80.0f, 120.0f, 400.0f}) {
    job.transfer.frequency.push_back(f);
    job.transfer.value.push_back({0.5f, -0.25f});
    job.driver.frequency.push_back(f);
    job.driver.value.push_back({-1.5f, 2.0f});
  }
  job.frequency[0] = 97.0f;
  const double f = 97.0, omega = kv::kExactTwoPi * f, k2 = std::pow(omega / 344.4, 2);
  struct Case {
    int finish;
    int mode;
    std::complex<double> factor;  // what the mode multiplies p_mike by
  };
  const double e = std::pow(10.0, -88.0 / 20.0);
  const Case cases[] = {{0, kFemSourceFlat, 1.0},
                        {2, kFemSourceFlat, 1.0},
                        {4, kFemSourceFlat, 1.0},
                        {1, kFemSourceMyRoom, std::complex<double>(0.5, -0.25) * e},
                        {3, kFemSourceMyWoofer, std::complex<double>(-1.5, 2.0)},
                        {1, kFemSourceMySystem, std::complex<double>(0.5, -0.25)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "finish " << c.finish << " mode " << c.mode);
    job.sourceMode = c.mode;
    job.finishA = kFemInteriorFinishes[c.finish].a;
    job.finishB = kFemInteriorFinishes[c.finish].b;
    RoomSweepPoint point;
    ASSERT_TRUE(SolveFemSweepPoint(job, 0, point));
    std::vector<std::complex<double>> a(size_t(n) * n), b(size_t(n), 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double kk = RoomMatrices.kMatrix[i][j], mm = RoomMatrices.mMatrix[i][j];
        double im = job.finishA * kk + job.finishB / omega * mm;
        if (i == j) im += double(job.absorption[size_t(i)]) * job.absorption[size_t(i)];
        a[size_t(j) * n + i] = {kk - k2 * mm, im};
      }
    b[3] = std::polar(1.0, -omega * 0.3e-3);
    b[10] = -std::polar(1.0, -omega * 1.1e-3);
    std::vector<lapack_int> ipiv(static_cast<size_t>(n), 0);
    ASSERT_EQ(LAPACKE_zgesv(LAPACK_COL_MAJOR, n, 1, a.data(), n, ipiv.data(), b.data(), n), 0);
    const std::complex<double> mike = b[size_t(n - 1)] * c.factor;
    const double level = 10.0 * std::log10(std::norm(mike) + 1e-12);
    EXPECT_NEAR(std::pow(10.0, (point.curves[0] - level) / 20.0), 1.0, 1e-3);
    EXPECT_NEAR(std::pow(10.0, (point.curves[1] - 10.0 * std::log10(std::norm(b[3]) + 1e-9)) / 20.0),
                1.0, 1e-3);
    EXPECT_NEAR(std::pow(10.0, (point.curves[2] - 10.0 * std::log10(std::norm(b[10]) + 1e-9)) / 20.0),
                1.0, 1e-3);
    EXPECT_TRUE(point.written[0] && point.written[1] && point.written[2]);
    EXPECT_FALSE(point.written[3] || point.written[9] || point.written[6]);
  }
  // Outside the data's span, and for a microphone where p = 0 in Flat mode: -120 dB.
  job.sourceMode = kFemSourceMySystem;
  job.frequency[1] = 30.0f;
  RoomSweepPoint point;
  ASSERT_TRUE(SolveFemSweepPoint(job, 1, point));
  EXPECT_FLOAT_EQ(point.curves[0], -120.0f);
  job.sourceMode = kFemSourceFlat;
  job.slots.count = 0;
  job.slots.node[0] = job.slots.node[1] = kFemNoSpeaker;
  ASSERT_TRUE(SolveFemSweepPoint(job, 0, point));
  EXPECT_FLOAT_EQ(point.curves[0], -120.0f);
}

// Bad input changes nothing and starts no worker.
TEST_F(FemSweep, RefusalsStartNothing) {
  struct Case {
    const char* name;
    void (*set)(int far);
    const char* text;  // the message, or null for none
  };
  const Case cases[] = {
      {"slot 3 beyond the nodes", [](int) { CopyFieldText(FemModel->speakerNodeTexts[2], 11, "44"); },
       "Node 3 Assigned Incorrectly"},
      {"microphone beyond the nodes", [](int) { FemModel->mikeNode = 44; }, kFemMikeNodeText},
      {"My Enclosure with two slots",
       [](int) {
         FemSourceMode[0] = kFemSourceMyEnclosure;
         SetDriverText(*CurrentDriverRecord, kFieldRearQb, "10");
         CopyFieldText(FemModel->speakerNodeTexts[2], 11, "*");
         CopyFieldText(FemModel->speakerNodeTexts[3], 11, "*");
       },
       "ONLY 4 Or 9 Nodes Allowed"},
      {"start equal to stop", [](int) { RoomPlotRangeCodes[0] = 7; RoomPlotRangeCodes[1] = 0; },
       kRoomRangeOrderText},
      {"a mesh over the node limit", [](int) { RoomNodeLimit = 20; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(BuildDuct());
    FemSourceMode[0] = kFemSourceFlat;
    RoomPlotRangeCodes[0] = 3;
    RoomPlotRangeCodes[1] = 0;
    RoomNodeLimit = 1350;
    std::fill_n(FemResponseCurves[0], 758, 7.0f);
    c.set(far_);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(StartFemSweep(nullptr), 1);
    EXPECT_FALSE(RoomSweepActive());
    const auto shown = fem_test::ShownTexts();
    if (c.text != nullptr) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], c.text);
    }
    EXPECT_EQ(FemResponseCurves[0][100], 7.0f);
    EXPECT_EQ(FemResponseCurves[0][kFemCurveAxisWord], 7.0f);
  }
  RoomNodeLimit = 1350;
}

// Abort while point 100 is being stored: points 0..100 are in, the rest keep their values; one
// worker joined; a second sweep then runs to the end.
TEST_F(FemSweep, AbortDuringAPointKeepsThePointsDone) {
  ASSERT_NO_FATAL_FAILURE(BuildDuct());
  RoomPlotRangeCodes[0] = 3;
  RoomPlotRangeCodes[1] = 0;
  std::fill_n(FemResponseCurves[0], 750, 999.0f);
  room_sweep_test::HeldSweep held(100);
  // A page with some of the "Fr/Response" page's controls: all but Abort disabled meanwhile.
  const plat::Hwnd pageWindow =
      room_sweep_test::MakeResponsePageStub(FrameWindow, 2552, "Flat", kFemSweepAbortId);
  ASSERT_NE(pageWindow, nullptr);
  ASSERT_EQ(StartFemSweep(pageWindow), 0);
  ASSERT_EQ(StartFemSweep(pageWindow), 1);  // a second start while one runs is ignored
  for (int id : {2575, 2513, 2552})
    EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(pageWindow, id))) << id;
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(pageWindow, kFemSweepAbortId)));
  held.WaitHeld();
  // A menu command is dropped while the sweep runs: the image method's would close the FEM
  // windows and open its own.
  plat::ChooseMenuItem(FrameWindow, cmd::kRoomImageMethod);
  plat::PumpMessages();
  EXPECT_TRUE(IsOpen(kWinFemFrequencyResponse));
  EXPECT_FALSE(IsOpen(kWinImageMethodAnalyser));
  // The box of the enclosure simulations would solve on the same matrices: refused meanwhile.
  EXPECT_EQ(SolveFemEnclosureAtFrequency(0).r, -1.0f);
  AbortFemSweep();
  held.Release();
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_EQ(fem_test::ShownTexts(), std::vector<std::string>{kFemProcessAbortedText});
  for (int i = 0; i <= 100; ++i) ASSERT_NE(FemResponseCurves[0][i], 999.0f) << i;
  for (int i = 101; i < 750; ++i) ASSERT_EQ(FemResponseCurves[0][i], 999.0f) << i;
  EXPECT_FALSE(RoomSweep.thread.joinable());
  for (int id : {2575, 2513, 2552})
    EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(pageWindow, id))) << id;
  plat::DestroyWindow(pageWindow);

  ASSERT_EQ(StartFemSweep(nullptr), 0);
  ASSERT_TRUE(WaitForSweepEnd());
  for (int i = 0; i < 750; ++i) ASSERT_NE(FemResponseCurves[0][i], 999.0f) << i;
}

// A worker done before its start has made the receiver of its messages (a sweep of no points
// mostly ends so, one of a point mostly later): either way the end arrives, the points are
// stored and the end is reported once.
TEST_F(FemSweep, AWorkerDoneBeforeItsReceiverExistsStillEnds) {
  for (int32_t round = 0; round < 20; ++round) {
    const int32_t points = round % 2;
    std::vector<int32_t> stored;
    std::vector<RoomSweepEnd> ends;
    RoomSweepModel model;
    model.solve = [](int32_t b, RoomSweepPoint& out) {
      out.frequency = float(b + 1);
      return true;
    };
    model.store = [&stored](const RoomSweepPoint& p, bool) { stored.push_back(p.index); };
    model.finish = [&ends](RoomSweepEnd end) { ends.push_back(end); };
    ASSERT_TRUE(StartRoomSweep(std::move(model), points));
    ASSERT_TRUE(WaitForSweepEnd()) << round;
    EXPECT_EQ(ends, std::vector<RoomSweepEnd>{RoomSweepEnd::Finished}) << round;
    EXPECT_EQ(stored, points == 1 ? std::vector<int32_t>{0} : std::vector<int32_t>{}) << round;
    EXPECT_FALSE(RoomSweep.thread.joinable());
  }
}

// The program's close during a sweep: the sweep stops and is joined first, then the close comes
// again and asks its question.
TEST_F(FemSweep, CloseDuringASweepStopsItFirst) {
  ASSERT_NO_FATAL_FAILURE(BuildDuct());
  RoomPlotRangeCodes[0] = 3;
  RoomPlotRangeCodes[1] = 0;
  ASSERT_EQ(StartFemSweep(nullptr), 0);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::PostMessage(FrameWindow, plat::Msg::Close);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return TeardownDone(); }, 60000));
  EXPECT_FALSE(RoomSweepActive());
  EXPECT_FALSE(plat::ComputationRunning());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, std::string(kExitQuestion));
}

// Closing a window the sweep draws into, or clearing the model, stops and joins the sweep
// there and then.
TEST_F(FemSweep, ClosingAViewOrClearingStopsTheSweepAtOnce) {
  ASSERT_NO_FATAL_FAILURE(BuildDuct());
  RoomPlotRangeCodes[0] = 3;
  RoomPlotRangeCodes[1] = 0;
  ASSERT_EQ(StartFemSweep(nullptr), 0);
  plat::DestroyWindow(WindowHandle(kWinFemWireMesh));
  EXPECT_FALSE(RoomSweepActive());
  EXPECT_FALSE(RoomSweep.thread.joinable());
  EXPECT_EQ(StartFemSweep(nullptr), 1);  // the three windows are needed
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  plat::PumpMessages();
  ASSERT_NO_FATAL_FAILURE(BuildDuct());
  ASSERT_EQ(StartFemSweep(nullptr), 0);
  ClearFemModel();
  EXPECT_FALSE(RoomSweepActive());
  EXPECT_TRUE(fem_test::ShownTexts().empty());
}

// End to end: the duct swept through its windows, the titles seen as it runs, Abort; the
// plot's pixels of buffer 0 on the rows the closed form gives at three frequencies.
TEST_F(FemSweep, SweepDrawsTheClosedFormIntoThePlot) {
  ASSERT_NO_FATAL_FAILURE(BuildDuct());
  RoomPlotRangeCodes[0] = 3;
  RoomPlotRangeCodes[1] = 0;
  FemModel->logScale = 1;
  std::vector<std::string> titles;
  ASSERT_EQ(StartFemSweep(nullptr), 0);
  ASSERT_TRUE(plat::uitest::PumpUntil([&] {
    const std::string t = plat::GetWindowText(response_);
    if (titles.empty() || titles.back() != t) titles.push_back(t);
    return !RoomSweepActive();
  }, 60000));
  EXPECT_GE(titles.size(), 2u);
  EXPECT_NE(titles.back().find("SPL = "), std::string::npos);
  plat::UpdateWindow(response_);
  const plat::Image image = plat::CaptureClientArea(response_);
  const FemPlotGeometry geometry = FemPlotGeometryOf(880, 440);
  const RoomFrequencyGrid g = BuildRoomFrequencyGrid(3, 0, true, 880);
  int checked = 0;
  // Where |cos kL| < 0.6 the front face (speaker 2's curve, drawn in the same blue) lies at
  // least 4 dB, 17 px, away from the far face.
  for (int j = 0; j < 750 && checked < 3; j += 40) {
    const double f = g.frequency[j];
    if (f > 160.0 || std::fabs(std::cos(kModelK * f)) > 0.6) continue;
    // The closed form's level on the axis (C = 90, R = 5 dB): its row, within a pixel for the
    // 0.1 dB the mesh may miss by and the 2-px pen.
    const double y = geometry.base - (geometry.step / 5.0) * DuctFarLevel(f);
    if (y < 21 || y > 440 - 23) continue;
    room_sweep_test::ExpectCurvePenNear(image, FemCurveX(geometry, j), y, f);
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

}  // namespace
}  // namespace kv::fem_sweep_test
