// Clipboard copies: the whole window at the usable extents with "Screen
// Copied" only when the picture arrived, and the dragged rectangle, exactly
// that rectangle whichever way it was dragged; the selection rectangle that
// two inversions undo.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"

namespace kv {
namespace {

// The tests paint a known picture in a real window, send it to the clipboard through the two copy
// routines, and read single pixels back to prove size, position and orientation. The fixture makes
// and paints the window before a test body runs, and puts back the global extents and the
// clipboard writer afterwards. Failures are forced either by a writer that refuses the picture or
// by a zero extent, and are recognised by the beep count and the record of shown message boxes.
constexpr plat::Colour kClipboardWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kClipboardRed = plat::Rgb(200, 0, 0);
constexpr plat::Colour kBlue = plat::Rgb(0, 0, 200);

// A window that paints a red block at (10, 10)-(50, 30) and a blue one at
// (60, 40)-(100, 70) on white.
plat::LResult ClipboardPictureProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    plat::Dc* dc = plat::BeginPaint(window);
    if (dc != nullptr) {
      dc->FillRect(plat::GetClientRect(window), plat::SolidBrush(kClipboardWhite));
      // Right and bottom edges are exclusive: the last red pixel is (49, 29) and the last blue one
      // (99, 69). The pixel checks below depend on this.
      dc->FillRect({10, 10, 50, 30}, plat::SolidBrush(kClipboardRed));
      dc->FillRect({60, 40, 100, 70}, plat::SolidBrush(kBlue));
    }
    // Called even when BeginPaint gave no context, so the paint cycle is closed either way.
    plat::EndPaint(window);
    return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// Takes the place of the clipboard writer and refuses the picture, which separates "picture made"
// from "picture delivered".
bool FailingWriter(const plat::Image&) {
  return false;
}

class ScreenCopyTest : public plat::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(plat::RegisterClass({"KvScreenCopyPicture", ClipboardPictureProc}));
    window_ = plat::CreateWindow("KvScreenCopyPicture", "Picture", plat::kStyleVisible, 40, 40, 160,
                                 100, nullptr);
    ASSERT_NE(window_, nullptr);
    // Marks the client area dirty and paints at once, so the blocks are there before the test body
    // copies them.
    plat::InvalidateWindow(window_, true);
    plat::UpdateWindow(window_);
    // The tests overwrite these globals, so the values found here are kept for TearDown.
    savedWidth_ = UsableWidth;
    savedHeight_ = UsableHeight;
    SelectedAreaArmed = 0;
  }
  void TearDown() override {
    // The writer is a global hook; left in place, a failing one would reach the tests that follow.
    SetClipboardWriterForTest(nullptr);
    UsableWidth = savedWidth_;
    UsableHeight = savedHeight_;
    plat::DestroyWindow(window_);
    UiTest::TearDown();
  }

  plat::Hwnd window_ = nullptr;
  int32_t savedWidth_ = 0;
  int32_t savedHeight_ = 0;
};

TEST_F(ScreenCopyTest, WholeWindowAtTheUsableExtentsIsConfirmed) {
  // Larger than the 160 x 100 window on purpose: the size of the copy must come from the usable
  // extents, not from the window.
  UsableWidth = 300;
  UsableHeight = 200;
  EXPECT_EQ(CopyScreenToClipboard(window_), 0);
  const plat::Image copied = plat::ClipboardImage();
  ASSERT_FALSE(copied.IsNull());
  EXPECT_EQ(copied.Width(), 300);
  EXPECT_EQ(copied.Height(), 200);
  EXPECT_EQ(copied.Pixel(10, 10), kClipboardRed);
  EXPECT_EQ(copied.Pixel(99, 69), kBlue);
  EXPECT_EQ(copied.Pixel(5, 5), kClipboardWhite);
  // Asserted rather than expected, because the next line indexes the first box.
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
  EXPECT_EQ(box.text, "Screen Copied");
  EXPECT_EQ(box.title, "Kelvanora Message");
  EXPECT_EQ(box.icon, plat::MbIcon::Information);
}

TEST_F(ScreenCopyTest, NoNoticeWhenThePictureDidNotReachTheClipboard) {
  UsableWidth = 300;
  UsableHeight = 200;
  SetClipboardWriterForTest(FailingWriter);
  const int32_t beeps = plat::BeepCount();
  // The result is 0 here just as after a good copy, so only the beep and the missing box tell the
  // two apart.
  EXPECT_EQ(CopyScreenToClipboard(window_), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::BeepCount(), beeps + 1);

  // No picture at all (no usable extents): a beep, no notice either.
  SetClipboardWriterForTest(nullptr);
  // One zero extent is enough; the height is still 200.
  UsableWidth = 0;
  EXPECT_EQ(CopyScreenToClipboard(window_), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::BeepCount(), beeps + 2);
}

