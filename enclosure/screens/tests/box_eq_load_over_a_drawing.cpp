// "Load Simple EQ" of the enclosure's "Equalizer" page over a drawn crossover, pressed as a user
// presses it: the circuit's last-chance question first; No leaves the drawing, the circuit's
// title and the page's list as they were, with no chooser opened; Yes loads the circuit, the
// page lists it, and the palette's Undo brings the drawing back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crossover/networks/tests/drawn_crossover_fixture.h"
#include "crossover/solver/circuit_file_dialog.h"
#include "data/tests/last_chance_questions.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_enclosure_design.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"

namespace kv {
namespace {

using cad_test::Held;
using testing::kLoadCircuitQuestion;

class BoxEqLoadOverADrawing : public cad_test::ReplacingTheDrawing {
 protected:
  void SetUp() override {
    ReplacingTheDrawing::SetUp();
    CopyFieldText(CircuitFileTitle, sizeof CircuitFileTitle, "drawn.cir");
  }
  // The enclosure screen from the menu (it closes the schematic's windows), its "Equalizer" tab.
  plat::Hwnd OpenEqPage() {
    Choose(cmd::kEnclosureDesign);
    EXPECT_TRUE(
        plat::SelectRow(WindowHandle(kWinTabEnclosureControl), kContainerTabControlId, 2));
    plat::PumpMessages();
    EXPECT_EQ(plat::GetClassName(CurrentTabPage), "TAB_BOX_EQ_Plots");
    picture_ = Shown();
    caption_ = Caption();
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    return CurrentTabPage;
  }
  static std::vector<std::string> Listed(plat::Hwnd page) {
    std::vector<std::string> rows;
    for (int32_t row = 0; row < 4; ++row) rows.push_back(plat::ListGetText(page, kEqList, row));
    return rows;
  }
  // "Load Simple EQ", Yes, the circuit, and the filter's set-up closed with `button`; true when
  // only the question was shown and the set-up dialog came up.
  bool LoadClosingTheSetUp(plat::Hwnd page, int32_t button) {
    plat::QueueMessageBoxAnswer(plat::kAnswerYes);
    plat::QueueFileAnswer(circuit_);
    bool set_up = false;
    plat::QueueDialogAction([&set_up, button](plat::Hwnd d) {
      set_up = true;
      plat::SendMessage(d, plat::Msg::Command, plat::MakeWParam(button, 0), 0);
    });
    if (!plat::PressButton(page, kEqLoad)) return false;
    plat::PumpMessages();
    return set_up && plat::ShownMessageTexts() == std::vector<std::string>{kLoadCircuitQuestion};
  }
  static std::vector<std::string> Labels() {
    std::vector<std::string> rows;
    for (int32_t row = 0; row < 4; ++row)
      rows.emplace_back(FieldText(ComponentLabels[row], kComponentLabelBytes));
    return rows;
  }
};

TEST_F(BoxEqLoadOverADrawing, NoLeavesTheDrawingTheTitleAndTheList) {
  const plat::Hwnd page = OpenEqPage();
  ASSERT_NE(page, nullptr);
  const std::vector<std::string> listed = Listed(page);
  ASSERT_NE(listed[0], "***");
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  ASSERT_TRUE(plat::PressButton(page, kEqLoad));
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{kLoadCircuitQuestion});
  EXPECT_TRUE(plat::AskedFileDialogs().empty());
  ExpectAsDrawn();
  EXPECT_EQ(FieldText(CircuitFileTitle, sizeof CircuitFileTitle), "drawn.cir");
  EXPECT_EQ(plat::GetDlgItemText(page, kEqPath), "drawn.cir");
  EXPECT_EQ(Listed(page), listed);
  EXPECT_EQ(SavedElements(), drawn_elements_);
}

// "Done" in "Enter_EQ_Fcomp": the circuit is loaded, the page and the labels list it; Undo in
// the schematic brings the drawing back.
TEST_F(BoxEqLoadOverADrawing, YesLoadsTheCircuitAndUndoBringsTheDrawingBack) {
  const plat::Hwnd page = OpenEqPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(LoadClosingTheSetUp(page, kFcompDone));
  EXPECT_EQ(CadElementCount, 2) << "the two resistors of the circuit file";
  EXPECT_FALSE(Held() == drawn_);
  EXPECT_EQ(plat::GetDlgItemText(page, kEqPath), "two.cir");
  EXPECT_EQ(Listed(page), Labels()) << "the page lists the circuit's labels";
  EXPECT_EQ(Labels()[2], "***");
  PressUndo();
  EXPECT_TRUE(Held() == drawn_) << CadElementCount << " elements after Undo";
  ExpectShowsWhatItHolds();
}

// "Cancel" in "Enter_EQ_Fcomp" ends the command as if it had not begun: the drawing, the
// circuit's title and the page's list as they were.
TEST_F(BoxEqLoadOverADrawing, CancelInTheFiltersSetUpLeavesEverythingAsItWas) {
  const plat::Hwnd page = OpenEqPage();
  ASSERT_NE(page, nullptr);
  const std::vector<std::string> listed = Listed(page);
  EXPECT_TRUE(LoadClosingTheSetUp(page, plat::kIdCancel));
  ExpectAsDrawn();
  EXPECT_EQ(FieldText(CircuitFileTitle, sizeof CircuitFileTitle), "drawn.cir");
  EXPECT_EQ(plat::GetDlgItemText(page, kEqPath), "drawn.cir");
  EXPECT_EQ(Listed(page), listed);
  EXPECT_EQ(SavedElements(), drawn_elements_);
}

}  // namespace
}  // namespace kv
