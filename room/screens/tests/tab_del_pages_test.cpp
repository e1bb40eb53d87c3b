// The Delaunay model's three pages as "Room/House DEL 3D" opens them, driven as a user does:
// the controls where the layout puts them, the page's start-up from the record, the edit boxes,
// the state machine of "Calculate Mesh", "Calculate Room Modes", the mode list and "Clear", the
// source radios of both models, "Log Scale", the response "Clear", the absorption dialog and
// "Reset"; then the whole walk from the menu to a drawn mode and a microphone's plane, and a
// room drawn by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "resources/dialog_del_pages.h"
#include "resources/dialog_enterscales.h"
#include "resources/dialog_fem_pages.h"
#include "resources/dialog_fem_response_page.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_sweep.h"
#include "room/del/del_views.h"
#include "room/del/del_wedge_element.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/room_absorption.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_frequency_grid.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_text_rows.h"
#include "room/screens/tab_del_mesh_page.h"
#include "room/screens/tab_del_modes_page.h"
#include "room/screens/tests/room_page_test_support.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv::tab_del_pages_test {
namespace {

using plat::uitest::TakeShownMessageTexts;

constexpr int32_t kMeshTab = 0;
constexpr int32_t kModesTab = 1;
constexpr int32_t kRespTab = 2;
constexpr int32_t kRoomRow = 3;  // "Room" in "Load Model"

class DelPages : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(
        testing::OpenRoomModelWindows(cmd::kRoomDel3d, kWinDelaunayFloorPlan));
  }
  void TearDown() override {
    FemSourceMode[0] = 0;
    FemSourceMode[1] = 0;
    DelSelectedMode = 0;
    StartedProgram::TearDown();
  }
  static plat::Hwnd OpenPage(int32_t tab) {
    static const char* const kNames[3] = {"TAB_DEL_Mesh", "TAB_DEL_Modes", "TAB_DEL_SPL_Resp"};
    plat::Hwnd page = nullptr;
    room_page_testing::PickTabPage(kTabDelControl, tab, kNames[tab], &page);
    return page;
  }
  // The "Room" plan picked in "Load Model" with "Large Triangles" (a quick mesh), state 2.
  void LoadRoom(plat::Hwnd mesh) {
    // A double click loads the row even when it is the one picked before.
    ASSERT_TRUE(plat::DoubleClickRow(mesh, kDelMeshLoadModelListId, kRoomRow));
    ASSERT_EQ(DelModel->modelState, 2);
    ASSERT_TRUE(plat::SelectRow(mesh, kDelMeshResolutionListId, 0));
    ASSERT_EQ(DelModel->meshResolution, 0);
  }
};

// ---- Layout ----------------------------------------------------------------------------------

struct Placed {
  int32_t id;
  int32_t x, y, w, h;
};

// The rectangles in dialog units each page's layout gives its controls (labels that share an
// id with another control are left out: the id finds only the first).
const std::vector<Placed> kMeshLayout = {
    {106, 3, 2, 57, 48},     {103, 10, 26, 8, 8},     {104, 10, 37, 8, 8},
    {2507, 24, 13, 30, 10},  {2508, 24, 24, 30, 11},  {2509, 24, 36, 30, 11},
    {105, 69, 3, 60, 8},     {2544, 69, 13, 78, 33},  {107, 70, 50, 60, 8},
    {2541, 69, 58, 78, 25},  {2577, 4, 62, 48, 8},    {2578, 4, 74, 52, 8},
    {2579, 4, 85, 87, 8},    {2515, 93, 83, 20, 11},  {101, 4, 101, 60, 8},
    {2570, 4, 111, 75, 33},  {2500, 4, 144, 75, 10},  {2521, 4, 160, 50, 10},
    {2520, 55, 159, 26, 11}, {2506, 4, 173, 25, 10},  {2580, 32, 173, 22, 10},
    {2555, 129, 99, 21, 10}, {2554, 84, 112, 68, 65},
};
const std::vector<Placed> kModesLayout = {
    {2500, 32, 8, 92, 10},  {2572, 32, 41, 87, 8},   {109, 72, 53, 45, 8}, {101, 52, 62, 90, 8},
    {2502, 58, 73, 94, 105}, {2506, 28, 144, 25, 10}, {2580, 28, 160, 25, 10},
};
const std::vector<Placed> kRespLayout = {
    {2575, 3, 3, 114, 12},  {2548, 126, 3, 25, 12},  {102, 2, 16, 150, 112},
    {105, 8, 28, 34, 8},    {111, 8, 115, 34, 8},    {2513, 44, 26, 20, 10},
    {2585, 44, 114, 20, 10}, {2590, 70, 26, 40, 10}, {2598, 70, 114, 40, 10},
    {2542, 119, 114, 26, 11}, {101, 2, 131, 122, 53}, {2552, 11, 140, 28, 8},
    {2556, 11, 151, 46, 8}, {2557, 11, 161, 48, 8},  {2576, 64, 140, 48, 8},
    {2543, 64, 151, 45, 8}, {2545, 64, 161, 55, 8},  {2580, 128, 136, 25, 10},
    {2546, 128, 152, 25, 10},
};

void ExpectPlaced(plat::Hwnd page, const std::vector<Placed>& layout, const char* where) {
  for (const Placed& p : layout) {
    const plat::Hwnd control = plat::GetDlgItem(page, p.id);
    ASSERT_NE(control, nullptr) << where << " " << p.id;
    const plat::Rect size = plat::MapDialogRect(page, {p.x, p.y, p.w, p.h});
    const plat::Rect at = plat::GetWindowRect(control);
    EXPECT_EQ(at.left, size.left) << where << " " << p.id;
    EXPECT_EQ(at.top, size.top) << where << " " << p.id;
    EXPECT_EQ(at.Width(), size.right) << where << " " << p.id;
    EXPECT_EQ(at.Height(), size.bottom) << where << " " << p.id;
  }
  // No control lies over another, but within a group box.
  for (const Placed& a : layout)
    for (const Placed& b : layout) {
      if (a.id >= b.id) continue;
      const bool meet = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      const bool inside = (a.x <= b.x && b.x + b.w <= a.x + a.w && a.y <= b.y && b.y + b.h <= a.y + a.h) ||
                          (b.x <= a.x && a.x + a.w <= b.x + b.w && b.y <= a.y && a.y + a.h <= b.y + b.h);
      EXPECT_FALSE(meet && !inside) << where << " " << a.id << " over " << b.id;
    }
  for (const auto& c : plat::FindClippedTexts(page))
    ADD_FAILURE() << where << " clipped: " << c.id << " \"" << c.text << "\" needs " << c.needed
                  << " has " << c.room;
}

