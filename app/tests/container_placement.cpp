// Where the menu commands put their control dialogs: the outer top-left corner at the
// remembered place when the dialog lies on the screen there, clear of the frame's menu bar;
// moved no more than brings it onto the screen otherwise; and reported back as the place it
// has, so that a reopened dialog comes back where it was. Offscreen the screen is 800 x 600
// and a window has no decorations; on a desktop (QT_QPA_PLATFORM=xcb under a window manager)
// the same checks hold with the desktop's title bars and borders.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/commands.h"
#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kMeasurementEntry = 35;  // "TAB_MLS_Control", 300 x 800
constexpr int32_t kSystemPlotEntry = 24;   // "TAB_CAD_Control", system variant, 375 x 408

bool OnDesktop() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform != nullptr && std::strcmp(platform, "offscreen") != 0;
}

// The outer rectangle once the desktop has put its frame around the window (at most a
// second); offscreen at once.
plat::Rect FramedRect(plat::Hwnd window) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    plat::PumpMessages();
    const plat::Rect outer = plat::GetWindowRect(window);
    const plat::Point client = plat::ClientToScreen(window, {0, 0});
    const bool framed = client.y > outer.top;
    if (framed || !OnDesktop() || std::chrono::steady_clock::now() > deadline) return outer;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class ContainerPlacement : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
  }
};

// Each case opens a container through its menu command from the remembered place given.
// `menuBar` is the row below the frame's menu bar, `right` the screen's right edge.
TEST_F(ContainerPlacement, AControlDialogSitsAtItsEntryWhereItFitsAndComesOnScreenOtherwise) {
  ASSERT_EQ(WindowGeometryTable[kMeasurementEntry].x, 700);  // the default place
  ASSERT_EQ(WindowGeometryTable[kMeasurementEntry].y, 50);
  const int32_t menuBar = plat::ClientToScreen(FrameWindow, {0, 0}).y;
  const plat::Rect work = plat::GetScreenMetrics().workArea;
  const int32_t right = work.right;
  ASSERT_LT(menuBar, 50);
  struct Case {
    int32_t command, handle, entry;
    int32_t x, y;           // the remembered place
    int32_t width, height;  // the container's fixed size
    int32_t left, top;      // where it opens (and what it remembers then)
    const char* what;
  };
  const Case cases[] = {
      // 800 rows never fit the test screen: the control scrolls in a frame at the top of the
      // room below the menu bar, 314 columns wide (300 and the scroll bar's 14); at 700 two
      // thirds of it would lie past the right edge.
      {cmd::kMeasurementSystems, kWinTabMlsControl, kMeasurementEntry, 700, 50, 314, 800,
       right - 314, menuBar, "the default place, past the right edge"},
      {cmd::kMeasurementSystems, kWinTabMlsControl, kMeasurementEntry, 120, 30, 314, 800, 120,
       menuBar, "on the screen below the menu bar: its column kept"},
      {cmd::kSystemFrequencyTimeDomain, kWinSystemPlotControl, kSystemPlotEntry, 100, 0, 375, 408,
       100, menuBar, "over the menu bar"},
      {cmd::kSystemFrequencyTimeDomain, kWinSystemPlotControl, kSystemPlotEntry, 60, 120, 375, 408,
       60, 120, "fits: kept"},
  };
  for (const Case& c : cases) {
    WindowGeometryTable[c.entry].x = c.x;
    WindowGeometryTable[c.entry].y = c.y;
    RunFrameCommand(FrameWindow, c.command);
    plat::Hwnd container = WindowHandle(c.handle);
    ASSERT_NE(container, nullptr) << c.what;
    // The outer corner, not the client area, goes to the place.
    const plat::Rect outer = FramedRect(container);
    EXPECT_EQ(outer.left, c.left) << c.what;
    EXPECT_EQ(outer.top, c.top) << c.what;
    EXPECT_EQ(outer.Width(), c.width) << c.what;
    EXPECT_GE(outer.top, menuBar) << c.what << ": covers the menu bar down to row " << menuBar;
    // What the dialog reports of its place is the place it has.
    EXPECT_EQ(WindowGeometryTable[c.entry].x, c.left) << c.what;
    EXPECT_EQ(WindowGeometryTable[c.entry].y, c.top) << c.what;

    // Closed and opened again, it comes back to the same corner.
    plat::DestroyWindow(container);
    WindowHandleTable[c.handle] = nullptr;
    RunFrameCommand(FrameWindow, c.command);
    container = WindowHandle(c.handle);
    ASSERT_NE(container, nullptr) << c.what;
    const plat::Rect again = FramedRect(container);
    EXPECT_EQ(again.left, outer.left) << c.what;
    EXPECT_EQ(again.top, outer.top) << c.what;
    plat::DestroyWindow(container);
    WindowHandleTable[c.handle] = nullptr;
  }
}

}  // namespace
}  // namespace kv
