// The schematic window and the "Clear CAD" and "Clear All Data" commands end to end: the
// program started, the schematic window painting a wired resistor at the pixels its pins map
// to, the menu command asking its question, and the schematic, the trace slots and the window
// picture afterwards; the node edits of the plot control at the start and after "Clear CAD";
// value labels kept off the wires;
// and the project opening's component labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/schematic/cad_nets.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

using cad_test::kBlack;
using cad_test::kWhite;
constexpr plat::Colour kWire = plat::Rgb(0, 0, 192);

using CadEditorCommands = cad_test::CadProgramTest;

// The first case of this program, so that it sees the trace slots as the program starts them:
// the "Nodes" page of the plot control shows "*" (no node) in all 20 node edits, at the start
// and again after "Clear CAD" (they were empty at the start).
TEST_F(CadEditorCommands, NodesPageShowsNoNodeAtTheStartAndAfterClearCad) {
  auto expect_no_nodes = [](const char* when) {
    const plat::Hwnd page = CurrentTabPage;
    ASSERT_NE(page, nullptr) << when;
    for (int32_t e = 0; e < 20; ++e)
      EXPECT_EQ(plat::GetDlgItemText(page, kNodeFirstEdit + e), "*") << when << ", edit " << e;
  };
  Choose(cmd::kCadFrequencyTimeDomain);
  ASSERT_NE(WindowHandle(kWinCadPlotControl), nullptr);
  expect_no_nodes("at the start");
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kClearCad);
  expect_no_nodes("after Clear CAD");
}

TEST_F(CadEditorCommands, ClearCadAsksThenEmptiesTheSchematicAndItsPicture) {
  CreateCadEditorWindow();
  ASSERT_NE(WindowHandle(kWinCadEditor), nullptr);
  DrawTwoResistors();
  ASSERT_EQ(CadElements[0]->node2, 0);
  plat::Image picture = Picture();
  // The body of resistor 0 (x + 10 .. x + 30, 3 pixels either side of the lead) and the wire.
  EXPECT_EQ(picture.Pixel(60 + 20, 80 - 3), kBlack);
  EXPECT_EQ(picture.Pixel(135, 80), kWire);

  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Choose(cmd::kClearCad);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "Selecting this option clears CAD crossover values in program data.\n\nDO YOU WISH "
            "TO PROCEED ?");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Question);
  EXPECT_EQ(CadElementCount, 2);

  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kClearCad);
  EXPECT_EQ(CadElementCount, 0);
  EXPECT_EQ(CadWireCount, 0);
  EXPECT_EQ(CadNodeCount, 0);
  EXPECT_EQ(CadElements[0]->node2, -1);
  EXPECT_EQ(CadValueRecords[1]->parameters[0], 1.0f);
  EXPECT_STREQ(SystemDriverSlots.node_texts[0], "*");
  EXPECT_STREQ(ComponentLabels[0], "***");
  picture = Picture();
  EXPECT_EQ(picture.Pixel(60 + 20, 80 - 3), kWhite);
  EXPECT_EQ(picture.Pixel(135, 80), kWhite);  // off the grid dots
}

// A value label never lies on a wire where there is room beside its symbol: a series L-R from
// (100, 100) to (140, 100) whose wire turns down at x = 160 would have "R1 100.0 uohm" written
// across that wire, 12 pixels below the lead; its two lines move together to a place off every
// wire, still beside their symbol, while the 8.2 ohm resistor's label, clear of wires, keeps its
// place 10 right of and 3 below its pin 1.
TEST_F(CadEditorCommands, ValueLabelsStayOffTheWires) {
  CreateCadEditorWindow();
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  ASSERT_NE(editor, nullptr);
  const struct { int32_t type, x; } elements[] = {{kCadSeriesLRH, 100}, {kCadResistorH, 300}};
  for (int32_t i = 0; i < 2; ++i) {
    CadElementRecord& e = *CadElements[i];
    e.type = elements[i].type;
    e.pin1_x = elements[i].x;
    e.pin1_y = 100;
    e.pin2_x = elements[i].x + 40;
    e.pin2_y = 100;
  }
  CadValueRecords[0]->parameters[0] = 0.0001f;  // R1 100.0 uohm
  CadValueRecords[0]->parameters[1] = 0.3899f;  // L0 389.9 uH
  CadValueRecords[1]->parameters[0] = 8.2f;     // R2 8.2 ohm
  CadElementCount = 2;
  *CadWires[0] = {140, 100, 160, 200, 0, 0};  // across to x = 160, then down
  *CadWires[1] = {340, 100, 400, 100, 0, 0};
  CadWireCount = 2;
  ResetElementNodes();
  RebuildJointTable();

  const std::vector<plat::Dc::TracedText> texts = plat::text_fit::TextsOfPaint(editor);
  const plat::Image picture = Picture();
  auto find = [&](const std::string& text) {
    for (const plat::Dc::TracedText& t : texts)
      if (t.text == text) return t.cell;
    ADD_FAILURE() << "no \"" << text << "\"";
    return plat::Rect{};
  };
  for (const plat::Dc::TracedText& t : texts)
    for (int32_t y = t.cell.top; y < t.cell.bottom; ++y)
      for (int32_t x = t.cell.left; x < t.cell.right; ++x)
        ASSERT_NE(picture.Pixel(x, y), kWire)
            << "\"" << t.text << "\" lies on a wire at " << x << "," << y;
  const plat::Rect l0 = find("L0 389.9 uH"), r1 = find("R1 100.0 uohm");
  EXPECT_EQ(l0.left, r1.left);  // still one block, L above R
  EXPECT_EQ(r1.top - l0.top, 9);
  const plat::Rect symbol{100 - 40, 100 - 40, 140 + 40, 100 + 40};
  for (const plat::Rect& cell : {l0, r1})
    EXPECT_TRUE(cell.left < symbol.right && cell.right > symbol.left && cell.top < symbol.bottom &&
                cell.bottom > symbol.top)
        << cell.left << "," << cell.top << " is not beside its symbol";
  const plat::Rect r2 = find("R2 8.2 ohm");
  EXPECT_EQ(r2.left, 310);
  EXPECT_EQ(r2.top, 103);
}

TEST_F(CadEditorCommands, ClearAllDataAsksItsOwnQuestion) {
  DrawTwoResistors();
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kClearAllData);
  ASSERT_GE(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "Selecting this option sets default values in ALL program data.\n\nDO YOU WISH TO "
            "PROCEED ?");
  EXPECT_EQ(CadElementCount, 0);
  EXPECT_EQ(FrameTitle, std::string("Kelvanora V31.0"));
}

// Project opening rebuilds the labels before the component list is refilled.
TEST_F(CadEditorCommands, ProjectOpeningBuildsTheComponentLabels) {
  DrawTwoResistors();
  ShowScreensAfterProjectOpen();
  EXPECT_STREQ(ComponentLabels[0], "R0 = 1.000000 ohm");
  EXPECT_STREQ(ComponentLabels[1], "R1 = 8.200000 ohm");
  EXPECT_STREQ(ComponentLabels[2], "***");
}

}  // namespace
}  // namespace kv
