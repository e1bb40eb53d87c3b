// A driver typed into the "T/S Editor" page is work no file holds: every File-menu road that
// replaces the driver or the project asks the last-chance question first, even at the start
// (data state 3) with nothing drawn. No keeps the typed driver; Yes loads the file whole, and the
// text still being typed when the page closes goes into no driver.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_file.h"
#include "data/file_commands.h"
#include "data/tests/last_chance_questions.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_drivereditor.h"
#include "resources/dialog_projectfile.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

using testing::kClearAllQuestion;
using testing::kCreateProjectQuestion;
using testing::kLoadDriverQuestion;
using testing::kLoadProjectQuestion;

class DriverEditBeforeReplacing : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(DataStateFlag, 3);
    // The file: the start's driver, saved as it is (Re "6.0").
    file_ = folder_ + "/tw8.WFR";
    plat::QueueFileAnswer(file_);
    Choose(cmd::kSaveDriverFile);
    file_texts_ = CurrentDriverRecord->parameters;
    ASSERT_EQ(Re(), "6.0");
    ASSERT_FALSE(CurrentDriverEdited()) << "a saved driver holds no hand edit";
    DataStateFlag = 3;  // as after the start: only the edit may ask
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }

  void Choose(int32_t id) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, id)) << id;
    plat::PumpMessages();
  }
  // The driver editor opened from the menu; the model renamed and Re replaced as a user does,
  // the caret left in Re.
  void TypeIntoTheEditor() {
    Choose(cmd::kDriverEditor);
    page_ = CurrentTabPage;
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(plat::GetClassName(page_), "DriverEditor");
    ASSERT_TRUE(plat::ReplaceText(page_, kDeModel, "Edited 8"));
    ASSERT_TRUE(plat::ReplaceText(page_, kDeRe, "7.5"));
    ASSERT_EQ(Re(), "7.5");
    ASSERT_TRUE(CurrentDriverEdited());
    plat::ClearMessageBoxRecord();
  }
  // At the start's data state and with nothing drawn, "Open Driver File" goes to its chooser.
  void ExpectOpenDriverFileAsksNothing() {
    DataStateFlag = 3;
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(std::nullopt);
    Choose(cmd::kOpenDriverFile);
    EXPECT_TRUE(plat::ShownMessageTexts().empty());
  }
  static std::string Re() { return std::string(FieldText(CurrentDriverRecord->parameters.re)); }
  static std::string Model() {
    return std::string(FieldText(CurrentDriverRecord->parameters.driver_model));
  }

  std::string file_;
  DriverParameterTexts file_texts_{};
  plat::Hwnd page_ = nullptr;
};

// A road that replaces the driver or the project, and the question it asks first.
struct Road {
  const char* name;
  int32_t command;  // 0: the driver editor's "New"
  const char* question;
};

// Every road that replaces the driver or the project, each with its question; No ends it with the
// typed driver as it is and no chooser or dialog opened.
TEST_F(DriverEditBeforeReplacing, EveryRoadAsksAndNoKeepsTheTypedDriver) {
  const Road roads[] = {
      {"Open Driver File", cmd::kOpenDriverFile, kLoadDriverQuestion},
      {"Last Driver File", cmd::kLastDriverFile, kLoadDriverQuestion},
      {"New", cmd::kNew, kClearAllQuestion},
      {"New Project", cmd::kNewProject, kCreateProjectQuestion},
      {"Open Project 1", cmd::kOpenProject1, kLoadProjectQuestion},
      {"Open Project 3", cmd::kOpenProject3, kLoadProjectQuestion},
      {"Last Project File", cmd::kLastProjectFile, kLoadProjectQuestion},
      {"Make Project 2 Active", cmd::kMakeProject2Active, kLoadProjectQuestion},
  };
  TypeIntoTheEditor();
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    Choose(road.command);
    ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{road.question});
    EXPECT_TRUE(plat::AskedFileDialogs().empty());
    EXPECT_EQ(Re(), "7.5");
    EXPECT_EQ(Model(), "Edited 8");
    EXPECT_EQ(ActiveProjectSlot, 0);
    EXPECT_EQ(plat::GetDlgItemText(page_, kDeRe), "7.5");
  }
}

// Yes and the file: the driver is the file's, every text of it, also after the page that still
// had the caret in Re has closed; the file's driver asks nothing more at the start's data state.
TEST_F(DriverEditBeforeReplacing, YesLoadsTheFileWholeWithNothingOfTheTypedTexts) {
  TypeIntoTheEditor();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueFileAnswer(file_);
  Choose(cmd::kOpenDriverFile);
  ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadDriverQuestion});
  plat::PumpMessages();
  EXPECT_EQ(Re(), "6.0");
  EXPECT_NE(Model(), "Edited 8");
  EXPECT_EQ(std::memcmp(&CurrentDriverRecord->parameters, &file_texts_, sizeof file_texts_), 0);
  EXPECT_FALSE(CurrentDriverEdited());
  ExpectOpenDriverFileAsksNothing();
}

