// Progress bars: the defaults of a new bar, positions held inside the range, the step and
// the wrap of a step past either end, for a bar of a template and for one created at run
// time on a window (as the serial transfers put theirs on the frame).
#include <gtest/gtest.h>

#include <QProgressBar>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/ui/window_internal.h"
#include "platform/window.h"

namespace {

using namespace plat;

// Each test gets its own dialog, built from a template that holds one progress bar, and drives the
// bar through the Progress calls, which name it by dialog and control id. Results are read back
// through the same calls, and in places from the Qt widget behind the handle, so both the stored
// state and the display are checked.
constexpr int32_t kProgressBar = 301;
constexpr int32_t kRunTimeBar = 302;

const ControlDef kProgressControls[] = {
    {ControlKind::ProgressBar, kProgressBar, "", 4, 4, 120, 10, 0},
    {ControlKind::Button, kIdCancel, "Cancel", 4, 20, 40, 14, 0},
};
const DialogTemplate kProgressTemplate{"ProgressTest", "Progress", 10, 10, 140, 40, "", 8,
                               kDlgSysMenu,    kProgressControls};

LResult Proc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::InitDialog) return 1;
  return DefWindowProc(h, m, w, l);
}

// The dialog is rebuilt for every test, so a range, step or position set in one cannot reach the
// next.
class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg_ = CreateDialog(kProgressTemplate, nullptr, Proc);
    ASSERT_NE(dlg_, nullptr);
  }
  void TearDown() override { DestroyWindow(dlg_); }
  Hwnd dlg_ = nullptr;
};

TEST_F(Progress, NewBarStartsAtZeroOfHundredWithStepTen) {
  EXPECT_EQ(ProgressGetPos(dlg_, kProgressBar), 0);
  EXPECT_EQ(ProgressGetStep(dlg_, kProgressBar), 10);
  // The step returns the old position, so the new one has to be read separately.
  EXPECT_EQ(ProgressStepIt(dlg_, kProgressBar), 0) << "the position before the step";
  EXPECT_EQ(ProgressGetPos(dlg_, kProgressBar), 10);
  auto* bar = static_cast<QProgressBar*>(ui::Lookup(GetDlgItem(dlg_, kProgressBar))->outer.data());
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 10) << "what the user sees";
}

// Steps from a start position; the expected positions are counted by hand.
TEST_F(Progress, StepsAndTheirWrapAtBothEnds) {
  struct Case {
    const char* name;
    int32_t minimum, maximum, start, step, steps, position;
  };
  // A step landing exactly on an end stays there; one going past it carries the excess over from
  // the other end. So 36 + 7 = 43 is 3 past 40 and gives 20 + 3 = 23, while 3 - 5 = -2 gives 100 -
  // 2 = 98.
  const Case cases[] = {
      {"twelve steps of 8 stay below 100", 0, 100, 0, 8, 12, 96},
      {"twenty steps of 5 end exactly at the maximum", 0, 100, 0, 5, 20, 100},
      {"a 21st step of 5 starts over at 5", 0, 100, 0, 5, 21, 5},
      {"13 steps of 8 pass 100 by 4", 0, 100, 0, 8, 13, 4},
      {"a range 20..40 wraps to 20 plus what passed", 20, 40, 36, 7, 1, 23},
      {"a negative step wraps from the maximum", 0, 100, 3, -5, 1, 98},
      {"a step of 0 stays", 0, 100, 42, 0, 3, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one bar, so the range must come first: a start of 3 set while 20..40 still
    // held would be moved to 20.
    ProgressSetRange(dlg_, kProgressBar, c.minimum, c.maximum);
    ProgressSetPos(dlg_, kProgressBar, c.start);
    ProgressSetStep(dlg_, kProgressBar, c.step);
    EXPECT_EQ(ProgressGetStep(dlg_, kProgressBar), c.step);
    for (int32_t k = 0; k < c.steps; ++k) ProgressStepIt(dlg_, kProgressBar);
    EXPECT_EQ(ProgressGetPos(dlg_, kProgressBar), c.position);
  }
}

TEST_F(Progress, PositionsSetAreHeldInsideTheRange) {
  ProgressSetRange(dlg_, kProgressBar, 10, 50);
  ProgressSetPos(dlg_, kProgressBar, 70);
  EXPECT_EQ(ProgressGetPos(dlg_, kProgressBar), 50);
  ProgressSetPos(dlg_, kProgressBar, -3);
  EXPECT_EQ(ProgressGetPos(dlg_, kProgressBar), 10);
}

TEST_F(Progress, BarCreatedAtRunTimeStepsAndGoesAway) {
  const Hwnd bar =
      CreateControl(dlg_, ControlKind::ProgressBar, kRunTimeBar, "", Rect{30, 8, 190, 28});
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetDlgItem(dlg_, kRunTimeBar), bar);
  const QWidget* widget = ui::Lookup(bar)->outer.data();
  // Rect holds exclusive edges but QRect takes a size: 190 - 30 = 160 wide, 28 - 8 = 20 high.
  EXPECT_EQ(widget->geometry(), QRect(30, 8, 160, 20));
  ProgressSetStep(dlg_, kRunTimeBar, 5);
  ProgressStepIt(dlg_, kRunTimeBar);
  ProgressStepIt(dlg_, kRunTimeBar);
  // Two steps of 5 from 0; the default step of 10 would have given 20.
  EXPECT_EQ(ProgressGetPos(dlg_, kRunTimeBar), 10);
  DestroyWindow(bar);
  EXPECT_EQ(GetDlgItem(dlg_, kRunTimeBar), nullptr);
  // A bar standing at 0 would return 0 too, so the null handle above is what proves it gone.
  EXPECT_EQ(ProgressStepIt(dlg_, kRunTimeBar), 0) << "a missing bar is no crash";
}

}  // namespace
