// The project buttons of the "Digital Filter" and "Digital Equalizer" screens over a drawn
// crossover, pressed as a user presses them: each asks the last-chance question as "Make Project
// n Active" does; No leaves the drawing, the editor, the palette and the active project as they
// were; Yes switches, the editor and palette show the project switched to, the screen stays
// open, and the palette's Undo brings the drawing back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crossover/networks/tests/drawn_crossover_fixture.h"
#include "data/file_commands.h"
#include "data/tests/last_chance_questions.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_digi_filter.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {
namespace {

using cad_test::Held;
using testing::kLoadProjectQuestion;

struct Screen {
  const char* name;
  int32_t command;
  int32_t window;
};
constexpr Screen kScreens[] = {
    {"Digital Filter", cmd::kDigitalFilter, kWinDigiFilter},
    {"Digital Equalizer", cmd::kDigitalEqualizer, kWinDigiEqualizer},
};

class DspProjectButtons : public cad_test::ReplacingTheDrawing {
 protected:
  // The screen opened from the menu beside the drawing; what the editor and palette show then.
  plat::Hwnd Open(const Screen& screen) {
    Choose(screen.command);
    const plat::Hwnd dialog = WindowHandle(screen.window);
    EXPECT_NE(dialog, nullptr);
    picture_ = Shown();
    caption_ = Caption();
    plat::ClearMessageBoxRecord();
    return dialog;
  }
  static void PressProject2(plat::Hwnd dialog, int32_t answer) {
    plat::QueueMessageBoxAnswer(answer);
    ASSERT_TRUE(plat::PressButton(dialog, kDspProject1 + 1));
    plat::PumpMessages();
    // First the question; after a Yes, what the empty project 2 says to the screen's solve.
    ASSERT_FALSE(plat::ShownMessageTexts().empty());
    ASSERT_EQ(plat::ShownMessageTexts()[0], kLoadProjectQuestion);
    if (answer == plat::kAnswerNo) {
      EXPECT_EQ(plat::ShownMessageTexts().size(), 1u);
    }
  }
};

TEST_F(DspProjectButtons, NoLeavesTheDrawingAndTheActiveProject) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    const plat::Hwnd dialog = Open(screen);
    ASSERT_NE(dialog, nullptr);
    PressProject2(dialog, plat::kAnswerNo);
    EXPECT_EQ(ActiveProjectSlot, 0);
    ExpectAsDrawn();
    EXPECT_EQ(WindowHandle(screen.window), dialog);
  }
  EXPECT_EQ(SavedElements(), drawn_elements_);
}

// Each screen from a fresh start of the program.
TEST_F(DspProjectButtons, YesSwitchesAndUndoBringsTheDrawingBack) {
  for (const Screen& screen : kScreens) {
    if (&screen != &kScreens[0]) {
      TearDown();
      SetUp();
    }
    SCOPED_TRACE(screen.name);
    const plat::Hwnd dialog = Open(screen);
    ASSERT_NE(dialog, nullptr);
    PressProject2(dialog, plat::kAnswerYes);
    EXPECT_EQ(ActiveProjectSlot, 1);
    EXPECT_EQ(CadElementCount, 0) << "project 2 holds no schematic";
    ExpectShowsWhatItHolds();
    EXPECT_EQ(Caption(), "Elem: 0 Cmp: 0");
    EXPECT_EQ(WindowHandle(screen.window), dialog) << "the screen stays open";
    PressUndo();
    EXPECT_TRUE(Held() == drawn_) << CadElementCount << " elements after Undo";
    ExpectShowsWhatItHolds();
  }
}

}  // namespace
}  // namespace kv
