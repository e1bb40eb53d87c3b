// The schematic editor's mouse editing end to end: the program started, the schematic window
// sent its mouse messages, and the store (elements, values, wires, nodes, counts), the undo
// points, the messages and the window's picture checked afterwards. Removal, move, placement,
// wiring, cut, copy, paste (with its refusal and abandonment) and the group move.
#include "crossover/schematic/cad_edit_input.h"

#include <gtest/gtest.h>

#include <string>

#include "app/testing/startup_fixture.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/cad_nets.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_undo.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

using cad_test::kBlack;
using cad_test::kWhite;

class CadEditInput : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    CreateCadEditorWindow();
    editor_ = WindowHandle(kWinCadEditor);
    ASSERT_NE(editor_, nullptr);
    plat::PumpMessages();
    ClearCad();
    CadClickGuard = 1;
    CadEditorMode = kCadModeDraw;
    plat::ClearMessageBoxRecord();
  }

  void Send(plat::Message m, int32_t x, int32_t y) {
    plat::SendMessage(editor_, m, 0, plat::MakeLParam(x, y));
  }
  void Drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Send(plat::Msg::LButtonDown, x1, y1);
    Send(plat::Msg::MouseMove, (x1 + x2) / 2, (y1 + y2) / 2);
    Send(plat::Msg::MouseMove, x2, y2);
    Send(plat::Msg::LButtonUp, x2, y2);
  }
  // Chooses `type` in the palette and clicks at (x, y).
  void Place(int32_t type, int32_t x, int32_t y) {
    CadEditorMode = kCadModeDraw;
    CadPlaceType = type;
    CadPlacingFlag = 1;
    Send(plat::Msg::MouseMove, x, y);
    Send(plat::Msg::LButtonDown, x, y);
    Send(plat::Msg::LButtonUp, x, y);
  }

  // Elements written straight into the store (pins by the type table) with value `value`.
  static void Put(int32_t type, int32_t x, int32_t y, float value = 1.0f) {
    const int32_t e = CadElementCount++;
    CadElements[e]->type = type;
    LayCadElement(e, x, y);
    CadValueRecords[e]->parameters[0] = value;
  }
  static void PutWire(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    *CadWires[CadWireCount++] = {x1, y1, x2, y2, 0, 0};
  }
  static void Renumber() {
    ResetElementNodes();
    RebuildJointTable();
  }

  plat::Image Picture() { return plat::CaptureClientArea(editor_); }

  static int32_t Boxes(const std::string& text) {
    int32_t n = 0;
    for (const auto& box : plat::ShownMessageBoxes()) {
      if (box.text != text) continue;
      EXPECT_EQ(box.title, "Kelvanora Message");
      EXPECT_EQ(box.icon, plat::MbIcon::Warning);
      ++n;
    }
    return n;
  }

  // Nothing of the element or wire list past the counts.
  static void ExpectNothingPastCounts() {
    for (int32_t e = CadElementCount; e < kCadMaxElements; ++e)
      ASSERT_LT(CadElements[e]->type, 1) << "element slot " << e;
    for (int32_t w = CadWireCount; w < kCadMaxWires; ++w)
      ASSERT_EQ(CadWires[w]->x1, 0) << "wire slot " << w;
  }

  plat::Hwnd editor_ = nullptr;
};

// ---- Removing and moving -------------------------------------------------------------------

