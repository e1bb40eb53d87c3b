// The File-menu driver and project commands, run for the frame offscreen with the choosers,
// questions and the ProjectFile dialog answered by the test: the last-chance question rules,
// titles, remembered paths and labels, and the project slot each command uses.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "data/driver_choosers.h"
#include "data/tests/driver_file_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "resources/command_ids.h"
#include "resources/dialog_projectfile.h"
#include "shell/frame.h"
#include "store/cad_store.h"

namespace kv::testing {
namespace {

// The text of the menu item with this id anywhere below `menu`, or "" when there is none.
std::string ItemText(const std::vector<plat::MenuItemInfo>& items, int32_t id) {
  for (const auto& item : items) {
    if (item.id == id && item.popup.empty()) return item.text;
    const std::string inner = ItemText(item.popup, id);
    if (!inner.empty()) return inner;
  }
  return "";
}
std::string MenuText(plat::Hmenu menu, int32_t id) {
  return ItemText(plat::ReadMenu(menu), id);
}

std::string Titled(const std::string& path) {
  return "Kelvanora V31.0 - " + path;
}

class FileCommandTest : public FileModuleTest {
 protected:
  void SetUp() override {
    FileModuleTest::SetUp();
    for (int32_t s = 0; s < kProjectSlotCount; ++s)
      for (int32_t k = 0; k < kDriverSlotCount; ++k)
        ProjectDriverPath(*ProjectSlotRecord(s), k)[0] = '\0';
    ResetFrameTitle();
  }
  std::string ShownTitle() const { return plat::GetWindowText(FrameWindow); }

  // A project file naming a woofer driver file.
  std::string WriteProjectFile(const std::string& name, const std::string& woofer_notes) {
    auto project = CopyOfProject(0);
    const std::string woofer = WriteDriver(name + ".WFR", woofer_notes);
    std::strcpy(project->woofer_path, woofer.c_str());
    const std::string path = PathOf(name);
    WriteBytes(path, project.get(), sizeof(ProjectRecord));
    return path;
  }
  static void PressLoad() {
    plat::QueueDialogAction(
        [](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId)); });
  }
};

struct LastChance {
  const char* name;
  std::function<void(plat::Hwnd)> command;
  const char* question;
};

void PrintTo(const LastChance& c, std::ostream* os) {
  *os << c.name;
}

const LastChance kLastChanceCommands[] = {
    {"OpenDriver", OpenDriverFileCommand,
     "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW DRIVER ?"},
    {"LastDriver", LastDriverFileCommand,
     "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW DRIVER ?"},
    {"NewProject", NewProjectCommand,
     "Last chance to save current data !\n\nDO YOU WISH TO CREATE NEW PROJECT ?"},
    {"OpenProject2", [](plat::Hwnd f) { OpenProjectCommand(f, 1); },
     "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW PROJECT ?"},
    {"LastProject", LastProjectFileCommand,
     "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW PROJECT ?"},
    {"New", FileNewCommand,
     "Last chance to save current data !\n\nDO YOU WISH TO CLEAR ALL DATA ?"},
};

// The schematic a command would replace: where it came from and whether it holds a drawing.
struct SheetCase {
  const char* name;
  int32_t origin;
  bool drawn;
};
const SheetCase kSheets[] = {
    {"Cleared", kCadOriginCleared, false},      {"Drawn", kCadOriginEdited, true},
    {"DrawnThenEmptied", kCadOriginEdited, false}, {"FromDriver", kCadOriginDriver, true},
    {"FromProject", kCadOriginProject, true},
};

class LastChanceQuestion
    : public FileCommandTest,
      public ::testing::WithParamInterface<std::tuple<LastChance, int32_t, SheetCase>> {};

