// Helpers for tests that drive screens: a fixture base that starts every test
// with empty records of message boxes, file choosers and opened documents, and
// a pump that waits for a condition (timers, posted messages, worker threads).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls.h"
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

// The texts of the message boxes shown since the record was last cleared, in order; the record
// is cleared, so that the next call gives only what is shown after this one.
inline std::vector<std::string> TakeShownMessageTexts() {
  std::vector<std::string> texts = ShownMessageTexts();
  ClearMessageBoxRecord();
  return texts;
}

// What a dialog does with `typed` in its edit `edit`: typed key by key over the edit's text and
// left with the Tab key, then typed again and the dialog's `command` pressed. The texts of the
// message boxes shown by each step (those shown before the first are counted with it; the record
// is cleared after each) and what the edit shows after it.
struct TypedLeftAndCommanded {
  std::vector<std::string> saidOnLeaving, saidOnCommand;
  std::string afterLeaving, afterCommand;
};
inline TypedLeftAndCommanded TypeLeaveThenCommand(Hwnd dialog, int32_t edit,
                                                  const std::string& typed, int32_t command) {
  TypedLeftAndCommanded r;
  EXPECT_TRUE(ReplaceText(dialog, edit, typed)) << edit;
  EXPECT_TRUE(PressKey(Key::Tab));
  r.saidOnLeaving = TakeShownMessageTexts();
  r.afterLeaving = GetDlgItemText(dialog, edit);
  EXPECT_TRUE(ReplaceText(dialog, edit, typed)) << edit;
  PressButton(dialog, command);
  r.saidOnCommand = TakeShownMessageTexts();
  r.afterCommand = GetDlgItemText(dialog, edit);
  return r;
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