TEST_F(CadEditInput, RemovingAnElementMovesLaterRecordsDownWithTheirValues) {
  for (int32_t i = 0; i < 10; ++i) Put(kCadResistorH, 20, 20 + 20 * i, float(100 + i));
  CadValueRecords[3]->parameters[14] = kCadStateOpen;
  CadEditorMode = kCadModeErase;
  Send(plat::Msg::LButtonDblClk, 40, 80);  // on element 3 (y = 80), a point of its lead
  EXPECT_EQ(CadElementCount, 9);
  EXPECT_EQ(CadElements[2]->pin1_y, 60);
  EXPECT_EQ(CadElements[3]->pin1_y, 100);  // the former element 4
  EXPECT_EQ(CadValueRecords[3]->parameters[0], 104.0f);
  EXPECT_EQ(CadValueRecords[3]->parameters[14], kCadStateNormal);
  EXPECT_EQ(CadValueRecords[8]->parameters[0], 109.0f);
  ExpectNothingPastCounts();
  EXPECT_EQ(CadValueRecords[9]->parameters[0], 1.0f);  // the freed slot holds the defaults
  EXPECT_EQ(CadCircuitOrigin, kCadOriginEdited);
  // The one undo snapshot of the double click brings it back.
  UndoCadEdit(editor_);
  EXPECT_EQ(CadElementCount, 10);
  EXPECT_EQ(CadValueRecords[3]->parameters[14], kCadStateOpen);
}

TEST_F(CadEditInput, EraseStrokeRemovesAWireOnlyFromItsFirstToItsSecondEnd) {
  Put(kCadResistorH, 20, 20);
  Put(kCadResistorH, 100, 20);
  PutWire(60, 20, 100, 20);
  Renumber();
  CadEditorMode = kCadModeErase;
  Drag(100, 20, 60, 20);  // second end to first end: nothing
  EXPECT_EQ(CadWireCount, 1);
  Drag(60, 20, 100, 20);
  EXPECT_EQ(CadWireCount, 0);
  ExpectNothingPastCounts();
  EXPECT_EQ(CadElements[0]->node2, -1);
  EXPECT_EQ(CadElements[1]->node1, -1);
}

TEST_F(CadEditInput, EraseRefusesAConnectedElementThatWipeCompRemovesWithItsWires) {
  Put(kCadResistorH, 20, 20);
  Put(kCadResistorH, 100, 20);
  Put(kCadResistorV, 200, 20);
  PutWire(60, 20, 100, 20);
  PutWire(140, 20, 200, 20);
  PutWire(200, 60, 250, 60);  // dangling: only needed to stay
  Renumber();
  CadEditorMode = kCadModeErase;
  Send(plat::Msg::LButtonDblClk, 120, 20);
  EXPECT_EQ(Boxes("Component Is Still Connected"), 1);
  EXPECT_EQ(CadElementCount, 3);
  CadEditorMode = kCadModeWipeComp;
  Send(plat::Msg::LButtonDblClk, 120, 20);
  EXPECT_EQ(CadElementCount, 2);
  ASSERT_EQ(CadWireCount, 1);
  EXPECT_EQ(CadWires[0]->x1, 200);  // both wires of the middle resistor went
  EXPECT_EQ(CadElements[1]->type, kCadResistorV);
  EXPECT_EQ(CadElements[0]->node2, -1);
  ExpectNothingPastCounts();
}

