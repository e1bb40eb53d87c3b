// The outline editor driven through the calculator's mouse messages: drawing
// and closing an outline, refusals at the limits (64th corner, inserts into a
// full outline or at a negative corner), deleting, the Move grab and its
// tie-break, the cursor put onto the snapped object, the configuration list
// and the examples; and the mouse map itself against the dialog's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "baffle/baffle_examples.h"
#include "baffle/tests/calculator_fixture.h"
#include "platform/testing/ui_test_support.h"
#include "records/record_text.h"

namespace kv {
namespace {

using testing::CalculatorTest;

TEST(BaffleMouseMap, DesignedOriginGivesTheEditorsFormulas) {
  struct Case {
    int32_t px, py;
    float scale;
  };
  const Case cases[] = {{305, 815, 5}, {555, 415, 5}, {909, 2, 1}, {400, 700, 10}, {306, 814, 2}};
  for (const Case& c : cases) {
    const BaffleCm cm = BaffleFromDialogPixel(c.px, c.py, kBaffleAreaOrigin, c.scale);
    EXPECT_FLOAT_EQ(cm.x, float(c.px - 305) / c.scale) << c.px;
    EXPECT_FLOAT_EQ(cm.y, float(815 - c.py) / c.scale) << c.py;
    const plat::Point back = DialogPixelOfBaffle(cm.x, cm.y, kBaffleAreaOrigin, c.scale);
    EXPECT_EQ(back.x, c.px);
    EXPECT_EQ(back.y, c.py);
  }
  // The editing bounds 305 <= px < 909, 2 <= py < 816 and the right-click bound px >= 301.
  EXPECT_TRUE(InBaffleEditArea(305, 2, kBaffleAreaOrigin));
  EXPECT_FALSE(InBaffleEditArea(304, 400, kBaffleAreaOrigin));
  EXPECT_FALSE(InBaffleEditArea(909, 400, kBaffleAreaOrigin));
  EXPECT_FALSE(InBaffleEditArea(500, 1, kBaffleAreaOrigin));
  EXPECT_TRUE(InBaffleEditArea(908, 815, kBaffleAreaOrigin));
  EXPECT_FALSE(InBaffleEditArea(500, 816, kBaffleAreaOrigin));
  EXPECT_TRUE(InBaffleRightClickArea(301, kBaffleAreaOrigin));
  EXPECT_FALSE(InBaffleRightClickArea(300, kBaffleAreaOrigin));
}

TEST_F(CalculatorTest, MenuCommandOpensThePlotWindowAndTheCalculator) {
  const plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
  ASSERT_NE(plot, nullptr);
  EXPECT_TRUE(plat::IsWindow(plot));
  EXPECT_EQ(plat::GetWindowText(dialog_), "Enclosure Diffraction Calculator");
  EXPECT_TRUE(plat::IsWindowVisible(dialog_));
  plat::uitest::ExpectAtSizeOrScrollingInsideTheRoom(dialog_, kCalculatorWidth, kCalculatorHeight);
  // "Done" closes it and empties its entry; the command opens it again.
  Press(kDcDone);
  EXPECT_EQ(WindowHandle(kWinDiffractionCalculator), nullptr);
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kFrontBaffleDesign));
  plat::PumpMessages();
  EXPECT_NE(WindowHandle(kWinDiffractionCalculator), nullptr);
}

// The microphone distance of the driver record comes from a file or a run; one
// the bar cannot show puts the bar at its nearer end instead of converting an
// out-of-range float to int.
TEST_F(CalculatorTest, MicrophoneBarShowsADistanceBeyondItsRangeAtItsEnd) {
  const struct {
    float cm;
    int32_t position;
  } cases[] = {{150.7f, 150}, {1e20f, 2000}, {-1e20f, 1}, {std::nanf(""), 1},
               {std::numeric_limits<float>::infinity(), 2000}};
  for (const auto& c : cases) {
    Press(kDcDone);
    CurrentDriverRecord->mic_distance = c.cm;
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kFrontBaffleDesign));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinDiffractionCalculator);
    ASSERT_NE(dialog_, nullptr);
    EXPECT_EQ(plat::ScrollBarGetPos(dialog_, kDcMicBar), c.position) << c.cm;
  }
}

