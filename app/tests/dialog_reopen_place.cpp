// The modeless dialogs and control dialogs that remember where they were: opened by their
// menu command, moved, closed as the user closes them (the caption's close button) and
// opened by the command again, each comes back with its frame's corner exactly where it was
// and its outer size as made, every time. Offscreen a window has no decorations; on a
// desktop (QT_QPA_PLATFORM=xcb under a window manager) the same checks hold with the
// desktop's title bars and borders, the frame known only some time after the window shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/commands.h"
#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

bool ReopenOnDesktop() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform != nullptr && std::strcmp(platform, "offscreen") != 0;
}

// The outer rectangle once the desktop has framed the window and any move that follows has
// come through (on a desktop: the rectangle unchanged for a fifth of a second, at most two
// seconds); offscreen at once.
plat::Rect SettledRect(plat::Hwnd window) {
  plat::PumpMessages();
  if (!ReopenOnDesktop()) return plat::GetWindowRect(window);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  plat::Rect last = plat::GetWindowRect(window);
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    plat::PumpMessages();
    const plat::Rect now = plat::GetWindowRect(window);
    const bool framed = plat::ClientToScreen(window, {0, 0}).y > now.top;
    if (now.left != last.left || now.top != last.top || now.right != last.right ||
        now.bottom != last.bottom || !framed) {
      last = now;
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since > std::chrono::milliseconds(200)) {
      break;
    }
  }
  return last;
}

class DialogReopenPlace : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    plat::ClearMessageBoxRecord();  // the start-up's note on the missing preferences file
  }
};

TEST_F(DialogReopenPlace, ADialogClosedAndOpenedAgainComesBackWhereItWasMoved) {
  struct Case {
    int32_t command, handle;
    int32_t dx, dy;  // the user's move from where it opened (the other way without room)
    const char* what;
  };
  const Case cases[] = {
      {cmd::kDriverEditor, kWinTabEditorControl, 12, 8, "driver parameter editor"},
      {cmd::kSystemPolarPlots, kWinSystemPolar, 16, 10, "system polar dialog"},
      {cmd::kFrontPanelLayout, kWinFrontPanelLayout, 10, 6, "front panel layout"},
      {cmd::kFrontBaffleDesign, kWinDiffractionCalculator, 6, 4, "diffraction calculator"},
      {cmd::kSystemFrequencyTimeDomain, kWinSystemPlotControl, 14, 12, "system plot control"},
      {cmd::kCadFrequencyTimeDomain, kWinCadPlotControl, 10, 14, "crossover plot control"},
      {cmd::kSystemPhaseLinearizer, kWinSystemLinearizer, 8, 6, "system phase linearizer"},
      {cmd::kAdvancedPhaseLinearizer, kWinSystemLinearizerHbt, 10, 8,
       "advanced system phase linearizer"},
  };
  constexpr int kReopenings = 4;
  for (const Case& c : cases) {
    if (WindowHandle(c.handle) != nullptr) {  // open since the start
      plat::SendMessage(WindowHandle(c.handle), plat::Msg::Close);
      plat::PumpMessages();
    }
    RunFrameCommand(FrameWindow, c.command);
    plat::Hwnd dialog = WindowHandle(c.handle);
    ASSERT_NE(dialog, nullptr) << c.what;
    const plat::Rect opened = SettledRect(dialog);
    // The move goes the way the screen has room; a window larger than the screen keeps its
    // title bar on it, so it goes right and down; one whose frame fills the room (its client
    // scrolling inside) has no room to move that way.
    const plat::Rect area = plat::VisibleArea(dialog);
    const bool wide = opened.Width() > area.Width(), tall = opened.Height() > area.Height();
    const plat::Rect client = plat::GetClientRect(dialog);
    const int32_t dx = client.Width() > opened.Width()                 ? 0
                       : wide || opened.right + c.dx <= area.right ? c.dx
                                                                   : -c.dx;
    const int32_t dy = client.Height() > opened.Height()                 ? 0
                       : tall || opened.bottom + c.dy <= area.bottom ? c.dy
                                                                     : -c.dy;
    plat::MoveWindow(dialog, opened.left + dx, opened.top + dy, opened.Width(), opened.Height());
    const plat::Rect moved = SettledRect(dialog);
    EXPECT_EQ(moved.left, opened.left + dx) << c.what << ": the move fits the screen";
    EXPECT_EQ(moved.top, opened.top + dy) << c.what;
    for (int k = 1; k <= kReopenings; ++k) {
      plat::SendMessage(dialog, plat::Msg::Close);  // the caption's close button
      plat::PumpMessages();
      ASSERT_EQ(WindowHandle(c.handle), nullptr) << c.what << ": closed";
      RunFrameCommand(FrameWindow, c.command);
      dialog = WindowHandle(c.handle);
      ASSERT_NE(dialog, nullptr) << c.what;
      const plat::Rect again = SettledRect(dialog);
      EXPECT_EQ(again.left, moved.left) << c.what << ", opening " << k;
      EXPECT_EQ(again.top, moved.top) << c.what << ", opening " << k;
      EXPECT_EQ(again.Width(), moved.Width()) << c.what << ", opening " << k;
      EXPECT_EQ(again.Height(), moved.Height()) << c.what << ", opening " << k;
    }
    plat::SendMessage(dialog, plat::Msg::Close);
    plat::PumpMessages();
  }
}

// The driver parameter editor opens with the program, before the desktop may have framed
// the frame window: moved, the program left through "Exit" (which writes the preferences,
// answered No) and started again, it opens where it was moved, every time.
TEST_F(DialogReopenPlace, TheEditorContainerOpensWhereItWasAtTheNextStart) {
  plat::Hwnd container = WindowHandle(kWinTabEditorControl);
  ASSERT_NE(container, nullptr);
  const plat::Rect opened = SettledRect(container);
  const plat::Rect area = plat::VisibleArea(container);
  const int32_t dy = opened.bottom + 16 <= area.bottom ? 16 : -16;
  plat::MoveWindow(container, opened.left + 20, opened.top + dy, opened.Width(), opened.Height());
  const plat::Rect moved = SettledRect(container);
  ASSERT_EQ(moved.top, opened.top + dy) << "the move fits the screen";
  for (int k = 1; k <= 3; ++k) {
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExit));
    plat::PumpMessages();
    Stop();
    ASSERT_NE(Start(), nullptr);
    plat::ClearMessageBoxRecord();
    container = WindowHandle(kWinTabEditorControl);
    ASSERT_NE(container, nullptr);
    const plat::Rect again = SettledRect(container);
    EXPECT_EQ(again.left, moved.left) << "start " << k;
    EXPECT_EQ(again.top, moved.top) << "start " << k;
    EXPECT_EQ(again.Width(), moved.Width()) << "start " << k;
    EXPECT_EQ(again.Height(), moved.Height()) << "start " << k;
  }
}

}  // namespace
}  // namespace kv
