// The DEL box in the enclosure simulations as a designer reaches it: "Room/House DEL 3D", a
// square of one 0.2 m grid step drawn by clicks on the floor plan, eight layers of 0.125 m (a
// 40-litre duct), checked and meshed on the mesh window, its four floor nodes as the speaker,
// "Enclosure Design", "FEM for Box Modes" ticked ("Rear Box Vb" shows 40.00), the sealed box
// plotted with the wedge box: the title of the last bin, the curve on the plot at the rows its
// levels give, the same with a brick box also in "My Enclosure", and below 15 Hz the curve of
// the lumped 40-litre box; a speaker text naming no node ends the run with its message and
// "FEM Enclosure Error".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_enclosure_design.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesher.h"
#include "room/del/del_wedge_box.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {
namespace {

class DelWedgeBoxScreens : public StartedProgram, protected EnclosurePageInput {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    Preferences.integerSettings[kCycleColour] = 0;
    RoomNodeLimit = 1350;
    ResetBoxCurveSelections();
    ResetEnclosureDesignState();
    DriverRecord& r = *CurrentDriverRecord;
    SetDefaultScaleTexts(r);
    VentedDesign design;
    WriteVentedDesign(r, design);  // a 25 cm driver of Fs 30 Hz, Qb 1000
    int32_t* selection = r.enclosure_plot_selection;
    std::memset(selection, 0, sizeof(int32_t) * kSelectionWords);
    selection[kSelectionTypeFlags + kTypeSealed] = 1;
    selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
  }

  void DrawAndMeshTheDuct() {
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kRoomDel3d));
    const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan);
    ASSERT_NE(plan, nullptr);
    // Edit mode, grid sizes, mesh size and speakers in the record until the Mesh page sets them.
    DelModel->nodeEditMode = kDelAddNode;
    for (const plat::Point g : {plat::Point{10, 20}, plat::Point{11, 20}, plat::Point{11, 21},
                                plat::Point{10, 21}, plat::Point{10, 20}}) {
      const plat::Point p = DelPlanPixel(g.x, g.y);
      plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft, plat::MakeLParam(p.x, p.y));
    }
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "SLPG Closed");
    plat::ClearMessageBoxRecord();
    CopyFieldText(DelModel->gridSizeXText, "0.2");
    CopyFieldText(DelModel->gridSizeYText, "0.2");
    CopyFieldText(DelModel->gridSizeZText, "0.125");
    DelModel->meshResolution = 0;
    const char* speakers[9] = {"0", "1", "2", "3", "*", "*", "*", "*", "*"};
    for (int32_t k = 0; k < 9; ++k) CopyFieldText(DelModel->speakerNodeTexts[k], speakers[k]);
    // "Calculate Mesh": the check, then the mesher on the mesh window.
    const plat::Hwnd mesh = WindowHandle(kWinDelaunayFloorMesh);
    ASSERT_NE(mesh, nullptr);
    plat::Dc* dc = plat::GetDc(mesh);
    ASSERT_EQ(CheckFloorPlanBoundary(), 0);
    ASSERT_EQ(MeshFloorPlanDelaunay(dc), 0);
    plat::ReleaseDc(mesh, dc);
    ASSERT_EQ(DelModel->nodeCount, 36);
    ASSERT_EQ(DelModel->elementCount, 16);
    FemSourceMode[1] = kFemMyEnclosure;  // "My Enclosure", until the DEL page's radio exists
  }

  std::vector<float> Curve(int32_t slot) const {
    const float* s = EnclosureSlot(kKindSystemSpl, slot);
    return std::vector<float>(s, s + kGridPoints);
  }

  plat::Hwnd frame_ = nullptr;
};

TEST_F(DelWedgeBoxScreens, SealedWedgeBoxPlotsLikeTheLumpedFortyLitres) {
  DrawAndMeshTheDuct();
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kEnclosureDesign));
  plat::PumpMessages();
  const ClientSize& area = TabPlotArea[kWinEnclosureDesign];
  const HandGeometry geo{area.width, area.height};

  const plat::Hwnd design = Page(0);
  ASSERT_EQ(plat::GetClassName(design), "TAB_Enclosure_Design");
  Press(design, kEncFemBox);
  EXPECT_TRUE(plat::IsDlgButtonChecked(design, kEncFemBox));
  EXPECT_EQ(plat::GetDlgItemText(design, 1013), "40.00");
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldRearVb), kDriverTextBytes)),
            "40.00");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  Press(design, kEncPlot);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const float* wedge = EnclosureSlot(kKindSystemSpl, 0);
  ASSERT_EQ(wedge[kSlotVisibleWord], 1.0f);
  char title[96];
  std::snprintf(title, sizeof title, "Wedge Element,  Fr = %.2f Hz,", double(FrequencyGrid[749]));
  EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinEnclosureDesign)).rfind(title, 0), 0u)
      << plat::GetWindowText(WindowHandle(kWinEnclosureDesign));
  // The curve on the plot: at the rows the level scale (90 dB centre, 5 dB a division) gives.
  const plat::Colour pen = plat::Rgb(uint32_t(wedge[751]), uint32_t(wedge[752]), uint32_t(wedge[753]));
  const plat::Image image = plat::CaptureClientArea(TabHostPage[kWinEnclosureDesign]);
  for (int32_t i = 100; i < 400; i += 60) {
    const double row = 20 + 7 * geo.d() + (90 - wedge[i]) * geo.d() / 5;
    EXPECT_EQ(image.Pixel(geo.X(i), geo.Y(row)), pen) << i;
  }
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

  // A speaker text naming no node: its message, "FEM Enclosure Error" and the page's general
  // data-error message, no new curve, the volume and "Rear Box Vb" as they were.
  CopyFieldText(DelModel->speakerNodeTexts[0], "99");
  plat::ClearMessageBoxRecord();
  Press(design, kEncFemBox);
  const int32_t next = EnclosureNextSlot[kKindSystemSpl];
  const std::vector<float> before = Curve(next);
  Press(design, kEncPlot);
  std::vector<std::string> shown;
  for (const auto& box : plat::ShownMessageBoxes()) shown.push_back(box.text);
  ASSERT_GE(shown.size(), 3u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.front(), "Node 1 Assigned Incorrectly");
  EXPECT_EQ(shown[shown.size() - 2], "FEM Enclosure Error");
  EXPECT_EQ(shown.back().rfind("Detected Data Error\n", 0), 0u);
  EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], next);
  EXPECT_EQ(Curve(next), before);
  EXPECT_NEAR(DelBoxVolume, 0.04f, 4e-6f);
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldRearVb), kDriverTextBytes)),
            "40.00");
}

}  // namespace
}  // namespace kv::testing