TEST_F(DelPages, ControlsStandWhereTheLayoutPutsThemAndTheirTextsFit) {
  const plat::Hwnd meshPage = OpenPage(kMeshTab);
  ExpectPlaced(meshPage, kMeshLayout, "Mesh");
  // Every list shows whole rows ("Load Model" cut its third row in half).
  room_page_testing::ExpectListsShowWholeRows(
      meshPage,
      {kDelMeshFinishListId, kDelMeshLoadModelListId, kDelMeshResolutionListId,
       kDelMeshAbsorptionListId},
      "Mesh");
  const plat::Hwnd modesPage = OpenPage(kModesTab);
  ExpectPlaced(modesPage, kModesLayout, "Modes");
  room_page_testing::ExpectListsShowWholeRows(modesPage, {kDelModesListId}, "Modes");
  const plat::Hwnd resp = OpenPage(kRespTab);
  ExpectPlaced(resp, kRespLayout, "Fr/Response");
  EXPECT_EQ(plat::GetWindowText(plat::GetDlgItem(resp, 102)), "Mesh Nodes ----------- Delay [ms] ");
  EXPECT_EQ(plat::GetWindowText(plat::GetDlgItem(resp, 105)), "Speaker 1 ");
  EXPECT_EQ(plat::GetWindowText(plat::GetDlgItem(resp, 101)), "Simulate ");
  // The absorption dialog, opened from the Mesh page.
  const plat::Hwnd mesh = OpenPage(kMeshTab);
  bool opened = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    opened = true;
    ExpectPlaced(d, {{kAbsorptionEditId, 3, 3, 50, 12}, {kAbsorptionDoneId, 67, 2, 40, 14}},
                 "FEMmatrixDumping");
    const plat::Rect client = plat::GetClientRect(d);
    const plat::Rect size = plat::MapDialogRect(d, {0, 0, 118, 18});
    // As wide as its template, or wider where its title, naming the node, takes more.
    EXPECT_GE(client.Width(), size.right);
    EXPECT_EQ(client.Height(), size.bottom);
  });
  ASSERT_TRUE(plat::DoubleClickRow(mesh, kDelMeshAbsorptionListId, 0));
  EXPECT_TRUE(opened);
}

// ---- Mesh page -------------------------------------------------------------------------------

TEST_F(DelPages, MeshPageShowsTheRecordAndTheEditBoxesAreExclusive) {
  DelModel->nodeEditMode = 2.0f;
  DelModel->insertAfterNode = 12;
  CopyFieldText(DelModel->layerText, "3");
  FemInteriorFinish = 2;
  OpenPage(kModesTab);  // the Mesh page made again from the record
  const plat::Hwnd page = OpenPage(kMeshTab);
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshGridXId), "0.20");
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshGridZId), "0.55");
  EXPECT_FLOAT_EQ(RoomElementSize[1], 0.25f);
  const std::vector<std::string> resolutions = {"Large Triangles", "Typical Triangles",
                                                "Small Triangles", "Fine Triangles"};
  const std::vector<std::string> models = {"Sedan ", "House ", "Speaker Box", "Room"};
  const std::vector<std::string> finishes = {"Soft, Comfortable", "Medium absorption",
                                             "Hard finish", "Steel panels", "Future Use"};
  struct ListCase {
    int32_t id;
    const std::vector<std::string>* rows;
    int32_t selected;
  };
  for (const ListCase& l : {ListCase{kDelMeshResolutionListId, &resolutions, 0},
                            ListCase{kDelMeshLoadModelListId, &models, 2},
                            ListCase{kDelMeshFinishListId, &finishes, 2}}) {
    ASSERT_EQ(plat::ListGetCount(page, l.id), int32_t(l.rows->size())) << l.id;
    for (int32_t r = 0; r < int32_t(l.rows->size()); ++r)
      EXPECT_EQ(plat::ListGetText(page, l.id, r), (*l.rows)[size_t(r)]) << l.id;
    EXPECT_EQ(plat::ListGetCurSel(page, l.id), l.selected) << l.id;
  }
  EXPECT_EQ(plat::ListGetCount(page, kDelMeshAbsorptionListId), 1350);
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshInsertAfterId), "12");
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshNodeLayerId), "3");

  // One box at a time, each with its editing mode.
  struct Box {
    int32_t id;
    float mode;
  };
  const int32_t boxes[3] = {kDelMeshAddNodeId, kDelMeshDeleteNodeId, kDelMeshInsertNodeId};
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kDelMeshDeleteNodeId));
  for (const Box& b : {Box{kDelMeshAddNodeId, 1.0f}, Box{kDelMeshInsertNodeId, 3.0f},
                       Box{kDelMeshDeleteNodeId, 2.0f}, Box{kDelMeshAddNodeId, 1.0f}}) {
    ASSERT_TRUE(plat::PressButton(page, b.id));
    EXPECT_EQ(DelModel->nodeEditMode, b.mode);
    for (int32_t id : boxes) EXPECT_EQ(plat::IsDlgButtonChecked(page, id), id == b.id) << b.id;
  }

  // The sizes go into the shared floats at once; a text longer than the field's 7 characters is
  // refused once left (it used to be cut to its first 7), the last size the typing passed kept.
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshGridXId, "0.123456789"));
  EXPECT_EQ(std::string(FieldText(DelModel->gridSizeXText)), "0.12345");
  EXPECT_FLOAT_EQ(RoomElementSize[0], 0.12345f);
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshGridYId, "0.3"));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{"Grid Size X 0.123456789 Longer Than 7 Characters"});
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshGridXId), "0.20");
  EXPECT_EQ(std::string(FieldText(DelModel->gridSizeXText)), "0.20");
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, "7"));
  EXPECT_EQ(DelModel->insertAfterNode, 7);
  ASSERT_TRUE(plat::SelectRow(page, kDelMeshResolutionListId, 3));
  EXPECT_EQ(DelModel->meshResolution, 3);
  ASSERT_TRUE(plat::SelectRow(page, kDelMeshFinishListId, 4));
  EXPECT_EQ(FemInteriorFinish, 4);

  // "Nodes in Layer": planes 0..8; a text that is not one whole number names none (it used to
  // be plane 0).
  struct Layer {
    const char* text;
    bool refused;
  };
  for (const Layer& l : {Layer{"9", true}, Layer{"-1", true}, Layer{"x", true}, Layer{"5x", true},
                         Layer{"8", false}, Layer{"0", false}}) {
    ASSERT_TRUE(plat::ReplaceText(page, kDelMeshNodeLayerId, l.text));
    EXPECT_EQ(std::string(FieldText(DelModel->layerText)), l.text);
    ASSERT_TRUE(plat::PressButton(page, kDelMeshNodeLayerShowId));
    EXPECT_EQ(TakeShownMessageTexts(), l.refused ? std::vector<std::string>{kDelNodeLayerRangeText}
                                 : std::vector<std::string>{})
        << l.text;
  }
  // A plane reads 7 characters: an eighth key is shown but the plane never holds the first seven,
  // and "Show" refuses the text whole.
  const std::string before(FieldText(DelModel->layerText));
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshNodeLayerId, "0000003x"));
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshNodeLayerId), "0000003x");
  EXPECT_EQ(std::string(FieldText(DelModel->layerText)), before);
  ASSERT_TRUE(plat::PressButton(page, kDelMeshNodeLayerShowId));
  EXPECT_EQ(TakeShownMessageTexts(),
            std::vector<std::string>{"Node Layer 0000003x Longer Than 7 Characters"});
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshNodeLayerId), before);
  for (const auto& b : plat::ShownMessageBoxes()) EXPECT_EQ(b.title, "Kelvanora Message");
}

