// Helpers for tests that drive screens: a fixture base that starts every test
// with empty records of message boxes, file choosers and opened documents, and
// a pump that waits for a condition (timers, posted messages, worker threads).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/filedialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace plat::uitest {

// Empties the records and the queued answers of the previous test.
inline void ResetUiRecords() {
  PumpMessages();
  ClearMessageBoxRecord();
  ClearFileDialogRecord();
  ClearOpenedDocuments();
}

// A window of width x height (frame) where the room below the menu bar holds it; else its frame
// lies inside that room and its client (the frame's border aside) keeps its full size, scrolling
// inside the frame.
inline void ExpectAtSizeOrScrollingInsideTheRoom(Hwnd window, int32_t width, int32_t height) {
  const Rect r = GetWindowRect(window), room = VisibleArea(window);
  if (width <= room.Width() && height <= room.Height()) {
    EXPECT_EQ(r.Width(), width);
    EXPECT_EQ(r.Height(), height);
    return;
  }
  EXPECT_TRUE(r.left >= room.left && r.top >= room.top && r.right <= room.right &&
              r.bottom <= room.bottom)
      << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
  const Rect client = GetClientRect(window);
  EXPECT_GE(client.Width(), width - 8);
  EXPECT_GE(client.Height(), height - 8);
}

// Pumps messages until `done()` holds or `timeoutMs` passed; returns done(). The default
// patience is long: a loaded machine may take seconds over what a quiet one does at once.
template <typename Predicate>
bool PumpUntil(Predicate done, int timeoutMs = 30000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done() && std::chrono::steady_clock::now() < end) {
    PumpMessages();
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetUiRecords(); }
  void TearDown() override { PumpMessages(); }
};

}  // namespace plat::uitest
