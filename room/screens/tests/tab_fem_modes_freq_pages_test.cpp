// The brick model's "Mesh", "Modes" and "SPL @ Fo" pages as "Room/Car FEM 3D" opens them, driven as a
// user does: the modes calculated and listed, a row clicked to draw its mode, the layer maps,
// the pressure at a typed frequency, "Enchanced Resolution" and "Clear"; on the Mesh page the
// sizes, the layer checks, the copy, a preset by double click, the finish and "Help".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_room_solves.h"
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
#include "room/screens/tests/room_page_test_support.h"
#include "platform/help.h"
#include "store/global_store.h"
#include <cstdio>
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::tab_fem_modes_freq_pages_test {
namespace {

using plat::uitest::TakeShownMessageTexts;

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
  static plat::Hwnd OpenPage(int32_t tab, const char* name) {
    plat::Hwnd page = nullptr;
    room_page_testing::PickTabPage(kTabFemControl, tab, name, &page);
    return page;
  }
};

TEST_F(FemModesFreqPages, ModesAreListedAndARowDrawsItsMode) {
  const plat::Hwnd page = OpenPage(1, "TAB_FEM_Modes");
  for (const auto& c : plat::FindClippedTexts(page)) ADD_FAILURE() << "clipped: " << c.text;
  // The map before any modes refuses with its message.
  ASSERT_TRUE(plat::ReplaceText(page, kFemModesLayerEditId, "2"));
  EXPECT_EQ(std::string(FieldText(FemModel->modeLayerText)), "2");
  ASSERT_TRUE(plat::PressButton(page, kFemModesLayerShowId));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{"[Calculate Room Modes] MUST Be Run First"});

  ASSERT_TRUE(plat::PressButton(page, kFemModesCalculateId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  EXPECT_EQ(FemModel->modelState, 1);
  EXPECT_EQ(FemModel->nodeCount, 5 * 4 * 3);
  ASSERT_EQ(plat::ListGetCount(page, kFemModesListId), kRoomModeRows);
  for (int row : {0, 1, 3, 99})
    EXPECT_EQ(plat::ListGetText(page, kFemModesListId, row),
              std::string(FieldText(FemModel->modeRows[row])));
  ASSERT_TRUE(ModeRowUsed(FemModel->modeRows[3]));
  ASSERT_TRUE(plat::SelectRow(page, kFemModesListId, 3));
  EXPECT_EQ(SelectedFemMode, ModeRowIndex(FemModel->modeRows[3]));
  // End into the focused list lands past the last mode: the list and the drawn mode move to the
  // last mode, not to a row that names none.
  int32_t last = 0;
  while (last + 1 < kRoomModeRows && ModeRowUsed(FemModel->modeRows[last + 1])) ++last;
  ASSERT_LT(last + 1, kRoomModeRows);
  plat::SetFocus(plat::GetDlgItem(page, kFemModesListId));
  ASSERT_TRUE(plat::PressKey(plat::Key::End));
  EXPECT_EQ(plat::ListGetCurSel(page, kFemModesListId), last);
  EXPECT_EQ(SelectedFemMode, ModeRowIndex(FemModel->modeRows[last]));
  ASSERT_TRUE(plat::PressKey(plat::Key::Home));
  EXPECT_EQ(SelectedFemMode, ModeRowIndex(FemModel->modeRows[0]));
  ASSERT_TRUE(plat::SelectRow(page, kFemModesListId, 3));
  ASSERT_TRUE(plat::PressButton(page, kFemModesLayerShowId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());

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

// The list against the rigid-walled room's own modes, f = c/2 sqrt((nx/Lx)^2 + (ny/Ly)^2 +
// (nz/Lz)^2): a box of 1.0 x 0.75 x 0.5 m (eight, six and four bricks of 0.125 m) and a cube
// of 1.5 m (six bricks of 0.25 m each way), whose (1,0,0), (0,1,0) and (0,0,1) modes share one
// frequency, as do its three (1,1,0) modes. No row for the room's static pressure; each mode
// of a shared frequency on its own row, the rows of one shared frequency equal; the lowest
// modes within 3.5 % of the room's (the bricks' own error, some 3 % on the cube's (1,1,1)).
TEST_F(FemModesFreqPages, ModesListedAsTheRoomsOwnEachDegenerateModeOnItsOwnRow) {
  struct Room {
    int columns, rows, layers;
    const char* size;
    int checked;  // rows held to the room's modes
    bool cube;    // equal modes alike on the mesh too
  };
  RoomNodeLimit = 400;
  constexpr double kC = 344.4;
  for (const Room& room : {Room{8, 6, 4, "0.125", 5, false}, Room{6, 6, 6, "0.25", 10, true}}) {
    SCOPED_TRACE(std::to_string(room.columns) + " x " + std::to_string(room.rows) + " x " +
                 std::to_string(room.layers) + " bricks of " + room.size + " m");
    InitRoomModelDefaults(0, 0);
    for (auto& layer : FemModel->planMarks)
      for (auto& row : layer)
        for (auto& mark : row) mark = 0;
    for (int l = 0; l < room.layers; ++l)
      for (int r = 0; r < room.rows; ++r)
        for (int c = 0; c < room.columns; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
    for (auto* t : {FemModel->elementSizeXText, FemModel->elementSizeYText,
                    FemModel->elementSizeZText})
      CopyFieldText(t, 11, room.size);
    FemModel->modelState = 10;
    const plat::Hwnd page = OpenPage(1, "TAB_FEM_Modes");
    ASSERT_TRUE(plat::PressButton(page, kFemModesCalculateId));
    EXPECT_TRUE(TakeShownMessageTexts().empty());
    const int nodes = (room.columns + 1) * (room.rows + 1) * (room.layers + 1);
    ASSERT_EQ(FemModel->nodeCount, nodes);

    // The room's modes, lowest first.
    const double h = std::atof(room.size);
    const double L[3] = {room.columns * h, room.rows * h, room.layers * h};
    std::vector<double> modes;
    for (int nx = 0; nx <= 4; ++nx)
      for (int ny = 0; ny <= 4; ++ny)
        for (int nz = 0; nz <= 4; ++nz) {
          if (nx + ny + nz == 0) continue;
          modes.push_back(kC / 2 * std::hypot(nx / L[0], ny / L[1], nz / L[2]));
        }
    std::sort(modes.begin(), modes.end());

    // One row per vibrating mode (every column but the static pressure's), "***" after.
    int used = 0;
    while (used < kRoomModeRows && ModeRowUsed(FemModel->modeRows[used])) ++used;
    EXPECT_EQ(used, std::min(nodes - 1, kRoomModeRows));
    std::vector<int> columns;
    for (int row = 0; row < kRoomModeRows; ++row) {
      ASSERT_EQ(plat::ListGetText(page, kFemModesListId, row),
                std::string(FieldText(FemModel->modeRows[row])))
          << row;
      if (row >= used) continue;
      EXPECT_GE(ModeRowFrequency(FemModel->modeRows[row]), row == 0 ? 0.0f : ModeRowFrequency(FemModel->modeRows[row - 1]));
      columns.push_back(ModeRowIndex(FemModel->modeRows[row]));
    }
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(std::adjacent_find(columns.begin(), columns.end()), columns.end());
    for (int row = 0; row < room.checked; ++row)
      EXPECT_NEAR(ModeRowFrequency(FemModel->modeRows[row]), modes[size_t(row)],
                  0.035 * modes[size_t(row)])
          << "row " << row;
    // The room's shared frequencies: the modes of one are listed as one frequency, row by row.
    for (int row = 1; room.cube && row < room.checked; ++row)
      if (modes[size_t(row)] - modes[size_t(row - 1)] < 1e-9 * modes[size_t(row)]) {
        EXPECT_NEAR(ModeRowFrequency(FemModel->modeRows[row]),
                    ModeRowFrequency(FemModel->modeRows[row - 1]), 1e-3 * modes[size_t(row)])
            << "row " << row;
      }
  }
}

TEST_F(FemModesFreqPages, PressureAtATypedFrequency) {
  const plat::Hwnd page = OpenPage(2, "TAB_FEM_Freq");
  for (const auto& c : plat::FindClippedTexts(page)) ADD_FAILURE() << "clipped: " << c.text;
  // Every text refused with the field and the range, pressed straight into "Calculate": the
  // edit gets back the last text its typing passed, which the record holds, and nothing is
  // solved. "20x" used to be solved at 20 Hz, "123456789012" at 12345678 Hz.
  struct Refused {
    const char* typed;
    const char* message;
  };
  const Refused refused[] = {
      {"nan", "Pressure Frequency nan Out Of Range (0-50000 Hz)"},
      {"inf", "Pressure Frequency inf Out Of Range (0-50000 Hz)"},
      {"1e300", "Pressure Frequency 1e+300 Out Of Range (0-50000 Hz)"},
      {"", "Pressure Frequency  Out Of Range (0-50000 Hz)"},
      {"abc", "Pressure Frequency abc Out Of Range (0-50000 Hz)"},
      {"20x", "Pressure Frequency 20x Out Of Range (0-50000 Hz)"},
      {"7 7", "Pressure Frequency 7 7 Out Of Range (0-50000 Hz)"},
      {"-1", "Pressure Frequency -1 Out Of Range (0-50000 Hz)"},
      {"50001", "Pressure Frequency 50001 Out Of Range (0-50000 Hz)"},
      {"123456789012", "Pressure Frequency 123456789012 Longer Than 8 Characters"},
  };
  const int32_t state = FemModel->modelState;
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.typed);
    ASSERT_TRUE(plat::ReplaceText(page, kFemFreqEditId, r.typed));
    ASSERT_TRUE(plat::PressButton(page, kFemFreqCalculateId));
    EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{r.message});
    const std::string kept(FieldText(FemModel->pressureFrequencyText));
    EXPECT_EQ(plat::GetDlgItemText(page, kFemFreqEditId), kept);
    EXPECT_TRUE(PressureFrequencyTextFault(kept).empty()) << kept;
    EXPECT_EQ(FemModel->modelState, state);
  }
  ASSERT_TRUE(plat::ReplaceText(page, kFemFreqEditId, "39.13"));
  EXPECT_EQ(std::string(FieldText(FemModel->pressureFrequencyText)), "39.13");
  ASSERT_TRUE(plat::PressButton(page, kFemFreqCalculateId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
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
    EXPECT_EQ(TakeShownMessageTexts().size(), l.refused ? 1u : 0u) << l.text;
  }
  // A layer reads 7 characters: an eighth key is shown but the layer never holds the first seven
  // ("0000002" would draw layer 2), and "Show" refuses the text whole.
  const std::string before(FieldText(FemModel->pressureLayerText));
  ASSERT_TRUE(plat::ReplaceText(page, kFemFreqLayerEditId, "0000002x"));
  EXPECT_EQ(plat::GetDlgItemText(page, kFemFreqLayerEditId), "0000002x");
  EXPECT_EQ(std::string(FieldText(FemModel->pressureLayerText)), before);
  ASSERT_TRUE(plat::PressButton(page, kFemFreqLayerShowId));
  EXPECT_EQ(TakeShownMessageTexts(),
            std::vector<std::string>{"Pressure Layer 0000002x Longer Than 7 Characters"});
  EXPECT_EQ(plat::GetDlgItemText(page, kFemFreqLayerEditId), before);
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
    const std::vector<std::string> shown = TakeShownMessageTexts();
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
      {kIdFemElementSizeX, "1e38", "Element Size X 1e+38 Out Of Range (0.001-10 m)"},
      {kIdFemElementSizeY, "nan", "Element Size Y nan Out Of Range (0.001-10 m)"},
      {kIdFemElementSizeZ, "1e39", "Element Size Z 1e+39 Out Of Range (0.001-10 m)"},
      {kIdFemElementSizeX, "0", "Element Size X 0 Out Of Range (0.001-10 m)"},
      {kIdFemElementSizeY, "-0.25", "Element Size Y -0.25 Out Of Range (0.001-10 m)"},
      {kIdFemElementSizeZ, "10.5", "Element Size Z 10.5 Out Of Range (0.001-10 m)"},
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
    const std::vector<std::string> shown = TakeShownMessageTexts();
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
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  EXPECT_EQ(FemModel->elementCount, 24);
  EXPECT_FLOAT_EQ(RoomElementSize[0], 0.30f);
}

TEST_F(FemModesFreqPages, MeshPageSizesLayersPresetsAndHelp) {
  const plat::Hwnd page = OpenPage(0, "TAB_FEM_Mesh");
  for (const auto& c : plat::FindClippedTexts(page)) ADD_FAILURE() << "clipped: " << c.text;
  EXPECT_EQ(plat::ListGetCount(page, kFemMeshLoadModelListId), kFemPresetCount + 1);
  EXPECT_EQ(plat::ListGetCount(page, kFemMeshFinishListId), 5);
  // A size longer than the field's 7 characters is refused once left, not cut to its first 7.
  const std::string sizeY(FieldText(FemModel->elementSizeYText));
  ASSERT_TRUE(plat::ReplaceText(page, kIdFemElementSizeY, "0.123456789"));
  const std::string sizeZ(FieldText(FemModel->elementSizeZText));
  ASSERT_TRUE(plat::ReplaceText(page, kIdFemElementSizeZ, sizeZ));
  EXPECT_EQ(TakeShownMessageTexts(),
            std::vector<std::string>{"Element Size Y 0.123456789 Longer Than 7 Characters"});
  EXPECT_EQ(std::string(FieldText(FemModel->elementSizeYText)), sizeY);
  EXPECT_EQ(plat::GetDlgItemText(page, kIdFemElementSizeY), sizeY);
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
    EXPECT_EQ(TakeShownMessageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.text;
  }
  // The copy is refused on an empty plan, then copies layer 0 to all ten layers.
  InitRoomModelDefaults(0, 0);
  ASSERT_TRUE(plat::PressButton(page, kFemMeshCopyLayersId));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{kFemPlanNotMarkedText});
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
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{kFemHelpMissingText});
  std::FILE* file = std::fopen(help.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  ASSERT_TRUE(plat::PressButton(page, kFemMeshHelpId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  EXPECT_EQ(plat::OpenedDocuments(), std::vector<std::string>{help});
  std::remove(help.c_str());
}

// The keys on the way to a refused frequency pass through texts the check takes (the "48 " of
// "48 0"), and the record follows them as typed; leaving the edit with Tab puts back the text
// it had before the keys, into the record too, never the last one they passed.
TEST_F(FemModesFreqPages, ARefusedFrequencyGivesBackTheTextBeforeTheKeys) {
  const plat::Hwnd page = OpenPage(2, "TAB_FEM_Freq");
  ASSERT_TRUE(plat::ReplaceText(page, kFemFreqEditId, "39.13"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  const struct {
    const char* typed;
    const char* passed;  // the record's text when the last key was typed
    const char* message;
  } cases[] = {
      {"48 0", "48 ", "Pressure Frequency 48 0 Out Of Range (0-50000 Hz)"},
      {"20x", "20", "Pressure Frequency 20x Out Of Range (0-50000 Hz)"},
      {"1e300", "1e3", "Pressure Frequency 1e+300 Out Of Range (0-50000 Hz)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(plat::ReplaceText(page, kFemFreqEditId, c.typed));
    EXPECT_EQ(std::string(FieldText(FemModel->pressureFrequencyText)), c.passed);
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(plat::GetDlgItemText(page, kFemFreqEditId), "39.13");
    EXPECT_EQ(std::string(FieldText(FemModel->pressureFrequencyText)), "39.13");
  }
}


// Every layer edit of the three pages holds whatever is typed: a name of eight characters, typed
// key by key, is refused whole when the edit is left ("<Layer> 00000003 Longer Than 7
// Characters", the files' own refusal of such a layer) and before its "Show" reads it; the
// edit gets back the text before the keys and the model record keeps its bytes. (Cut to seven,
// "00000003" read as layer 0.) Seven characters are taken as typed.
TEST_F(FemModesFreqPages, LayerNamesLongerThanTheirTextAreRefusedWholeOnEveryPage) {
  struct LayerEdit {
    int32_t tab;
    const char* page;
    int32_t edit, show;
    const char* name;
    char* field;
  };
  FemModelRecord& f = *FemModel;
  const LayerEdit edits[] = {
      {0, "TAB_FEM_Mesh", kIdFemNodeLayer, kFemMeshNodeLayerShowId, "Node Layer", f.nodeLayerText},
      {0, "TAB_FEM_Mesh", kIdFemElementLayer, kFemMeshElementLayerShowId, "Element Layer",
       f.elementLayerText},
      {1, "TAB_FEM_Modes", kFemModesLayerEditId, kFemModesLayerShowId, "Mode Layer",
       f.modeLayerText},
      {2, "TAB_FEM_Freq", kFemFreqLayerEditId, kFemFreqLayerShowId, "Pressure Layer",
       f.pressureLayerText},
  };
  for (const LayerEdit& e : edits) {
    SCOPED_TRACE(e.name);
    const plat::Hwnd page = OpenPage(e.tab, e.page);
    const std::string before = plat::GetDlgItemText(page, e.edit);
    const std::vector<char> record(reinterpret_cast<const char*>(&f),
                                   reinterpret_cast<const char*>(&f) + sizeof f);
    const std::vector<std::string> refusal{std::string(e.name) +
                                           " 00000003 Longer Than 7 Characters"};
    TakeShownMessageTexts();
    // Left with Tab.
    ASSERT_TRUE(plat::ReplaceText(page, e.edit, "00000003"));
    EXPECT_EQ(plat::GetDlgItemText(page, e.edit), "00000003");
    EXPECT_TRUE(std::equal(record.begin(), record.end(), reinterpret_cast<const char*>(&f)));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(TakeShownMessageTexts(), refusal);
    EXPECT_EQ(plat::GetDlgItemText(page, e.edit), before);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), reinterpret_cast<const char*>(&f)));
    // Read by "Show" while the edit holds it.
    ASSERT_TRUE(plat::ReplaceText(page, e.edit, "00000003"));
    ASSERT_TRUE(plat::PressButton(page, e.show));
    EXPECT_EQ(TakeShownMessageTexts(), refusal);
    EXPECT_EQ(plat::GetDlgItemText(page, e.edit), before);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), reinterpret_cast<const char*>(&f)));
    // Seven characters.
    ASSERT_TRUE(plat::ReplaceText(page, e.edit, "0000003"));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_TRUE(TakeShownMessageTexts().empty());
    EXPECT_EQ(std::string(FieldText(e.field, 11)), "0000003");
  }
}

}  // namespace
}  // namespace kv::tab_fem_modes_freq_pages_test
