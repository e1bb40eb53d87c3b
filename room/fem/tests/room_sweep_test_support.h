// What the sweep tests of both room models share: a worker held at a known point, a stand-in
// for the "Fr/Response" page with some of its controls, and a level looked for on its plot.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "room/fem/room_sweep.h"
#include "shell/window_handles.h"

namespace kv::room_sweep_test {

// The response plot `image` shows the curves' blue pen at column `x` within 2 pixels of row `y`
// (the row of the level a closed form gives at `hz`; the pen is 2 pixels wide).
inline void ExpectCurvePenNear(const plat::Image& image, int32_t x, double y, double hz) {
  bool found = false;
  for (int dy = -2; dy <= 2 && !found; ++dy)
    found = image.Pixel(x, int32_t(y) + dy) == plat::Rgb(0, 0, 192);
  EXPECT_TRUE(found) << hz << " Hz at " << x << "," << y;
}

// Holds the sweep's worker once point `point` is in the mailbox, until Release: the test acts
// while the worker stands at a known point.
class HeldSweep {
 public:
  explicit HeldSweep(int32_t point) {
    RoomSweepPointHook = [this, point](int32_t b) {
      if (b != point) return;
      std::unique_lock<std::mutex> lock(mutex_);
      held_ = true;
      cv_.notify_all();
      cv_.wait(lock, [this] { return released_; });
    };
  }
  ~HeldSweep() {
    Release();
    RoomSweepPointHook = nullptr;
  }
  bool Held() {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
  }
  void WaitHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return held_; });
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool held_ = false;
  bool released_ = false;
};

// A page with some of the "Fr/Response" page's controls: "Calculate Frequency Response"
// (2575), a speaker edit (2513), the radio `radioId` and "Abort" (`abortId`).
inline plat::Hwnd MakeResponsePageStub(plat::Hwnd owner, int32_t radioId, const char* radioText,
                                       int32_t abortId) {
  const plat::ControlDef controls[] = {
      {plat::ControlKind::Button, 2575, "Calculate Frequency Response", 4, 4, 100, 12},
      {plat::ControlKind::Edit, 2513, "", 4, 20, 40, 12},
      {plat::ControlKind::RadioButton, radioId, radioText, 4, 36, 60, 12},
      {plat::ControlKind::Button, abortId, "Abort", 4, 52, 40, 12}};
  plat::DialogTemplate page;
  page.width = 156;
  page.height = 185;
  page.style = plat::kDlgChild;
  page.controls = controls;
  return plat::CreateDialog(page, owner,
                            [](plat::Hwnd, plat::Message m, plat::WParam, plat::LParam)
                                -> plat::LResult { return m == plat::Msg::InitDialog ? 1 : 0; });
}

}  // namespace kv::room_sweep_test
