// The "File" and "User Help" commands the frame carries out itself, sent as
// the menu sends them: the warnings of the schematic prints without the
// schematic window, the hint and About boxes, the parts list printed with the
// "Printout Control" dialog once the schematic is open, the armed
// selected-area copy, "Restore Defaults" followed by the exit, and the help
// file found or missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/menu.h"
#include "platform/print.h"
#include "platform/testing/file_bytes.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_enterscales.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  return plat::testing::FileBytes(path);
}

// Copies the four bytes out with memcpy because an offset into the file need not be aligned for an
// int32_t. The value is taken in the machine's own byte order, and the caller must have made sure
// that offset + 4 lies within bytes.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, &bytes[offset], sizeof v);
  return v;
}

// Searches the direct items of the bar's first popup and does not descend into popups nested below
// them; an id absent there falls through to the final return. The frame's menu bar must have at
// least one entry.
std::string MenuText(plat::Hwnd frame, int32_t id) {
  const std::vector<plat::MenuItemInfo> bar = plat::ReadMenu(plat::GetMenu(frame));
  for (const plat::MenuItemInfo& item : bar[0].popup)
    if (item.id == id) return item.text;
  return "";
}

class FileMenuCommandTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    // Dropped after Start so that the counts in the tests begin with their own commands, not with
    // anything start-up showed.
    plat::ClearMessageBoxRecord();
    pdf_ = folder_ + "/print.pdf";
    plat::SetPrintOutputFile(pdf_);
    plat::ClearPrintSetupRecord();
  }
  // The print output, print setups and opened documents are recorded outside the fixture, so they
  // are reset here before the base class takes its part down; otherwise the next test would
  // inherit them.
  void TearDown() override {
    plat::SetPrintOutputFile("");
    plat::ClearPrintSetupRecord();
    plat::ClearOpenedDocuments();
    StartedProgram::TearDown();
  }
  // Pumps after the command so that work it posted is done before the caller looks. A failed
  // ASSERT_TRUE leaves this helper, not the calling test.
  void Choose(int32_t id) {
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, id)) << id;
    plat::PumpMessages();
  }
  plat::Hwnd frame_ = nullptr;
  std::string pdf_;
};

TEST_F(FileMenuCommandTest, MessagesOfTheFileCommands) {
  struct Case {
    int32_t command;
    const char* text;
    plat::MbIcon icon;
  };
  const Case cases[] = {
      {cmd::kPrintSchematic, "Please Open CAD Window To Print Schematic", plat::MbIcon::Warning},
      {cmd::kPrintPartsList, "Please Open CAD Window To Print Parts List", plat::MbIcon::Warning},
      {cmd::kCopyScreen, "To Copy Any Screen/Dialogue Box to Clipboard\n\nClick RIGHT Mouse Button",
       plat::MbIcon::Information},
  };
  // The two print cases depend on this: their warnings are for a schematic window that is not
  // open.
  ASSERT_EQ(WindowHandle(kWinCadEditor), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    plat::ClearMessageBoxRecord();
    Choose(c.command);
    // Fatal on purpose, since element 0 is read next.
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.title, "Kelvanora Message");
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.buttons, plat::MbButtons::Ok);
  }
  // Nothing was sent to the printer, nor was one asked for.
  EXPECT_TRUE(plat::AskedPrintSetups().empty());
  EXPECT_FALSE(std::filesystem::exists(pdf_));
}

TEST_F(FileMenuCommandTest, AboutNamesTheReleaseAndThisPlatform) {
  Choose(cmd::kAbout);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
  EXPECT_EQ(box.icon, plat::MbIcon::Information);
  const std::string& text = box.text;
  // Splits the text at its two line breaks. With "A\nB\nC", first is 1 and second is 3, so
  // substr(2, 1) gives "B" and substr(4) gives "C".
  const size_t first = text.find('\n');
  ASSERT_NE(first, std::string::npos);
  const size_t second = text.find('\n', first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(text.find('\n', second + 1), std::string::npos) << "three lines";
  EXPECT_GT(first, 0u) << "an ownership notice first";
  EXPECT_EQ(text.substr(first + 1, second - first - 1), "Release: Kelvanora 31 MME");
  const std::string platform = text.substr(second + 1);
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test and
  // the rest of the line is free to vary.
  EXPECT_EQ(platform.rfind("Platform: Linux", 0), 0u) << platform;
  EXPECT_EQ(platform.find("Windows"), std::string::npos);
}

TEST_F(FileMenuCommandTest, PartsListPrintsWithThePrintoutDialogOnceTheSchematicIsOpen) {
  Choose(cmd::kCadFrequencyTimeDomain);  // opens the schematic window
  ASSERT_NE(WindowHandle(kWinCadEditor), nullptr);
  bool dialogShown = false;
  // Both answers are queued before the command because the dialog is answered while Choose is
  // still running; the flag proves that the action ran.
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    dialogShown = true;
    plat::PressButton(dialog, kScalesDone);
  });
  plat::QueuePrintSetupAnswer(true);
  Choose(cmd::kPrintPartsList);
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::CountPdfPages(pdf_), 1);
}

