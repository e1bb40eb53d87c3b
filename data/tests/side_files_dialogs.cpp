// The text impulse dialog and the notes dialogs, driven offscreen as the user would: typed
// values and their limits, the caption, and the notes stored in the right record.
#include "data/side_files_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/driver_file.h"
#include "data/project_file.h"
#include "data/tests/driver_file_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_txt_ir.h"
#include "resources/dialog_notes.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::testing {
namespace {


// Runs the modal text impulse and notes dialogs without a user and checks what they leave in the
// shared globals. A test fills the globals, queues an action, then calls the Run function; the
// action runs inside that call, on the open dialog, and has to press a button that closes it. The
// Run result tells how the dialog ended, 1 for "Import" or "Done" and 0 for a cancel, and the
// globals and recorded message boxes are checked after it returns. Since the globals outlive a
// dialog, each test starts from the reset in SetUp.
class SmallDialogsTest : public FileModuleTest {
 protected:
  // The base SetUp comes first, then the working values are reset on top of it, so values imported
  // by an earlier test are not seen here.
  void SetUp() override {
    FileModuleTest::SetUp();
    ResetSideFileWorkingValues();
  }
};

// The three texts are read whole: a text the 11 characters once read would cut ("0.0000012345"
// is 1.2345e-6, not 1.2e-6) is taken as typed, and the ends of the ranges are taken.
TEST_F(SmallDialogsTest, TxtImpulseValuesAreTakenWholeWithinTheirRanges) {
  struct Case {
    const char* input;
    const char* reference;
    const char* bin;
    float input_factor;
    float reference_factor;
    int32_t fft_bin;
  };
  // The second and third rows sit on the range ends: factors of 1e-6 and 1e6, bins 0 and 100000.
  // The blanks around " 1000000 " must not make the text a refused one.
  const std::vector<Case> cases = {
      {"0.5", "2.5", "512", 0.5f, 2.5f, 512},
      {"0.0000012345", "1e6", "100000", 1.2345e-6f, 1e6f, 100000},
      {"1e-6", " 1000000 ", "0", 1e-6f, 1e6f, 0},
  };
  for (const Case& c : cases) {
    // The action has to be queued before the Run call, which returns only once the dialog is
    // closed. Capturing the case by reference is fine because the action runs while the case is
    // still in scope.
    plat::QueueDialogAction([&](plat::Hwnd d) {
      EXPECT_TRUE(plat::ReplaceText(d, kTxtIrInputEdit, c.input));
      EXPECT_TRUE(plat::ReplaceText(d, kTxtIrReferenceEdit, c.reference));
      EXPECT_TRUE(plat::ReplaceText(d, kTxtIrBinEdit, c.bin));
      EXPECT_TRUE(plat::PressButton(d, kTxtIrImportButton));
    });
    EXPECT_EQ(RunImportTxtIrDialog(FrameWindow), 1) << c.input;
    EXPECT_FLOAT_EQ(TxtImpulseImportValues.input_factor, c.input_factor) << c.input;
    EXPECT_FLOAT_EQ(TxtImpulseImportValues.reference_factor, c.reference_factor) << c.reference;
    EXPECT_EQ(TxtImpulseImportValues.fft_bin, c.fft_bin) << c.bin;
  }
  // An accepted import is silent, so one message box from any of the runs above fails here.
  EXPECT_TRUE(ShownTexts().empty());
}

// A refused text typed key by key and "Import" pressed: the refusal, the dialog stays and the
// values are as they were.
TEST_F(SmallDialogsTest, TxtImpulseTextsOutsideTheirRangesAreRefused) {
  struct Case {
    int32_t edit;
    const char* typed;
    const char* refusal;
  };
  // The refusal shows a text that reads as a number in short form, 2000000 as 2e+06, and other
  // text as it was typed, such as "5x" or "7 7". An empty text leaves two blanks in the message.
  // 12.9 lies inside 0-100000 but is refused because a bin is a whole number.
  const Case cases[] = {
      {kTxtIrInputEdit, "0", "Input Factor 0 Out Of Range (1e-06-1e+06)"},
      {kTxtIrInputEdit, "nan", "Input Factor nan Out Of Range (1e-06-1e+06)"},
      {kTxtIrInputEdit, "abc", "Input Factor abc Out Of Range (1e-06-1e+06)"},
      {kTxtIrInputEdit, "", "Input Factor  Out Of Range (1e-06-1e+06)"},
      {kTxtIrReferenceEdit, "inf", "Reference Factor inf Out Of Range (1e-06-1e+06)"},
      {kTxtIrReferenceEdit, "2000000", "Reference Factor 2e+06 Out Of Range (1e-06-1e+06)"},
      {kTxtIrReferenceEdit, "5x", "Reference Factor 5x Out Of Range (1e-06-1e+06)"},
      {kTxtIrBinEdit, "-3", "FFT Bin -3 Out Of Range (0-100000)"},
      {kTxtIrBinEdit, "12.9", "FFT Bin 12.9 Out Of Range (0-100000)"},
      {kTxtIrBinEdit, "7 7", "FFT Bin 7 7 Out Of Range (0-100000)"},
      {kTxtIrBinEdit, "1e300", "FFT Bin 1e+300 Out Of Range (0-100000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The dialog opens with these values, all inside their ranges, so the one edit the case
    // changes is the sole cause of a refusal. They also differ from what is typed, which makes an
    // unwanted store visible below.
    TxtImpulseImportValues = {2.0f, 0.25f, 77, 0, 0};
    plat::ClearMessageBoxRecord();
    plat::QueueDialogAction([&](plat::Hwnd d) {
      EXPECT_TRUE(plat::ReplaceText(d, c.edit, c.typed));
      EXPECT_TRUE(plat::PressButton(d, kTxtIrImportButton));
      // The window must survive the refused "Import"; the cancel that follows is what closes it
      // and gives the 0.
      EXPECT_TRUE(plat::IsWindow(d));
      EXPECT_TRUE(plat::PressButton(d, plat::kIdCancel));
    });
    EXPECT_EQ(RunImportTxtIrDialog(FrameWindow), 0);
    // Comparing the whole list also proves that one press gives one message, not one per edit.
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.refusal});
    EXPECT_FLOAT_EQ(TxtImpulseImportValues.input_factor, 2.0f);
    EXPECT_FLOAT_EQ(TxtImpulseImportValues.reference_factor, 0.25f);
    EXPECT_EQ(TxtImpulseImportValues.fft_bin, 77);
  }
}

