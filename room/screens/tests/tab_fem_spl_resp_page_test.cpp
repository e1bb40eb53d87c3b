// The brick model's "Fr/Response" page as "Room/Car FEM 3D" opens it: the texts fit, the edits
// and radios as a user types and clicks them, "Log Scale" with the axis the curves were swept
// on, "Clear", and the duct swept from its button with the page's controls disabled until
// "Abort" ends the sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "enclosure/solver/enclosure_services.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_fem_response_page.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_sweep.h"
#include "room/screens/tab_fem_page_common.h"
#include "room/screens/tab_fem_spl_resp_page.h"
#include "room/screens/tests/room_page_test_support.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::tab_fem_spl_resp_page_test {
namespace {

class FemResponsePage : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemSolidModel));
    const plat::Hwnd container = WindowHandleTable[TabContainer(kTabFemControl).handleId];
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 3));
    page_ = CurrentTabPage;
    ASSERT_EQ(plat::GetClassName(page_), "TAB_FEM_SPL_Resp");
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    FemSourceMode[0] = FemSourceMode[1] = 0;
    RoomNodeLimit = 100;
    StartedProgram::TearDown();
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& b : plat::ShownMessageBoxes()) texts.push_back(b.text);
    plat::ClearMessageBoxRecord();
    return texts;
  }
  plat::Hwnd page_ = nullptr;
};

TEST_F(FemResponsePage, OpensWithTheRecordAndItsTextsFit) {
  for (const auto& c : plat::FindClippedTexts(page_)) ADD_FAILURE() << "clipped: " << c.text << " needs " << c.needed << " has " << c.room;
  EXPECT_EQ(plat::GetDlgItemText(page_, kFemRespSpeakerIds[0]), "0");
  EXPECT_EQ(plat::GetDlgItemText(page_, kFemRespSpeakerIds[8]), "*");
  EXPECT_EQ(plat::GetDlgItemText(page_, kFemRespDelayIds[0]), "0.000000");
  EXPECT_EQ(plat::GetDlgItemText(page_, kFemRespMikeId), "0");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kFemRespLogScaleId));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kFemRespSourceIds[0]));
}

TEST_F(FemResponsePage, EditsAndRadiosStoreWhatTheUserEnters) {
  ASSERT_TRUE(plat::ReplaceText(page_, kFemRespSpeakerIds[2], "-17"));
  EXPECT_EQ(std::string(FieldText(FemModel->speakerNodeTexts[2])), "-17");
  ASSERT_TRUE(plat::ReplaceText(page_, kFemRespSpeakerIds[3], "1234567890"));
  EXPECT_EQ(std::string(FieldText(FemModel->speakerNodeTexts[3])), "12345678");
  struct Delay {
    const char* typed;
    float ms;
  };
  for (const Delay& d : {Delay{"1.25", 1.25f}, Delay{"abc", 0.0f}, Delay{"-0.5", -0.5f},
                        Delay{"nan", 0.0f}, Delay{"1e99", 0.0f}}) {
    ASSERT_TRUE(plat::ReplaceText(page_, kFemRespDelayIds[4], d.typed));
    EXPECT_EQ(FemModel->speakerDelays[4], d.ms) << d.typed << " shows \""
                                                << plat::GetDlgItemText(page_, kFemRespDelayIds[4]) << "\"";
  }
  ASSERT_TRUE(plat::ReplaceText(page_, kFemRespMikeId, "43"));
  EXPECT_EQ(FemModel->mikeNode, 43);
  for (int k : {2, 4, 1, 3, 0}) {
    FemSourceMode[1] = 1;
    ASSERT_TRUE(plat::PressButton(page_, kFemRespSourceIds[k]));
    EXPECT_EQ(FemSourceMode[0], k);
    EXPECT_EQ(FemSourceMode[1], k == 2 ? 0 : 1);
    for (int j = 0; j < 5; ++j)
      EXPECT_EQ(plat::IsDlgButtonChecked(page_, kFemRespSourceIds[j]), j == k) << k << " " << j;
  }
}

