// The brick model's four pages walked from the menu as a user does on "Test Box (693 nodes)":
// the preset by double click, "Calculate Room Modes" with the mesh in the wire-mesh title, a
// mode row clicked, a layer map, the pressure at 39.13 Hz, the response page's refusal of one
// speaker in "My Enclosure", a Flat sweep stopped with "Abort", "Print" and the screen copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "enclosure/solver/enclosure_services.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/testing/ui_test_support.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_enterscales.h"
#include "resources/dialog_fem_pages.h"
#include "resources/dialog_fem_response_page.h"
#include "room/fem/fem_presets.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_text_rows.h"
#include "room/screens/tests/room_page_test_support.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv::tab_fem_pages_walk_test {
namespace {

using plat::uitest::TakeShownMessageTexts;

class FemPagesWalk : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemSolidModel));
  }
  void TearDown() override {
    RoomSweepPointHook = nullptr;
    SelectedFemMode = 0;
    FemSourceMode[0] = 0;
    FemSourceMode[1] = 0;
    StartedProgram::TearDown();
  }
  static plat::Hwnd OpenPage(int32_t tab) {
    plat::Hwnd page = nullptr;
    room_page_testing::PickTabPage(kTabFemControl, tab, nullptr, &page);
    return page;
  }
};

TEST_F(FemPagesWalk, TestBoxThroughTheFourPages) {
  const plat::Hwnd mesh = OpenPage(0);
  int32_t testBox = -1;
  for (int32_t r = 0; r < plat::ListGetCount(mesh, kFemMeshLoadModelListId); ++r)
    if (plat::ListGetText(mesh, kFemMeshLoadModelListId, r) == "Test Box (693 nodes)") testBox = r;
  ASSERT_GE(testBox, 0);
  ASSERT_TRUE(plat::DoubleClickRow(mesh, kFemMeshLoadModelListId, testBox));

  const plat::Hwnd modes = OpenPage(1);
  ASSERT_TRUE(plat::PressButton(modes, kFemModesCalculateId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinFemWireMesh)),
            "FEM 3D Wire Mesh Model,  Elements: 480,   Nodes: 693, ");
  EXPECT_EQ(FemModel->modelState, 1);
  ASSERT_TRUE(ModeRowUsed(FemModel->modeRows[3]));
  EXPECT_EQ(plat::ListGetText(modes, kFemModesListId, 3),
            std::string(FieldText(FemModel->modeRows[3])));
  ASSERT_TRUE(plat::SelectRow(modes, kFemModesListId, 3));
  EXPECT_EQ(SelectedFemMode, ModeRowIndex(FemModel->modeRows[3]));
  ASSERT_TRUE(plat::ReplaceText(modes, kFemModesLayerEditId, "2"));
  ASSERT_TRUE(plat::PressButton(modes, kFemModesLayerShowId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());

  const plat::Hwnd freq = OpenPage(2);
  ASSERT_TRUE(plat::ReplaceText(freq, kFemFreqEditId, "39.13"));
  ASSERT_TRUE(plat::PressButton(freq, kFemFreqCalculateId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  EXPECT_EQ(FemModel->modelState, 2);
  EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinFemSolidModel)).rfind("FEM 3D Solid Model, Pmax = ", 0),
            0u);

  // "My Enclosure" with one speaker is refused; Flat runs until "Abort".
  const plat::Hwnd resp = OpenPage(3);
  ASSERT_TRUE(plat::PressButton(resp, kFemRespSourceIds[2]));
  ASSERT_TRUE(plat::PressButton(resp, kFemRespCalculateId));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{kFemSlotCountText});
  EXPECT_FALSE(RoomSweepActive());
  ASSERT_TRUE(plat::PressButton(resp, kFemRespSourceIds[0]));
  std::fill_n(FemResponseCurves[0], 750, 999.0f);
  ASSERT_NO_FATAL_FAILURE(room_page_testing::SweepAbortedAtPoint(
      resp, kFemRespCalculateId, kFemRespAbortId, FemResponseCurves[0], 999.0f, 3));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{kFemProcessAbortedText});
  EXPECT_NE(FemResponseCurves[0][0], 999.0f);
  EXPECT_EQ(FemResponseCurves[0][4], 999.0f);

  // "Print": one page; a right click: the screen on the clipboard.
  room_page_testing::ExpectPrintsOnePageAndCopies(resp, kFemPagePrintId, folder_ + "/walk.pdf");
}

// The Mesh and Modes pages' lists show whole rows, none cut at the bottom ("Load Model" and
// "Absorption" showed the top of a row below their last whole one).
TEST_F(FemPagesWalk, ListsShowWholeRows) {
  room_page_testing::ExpectListsShowWholeRows(
      OpenPage(0), {kFemMeshLoadModelListId, kFemMeshFinishListId, kFemMeshAbsorptionListId},
      "Mesh");
  room_page_testing::ExpectListsShowWholeRows(OpenPage(1), {kFemModesListId}, "Modes");
}

}  // namespace
}  // namespace kv::tab_fem_pages_walk_test