// The caption follows MeasurementPageKind: 0 takes the name from MlsPageFileName, 1 from
// EssPageFileName. Both names are set to different texts so that a mix-up shows.
TEST_F(SmallDialogsTest, TxtImpulseDialogShowsTheValuesAndThePagesFileName) {
  // The ten digits of 1234567890 are expected as "12345678", as the length text is cut to eight
  // characters. The factors appear with six decimals, 2.0 as "2.000000".
  TxtImpulseImportValues = {2.0f, 0.25f, 77, 1234567890, 42};
  std::strcpy(MlsPageFileName, "/m/impulse.txt");
  std::strcpy(EssPageFileName, "/e/sweep.txt");
  for (int32_t kind : {0, 1}) {
    MeasurementPageKind = kind;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      EXPECT_EQ(plat::GetDlgItemText(d, kTxtIrLengthStatic), "12345678");
      EXPECT_EQ(plat::GetDlgItemText(d, kTxtIrPointsStatic), "42");
      EXPECT_EQ(plat::GetDlgItemText(d, kTxtIrInputEdit), "2.000000");
      EXPECT_EQ(plat::GetDlgItemText(d, kTxtIrReferenceEdit), "0.250000");
      EXPECT_EQ(plat::GetDlgItemText(d, kTxtIrBinEdit), "77");
      EXPECT_EQ(plat::GetWindowText(d), kind == 0 ? "/m/impulse.txt" : "/e/sweep.txt");
      // The edit is changed before the cancel; otherwise the check after the run would pass even
      // if a cancel stored the texts.
      plat::TypeText(d, kTxtIrInputEdit, "9");
      EXPECT_TRUE(plat::PressButton(d, plat::kIdCancel));
    });
    EXPECT_EQ(RunImportTxtIrDialog(FrameWindow), 0);
    EXPECT_FLOAT_EQ(TxtImpulseImportValues.input_factor, 2.0f);  // a cancel keeps the values
  }
}

