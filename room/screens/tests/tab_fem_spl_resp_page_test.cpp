// The brick model's "Fr/Response" page as "Room/Car FEM 3D" opens it: the texts fit, the edits
// and radios as a user types and clicks them, "Log Scale" with the axis the curves were swept
// on, "Clear", and the duct swept from its button with the page's controls disabled until
// "Abort" ends the sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <cstring>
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
#include "room/fem/fem_assembly.h"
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

using plat::uitest::TakeShownMessageTexts;

class FemResponsePage : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemSolidModel));
    ASSERT_NO_FATAL_FAILURE(
        room_page_testing::PickTabPage(kTabFemControl, 3, "TAB_FEM_SPL_Resp", &page_));
  }
  void TearDown() override {
    FemSourceMode[0] = FemSourceMode[1] = 0;
    RoomNodeLimit = 100;
    StartedProgram::TearDown();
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
  ASSERT_TRUE(plat::ReplaceText(page_, kFemRespDelayIds[4], "1.25"));
  EXPECT_EQ(FemModel->speakerDelays[4], 1.25f);
  ASSERT_TRUE(plat::ReplaceText(page_, kFemRespDelayIds[4], "-0.5"));
  EXPECT_EQ(FemModel->speakerDelays[4], -0.5f);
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

// Each checked edit typed key by key, then "Calculate Frequency Response" pressed with the text
// still in it: the refusal names the field and its range, the edit gets back the last text its
// typing passed (the one the record holds), and no sweep starts. These used to reach the sweep:
// "abc" as node 0 or a delay of 0, "5x" as node 5, "1234567890" as node 12345678.
TEST_F(FemResponsePage, RefusedTextsNeverReachTheSweep) {
  struct Case {
    int32_t edit;
    const char* typed;
    const char* message;
  };
  const int32_t speaker = kFemRespSpeakerIds[2], delay = kFemRespDelayIds[2];
  const Case cases[] = {
      {delay, "nan", "Speaker 3 Delay nan Out Of Range (-1000-1000 ms)"},
      {delay, "inf", "Speaker 3 Delay inf Out Of Range (-1000-1000 ms)"},
      {delay, "1e300", "Speaker 3 Delay 1e+300 Out Of Range (-1000-1000 ms)"},
      {delay, "", "Speaker 3 Delay  Out Of Range (-1000-1000 ms)"},
      {delay, "abc", "Speaker 3 Delay abc Out Of Range (-1000-1000 ms)"},
      {delay, "5x", "Speaker 3 Delay 5x Out Of Range (-1000-1000 ms)"},
      {delay, "7 7", "Speaker 3 Delay 7 7 Out Of Range (-1000-1000 ms)"},
      {delay, "-1000.01", "Speaker 3 Delay -1000.01 Out Of Range (-1000-1000 ms)"},
      {delay, "1000.01", "Speaker 3 Delay 1000.01 Out Of Range (-1000-1000 ms)"},
      {delay, "0.1234567890", "Speaker 3 Delay 0.1234567890 Longer Than 9 Characters"},
      {speaker, "abc", "Speaker 3 Node abc Out Of Range (-1349-1349)"},
      {speaker, "5x", "Speaker 3 Node 5x Out Of Range (-1349-1349)"},
      {speaker, "1.5", "Speaker 3 Node 1.5 Out Of Range (-1349-1349)"},
      {speaker, "1350", "Speaker 3 Node 1350 Out Of Range (-1349-1349)"},
      {speaker, "-1350", "Speaker 3 Node -1350 Out Of Range (-1349-1349)"},
      {speaker, "*5", "Speaker 3 Node *5 Out Of Range (-1349-1349)"},
      {speaker, "1234567890", "Speaker 3 Node 1234567890 Longer Than 8 Characters"},
      {kFemRespMikeId, "-1", "Mike Node -1 Out Of Range (0-1349)"},
      {kFemRespMikeId, "nan", "Mike Node nan Out Of Range (0-1349)"},
      {kFemRespMikeId, "2.5", "Mike Node 2.5 Out Of Range (0-1349)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(plat::ReplaceText(page_, c.edit, c.typed));
    ASSERT_TRUE(plat::PressButton(page_, kFemRespCalculateId));
    EXPECT_FALSE(RoomSweepActive());
    EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{c.message});
    // What the edit shows again is what the record holds: the typing's last accepted text.
    const std::string shown = plat::GetDlgItemText(page_, c.edit);
    if (c.edit == speaker)
      EXPECT_EQ(shown, std::string(FieldText(FemModel->speakerNodeTexts[2])));
    else if (c.edit == delay)
      EXPECT_EQ(std::strtof(shown.c_str(), nullptr), FemModel->speakerDelays[2]) << shown;
    else
      EXPECT_EQ(std::strtol(shown.c_str(), nullptr, 10), FemModel->mikeNode) << shown;
  }
  // The ends of the ranges are taken; leaving an edit with a refused text says so too.
  for (const char* t : {"-1000", "1000", " 2.5 "}) {
    ASSERT_TRUE(plat::ReplaceText(page_, delay, t));
    EXPECT_EQ(FemModel->speakerDelays[2], std::strtof(t, nullptr)) << t;
  }
  ASSERT_TRUE(plat::ReplaceText(page_, speaker, "-1349"));
  EXPECT_EQ(std::string(FieldText(FemModel->speakerNodeTexts[2])), "-1349");
  // The delay was left with " 2.5 ": that text comes back whole, not the "12" the keys of "12a"
  // passed through on the way.
  ASSERT_TRUE(plat::ReplaceText(page_, delay, "12a"));
  ASSERT_TRUE(plat::ReplaceText(page_, kFemRespMikeId, "0"));
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{"Speaker 3 Delay 12a Out Of Range (-1000-1000 ms)"});
  EXPECT_EQ(plat::GetDlgItemText(page_, delay), " 2.5 ");
  EXPECT_EQ(FemModel->speakerDelays[2], 2.5f);
  EXPECT_TRUE(TakeShownMessageTexts().empty());
}