TEST_F(CadEditInput, WipeWireHitsAllThreeLinesOfAWireAndFreesItsPins) {
  struct Case {
    const char* where;
    int32_t x, y;
    bool removed;
  };
  // Wire from (60, 20) across to (140, 20), then down to (140, 100).
  const Case cases[] = {
      {"horizontal leg", 100, 20, true},
      {"vertical leg", 140, 60, true},
      {"undrawn line under the first end", 60, 60, true},
      {"beside the wire", 100, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ClearCad();
    Put(kCadResistorH, 20, 20);
    Put(kCadResistorV, 140, 100);
    PutWire(60, 20, 140, 100);
    Renumber();
    ASSERT_EQ(CadElements[0]->node2, 0);
    CadEditorMode = kCadModeWipeWire;
    Send(plat::Msg::LButtonDblClk, c.x, c.y);
    EXPECT_EQ(CadWireCount, c.removed ? 0 : 1);
    EXPECT_EQ(CadElements[0]->node2, c.removed ? -1 : 0);
    EXPECT_EQ(CadElements[1]->node1, c.removed ? -1 : 0);
  }
}

TEST_F(CadEditInput, MoveTakesTheWireEndsAlongAndJoinsNetsWhereItLands) {
  Put(kCadResistorH, 20, 20);    // 0: pins (20,20) (60,20)
  Put(kCadResistorH, 100, 20);   // 1: pins (100,20) (140,20)
  Put(kCadResistorV, 200, 100);  // 2: pins (200,100) (200,140)
  PutWire(60, 20, 100, 20);
  Renumber();
  CadEditorMode = kCadModeMove;
  // Drag resistor 1 so that its pin 2 lands on pin 1 of resistor 2: 100 -> 160, 20 -> 100.
  Send(plat::Msg::LButtonDown, 120, 20);
  EXPECT_EQ(CadElements[1]->selected, 1);
  EXPECT_EQ(CadWires[0]->selection, 2);  // second end on pin 1
  Send(plat::Msg::MouseMove, 133, 57);
  EXPECT_EQ(CadElements[1]->pin1_x, 133);  // the drag follows the pointer unsnapped
  EXPECT_EQ(CadWires[0]->x2, 133);
  Send(plat::Msg::LButtonUp, 158, 103);
  EXPECT_EQ(CadElements[1]->pin1_x, 160);
  EXPECT_EQ(CadElements[1]->pin1_y, 100);
  EXPECT_EQ(CadElements[1]->pin2_x, 200);
  EXPECT_EQ(CadWires[0]->x2, 160);
  EXPECT_EQ(CadWires[0]->y2, 100);
  EXPECT_EQ(CadWires[0]->x1, 60);
  EXPECT_EQ(CadElements[1]->selected, 0);
  EXPECT_EQ(CadWires[0]->selection, 0);
  EXPECT_EQ(CadPlacingFlag, 0);
  // The picture: the moved body where its pins now map, nothing left at the old place.
  const plat::Image picture = Picture();
  EXPECT_EQ(picture.Pixel(180, 100 - 3), kBlack);
  EXPECT_EQ(picture.Pixel(120, 20 - 3), kWhite);
  EXPECT_EQ(picture.Pixel(133 + 20, 57 - 3), kWhite);  // no trace of the drag preview
}

// ---- Draw mode -----------------------------------------------------------------------------

TEST_F(CadEditInput, PlacingIsOneUndoAndTheCarriedSymbolLeavesNoTrace) {
  CadEditorMode = kCadModeDraw;
  CadPlaceType = kCadResistorH;
  CadPlacingFlag = 1;
  Send(plat::Msg::MouseMove, 52, 48);                   // snaps to (50, 50)
  EXPECT_EQ(Picture().Pixel(50 + 20, 50 - 3), kBlack);  // the plain symbol follows the pointer
  Send(plat::Msg::MouseMove, 104, 101);                 // (100, 100): the first preview is erased
  plat::Image picture = Picture();
  EXPECT_EQ(picture.Pixel(50 + 20, 50 - 3), kWhite);
  EXPECT_EQ(picture.Pixel(100 + 20, 100 - 3), kBlack);
  Send(plat::Msg::LButtonDown, 104, 101);
  Send(plat::Msg::LButtonUp, 104, 101);
  ASSERT_EQ(CadElementCount, 1);
  EXPECT_EQ(CadElements[0]->pin1_x, 100);
  EXPECT_EQ(CadElements[0]->pin2_x, 140);
  EXPECT_EQ(CadPlacingFlag, 0);
  EXPECT_EQ(Picture().Pixel(100 + 20, 100 - 3), kBlack);
  EXPECT_EQ(plat::GetWindowText(editor_), "CAD Editor  Horizontal = 0,  Vertical = 0");
  UndoCadEdit(editor_);
  EXPECT_EQ(CadElementCount, 0);
}

// Clicks that change nothing push no undo point, so Redo still returns the undone placement:
// a press and release on empty paper in Draw mode, a right click on empty paper, a double
// click there. A click that does change the drawing (another placement) makes Redo invalid.
TEST_F(CadEditInput, ClicksThatChangeNothingKeepRedo) {
  Place(kCadResistorH, 104, 101);
  ASSERT_EQ(CadElementCount, 1);
  const int32_t depth = CadUndoDepth;
  UndoCadEdit(editor_);
  ASSERT_EQ(CadElementCount, 0);
  Send(plat::Msg::LButtonDown, 300, 300);
  Send(plat::Msg::LButtonUp, 300, 300);
  Send(plat::Msg::RButtonDown, 300, 300);
  Send(plat::Msg::LButtonDblClk, 300, 300);
  EXPECT_EQ(CadUndoDepth, depth - 1);
  RedoCadEdit(editor_);
  EXPECT_EQ(CadElementCount, 1);
  for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;

  UndoCadEdit(editor_);
  Place(kCadResistorH, 204, 251);
  ASSERT_EQ(CadElementCount, 1);
  RedoCadEdit(editor_);
  EXPECT_EQ(CadElements[0]->pin1_y, 250);  // refused with its warning
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
}

TEST_F(CadEditInput, PlacementRulesRetypeOverlapAndSingleInput) {
  Place(kCadCapacitorH, 100, 100);
  CadValueRecords[0]->parameters[2] = 4.7f;
  Place(kCadResistorH, 100, 100);  // same pins: the capacitor becomes a resistor
  ASSERT_EQ(CadElementCount, 1);
  EXPECT_EQ(CadElements[0]->type, kCadResistorH);
  EXPECT_EQ(CadValueRecords[0]->parameters[2], 4.7f);
  Place(kCadResistorV, 60, 60);  // pin 2 at (60, 100)... free
  EXPECT_EQ(CadElementCount, 2);
  Place(kCadResistorV, 100, 60);  // pin 2 would sit on pin 1 of the resistor
  EXPECT_EQ(Boxes("Overlapped Terminal Detected"), 1);
  EXPECT_EQ(CadElementCount, 2);
  Place(kCadGround, 100, 100);  // a one-point type is not checked
  EXPECT_EQ(CadElementCount, 3);
  Place(kCadInput, 300, 100);
  Place(kCadInput, 300, 200);
  EXPECT_EQ(Boxes("Input Node Exists"), 1);
  EXPECT_EQ(CadElementCount, 4);
  // The right button while carrying cancels.
  CadPlaceType = kCadResistorH;
  CadPlacingFlag = 1;
  Send(plat::Msg::RButtonDown, 200, 200);
  EXPECT_EQ(CadPlacingFlag, 0);
  EXPECT_EQ(Boxes("Previous Function Has Been Cancelled"), 1);
  Send(plat::Msg::LButtonDown, 200, 200);
  Send(plat::Msg::LButtonUp, 200, 200);
  EXPECT_EQ(CadElementCount, 4);
}

TEST_F(CadEditInput, WiresJoinPinsOnlyAndRenumberTheNets) {
  Place(kCadResistorH, 20, 20);
  Place(kCadResistorH, 100, 20);
  Drag(60, 20, 300, 300);  // to an empty point: dropped
  EXPECT_EQ(CadWireCount, 0);
  Drag(62, 18, 99, 22);  // pin 2 of 0 to pin 1 of 1, snapped
  ASSERT_EQ(CadWireCount, 1);
  EXPECT_EQ(CadWires[0]->x1, 60);
  EXPECT_EQ(CadWires[0]->x2, 100);
  EXPECT_EQ(CadElements[0]->node2, 0);
  EXPECT_EQ(CadElements[1]->node1, 0);
  Drag(60, 20, 100, 20);  // the same wire again: dropped
  EXPECT_EQ(CadWireCount, 1);
  Drag(100, 20, 140, 20);  // across one element's own pins: accepted
  EXPECT_EQ(CadWireCount, 2);
  EXPECT_EQ(Picture().Pixel(80, 20), plat::Rgb(0, 0, 192));  // the wire in the wire pen
  // No rubber band left behind along the refused wire's path.
  EXPECT_EQ(Picture().Pixel(155, 20), kWhite);
  EXPECT_EQ(Picture().Pixel(300, 155), kWhite);
}

// With all 256 wire slots in use a wire that would join two pins is dropped with a message;
// a refused wire (to no pin) still goes silently, and one slot freed takes the wire again.
TEST_F(CadEditInput, AFullWireTableDropsTheWireWithAMessage) {
  for (int32_t i = 0; i < kCadMaxWires; ++i)
    PutWire(10 * (i % 40) + 10, 10 * (i / 40) + 600, 10 * (i % 40) + 10, 10 * (i / 40) + 605);
  Place(kCadResistorH, 20, 20);
  Place(kCadResistorH, 100, 20);
  Drag(60, 20, 100, 20);
  EXPECT_EQ(CadWireCount, kCadMaxWires);
  EXPECT_EQ(Boxes("Unable To Add WIRE\nAll 256 Wires Are In Use"), 1);
  EXPECT_EQ(CadElements[0]->node2 == CadElements[1]->node1 && CadElements[0]->node2 >= 0, false);
  EXPECT_NE(Picture().Pixel(80, 20), plat::Rgb(0, 0, 192));  // no wire drawn
  Drag(60, 20, 300, 300);                                    // to an empty point: no message
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  *CadWires[kCadMaxWires - 1] = CadWire{};
  CadWireCount = kCadMaxWires - 1;
  Drag(60, 20, 100, 20);
  ASSERT_EQ(CadWireCount, kCadMaxWires);
  EXPECT_EQ(CadWires[kCadMaxWires - 1]->x1, 60);
  EXPECT_EQ(CadWires[kCadMaxWires - 1]->x2, 100);
  EXPECT_EQ(CadElements[0]->node2, CadElements[1]->node1);
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(Picture().Pixel(80, 20), plat::Rgb(0, 0, 192));
}

TEST_F(CadEditInput, DrawModeIgnoresTheMouseAt254Elements) {
  for (int32_t i = 0; i < 254; ++i) Put(kCadGround, 10 * (i % 40) + 10, 10 * (i / 40) + 300);
  Place(kCadResistorH, 20, 20);
  EXPECT_EQ(CadElementCount, 254);
  Drag(10, 300, 20, 300);
  EXPECT_EQ(CadWireCount, 0);
}

// ---- Group operations ----------------------------------------------------------------------

// Two resistors joined by a wire at (20..140, 20).
void TwoJoinedResistors() {
  CadElements[0]->type = kCadResistorH;
  LayCadElement(0, 20, 20);
  CadElements[1]->type = kCadResistorH;
  LayCadElement(1, 100, 20);
  CadValueRecords[1]->parameters[0] = 8.2f;
  CadElementCount = 2;
  *CadWires[0] = {60, 20, 100, 20, 0, 0};
  CadWireCount = 1;
  ResetElementNodes();
  RebuildJointTable();
}

TEST_F(CadEditInput, CopyThenPasteTwiceGivesSeparateNetsAndKeepsTheBuffer) {
  TwoJoinedResistors();
  CadEditorMode = kCadModeCopy;
  Drag(10, 10, 150, 30);
  EXPECT_EQ(CadPasteBuffer.element_count, 2);
  EXPECT_EQ(CadPasteBuffer.wire_count, 1);
  EXPECT_EQ(CadPasteBuffer.elements[0].pin1_x, 20 - 10);  // relative to the snapped origin
  EXPECT_EQ(CadElementCount, 2);
  for (int32_t dy : {100, 200}) {
    CadEditorMode = kCadModePaste;
    Drag(10, 10 + dy / 2, 10, 10 + dy);
    EXPECT_EQ(CadEditorMode, kCadModeDraw);
  }
  ASSERT_EQ(CadElementCount, 6);
  ASSERT_EQ(CadWireCount, 3);
  EXPECT_EQ(CadElements[3]->pin1_y, 120);
  EXPECT_EQ(CadValueRecords[3]->parameters[0], 8.2f);
  EXPECT_EQ(CadWires[1]->y1, 120);
  EXPECT_EQ(CadElements[2]->node2, CadElements[3]->node1);
  EXPECT_NE(CadElements[2]->node2, CadElements[0]->node2);
  EXPECT_NE(CadElements[4]->node2, CadElements[2]->node2);
  ExpectNothingPastCounts();
  EXPECT_EQ(Picture().Pixel(100 + 20, 120 - 3), kBlack);
}

TEST_F(CadEditInput, CutRemovesACrossingWireWithoutCopyingIt) {
  TwoJoinedResistors();
  Put(kCadResistorH, 200, 20);
  PutWire(140, 20, 200, 20);  // from pin 2 of resistor 1 out of the box
  Renumber();
  CadEditorMode = kCadModeCut;
  Drag(10, 10, 150, 30);
  EXPECT_EQ(CadPasteBuffer.element_count, 2);
  EXPECT_EQ(CadPasteBuffer.wire_count, 1);  // the inside wire only
  ASSERT_EQ(CadElementCount, 1);
  EXPECT_EQ(CadElements[0]->pin1_x, 200);
  EXPECT_EQ(CadWireCount, 0);
  EXPECT_EQ(CadElements[0]->node1, -1);
  ExpectNothingPastCounts();
  Drag(150, 30, 10, 10);  // up and left
  EXPECT_EQ(Boxes("Please Select Left-Top -> Right-Bottom Bounding Rectangle"), 1);
}

TEST_F(CadEditInput, PasteIsRefusedPast255ElementsAndAnAbandonedPasteLeavesNothing) {
  CadPasteBuffer = CadGroupImage{};
  CadPasteBuffer.element_count = 200;
  for (int32_t e = 0; e < 200; ++e) {
    CadPasteBuffer.elements[e].type = kCadGround;
    CadPasteBuffer.elements[e].pin1_x = 10 * (e % 20);
    CadPasteBuffer.elements[e].pin1_y = 10 * (e / 20);
    CadPasteBuffer.elements[e].pin2_x = CadPasteBuffer.elements[e].pin1_x;
    CadPasteBuffer.elements[e].pin2_y = CadPasteBuffer.elements[e].pin1_y;
  }
  for (int32_t i = 0; i < 56; ++i) Put(kCadGround, 300, 10 + 10 * i);
  CadEditorMode = kCadModePaste;
  Send(plat::Msg::LButtonDown, 20, 20);
  EXPECT_EQ(Boxes("Unable To PASTE\nToo Many Circuit Elements"), 1);
  EXPECT_EQ(CadPlacingFlag, 0);
  ExpectNothingPastCounts();
  // 55 elements: the paste starts; the preview lies past the count until the release.
  CadElements[55]->type = 0;
  CadElementCount = 55;
  Send(plat::Msg::LButtonDown, 20, 20);
  EXPECT_EQ(CadElements[55]->type, kCadGround);
  EXPECT_EQ(CadElementCount, 55);
  Send(plat::Msg::MouseMove, 30, 40);
  // Another palette button, then any mouse message: the preview goes.
  CadEditorMode = kCadModeDraw;
  Send(plat::Msg::MouseMove, 30, 40);
  EXPECT_EQ(CadElementCount, 55);
  ExpectNothingPastCounts();
  // The window closing ends an unfinished paste the same way.
  CadEditorMode = kCadModePaste;
  Send(plat::Msg::LButtonDown, 20, 20);
  plat::DestroyWindow(editor_);
  EXPECT_EQ(CadElementCount, 55);
  ExpectNothingPastCounts();
  EXPECT_EQ(CadPlacingFlag, 0);
}

// The wires count as the elements do: a paste that would pass 256 wires is refused before
// anything is written; one that fills the table exactly is dropped whole.
TEST_F(CadEditInput, PasteIsRefusedPast256Wires) {
  CadPasteBuffer = CadGroupImage{};
  CadPasteBuffer.element_count = 2;
  for (int32_t e = 0; e < 2; ++e) {
    CadElementRecord& r = CadPasteBuffer.elements[e];
    r.type = kCadResistorH;
    r.pin1_x = 40 * e;
    r.pin2_x = 40 * e + 40;
  }
  CadPasteBuffer.wire_count = 6;
  for (int32_t w = 0; w < 6; ++w) CadPasteBuffer.wires[w] = {40, 0, 40, 10 * w + 10};
  for (int32_t i = 0; i < 251; ++i)
    PutWire(10 * (i % 40) + 10, 10 * (i / 40) + 600, 10 * (i % 40) + 10, 10 * (i / 40) + 605);
  CadEditorMode = kCadModePaste;
  Send(plat::Msg::LButtonDown, 20, 20);
  EXPECT_EQ(Boxes("Unable To PASTE\nToo Many Circuit Elements"), 1);
  EXPECT_EQ(CadPlacingFlag, 0);
  EXPECT_EQ(CadWireCount, 251);
  EXPECT_EQ(CadElementCount, 0);
  ExpectNothingPastCounts();
  // 250 wires: the six fill the table.
  *CadWires[250] = CadWire{};
  CadWireCount = 250;
  Drag(20, 20, 20, 100);
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  ASSERT_EQ(CadWireCount, kCadMaxWires);
  ASSERT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadElements[1]->pin1_x, 60);
  EXPECT_EQ(CadWires[255]->y2, 100 + 60);
}

