// The brick model's "Mesh", "Modes" and "SPL @ Fo" pages as "Room/Car FEM 3D" opens them, driven as a
// user does: the modes calculated and listed, a row clicked to draw its mode, the layer maps,
// the pressure at a typed frequency, "Enchanced Resolution" and "Clear"; on the Mesh page the
// sizes, the layer checks, the copy, a preset by double click, the finish and "Help".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_fem_pages.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_presets.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_text_rows.h"
#include "room/screens/tab_fem_mesh_page.h"
#include "platform/help.h"
#include "store/global_store.h"
#include <cstdio>
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::tab_fem_modes_freq_pages_test {
namespace {

class FemModesFreqPages : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemSolidModel));
    // A box of 4 x 3 x 2 bricks of 0.25 m, the speaker at node 0.
    InitRoomModelDefaults(0, 0);
    for (int l = 0; l < 2; ++l)
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
    for (auto* t : {FemModel->elementSizeXText, FemModel->elementSizeYText,
                    FemModel->elementSizeZText})
      CopyFieldText(t, 11, "0.25");
    FemModel->modelState = 10;
  }
  void TearDown() override {
    SelectedFemMode = 0;
    RoomNodeLimit = 100;
    StartedProgram::TearDown();
  }
  plat::Hwnd OpenPage(int32_t tab, const char* name) {
    const plat::Hwnd container = WindowHandleTable[TabContainer(kTabFemControl).handleId];
    EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
    EXPECT_EQ(plat::GetClassName(CurrentTabPage), name);
    plat::ClearMessageBoxRecord();
    return CurrentTabPage;
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& b : plat::ShownMessageBoxes()) texts.push_back(b.text);
    plat::ClearMessageBoxRecord();
    return texts;
  }
};

TEST_F(FemModesFreqPages, ModesAreListedAndARowDrawsItsMode) {
  const plat::Hwnd page = OpenPage(1, "TAB_FEM_Modes");
  for (const auto& c : plat::FindClippedTexts(page)) ADD_FAILURE() << "clipped: " << c.text;
  // The map before any modes refuses with its message.
  ASSERT_TRUE(plat::ReplaceText(page, kFemModesLayerEditId, "2"));
  EXPECT_EQ(std::string(FieldText(FemModel->modeLayerText)), "2");
  ASSERT_TRUE(plat::PressButton(page, kFemModesLayerShowId));
  EXPECT_EQ(Shown(), std::vector<std::string>{"[Calculate Room Modes] MUST Be Run First"});

  ASSERT_TRUE(plat::PressButton(page, kFemModesCalculateId));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(FemModel->modelState, 1);
  EXPECT_EQ(FemModel->nodeCount, 5 * 4 * 3);
  ASSERT_EQ(plat::ListGetCount(page, kFemModesListId), kRoomModeRows);
  for (int row : {0, 1, 3, 99})
    EXPECT_EQ(plat::ListGetText(page, kFemModesListId, row),
              std::string(FieldText(FemModel->modeRows[row])));
  ASSERT_TRUE(ModeRowUsed(FemModel->modeRows[3]));
  ASSERT_TRUE(plat::SelectRow(page, kFemModesListId, 3));
  EXPECT_EQ(SelectedFemMode, ModeRowIndex(FemModel->modeRows[3]));
  ASSERT_TRUE(plat::PressButton(page, kFemModesLayerShowId));
  EXPECT_TRUE(Shown().empty());

  // "Enchanced Resolution" toggles the flag; "Clear" empties the model and forgets the curves.
  const int32_t flag = FemModel->enhancedResolution;
  ASSERT_TRUE(plat::PressButton(page, kFemPageEnhancedId));
  EXPECT_EQ(FemModel->enhancedResolution, 1 - flag);
  EXPECT_EQ(plat::IsDlgButtonChecked(page, kFemPageEnhancedId), flag == 0);
  std::fill_n(FemResponseCurves[3], 758, 4.0f);
  ASSERT_TRUE(plat::PressButton(page, kFemPageClearId));
  EXPECT_EQ(FemModel->modelState, 0);
  EXPECT_EQ(FemModel->elementCount, 0);
  EXPECT_EQ(FemResponseCurves[3][10], 0.0f);
  EXPECT_EQ(FemResponseCurves[3][kFemCurveAxisWord], -1.0f);
}