// ---- The state machine -----------------------------------------------------------------------

TEST_F(DelPages, CommandsFollowTheModelState) {
  const plat::Hwnd mesh = OpenPage(kMeshTab);
  // Bring the model to `state` through the pages (1 is no state of this model: forced).
  auto reach = [&](int32_t state) {
    const plat::Hwnd m = OpenPage(kMeshTab);
    ASSERT_TRUE(plat::PressButton(m, kDelPageClearId));
    ASSERT_EQ(DelModel->modelState, 0);
    if (state == 0) return;
    LoadRoom(m);
    if (state == 1) DelModel->modelState = 1;
    if (state <= 2) return;
    ASSERT_TRUE(plat::PressButton(m, kDelMeshCalculateId));
    ASSERT_EQ(DelModel->modelState, 3);
    if (state == 3) return;
    ASSERT_TRUE(plat::PressButton(OpenPage(kModesTab), kDelModesCalculateId));
    ASSERT_EQ(DelModel->modelState, 4);
  };
  (void)mesh;
  struct Row {
    int32_t state;
    int32_t tab;
    int32_t button;
    const char* message;  // null: acts
    int32_t after;        // the state it leaves
  };
  const Row rows[] = {
      {0, kMeshTab, kDelMeshCalculateId, kDelNotClosedText, 0},
      {2, kMeshTab, kDelMeshCalculateId, nullptr, 3},
      {3, kMeshTab, kDelMeshCalculateId, nullptr, 3},
      {4, kMeshTab, kDelMeshCalculateId, kDelNotClosedText, 4},
      {0, kModesTab, kDelModesCalculateId, kDelNoMeshText, 0},
      {1, kModesTab, kDelModesCalculateId, kDelNoMeshText, 1},
      {2, kModesTab, kDelModesCalculateId, kDelNoMeshText, 2},
      {3, kModesTab, kDelModesCalculateId, nullptr, 4},
      {4, kModesTab, kDelModesCalculateId, kDelNoMeshText, 4},
      {2, kMeshTab, kDelPageClearId, nullptr, 0},
      {3, kMeshTab, kDelPageClearId, nullptr, 0},
      {4, kMeshTab, kDelPageClearId, nullptr, 0},
      {4, kModesTab, kDelPageClearId, nullptr, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "state " << r.state << " button " << r.button
                                      << " tab " << r.tab);
    ASSERT_NO_FATAL_FAILURE(reach(r.state));
    const int32_t elements = DelModel->elementCount;
    const plat::Hwnd page = OpenPage(r.tab);
    ASSERT_TRUE(plat::PressButton(page, r.button));
    EXPECT_EQ(TakeShownMessageTexts(), r.message != nullptr ? std::vector<std::string>{r.message}
                                            : std::vector<std::string>{});
    EXPECT_EQ(DelModel->modelState, r.after);
    if (r.message != nullptr) {
      EXPECT_EQ(DelModel->elementCount, elements);
    }
    if (r.button == kDelPageClearId) {
      EXPECT_EQ(DelModel->elementCount, 0);
      EXPECT_EQ(DelModel->floorPointCount, 0);
      EXPECT_EQ(std::string(FieldText(DelModel->modeRows[0])), "***");
      if (r.tab == kModesTab) EXPECT_EQ(plat::ListGetText(page, kDelModesListId, 0), "***");
      else EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshGridXId), "0.20");
    }
    if (r.button == kDelMeshCalculateId && r.message == nullptr) {
      EXPECT_GT(DelModel->elementCount, 0);
      EXPECT_EQ(DelModel->nodeEditMode, 0.0f);
    }
  }

  // A grid size of 0 stops the room modes before any state check.
  ASSERT_NO_FATAL_FAILURE(reach(3));
  CopyFieldText(DelModel->gridSizeYText, "0");
  ASSERT_TRUE(plat::PressButton(OpenPage(kModesTab), kDelModesCalculateId));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{kDelGridInvalid});
  EXPECT_EQ(DelModel->modelState, 3);

  // Mode-list clicks outside state 4 choose nothing.
  for (int32_t state : {0, 2, 3}) {
    ASSERT_NO_FATAL_FAILURE(reach(state));
    for (int32_t r = 0; r < 3; ++r) FormatModeRow(DelModel->modeRows[r], 40 + r, 50.0f + r);
    const plat::Hwnd modes = OpenPage(kModesTab);
    DelSelectedMode = 5;
    ASSERT_TRUE(plat::SelectRow(modes, kDelModesListId, 2));
    EXPECT_EQ(DelSelectedMode, 5) << state;
  }
}

// ---- Fr/Response page ------------------------------------------------------------------------