// A Re half typed with a character no number has is refused as leaving the field refuses it,
// before the question: the driver goes back to what it was before the keys (the prefix "7.5"
// the keys stored on the way with it), and a driver as it was is nothing to ask for.
TEST_F(DriverEditBeforeReplacing, AHalfTypedTextIsTakenOrRefusedBeforeTheQuestion) {
  Choose(cmd::kDriverEditor);
  page_ = CurrentTabPage;
  ASSERT_NE(page_, nullptr);
  ASSERT_TRUE(plat::ReplaceText(page_, kDeRe, "7.5x"));
  EXPECT_EQ(Re(), "7.5") << "the last prefix a range took";
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerOk);  // the refusal
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kOpenDriverFile);
  const std::vector<std::string> shown = plat::ShownMessageTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0], kLoadDriverQuestion) << "nothing was edited: nothing to ask";
  EXPECT_EQ(Re(), "6.0");
  EXPECT_EQ(plat::AskedFileDialogs().size(), 1u);
}

// A save makes the typed driver the file's: nothing is left to ask for.
TEST_F(DriverEditBeforeReplacing, ASavedEditAsksNothing) {
  TypeIntoTheEditor();
  plat::QueueFileAnswer(folder_ + "/edited.WFR");
  Choose(cmd::kSaveDriverFile);
  EXPECT_FALSE(CurrentDriverEdited());
  ExpectOpenDriverFileAsksNothing();
}

// The editor's own "New" asks the driver's question, the caret still in Re: No keeps the typed
// driver, Yes gives the defaults (the start's driver) and keeps the measured impulse, as File >
// New keeps it. The defaults, with nothing typed, are replaced without a word.
TEST_F(DriverEditBeforeReplacing, TheEditorsNewAsksForTheTypedDriverAndKeepsTheImpulse) {
  ASSERT_NE(ImpulseInChannel, nullptr);
  ASSERT_NE(ImpulseRefChannel, nullptr);
  ImpulseInChannel[7] = 0.25f;
  ImpulseRefChannel[7] = -0.5f;
  TypeIntoTheEditor();
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  ASSERT_TRUE(plat::PressButton(page_, kDeNew));
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadDriverQuestion});
  EXPECT_EQ(Re(), "7.5");
  EXPECT_EQ(Model(), "Edited 8");
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeRe), "7.5");
  EXPECT_TRUE(CurrentDriverEdited());

  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  ASSERT_TRUE(plat::PressButton(page_, kDeNew));
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadDriverQuestion});
  EXPECT_EQ(std::memcmp(&CurrentDriverRecord->parameters, &file_texts_, sizeof file_texts_), 0);
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeRe), "6.0");
  EXPECT_FALSE(CurrentDriverEdited());
  EXPECT_EQ(ImpulseInChannel[7], 0.25f);
  EXPECT_EQ(ImpulseRefChannel[7], -0.5f);

  // The defaults, typed into by nobody: nothing to ask for, whatever the data state.
  ASSERT_EQ(DataStateFlag, 1);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page_, kDeNew));
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
}

// Re retyped as the file holds it ("6.0") is no edit: nothing is asked before a file replaces
// the driver, nor before an import writes into it.
TEST_F(DriverEditBeforeReplacing, AValueRetypedAsItWasIsNoEdit) {
  Choose(cmd::kDriverEditor);
  page_ = CurrentTabPage;
  ASSERT_NE(page_, nullptr);
  ASSERT_TRUE(plat::ReplaceText(page_, kDeRe, "7.5"));
  EXPECT_TRUE(CurrentDriverEdited());
  ASSERT_TRUE(plat::ReplaceText(page_, kDeRe, "6.0"));
  EXPECT_EQ(Re(), "6.0");
  EXPECT_FALSE(CurrentDriverEdited());
  ExpectOpenDriverFileAsksNothing();
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kImportImp);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_EQ(plat::AskedFileDialogs().size(), 1u);
}

