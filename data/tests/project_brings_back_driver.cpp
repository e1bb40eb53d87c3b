// A project brings back the driver the user worked on: "Save Active Project" says when the project
// does not name the file of the current driver (or the driver is in no file) and offers to name it
// through "Enter Driver FileNames"; reopening the project in a new start makes that file's driver
// current again, with its box values. After a project is opened, what it opened is what is held:
// the roads that replace the driver ask only for work done since.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_file.h"
#include "data/file_commands.h"
#include "data/tests/last_chance_questions.h"
#include "data/tests/woofer_project_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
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
using ::kv::testing::kLoadDriverQuestion;

constexpr int32_t kRearVbEdit = 1013;
constexpr int32_t kRearQbEdit = 1015;
constexpr int32_t kSealedSwitch = 1031;

std::string UnnamedQuestion(const std::string& file) {
  return "Project Does Not Name The Current Driver File\n" + file +
         "\n\nOpening The Project Will Not Load This Driver\n\nDO YOU WISH TO NAME IT ?";
}
constexpr const char* kUnsavedQuestion =
    "The Current Driver Is Not Saved In A Driver File\n\nOpening The Project Will Not Load This "
    "Driver\n\nDO YOU WISH TO SAVE IT AND NAME IT ?";

std::vector<char> FileBytes(const std::string& path) {
  std::error_code error;
  std::vector<char> bytes(size_t(std::filesystem::file_size(path, error)));
  if (error) return {};
  const plat::ReadResult read = plat::ReadWholeFile(path.c_str(), bytes.data(), bytes.size());
  EXPECT_EQ(read.bytesRead, bytes.size());
  return bytes;
}

std::string ChangedQuestion(const std::string& file) {
  return "The Current Driver Has Changed Since It Was Saved\n" + file +
         "\n\nOpening The Project Will Load The Saved Version\n\nDO YOU WISH TO SAVE IT ?";
}

class ProjectBringsBackDriver : public ::kv::testing::WooferProjectTest {
 protected:
  static std::string Text(const char* field) { return std::string(FieldText(field, 11)); }
  // The woofer typed into the "T/S Editor" page as a user does.
  void TypeTheWoofer() {
    Choose(cmd::kDriverEditor);
    const plat::Hwnd page = CurrentTabPage;
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(plat::GetClassName(page), "DriverEditor");
    ASSERT_TRUE(plat::ReplaceText(page, kDeModel, "Woofer 8"));
    ASSERT_TRUE(plat::ReplaceText(page, kDeRe, "5.6"));
    ASSERT_TRUE(plat::ReplaceText(page, kDeQe, "0.35"));
    ASSERT_TRUE(plat::ReplaceText(page, kDeVas, "40"));
  }
  // "Enclosure Design": the start's sealed box, Rear Box Vb 40 and Qb 7.0 typed.
  void DesignTheBox() {
    Choose(cmd::kEnclosureDesign);
    const plat::Hwnd page = CurrentTabPage;
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(plat::GetClassName(page), "TAB_Enclosure_Design");
    ASSERT_TRUE(plat::IsDlgButtonChecked(page, kSealedSwitch));
    ASSERT_TRUE(plat::ReplaceText(page, kRearVbEdit, "40"));
    ASSERT_TRUE(plat::ReplaceText(page, kRearQbEdit, "7.0"));
    ASSERT_EQ(Text(CurrentDriverRecord->enclosure_box_texts[0]), "40");
    ASSERT_EQ(Text(CurrentDriverRecord->enclosure_box_texts[2]), "7.0");
  }
  void SaveTheDriver() {
    plat::QueueFileAnswer(woofer_);
    Choose(cmd::kSaveDriverFile);
    ASSERT_STREQ(CurrentDriverFile(), woofer_.c_str());
    ASSERT_FALSE(CurrentDriverEdited());
  }
  // "Save Active Project" with the answer to its question (none queued when `answer` is 0) and,
  // when the names dialog opens, `in_dialog` done in it.
  void SaveTheProject(int32_t answer, std::function<void(plat::Hwnd)> in_dialog = nullptr) {
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    if (answer != 0) plat::QueueMessageBoxAnswer(answer);
    if (in_dialog) plat::QueueDialogAction(std::move(in_dialog));
    plat::QueueFileAnswer(project_);
    Choose(cmd::kSaveActiveProject);
    plat::DropQueuedDialogActions();
  }
  std::unique_ptr<ProjectRecord> SavedProject() const {
    auto record = std::make_unique<ProjectRecord>();
    const plat::ReadResult read = plat::ReadWholeFile(project_.c_str(), record.get(), sizeof *record);
    EXPECT_EQ(read.status, plat::FileStatus::Ok);
    EXPECT_EQ(read.bytesRead, sizeof *record);
    return record;
  }
  // A start in a new process, then "Open Project 1" on the file, "Load" in its names dialog.
  void OpenInANewStart() {
    Stop();
    ResetAsANewProcess();
    DriverFileName[0] = ProjectFileName[0] = ActiveProjectPath[0] = '\0';
    ASSERT_NE(Start(), nullptr);
    ASSERT_STREQ(CurrentDriverFile(), "");
    ASSERT_EQ(Text(CurrentDriverRecord->parameters.vas), "100.0");
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(project_);
    plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kProjectFileLoadId); });
    Choose(cmd::kOpenProject1);
    plat::DropQueuedDialogActions();
  }

};

