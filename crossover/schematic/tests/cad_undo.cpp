// Undo and redo sequences: the four-deep stack, the repeated oldest snapshot, Redo once after
// each Undo, an edit after Undo invalidating Redo, the selection cleared by a restore, and
// ClearCad emptying the stack.
#include "crossover/schematic/cad_undo.h"

#include <gtest/gtest.h>

#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr const char* kRedoWarning = "REDO Button Should Be Used to UNDO the LAST UNDO Button";

class CadUndo : public cad_test::CadStoreTest {
 protected:
  // Edit number k as the editor does: a snapshot, then the change (a resistor placed with the
  // value k, and a wire).
  static void Edit(int32_t k) {
    PushCadUndoSnapshot();
    CadElementRecord& e = *CadElements[CadElementCount];
    e.type = kCadResistorH;
    e.pin1_x = 100 + 50 * k;
    e.pin1_y = 100;
    e.pin2_x = e.pin1_x + 40;
    e.pin2_y = 100;
    CadValueRecords[CadElementCount]->parameters[0] = float(k);
    ++CadElementCount;
    *CadWires[CadWireCount++] = {100, 10 * k + 10, 200, 10 * k + 10, 0, 0};
  }

  // The state after `edits` edits: that many resistors, the last with the value edits - 1.
  static void ExpectStateAfter(int32_t edits) {
    EXPECT_EQ(CadElementCount, edits);
    EXPECT_EQ(CadWireCount, edits);
    for (int32_t k = 0; k < edits; ++k) {
      EXPECT_EQ(CadElements[k]->type, kCadResistorH);
      EXPECT_EQ(CadValueRecords[k]->parameters[0], float(k));
    }
    EXPECT_EQ(CadElements[edits]->type, 0);
    EXPECT_EQ(CadValueRecords[edits]->parameters[0], 1.0f);  // back to the default
  }

  static int32_t RedoWarnings() {
    int32_t n = 0;
    for (const auto& box : plat::ShownMessageBoxes()) n += box.text == kRedoWarning;
    return n;
  }
};

TEST_F(CadUndo, FourUndosAfterFiveEditsReachTheStateBeforeTheSecondEdit) {
  for (int32_t k = 0; k < 5; ++k) Edit(k);
  EXPECT_EQ(CadUndoDepth, 4);
  const int32_t expected[] = {4, 3, 2, 1, 1};  // states after n edits, the last one repeated
  for (int32_t press = 0; press < 5; ++press) {
    UndoCadEdit(nullptr);
    SCOPED_TRACE(press);
    ExpectStateAfter(expected[press]);
  }
  EXPECT_EQ(CadUndoDepth, 0);
}

TEST_F(CadUndo, RedoReturnsOnceToTheStateBeforeTheUndo) {
  for (int32_t k = 0; k < 3; ++k) Edit(k);
  UndoCadEdit(nullptr);
  ExpectStateAfter(2);
  EXPECT_EQ(CadUndoDepth, 2);
  RedoCadEdit(nullptr);
  ExpectStateAfter(3);
  EXPECT_EQ(CadUndoDepth, 3);
  EXPECT_EQ(RedoWarnings(), 0);
  RedoCadEdit(nullptr);  // a second Redo warns and changes nothing
  EXPECT_EQ(RedoWarnings(), 1);
  ExpectStateAfter(3);
  // Undo, Redo, Undo walks the same snapshot again.
  UndoCadEdit(nullptr);
  ExpectStateAfter(2);
}

TEST_F(CadUndo, AnEditAfterUndoMakesRedoInvalid) {
  for (int32_t k = 0; k < 3; ++k) Edit(k);
  UndoCadEdit(nullptr);
  ExpectStateAfter(2);
  Edit(7);  // the new edit after the Undo
  RedoCadEdit(nullptr);
  ASSERT_EQ(RedoWarnings(), 1);  // no warning: stop before reading the last of none
  const auto& box = plat::ShownMessageBoxes().back();
  EXPECT_EQ(box.title, "Kelvanora Message");
  EXPECT_EQ(box.icon, plat::MbIcon::Warning);
  // The new edit is kept.
  EXPECT_EQ(CadElementCount, 3);
  EXPECT_EQ(CadValueRecords[2]->parameters[0], 7.0f);
  // And it can itself be undone.
  UndoCadEdit(nullptr);
  ExpectStateAfter(2);
}

TEST_F(CadUndo, RedoWithoutUndoWarns) {
  Edit(0);
  RedoCadEdit(nullptr);
  EXPECT_EQ(RedoWarnings(), 1);
  ExpectStateAfter(1);
}

TEST_F(CadUndo, UndoWithoutSnapshotEmptiesAndRedoRestores) {
  // A schematic that arrived without edits (as a project load leaves it).
  CadElements[0]->type = kCadCapacitorV;
  CadElementCount = 1;
  CadNodeCount = 2;
  UndoCadEdit(nullptr);
  EXPECT_EQ(CadElementCount, 0);
  EXPECT_EQ(CadNodeCount, 0);
  EXPECT_EQ(CadElements[0]->type, 0);
  EXPECT_EQ(CadElements[0]->node1, -1);
  RedoCadEdit(nullptr);
  EXPECT_EQ(CadElementCount, 1);
  EXPECT_EQ(CadNodeCount, 2);
  EXPECT_EQ(CadElements[0]->type, kCadCapacitorV);
}

TEST_F(CadUndo, SnapshotsDropTheSelection) {
  Edit(0);
  Edit(1);
  CadElements[0]->selected = 1;
  CadWires[0]->selection = 1;
  UndoCadEdit(nullptr);
  EXPECT_EQ(CadElements[0]->selected, 0);
  RedoCadEdit(nullptr);
  EXPECT_EQ(CadElements[0]->selected, 0);
  EXPECT_EQ(CadWires[0]->selection, 0);
}

TEST_F(CadUndo, SnapshotKeepsWholeValueRecordsJointsAndFlags) {
  Edit(0);
  CadValueRecords[0]->parameters[14] = kCadStateOpen;
  CadValueRecords[0]->transfer_imag[749] = 3.5f;
  CadJointRows[0][0] = {140, 100};
  ComponentOptimizeFlags[3] = 1;
  PushCadUndoSnapshot();
  CadValueRecords[0]->parameters[14] = 0.0f;
  CadValueRecords[0]->transfer_imag[749] = 0.0f;
  CadJointRows[0][0] = {0, 0};
  ComponentOptimizeFlags[3] = 0;
  UndoCadEdit(nullptr);
  EXPECT_EQ(CadValueRecords[0]->parameters[14], kCadStateOpen);
  EXPECT_EQ(CadValueRecords[0]->transfer_imag[749], 3.5f);
  EXPECT_EQ(CadJointRows[0][0].x, 140);
  EXPECT_EQ(ComponentOptimizeFlags[3], 1);
}

TEST_F(CadUndo, ClearCadEmptiesTheStack) {
  for (int32_t k = 0; k < 3; ++k) Edit(k);
  UndoCadEdit(nullptr);
  ClearCad();
  EXPECT_EQ(CadUndoDepth, 0);
  RedoCadEdit(nullptr);  // the redo image is no longer valid
  EXPECT_EQ(RedoWarnings(), 1);
  UndoCadEdit(nullptr);
  ExpectStateAfter(0);
}

}  // namespace
}  // namespace kv
