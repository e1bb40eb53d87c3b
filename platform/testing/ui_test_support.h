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
