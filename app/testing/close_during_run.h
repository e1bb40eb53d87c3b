// The program's close arriving while a computation pumps the queue: the frame's close is posted
// (as the window manager's close button sends it) and answered "Yes", then the computation is
// started. The close must not act inside the computation: the computation stops and joins its
// workers, returns without a message, and only then does the close come again, ask the exit
// question and tear the program down.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/shutdown.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "shell/frame.h"

namespace kv::testing {

// Runs `start` (which returns once the computation it starts has ended) with the close waiting
// in the queue, and checks the order above.
template <typename Start>
void ExpectCloseStopsTheRunFirst(Start start) {
  ASSERT_NE(FrameWindow, nullptr);
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::PostMessage(FrameWindow, plat::Msg::Close);
  start();
  EXPECT_FALSE(plat::ComputationRunning());
  EXPECT_FALSE(TeardownDone()) << "the teardown ran inside the computation";
  for (const plat::ShownMessageBox& box : plat::ShownMessageBoxes())
    ADD_FAILURE() << "shown inside the computation: " << box.text;
  plat::PumpMessages();  // the close, posted again once the computation had ended
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, std::string(kExitQuestion));
  EXPECT_TRUE(TeardownDone());
}

// Runs `start` with a frame menu command waiting in the queue that would close the screen the
// computation belongs to (another workspace's command). Inside the computation the frame drops
// it: the screen the computation works in still exists when the computation returns.
template <typename Start>
void ExpectMenuCommandsDroppedDuringTheRun(int32_t command, plat::Hwnd screen, Start start) {
  ASSERT_NE(FrameWindow, nullptr);
  ASSERT_TRUE(plat::IsWindow(screen));
  plat::PostMessage(FrameWindow, plat::Msg::Command, plat::WParam(command));
  start();
  EXPECT_FALSE(plat::ComputationRunning());
  EXPECT_TRUE(plat::IsWindow(screen)) << "command " << command << " ran inside the computation";
  plat::PumpMessages();  // dropped, not held back: nothing arrives afterwards
  EXPECT_TRUE(plat::IsWindow(screen)) << "command " << command << " was held back, not dropped";
}

}  // namespace kv::testing