// The road: the woofer typed, its box designed, a crossover drawn, the driver saved as
// woofer8.WFR, then "Save Active Project": the project names no driver file, which is said and
// offered; Yes names woofer8.WFR as the woofer, as the names dialog shows. In a new start
// "Open Project 1" brings back the crossover, and the typed woofer with its box as current driver
// (also in the woofer slot), nothing of it unsaved.
TEST_F(ProjectBringsBackDriver, ASavedProjectReopensWithItsDriverAndBox) {
  TypeTheWoofer();
  DesignTheBox();
  DrawTwoResistors(4.7f, 8.2f);
  SaveTheDriver();
  std::string shown_woofer_path;
  SaveTheProject(plat::kAnswerYes, [&shown_woofer_path](plat::Hwnd d) {
    shown_woofer_path = plat::GetDlgItemText(d, kProjectFileEditIds[0]);
    plat::PressButton(d, kProjectFileLoadId);
  });
  ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{UnnamedQuestion(woofer_)});
  EXPECT_EQ(plat::ShownMessageBoxes()[0].buttons, plat::MbButtons::YesNoCancel);
  EXPECT_EQ(shown_woofer_path, woofer_) << "the names dialog shows the file it names";
  const auto saved = SavedProject();
  EXPECT_EQ(std::string(saved->woofer_path), woofer_);
  EXPECT_EQ(saved->current_driver_slot, 1);
  EXPECT_EQ(saved->schematic.element_count, 2);

  // Saved again, it names the driver already: nothing to say.
  SaveTheProject(0);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());

  OpenInANewStart();
  EXPECT_TRUE(plat::ShownMessageTexts().empty()) << ::testing::PrintToString(plat::ShownMessageTexts());
  const DriverRecord& d = *CurrentDriverRecord;
  EXPECT_EQ(std::string(FieldText(d.parameters.driver_model)), "Woofer 8");
  EXPECT_EQ(Text(d.parameters.re), "5.6");
  EXPECT_EQ(Text(d.parameters.qe), "0.35");
  EXPECT_EQ(Text(d.parameters.vas), "40");
  EXPECT_EQ(Text(d.enclosure_box_texts[0]), "40");
  EXPECT_EQ(Text(d.enclosure_box_texts[2]), "7.0");
  EXPECT_EQ(std::memcmp(DriverSlotRecords[0], &d, sizeof d), 0) << "the woofer slot holds it too";
  EXPECT_STREQ(CurrentDriverFile(), woofer_.c_str());
  EXPECT_FALSE(CurrentDriverEdited());
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadValueRecords[1]->parameters[0], 8.2f);

  // The enclosure screen shows the box as it was designed.
  Choose(cmd::kEnclosureDesign);
  const plat::Hwnd page = CurrentTabPage;
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kSealedSwitch));
  EXPECT_EQ(plat::GetDlgItemText(page, kRearVbEdit), "40");
  EXPECT_EQ(plat::GetDlgItemText(page, kRearQbEdit), "7.0");
}