// Every scroll code moves the microphone bar within 1..2000 and the record follows.
TEST_F(CalculatorTest, MicrophoneBarFollowsEveryScrollCodeWithinItsRange) {
  const struct {
    uint32_t code;
    int32_t thumb;
    int32_t position;
  } steps[] = {{plat::kScrollBottom, 0, 2000},        {plat::kScrollLineDown, 0, 2000},
               {plat::kScrollPageUp, 0, 1990},        {plat::kScrollLineUp, 0, 1989},
               {plat::kScrollTop, 0, 1},              {plat::kScrollLineUp, 0, 1},
               {plat::kScrollPageDown, 0, 11},        {plat::kScrollThumbTrack, 777, 777},
               {plat::kScrollThumbPosition, 1234, 1234}, {plat::kScrollEnd, 0, 1234}};
  const plat::LParam bar = plat::LParam(plat::GetDlgItem(dialog_, kDcMicBar));
  for (const auto& s : steps) {
    plat::SendMessage(dialog_, plat::Msg::HScroll, plat::MakeWParam(s.code, uint32_t(s.thumb)),
                      bar);
    EXPECT_EQ(plat::ScrollBarGetPos(dialog_, kDcMicBar), s.position) << s.code;
    EXPECT_EQ(CurrentDriverRecord->mic_distance, float(s.position)) << s.code;
  }
}

// Two hints name the right click: one under the outline buttons, one under
// the baffle drawing, both inside the dialog.
TEST(CalculatorTemplate, TwoHintsNameTheRightClick) {
  const plat::DialogTemplate& t = DiffractionCalculatorTemplate();
  int32_t hints = 0;
  bool underTheBaffle = false;
  plat::ControlDef area{};
  for (const plat::ControlDef& c : t.controls)
    if (c.id == kDcBaffleArea) area = c;
  for (const plat::ControlDef& c : t.controls) {
    if (c.id != kDcHint) continue;
    EXPECT_STREQ(c.text, "Right-Click On Baffle For Coordinates");
    EXPECT_LE(c.x + c.width, t.width);
    EXPECT_LE(c.y + c.height, t.height);
    ++hints;
    underTheBaffle |= c.x >= area.x && c.y >= area.y + area.height;
  }
  EXPECT_EQ(hints, 2);
  EXPECT_TRUE(underTheBaffle);
}

TEST_F(CalculatorTest, DrawingAreaSitsAtDialogPixel301And5) {
  const plat::Point origin = BaffleAreaOriginOf(dialog_);
  EXPECT_EQ(origin.x, 301);
  EXPECT_EQ(origin.y, 5);
  EXPECT_EQ(Baffle().edit_mode, kEditMove);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kDcMove));
}

TEST_F(CalculatorTest, AddingCornersAndClickingNearTheFirstClosesTheOutline) {
  Press(kDcDeleteAll);
  EXPECT_EQ(plat::GetWindowText(dialog_), "ADDING NODE");
  EXPECT_EQ(Baffle().edit_mode, kEditAdd);
  ClickAt(0, 0);
  ClickAt(60, 0);
  ClickAt(60, 40);
  ClickAt(0, 40);
  EXPECT_EQ(BaffleNodeCount(Baffle()), 4);
  EXPECT_EQ(Baffle().closed_state, 0);
  ClickAt(0.2f, 0.2f);  // within 0.3 cm of corner 0
  EXPECT_EQ(Shown(), std::vector<std::string>{kSlpgClosed});
  EXPECT_EQ(BaffleNodeCount(Baffle()), 4);
  EXPECT_EQ(Baffle().closed_state, kBaffleClosed);
  EXPECT_EQ(Baffle().nodes[4].x, 0.0f);  // the closing copy of corner 0
  EXPECT_FLOAT_EQ(Baffle().nodes[2].x, 60.0f);
  EXPECT_FLOAT_EQ(Baffle().nodes[2].y, 40.0f);
  EXPECT_EQ(PrepareBaffleEdges(), 0);

  plat::ClearMessageBoxRecord();
  ClickAt(30, 30);
  EXPECT_EQ(Shown(), std::vector<std::string>{kSlpgClosedAlready});
  EXPECT_EQ(BaffleNodeCount(Baffle()), 4);
}

TEST_F(CalculatorTest, ClickOnAnExistingCornerIsRefusedAsAnIncorrectClose) {
  Press(kDcDeleteAll);
  ClickAt(0, 0);
  ClickAt(60, 0);
  ClickAt(60, 40);
  ClickAt(60, 0);  // corner 1 again
  EXPECT_EQ(Shown(), std::vector<std::string>{kSlpgClosedIncorrectly});
  EXPECT_EQ(BaffleNodeCount(Baffle()), 3);
  EXPECT_EQ(Baffle().nodes[3].x, 0.0f);
  EXPECT_EQ(Baffle().nodes[3].y, 0.0f);
}

TEST_F(CalculatorTest, TheSixtyFourthCornerIsRefusedAndTheCountStaysAt63) {
  Press(kDcDeleteAll);
  for (int32_t k = 0; k < 64; ++k) ClickAt(1.5f * float(k), float(k % 2));
  EXPECT_EQ(Shown(), std::vector<std::string>{kBaffleSizeExceeded});
  EXPECT_EQ(BaffleNodeCount(Baffle()), 63);
}