// A drag from (x0, y0) by (dx, dy) and the picture it must give.
struct DragCase {
  // Becomes the suffix of the generated test name, so it must be unique and hold only characters
  // that GoogleTest accepts there.
  const char* name;
  // The start corner and a signed extent: a negative dx runs left, a negative dy runs up.
  int32_t x0, y0, dx, dy;
};

class AreaCopy : public ScreenCopyTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(AreaCopy, ExactlyTheDraggedRectangleUpright) {
  const DragCase& c = GetParam();
  // Each direction names the same area. "UpLeft" starts at (65, 45) and moves by (-60, -40), which
  // ends at (5, 5).
  ASSERT_TRUE(CopyClientAreaToClipboard(window_, c.x0, c.y0, c.dx, c.dy));
  const plat::Image copied = plat::ClipboardImage();
  ASSERT_FALSE(copied.IsNull());
  // The rectangle (5, 5)-(65, 45): red from (5, 5), blue from (55, 35).
  ASSERT_EQ(copied.Width(), 60);
  ASSERT_EQ(copied.Height(), 40);
  EXPECT_EQ(copied.Pixel(0, 0), kClipboardWhite);
  EXPECT_EQ(copied.Pixel(4, 4), kClipboardWhite);
  // Copy coordinates are client coordinates less (5, 5): red starts at 10 - 5 = 5 and its last
  // pixel (49, 29) lands on (44, 24). Red near the top left and blue at the lower right also rule
  // out a mirrored picture.
  EXPECT_EQ(copied.Pixel(5, 5), kClipboardRed);
  EXPECT_EQ(copied.Pixel(44, 24), kClipboardRed);
  EXPECT_EQ(copied.Pixel(45, 24), kClipboardWhite);
  EXPECT_EQ(copied.Pixel(55, 35), kBlue);
  EXPECT_EQ(copied.Pixel(59, 39), kBlue);
  EXPECT_EQ(copied.Pixel(54, 35), kClipboardWhite);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Directions, AreaCopy,
    ::testing::Values(DragCase{"DownRight", 5, 5, 60, 40}, DragCase{"UpLeft", 65, 45, -60, -40},
                      DragCase{"DownLeft", 65, 5, -60, 40}, DragCase{"UpRight", 5, 45, 60, -40}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

TEST_F(ScreenCopyTest, AreaCopyThatCannotReachTheClipboardBeeps) {
  SetClipboardWriterForTest(FailingWriter);
  const int32_t beeps = plat::BeepCount();
  // Unlike the whole-window copy, this routine reports the failure in its result as well as by the
  // beep.
  EXPECT_FALSE(CopyClientAreaToClipboard(window_, 5, 5, 20, 20));
  EXPECT_EQ(plat::BeepCount(), beeps + 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(ScreenCopyTest, SelectionRectangleInvertsAndTwiceRestores) {
  const plat::Image before = plat::CaptureClientArea(window_);
  // Drawn from the lower right corner upwards: covers (20, 15)-(40, 35).
  DrawSelectionRectangle(window_, 40, 35, -20, -20);
  const plat::Image once = plat::CaptureClientArea(window_);
  // Each channel becomes 255 minus itself, so (200, 0, 0) turns into (55, 255, 255).
  EXPECT_EQ(once.Pixel(25, 20), plat::Rgb(55, 255, 255));  // red inverted
  // Row 32 lies below the red block, which ends at 30, but still inside the rectangle, which ends
  // at 35.
  EXPECT_EQ(once.Pixel(25, 32), plat::Rgb(0, 0, 0));       // white inverted
  EXPECT_EQ(once.Pixel(45, 20), kClipboardRed);                     // right of it
  EXPECT_EQ(once.Pixel(25, 36), kClipboardWhite);                   // below it
  // The same arguments are needed to undo it: 255 - (255 - 200) is 200 again, but only where both
  // rectangles cover the same pixels.
  DrawSelectionRectangle(window_, 40, 35, -20, -20);
  EXPECT_TRUE(plat::CaptureClientArea(window_) == before);
}

}  // namespace
}  // namespace kv
