// After "Open Project" nothing is unsaved: every command that replaces the driver, the drawing or
// the project goes on without the last-chance question. One edit made since (a driver text typed,
// a crossover value the optimizer would write, a project's listening distance) makes each command
// that would lose it ask, and No keeps it; put back as it was, it is no edit any more.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_file.h"
#include "data/file_commands.h"
#include "data/project_file.h"
#include "data/tests/last_chance_questions.h"
#include "data/tests/woofer_project_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_drivereditor.h"
#include "resources/dialog_projectfile.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {
namespace {

using ::kv::testing::DrawTwoResistors;
using ::kv::testing::kClearAllQuestion;
using ::kv::testing::kCreateProjectQuestion;
using ::kv::testing::kLoadDriverQuestion;
using ::kv::testing::kLoadProjectQuestion;

// A command that replaces data: how the user starts it, the question it asks over unsaved work,
// what it replaces (the project's own data, the drawing), and whether it replaces what it holds
// at once when nothing is asked (no chooser or dialog to cancel).
struct ReplacingRoad {
  const char* name;
  std::function<void(plat::Hwnd page)> run;
  const char* question;
  bool replaces_project;
  bool replaces_drawing;
  bool replaces_at_once;
};

class WorkSinceAnOpen : public ::kv::testing::WooferProjectTest {
 protected:
  void SetUp() override {
    WooferProjectTest::SetUp();
    if (HasFatalFailure()) return;
    // The woofer typed, a crossover drawn, both saved; the project naming the woofer saved.
    Choose(cmd::kDriverEditor);
    ASSERT_TRUE(plat::ReplaceText(CurrentTabPage, kDeRe, "5.6"));
    DrawTwoResistors(4.7f, 5.7f);
    plat::QueueFileAnswer(woofer_);
    Choose(cmd::kSaveDriverFile);
    plat::QueueMessageBoxAnswer(plat::kAnswerYes);  // name the woofer in the project
    plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kProjectFileLoadId); });
    plat::QueueFileAnswer(project_);
    Choose(cmd::kSaveActiveProject);
    plat::DropQueuedDialogActions();
    ASSERT_EQ(std::string(ProjectSlotRecord(0)->woofer_path), woofer_);
    OpenTheProject();
  }

  // "Open Project 1" on the saved project, "Load" in its names dialog; nothing is asked.
  void OpenTheProject() {
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(project_);
    plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kProjectFileLoadId); });
    Choose(cmd::kOpenProject1);
    plat::DropQueuedDialogActions();
    ASSERT_TRUE(plat::ShownMessageTexts().empty()) << plat::ShownMessageTexts()[0];
    ASSERT_STREQ(CurrentDriverFile(), woofer_.c_str());
    ASSERT_EQ(CadElementCount, 2);
    ASSERT_FALSE(CurrentDriverEdited());
    ASSERT_FALSE(CadHoldsWork());
    ASSERT_FALSE(ActiveProjectEdited());
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  // Whether a last-chance question was shown (a road may warn of what it cannot load besides).
  static bool AskedLastChance() {
    for (const std::string& text : plat::ShownMessageTexts())
      if (text.rfind("Last chance", 0) == 0) return true;
    return false;
  }
  // The road run with every chooser and dialog it opens cancelled and No to any question.
  void RunCancelled(const ReplacingRoad& road) {
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);  // a chooser with no answer queued cancels
    plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kProjectFileCancelId); });
    Choose(cmd::kDriverEditor);
    road.run(CurrentTabPage);
    plat::PumpMessages();
    plat::DropQueuedDialogActions();
  }

};