// What the save says, by what the current driver is: a driver from a file the project does not
// name (No saves the project as it is, Cancel saves nothing), a typed driver in no file (Yes saves
// it through the driver chooser first and names it; a cancelled chooser saves nothing) and the
// start's defaults, which any start holds (nothing to say).
TEST_F(ProjectBringsBackDriver, TheSaveSaysWhatReopeningWouldNotBringBack) {
  // The defaults: nothing is lost, nothing is asked.
  SaveTheProject(0);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_EQ(SavedProject()->current_driver_slot, 0);
  std::filesystem::remove(project_);

  // Typed, in no file: Yes, then the driver chooser cancelled: nothing saved at all.
  TypeTheWoofer();
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kSaveActiveProject);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kUnsavedQuestion});
  EXPECT_EQ(plat::AskedFileDialogs().size(), 1u) << "the driver chooser only";
  EXPECT_FALSE(std::filesystem::exists(project_));
  EXPECT_STREQ(CurrentDriverFile(), "");

  // Cancel: nothing saved; No: the project saved naming nothing.
  SaveTheProject(plat::kAnswerCancel);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kUnsavedQuestion});
  EXPECT_FALSE(std::filesystem::exists(project_));
  SaveTheProject(plat::kAnswerNo);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kUnsavedQuestion});
  ASSERT_TRUE(std::filesystem::exists(project_));
  EXPECT_EQ(std::string(SavedProject()->woofer_path), "");

  // Yes and a file: the driver saved, then named (the dialog ended with Cancel keeps the name).
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueFileAnswer(woofer_);
  plat::QueueFileAnswer(project_);
  Choose(cmd::kSaveActiveProject);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kUnsavedQuestion});
  EXPECT_STREQ(CurrentDriverFile(), woofer_.c_str());
  EXPECT_TRUE(std::filesystem::exists(woofer_));
  EXPECT_EQ(std::string(SavedProject()->woofer_path), woofer_);
  EXPECT_EQ(SavedProject()->current_driver_slot, 1);

  // Another driver file: the project names woofer8.WFR, not it. No saves it as it is.
  const std::string tweeter = folder_ + "/tweeter.TWE";
  plat::QueueFileAnswer(tweeter);
  Choose(cmd::kSaveDriverFile);
  SaveTheProject(plat::kAnswerNo);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{UnnamedQuestion(tweeter)});
  EXPECT_EQ(std::string(SavedProject()->woofer_path), woofer_);
  EXPECT_EQ(std::string(SavedProject()->tweeter_path), "");
  EXPECT_EQ(SavedProject()->current_driver_slot, 0);
  // Yes: named as the tweeter, by its extension, beside the woofer.
  SaveTheProject(plat::kAnswerYes);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{UnnamedQuestion(tweeter)});
  EXPECT_EQ(std::string(SavedProject()->woofer_path), woofer_);
  EXPECT_EQ(std::string(SavedProject()->tweeter_path), tweeter);
  EXPECT_EQ(SavedProject()->current_driver_slot, 4);
}

// A project that names the driver's file, the driver edited after that file was saved (Re typed;
// before the Yes the box's Qb as well): the save says reopening would load the saved version.
// Cancel writes neither file; No saves the project alone, and a new start brings back the saved
// driver; edited again, Yes saves the driver there, then the project, and a new start brings back
// the edits.
// Working settings the project keeps itself changed alone ask nothing.
TEST_F(ProjectBringsBackDriver, ADriverChangedSinceItsSaveIsOfferedASaveFirst) {
  TypeTheWoofer();
  const std::string start_qb = Text(CurrentDriverRecord->enclosure_box_texts[2]);
  SaveTheDriver();
  SaveTheProject(plat::kAnswerYes);
  ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{UnnamedQuestion(woofer_)});
  ASSERT_EQ(SavedProject()->current_driver_slot, 1);
  // The project keeps the baffle itself: a change to it alone is nothing to say.
  BaffleRecord->nodes[3].x += 2.5f;
  SaveTheProject(0);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  // The filter selector's cut-off only the driver file keeps: a change to it is the driver's.
  const std::string cutoff(FieldText(WorkingDesign.filter_high_frequency));
  CopyFieldText(WorkingDesign.filter_high_frequency, cutoff + "5");
  SaveTheProject(plat::kAnswerCancel);
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{ChangedQuestion(woofer_)});
  CopyFieldText(WorkingDesign.filter_high_frequency, cutoff);

  const struct {
    const char* name;
    int32_t answer;
    const char* reopened_re;  // null: no save made
    bool qb_typed;
  } kAnswers[] = {{"Cancel", plat::kAnswerCancel, nullptr, false},
                  {"No", plat::kAnswerNo, "5.6", false},
                  {"Yes", plat::kAnswerYes, "6.2", true}};
  for (const auto& c : kAnswers) {
    SCOPED_TRACE(c.name);
    Choose(cmd::kDriverEditor);
    ASSERT_TRUE(plat::ReplaceText(CurrentTabPage, kDeRe, "6.2"));
    if (c.qb_typed) {
      Choose(cmd::kEnclosureDesign);
      ASSERT_TRUE(plat::ReplaceText(CurrentTabPage, kRearQbEdit, "5.5"));
    }
    const std::vector<char> project_before = FileBytes(project_);
    const std::vector<char> driver_before = FileBytes(woofer_);
    SaveTheProject(c.answer);
    ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{ChangedQuestion(woofer_)});
    EXPECT_EQ(plat::ShownMessageBoxes()[0].buttons, plat::MbButtons::YesNoCancel);
    EXPECT_EQ(FileBytes(woofer_) == driver_before, c.answer != plat::kAnswerYes);
    if (c.reopened_re == nullptr) {
      EXPECT_TRUE(FileBytes(project_) == project_before) << "nothing saved";
      EXPECT_TRUE(CurrentDriverEdited());
      continue;
    }
    OpenInANewStart();
    EXPECT_TRUE(plat::ShownMessageTexts().empty());
    EXPECT_STREQ(CurrentDriverFile(), woofer_.c_str());
    EXPECT_EQ(Text(CurrentDriverRecord->parameters.re), c.reopened_re);
    EXPECT_EQ(Text(CurrentDriverRecord->enclosure_box_texts[2]), c.qb_typed ? "5.5" : start_qb);
    EXPECT_FALSE(CurrentDriverEdited());
  }
}

