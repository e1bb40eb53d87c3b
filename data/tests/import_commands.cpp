// The Import commands run on the started program's frame: the chooser of each command
// opens its converter, a finished import leaves the driver editor's container open, and a
// cancelled or refused one leaves the screens and the record alone.
#include "data/import_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/import_converters.h"
#include "data/import_resample.h"
#include "import_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_import_column.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

using testing::Exact;

// The message box and file dialog records are cleared after Start(), so the counts the tests
// assert cover what the test itself caused and nothing shown while the program was starting.
class ImportCommands : public kv::testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    plat::ClearFileDialogRecord();
    StartedProgram::TearDown();
  }
  // Binary mode keeps the CR LF endings as written on every platform. The stream is a temporary,
  // destroyed at the end of its statement, so the file is flushed and closed before its path is
  // handed to a command.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  plat::Hwnd frame_ = nullptr;
};

TEST_F(ImportCommands, AnImportEndsWithTheDriverEditorContainerOpen) {
  std::string pairs;
  for (float f : SystemFrequencyGrid()) pairs += Exact(f) + " 7.25\r\n";
  const std::string path = WriteFile("woofer.imp", pairs);
  // A container may be open already from the start. It is destroyed and its table slot cleared by
  // hand, so that a handle found after the import has to come from the import.
  if (plat::Hwnd container = WindowHandle(kWinTabEditorControl)) {
    plat::DestroyWindow(container);
    WindowHandleTable[kWinTabEditorControl] = nullptr;
  }
  // Both answers are queued before the command, because the call does not return until the chooser
  // and the dialog are done with.
  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kImportImpedanceButton); });
  EXPECT_EQ(ImportDaasCommand(frame_), kImportResultCurve);
  ASSERT_NE(CurrentDriverRecord, nullptr);
  EXPECT_FLOAT_EQ(CurrentDriverRecord->curves.impedance[300], 7.25f);
  EXPECT_EQ(CurrentDriverRecord->driver_plot_mode, 1);
  EXPECT_NE(WindowHandle(kWinTabEditorControl), nullptr);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(ImportCommands, ACancelledClioImportOpensNoContainer) {
  if (plat::Hwnd container = WindowHandle(kWinTabEditorControl)) {
    plat::DestroyWindow(container);
    WindowHandleTable[kWinTabEditorControl] = nullptr;
  }
  // The copy is made with memcpy and compared as bytes, so padding and leftover characters behind
  // a text's end count too.
  auto before = std::make_unique<DriverRecord>();
  std::memcpy(before.get(), CurrentDriverRecord, sizeof(DriverRecord));
  const std::string path = WriteFile("clio.txt", "no data at all\r\n");
  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::PressButton(d, kImportAmplitudeButton);  // refused: no data
  });                                              // then Escape: Cancel
  // True here although nothing was imported: the value does not report a successful import, so the
  // container and the record are checked for themselves.
  EXPECT_TRUE(RunImportCommand(frame_, cmd::kImportClio));
  EXPECT_EQ(WindowHandle(kWinTabEditorControl), nullptr);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "No Data Found In File\n" + path);
  EXPECT_TRUE(kv::testing::SameBytes(*before, *CurrentDriverRecord));
  EXPECT_FALSE(RunImportCommand(frame_, cmd::kImportClioDirectivity));
}

// A run of number characters in the data that is not one number: the menu command's
// converter names its line and word, imports nothing and stays open until Cancel.
TEST_F(ImportCommands, ARunThatIsNotOneNumberIsRefusedNamingItsLine) {
  struct Case {
    const char* name;
    int32_t command;
    std::string text;
    const char* erase_lines;  // typed; nullptr: the DAAS dialog has no such edit
    int32_t button;
    std::string refusal;  // the path follows on the next line
  };
  const std::vector<Case> cases = {
      {"IMP two points", cmd::kImportImp, "Freq dB Phase\r\n100 8 0\r\n200 8.1.1 0\r\n", "1",
       kImportImpedanceButton, "Line 3: 8.1.1 Is Not A Number"},
      {"LMS two exponents", cmd::kImportLms, "100 80 0\n200 80 0\n1e5e3 80 0\n", "0",
       kImportAmplitudeButton, "Line 3: 1e5e3 Is Not A Number"},
      {"CLIO header left unerased", cmd::kImportClio, "Freq(Hz) dBSPL Phase\r\n100 80 0\r\n",
       "0", kImportAmplitudeButton, "Line 1: Freq(Hz) Is Not A Number"},
      {"DAAS dashes", cmd::kImportDaas, "100 80\r\n200 --\r\n", nullptr, kImportAmplitudeButton,
       "Line 2: -- Is Not A Number"},
      {"LMS Thiele-Small exponent", cmd::kImportLms, "Revc=  6.2\r\nVas=  1.5e2 L\r\n", "0",
       kImportLmsThieleSmallButton, "Small/Thiele Parameters NOT Imported From File\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = std::make_unique<DriverRecord>();
    std::memcpy(before.get(), CurrentDriverRecord, sizeof(DriverRecord));
    const std::string path = WriteFile("refused.txt", c.text);
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(path);
    // The action captures by reference, which holds because it runs inside ChooseMenuItem below,
    // while c is still in scope.
    plat::QueueDialogAction([&](plat::Hwnd d) {
      if (c.erase_lines != nullptr) {
        EXPECT_TRUE(plat::ReplaceText(d, kImportEraseLinesEdit, c.erase_lines));
      }
      EXPECT_TRUE(plat::PressButton(d, c.button));
      EXPECT_NE(plat::GetDlgItem(d, c.button), nullptr);  // still open
      EXPECT_TRUE(plat::PressButton(d, plat::kIdCancel));
    });
    EXPECT_TRUE(plat::ChooseMenuItem(frame_, c.command));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    // The Thiele-Small refusal has the path in the middle, followed by a blank line and the
    // complaint about the word; the curve refusals give the complaint first and the path last.
    const std::string expected = c.button == kImportLmsThieleSmallButton
                                     ? c.refusal + path + "\n\nLine 2: 1.5e2 Is Not A Number"
                                     : c.refusal + "\n" + path;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, expected);
    EXPECT_TRUE(kv::testing::SameBytes(*before, *CurrentDriverRecord));
  }
}

}  // namespace
}  // namespace kv
