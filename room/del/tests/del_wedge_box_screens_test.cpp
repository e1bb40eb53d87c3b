// The DEL box in the enclosure simulations as a designer reaches it: "Room/House DEL 3D", on
// the "Mesh" page a square of one 0.2 m grid step drawn by clicks on the floor plan, eight
// layers of 0.125 m (a 40-litre duct) and "Calculate Mesh", on the "Fr/Response" page its four
// floor nodes as the speakers and "My Enclosure"; "Enclosure Design", "FEM for Box Modes"
// ticked ("Rear Box Vb" shows 40.00), the sealed box plotted with the wedge box: the title of
// the last bin, the curve on the plot at the rows its levels give, the same with a brick box
// also in "My Enclosure", and below 15 Hz the curve of the lumped 40-litre box; a speaker text
// naming no node ends the run with its message, shown once, and "FEM Enclosure Error".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "enclosure/screens/enclosure_curve_pages.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/screens/tab_enclosure_design_page.h"
#include "enclosure/screens/tests/enclosure_test_support.h"
#include "enclosure/solver/enclosure_services.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window_draws.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_del_pages.h"
#include "resources/dialog_enclosure_design.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesher.h"
#include "room/del/del_wedge_box.h"
#include "room/fem/tests/box_design_fixture.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {
namespace {

class DelWedgeBoxScreens : public BoxDesignTest {
 protected:
  // The DEL pages' tab `tab` shown; its page.
  plat::Hwnd DelPage(int32_t tab) {
    const plat::Hwnd container = WindowHandleTable[TabContainer(kTabDelControl).handleId];
    EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
    return CurrentTabPage;
  }

  // "Room/House DEL 3D", then on the "Mesh" page "Add Node", the square's corners clicked on
  // the floor plan, its grid sizes typed, "Large Triangles" and "Calculate Mesh"; on the
  // "Fr/Response" page the four floor nodes typed as speakers 1-4 and "My Enclosure".
  void DrawAndMeshTheDuct() {
    ASSERT_NO_FATAL_FAILURE(OpenRoomModelWindows(cmd::kRoomDel3d, kWinDelaunayFloorPlan));
    const plat::Hwnd mesh = DelPage(0);
    ASSERT_EQ(plat::GetClassName(mesh), "TAB_DEL_Mesh");
    ASSERT_TRUE(plat::PressButton(mesh, kDelMeshAddNodeId));
    const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan);
    for (const plat::Point g : {plat::Point{10, 20}, plat::Point{11, 20}, plat::Point{11, 21},
                                plat::Point{10, 21}, plat::Point{10, 20}}) {
      const plat::Point p = DelPlanPixel(g.x, g.y);
      plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft, plat::MakeLParam(p.x, p.y));
    }
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "SLPG Closed");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(mesh, kDelMeshGridXId, "0.2"));
    ASSERT_TRUE(plat::ReplaceText(mesh, kDelMeshGridYId, "0.2"));
    ASSERT_TRUE(plat::ReplaceText(mesh, kDelMeshGridZId, "0.125"));
    ASSERT_TRUE(plat::SelectRow(mesh, kDelMeshResolutionListId, 0));
    ASSERT_TRUE(plat::PressButton(mesh, kDelMeshCalculateId));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    ASSERT_EQ(DelModel->modelState, 3);
    ASSERT_EQ(DelModel->nodeCount, 36);
    ASSERT_EQ(DelModel->elementCount, 16);

    const plat::Hwnd response = DelPage(2);
    ASSERT_EQ(plat::GetClassName(response), "TAB_DEL_SPL_Resp");
    const char* speakers[9] = {"0", "1", "2", "3", "*", "*", "*", "*", "*"};
    for (int32_t k = 0; k < 9; ++k)
      ASSERT_TRUE(plat::ReplaceText(response, kDelRespSpeakerIds[k], speakers[k]));
    FemSourceMode[0] = kFemMyEnclosure;  // the brick model's choice, which the radio clears
    ASSERT_TRUE(plat::PressButton(response, kDelRespSourceIds[kFemMyEnclosure]));
    EXPECT_EQ(FemSourceMode[1], kFemMyEnclosure);
    EXPECT_EQ(FemSourceMode[0], 0);
    EXPECT_TRUE(plat::IsDlgButtonChecked(response, kDelRespSourceIds[kFemMyEnclosure]));
    plat::ClearMessageBoxRecord();
  }

};

