// The brick model's room modes and pressure field reached as a user reaches them: the node
// limit typed into Preferences, "Room/Car FEM 3D", on the "Mesh" page the element sizes of
// 0.5 m typed and a box of 4 x 3 x 2 elements (2.0 x 1.5 x 1.0 m) marked by clicks on the floor
// plan, layer by layer; "Calculate Room Modes" on the "Modes" page with its title steps and
// list; row 0, the (1,0,0) mode at 344.4 / (2 x 2.0) = 86.1 Hz, clicked: the solid view shows
// the outermost colours, opposite, on the two end walls; then "SPL @ Fo" just below that mode,
// where the field is the mode's cos(pi x / 2), positive on the speaker's wall.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_fem_pages.h"
#include "resources/dialog_preferences.h"
#include "room/fem/fem_presets.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/room_text_rows.h"
#include "room/fem/tests/fem_test_support.h"
#include "room/fem/tests/fem_window_support.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::fem_box_modes_walk_test {
namespace {

constexpr double kBoxModesPi = 3.14159265358979;
constexpr plat::Colour kBoxModesDarkRed = plat::Rgb(128, 0, 0);   // band 0: 34 and above
constexpr plat::Colour kBoxModesDarkBlue = plat::Rgb(0, 0, 128);  // band 19: -34 and below

// The solid view of a 480 x 400 client: cells of 20 x 20 pixels, b = 200/23 pixels right per
// element along x, the floor's front line at a = 380 - 40/3, f = 10 pixels up per element
// layer. The front node of the top layer (z = 1.0 m, two layers: 20 px up) at x = 0 lies at
// (40, T(366.67 - 20)) = (40, 346), the one at x = 2.0 m (four elements) at (40 + T(4 b), 346)
// = (74, 346). A large cubelet's front face spans T(X -+ 2/9 x 20) = X - 5 .. X + 4 and
// T(346 - 0.4 x 20) = 338 .. 346; the next node to the right begins 8 pixels on, at X + 3.
// Three pixels left of the anchor and three up lie on the face whichever node comes next.
constexpr int32_t kBoxModesWallX0 = 40 - 3;
constexpr int32_t kBoxModesWallX2 = 74 - 3;
constexpr int32_t kBoxModesFaceY = 346 - 3;

class FemBoxModesWalk : public testing::StartedProgram {
 protected:
  void TearDown() override {
    SelectedFemMode = 0;
    RoomNodeLimit = 100;
    StartedProgram::TearDown();
  }
};

TEST_F(FemBoxModesWalk, BoxMarkedByClicksGivesItsModesAndTheFieldNearTheFirst) {
  Start();
  // The limit typed: 60, the box's own node count, is allowed.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
  ASSERT_TRUE(plat::TypeText(WindowHandle(kWinSystemPreferences), kIdFemNodeLimitEdit, "60"));
  plat::PumpMessages();
  ASSERT_EQ(RoomNodeLimit, 60);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinFemFloorPlan));
  ASSERT_TRUE(IsOpen(kWinFemSolidModel));
  plat::ClearMessageBoxRecord();
  const plat::Hwnd plan = WindowHandle(kWinFemFloorPlan);
  const plat::Hwnd solid = WindowHandle(kWinFemSolidModel);
  fem_test::SizeClientArea(plan, 480, 400);
  fem_test::SizeClientArea(solid, 480, 400);

  // "Mesh": the sizes, then the cells of layers 0 and 1 (cell (r, c) centred on
  // (30 + 20 c, 30 + 20 (17 - r)) of the 480 x 400 plan).
  const plat::Hwnd mesh = fem_test::SelectFemPage(0);
  ASSERT_EQ(plat::GetClassName(mesh), "TAB_FEM_Mesh");
  for (int32_t id : {kIdFemElementSizeX, kIdFemElementSizeY, kIdFemElementSizeZ})
    ASSERT_TRUE(plat::ReplaceText(mesh, id, "0.5"));
  EXPECT_EQ(std::string(FieldText(FemModel->elementSizeZText)), "0.5");
  for (const char* layer : {"0", "1"}) {
    ASSERT_TRUE(plat::ReplaceText(mesh, kIdFemElementLayer, layer));
    ASSERT_EQ(std::string(FieldText(FemModel->elementLayerText)), layer);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 4; ++c)
        plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft,
                          plat::MakeLParam(30 + 20 * c, 30 + 20 * (17 - r)));
  }
  EXPECT_TRUE(fem_test::ShownTexts().empty());

  // "Modes": the stages in the solid view's title, the list as the record holds it.
  const plat::Hwnd modes = fem_test::SelectFemPage(1);
  ASSERT_EQ(plat::GetClassName(modes), "TAB_FEM_Modes");
  std::vector<std::string> titles;
  TraceFemSolveTitles(&titles);
  ASSERT_TRUE(plat::PressButton(modes, kFemModesCalculateId));
  TraceFemSolveTitles(nullptr);
  EXPECT_TRUE(fem_test::ShownTexts().empty());
  ASSERT_EQ(FemModel->nodeCount, 5 * 4 * 3);
  EXPECT_EQ(FemModel->modelState, 1);
  EXPECT_EQ(titles, fem_test::FemModeSolveTitles());
  ASSERT_EQ(plat::ListGetCount(modes, kFemModesListId), kRoomModeRows);
  for (int32_t row = 0; row < kRoomModeRows; ++row)
    ASSERT_EQ(plat::ListGetText(modes, kFemModesListId, row),
              std::string(FieldText(FemModel->modeRows[row])))
        << row;
  // Row 0 (1,0,0), the room's static pressure listed nowhere: axial modes are within 0.1 % on
  // 0.5 m elements.
  for (int32_t row = 0; row < kRoomModeRows; ++row)
    if (ModeRowUsed(FemModel->modeRows[row])) {
      ASSERT_GT(ModeRowFrequency(FemModel->modeRows[row]), 80.0f) << row;
    }
  const double first = ModeRowFrequency(FemModel->modeRows[0]);
  EXPECT_NEAR(first, 344.4 / (2 * 2.0), 86.1 * 1e-3);
  const int32_t column = ModeRowIndex(FemModel->modeRows[0]);

  // Row 0 clicked: the view of its column, the two end walls in the outermost colours.
  ASSERT_TRUE(plat::SelectRow(modes, kFemModesListId, 0));
  EXPECT_EQ(SelectedFemMode, column);
  plat::Image image = plat::CaptureClientArea(solid);
  const plat::Colour wall0 = image.Pixel(kBoxModesWallX0, kBoxModesFaceY);
  const plat::Colour wall2 = image.Pixel(kBoxModesWallX2, kBoxModesFaceY);
  EXPECT_TRUE((wall0 == kBoxModesDarkRed && wall2 == kBoxModesDarkBlue) ||
              (wall0 == kBoxModesDarkBlue && wall2 == kBoxModesDarkRed));

  // "SPL @ Fo" 0.004 Hz below the listed mode (the row shows f + 0.001): the mode's term,
  // cos(pi x / 2) cos(0) / (V/2 (k1^2 - k^2)), outweighs every other by some thousand times.
  // The speaker (node 0) stands on the wall at x = 0, so that wall is +36 and the other -36.
  ASSERT_EQ(RoomMatrices.nodeCoordinates[0][0], 0.0f);
  const plat::Hwnd freq = fem_test::SelectFemPage(2);
  ASSERT_EQ(plat::GetClassName(freq), "TAB_FEM_Freq");
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", first - 0.005);
  ASSERT_TRUE(plat::ReplaceText(freq, kFemFreqEditId, text));
  ASSERT_TRUE(plat::PressButton(freq, kFemFreqCalculateId));
  EXPECT_TRUE(fem_test::ShownTexts().empty());
  EXPECT_EQ(FemModel->modelState, 2);
  EXPECT_EQ(plat::GetWindowText(solid).rfind("FEM 3D Solid Model, Pmax = ", 0), 0u);
  for (int32_t i = 0; i < FemModel->nodeCount; ++i) {
    const double x = RoomMatrices.nodeCoordinates[i][0];
    EXPECT_NEAR(FemModel->nodeValues[i], 36.0 * std::cos(kBoxModesPi * x / 2.0), 0.5) << i;
  }
  plat::InvalidateWindow(solid);
  plat::UpdateWindow(solid);
  image = plat::CaptureClientArea(solid);
  EXPECT_EQ(image.Pixel(kBoxModesWallX0, kBoxModesFaceY), kBoxModesDarkRed);
  EXPECT_EQ(image.Pixel(kBoxModesWallX2, kBoxModesFaceY), kBoxModesDarkBlue);
}

}  // namespace
}  // namespace kv::fem_box_modes_walk_test
