// The brick box in the enclosure simulations as a designer reaches it: "Room/Car FEM 3D", a
// 2 x 2 x 2 box of 0.1 m bricks marked by clicks on the floor plan (two layers), its nine
// front-face nodes as the speaker, "Enclosure Design", "FEM for Box Modes" ticked (the page's
// "Rear Box Vb" then shows the box's 8 litres), the sealed box plotted: the progress bar and its
// "Cancel" on the frame while it runs, the curve on the plot at the rows its levels give, and
// below 50 Hz the curve of the lumped 8-litre box; "Cancel" at the bar ends a run with
// "Process Aborted" and no new curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/close_during_run.h"
#include "app/testing/startup_fixture.h"
#include "enclosure/screens/enclosure_curve_pages.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/screens/tests/enclosure_test_support.h"
#include "enclosure/solver/enclosure_services.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_enclosure_design.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_progress.h"
#include "room/fem/tests/box_design_fixture.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {
namespace {

// What the probe saw while the run pumped the queue, and whether it pressed "Cancel".
struct ProbeSeen {
  bool cancel = false;
  bool ran = false;
  bool barShown = false, buttonShown = false;
  std::string buttonText;
  int32_t barPosition = -1;
  bool preferencesOpened = false;
};
ProbeSeen g_probeSeen;

// A window whose posted message arrives at the run's first pump: it looks at the frame as
// the user sees it, chooses "Preferences" from the menu, and presses "Cancel" when asked.
plat::LResult ProbeProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam) {
  if (message != plat::Msg::User + 1) return plat::DefWindowProc(window, message, wParam, lParam);
  ProbeSeen& s = g_probeSeen;
  s.ran = true;
  const plat::Hwnd bar = plat::GetDlgItem(FrameWindow, kFemProgressBarId);
  const plat::Hwnd button = plat::GetDlgItem(FrameWindow, kFemProgressCancelId);
  s.barShown = bar != nullptr && plat::IsWindowVisible(bar);
  s.buttonShown = button != nullptr && plat::IsWindowVisible(button);
  if (button != nullptr) s.buttonText = plat::GetWindowText(button);
  if (bar != nullptr) s.barPosition = plat::ProgressGetPos(FrameWindow, kFemProgressBarId);
  plat::ChooseMenuItem(FrameWindow, cmd::kPreferences);
  s.preferencesOpened = WindowHandle(kWinSystemPreferences) != nullptr;
  if (s.cancel) {
    EXPECT_TRUE(plat::PressButton(FrameWindow, kFemProgressCancelId));
  }
  return 0;
}

class FemEnclosureBoxScreens : public BoxDesignTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BoxDesignTest::SetUp());
    plat::RegisterClass({"KvFemBoxProbe", ProbeProc});
    probe_ = plat::CreateWindow("KvFemBoxProbe", "", 0, 0, 0, 10, 10, nullptr);
    ASSERT_NE(probe_, nullptr);
    g_probeSeen = {};
    // The brick model and its source as the tests found them: the box marked here (its layer
    // texts, sizes and mesh) would otherwise be the model the next FEM test opens.
    ASSERT_NE(FemModel, nullptr);
    savedModel_ = std::make_unique<FemModelRecord>(*FemModel);
    savedSource_ = FemSourceMode[0];
  }
  void TearDown() override {
    if (probe_ != nullptr && plat::IsWindow(probe_)) plat::DestroyWindow(probe_);
    BoxDesignTest::TearDown();
    if (savedModel_ != nullptr && FemModel != nullptr) *FemModel = *savedModel_;
    FemSourceMode[0] = savedSource_;
  }

  // The floor plan at a client of 480 x 400: cell (row r from the front, column c) is clicked
  // at its centre, 30 + 20 c, 30 + 20 (17 - r).
  void MarkBoxOnTheFloorPlan() {
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kRoomFem3d));
    const plat::Hwnd plan = WindowHandle(kWinFemFloorPlan);
    ASSERT_NE(plan, nullptr);
    const plat::Rect outer = plat::GetWindowRect(plan);
    const plat::Rect client = plat::GetClientRect(plan);
    plat::MoveWindow(plan, 0, 0, 480 + outer.Width() - client.right,
                     400 + outer.Height() - client.bottom);
    plat::UpdateWindow(plan);
    // The layer the plan shows: the record's text until the Mesh page sets it.
    for (const char* layer : {"0", "1"}) {
      CopyFieldText(FemModel->elementLayerText, layer);
      for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
          plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft,
                            plat::MakeLParam(30 + 20 * c, 30 + 20 * (17 - r)));
    }
    // Sizes and speakers in the record, and the mesh built, until the Mesh page does it.
    CopyFieldText(FemModel->elementSizeXText, "0.1");
    CopyFieldText(FemModel->elementSizeYText, "0.1");
    CopyFieldText(FemModel->elementSizeZText, "0.1");
    ASSERT_EQ(BuildFemMesh(), 0);
    ASSERT_EQ(FemModel->elementCount, 8);
    ASSERT_EQ(FemModel->nodeCount, 27);
    int32_t slot = 0;
    for (int32_t l = 0; l <= 2; ++l)
      for (int32_t c = 0; c <= 2; ++c)
        CopyFieldText(FemModel->speakerNodeTexts[slot++],
                      std::to_string(FemModel->nodeGrid[l][0][c]));
    FemSourceMode[0] = kFemMyEnclosure;  // "My Enclosure", until the page's radio exists
  }

  plat::Hwnd probe_ = nullptr;
  std::unique_ptr<FemModelRecord> savedModel_;
  int32_t savedSource_ = 0;
};

