// "Save Circuit", "Load Circuit", "Use E-12 Series" and "Use E-24 Series" end to end: the
// program started, the menu command choosing a file (or cancelled), the file on disk, the
// schematic and its labels afterwards, and the schematic window's picture at the pixels the
// loaded resistor's pins map to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/testing/startup_fixture.h"
#include "crossover/schematic/cad_nets.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/circuit_file_dialog.h"
#include "platform/clipboard.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "shell/child_creators.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

using cad_test::kBlack;
using cad_test::kWhite;

class CircuitCommands : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    plat::ClearMessageBoxRecord();  // a fresh folder has no preferences file to report
    plat::ClearFileDialogRecord();
    path_ = folder_ + "/two.cir";
  }

  // The two resistors with the first one of `first_ohm`.
  static void DrawTwoResistors(float first_ohm) {
    CadValueRecords[0]->parameters[0] = first_ohm;
    CadProgramTest::DrawTwoResistors();
  }

  std::string path_;
};

TEST_F(CircuitCommands, SaveThenLoadBringsTheSchematicBackOnScreen) {
  EXPECT_STREQ(CircuitFilePath, "");  // empty after start-up
  CreateCadEditorWindow();
  DrawTwoResistors(4.7f);
  plat::QueueFileAnswer(path_);
  Choose(cmd::kSaveCircuit);
  ASSERT_EQ(std::filesystem::file_size(path_), 2096612u);
  EXPECT_EQ(std::string(CircuitFilePath), path_);
  EXPECT_STREQ(CircuitFileTitle, "two.cir");

  ClearCad();
  EXPECT_EQ(Picture().Pixel(60 + 20, 80 - 3), kWhite);
  plat::QueueFileAnswer(path_);
  Choose(cmd::kLoadCircuit);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 4.7f);
  EXPECT_EQ(CadElements[0]->node2, CadElements[1]->node1);  // joined by the wire
  EXPECT_STREQ(ComponentLabels[0], "R0 = 4.700000 ohm");
  EXPECT_STREQ(ComponentLabels[1], "R1 = 8.200000 ohm");
  // The body of resistor 0 (x + 10 .. x + 30, 3 pixels either side of the lead).
  EXPECT_EQ(Picture().Pixel(60 + 20, 80 - 3), kBlack);
}

// A name typed without an extension is saved under the chooser's "*.cir" extension, so that
// "Load Circuit" with its filter finds the file.
TEST_F(CircuitCommands, ANameTypedWithoutExtensionIsSavedAsACircuitFile) {
  CreateCadEditorWindow();
  DrawTwoResistors(4.7f);
  plat::QueueFileAnswer(folder_ + "/walk-lp2");
  Choose(cmd::kSaveCircuit);
  const std::string saved = folder_ + "/walk-lp2.cir";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/walk-lp2"));
  EXPECT_EQ(std::filesystem::file_size(saved), 2096612u);
  EXPECT_EQ(std::string(CircuitFilePath), saved);

  ClearCad();
  plat::QueueFileAnswer(saved);
  Choose(cmd::kLoadCircuit);
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 4.7f);
}

TEST_F(CircuitCommands, CancelledLoadChangesNothingButStillRebuildsTheLabels) {
  DrawTwoResistors(4.7f);
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kLoadCircuit);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_STREQ(CircuitFilePath, "");
  // Without a schematic window the labels are rebuilt from the schematic as it is.
  EXPECT_STREQ(ComponentLabels[0], "R0 = 4.700000 ohm");
}

TEST_F(CircuitCommands, LoadOfAForeignFileWarnsAndKeepsTheSchematic) {
  { std::ofstream(path_, std::ios::binary) << std::string(2096611, '\0'); }
  DrawTwoResistors(4.7f);
  plat::QueueFileAnswer(path_);
  Choose(cmd::kLoadCircuit);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "This File is NOT Recognized");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 4.7f);
}

TEST_F(CircuitCommands, E12AndE24CommandsRoundTheValuesAndTheirLabels) {
  CreateCadEditorWindow();
  DrawTwoResistors(2.4f);
  Choose(cmd::kUseE24Series);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 2.4f);
  EXPECT_EQ(CadValueRecords[1]->parameters[0], 8.2f);
  Choose(cmd::kUseE12Series);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 2.2f);
  EXPECT_EQ(BackupValueRecords[0]->parameters[0], 2.2f);
  EXPECT_STREQ(ComponentLabels[0], "R0 = 2.200000 ohm");
  EXPECT_EQ(Picture().Pixel(60 + 20, 80 - 3), kBlack);

  CadValueRecords[1]->parameters[0] = 0.0f;
  Choose(cmd::kUseE12Series);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Component Value Error (NEGATIVE)");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(CadValueRecords[1]->parameters[0], 0.0f);
}

}  // namespace
}  // namespace kv