TEST_F(CalculatorTest, InsertAfterNodePutsTheCornerAfterTheSelectedOne) {
  // The default rectangle (0,0) (50,0) (50,80) (0,80); insert after corner 3.
  Press(kDcInsert);
  ASSERT_TRUE(plat::ReplaceText(dialog_, kDcNodeEdit, "3"));
  EXPECT_EQ(Baffle().selected_node, 3);
  ClickAt(0, 40);
  EXPECT_EQ(BaffleNodeCount(Baffle()), 5);
  EXPECT_EQ(Baffle().nodes[4].y, 40.0f);
  EXPECT_EQ(Baffle().nodes[5].x, 0.0f);  // closing copy after the new last corner
  EXPECT_EQ(Baffle().nodes[5].y, 0.0f);
  EXPECT_EQ(PrepareBaffleEdges(), 0);

  // Corner 1 of five: the new corner becomes corner 2, the others move up.
  ASSERT_TRUE(plat::ReplaceText(dialog_, kDcNodeEdit, "1"));
  ClickAt(55, 40);
  EXPECT_EQ(BaffleNodeCount(Baffle()), 6);
  EXPECT_EQ(Baffle().nodes[2].x, 55.0f);
  EXPECT_EQ(Baffle().nodes[3].x, 50.0f);
  EXPECT_EQ(Baffle().nodes[3].y, 80.0f);
}

struct InsertRefusal {
  const char* name;
  const char* selected;
  int32_t corners;  // corners of the closed outline before the insert
  const char* message;
};

const InsertRefusal kInsertRefusals[] = {
    {"BeyondTheLastCorner", "4", 4, kInsertBeyondEnd},
    {"NegativeCorner", "-1", 4, kInsertNegative},
    {"OutlineOf62Corners", "10", 62, kBaffleSizeExceeded},
    {"OutlineOf63Corners", "62", 63, kBaffleSizeExceeded},
    // A node text read in part ("2" of "2x") or not a number at all is refused as it stands.
    {"NodeTextWithMoreAfterItsNumber", "2x", 4, "Insert After Node 2x Out Of Range (-63-63)"},
    {"NodeTextNotANumber", "nan", 4, "Insert After Node nan Out Of Range (-63-63)"},
    {"NodeTextNotWhole", "1.5", 4, "Insert After Node 1.5 Out Of Range (-63-63)"},
};

class InsertRefusals : public CalculatorTest,
                       public ::testing::WithParamInterface<InsertRefusal> {};

TEST_P(InsertRefusals, LeaveTheOutlineAsItWas) {
  const InsertRefusal& c = GetParam();
  BaffleImage& b = Baffle();
  for (int32_t k = 0; k < c.corners; ++k) {
    b.nodes[k].x = float(k);
    b.nodes[k].y = float(k % 2);
  }
  b.nodes[c.corners].x = 0.0f;
  b.nodes[c.corners].y = 0.0f;
  BaffleNodeCount(b) = c.corners;
  const BaffleImage before = b;
  Press(kDcInsert);
  ASSERT_TRUE(plat::ReplaceText(dialog_, kDcNodeEdit, c.selected));
  ClickAt(30, 30);
  EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
  EXPECT_EQ(BaffleNodeCount(b), c.corners);
  for (int32_t k = 0; k < kBaffleNodeSlots; ++k) {
    EXPECT_EQ(b.nodes[k].x, before.nodes[k].x) << k;
    EXPECT_EQ(b.nodes[k].y, before.nodes[k].y) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertRefusals, ::testing::ValuesIn(kInsertRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalculatorTest, DeletingACornerOfATwoCornerOutlineOpensIt) {
  BaffleImage& b = Baffle();
  b.nodes[0] = {10, 10, 0, 0, 0, 0};
  b.nodes[1] = {40, 10, 0, 0, 0, 0};
  b.nodes[2] = {10, 10, 0, 0, 0, 0};
  BaffleNodeCount(b) = 2;
  b.closed_state = kBaffleClosed;
  Press(kDcDelete);
  ClickAt(40.1f, 10.1f);
  EXPECT_EQ(BaffleNodeCount(b), 1);
  EXPECT_EQ(b.closed_state, 0);
  EXPECT_EQ(b.nodes[1].x, 10.0f);  // the closing copy moved down
  EXPECT_EQ(b.nodes[2].x, 0.0f);
}

TEST_F(CalculatorTest, MoveGrabsTheNearestObjectAndPutsTheCursorOnIt) {
  const int32_t warps = plat::CursorWarpCount();
  // Corner 1 is at (50, 0); press near it, drag to (52, 3), release.
  DragFromTo(49, 1, 52, 3);
  EXPECT_EQ(plat::CursorWarpCount(), warps + 1);
  const plat::Point expected = plat::ClientToScreen(dialog_, PixelOf(50, 0));
  EXPECT_EQ(plat::LastCursorWarp().x, expected.x);
  EXPECT_EQ(plat::LastCursorWarp().y, expected.y);
  EXPECT_FLOAT_EQ(Baffle().nodes[1].x, 52.0f);
  EXPECT_FLOAT_EQ(Baffle().nodes[1].y, 3.0f);
  EXPECT_EQ(GrabbedObject.node, -1);
  EXPECT_EQ(plat::GetWindowText(dialog_).rfind("SETTING NODE AT X=52.00, Y=3.00", 0), 0u);

  // The microphone (25, 55) and DR1 (25, 30) by their nearest presses.
  DragFromTo(26, 54, 30, 60);
  EXPECT_FLOAT_EQ(Baffle().points[kBaffleMicPoint].x, 30.0f);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcMicPointLabel), "MK X=30.00,  Y=60.00 [cm]");
  DragFromTo(24, 31, 20, 25);
  EXPECT_FLOAT_EQ(Baffle().points[0].x, 20.0f);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcDriverLabels[0]), "DR1 X=20.00, Y=25.00");
}

