// The "ProjectFile" dialog driven offscreen: typed paths, Browse with queued chooser answers,
// Load and Cancel, and the project record behind the fields.
#include "data/project_file_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/driver_choosers.h"
#include "data/tests/driver_file_fixture.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/dialog_projectfile.h"
#include "shell/frame.h"

namespace kv::testing {
namespace {

// Each test starts with empty driver file names, empty project paths and driver slots whose notes
// read "before". The dialog runs until it is ended, so a test first queues its file answers and
// the action that works the controls, then calls RunProjectFileDialog, and last checks the result
// (1 for a load, 2 for a cancel) and the records behind the fields.
class ProjectFileDialogTest : public FileModuleTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, so the values written below are the ones a test starts with.
    FileModuleTest::SetUp();
    for (int32_t k = 0; k < kDriverSlotCount; ++k) {
      DriverKindFileNames[k][0] = '\0';
      DriverKindFileTitles[k][0] = '\0';
      // A load replaces the notes with those of the driver file, so a slot still reading "before"
      // was not loaded.
      std::strcpy(DriverSlotRecords[k]->notes, "before");
    }
    // All project slots are cleared, as the tests open the dialog on slots 0, 1 and 2. A
    // terminator in the first byte is enough to make a path read as empty.
    for (int32_t s = 0; s < kProjectSlotCount; ++s)
      for (int32_t k = 0; k < kDriverSlotCount; ++k)
        ProjectDriverPath(*ProjectSlotRecord(s), k)[0] = '\0';
  }
};

TEST_F(ProjectFileDialogTest, TypedPathsAreLoadedIntoTheirDriverSlots) {
  const std::string woofer = WriteDriver("w.WFR", "typed woofer");
  const std::string tweeter = WriteDriver("t.TWE", "typed tweeter");
  std::string caption;
  // Queued before the run because RunProjectFileDialog returns only once the dialog has ended. The
  // lambda may capture by reference, as the locals outlive that call.
  plat::QueueDialogAction([&](plat::Hwnd d) {
    caption = plat::GetWindowText(d);
    // The edit index is also the driver slot index: 0 woofer, 1 upper bass, 2 midrange, 3 tweeter,
    // 4 super tweeter.
    ASSERT_TRUE(plat::TypeText(d, kProjectFileEditIds[0], woofer));
    ASSERT_TRUE(plat::TypeText(d, kProjectFileEditIds[3], tweeter));
    ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId));
  });
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 0), 1);
  EXPECT_EQ(caption, "Enter Driver FileNames");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotWoofer]->notes, "typed woofer");
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotTweeter]->notes, "typed tweeter");
  // The midrange path was left empty: its slot is passed over without a message while the two
  // typed ones load.
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotMidrange]->notes, "before");
  EXPECT_EQ(std::string(ProjectSlotRecord(0)->woofer_path), woofer);
  EXPECT_EQ(std::string(ProjectSlotRecord(0)->tweeter_path), tweeter);
}

TEST_F(ProjectFileDialogTest, TheFieldsShowTheSlotsOwnPaths) {
  std::strcpy(ProjectSlotRecord(2)->midrange_path, "/somewhere/mid.MRD");
  std::string shown_third;
  std::string shown_first_in_slot_one;
  // No button is pressed here, and the run still ends with 2, the same result as Cancel.
  plat::QueueDialogAction(
      [&](plat::Hwnd d) { shown_third = plat::GetDlgItemText(d, kProjectFileEditIds[2]); });
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 2), 2);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // The same edit, index 2, is read again, now for project slot 0. Its path is empty, so text
    // carried over from slot 2 would show up here.
    shown_first_in_slot_one = plat::GetDlgItemText(d, kProjectFileEditIds[2]);
  });
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 0), 2);
  EXPECT_EQ(shown_third, "/somewhere/mid.MRD");
  EXPECT_EQ(shown_first_in_slot_one, "");
}

