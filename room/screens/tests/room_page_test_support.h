// What the room pages' tests do alike: a sweep started from its page's button and stopped with
// "Abort" while the worker is held at one point, and "Print" with the right-click copy.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/print.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "resources/dialog_enterscales.h"
#include "room/fem/room_sweep.h"

namespace kv::room_page_testing {

// Call with ASSERT_NO_FATAL_FAILURE. `calculate` pressed; while the worker is held after point
// `held` the page's `calculate` is disabled and `abort` enabled, `curve` (pre-filled by the
// caller) gets points up to `held` and `whileHeld` runs; then `abort` is pressed and the worker
// joined.
inline void SweepAbortedAtPoint(plat::Hwnd page, int32_t calculate, int32_t abort,
                                const float* curve, float untouched, int32_t held,
                                const std::function<void()>& whileHeld = {}) {
  std::mutex m;
  std::condition_variable cv;
  bool released = false;
  RoomSweepPointHook = [&](int32_t b) {
    if (b != held) return;
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return released; });
  };
  const auto release = [&] {
    {
      std::lock_guard<std::mutex> lock(m);
      released = true;
    }
    cv.notify_all();
  };
  if (!plat::PressButton(page, calculate) || !RoomSweepActive()) {
    release();
    RoomSweepPointHook = nullptr;
    FAIL() << "the sweep did not start";
  }
  EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(page, calculate)));
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, abort)));
  const bool reached =
      plat::uitest::PumpUntil([&] { return curve[held] != untouched; }, 60000);
  if (reached && whileHeld) whileHeld();
  const bool pressed = plat::PressButton(page, abort);
  release();
  const bool joined = plat::uitest::PumpUntil([] { return !RoomSweepActive(); }, 60000);
  RoomSweepPointHook = nullptr;
  ASSERT_TRUE(reached);
  ASSERT_TRUE(pressed);
  ASSERT_TRUE(joined);
  EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, calculate)));
}

// "Print" answered in "Printout Control" and the print set-up gives a one-page PDF at `pdf`;
// a right click on the page puts the screen on the clipboard.
inline void ExpectPrintsOnePageAndCopies(plat::Hwnd page, int32_t print, const std::string& pdf) {
  plat::SetPrintOutputFile(pdf);
  plat::ClearPrintSetupRecord();
  plat::QueueDialogAction([](plat::Hwnd s) { plat::PressButton(s, kScalesDone); });
  plat::QueuePrintSetupAnswer(true);
  EXPECT_TRUE(plat::PressButton(page, print));
  EXPECT_EQ(plat::CountPdfPages(pdf), 1);
  plat::SetPrintOutputFile("");
  plat::ClearPrintSetupRecord();
  ASSERT_TRUE(plat::CopyImageToClipboard(plat::Image(1, 1)));
  plat::SendMessage(page, plat::Msg::RButtonDown, plat::kMouseRight, plat::MakeLParam(20, 20));
  EXPECT_GT(plat::ClipboardImage().Width(), 1);
}

}  // namespace kv::room_page_testing