TEST_F(FemModesFreqPages, PressureAtATypedFrequency) {
  const plat::Hwnd page = OpenPage(2, "TAB_FEM_Freq");
  for (const auto& c : plat::FindClippedTexts(page)) ADD_FAILURE() << "clipped: " << c.text;
  ASSERT_TRUE(plat::ReplaceText(page, kFemFreqEditId, "123456789012"));
  EXPECT_EQ(std::string(FieldText(FemModel->pressureFrequencyText)), "12345678");
  ASSERT_TRUE(plat::ReplaceText(page, kFemFreqEditId, "39.13"));
  EXPECT_EQ(std::string(FieldText(FemModel->pressureFrequencyText)), "39.13");
  ASSERT_TRUE(plat::PressButton(page, kFemFreqCalculateId));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(FemModel->modelState, 2);
  EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinFemSolidModel)).rfind("FEM 3D Solid Model, Pmax = ", 0),
            0u);
  struct Layer {
    const char* text;
    bool refused;
  };
  for (const Layer& l : {Layer{"2", false}, Layer{"11", true}}) {
    ASSERT_TRUE(plat::ReplaceText(page, kFemFreqLayerEditId, l.text));
    ASSERT_TRUE(plat::PressButton(page, kFemFreqLayerShowId));
    EXPECT_EQ(std::string(FieldText(FemModel->pressureLayerText)), l.text);
    EXPECT_EQ(Shown().size(), l.refused ? 1u : 0u) << l.text;
  }
}

// The box of 4 x 3 x 2 bricks of 0.25 m is 1 m long: its lowest rigid-wall mode is
// c / 2L = 344.4 / 2 = 172.2 Hz. At 0 Hz, and below a tenth of that mode, a closed room has no
// steady pressure (K - k^2 M singular at 0): the solve is refused with a message that names the
// bound, and the field, the state and the title stay.
TEST_F(FemModesFreqPages, PressureRefusedAtZeroAndBelowATenthOfTheLowestMode) {
  const plat::Hwnd page = OpenPage(2, "TAB_FEM_Freq");
  const plat::Hwnd solid = WindowHandle(kWinFemSolidModel);
  struct Case {
    const char* hz;
    bool refused;
  };
  const Case cases[] = {{"0", true}, {"0.0", true}, {"17.2", true}, {"17.23", false},
                        {"39.13", false}, {"0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    ASSERT_TRUE(plat::ReplaceText(page, kFemFreqEditId, c.hz));
    FemModel->nodeValues[3] = 7.5f;
    FemModel->modelState = 10;
    plat::SetWindowText(solid, "before");
    ASSERT_TRUE(plat::PressButton(page, kFemFreqCalculateId));
    const std::vector<std::string> shown = Shown();
    if (!c.refused) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(FemModel->modelState, 2);
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Frequency Error", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("17.22 Hz"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("172.20 Hz"), std::string::npos) << shown[0];
    EXPECT_EQ(FemModel->modelState, 10);
    EXPECT_EQ(FemModel->nodeValues[3], 7.5f);
    EXPECT_EQ(plat::GetWindowText(solid), "before");
  }
}

// An element size out of range typed into the Mesh page never reaches the record: left, the
// edit says so (field and range) and shows the record's size again. The views then repaint with
// the sizes the record holds. "1e38" used to be taken and converted to +Inf pixels in the paint.
TEST_F(FemModesFreqPages, MeshPageRefusesElementSizesOutOfRange) {
  const plat::Hwnd page = OpenPage(0, "TAB_FEM_Mesh");
  struct Case {
    int32_t edit;
    const char* typed;
    const char* message;  // null: taken
  };
  const Case cases[] = {
      {kIdFemElementSizeX, "1e38", "Element Size X 1e38 Out Of Range (0.001-10)"},
      {kIdFemElementSizeY, "nan", "Element Size Y nan Out Of Range (0.001-10)"},
      {kIdFemElementSizeZ, "1e39", "Element Size Z 1e39 Out Of Range (0.001-10)"},
      {kIdFemElementSizeX, "0", "Element Size X 0 Out Of Range (0.001-10)"},
      {kIdFemElementSizeY, "-0.25", "Element Size Y -0.25 Out Of Range (0.001-10)"},
      {kIdFemElementSizeZ, "10.5", "Element Size Z 10.5 Out Of Range (0.001-10)"},
      {kIdFemElementSizeX, "10", nullptr},
      {kIdFemElementSizeX, "0.001", nullptr},
      {kIdFemElementSizeX, "0.30", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto before = std::make_unique<FemModelRecord>(*FemModel);
    ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.typed));
    // The focus moved on to another edit: the size edit is left.
    ASSERT_TRUE(plat::ReplaceText(page, kIdFemNodeLayer, "0"));
    const std::vector<std::string> shown = Shown();
    if (c.message == nullptr) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(plat::GetDlgItemText(page, c.edit), c.typed);
      continue;
    }
    EXPECT_EQ(shown, std::vector<std::string>{c.message});
    EXPECT_EQ(std::memcmp(before.get(), FemModel, sizeof(FemModelRecord)), 0);
    const char* field = c.edit == kIdFemElementSizeX   ? FemModel->elementSizeXText
                        : c.edit == kIdFemElementSizeY ? FemModel->elementSizeYText
                                                       : FemModel->elementSizeZText;
    EXPECT_EQ(plat::GetDlgItemText(page, c.edit), std::string(field));
  }
  // The sizes now "0.30" / "0.25" / "0.25": the wire mesh and the solid model repaint the box.
  for (const int32_t id : {kWinFemWireMesh, kWinFemSolidModel}) {
    plat::InvalidateWindow(WindowHandle(id));
    plat::UpdateWindow(WindowHandle(id));
  }
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(FemModel->elementCount, 24);
  EXPECT_FLOAT_EQ(RoomElementSize[0], 0.30f);
}

