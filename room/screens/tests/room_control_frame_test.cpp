// The two finite-element process controls ("FEM Process Control" after "Room/Car FEM 3D",
// "Delaunay FEM Process Control" after "Room/House DEL 3D") as they open, and with the client a
// desktop's taller title bar leaves of their 413-row frame (363 rows under one such desktop, 16
// rows short of the tab control): the tab control whole inside the client, and every control of
// every page, each page shown by choosing its tab, inside the tab control and the client; the
// frame inside the room below the menu bar.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_tab_pages.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"

namespace kv::room_control_frame_test {
namespace {

bool Inside(const plat::Rect& r, const plat::Rect& in) {
  return r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
}

std::string Show(const plat::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// A rectangle of `from`'s client in the client of `to`.
plat::Rect Into(plat::Hwnd from, plat::Hwnd to, const plat::Rect& r) {
  const plat::Point at = plat::ScreenToClient(to, plat::ClientToScreen(from, {r.left, r.top}));
  return {at.x, at.y, at.x + r.Width(), at.y + r.Height()};
}

class RoomControlFrame : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
  }

  // Call with ASSERT_NO_FATAL_FAILURE. Each page of `tabs` chosen in turn: its controls inside
  // the tab control and the container's client. `where` names the case in the failures.
  static void ExpectEveryPageWhole(TabContainerId tabs, plat::Hwnd container,
                                   const std::string& where) {
    const TabContainerDef& def = TabContainer(tabs);
    const plat::Rect client = plat::GetClientRect(container);
    const plat::Hwnd control = TabContainerControl[tabs];
    ASSERT_NE(control, nullptr) << where;
    const plat::Rect tabRect = plat::GetWindowRect(control);
    EXPECT_TRUE(Inside(tabRect, client))
        << where << ": the tab control at " << Show(tabRect) << " in a client of " << client.Width()
        << " x " << client.Height();
    for (size_t i = 0; i < def.pages.size(); ++i) {
      const std::string page = where + ", \"" + def.pages[i].tab + "\"";
      ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, int32_t(i))) << page;
      plat::PumpMessages();
      const plat::Hwnd shown = TabContainerPage[tabs];
      ASSERT_NE(shown, nullptr) << page;
      ASSERT_EQ(plat::GetParent(shown), control) << page;
      const plat::Rect pageClient = plat::GetClientRect(shown);
      int32_t checked = 0;
      for (const plat::ControlDef& c : TabPageTemplate(def.pages[i].page).controls) {
        // A control with an id as it stands; a label (no id) where its template puts it.
        plat::Rect at;
        if (c.id != -1) {
          const plat::Hwnd item = plat::GetDlgItem(shown, c.id);
          ASSERT_NE(item, nullptr) << page << ": control " << c.id;
          at = plat::GetWindowRect(item);
        } else {
          const plat::Rect du = plat::MapDialogRect(shown, {c.x, c.y, c.width, c.height});
          at = {du.left, du.top, du.left + du.right, du.top + du.bottom};
        }
        const std::string what = page + ": \"" + c.text + "\" (" + std::to_string(c.id) + ")";
        EXPECT_TRUE(Inside(at, pageClient)) << what << " at " << Show(at) << " in its page";
        const plat::Rect inTabs = Into(shown, control, at);
        EXPECT_TRUE(Inside(inTabs, plat::GetClientRect(control)))
            << what << " at " << Show(inTabs) << " in the tab control";
        const plat::Rect inClient = Into(shown, container, at);
        EXPECT_TRUE(Inside(inClient, client))
            << what << " at " << Show(inClient) << " in a client of " << client.Height() << " rows";
        ++checked;
      }
      EXPECT_GT(checked, 5) << page;
    }
  }
};

TEST_F(RoomControlFrame, TabControlAndEveryPageWholeInTheClient) {
  const struct {
    int32_t command, view;
    TabContainerId tabs;
  } containers[] = {{cmd::kRoomFem3d, kWinFemFloorPlan, kTabFemControl},
                    {cmd::kRoomDel3d, kWinDelaunayFloorPlan, kTabDelControl}};
  for (const auto& [command, view, tabs] : containers) {
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(command, view));
    const plat::Hwnd container = WindowHandle(TabContainer(tabs).handleId);
    ASSERT_NE(container, nullptr);
    const std::string name = plat::GetWindowText(container);
    ASSERT_NO_FATAL_FAILURE(ExpectEveryPageWhole(tabs, container, name + " as opened"));

    // The frame given the outer size that leaves 363 client rows: it grows to hold the tabs.
    const plat::Rect r = plat::GetWindowRect(container);
    const plat::Rect c = plat::GetClientRect(container);
    plat::MoveWindow(container, r.left, r.top, r.Width(), r.Height() - (c.Height() - 363));
    plat::PumpMessages();
    const plat::Rect tabRect = plat::GetWindowRect(TabContainerControl[tabs]);
    EXPECT_EQ(plat::GetClientRect(container).Height(), tabRect.bottom + 1) << name;
    EXPECT_EQ(plat::GetClientRect(container).Width(), c.Width()) << name;
    EXPECT_TRUE(Inside(plat::GetWindowRect(container), plat::VisibleArea(container)))
        << name << " at " << Show(plat::GetWindowRect(container));
    ASSERT_NO_FATAL_FAILURE(ExpectEveryPageWhole(tabs, container, name + " in 363 rows"));
  }
}

}  // namespace
}  // namespace kv::room_control_frame_test