// The ends of the delay range reach the drive whole: speaker 1 at node 0 delayed by 1000 ms
// (typed), at 0.25 Hz, is driven by e^(-j 2 pi 0.25 x 1) = -j; advanced by 1000 ms, +j; a
// speaker in antiphase at node 2 (typed "-2") with 500 ms at 0.25 Hz by -e^(-j pi/4).
TEST_F(FemResponsePage, TypedDelaysAtTheRangeEndsDriveTheirNodesWithTheClosedFormPhase) {
  constexpr double kPi = 3.14159265358979323846;
  struct Case {
    const char* delay0;
    const char* delay1;
    double re0, im0, re2, im2;
  };
  const double h = std::sqrt(0.5);
  for (const Case& c : {Case{"1000", "500", 0.0, -1.0, -h, h},
                        Case{"-1000", "-500", 0.0, 1.0, -h, -h}}) {
    SCOPED_TRACE(c.delay0);
    ASSERT_TRUE(plat::ReplaceText(page_, kFemRespSpeakerIds[1], "-2"));
    ASSERT_TRUE(plat::ReplaceText(page_, kFemRespDelayIds[0], c.delay0));
    ASSERT_TRUE(plat::ReplaceText(page_, kFemRespDelayIds[1], c.delay1));
    EXPECT_TRUE(TakeShownMessageTexts().empty());
    FemSpeakerSlots slots{};
    for (int k = 0; k < kFemSpeakerSlots; ++k) slots.node[k] = kFemNoSpeaker;
    slots.node[0] = 0;
    slots.sign[0] = 1.0f;
    slots.node[1] = 2;
    slots.sign[1] = -1.0f;
    slots.count = 2;
    SetFemComplexDrive(slots, FemComplexDrive{float(2.0 * kPi * 0.25), FemModel->speakerDelays}, 4);
    const ComplexPair* source = RoomMatrices.complexSource;
    EXPECT_NEAR(source[0].re, c.re0, 1e-5);
    EXPECT_NEAR(source[0].im, c.im0, 1e-5);
    EXPECT_NEAR(source[2].re, c.re2, 1e-5);
    EXPECT_NEAR(source[2].im, c.im2, 1e-5);
    EXPECT_EQ(source[1].re, 0.0f);
  }
}

// A delay the record holds out of range, whatever put it there, is refused by the sweep itself
// before anything is cleared or computed.
TEST_F(FemResponsePage, TheSweepRefusesADelayTheRecordHoldsOutOfRange) {
  struct Case {
    float ms;
    const char* message;
  };
  for (const Case& c : {Case{std::nanf(""), "Speaker 6 Delay nan Out Of Range (-1000-1000 ms)"},
                        Case{1e30f, "Speaker 6 Delay 1e+30 Out Of Range (-1000-1000 ms)"},
                        Case{-1000.5f, "Speaker 6 Delay -1000.5 Out Of Range (-1000-1000 ms)"}}) {
    FemModel->speakerDelays[5] = c.ms;
    std::fill_n(FemResponseCurves[0], 750, 999.0f);
    ASSERT_TRUE(plat::PressButton(page_, kFemRespCalculateId));
    EXPECT_FALSE(RoomSweepActive());
    EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(FemResponseCurves[0][0], 999.0f);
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
    EXPECT_EQ(TakeShownMessageTexts(), c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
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
  EXPECT_EQ(TakeShownMessageTexts(), std::vector<std::string>{kFemProcessAbortedText});
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page_, kFemRespCalculateId)));
  for (int i = 0; i <= 100; ++i) ASSERT_NE(FemResponseCurves[0][i], 999.0f) << i;
  for (int i = 101; i < 750; ++i) ASSERT_EQ(FemResponseCurves[0][i], 999.0f) << i;
  EXPECT_NEAR(FemResponseCurves[0][0], FemModel->responseCurve[0], 0.0f);
}

}  // namespace
}  // namespace kv::tab_fem_spl_resp_page_test