TEST_F(DelPages, ResponsePageStartsFromTheRecordAndStoresWhatIsTyped) {
  DelModel->responseCurve[100] = 3.5f;
  DelModel->responseCurve[757] = 1.0f;
  DelModel->speakerDelays[1] = 0.25f;
  DelModel->mikeNode = 17;
  DelModel->logScale = 0;
  FemSourceMode[1] = 3;
  const plat::Hwnd page = OpenPage(kRespTab);
  EXPECT_EQ(DelResponseCurves[0][100], 3.5f);
  EXPECT_EQ(DelResponseCurves[0][757], 1.0f);
  EXPECT_EQ(plat::GetDlgItemText(page, kDelRespSpeakerIds[0]), "0");
  EXPECT_EQ(plat::GetDlgItemText(page, kDelRespSpeakerIds[8]), "*");
  EXPECT_EQ(plat::GetDlgItemText(page, kDelRespDelayIds[1]), "0.250000");
  EXPECT_EQ(plat::GetDlgItemText(page, kDelRespMikeId), "17");
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kDelRespLogScaleId));
  for (int32_t k = 0; k < 5; ++k)
    EXPECT_EQ(plat::IsDlgButtonChecked(page, kDelRespSourceIds[k]), k == 3) << k;

  ASSERT_TRUE(plat::ReplaceText(page, kDelRespSpeakerIds[4], "-123"));
  EXPECT_EQ(std::string(FieldText(DelModel->speakerNodeTexts[4])), "-123");
  ASSERT_TRUE(plat::ReplaceText(page, kDelRespDelayIds[4], "1.2345678"));
  EXPECT_FLOAT_EQ(DelModel->speakerDelays[4], 1.2345678f);
  ASSERT_TRUE(plat::ReplaceText(page, kDelRespMikeId, "42"));
  EXPECT_EQ(DelModel->mikeNode, 42);
  EXPECT_TRUE(TakeShownMessageTexts().empty());

  // Every radio: its mode, only its dot; "My Enclosure" hands the box to this model alone.
  for (int32_t k : {0, 1, 3, 4, 2}) {
    FemSourceMode[0] = 3;
    ASSERT_TRUE(plat::PressButton(page, kDelRespSourceIds[k]));
    EXPECT_EQ(FemSourceMode[1], k);
    EXPECT_EQ(FemSourceMode[0], k == 2 ? 0 : 3) << k;
    for (int32_t j = 0; j < 5; ++j)
      EXPECT_EQ(plat::IsDlgButtonChecked(page, kDelRespSourceIds[j]), j == k) << k << " " << j;
  }
  // The reverse on the brick model's page.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
  const plat::Hwnd fem = WindowHandleTable[TabContainer(kTabFemControl).handleId];
  ASSERT_TRUE(plat::SelectRow(fem, kContainerTabControlId, 3));
  ASSERT_TRUE(plat::PressButton(CurrentTabPage, kFemRespSourceIds[2]));
  EXPECT_EQ(FemSourceMode[0], 2);
  EXPECT_EQ(FemSourceMode[1], 0);
}

TEST_F(DelPages, LogScaleNamesTheAxisOfTheLastRunAndClearEmptiesEveryCurve) {
  const plat::Hwnd page = OpenPage(kRespTab);
  ASSERT_EQ(DelModel->logScale, 1);
  // After a logarithmic run: switching warns and the box stays switched; back is silent.
  DelResponseCurves[6][757] = 1.0f;
  ASSERT_TRUE(plat::PressButton(page, kDelRespLogScaleId));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{"Original Plot Was LOGARITHMIC"});
  EXPECT_EQ(DelModel->logScale, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kDelRespLogScaleId));
  ASSERT_TRUE(plat::PressButton(page, kDelRespLogScaleId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  EXPECT_EQ(DelModel->logScale, 1);
  // After a linear run the other way round.
  DelResponseCurves[6][757] = 0.0f;
  ASSERT_TRUE(plat::PressButton(page, kDelRespLogScaleId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  ASSERT_TRUE(plat::PressButton(page, kDelRespLogScaleId));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{"Original Plot Was LINEAR"});

  // "Clear": all thirteen buffers, speakers 7-9 too, tagged as never swept.
  for (int32_t k = 0; k < 13; ++k)
    for (int32_t i = 0; i < 758; ++i) DelResponseCurves[k][i] = 5.0f;
  ASSERT_TRUE(plat::PressButton(page, kDelRespClearId));
  for (int32_t k = 0; k < 13; ++k) {
    EXPECT_EQ(DelResponseCurves[k][0], 0.0f) << k;
    EXPECT_EQ(DelResponseCurves[k][749], 0.0f) << k;
    EXPECT_EQ(DelResponseCurves[k][756], 0.0f) << k;
    EXPECT_EQ(DelResponseCurves[k][757], -1.0f) << k;
  }
}

// Texts typed key by key into the page's checked edits and left for the next edit: the refusal
// names the field and its range, the edit gets back the last text its typing passed, which is
// what the record holds. "Calculate Frequency Response" pressed with a refused text in an edit
// refuses it the same way and starts nothing. "1e300" used to reach the sweep as an infinite
// delay, "abc" as a delay of 0 or node 0, "5x" as node 5.
TEST_F(DelPages, ResponsePageRefusesTextsOutOfRangeWhenLeftAndBeforeTheSweep) {
  const plat::Hwnd page = OpenPage(kRespTab);
  struct Case {
    int32_t edit;
    const char* typed;
    const char* message;
  };
  const int32_t delay = kDelRespDelayIds[6], speaker = kDelRespSpeakerIds[6];
  const Case cases[] = {
      {delay, "nan", "Speaker 7 Delay nan Out Of Range (-1000-1000 ms)"},
      {delay, "inf", "Speaker 7 Delay inf Out Of Range (-1000-1000 ms)"},
      {delay, "1e300", "Speaker 7 Delay 1e+300 Out Of Range (-1000-1000 ms)"},
      {delay, "", "Speaker 7 Delay  Out Of Range (-1000-1000 ms)"},
      {delay, "abc", "Speaker 7 Delay abc Out Of Range (-1000-1000 ms)"},
      {delay, "5x", "Speaker 7 Delay 5x Out Of Range (-1000-1000 ms)"},
      {delay, "7 7", "Speaker 7 Delay 7 7 Out Of Range (-1000-1000 ms)"},
      {delay, "-1001", "Speaker 7 Delay -1001 Out Of Range (-1000-1000 ms)"},
      {delay, "1234.5", "Speaker 7 Delay 1234.5 Out Of Range (-1000-1000 ms)"},
      {delay, "0.12345678", "Speaker 7 Delay 0.12345678 Longer Than 9 Characters"},
      {speaker, "", "Speaker 7 Node  Out Of Range (-1349-1349)"},
      {speaker, "5x", "Speaker 7 Node 5x Out Of Range (-1349-1349)"},
      {speaker, "7 7", "Speaker 7 Node 7 7 Out Of Range (-1349-1349)"},
      {speaker, "2000", "Speaker 7 Node 2000 Out Of Range (-1349-1349)"},
      {speaker, "123456789", "Speaker 7 Node 123456789 Longer Than 8 Characters"},
      {kDelRespMikeId, "abc", "Mike Node abc Out Of Range (0-1349)"},
      {kDelRespMikeId, "1350", "Mike Node 1350 Out Of Range (0-1349)"},
  };
  const auto recordText = [&](int32_t edit) {
    char text[32];
    if (edit == delay) return std::string();  // compared as a number below
    if (edit == speaker) return std::string(FieldText(DelModel->speakerNodeTexts[6]));
    std::snprintf(text, sizeof text, "%d", DelModel->mikeNode);
    return std::string(text);
  };
  for (const bool pressCalculate : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (pressCalculate ? " calculated" : " left"));
      ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.typed));
      if (pressCalculate)
        ASSERT_TRUE(plat::PressButton(page, kDelRespCalculateId));
      else {  // the focus moves on to another edit
        const int32_t next = c.edit == delay ? speaker : delay;
        ASSERT_TRUE(plat::ReplaceText(page, next, plat::GetDlgItemText(page, next)));
      }
      EXPECT_FALSE(RoomSweepActive());
      EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{c.message});
      const std::string shown = plat::GetDlgItemText(page, c.edit);
      if (c.edit == delay)
        EXPECT_EQ(std::strtof(shown.c_str(), nullptr), DelModel->speakerDelays[6]) << shown;
      else if (c.edit == speaker)
        EXPECT_EQ(shown, recordText(c.edit));
      else
        EXPECT_EQ(std::strtol(shown.c_str(), nullptr, 10), DelModel->mikeNode) << shown;
    }
  }
  // The ends of the ranges, and a speaker in antiphase, are taken.
  ASSERT_TRUE(plat::ReplaceText(page, delay, "-1000"));
  EXPECT_EQ(DelModel->speakerDelays[6], -1000.0f);
  ASSERT_TRUE(plat::ReplaceText(page, speaker, "-1349"));
  EXPECT_EQ(std::string(FieldText(DelModel->speakerNodeTexts[6])), "-1349");
  ASSERT_TRUE(plat::ReplaceText(page, kDelRespMikeId, "1349"));
  EXPECT_EQ(DelModel->mikeNode, 1349);
  ASSERT_TRUE(plat::ReplaceText(page, delay, "1000"));
  EXPECT_EQ(DelModel->speakerDelays[6], 1000.0f);
  EXPECT_TRUE(TakeShownMessageTexts().empty());
}