TEST_F(FemModesFreqPages, MeshPageSizesLayersPresetsAndHelp) {
  const plat::Hwnd page = OpenPage(0, "TAB_FEM_Mesh");
  for (const auto& c : plat::FindClippedTexts(page)) ADD_FAILURE() << "clipped: " << c.text;
  EXPECT_EQ(plat::ListGetCount(page, kFemMeshLoadModelListId), kFemPresetCount + 1);
  EXPECT_EQ(plat::ListGetCount(page, kFemMeshFinishListId), 5);
  ASSERT_TRUE(plat::ReplaceText(page, kIdFemElementSizeY, "0.123456789"));
  EXPECT_EQ(std::string(FieldText(FemModel->elementSizeYText)), "0.12345");
  struct LayerCase {
    int32_t edit, button;
    const char* text;
    const char* message;  // null: accepted
  };
  const LayerCase layers[] = {
      {kIdFemNodeLayer, kFemMeshNodeLayerShowId, "-1", kFemNodeLayerRangeText},
      {kIdFemNodeLayer, kFemMeshNodeLayerShowId, "11", kFemNodeLayerRangeText},
      {kIdFemNodeLayer, kFemMeshNodeLayerShowId, "10", nullptr},
      {kIdFemElementLayer, kFemMeshElementLayerShowId, "x", kFemElementLayerRangeText},
      {kIdFemElementLayer, kFemMeshElementLayerShowId, "10", kFemElementLayerRangeText},
      {kIdFemElementLayer, kFemMeshElementLayerShowId, "9", nullptr}};
  for (const LayerCase& c : layers) {
    ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.text));
    ASSERT_TRUE(plat::PressButton(page, c.button));
    EXPECT_EQ(Shown(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.text;
  }
  // The copy is refused on an empty plan, then copies layer 0 to all ten layers.
  InitRoomModelDefaults(0, 0);
  ASSERT_TRUE(plat::PressButton(page, kFemMeshCopyLayersId));
  EXPECT_EQ(Shown(), std::vector<std::string>{kFemPlanNotMarkedText});
  FemModel->planMarks[0][0][0] = kGridOccupied;
  FemModel->modelState = 10;
  ASSERT_TRUE(plat::PressButton(page, kFemMeshCopyLayersId));
  EXPECT_EQ(FemModel->planMarks[9][0][0], kGridOccupied);
  EXPECT_EQ(plat::GetDlgItemText(page, kIdFemElementLayer), "9");
  // "Test Box (693 nodes)" by double click: its sizes in the edits; "User's Model" only stored.
  int32_t testBox = -1;
  for (int32_t r = 0; r <= kFemUserModelRow; ++r)
    if (std::string(kFemLoadModelRows[r]).find("693") != std::string::npos) testBox = r;
  ASSERT_GE(testBox, 0);
  ASSERT_TRUE(plat::DoubleClickRow(page, kFemMeshLoadModelListId, testBox));
  EXPECT_EQ(FemModel->loadModel, testBox);
  EXPECT_EQ(plat::GetDlgItemText(page, kIdFemElementSizeX),
            std::string(FieldText(FemModel->elementSizeXText)));
  ASSERT_EQ(BuildFemMesh(), 0);
  EXPECT_EQ(FemModel->nodeCount, 693);
  const int32_t marks = FemModel->planMarks[0][0][0];
  ASSERT_TRUE(plat::DoubleClickRow(page, kFemMeshLoadModelListId, kFemUserModelRow));
  EXPECT_EQ(FemModel->loadModel, kFemUserModelRow);
  EXPECT_EQ(FemModel->planMarks[0][0][0], marks);
  ASSERT_TRUE(plat::SelectRow(page, kFemMeshFinishListId, 3));
  EXPECT_EQ(FemInteriorFinish, 3);
  FemInteriorFinish = 0;
  // "Help": missing, then present.
  const std::string help = std::string(BaseDirectory) + "FEM.CHM";
  std::remove(help.c_str());
  plat::ClearOpenedDocuments();
  ASSERT_TRUE(plat::PressButton(page, kFemMeshHelpId));
  EXPECT_EQ(Shown(), std::vector<std::string>{kFemHelpMissingText});
  std::FILE* file = std::fopen(help.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  ASSERT_TRUE(plat::PressButton(page, kFemMeshHelpId));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(plat::OpenedDocuments(), std::vector<std::string>{help});
  std::remove(help.c_str());
}

}  // namespace
}  // namespace kv::tab_fem_modes_freq_pages_test