// After "Open Project 1" (a project naming no driver, then one bringing its driver back) the
// roads that ask only for the driver's own work (an import, the editor's "New") ask nothing, even
// though the baffle and design texts had changed before the open: what was opened is held. One
// field typed after the open, they ask, and No keeps it.
TEST_F(ProjectBringsBackDriver, AfterAnOpenOnlyWorkDoneSinceIsAskedFor) {
  // A baffle and design texts that differ from what the driver was kept with, saved in the
  // project the open then reads.
  const auto change_the_working_state = [](float baffle_x, const char* text) {
    BaffleRecord->nodes[3].x = baffle_x;
    CopyFieldText(WorkingDesign.time_response_texts[2], text);
    ASSERT_TRUE(CurrentDriverEdited()) << "the driver a save would write differs";
  };
  const auto open_after_changes = [this] {
    plat::QueueFileAnswer(project_);  // the last-chance question, when asked, answered Yes
    Choose(cmd::kOpenProject1);
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  };
  const auto expect_only_work_since_is_asked_for = [this] {
    EXPECT_FALSE(CurrentDriverEdited());
    Choose(cmd::kDriverEditor);
    ASSERT_NE(CurrentTabPage, nullptr);
    plat::QueueFileAnswer(std::nullopt);
    Choose(cmd::kImportImp);
    EXPECT_TRUE(plat::ShownMessageTexts().empty());
    Choose(cmd::kDriverEditor);
    ASSERT_TRUE(plat::PressButton(CurrentTabPage, kDeNew));
    plat::PumpMessages();
    EXPECT_TRUE(plat::ShownMessageTexts().empty());
    // The editor's "New" gave the defaults, which are held: Re typed is the one edit.
    ASSERT_TRUE(plat::ReplaceText(CurrentTabPage, kDeRe, "7.5"));
    plat::ClearFileDialogRecord();
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    Choose(cmd::kImportImp);
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadDriverQuestion});
    EXPECT_TRUE(plat::AskedFileDialogs().empty());
    EXPECT_EQ(Text(CurrentDriverRecord->parameters.re), "7.5");
    plat::ClearMessageBoxRecord();
  };

  // The start's driver, its working settings changed (the project keeps them): nothing to say.
  change_the_working_state(12.5f, "3.5");
  SaveTheProject(0);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  ASSERT_EQ(std::string(SavedProject()->woofer_path), "");
  open_after_changes();
  EXPECT_STREQ(CurrentDriverFile(), "");
  expect_only_work_since_is_asked_for();

  SaveTheDriver();
  change_the_working_state(17.5f, "4.5");
  SaveTheProject(plat::kAnswerYes);
  ASSERT_EQ(std::string(SavedProject()->woofer_path), woofer_);
  open_after_changes();
  EXPECT_STREQ(CurrentDriverFile(), woofer_.c_str());
  EXPECT_EQ(Text(CurrentDriverRecord->parameters.re), "7.5") << "the saved driver";
  expect_only_work_since_is_asked_for();
}

}  // namespace
}  // namespace kv