// ---- Absorption ------------------------------------------------------------------------------

TEST_F(DelPages, AbsorptionInRangeIsTakenAndResetForTheSweep) {
  const plat::Hwnd page = OpenPage(kMeshTab);
  struct Case {
    int32_t row;
    const char* typed;
    const char* message;  // null: taken
    float stored;
    const char* rowText;
  };
  const Case cases[] = {
      {2, "-0.5", "Absorption Coefficient -0.5 Out Of Range (0.001-1)", 0.001f, "2     0.001"},
      {2, "0.5", nullptr, 0.5f, "2     0.500"},
      {3, "0", "Absorption Coefficient 0 Out Of Range (0.001-1)", 0.001f, "3     0.001"},
      {4, "2.7", "Absorption Coefficient 2.7 Out Of Range (0.001-1)", 0.001f, "4     0.001"},
      {4, "1", nullptr, 1.0f, "4     1.000"},
      {5, "abc", "Absorption Coefficient abc Out Of Range (0.001-1)", 0.001f, "5     0.001"},
      {1349, "0.0123456789", nullptr, 0.0123456789f, "1349  0.012"},
  };
  for (const Case& c : cases) {
    const std::string opened = std::string(FieldText(DelModel->absorptionRows[c.row])).substr(6);
    plat::QueueDialogAction([&](plat::Hwnd d) {
      EXPECT_EQ(plat::GetDlgItemText(d, kAbsorptionEditId), opened);
      plat::ReplaceText(d, kAbsorptionEditId, c.typed);
      plat::PressButton(d, kAbsorptionDoneId);
    });
    ASSERT_TRUE(plat::DoubleClickRow(page, kDelMeshAbsorptionListId, c.row));
    EXPECT_EQ(TakeShownMessageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.typed;
    EXPECT_NEAR(DelAbsorptionCoefficients[c.row], c.stored, 1e-7f) << c.typed;
    EXPECT_EQ(std::string(FieldText(DelModel->absorptionRows[c.row])), c.rowText);
    EXPECT_EQ(plat::ListGetText(page, kDelMeshAbsorptionListId, c.row), c.rowText);
  }
  // The brick model's coefficients are not this model's; the sweep's job takes these.
  EXPECT_EQ(FemAbsorptionCoefficients[2], 0.001f);
  DelModel->nodeCount = kRoomAbsorptionRows;
  const RoomFrequencyGrid grid = BuildRoomFrequencyGrid(0, 1, true, 600, RoomRangeTable::Wedge);
  const FemSweepJob before = MakeDelSweepJob(grid, FemSpeakerSlots{});
  ASSERT_EQ(before.absorption.size(), size_t(kRoomAbsorptionRows));
  EXPECT_EQ(before.absorption[2], 0.5f);
  EXPECT_EQ(before.absorption[4], 1.0f);
  ASSERT_TRUE(plat::PressButton(page, kDelMeshAbsorptionResetId));
  const FemSweepJob after = MakeDelSweepJob(grid, FemSpeakerSlots{});
  ASSERT_EQ(after.absorption.size(), size_t(kRoomAbsorptionRows));
  for (float a : after.absorption) ASSERT_EQ(a, 0.001f);
  DelModel->nodeCount = 0;
  for (int32_t k = 0; k < kRoomAbsorptionRows; ++k) {
    char expected[24];
    std::snprintf(expected, sizeof expected, "%-6d0.001", k);
    ASSERT_EQ(std::string(FieldText(DelModel->absorptionRows[k])), expected) << k;
    ASSERT_EQ(DelAbsorptionCoefficients[k], 0.001f) << k;
  }
  EXPECT_EQ(plat::ListGetText(page, kDelMeshAbsorptionListId, 4), "4     0.001");
}

// ---- End to end ------------------------------------------------------------------------------

// Mean row of the pixels black in `after` and not in `before`.
double MeanNewBlackRow(const plat::Image& before, const plat::Image& after) {
  double sum = 0.0;
  int64_t count = 0;
  for (int32_t y = 0; y < after.Height(); ++y)
    for (int32_t x = 0; x < after.Width(); ++x)
      if (after.Pixel(x, y) == plat::Rgb(0, 0, 0) && before.Pixel(x, y) != plat::Rgb(0, 0, 0)) {
        sum += y;
        ++count;
      }
  return count > 0 ? sum / double(count) : -1.0;
}

TEST_F(DelPages, RoomMeshedModesDrawnAMicrophonePlaneShownPrintedAndCopied) {
  const plat::Hwnd mesh = OpenPage(kMeshTab);
  ASSERT_TRUE(plat::SelectRow(mesh, kDelMeshLoadModelListId, kRoomRow));
  EXPECT_EQ(DelModel->loadModel, kRoomRow);
  EXPECT_EQ(DelModel->modelState, 2);
  // The preset's grid and resolution are shown.
  EXPECT_EQ(plat::GetDlgItemText(mesh, kDelMeshGridXId), std::string(FieldText(DelModel->gridSizeXText)));
  EXPECT_EQ(plat::ListGetCurSel(mesh, kDelMeshResolutionListId), DelModel->meshResolution);
  ASSERT_TRUE(plat::PressButton(mesh, kDelMeshCalculateId));
  ASSERT_EQ(DelModel->modelState, 3);
  const int32_t nodes = DelModel->nodeCount;
  ASSERT_GT(nodes, 0);
  ASSERT_EQ(nodes % 9, 0);

  const plat::Hwnd modes = OpenPage(kModesTab);
  ASSERT_TRUE(plat::PressButton(modes, kDelModesCalculateId));
  ASSERT_EQ(DelModel->modelState, 4);
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  // The row of the first axial mode, 172.2 / 3 m = 57.4 Hz (the mesh lies a little high).
  int32_t row = -1;
  for (int32_t r = 0; r < kRoomModeRows && row < 0; ++r)
    if (ModeRowUsed(DelModel->modeRows[r]) &&
        std::fabs(ModeRowFrequency(DelModel->modeRows[r]) - 57.4f) < 57.4f * 0.02f)
      row = r;
  ASSERT_GE(row, 0);
  const plat::Hwnd view = WindowHandle(kWinDelaunayModes);
  // The next mode drawn first, then the axial one clicked.
  ASSERT_TRUE(plat::SelectRow(modes, kDelModesListId, row + 1));
  const plat::Image other = plat::CaptureClientArea(view);
  ASSERT_TRUE(plat::SelectRow(modes, kDelModesListId, row));
  EXPECT_EQ(DelSelectedMode, ModeRowIndex(DelModel->modeRows[row]));
  const plat::Image axial = plat::CaptureClientArea(view);
  int64_t changed = 0;
  for (int32_t y = 0; y < axial.Height(); ++y)
    for (int32_t x = 0; x < axial.Width(); ++x) changed += axial.Pixel(x, y) != other.Pixel(x, y);
  EXPECT_GT(changed, 1000);

  // A microphone at node 2 of plane 6, then of plane 2 (node j N + k of plane j): each plane is
  // drawn black, 3 layout rows a plan unit and 10 plan units a layer apart on the picture.
  // Opening the response page leaves the mode's picture alone (its edits are filled, not typed).
  const int32_t perPlane = nodes / 9;
  const plat::Hwnd resp = OpenPage(kRespTab);
  const plat::Image afterOpen = plat::CaptureClientArea(view);
  int64_t redrawn = 0;
  for (int32_t y = 0; y < axial.Height(); ++y)
    for (int32_t x = 0; x < axial.Width(); ++x) redrawn += afterOpen.Pixel(x, y) != axial.Pixel(x, y);
  EXPECT_EQ(redrawn, 0);
  ASSERT_TRUE(plat::ReplaceText(resp, kDelRespMikeId, std::to_string(2 * perPlane + 2)));
  const plat::Image plane2 = plat::CaptureClientArea(view);
  ASSERT_TRUE(plat::ReplaceText(resp, kDelRespMikeId, std::to_string(6 * perPlane + 2)));
  EXPECT_EQ(DelModel->mikeNode, 6 * perPlane + 2);
  const plat::Image plane6 = plat::CaptureClientArea(view);
  const double row6 = MeanNewBlackRow(plane2, plane6);
  const double row2 = MeanNewBlackRow(plane6, plane2);
  ASSERT_GT(row6, 0.0);
  ASSERT_GT(row2, 0.0);
  // On the window, the picture's 640 layout rows fill the client's height.
  const double rowsPerLayoutRow = plat::GetClientRect(view).bottom / 640.0;
  EXPECT_NEAR(row2 - row6, 4 * 30.0 * rowsPerLayoutRow, 8.0);

  // Flat, "Calculate Frequency Response", and "Abort" while the worker holds at point 20.
  ASSERT_TRUE(plat::PressButton(resp, kDelRespSourceIds[0]));
  std::fill_n(DelResponseCurves[0], 750, 999.0f);
  ASSERT_NO_FATAL_FAILURE(room_page_testing::SweepAbortedAtPoint(
      resp, kDelRespCalculateId, kDelRespAbortId, DelResponseCurves[0], 999.0f, 20, [&] {
        EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(resp, kDelRespMikeId)));
      }));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{"Process Aborted"});
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(resp, kDelRespCalculateId)));
  for (int i = 0; i <= 20; ++i) ASSERT_NE(DelResponseCurves[0][i], 999.0f) << i;
  for (int i = 21; i < 750; ++i) ASSERT_EQ(DelResponseCurves[0][i], 999.0f) << i;
  EXPECT_EQ(DelModel->modelState, 4);

  // "Print": one page; a right click: the screen on the clipboard.
  room_page_testing::ExpectPrintsOnePageAndCopies(resp, kDelPagePrintId, folder_ + "/del.pdf");
}