TEST_F(CadEditInput, GroupMoveSnapsTowardZeroAndStretchesCrossingWires) {
  struct Case {
    int32_t dx;
    int32_t landed;
  };
  for (const Case c : {Case{14, 10}, Case{-14, -10}, Case{25, 20}}) {
    SCOPED_TRACE(c.dx);
    ClearCad();
    CadElements[0]->type = kCadResistorH;
    LayCadElement(0, 100, 100);
    CadElements[1]->type = kCadResistorV;
    LayCadElement(1, 300, 100);
    CadElementCount = 2;
    *CadWires[0] = {140, 100, 300, 100, 0, 0};  // first end inside the box, second outside
    CadWireCount = 1;
    Renumber();
    CadEditorMode = kCadModeGroup;
    Drag(90, 90, 150, 110);
    ASSERT_EQ(CadEditorMode, kCadModeGroupMove);
    EXPECT_EQ(CadElements[0]->selected, 1);
    EXPECT_EQ(CadWires[0]->selection, 2);
    Drag(120, 100, 120 + c.dx, 100);
    EXPECT_EQ(CadEditorMode, kCadModeDraw);
    EXPECT_EQ(CadElements[0]->pin1_x, 100 + c.landed);
    EXPECT_EQ(CadElements[0]->pin2_x, 140 + c.landed);
    EXPECT_EQ(CadWires[0]->x1, 140 + c.landed);
    EXPECT_EQ(CadWires[0]->x2, 300);  // the outside end stays on its pin
    EXPECT_EQ(CadElements[1]->pin1_x, 300);
    EXPECT_EQ(CadElements[0]->node2, CadElements[1]->node1);
    EXPECT_EQ(CadElements[0]->selected, 0);
  }
  Drag(150, 110, 90, 90);  // mode 1 now: a wire attempt, nothing
  CadEditorMode = kCadModeGroup;
  Drag(150, 110, 90, 90);
  EXPECT_EQ(Boxes("Please Draw Left-Top -> Right-Bottom Bounding Rectangle"), 1);
}

}  // namespace
}  // namespace kv
