// The program at rest wakes for nothing but a text caret's blink: with the Driver Parameter
// Editor open (as the program starts), and with the measurement screen open beside it, no
// window of the program runs a timer, no paint message comes, and what Qt itself paints is the
// caret's few pixels, never a window.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/startup_fixture.h"
#include "platform/menu.h"
#include "platform/wake_watch.h"
#include "resources/command_ids.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

// A caret blinks by a timer of its edit's line control, and repaints its own bar. Qt's pixmap
// cache ages its entries by a timer of its own, which stops once the cache has nothing to age
// (it runs after screens that drew into it, as earlier tests of a program do). Qt's font cache
// does the same, every 10 s at first, once the font engines its process has made pass what it
// keeps: the tests run in one process add theirs up, whichever ran before.
bool IsCaretTimer(const std::string& owner) {
  return owner.rfind("QWidgetLineControl", 0) == 0 || owner == "QPMCache" ||
         owner == "QFontCache";
}
// The largest region a caret's blink repaints: the bar and the pixel round it, in the edit and
// beneath it in the window that holds the edit.
constexpr int32_t kCaretPaintPixels = 8 * 40;
// A screen's opening settles in a few dozen turns of the loop; a timer that fires at once, or a
// paint that invalidates its own window, never does.
constexpr int32_t kMaxSettleTurns = 10000;

class IdleProgram : public testing::StartedProgram {
 protected:
  // Lets a screen's opening run out: its posted work, the windows' first paints and what they
  // post in turn, until a turn of the loop handles nothing. What wakes the loop after that is
  // the program's own doing, however long the opening took.
  static void Settle(const std::string& where) {
    EXPECT_GT(plat::DrainPending(kMaxSettleTurns), 0)
        << where << ": something handled on every one of " << kMaxSettleTurns << " turns";
  }
  static void ExpectAtRest(const std::string& where) {
    Settle(where);
    for (const plat::RunningTimer& t : plat::RunningTimers())
      EXPECT_TRUE(IsCaretTimer(t.owner))
          << where << ": " << t.owner << " every " << t.intervalMs << " ms";
    const plat::WakeRecord r = plat::WatchIdle(1500);
    EXPECT_EQ(r.paintMessages, 0) << where;
    EXPECT_EQ(r.timerMessages, 0) << where;
    for (const plat::Wake& w : r.wakes) {
      if (w.timers > 0) {
        EXPECT_TRUE(IsCaretTimer(w.receiver))
            << where << ": " << w.timers << " timer events of " << w.receiver;
      }
      EXPECT_LE(w.largestPaint, kCaretPaintPixels)
          << where << ": " << w.paints << " paints of " << w.receiver << ", the largest "
          << w.largestPaint << " px";
    }
  }
};

TEST_F(IdleProgram, AtRestOnlyACaretBlinks) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(IsOpen(kWinTabEditorControl));
  ExpectAtRest("Driver Parameter Editor");

  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
  ASSERT_TRUE(IsOpen(kWinTabMlsControl));
  ExpectAtRest("Driver Parameter Editor and the measurement screen");
}

}  // namespace
}  // namespace kv