TEST_F(ProjectFileDialogTest, BrowseTakesTheChosenFileAndACancelledChooserChangesNothing) {
  const std::string mid = WriteDriver("m.MRD", "browsed");
  std::string shown;
  // Answers are used up in the order queued: the first Browse gets the file, the second gets
  // nullopt, which is a cancelled chooser.
  plat::QueueFileAnswer(mid);
  plat::QueueFileAnswer(std::nullopt);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ASSERT_TRUE(plat::PressButton(d, kProjectFileBrowseIds[2]));
    ASSERT_TRUE(plat::PressButton(d, kProjectFileBrowseIds[2]));  // cancelled this time
    // Read after the cancelled chooser, so this one text shows both that the file was taken and
    // that the cancel did not clear it.
    shown = plat::GetDlgItemText(d, kProjectFileEditIds[2]);
    ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId));
  });
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 1), 1);
  EXPECT_EQ(shown, mid);
  EXPECT_EQ(std::string(ProjectSlotRecord(1)->midrange_path), mid);
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotMidrange]->notes, "browsed");
  // A cancelled chooser is recorded as well, hence two requests for one chosen file.
  ASSERT_EQ(plat::AskedFileDialogs().size(), 2u);
  const plat::FileRequest& request = plat::AskedFileDialogs()[0].request;
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].text, "Midrange Files (*.MRD)");
  EXPECT_EQ(request.filters[0].pattern, "*.mrd");
  EXPECT_FALSE(request.mustExist);  // a name that does not exist may be given (create prompt)
}

TEST_F(ProjectFileDialogTest, BrowseInAnotherSlotPreselectsTheLastFileOfItsKind) {
  const std::string sub = WriteDriver("s.STW", "s");
  plat::QueueFileAnswer(sub);
  plat::QueueDialogAction(
      [&](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, kProjectFileBrowseIds[4])); });
  // This run ends without Load, yet the file chosen in it is still remembered for the next chooser
  // of that kind.
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 0), 2);
  plat::QueueFileAnswer(std::nullopt);
  plat::QueueDialogAction(
      [&](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, kProjectFileBrowseIds[4])); });
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 1), 2);
  ASSERT_EQ(plat::AskedFileDialogs().size(), 2u);
  EXPECT_EQ(plat::AskedFileDialogs()[1].request.initialName, sub);
  // The remembered file is only a suggestion inside the chooser; with the chooser cancelled, slot
  // 1 gets no path.
  EXPECT_EQ(std::string(ProjectSlotRecord(1)->super_tweeter_path), "");
}

TEST_F(ProjectFileDialogTest, CancelKeepsWhatWasTypedButLoadsNothing) {
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ASSERT_TRUE(plat::TypeText(d, kProjectFileEditIds[1], "/typed/ub.UBA"));
    ASSERT_TRUE(plat::PressButton(d, kProjectFileCancelId));
  });
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 0), 2);
  EXPECT_EQ(std::string(ProjectSlotRecord(0)->upper_bass_path), "/typed/ub.UBA");
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotUpperBass]->notes, "before");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// "Load" with the five fields empty goes on without driver files, as "Cancel" does: no
// second "Missing 5 Files", no drivers replaced.
TEST_F(ProjectFileDialogTest, LoadWithNoPathsEndsAsCancelWithoutAWarning) {
  plat::QueueDialogAction(
      [&](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId)); });
  // The fixture emptied all the paths, so pressing Load gives 2 here, not 1.
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 0), 2);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotUpperBass]->notes, "before");
}

// The dialog opened as the user meets it writes its labels in the program's one dialog font, as
// every other dialog does: its "Woofer" label shows the very pixels of the same label in a
// dialog of the program's font, and not those of the serif face the template named before.
plat::LResult ProjectFileFontProc(plat::Hwnd, plat::Message message, plat::WParam, plat::LParam) {
  return message == plat::Msg::InitDialog ? 1 : 0;
}

plat::Image ProjectFileLabelPixels(plat::Hwnd dialog) {
  // Pending painting has to be finished before the capture, or the image could miss the label.
  plat::UpdateWindow(dialog);
  plat::PumpMessages();
  // The rectangle is in dialog units and matches the reference label: left 4, top 5, right 4 + 45
  // = 49, bottom 5 + 10 = 15.
  return plat::CaptureClientArea(dialog, plat::MapDialogRect(dialog, {4, 5, 49, 15}));
}

