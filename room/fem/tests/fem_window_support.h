// The brick model's windows as "Room/Car FEM 3D" opens them, and a window sized to a client
// area of a chosen size, so that the test can work out every pixel by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "app/testing/startup_fixture.h"
#include "enclosure/solver/enclosure_services.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "room/fem/fem_solid_views.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::fem_test {

// Moves the window to the top-left corner with a client area of width x height.
inline void SizeClientArea(plat::Hwnd w, int32_t width, int32_t height) {
  const plat::Rect outer = plat::GetWindowRect(w);
  const plat::Rect client = plat::GetClientRect(w);
  plat::MoveWindow(w, 0, 0, width + outer.Width() - client.right,
                   height + outer.Height() - client.bottom);
  plat::UpdateWindow(w);
}

// The brick model's page of tab `tab` shown in its container; the page.
inline plat::Hwnd SelectFemPage(int32_t tab) {
  const plat::Hwnd container = WindowHandleTable[TabContainer(kTabFemControl).handleId];
  EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
  return CurrentTabPage;
}

// The program started and "Room/Car FEM 3D" chosen; the settings tests change are put back.
class FemWorkspaceOpened : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomFem3d));
    SelectedFemMode = 0;
  }
  void TearDown() override {
    SelectedFemMode = 0;
    FemSourceMode[0] = 0;
    RoomNodeLimit = 100;
    StartedProgram::TearDown();
  }
};

}  // namespace kv::fem_test
