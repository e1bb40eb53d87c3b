// The application object: the numeric locale after start-up, the screen
// metrics the start-up's arithmetic needs, and closing a frame, which only
// its procedure may allow.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/ui/window_internal.h"
#include "platform/window.h"

namespace {

using namespace plat;

// The application must already be running when this test starts; it does not start it itself. A
// null locale argument only queries the current setting, so the check leaves the locale as it was.
TEST(App, NumbersUseTheCLocaleAfterStartUp) {
  ASSERT_TRUE(ApplicationStarted());
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_DOUBLE_EQ(std::atof("344.00"), 344.0);
  EXPECT_TRUE(IsTestMode());
}

TEST(App, ScreenMetricsDescribeAUsableScreen) {
  const ScreenMetrics m = GetScreenMetrics();
  EXPECT_GT(m.screenWidth, 0);
  EXPECT_GT(m.screenHeight, 0);
  EXPECT_GT(m.workArea.bottom, 0);
  EXPECT_LE(m.workArea.bottom, m.screenHeight);
  EXPECT_LE(m.workArea.Width(), m.screenWidth);
  // Callers add and subtract these sizes to get from client to outer rectangles, so a zero or an
  // absurdly large one would shift every window computed from them.
  for (int32_t v : {m.frameWidth, m.frameHeight, m.menuHeight, m.captionHeight, m.edgeWidth,
                    m.edgeHeight, m.vScrollWidth, m.hScrollHeight}) {
    EXPECT_GT(v, 0);
    EXPECT_LT(v, 64);
  }
}

// What a child window or a container remembers from its Move and Size messages.
struct Slot {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
Slot g_slot;
// Move carries the client area's origin and Size its extent, so the frame and caption are taken
// off the origin and added to the extent to get the outer rectangle. A child 300 wide reports 300
// - 2 * frameWidth, and adding both borders gives 300 again.
LResult SlotChildProc(Hwnd h, Message m, WParam w, LParam l) {
  const ScreenMetrics metrics = GetScreenMetrics();
  if (m == Msg::Move) {
    g_slot.x = int32_t(LowWord(uintptr_t(l))) - metrics.frameWidth;
    g_slot.y = int32_t(HighWord(uintptr_t(l))) - metrics.captionHeight - metrics.frameHeight;
  }
  if (m == Msg::Size) {
    g_slot.width = int32_t(LowWord(uintptr_t(l))) + 2 * metrics.frameWidth;
    g_slot.height =
        int32_t(HighWord(uintptr_t(l))) + metrics.captionHeight + 2 * metrics.frameHeight;
  }
  return DefWindowProc(h, m, w, l);
}
// Written only by ContainerProc; the test presets it to a value no position here produces, to tell
// whether a Move arrived.
Point g_containerAt;
// Same arithmetic as SlotChildProc, but a dialog's border is the edge width plus one pixel instead
// of the frame width.
LResult ContainerProc(Hwnd, Message m, WParam, LParam l) {
  const ScreenMetrics metrics = GetScreenMetrics();
  if (m == Msg::Move) {
    g_containerAt.x = int32_t(LowWord(uintptr_t(l))) - metrics.edgeWidth - 1;
    g_containerAt.y =
        int32_t(HighWord(uintptr_t(l))) - metrics.captionHeight - metrics.edgeHeight - 1;
  }
  return 0;
}
LResult PlainFrameProc(Hwnd h, Message m, WParam w, LParam l) {
  return DefWindowProc(h, m, w, l);
}

TEST(App, RememberedRectanglesComeBackExactly) {
  RegisterClass({"SlotFrame", PlainFrameProc, 0, 0, Rgb(158, 194, 216)});
  RegisterClass({"SlotChild", SlotChildProc, kClassRedrawOnSize, 2, Rgb(158, 194, 216)});
  Hwnd frame =
      CreateWindow("SlotFrame", "Frame", kStyleFrame | kStyleVisible, 0, 0, 1000, 700, nullptr);
  ASSERT_NE(frame, nullptr);
  // An MDI child: created at a slot, its Move and Size give the same slot back.
  const Rect cases[] = {{30, 40, 330, 240}, {0, 0, 833, 289}, {120, 7, 525, 552}};
  for (const Rect& r : cases) {
    // Cleared for each case so that values left by the previous child cannot satisfy the checks.
    // They are read right after creation with no pumping, so Move and Size must arrive inside
    // CreateMdiChild.
    g_slot = {};
    Hwnd child =
        CreateMdiChild(GetMdiClient(frame), "SlotChild", "c", r.left, r.top, r.Width(), r.Height());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(g_slot.x, r.left);
    EXPECT_EQ(g_slot.y, r.top);
    EXPECT_EQ(g_slot.width, r.Width());
    EXPECT_EQ(g_slot.height, r.Height());
    DestroyWindow(child);
  }
  // A container dialog: moved to a position, its Move gives the same position.
  const DialogTemplate tmpl{"Box", "Box", 0, 0, 200, 100, "", 8, kDlgSysMenu, {}};
  g_containerAt = {-999, -999};
  Hwnd dialog = CreateDialog(tmpl, frame, ContainerProc);
  ASSERT_NE(dialog, nullptr);
  // Delivers anything still queued from the creation, so that a late Move would show up in the
  // next check.
  PumpMessages();
  EXPECT_EQ(g_containerAt.x, -999) << "the place of creation overwrote the remembered one";
  for (const Point p : {Point{100, 120}, Point{0, 0}, Point{420, 20}}) {  // on the screen
    MoveWindow(dialog, p.x, p.y, 375, 580);
    EXPECT_EQ(g_containerAt.x, p.x);
    EXPECT_EQ(g_containerAt.y, p.y);
  }
  DestroyWindow(frame);
  QCoreApplication::processEvents();
}

int g_closeAsked = 0;
bool g_allowClose = false;
// Returning 0 without calling DefWindowProc vetoes the close; passing Close on lets the default
// handling destroy the window.
LResult ClosingFrameProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::Close) {
    ++g_closeAsked;
    if (!g_allowClose) return 0;  // the user answered No: keep running
  }
  return DefWindowProc(h, m, w, l);
}

TEST(App, ClosingTheFrameAsksItsProcedureFirst) {
  RegisterClass({"ClosingFrame", ClosingFrameProc, 0, 0, Rgb(158, 194, 216)});
  Hwnd frame = CreateWindow("ClosingFrame", "Kelvanora V31.0", kStyleFrame | kStyleVisible, 0, 0,
                            640, 480, nullptr);
  ASSERT_NE(frame, nullptr);
  QWidget* window = ui::Lookup(frame)->outer;
  g_closeAsked = 0;
  g_allowClose = false;
  window->close();  // the title bar's close button
  EXPECT_EQ(g_closeAsked, 1);
  // A refused close must neither destroy nor hide the frame; Qt hides a widget whose close event
  // is accepted, hence both checks.
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_TRUE(IsWindowVisible(frame));
  g_allowClose = true;
  window->close();
  // One more request, not two: destroying the frame must not ask the procedure again.
  EXPECT_EQ(g_closeAsked, 2);
  EXPECT_FALSE(IsWindow(frame));
  QCoreApplication::processEvents();
}

}  // namespace
