// Where the menu commands put their control dialogs: the outer top-left corner at the
// remembered place, clear of the frame's menu bar, and reported back unchanged, so that a
// reopened dialog comes back where it was. Offscreen a window has no decorations; on a
// desktop (QT_QPA_PLATFORM=xcb under a window manager) the same checks hold with the
// desktop's title bars and borders.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/commands.h"
#include "app/testing/startup_fixture.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kMeasurementEntry = 35;  // "TAB_MLS_Control", 300 x 800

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

TEST_F(ContainerPlacement, TheMeasurementControlSitsAtItsEntryBelowTheMenuBar) {
  const WindowRect entry = WindowGeometryTable[kMeasurementEntry];
  ASSERT_EQ(entry.x, 700);  // the default place
  ASSERT_EQ(entry.y, 50);
  RunFrameCommand(FrameWindow, cmd::kMeasurementSystems);
  plat::Hwnd container = WindowHandle(kWinTabMlsControl);
  ASSERT_NE(container, nullptr);

  // The outer corner, not the client area, goes to the remembered place.
  const plat::Rect outer = FramedRect(container);
  const plat::Point frameOrigin = plat::ClientToScreen(FrameWindow, {0, 0});
  EXPECT_EQ(outer.left, entry.x);
  EXPECT_EQ(outer.top, entry.y);
  // The frame's client area starts below its menu bar: the dialog leaves the bar free.
  EXPECT_GE(outer.top, frameOrigin.y) << "covers the menu bar down to row " << frameOrigin.y;
  // What the dialog reports of its place is the place it was given.
  EXPECT_EQ(WindowGeometryTable[kMeasurementEntry].x, entry.x);
  EXPECT_EQ(WindowGeometryTable[kMeasurementEntry].y, entry.y);

  // Closed and opened again, it comes back to the same corner.
  plat::DestroyWindow(container);
  WindowHandleTable[kWinTabMlsControl] = nullptr;
  RunFrameCommand(FrameWindow, cmd::kMeasurementSystems);
  container = WindowHandle(kWinTabMlsControl);
  ASSERT_NE(container, nullptr);
  const plat::Rect again = FramedRect(container);
  EXPECT_EQ(again.left, outer.left);
  EXPECT_EQ(again.top, outer.top);
}

}  // namespace
}  // namespace kv