bool SamePicture(const plat::Image& a, const plat::Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// However the keys move the mode list's selection, the 3-D view shows the mode of the row
// selected: the same picture a click on that row draws.
TEST_F(DelPages, TheModesViewFollowsTheListThroughEveryKey) {
  const plat::Hwnd mesh = OpenPage(kMeshTab);
  ASSERT_NO_FATAL_FAILURE(LoadRoom(mesh));
  ASSERT_TRUE(plat::PressButton(mesh, kDelMeshCalculateId));
  ASSERT_EQ(DelModel->modelState, 3);
  const plat::Hwnd modes = OpenPage(kModesTab);
  ASSERT_TRUE(plat::PressButton(modes, kDelModesCalculateId));
  ASSERT_EQ(DelModel->modelState, 4);
  int32_t used = 0;
  while (used < kRoomModeRows && ModeRowUsed(DelModel->modeRows[used])) ++used;
  ASSERT_GT(used, 20);
  const plat::Hwnd view = WindowHandle(kWinDelaunayModes);
  const plat::Hwnd list = plat::GetDlgItem(modes, kDelModesListId);
  // The picture a click on `row` draws (a click on another row first, so the click changes it).
  const auto clicked = [&](int32_t row) {
    EXPECT_TRUE(plat::SelectRow(modes, kDelModesListId, row == 1 ? 2 : 1));
    EXPECT_TRUE(plat::SelectRow(modes, kDelModesListId, row));
    return plat::CaptureClientArea(view);
  };
  struct Case {
    const char* name;
    uint32_t key;
    int32_t from;
    int32_t to;  // the row the key selects; -1: some row below (PageDown) or above (PageUp)
  };
  // End goes to the last mode, not to the "***" rows past it.
  const Case cases[] = {{"End", plat::Key::End, 3, used - 1},  {"Home", plat::Key::Home, 12, 0},
                        {"PageDown", plat::Key::PageDown, 4, -1}, {"PageUp", plat::Key::PageUp, 15, -1},
                        {"Down", plat::Key::Down, 6, 7},         {"Up", plat::Key::Up, 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plat::Image before = clicked(c.from);
    plat::SetFocus(list);
    ASSERT_TRUE(plat::PressKey(c.key));
    const int32_t row = plat::ListGetCurSel(modes, kDelModesListId);
    ASSERT_GE(row, 0);
    if (c.to >= 0) {
      EXPECT_EQ(row, c.to);
    }
    if (c.key == plat::Key::PageDown) {
      EXPECT_GT(row, c.from);
    }
    if (c.key == plat::Key::PageUp) {
      EXPECT_LT(row, c.from);
    }
    ASSERT_TRUE(ModeRowUsed(DelModel->modeRows[row])) << "row " << row;
    EXPECT_EQ(DelSelectedMode, ModeRowIndex(DelModel->modeRows[row])) << "row " << row;
    const plat::Image after = plat::CaptureClientArea(view);
    EXPECT_FALSE(SamePicture(after, before)) << "row " << row;
    EXPECT_TRUE(SamePicture(after, clicked(row))) << "row " << row;
  }
}

TEST_F(DelPages, AnLShapedRoomDrawnInAddModeIsMeshed) {
  const plat::Hwnd page = OpenPage(kMeshTab);
  ASSERT_TRUE(plat::PressButton(page, kDelMeshAddNodeId));
  ASSERT_EQ(DelModel->nodeEditMode, 1.0f);
  // Counter-clockwise, grid points; back to point 0 closes it.
  struct GridPoint {
    int32_t x, y;
  };
  const GridPoint corners[] = {{10, 10}, {40, 10}, {40, 20}, {25, 20}, {25, 40}, {10, 40}, {10, 10}};
  const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan);
  for (const GridPoint& g : corners) {
    const plat::Point p = DelPlanPixel(g.x, g.y);
    plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft, plat::MakeLParam(p.x, p.y));
  }
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{"SLPG Closed"});
  ASSERT_EQ(DelModel->modelState, 2);
  ASSERT_EQ(DelModel->floorPointCount, 6);
  ASSERT_TRUE(plat::PressButton(page, kDelMeshCalculateId));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  ASSERT_EQ(DelModel->modelState, 3);
  EXPECT_EQ(DelModel->nodeEditMode, 0.0f);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kDelMeshAddNodeId));
  // The floor triangles cover the L: 30 x 10 + 15 x 20 = 600 grid squares of 100 plan units^2.
  const int32_t triangles = DelModel->elementCount / 8;
  ASSERT_GT(triangles, 0);
  double area = 0.0;
  for (int32_t t = 0; t < triangles; ++t) {
    const float* v = DelModel->floorTriangles[t];
    area += std::fabs((v[2] - v[0]) * (v[5] - v[1]) - (v[4] - v[0]) * (v[3] - v[1])) / 2.0;
  }
  EXPECT_NEAR(area, 600.0 * 100.0, 600.0 * 100.0 * 1e-4);
}