TEST_P(LastChanceQuestion, IsAskedForADrawingNoFileHoldsWhateverTheDataState) {
  const auto& [c, state, sheet] = GetParam();
  SetFrameTitleToPath("/before");
  ActiveProjectSlot = 2;
  ClearCad();
  if (sheet.drawn) {
    CadElements[0]->type = kCadResistorH;
    CadElementCount = 1;
  }
  CadCircuitOrigin = sheet.origin;
  DataStateFlag = state;
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  const int32_t beeps = plat::BeepCount();
  c.command(FrameWindow);

  // The drawing put on the sheet here was read from no file and written to none.
  const bool asks = sheet.drawn;
  const std::vector<std::string> texts = ShownTexts();
  const bool asked = !texts.empty() && texts[0] == c.question;
  EXPECT_EQ(asked, asks);
  if (asks) {
    // "No" ends the command before anything else happens.
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].buttons, plat::MbButtons::YesNo);
    EXPECT_EQ(plat::BeepCount() - beeps, 1);
    EXPECT_TRUE(plat::AskedFileDialogs().empty());
    EXPECT_EQ(ShownTitle(), Titled("/before"));
    EXPECT_EQ(ActiveProjectSlot, 2);
    EXPECT_EQ(DataStateFlag, state);
    EXPECT_EQ(CadElementCount, sheet.drawn ? 1 : 0);
    EXPECT_EQ(CadCircuitOrigin, sheet.origin);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LastChanceQuestion,
    ::testing::Combine(::testing::ValuesIn(kLastChanceCommands), ::testing::Values(1, 2, 3),
                       ::testing::ValuesIn(kSheets)),
    [](const ::testing::TestParamInfo<std::tuple<LastChance, int32_t, SheetCase>>& info) {
      return std::string(std::get<0>(info.param).name) + "State" +
             std::to_string(std::get<1>(info.param)) + std::get<2>(info.param).name;
    });

TEST_F(FileCommandTest, OpenDriverFileTitlesAndRemembersTheFile) {
  const std::string path = WriteDriver("open.WFR", "opened");
  plat::QueueFileAnswer(path);
  TransferFunctionCurves[3][750] = 1.0f;
  EXPECT_TRUE(RunFileCommand(FrameWindow, cmd::kOpenDriverFile));
  EXPECT_STREQ(CurrentDriverRecord->notes, "opened");
  EXPECT_EQ(ShownTitle(), Titled(path));
  EXPECT_EQ(std::string(FrameTitle), Titled(path));
  EXPECT_EQ(std::string(PreferencesRecordPtr->lastDriverPath), path);
  EXPECT_EQ(MenuText(FileMenu, cmd::kLastDriverFile), path);
  EXPECT_FLOAT_EQ(TransferFunctionCurves[0][750], 1.0f);
  EXPECT_FLOAT_EQ(TransferFunctionCurves[3][750], 0.0f);

  // "Last Driver File" reopens the chooser on the remembered name.
  DataStateFlag = 3;
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_TRUE(RunFileCommand(FrameWindow, cmd::kLastDriverFile));
  EXPECT_EQ(plat::AskedFileDialogs().back().request.initialName, path);
}

TEST_F(FileCommandTest, ACancelledOrRefusedDriverLeavesTheTitle) {
  SetFrameTitleToPath("/kept");
  plat::QueueFileAnswer(std::nullopt);
  OpenDriverFileCommand(FrameWindow);
  EXPECT_EQ(ShownTitle(), Titled("/kept"));
  const std::string bad = PathOf("bad.WFR");
  WriteBytes(bad, "x", 1);
  plat::QueueFileAnswer(bad);
  OpenDriverFileCommand(FrameWindow);
  EXPECT_EQ(ShownTitle(), Titled("/kept"));
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"This Driver File is NOT Recognized"});
}

TEST_F(FileCommandTest, SaveDriverFileTitlesOnlyAfterTheFileWasWritten) {
  const std::string path = PathOf("saved.WFR");
  plat::QueueFileAnswer(path);
  EXPECT_TRUE(RunFileCommand(FrameWindow, cmd::kSaveDriverFile));
  EXPECT_EQ(ReadBytes(path).size(), 3555364u);
  EXPECT_EQ(ShownTitle(), Titled(path));

  ResetFrameTitle();
  plat::SetFileFailureForTest(plat::FileStep::Rename);
  plat::QueueFileAnswer(path);
  SaveDriverFileCommand(FrameWindow);
  EXPECT_EQ(ShownTitle(), "Kelvanora V31.0");
}

