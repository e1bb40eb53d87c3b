// Every command that replaces or clears a drawn crossover, run from the menu with No, Yes and a
// Cancel at the step after the question: No and Cancel leave the schematic byte for byte, the
// editor's picture and the palette's caption as they were; Yes replaces it, the editor and the
// palette show what the program then holds, and the palette's Undo brings the drawing back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/tests/drawn_crossover_fixture.h"
#include "crossover/networks/tests/template_test_support.h"
#include "data/file_commands.h"
#include "data/project_file.h"
#include "data/tests/last_chance_questions.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/project_record.h"
#include "resources/command_ids.h"
#include "resources/dialog_component_palette.h"
#include "resources/dialog_projectfile.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using testing::kClearAllQuestion;
using testing::kCreateProjectQuestion;
using testing::kLoadCircuitQuestion;
using testing::kLoadDriverQuestion;
using testing::kLoadProjectQuestion;
constexpr const char* kClearCadQuestion =
    "Selecting this option clears CAD crossover values in program data.\n\nDO YOU WISH TO "
    "PROCEED ?";
constexpr const char* kClearAllDataQuestion =
    "Selecting this option sets default values in ALL program data.\n\nDO YOU WISH TO PROCEED ?";
constexpr const char* kEraseQuestion =
    "        Your Schematic Is About To Be Erased\n        Select 'No' Button To ADD New "
    "Network\nSelect 'Yes' Button To ERASE and Then INSERT New Network";

using cad_test::Held;
using cad_test::ReplacingTheDrawing;

void PressInProjectDialog(int32_t button) {
  plat::QueueDialogAction([button](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, button)); });
}

// One command: its question, the step queued before it (the selector's choice), the step after
// a Yes that cancels (none where the command has no later step) and the one that goes on.
struct Road {
  const char* name;
  int32_t command;
  const char* question;
  std::function<void(const ReplacingTheDrawing&)> before;
  std::function<void()> cancel;
  std::function<void()> go_on;
};

class Roads : public ReplacingTheDrawing {
 protected:
  std::vector<Road> All() const {
    const std::string driver = driver_, circuit = circuit_, project = project_;
    const auto none = [] {};
    return {
        {"Load Circuit", cmd::kLoadCircuit, kLoadCircuitQuestion, nullptr,
         [] { plat::QueueFileAnswer(std::nullopt); },
         [circuit] { plat::QueueFileAnswer(circuit); }},
        {"Open Driver File", cmd::kOpenDriverFile, kLoadDriverQuestion, nullptr,
         [] { plat::QueueFileAnswer(std::nullopt); }, [driver] { plat::QueueFileAnswer(driver); }},
        {"Last Driver File", cmd::kLastDriverFile, kLoadDriverQuestion, nullptr,
         [] { plat::QueueFileAnswer(std::nullopt); }, [driver] { plat::QueueFileAnswer(driver); }},
        {"New Project", cmd::kNewProject, kCreateProjectQuestion, nullptr,
         [] { PressInProjectDialog(kProjectFileCancelId); },
         [driver] {
           plat::QueueDialogAction([driver](plat::Hwnd d) {
             ASSERT_TRUE(plat::TypeText(d, kProjectFileEditIds[0], driver));
             ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId));
           });
         }},
        {"Open Project 2", cmd::kOpenProject2, kLoadProjectQuestion, nullptr,
         [] { plat::QueueFileAnswer(std::nullopt); },
         [project] {
           plat::QueueFileAnswer(project);
           PressInProjectDialog(kProjectFileCancelId);
         }},
        {"Last Project File", cmd::kLastProjectFile, kLoadProjectQuestion, nullptr, nullptr,
         [] { PressInProjectDialog(kProjectFileCancelId); }},
        {"Make Project 2 Active", cmd::kMakeProject2Active, kLoadProjectQuestion, nullptr, nullptr,
         none},
        {"New", cmd::kNew, kClearAllQuestion, nullptr, nullptr, none},
        {"Clear CAD", cmd::kClearCad, kClearCadQuestion, nullptr, nullptr, none},
        {"Clear All Data", cmd::kClearAllData, kClearAllDataQuestion, nullptr, nullptr, none},
        {"Built-in Crossover", cmd::kBuiltInCrossover, kEraseQuestion,
         [](const ReplacingTheDrawing&) { plat::QueueDialogAction(cad_test::PickLinkwitz24); },
         // A network whose template cannot be read: nothing comes of the command.
         [this] {
           for (const auto& entry : std::filesystem::directory_iterator(folder_))
             if (entry.path().extension() == ".CRS") std::filesystem::remove(entry.path());
         },
         none},
    };
  }
  void Ask(const Road& road, int32_t answer) {
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    if (road.before) road.before(*this);
    plat::QueueMessageBoxAnswer(answer);
  }
  void ExpectAsked(const Road& road) {
    ASSERT_FALSE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, road.question);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].buttons, plat::MbButtons::YesNo);
  }
};

TEST_F(Roads, NoLeavesTheDrawingTheEditorAndThePalette) {
  for (const Road& road : All()) {
    SCOPED_TRACE(road.name);
    Ask(road, plat::kAnswerNo);
    Choose(road.command);
    ExpectAsked(road);
    EXPECT_TRUE(plat::AskedFileDialogs().empty());
    ExpectAsDrawn();
    CadEditorMode = kCadModeDraw;  // "No" to the erase question adds: back to drawing
  }
}

TEST_F(Roads, YesThenCancelLeavesTheDrawingTheEditorAndThePalette) {
  for (const Road& road : All()) {
    if (!road.cancel) continue;
    SCOPED_TRACE(road.name);
    Ask(road, plat::kAnswerYes);
    road.cancel();
    Choose(road.command);
    ExpectAsked(road);
    ExpectAsDrawn();
    EXPECT_EQ(ActiveProjectSlot, 0);
  }
  EXPECT_EQ(SavedElements(), drawn_elements_) << "a save writes the drawing";
}