const ReplacingRoad kReplacingRoads[] = {
    {"OpenDriverFile", [](plat::Hwnd) { OpenDriverFileCommand(FrameWindow); }, kLoadDriverQuestion,
     false, true, false},
    {"LastDriverFile", [](plat::Hwnd) { LastDriverFileCommand(FrameWindow); }, kLoadDriverQuestion,
     false, true, false},
    {"EditorNew", [](plat::Hwnd page) { plat::PressButton(page, kDeNew); }, kLoadDriverQuestion,
     false, false, true},
    {"ImportImp", [](plat::Hwnd) { plat::ChooseMenuItem(FrameWindow, cmd::kImportImp); },
     kLoadDriverQuestion, false, false, false},
    {"New", [](plat::Hwnd) { plat::ChooseMenuItem(FrameWindow, cmd::kNew); }, kClearAllQuestion,
     true, true, true},
    {"NewProject", [](plat::Hwnd) { plat::ChooseMenuItem(FrameWindow, cmd::kNewProject); },
     kCreateProjectQuestion, true, true, false},
    {"OpenProject", [](plat::Hwnd) { plat::ChooseMenuItem(FrameWindow, cmd::kOpenProject1); },
     kLoadProjectQuestion, true, true, false},
    {"MakeProject2Active",
     [](plat::Hwnd) { plat::ChooseMenuItem(FrameWindow, cmd::kMakeProject2Active); },
     kLoadProjectQuestion, true, true, true},
};

// Every road right after the open: no question; a road that replaced what was opened is followed
// by the open again.
TEST_F(WorkSinceAnOpen, NoRoadAsksRightAfterAnOpen) {
  for (const ReplacingRoad& road : kReplacingRoads) {
    SCOPED_TRACE(road.name);
    RunCancelled(road);
    EXPECT_FALSE(AskedLastChance()) << plat::ShownMessageTexts()[0];
    if (road.replaces_at_once) {
      ASSERT_NO_FATAL_FAILURE(OpenTheProject());
    } else {
      EXPECT_FALSE(CurrentDriverEdited());
      EXPECT_FALSE(CadHoldsWork());
    }
  }
}

// One edit of each kind: each road that would replace it asks its question, and No keeps the
// edit; the others ask nothing. The value put back as it was asks nothing again.
TEST_F(WorkSinceAnOpen, OneEditMakesEveryRoadThatWouldLoseItAsk) {
  const struct {
    const char* name;
    std::function<void(bool edited)> set;  // the edit made, or put back as it was
    std::function<bool()> kept;            // the edit still held
    bool driver;                           // replaced by every road that replaces the driver
    bool drawing;
    bool project;
  } kEdits[] = {
      {"ReTyped",
       [](bool edited) {
         ASSERT_TRUE(plat::ReplaceText(CurrentTabPage, kDeRe, edited ? "6.2" : "5.6"));
       },
       [] { return std::string(FieldText(CurrentDriverRecord->parameters.re)) == "6.2"; }, true,
       false, false},
      {"CrossoverValue",
       [](bool edited) { CadValueRecords[1]->parameters[0] = edited ? 6.8f : 4.7f + 1.0f; },
       [] { return CadValueRecords[1]->parameters[0] == 6.8f && CadElementCount == 2; }, false,
       true, false},
      {"ListeningDistance",
       [](bool edited) { WorkingDesign.listening_distance += edited ? 250 : -250; },
       [] {
         return WorkingDesign.listening_distance == ProjectSlotRecord(0)->listening_distance + 250;
       },
       false, false, true},
  };
  for (const auto& edit : kEdits) {
    SCOPED_TRACE(edit.name);
    Choose(cmd::kDriverEditor);
    edit.set(true);
    for (const ReplacingRoad& road : kReplacingRoads) {
      SCOPED_TRACE(road.name);
      const bool asks = edit.driver || (edit.drawing && road.replaces_drawing) ||
                        (edit.project && road.replaces_project);
      RunCancelled(road);
      if (!asks) {
        EXPECT_FALSE(AskedLastChance()) << plat::ShownMessageTexts()[0];
        if (road.replaces_at_once) {
          edit.set(false);  // what the road left alone, put back, asks nothing at the open
          ASSERT_NO_FATAL_FAILURE(OpenTheProject());
          Choose(cmd::kDriverEditor);
          edit.set(true);
        }
        continue;
      }
      EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{road.question});
      EXPECT_TRUE(plat::AskedFileDialogs().empty()) << "No ends the command";
      EXPECT_TRUE(edit.kept());
    }
    Choose(cmd::kDriverEditor);
    edit.set(false);
    EXPECT_FALSE(CurrentDriverEdited());
    EXPECT_FALSE(CadHoldsWork());
    EXPECT_FALSE(ActiveProjectEdited());
  }
}

}  // namespace
}  // namespace kv