TEST_F(FemResponsePage, LogScaleNamesTheAxisOfTheSweptCurvesAndClearForgetsIt) {
  struct Case {
    float axis;  // word 757 of buffer 6
    int logBefore;
    const char* text;  // null: repainted without a message
  };
  const Case cases[] = {{1.0f, 1, kRoomWasLogText},
                        {0.0f, 0, kRoomWasLinearText},
                        {1.0f, 0, nullptr},
                        {-1.0f, 1, nullptr}};
  for (const Case& c : cases) {
    FemResponseCurves[6][kFemCurveAxisWord] = c.axis;
    FemModel->logScale = c.logBefore;
    plat::CheckDlgButton(page_, kFemRespLogScaleId, c.logBefore != 0);
    ASSERT_TRUE(plat::PressButton(page_, kFemRespLogScaleId));
    EXPECT_EQ(FemModel->logScale, 1 - c.logBefore);  // the toggle stays
    EXPECT_EQ(plat::IsDlgButtonChecked(page_, kFemRespLogScaleId), c.logBefore == 0);
    EXPECT_EQ(Shown(), c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
  }
  for (int k = 0; k < 13; ++k) std::fill_n(FemResponseCurves[k], 758, 5.0f);
  ASSERT_TRUE(plat::PressButton(page_, kFemRespClearId));
  for (int k = 0; k <= 9; ++k) {
    EXPECT_EQ(FemResponseCurves[k][100], 0.0f) << k;
    EXPECT_EQ(FemResponseCurves[k][kFemCurveAxisWord], -1.0f) << k;
  }
  EXPECT_EQ(FemResponseCurves[10][100], 5.0f);
}

// The duct of 0.1 m bricks (44 nodes) driven through the page: four front nodes typed as
// speakers, a far node as the microphone, the sweep from its button; while it runs only
// "Abort" is enabled, and Abort ends it with "Process Aborted".
TEST_F(FemResponsePage, DuctSweptFromTheButtonAndAborted) {
  InitRoomModelDefaults(0, 0);
  for (int r = 0; r < 10; ++r) FemModel->planMarks[0][r][0] = kGridOccupied;
  for (auto* t : {FemModel->elementSizeXText, FemModel->elementSizeYText,
                  FemModel->elementSizeZText})
    CopyFieldText(t, 11, "0.1");
  ASSERT_EQ(BuildFemMesh(), 0);
  const int front[4] = {FemModel->nodeGrid[0][0][0], FemModel->nodeGrid[0][0][1],
                        FemModel->nodeGrid[1][0][0], FemModel->nodeGrid[1][0][1]};
  for (int k = 0; k < 4; ++k)
    ASSERT_TRUE(plat::ReplaceText(page_, kFemRespSpeakerIds[k], std::to_string(front[k])));
  ASSERT_TRUE(
      plat::ReplaceText(page_, kFemRespMikeId, std::to_string(FemModel->nodeGrid[1][10][1])));
  std::fill_n(FemResponseCurves[0], 750, 999.0f);
  // The worker holds at point 100 until the test has pressed Abort.
  ASSERT_NO_FATAL_FAILURE(room_page_testing::SweepAbortedAtPoint(
      page_, kFemRespCalculateId, kFemRespAbortId, FemResponseCurves[0], 999.0f, 100, [&] {
        EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(page_, kFemRespSourceIds[2])));
        EXPECT_NE(plat::GetWindowText(WindowHandle(kWinFemFrequencyResponse)).find("SPL = "),
                  std::string::npos);
      }));
  EXPECT_EQ(Shown(), std::vector<std::string>{kFemProcessAbortedText});
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page_, kFemRespCalculateId)));
  for (int i = 0; i <= 100; ++i) ASSERT_NE(FemResponseCurves[0][i], 999.0f) << i;
  for (int i = 101; i < 750; ++i) ASSERT_EQ(FemResponseCurves[0][i], 999.0f) << i;
  EXPECT_NEAR(FemResponseCurves[0][0], FemModel->responseCurve[0], 0.0f);
}

}  // namespace
}  // namespace kv::tab_fem_spl_resp_page_test
