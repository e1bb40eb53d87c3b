// The started program made ready for a room model's solves as a user makes it: the node limit
// of 1,350 typed into the Preferences window, then the model's menu command that opens its
// windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {

// Call with ASSERT_NO_FATAL_FAILURE. `window` is the view the command must have opened.
inline void OpenRoomModelWindows(int32_t command, int32_t window) {
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
  const plat::Hwnd preferences = WindowHandle(kWinSystemPreferences);
  ASSERT_NE(preferences, nullptr);
  ASSERT_TRUE(plat::TypeText(preferences, kIdFemNodeLimitEdit, "1350"));
  plat::PumpMessages();
  ASSERT_EQ(RoomNodeLimit, 1350);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(window));
  plat::ClearMessageBoxRecord();
}

}  // namespace kv::testing