TEST_F(DelPages, InsertionBeyondTheEndIsRefusedAndClosedWindowsStopTheButtons) {
  const plat::Hwnd page = OpenPage(kMeshTab);
  ASSERT_TRUE(plat::DoubleClickRow(page, kDelMeshLoadModelListId, kRoomRow));
  ASSERT_EQ(DelModel->floorPointCount, 4);
  ASSERT_TRUE(plat::PressButton(page, kDelMeshInsertNodeId));
  const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan);
  auto click = [&](int32_t gx, int32_t gy) {
    const plat::Point p = DelPlanPixel(gx, gy);
    plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft, plat::MakeLParam(p.x, p.y));
  };
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, "9"));
  click(5, 5);
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{
                         "Unable To Execute\nRequested Insertion Point\nIs Beyond The End-Point"});
  EXPECT_EQ(DelModel->floorPointCount, 4);
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, "1"));
  const FloorPlanPoint second = DelModel->floorPoints[2];
  click(5, 5);
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  ASSERT_EQ(DelModel->floorPointCount, 5);
  EXPECT_EQ(DelModel->floorPoints[2].gridX, 5);
  EXPECT_EQ(DelModel->floorPoints[3].gridX, second.gridX);

  // With their windows closed the buttons do nothing, without a message.
  ASSERT_TRUE(plat::DoubleClickRow(page, kDelMeshLoadModelListId, kRoomRow));
  plat::SendMessage(WindowHandle(kWinDelaunayFloorMesh), plat::Msg::Close, 0, 0);
  plat::PumpMessages();
  ASSERT_FALSE(IsOpen(kWinDelaunayFloorMesh));
  ASSERT_TRUE(plat::PressButton(page, kDelMeshCalculateId));
  EXPECT_EQ(DelModel->modelState, 2);
  EXPECT_EQ(DelModel->elementCount, 0);
  DelModel->modelState = 3;
  plat::SendMessage(WindowHandle(kWinDelaunayModes), plat::Msg::Close, 0, 0);
  plat::PumpMessages();
  ASSERT_FALSE(IsOpen(kWinDelaunayModes));
  ASSERT_TRUE(plat::PressButton(OpenPage(kModesTab), kDelModesCalculateId));
  EXPECT_EQ(DelModel->modelState, 3);
  EXPECT_TRUE(TakeShownMessageTexts().empty());
}