TEST_F(FemEnclosureBoxScreens, SealedBrickBoxPlotsLikeTheLumpedBoxAndCancels) {
  MarkBoxOnTheFloorPlan();
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kEnclosureDesign));
  plat::PumpMessages();
  const ClientSize& area = TabPlotArea[kWinEnclosureDesign];
  const HandGeometry geo{area.width, area.height};

  // "FEM for Box Modes": "Rear Box Vb" shows the box's litres.
  const plat::Hwnd design = Page(0);
  ASSERT_EQ(plat::GetClassName(design), "TAB_Enclosure_Design");
  Press(design, kEncFemBox);
  EXPECT_TRUE(plat::IsDlgButtonChecked(design, kEncFemBox));
  EXPECT_EQ(plat::GetDlgItemText(design, 1013), "8.00");
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldRearVb), kDriverTextBytes)),
            "8.00");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // The run: the bar and its "Cancel" on the frame while it pumps, menu commands dropped.
  plat::PostMessage(probe_, plat::Msg::User + 1);
  Press(design, kEncPlot);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_TRUE(g_probeSeen.ran);
  EXPECT_TRUE(g_probeSeen.barShown);
  EXPECT_TRUE(g_probeSeen.buttonShown);
  EXPECT_EQ(g_probeSeen.buttonText, "Cancel");
  EXPECT_EQ(g_probeSeen.barPosition, 1);  // stepped at bin 0
  EXPECT_FALSE(g_probeSeen.preferencesOpened);
  EXPECT_EQ(plat::GetDlgItem(frame_, kFemProgressBarId), nullptr);
  EXPECT_EQ(plat::GetDlgItem(frame_, kFemProgressCancelId), nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectSolvedCurveDrawn("Brick Element", geo, 250, 700, 75));
  const std::vector<float> brick = Curve(0);

  // The lumped box of the same 8 litres: the same curve below 50 Hz within 0.5 dB.
  Press(design, kEncFemBox);
  EXPECT_FALSE(plat::IsDlgButtonChecked(design, kEncFemBox));
  Press(design, kEncPlot);
  const std::vector<float> lumped = Curve(1);
  int32_t compared = 0;
  for (int32_t i = 0; i < kGridPoints && FrequencyGrid[i] < 50.0f; ++i, ++compared)
    EXPECT_NEAR(brick[size_t(i)], lumped[size_t(i)], 0.5) << FrequencyGrid[i] << " Hz";
  EXPECT_GT(compared, 100);

  // "Cancel" at the bar: "Process Aborted" alone, no new curve, the bar gone, and the plot's
  // next member (the impedance, ticked now) not run.
  Press(design, kEncFemBox);
  CurrentDriverRecord->enclosure_plot_selection[kSelectionCurveSwitches + kSwitchImpedance] = 1;
  const int32_t nextZin = EnclosureNextSlot[kKindZin];
  plat::ClearMessageBoxRecord();
  const int32_t next = EnclosureNextSlot[kKindSystemSpl];
  const std::vector<float> before = Curve(next);
  const float visible = EnclosureSlot(kKindSystemSpl, next)[kSlotVisibleWord];
  g_probeSeen = {};
  g_probeSeen.cancel = true;
  plat::PostMessage(probe_, plat::Msg::User + 1);
  Press(design, kEncPlot);
  ASSERT_TRUE(g_probeSeen.ran);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Process Aborted");
  EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], next);
  EXPECT_EQ(Curve(next), before);
  EXPECT_EQ(EnclosureSlot(kKindSystemSpl, next)[kSlotVisibleWord], visible);
  EXPECT_EQ(plat::GetDlgItem(frame_, kFemProgressBarId), nullptr);
  EXPECT_FALSE(FemProgressRunning());
  EXPECT_EQ(EnclosureNextSlot[kKindZin], nextZin);
}

// The program's close while the brick box run pumps the queue: the run ends first, without
// "Process Aborted" or a curve, and only then is the exit asked.
TEST_F(FemEnclosureBoxScreens, CloseDuringTheRunStopsItFirst) {
  MarkBoxOnTheFloorPlan();
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kEnclosureDesign));
  plat::PumpMessages();
  const plat::Hwnd design = Page(0);
  Press(design, kEncFemBox);
  const int32_t next = EnclosureNextSlot[kKindSystemSpl];
  ExpectCloseStopsTheRunFirst([&] { ASSERT_TRUE(plat::PressButton(design, kEncPlot)); });
  EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], next);
  EXPECT_FALSE(FemProgressRunning());
}

}  // namespace
}  // namespace kv::testing