// Yes and the rest of the command: what is shown is what is held, and Undo brings the drawing
// back. Each road starts from a fresh start of the program.
TEST_F(Roads, YesReplacesAndUndoBringsTheDrawingBack) {
  const size_t count = All().size();
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) {
      TearDown();
      SetUp();
    }
    const Road road = All()[k];  // the files of this start
    SCOPED_TRACE(road.name);
    Ask(road, plat::kAnswerYes);
    road.go_on();
    Choose(road.command);
    ExpectAsked(road);
    EXPECT_FALSE(Held() == drawn_) << "replaced";
    ExpectShowsWhatItHolds();
    PressUndo();
    EXPECT_TRUE(Held() == drawn_) << CadElementCount << " elements after Undo";
    ExpectShowsWhatItHolds();
  }
}

// Yes to "New Project", then "Cancel" in the driver names dialog: nothing was cleared, and a
// save writes the drawing.
TEST_F(ReplacingTheDrawing, NewProjectCancelledAfterYesKeepsTheDrawing) {
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  PressInProjectDialog(kProjectFileCancelId);
  Choose(cmd::kNewProject);
  ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kCreateProjectQuestion});
  ExpectAsDrawn();
  EXPECT_EQ(CadCircuitOrigin, kCadOriginEdited);
  // Still work: the next replacing command asks.
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Choose(cmd::kOpenDriverFile);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadDriverQuestion});
  // Saved in a project, it is work no more: nothing is asked.
  EXPECT_EQ(SavedElements(), drawn_elements_);
  plat::ClearMessageBoxRecord();
  Choose(cmd::kOpenDriverFile);
  EXPECT_TRUE(plat::ShownMessageTexts().empty()) << plat::ShownMessageTexts()[0];
}

// "Make Project 2 Active": the editor, the palette and the title show project 2 (no schematic,
// no title of its own), which is what a save writes; back to project 1, the drawing again.
TEST_F(ReplacingTheDrawing, AProjectSwitchShowsTheProjectSwitchedTo) {
  SetFrameTitleToPath("/p/one.HIF");
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kMakeProject2Active);
  ASSERT_EQ(ActiveProjectSlot, 1);
  EXPECT_EQ(CadElementCount, 0);
  ExpectShowsWhatItHolds();
  EXPECT_EQ(Caption(), "Elem: 0 Cmp: 0");
  EXPECT_EQ(plat::GetWindowText(FrameWindow), kProgramTitle);
  EXPECT_EQ(SavedElements(), 0);

  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kMakeProject1Active);
  ASSERT_EQ(ActiveProjectSlot, 0);
  EXPECT_EQ(CadElementCount, drawn_elements_);
  ExpectShowsWhatItHolds();
  EXPECT_EQ(Caption(), caption_);
  EXPECT_EQ(SavedElements(), drawn_elements_);
}

// A sheet of wires alone is a drawing as well: "Built-in Crossover" asks before it erases them,
// No adds the network beside them, and after Yes the palette's Undo brings them back.
TEST_F(ReplacingTheDrawing, BuiltInCrossoverAsksOverWiresAlone) {
  ClearCad();
  *CadWires[0] = {100, 80, 160, 80, 0, 0};
  *CadWires[1] = {160, 80, 160, 140, 0, 0};
  CadWireCount = 2;
  RebuildJointTable();
  CadCircuitOrigin = kCadOriginEdited;
  const std::vector<uint8_t> wires = Held();
  for (const int32_t answer : {plat::kAnswerNo, plat::kAnswerYes}) {
    SCOPED_TRACE(answer == plat::kAnswerNo ? "No" : "Yes");
    CadEditorMode = kCadModeDraw;
    plat::ClearMessageBoxRecord();
    plat::QueueDialogAction(cad_test::PickLinkwitz24);
    plat::QueueMessageBoxAnswer(answer);
    Choose(cmd::kBuiltInCrossover);
    ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kEraseQuestion});
    ASSERT_EQ(CadEditorMode, kCadModePaste) << "the network waits to be placed";
    EXPECT_EQ(CadWireCount, answer == plat::kAnswerNo ? 2 : 0);
  }
  PressUndo();
  EXPECT_TRUE(Held() == wires) << CadWireCount << " wires after Undo";
}

// "Clear CAD": the tweak list of the plot control's "Frequency" page and its read-out show no
// part of the cleared drawing.
TEST_F(ReplacingTheDrawing, ClearCadLeavesNoValueInTheTweakReadout) {
  Choose(cmd::kCadFrequencyTimeDomain);
  const plat::Hwnd control = WindowHandle(kWinCadPlotControl);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(plat::SelectRow(control, kContainerTabControlId, 1));
  plat::PumpMessages();
  plat::Hwnd page = TabContainerPage[kTabCadPlotControl];
  ASSERT_NE(page, nullptr);
  constexpr int32_t kTweakList = 202, kTweakReadout = 120;
  ASSERT_TRUE(plat::SelectRow(page, kTweakList, 0));
  plat::PumpMessages();
  ASSERT_NE(plat::ListGetText(page, kTweakList, 0), "***");
  ASSERT_NE(plat::GetDlgItemText(page, kTweakReadout).find("100%"), std::string::npos);

  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kClearCad);
  page = TabContainerPage[kTabCadPlotControl];
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::ListGetText(page, kTweakList, 0), "***");
  EXPECT_EQ(plat::GetDlgItemText(page, kTweakReadout), "");
}

}  // namespace
}  // namespace kv