// "Insert After Node" takes its whole text as one whole number from -1 (before point 0) to 62
// (the last point the table holds): each text typed key by key over "2" and left is refused with
// the range, and the last text the typing passed (its keys stored as they passed) comes back
// with the record's index its number, so a click on the plan inserts after that point; the ends
// insert before point 0 and (past the room's points) are refused where the click lands.
TEST_F(DelPages, InsertAfterNodeTakesOnlyAWholeIndexInRange) {
  const plat::Hwnd page = OpenPage(kMeshTab);
  ASSERT_TRUE(plat::DoubleClickRow(page, kDelMeshLoadModelListId, kRoomRow));
  ASSERT_EQ(DelModel->floorPointCount, 4);
  ASSERT_TRUE(plat::PressButton(page, kDelMeshInsertNodeId));
  const auto leave = [&] {
    plat::SetFocus(plat::GetDlgItem(page, kDelMeshGridXId));
    plat::PumpMessages();
  };
  const char* const kRange = " Out Of Range (-1-62)";
  struct Case {
    const char* typed;
    const char* refusal;  // after "Insert After Node "
    const char* kept;     // the text accepted when the edit was last left
    int32_t index;
  };
  const std::string longer = "Insert After Node 12345678 Longer Than 7 Characters";
  const Case cases[] = {
      {"nan", "nan", "2", 2},  {"inf", "inf", "2", 2}, {"1e300", "1e+300", "2", 2},
      {"", "", "2", 2},        {"abc", "abc", "2", 2}, {"5x", "5x", "2", 2},
      {"7 7", "7 7", "2", 2},  {"-2", "-2", "2", 2},   {"63", "63", "2", 2},
      {"2.5", "2.5", "2", 2},  {"1e9", "1e+09", "2", 2}, {"-1.5", "-1.5", "2", 2},
      {"12345678", nullptr, "2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, "2"));
    leave();
    ASSERT_TRUE(TakeShownMessageTexts().empty());
    ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, c.typed));
    EXPECT_TRUE(TakeShownMessageTexts().empty());
    leave();
    EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{
                           c.refusal ? std::string("Insert After Node ") + c.refusal + kRange
                                     : longer});
    EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshInsertAfterId), c.kept);
    EXPECT_EQ(DelModel->insertAfterNode, c.index);
  }
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, "2"));
  leave();

  const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan);
  auto click = [&](int32_t gx, int32_t gy) {
    const plat::Point p = DelPlanPixel(gx, gy);
    plat::SendMessage(plan, plat::Msg::LButtonDown, plat::kMouseLeft, plat::MakeLParam(p.x, p.y));
  };
  // After point 2, as accepted.
  click(5, 5);
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  ASSERT_EQ(DelModel->floorPointCount, 5);
  EXPECT_EQ(DelModel->floorPoints[3].gridX, 5);
  EXPECT_EQ(DelModel->floorPoints[3].gridY, 5);
  // The ends: -1 puts the click before point 0; 62 is taken but lies beyond these five points.
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, "-1"));
  leave();
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  const FloorPlanPoint first = DelModel->floorPoints[0];
  click(6, 7);
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  ASSERT_EQ(DelModel->floorPointCount, 6);
  EXPECT_EQ(DelModel->floorPoints[0].gridX, 6);
  EXPECT_EQ(DelModel->floorPoints[0].gridY, 7);
  EXPECT_EQ(DelModel->floorPoints[1].gridX, first.gridX);
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, " 62 "));
  leave();
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  EXPECT_EQ(DelModel->insertAfterNode, 62);
  click(8, 8);
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{
                         "Unable To Execute\nRequested Insertion Point\nIs Beyond The End-Point"});
  EXPECT_EQ(DelModel->floorPointCount, 6);

  // A preset and "Clear" set the insertion point back to 0: the edit shows what a click uses.
  ASSERT_TRUE(plat::DoubleClickRow(page, kDelMeshLoadModelListId, kRoomRow));
  EXPECT_EQ(DelModel->insertAfterNode, 0);
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshInsertAfterId), "0");
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshInsertAfterId, "3"));
  leave();
  ASSERT_TRUE(plat::PressButton(page, kDelPageClearId));
  EXPECT_EQ(DelModel->insertAfterNode, 0);
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshInsertAfterId), "0");
  EXPECT_TRUE(TakeShownMessageTexts().empty());
}


// The node plane's edit holds whatever is typed, as the brick model's layer edits do: a name of
// eight characters is refused whole when the edit is left and before "Show" and "Calculate" read
// it ("Node Layer 00000003 Longer Than 7 Characters"), the text before coming back and the model
// keeping its bytes; seven characters are taken.
TEST_F(DelPages, ANodePlaneNameLongerThanItsTextIsRefusedWhole) {
  CopyFieldText(DelModel->layerText, "3");
  const plat::Hwnd page = OpenPage(kMeshTab);
  const DelModelRecord& d = *DelModel;
  const std::vector<char> record(reinterpret_cast<const char*>(&d),
                                 reinterpret_cast<const char*>(&d) + sizeof d);
  const auto unchanged = [&] {
    return std::equal(record.begin(), record.end(), reinterpret_cast<const char*>(&d));
  };
  const std::vector<std::string> refusal{"Node Layer 00000003 Longer Than 7 Characters"};
  TakeShownMessageTexts();
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshNodeLayerId, "00000003"));
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshNodeLayerId), "00000003");
  EXPECT_TRUE(unchanged());
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_EQ(TakeShownMessageTexts(), refusal);
  EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshNodeLayerId), "3");
  EXPECT_TRUE(unchanged());
  for (const int32_t command : {kDelMeshNodeLayerShowId, kDelMeshCalculateId}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(plat::ReplaceText(page, kDelMeshNodeLayerId, "00000003"));
    ASSERT_TRUE(plat::PressButton(page, command));
    EXPECT_EQ(TakeShownMessageTexts(), refusal);
    EXPECT_EQ(plat::GetDlgItemText(page, kDelMeshNodeLayerId), "3");
    EXPECT_TRUE(unchanged());
  }
  ASSERT_TRUE(plat::ReplaceText(page, kDelMeshNodeLayerId, "0000004"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_TRUE(TakeShownMessageTexts().empty());
  EXPECT_EQ(std::string(FieldText(DelModel->layerText)), "0000004");
}

}  // namespace
}  // namespace kv::tab_del_pages_test