// Each kind of driver data a screen writes (the box design, turntable rows, polar slots, Volterra
// curves, the baffle outline) is work once the driver was saved: every road that replaces the
// driver asks, and No leaves the record byte for byte; Yes and a cancelled chooser leave it too.
// Put back as it was, it is no work again.
TEST_F(DriverEditBeforeReplacing, EveryKindOfWrittenDataIsAskedForOnEveryRoad) {
  DriverRecord& r = *CurrentDriverRecord;
  const struct {
    const char* name;
    uint8_t* byte;
  } writes[] = {
      {"box Vb", reinterpret_cast<uint8_t*>(r.enclosure_box_texts[0])},
      {"turntable row", reinterpret_cast<uint8_t*>(&r.turntable.vertical_db[20][100])},
      {"polar slot", reinterpret_cast<uint8_t*>(&r.circuit.schematic.values[20].parameters[14])},
      {"Volterra curve", reinterpret_cast<uint8_t*>(&r.volterra_curves[1][400])},
      {"baffle outline", reinterpret_cast<uint8_t*>(&BaffleRecord->nodes[2].y)},
  };
  const Road roads[] = {
      {"Open Driver File", cmd::kOpenDriverFile, kLoadDriverQuestion},
      {"Last Driver File", cmd::kLastDriverFile, kLoadDriverQuestion},
      {"New", cmd::kNew, kClearAllQuestion},
      {"New Project", cmd::kNewProject, kCreateProjectQuestion},
      {"Open Project 1", cmd::kOpenProject1, kLoadProjectQuestion},
      {"Make Project 2 Active", cmd::kMakeProject2Active, kLoadProjectQuestion},
      {"Import IMP", cmd::kImportImp, kLoadDriverQuestion},
      {"the editor's New", 0, kLoadDriverQuestion},
  };
  Choose(cmd::kDriverEditor);
  page_ = CurrentTabPage;
  ASSERT_NE(page_, nullptr);
  auto bytes = [] {
    const auto* b = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
    return std::vector<uint8_t>(b, b + sizeof(DriverRecord));
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    ASSERT_FALSE(CurrentDriverEdited());
    *w.byte ^= 0x21;
    const std::vector<uint8_t> written = bytes();
    for (const auto& road : roads) {
      SCOPED_TRACE(road.name);
      plat::ClearMessageBoxRecord();
      plat::ClearFileDialogRecord();
      plat::QueueMessageBoxAnswer(plat::kAnswerNo);
      if (road.command == 0)
        ASSERT_TRUE(plat::PressButton(page_, kDeNew));
      else
        Choose(road.command);
      plat::PumpMessages();
      ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{road.question});
      EXPECT_TRUE(plat::AskedFileDialogs().empty());
      EXPECT_TRUE(bytes() == written) << "No changed the driver";
    }
    plat::ClearMessageBoxRecord();
    plat::QueueMessageBoxAnswer(plat::kAnswerYes);
    plat::QueueFileAnswer(std::nullopt);
    Choose(cmd::kOpenDriverFile);
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadDriverQuestion});
    EXPECT_TRUE(bytes() == written) << "a cancelled chooser changed the driver";
    *w.byte ^= 0x21;
    EXPECT_FALSE(CurrentDriverEdited()) << "put back as it was";
  }
}

// An import cancelled at its chooser closes no screen: with an unedited driver (no question) and
// with an edited one answered Yes.
TEST_F(DriverEditBeforeReplacing, AnImportCancelledAtItsChooserClosesNoScreen) {
  Choose(cmd::kEnclosureDesign);
  Choose(cmd::kCadSchematicEditor);
  auto open_windows = [] {
    std::vector<int32_t> open;
    for (int32_t id = 0; id < kWindowHandleCount; ++id)
      if (WindowHandle(id) != nullptr) open.push_back(id);
    return open;
  };
  const std::vector<int32_t> before = open_windows();
  ASSERT_NE(WindowHandle(kWinCadEditor), nullptr);
  const int32_t imports[] = {cmd::kImportImp, cmd::kImportClio, cmd::kImportClioDirectivity,
                             cmd::kImportBalloon};
  for (const bool edited : {false, true}) {
    if (edited) CopyFieldText(CurrentDriverRecord->parameters.re, "7.5");
    for (const int32_t command : imports) {
      SCOPED_TRACE(command);
      SCOPED_TRACE(edited);
      plat::ClearMessageBoxRecord();
      plat::ClearFileDialogRecord();
      if (edited) plat::QueueMessageBoxAnswer(plat::kAnswerYes);
      plat::QueueFileAnswer(std::nullopt);
      Choose(command);
      EXPECT_EQ(plat::AskedFileDialogs().size(), 1u);
      EXPECT_EQ(plat::ShownMessageTexts().size(), edited ? 1u : 0u);
      EXPECT_EQ(open_windows(), before);
    }
  }
}

// After an open the roads that replace curves or values of the driver (an import, the editor's
// "New") ask only when the driver differs from its file: not for the file as opened, and for a
// box text written after it; No keeps the text.
TEST_F(DriverEditBeforeReplacing, AfterAnOpenOnlyADifferenceIsAskedForByTheDriversRoads) {
  plat::QueueFileAnswer(file_);
  Choose(cmd::kOpenDriverFile);
  ASSERT_FALSE(CurrentDriverEdited());
  Choose(cmd::kDriverEditor);
  page_ = CurrentTabPage;
  ASSERT_NE(page_, nullptr);
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kImportImp);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  Choose(cmd::kDriverEditor);
  page_ = CurrentTabPage;
  CopyFieldText(CurrentDriverRecord->enclosure_box_texts[1], "7.77");
  for (const bool editors_new : {false, true}) {
    SCOPED_TRACE(editors_new);
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    if (editors_new)
      ASSERT_TRUE(plat::PressButton(page_, kDeNew));
    else
      Choose(cmd::kImportImp);
    plat::PumpMessages();
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadDriverQuestion});
    EXPECT_EQ(FieldText(CurrentDriverRecord->enclosure_box_texts[1]), "7.77");
  }
}

}  // namespace
}  // namespace kv