// Each driver type is offered its own filter and, for a name typed without
// one, its own extension; the open chooser still starts on the woofers.
TEST_F(FileCommandTest, SaveDriverFileOffersTheExtensionOfTheDriverType) {
  const struct {
    const char* type;
    const char* pattern;
    const char* file;
  } cases[] = {{"Woofer", "*.wfr", "d.wfr"},         {"Upper Bass", "*.uba", "d.uba"},
               {"Midrange", "*.mrd", "d.mrd"},       {"Tweeter", "*.twe", "d.twe"},
               {"Super Tweeter", "*.stw", "d.stw"},  {"Full Range", "*.wfr", "d.wfr"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CopyFieldText(CurrentDriverRecord->parameters.driver_type, c.type);
    plat::ClearFileDialogRecord();
    plat::QueueFileAnswer(PathOf("d"));
    ASSERT_TRUE(RunFileCommand(FrameWindow, cmd::kSaveDriverFile));
    ASSERT_EQ(plat::AskedFileDialogs().size(), 1u);
    const plat::FileRequest& asked = plat::AskedFileDialogs()[0].request;
    ASSERT_LT(size_t(asked.filterIndex), asked.filters.size());
    EXPECT_EQ(asked.filters[size_t(asked.filterIndex)].pattern, c.pattern);
    EXPECT_EQ(ReadBytes(PathOf(c.file)).size(), 3555364u);
  }
  plat::ClearFileDialogRecord();
  plat::QueueFileAnswer(std::nullopt);
  RunFileCommand(FrameWindow, cmd::kOpenDriverFile);
  ASSERT_EQ(plat::AskedFileDialogs().size(), 1u);
  EXPECT_EQ(plat::AskedFileDialogs()[0].request.filterIndex, 0);
}

TEST_F(FileCommandTest, NewAfterYesDefaultsEverythingAndResetsTheTitle) {
  SetFrameTitleToPath("/old");
  DataStateFlag = 1;
  std::strcpy(ProjectSlotLabels[1], "/p2.HIF");
  std::strcpy(CurrentDriverRecord->notes, "edited");
  CadElementCount = 3;
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  EXPECT_TRUE(RunFileCommand(FrameWindow, cmd::kNew));
  EXPECT_EQ(ShownTitle(), "Kelvanora V31.0");
  EXPECT_STREQ(ProjectSlotLabels[1], "Project 2");
  EXPECT_EQ(MenuText(CrossoverDesignMenu, cmd::kMakeProject2Active), "Make Project 2 Active");
  EXPECT_EQ(std::string(CurrentDriverRecord->notes, 10), "##########");
  EXPECT_EQ(CadElementCount, 0);
  EXPECT_EQ(std::string(ProjectSlotRecord(0)->notes), "**********");
}

// A cancelled dialog leaves project 1 as it was: neither the range codes copied into it nor a
// path typed before "Cancel" stay.
TEST_F(FileCommandTest, ACancelledNewProjectLeavesTheTitleAndProjectOne) {
  SetFrameTitleToPath("/kept");
  FrequencyRangeCodes[0] = 3;
  const std::vector<uint8_t> first_before = BytesOf(*ProjectSlotRecord(0));
  NewProjectCommand(FrameWindow);  // the dialog is cancelled (Escape)
  EXPECT_EQ(ShownTitle(), Titled("/kept"));
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == first_before);
  plat::QueueDialogAction([](plat::Hwnd d) {
    ASSERT_TRUE(plat::TypeText(d, kProjectFileEditIds[0], "/typed/then/cancelled.WFR"));
    ASSERT_TRUE(plat::PressButton(d, kProjectFileCancelId));
  });
  NewProjectCommand(FrameWindow);
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == first_before);
}

TEST_F(FileCommandTest, ALoadedNewProjectBecomesTheActiveOne) {
  const std::string woofer = WriteDriver("new.WFR", "new woofer");
  std::strcpy(ProjectFileName, "/projects/new.HIF");
  ActiveProjectSlot = 2;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ASSERT_TRUE(plat::TypeText(d, kProjectFileEditIds[0], woofer));
    ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId));
  });
  NewProjectCommand(FrameWindow);
  EXPECT_STREQ(DriverSlotRecords[0]->notes, "new woofer");
  EXPECT_EQ(ShownTitle(), Titled("/projects/new.HIF"));
  EXPECT_EQ(ActiveProjectSlot, 0);
}

// A new project has no file yet: the title is the program's alone, without a
// dash that names nothing.
TEST_F(FileCommandTest, ANewProjectWithoutAFileNameIsTitledWithoutADash) {
  const std::string woofer = WriteDriver("fresh.WFR", "fresh woofer");
  SetFrameTitleToPath("/older/project.HIF");
  ProjectFileName[0] = '\0';
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ASSERT_TRUE(plat::TypeText(d, kProjectFileEditIds[0], woofer));
    ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId));
  });
  ASSERT_TRUE(RunFileCommand(FrameWindow, cmd::kNewProject));
  EXPECT_STREQ(DriverSlotRecords[0]->notes, "fresh woofer");
  EXPECT_EQ(ShownTitle(), "Kelvanora V31.0");
}