TEST_F(CalculatorTest, CornerWinsATieWithADriverWhenTheMicrophoneIsFarther) {
  BaffleImage& b = Baffle();
  b.points[0] = {20, 10, 0, 1};       // DR1 2 cm right of the press
  b.nodes[0] = {16, 10, 0, 0, 0, 0};  // corner 0 2 cm left of it
  b.points[kBaffleMicPoint] = {18, 60, 0, 1};
  for (int32_t k = 1; k < kBaffleDriverPoints; ++k) b.points[k] = {300, 300, 0, 0};
  Mouse(plat::Msg::LButtonDown, PixelOf(18, 10));
  EXPECT_EQ(GrabbedObject.node, 0);
  EXPECT_EQ(GrabbedObject.driver, -1);
  Mouse(plat::Msg::LButtonUp, PixelOf(18, 10));
}

TEST_F(CalculatorTest, ConfigurationListPlacesTheDriversAndSwitchesToMove) {
  Press(kDcAdd);
  ASSERT_TRUE(plat::DoubleClickRow(dialog_, kDcConfigurationList, 2));  // "2 Drivers-Series"
  EXPECT_EQ(CurrentDriverRecord->driver_configuration, 2);
  EXPECT_EQ(plat::GetWindowText(dialog_), "PLACING DRIVER 1 and 2");
  EXPECT_EQ(Baffle().points[0].x, 30.0f);
  EXPECT_EQ(Baffle().points[0].y, 35.0f);
  EXPECT_EQ(Baffle().points[1].x, 25.0f);
  EXPECT_EQ(Baffle().points[1].y, 30.0f);
  EXPECT_EQ(Baffle().points[1].placed, 1);
  EXPECT_EQ(Baffle().points[2].placed, 0);
  EXPECT_EQ(Baffle().edit_mode, kEditMove);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kDcMove));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kDcAdd));
}

TEST_F(CalculatorTest, ExampleThreeLoadsAClosedOutlineWithFourDrivers) {
  Press(kDcDeleteAll);
  Press(kDcExample3);
  const BaffleImage& b = Baffle();
  EXPECT_EQ(BaffleNodeCount(b), 4);
  EXPECT_EQ(b.closed_state, kBaffleClosed);
  EXPECT_EQ(b.nodes[2].x, 80.0f);
  EXPECT_EQ(b.nodes[2].y, 80.0f);
  EXPECT_EQ(b.points[3].x, 60.0f);
  EXPECT_EQ(b.points[3].placed, 1);
  EXPECT_EQ(b.points[kBaffleMicPoint].z, 100.0f);
  EXPECT_EQ(CurrentDriverRecord->driver_configuration, 3);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kDcConfigurationList), 3);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcDriverLabels[3]), "DR4 X=60.00, Y=60.00");
  EXPECT_EQ(plat::GetWindowText(dialog_), "MOVING NODE");
  EXPECT_EQ(b.edit_mode, kEditMove);
  EXPECT_EQ(BaffleElements.edgeCount, 0);
  EXPECT_EQ(PrepareBaffleEdges(), 0);

  Press(kDcExample2);  // its microphone label keeps one decimal
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcMicPointLabel), "MK X=40.0,  Y=40.0 [cm]");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcDriverLabels[2]), "   ");
}

TEST_F(CalculatorTest, TooSmallADriverRefusesEveryEdit) {
  CopyFieldText(CurrentDriverRecord->parameters.diameter, "0.5");
  Press(kDcDeleteAll);
  ClickAt(10, 10);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Driver's Dia Data Error (< 1cm)"});
  EXPECT_EQ(BaffleNodeCount(Baffle()), 0);
}

}  // namespace
}  // namespace kv