TEST_F(SmallDialogsTest, DriverNotesStoreLineBreaksAsCrLfAndShowThemBack) {
  std::strcpy(CurrentDriverRecord->notes, "first\r\nsecond");
  plat::QueueDialogAction([&](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kNotesEdit), "first\r\nsecond");
    plat::SetDlgItemText(d, kNotesEdit, "one\ntwo\nthree");
    EXPECT_TRUE(plat::PressButton(d, kNotesDoneButton));
  });
  // The held copy is taken after the notes were set directly above, so the edit reported below
  // comes from the dialog alone. The queued action has not run yet at this point.
  KeepCurrentDriverAsHeld();
  EXPECT_EQ(RunDriverNotesDialog(FrameWindow), 1);
  // Each bare line feed gains a carriage return, so the 13 typed characters are stored as 15.
  EXPECT_STREQ(CurrentDriverRecord->notes, "one\r\ntwo\r\nthree");
  EXPECT_TRUE(CurrentDriverEdited()) << "changed notes are an edit of the driver";
  // "Done" with the notes as they were edits nothing.
  KeepCurrentDriverAsHeld();
  // The stored notes already hold CR LF pairs. Passing them through the edit and back must not add
  // a second CR, or an untouched driver would count as edited.
  plat::QueueDialogAction([&](plat::Hwnd d) { plat::PressButton(d, kNotesDoneButton); });
  EXPECT_EQ(RunDriverNotesDialog(FrameWindow), 1);
  EXPECT_STREQ(CurrentDriverRecord->notes, "one\r\ntwo\r\nthree");
  EXPECT_FALSE(CurrentDriverEdited());
}

TEST_F(SmallDialogsTest, NotesAreLeftOnlyThroughDone) {
  std::strcpy(CurrentDriverRecord->notes, "kept");
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::SetDlgItemText(d, kNotesEdit, "typed");
    // SendMessage returns after the command has been handled, so the next line sees whether the
    // window was closed by it.
    plat::SendMessage(d, plat::Msg::Command, plat::MakeWParam(plat::kIdCancel, 0));
    EXPECT_TRUE(plat::IsWindow(d));  // Escape did nothing
    EXPECT_TRUE(plat::PressButton(d, kNotesDoneButton));
  });
  EXPECT_EQ(RunDriverNotesDialog(FrameWindow), 1);
  EXPECT_STREQ(CurrentDriverRecord->notes, "typed");
}

// The stored text is cut to 1019 characters, which with the ending zero take 1020 bytes.
TEST_F(SmallDialogsTest, NotesOf1020CharactersAreStoredAs1019) {
  const std::string typed(1020, 'n');
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::SetDlgItemText(d, kNotesEdit, typed);
    plat::PressButton(d, kNotesDoneButton);
  });
  EXPECT_EQ(RunDriverNotesDialog(FrameWindow), 1);
  EXPECT_EQ(std::string(CurrentDriverRecord->notes), std::string(1019, 'n'));
  // A line break at the cut is not split into a lone CR.
  StoreNotes(CurrentDriverRecord->notes, std::string(1018, 'x') + "\nmore");
  // The line feed would become CR LF at characters 1019 and 1020. The pair does not fit the limit
  // of 1019, so it is dropped whole together with "more", and 1018 characters remain.
  EXPECT_EQ(std::string(CurrentDriverRecord->notes), std::string(1018, 'x'));
}

// Slots count from zero, so index 2 holds "slot 3". The different texts show which record the
// dialog reads and which one it writes.
TEST_F(SmallDialogsTest, ProjectNotesEditTheFirstProjectWhicheverSlotIsActive) {
  ActiveProjectSlot = 2;
  std::strcpy(ProjectSlotRecord(2)->notes, "slot 3");
  std::strcpy(ProjectSlotRecord(0)->notes, "slot 1");
  plat::QueueDialogAction([&](plat::Hwnd d) {
    EXPECT_EQ(plat::GetWindowText(d), "Enter Project Notes");
    EXPECT_EQ(plat::GetDlgItemText(d, kNotesEdit), "slot 1");
    plat::SetDlgItemText(d, kNotesEdit, "edited");
    plat::PressButton(d, kNotesDoneButton);
  });
  EXPECT_EQ(RunProjectNotesDialog(FrameWindow), 1);
  EXPECT_STREQ(ProjectSlotRecord(0)->notes, "edited");
  EXPECT_STREQ(ProjectSlotRecord(2)->notes, "slot 3");
}

}  // namespace
}  // namespace kv::testing