TEST_F(FileCommandTest, OpenProjectTwoPacksTheActiveOneThenLoadsAndNamesSlotTwo) {
  const std::string path = WriteProjectFile("two.HIF", "from two");
  CadElementCount = 4;  // the active project's schematic, packed first
  plat::QueueFileAnswer(path);
  PressLoad();
  EXPECT_TRUE(RunFileCommand(FrameWindow, cmd::kOpenProject2));

  EXPECT_EQ(ProjectSlotRecord(0)->schematic.element_count, 4);
  EXPECT_EQ(ActiveProjectSlot, 1);
  EXPECT_STREQ(DriverSlotRecords[0]->notes, "from two");
  EXPECT_EQ(ShownTitle(), Titled(path));
  const ProjectRecord& two = *ProjectSlotRecord(1);
  EXPECT_EQ(std::string(two.title_text), Titled(path));
  EXPECT_EQ(std::string(two.project_path), path);
  EXPECT_EQ(std::string(ActiveProjectPath), path);
  EXPECT_EQ(std::string(ProjectSlotLabels[1]), path);
  EXPECT_EQ(MenuText(CrossoverDesignMenu, cmd::kMakeProject2Active), path);
  EXPECT_EQ(std::string(PreferencesRecordPtr->lastProjectPath), path);
  EXPECT_EQ(MenuText(FileMenu, cmd::kLastProjectFile), path);
}

// A project whose driver paths are all empty warns once; "Load" with the five fields empty
// and "Cancel" both open it without driver files, named in the title, with no second round.
TEST_F(FileCommandTest, AProjectWithoutDriverFilesOpensOnLoadOrCancelAndIsNamed) {
  for (const int32_t button : {int32_t(kProjectFileLoadId), int32_t(kProjectFileCancelId)}) {
    SCOPED_TRACE(button);
    plat::ClearMessageBoxRecord();
    ResetFrameTitle();
    auto project = CopyOfProject(0);
    for (int32_t k = 0; k < kDriverSlotCount; ++k) ProjectDriverPath(*project, k)[0] = '\0';
    const std::string path = PathOf("nodrivers.HIF");
    WriteBytes(path, project.get(), sizeof(ProjectRecord));
    plat::QueueDialogAction([button](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, button)); });
    plat::QueueFileAnswer(path);
    OpenProjectCommand(FrameWindow, 0);
    size_t warnings = 0;
    for (const auto& box : plat::ShownMessageBoxes()) warnings += box.title == "Missing 5 Files";
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(ShownTitle(), Titled(path));
    EXPECT_EQ(std::string(ProjectSlotLabels[0]), path);
  }
}

TEST_F(FileCommandTest, ACancelledProjectChooserEndsTheCommand) {
  SetFrameTitleToPath("/kept");
  plat::QueueFileAnswer(std::nullopt);
  OpenProjectCommand(FrameWindow, 2);
  EXPECT_EQ(ShownTitle(), Titled("/kept"));
  EXPECT_STREQ(ProjectSlotLabels[2], "Project 3");
}

TEST_F(FileCommandTest, LastProjectFileOpensAppliesAndTitlesProjectOne) {
  const std::string path = WriteProjectFile("last.HIF", "from last");
  std::strcpy(PreferencesRecordPtr->lastProjectPath, path.c_str());
  ActiveProjectSlot = 2;
  DataStateFlag = 2;
  const std::vector<uint8_t> slot_three = BytesOf(*ProjectSlotRecord(2));
  PressLoad();
  EXPECT_TRUE(RunFileCommand(FrameWindow, cmd::kLastProjectFile));

  // A project applied and left as it was is no work: nothing to ask.
  EXPECT_TRUE(ShownTexts().empty()) << ShownTexts()[0];
  EXPECT_EQ(ActiveProjectSlot, 0);
  EXPECT_EQ(std::string(ProjectSlotRecord(0)->woofer_path), PathOf("last.HIF.WFR"));
  EXPECT_EQ(std::string(ProjectSlotRecord(0)->title_text), Titled(path));
  EXPECT_EQ(std::string(ProjectSlotLabels[0]), path);
  EXPECT_STREQ(DriverSlotRecords[0]->notes, "from last");
  EXPECT_EQ(ShownTitle(), Titled(path));
  // Project 3 was only packed (its working values), never opened into.
  EXPECT_EQ(std::string(ProjectSlotRecord(2)->woofer_path), "");
  EXPECT_EQ(slot_three.size(), sizeof(ProjectRecord));
}