TEST_F(DelWedgeBoxScreens, SealedWedgeBoxPlotsLikeTheLumpedFortyLitres) {
  DrawAndMeshTheDuct();
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kEnclosureDesign));
  plat::PumpMessages();
  const ClientSize& area = TabPlotArea[kWinEnclosureDesign];
  const HandGeometry geo{area.width, area.height};

  plat::Hwnd design = Page(0);
  ASSERT_EQ(plat::GetClassName(design), "TAB_Enclosure_Design");
  Press(design, kEncFemBox);
  EXPECT_TRUE(plat::IsDlgButtonChecked(design, kEncFemBox));
  EXPECT_EQ(plat::GetDlgItemText(design, 1013), "40.00");
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldRearVb), kDriverTextBytes)),
            "40.00");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // The 750 box solves of the curve write their progress into the window's title and draw
  // nothing into it: the window is not drawn at each of them.
  const int32_t draws = plat::DrawCount(WindowHandle(kWinEnclosureDesign));
  Press(design, kEncPlot);
  EXPECT_LT(plat::DrawCount(WindowHandle(kWinEnclosureDesign)) - draws, 10);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_NO_FATAL_FAILURE(ExpectSolvedCurveDrawn("Wedge Element", geo, 100, 400, 60));
  const std::vector<float> fem = Curve(0);

  // Both models in "My Enclosure" (a stand-in brick box of 8 litres and another load): the
  // wedge box's volume and load are the ones used.
  Press(design, kEncFemBox);
  EnclosureServices.solveBrickBox = [](float* pair, int32_t) {
    pair[0] = 5.0f;
    pair[1] = 1e-4f;
  };
  EnclosureServices.brickBoxVolume = [] { return 0.008f; };
  EnclosureFemBox.brickVolumeLitres = [](double* litres) {
    *litres = 8.0;
    return true;
  };
  FemSourceMode[0] = kFemMyEnclosure;
  Press(design, kEncFemBox);
  EXPECT_EQ(plat::GetDlgItemText(design, 1013), "40.00");
  Press(design, kEncPlot);
  EXPECT_EQ(Curve(1), fem);
  FemSourceMode[0] = 0;
  EnclosureServices.solveBrickBox = nullptr;
  EnclosureServices.brickBoxVolume = nullptr;
  EnclosureFemBox.brickVolumeLitres = nullptr;

  // The lumped box of the same 40 litres: below 15 Hz the duct is still a compliance.
  Press(design, kEncFemBox);
  EXPECT_FALSE(plat::IsDlgButtonChecked(design, kEncFemBox));
  Press(design, kEncPlot);
  const std::vector<float> lumped = Curve(2);
  int32_t compared = 0;
  for (int32_t i = 0; i < kGridPoints && FrequencyGrid[i] < 15.0f; ++i, ++compared)
    EXPECT_NEAR(fem[size_t(i)], lumped[size_t(i)], 0.5) << FrequencyGrid[i] << " Hz";
  EXPECT_GT(compared, 50);

  // A speaker text naming no node, typed on the DEL page ("Room/House DEL 3D" again), then
  // "Enclosure Design": ticking the box shows its message; the plot then shows it once,
  // "FEM Enclosure Error" and the page's general data-error message, and makes no new curve;
  // the volume and "Rear Box Vb" stay as they were.
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kRoomDel3d));
  plat::PumpMessages();
  const plat::Hwnd response = DelPage(2);
  ASSERT_EQ(plat::GetClassName(response), "TAB_DEL_SPL_Resp");
  ASSERT_TRUE(plat::ReplaceText(response, kDelRespSpeakerIds[0], "99"));
  EXPECT_TRUE(plat::IsDlgButtonChecked(response, kDelRespSourceIds[kFemMyEnclosure]));
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kEnclosureDesign));
  plat::PumpMessages();
  design = Page(0);
  ASSERT_EQ(plat::GetClassName(design), "TAB_Enclosure_Design");
  ASSERT_FALSE(plat::IsDlgButtonChecked(design, kEncFemBox));
  plat::ClearMessageBoxRecord();
  Press(design, kEncFemBox);
  EXPECT_EQ(plat::uitest::TakeShownMessageTexts(),
            std::vector<std::string>{"Node 1 Assigned Incorrectly"});
  const int32_t next = EnclosureNextSlot[kKindSystemSpl];
  const std::vector<float> before = Curve(next);
  Press(design, kEncPlot);
  const std::vector<std::string> shown = plat::ShownMessageTexts();
  ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown[0], "Node 1 Assigned Incorrectly");
  EXPECT_EQ(shown[1], "FEM Enclosure Error");
  EXPECT_EQ(shown[2].rfind("Detected Data Error\n", 0), 0u);
  EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], next);
  EXPECT_EQ(Curve(next), before);
  EXPECT_NEAR(DelBoxVolume, 0.04f, 4e-6f);
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldRearVb), kDriverTextBytes)),
            "40.00");
}

}  // namespace
}  // namespace kv::testing
