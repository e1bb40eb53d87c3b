// What the room pages' tests do alike: a sweep started from its page's button and stopped with
// "Abort" while the worker is held at one point, and "Print" with the right-click copy.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>

#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/print.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "resources/dialog_enterscales.h"
#include "room/fem/room_sweep.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"

namespace kv::room_page_testing {

// Page `tab` of the tab container `tabs` picked as a click on its tab picks it: `*page` is the
// page now shown, of window class `className` (unchecked where null), and the message record is
// cleared. Call with ASSERT_NO_FATAL_FAILURE where the test needs the page.
inline void PickTabPage(TabContainerId tabs, int32_t tab, const char* className,
                        plat::Hwnd* page) {
  const plat::Hwnd container = WindowHandleTable[TabContainer(tabs).handleId];
  ASSERT_NE(container, nullptr);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
  *page = CurrentTabPage;
  if (className != nullptr) {
    ASSERT_EQ(plat::GetClassName(*page), className);
  }
  plat::ClearMessageBoxRecord();
}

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

// Each list box `ids` of `page` shows whole rows: with its first row picked and shown at the
// top, the highlight read down the list's left inner column gives the row's height in pixels;
// the pixels between the list's one-pixel frame lines hold a whole number of rows (one pixel to
// spare), none cut at the bottom. The pick the list had is put back.
inline void ExpectListsShowWholeRows(plat::Hwnd page, std::initializer_list<int32_t> ids,
                                     const std::string& where) {
  for (const int32_t id : ids) {
    const plat::Hwnd list = plat::GetDlgItem(page, id);
    ASSERT_NE(list, nullptr) << where << " " << id;
    ASSERT_GT(plat::ListGetCount(page, id), 1) << where << " " << id;
    const int32_t picked = plat::ListGetCurSel(page, id);
    plat::ListSetCurSel(page, id, 0);
    plat::ListSetTopIndex(page, id, 0);
    plat::PumpMessages();
    const plat::Image image = plat::CaptureClientArea(list);
    const plat::Colour frame = image.Pixel(1, 0), highlight = image.Pixel(1, 1);
    ASSERT_NE(highlight, frame) << where << " " << id;
    ASSERT_EQ(image.Pixel(1, image.Height() - 1), frame) << where << " " << id;
    int32_t row = 0;
    while (1 + row < image.Height() - 1 && image.Pixel(1, 1 + row) == highlight) ++row;
    const int32_t inside = image.Height() - 2;
    ASSERT_GT(row, 5) << where << " " << id;
    ASSERT_LT(row, inside) << where << " " << id;
    EXPECT_LE(inside % row, 1) << where << " list " << id << ": " << inside << " pixels hold "
                               << inside / row << " rows of " << row << " and " << inside % row
                               << " pixels of the next";
    plat::ListSetCurSel(page, id, picked);
  }
}

}  // namespace kv::room_page_testing