TEST_F(FileCommandTest, LastProjectFileThatFailsAsksWhetherToReEditThePaths) {
  const std::string missing = PathOf("missing.HIF");
  std::strcpy(PreferencesRecordPtr->lastProjectPath, missing.c_str());
  SetFrameTitleToPath("/kept");
  plat::QueueMessageBoxAnswer(plat::kAnswerOk);
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  LastProjectFileCommand(FrameWindow);
  EXPECT_EQ(ShownTexts(),
            (std::vector<std::string>{missing, "Do You Wish To Re-edit Drivers' Paths?"}));
  EXPECT_EQ(ShownTitle(), Titled("/kept"));
}

TEST_F(FileCommandTest, MakeProjectActiveSwitchesOnlyToAnotherSlot) {
  std::strcpy(ProjectSlotRecord(1)->title_text, "Kelvanora V31.0 - /p/two.HIF");
  std::strcpy(ProjectSlotRecord(1)->project_path, "/p/two.HIF");
  std::strcpy(ProjectSlotRecord(1)->woofer_path, WriteDriver("two.WFR", "slot two woofer").c_str());
  ProjectSlotRecord(1)->schematic.element_count = 2;
  CadElementCount = 6;

  const std::vector<uint8_t> first_before = BytesOf(*ProjectSlotRecord(0));
  MakeProjectActiveCommand(FrameWindow, 0);  // already active: nothing at all
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == first_before);
  EXPECT_EQ(CadElementCount, 6);

  EXPECT_TRUE(RunFileCommand(FrameWindow, cmd::kMakeProject2Active));
  EXPECT_EQ(ProjectSlotRecord(0)->schematic.element_count, 6);  // packed first
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_STREQ(DriverSlotRecords[0]->notes, "slot two woofer");
  EXPECT_EQ(ActiveProjectSlot, 1);
  EXPECT_EQ(std::string(ActiveProjectPath), "/p/two.HIF");
  EXPECT_EQ(ShownTitle(), "Kelvanora V31.0 - /p/two.HIF");
  EXPECT_EQ(std::string(FrameTitle), "Kelvanora V31.0");  // shown, not kept
}

TEST_F(FileCommandTest, MakeProjectActiveWithARefusedDriverStaysOnTheActiveProject) {
  const std::string bad = PathOf("bad.TWE");
  WriteBytes(bad, "short", 5);
  std::strcpy(ProjectSlotRecord(2)->tweeter_path, bad.c_str());
  CadElementCount = 6;
  CadElements[0]->type = kCadGround;
  MakeProjectActiveCommand(FrameWindow, 2);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Tweeter File is NOT Recognized"});
  EXPECT_EQ(ActiveProjectSlot, 0);
  EXPECT_EQ(CadElementCount, 6);
  EXPECT_EQ(CadElements[0]->type, kCadGround);  // the schematic was not cleared
}

TEST_F(FileCommandTest, SaveActiveProjectStartsFromTheActivePathAndTitles) {
  std::strcpy(ActiveProjectPath, PathOf("active.HIF").c_str());
  plat::QueueFileAnswer(PathOf("active.HIF"));
  EXPECT_TRUE(RunFileCommand(FrameWindow, cmd::kSaveActiveProject));
  EXPECT_EQ(plat::AskedFileDialogs().back().request.initialName, PathOf("active.HIF"));
  EXPECT_EQ(ReadBytes(PathOf("active.HIF")).size(), 3674224u);
  EXPECT_EQ(ShownTitle(), Titled(PathOf("active.HIF")));
}

TEST_F(FileCommandTest, OtherCommandsAreNotFileCommands) {
  EXPECT_FALSE(RunFileCommand(FrameWindow, cmd::kPrint));
  EXPECT_FALSE(RunFileCommand(FrameWindow, cmd::kExit));
}

}  // namespace
}  // namespace kv::testing