plat::Image ProjectFileReferenceLabel(const char* face) {
  static constexpr plat::ControlDef kWoofer[] = {
      {plat::ControlKind::Static, 10, "Woofer", 4, 5, 45, 10}};
  const plat::DialogTemplate t{"FontReference", "Reference", 0, 0, 100, 40, face, 8,
                               plat::kDlgSysMenu | plat::kDlgVisible, kWoofer};
  const plat::Hwnd d = plat::CreateDialog(t, FrameWindow, ProjectFileFontProc);
  // A dialog that could not be created gives a null image, which the test's IsNull check catches
  // for the plain face.
  if (d == nullptr) return plat::Image();
  const plat::Image label = ProjectFileLabelPixels(d);
  plat::DestroyWindow(d);
  return label;
}

int32_t ProjectFileUnequalPixels(const plat::Image& a, const plat::Image& b) {
  // Images of different size give -1, so they can never pass for equal, which is 0.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int32_t n = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

TEST_F(ProjectFileDialogTest, DrawnInTheProgramsDialogFont) {
  const plat::Image plain = ProjectFileReferenceLabel("");
  const plat::Image serif = ProjectFileReferenceLabel("Times New Roman");
  ASSERT_FALSE(plain.IsNull());
  // If both faces drew the same pixels, the final comparison would prove nothing about the font.
  ASSERT_NE(ProjectFileUnequalPixels(plain, serif), 0) << "the two faces cannot be told apart";
  plat::Image shown;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // Captured while the dialog is still open, before Cancel ends it.
    shown = ProjectFileLabelPixels(d);
    ASSERT_TRUE(plat::PressButton(d, kProjectFileCancelId));
  });
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 0), 2);
  EXPECT_EQ(ProjectFileUnequalPixels(shown, plain), 0);
}

// A path longer than the 2047 characters its slot keeps, pasted into the edit, never reaches the
// slot in part: "Load" and "Cancel" refuse it whole ("Path <path> Too Long (At Most 2047
// Characters)") with the slot's path put back; a path of 2047 characters is taken.
TEST_F(ProjectFileDialogTest, APathLongerThanTheSlotIsRefusedWhole) {
  const std::string long_path(2100, 'x');
  const std::string refusal = "Path " + long_path + " Too Long (At Most 2047 Characters)";
  // This points into the live record, so each later read sees the slot's current text, while the
  // next line keeps a copy of the old one.
  const char* slot = ProjectSlotRecord(0)->woofer_path;
  const std::string before = slot;
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([&](plat::Hwnd d) {
    for (const int32_t command : {kProjectFileLoadId, kProjectFileCancelId}) {
      SCOPED_TRACE(command);
      plat::SetDlgItemText(d, kProjectFileEditIds[0], long_path);
      // Filling the edit alone must not have touched the slot, even before a button is pressed.
      EXPECT_EQ(std::string(slot), before);
      ASSERT_TRUE(plat::PressButton(d, command));
      EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{refusal});
      // The refusal leaves the dialog open with the old path back in the edit, so the second pass
      // has to put the long path in again.
      EXPECT_EQ(plat::GetDlgItemText(d, kProjectFileEditIds[0]), before);
      EXPECT_EQ(std::string(slot), before);
      plat::ClearMessageBoxRecord();
    }
    // The boundary case: 2047 characters is the longest path accepted, and Cancel stores it just
    // as it keeps other typed paths.
    plat::SetDlgItemText(d, kProjectFileEditIds[0], long_path.substr(0, 2047));
    ASSERT_TRUE(plat::PressButton(d, kProjectFileCancelId));
  });
  EXPECT_EQ(RunProjectFileDialog(FrameWindow, 0), 2);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_EQ(std::string(slot), long_path.substr(0, 2047));
}

}  // namespace
}  // namespace kv::testing