TEST_F(FileMenuCommandTest, SelectedAreaCopyIsArmedByItsCommand) {
  // Cleared first so that the 1 below can come from the command and not from an earlier state.
  SelectedAreaArmed = 0;
  Choose(cmd::kCopySelectedArea);
  EXPECT_EQ(SelectedAreaArmed, 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(FileMenuCommandTest, RestoreDefaultsAppliesToWindowsOpenedLaterAndToTheExitFile) {
  // Entries 6 (enclosure container) and 12 (crossover plot control) moved by
  // the user, and remembered file paths with their menu items.
  WindowGeometryTable[6] = {11, 12, 300, 200};
  WindowGeometryTable[12] = {21, 22, 310, 210};
  ASSERT_NE(PreferencesRecordPtr, nullptr);
  CopyFieldText(PreferencesRecordPtr->lastDriverPath, "/data/woofer.WFR");
  CopyFieldText(PreferencesRecordPtr->lastProjectPath, "/data/tower.HIF");
  plat::SetMenuItemText(FileMenu, cmd::kLastDriverFile, "/data/woofer.WFR");

  Choose(cmd::kRestoreDefaults);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << "no question";
  // The command leaves the item's text alone, even though the paths were set in the record as
  // well.
  EXPECT_EQ(MenuText(frame_, cmd::kLastDriverFile), "/data/woofer.WFR");
  // The default rectangles of the preferences table.
  const WindowRect& enclosure = WindowGeometryTable[6];
  EXPECT_EQ(enclosure.x, 660);
  EXPECT_EQ(enclosure.y, 60);
  const WindowRect& plots = WindowGeometryTable[12];
  EXPECT_EQ(plots.x, 650);
  EXPECT_EQ(plots.y, 300);
  EXPECT_EQ(plots.width, 600);
  EXPECT_EQ(plots.height, 300);

  Choose(cmd::kEnclosureDesign);
  // Opened after the restore, so its place comes from the restored entry 6. With a work area
  // ending at 800 the expected left is min(660, 425) = 425; from 1035 upwards it is 660.
  const plat::Rect r = plat::GetWindowRect(WindowHandle(kWinTabEnclosureControl));
  // At the default place, moved in where 375 columns from 660 would pass the right edge of
  // the test screen.
  EXPECT_EQ(r.left, std::min(660, plat::GetScreenMetrics().workArea.right - 375));
  EXPECT_EQ(r.top, 60);

  // Queued ahead so that a message box raised during the exit finds its answer waiting.
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kExit));
  const std::vector<uint8_t> bytes = ReadBytes(PreferencesPath());
  // Guards the fixed offsets read below, the last of which ends at byte 1236.
  ASSERT_EQ(bytes.size(), 15952u);
  // Three bytes take in the terminating zero, so the text must be exactly "**" and not merely
  // begin with it.
  EXPECT_EQ(std::memcmp(&bytes[671], "**", 3), 0);
  EXPECT_EQ(std::memcmp(&bytes[799], "**", 3), 0);
  // Entries are 16 bytes, four int32_t in the order x, y, width, height. Entry 12 starts at 1028 +
  // 192 = 1220, so its height is at 1232.
  constexpr size_t kEntry12 = 1028 + 12 * 16;
  EXPECT_EQ(Int32At(bytes, kEntry12), 650);
  EXPECT_EQ(Int32At(bytes, kEntry12 + 4), 300);
  EXPECT_EQ(Int32At(bytes, kEntry12 + 8), 600);
  EXPECT_EQ(Int32At(bytes, kEntry12 + 12), 300);
}

TEST_F(FileMenuCommandTest, HelpOpensTheHelpFileOrNamesItWhenMissing) {
  // Joined without adding a separator, so BaseDirectory has to end in one.
  const std::string path = std::string(BaseDirectory) + "Kelvanora_Help.CHM";
  plat::ClearOpenedDocuments();
  Choose(cmd::kKelvanoraHelp);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Unable To Locate Kelvanora_Help.CHM File");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::None);
  EXPECT_TRUE(plat::OpenedDocuments().empty());

  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command looks for it.
  std::ofstream(path) << "help";
  // Removes the warning of the first half, which would otherwise fail the empty check below.
  plat::ClearMessageBoxRecord();
  Choose(cmd::kKelvanoraHelp);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_EQ(plat::OpenedDocuments().size(), 1u);
  EXPECT_EQ(plat::OpenedDocuments()[0], path);
  EXPECT_EQ(plat::GetWindowText(frame_), "Kelvanora V31.0");
}

}  // namespace
}  // namespace kv
