// Screen copies: an image on the clipboard reads back equal, and a capture of
// a window or of a whole frame holds what they show, at the right place.
#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kRed = Rgb(200, 10, 10);
constexpr Colour kBlue = Rgb(0, 0, 164);

// Paints a 10 x 6 red block at (5, 4) and a blue pixel column at x = 30.
LResult BlocksProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::Paint) {
    if (Dc* dc = BeginPaint(h)) {
      dc->FillRect(Rect{5, 4, 15, 10}, SolidBrush(kRed));
      dc->SelectPen(SolidPen(1, kBlue));
      dc->MoveTo(30, 0);
      dc->LineTo(30, 20);
    }
    EndPaint(h);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

LResult PlainFrameProc(Hwnd h, Message m, WParam w, LParam l) {
  return DefWindowProc(h, m, w, l);
}

class Capture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetTestMode(true);
    RegisterClass({"CaptureBlocks", BlocksProc, 0, 0, kWhite});
    RegisterClass({"CaptureFrame", PlainFrameProc, 0, 0, Rgb(158, 194, 216)});
  }
  void TearDown() override {
    for (Hwnd h : windows_) DestroyWindow(h);
    PumpMessages();
  }
  Hwnd Shown(Hwnd h) {
    windows_.push_back(h);
    UpdateWindow(h);
    for (int i = 0; i < 20; ++i) PumpMessages();
    return h;
  }
  std::vector<Hwnd> windows_;
};

TEST(Clipboard, ImageReadsBackEqual) {
  Image image(40, 30, kWhite);
  {
    auto dc = MakeImageDc(image);
    dc->FillRect(Rect{3, 3, 20, 12}, SolidBrush(kRed));
    dc->SetPixel(39, 29, kBlue);
  }
  ASSERT_TRUE(CopyImageToClipboard(image));
  const Image back = ClipboardImage();
  EXPECT_EQ(back.Width(), 40);
  EXPECT_EQ(back.Height(), 30);
  EXPECT_TRUE(back == image);

  // A second copy replaces the first.
  Image other(8, 8, kBlue);
  ASSERT_TRUE(CopyImageToClipboard(other));
  EXPECT_TRUE(ClipboardImage() == other);
}

TEST(Clipboard, NullImageIsNotCopied) {
  Image first(4, 4, kRed);
  ASSERT_TRUE(CopyImageToClipboard(first));
  EXPECT_FALSE(CopyImageToClipboard(Image()));
  EXPECT_TRUE(ClipboardImage() == first);  // what was there stays
}

TEST_F(Capture, WindowCaptureHoldsWhatItPainted) {
  Hwnd h = Shown(CreateWindow("CaptureBlocks", "blocks", kStyleVisible, 10, 10, 120, 90, nullptr));
  const Rect client = GetClientRect(h);
  const Image all = CaptureClientArea(h);
  ASSERT_FALSE(all.IsNull());
  EXPECT_EQ(all.Width(), client.Width());
  EXPECT_EQ(all.Height(), client.Height());
  EXPECT_EQ(all.Pixel(5, 4), kRed);
  EXPECT_EQ(all.Pixel(14, 9), kRed);
  EXPECT_EQ(all.Pixel(15, 9), kWhite);
  EXPECT_EQ(all.Pixel(30, 19), kBlue);
  EXPECT_EQ(all.Pixel(30, 20), kWhite);  // the line's end pixel stays out

  // A part: its own origin is the area's corner.
  const Image part = CaptureClientArea(h, Rect{10, 2, 40, 12});
  EXPECT_EQ(part.Width(), 30);
  EXPECT_EQ(part.Height(), 10);
  EXPECT_EQ(part.Pixel(0, 2), kRed);    // client (10, 4)
  EXPECT_EQ(part.Pixel(5, 2), kWhite);  // client (15, 4)
  EXPECT_EQ(part.Pixel(20, 0), kBlue);  // client (30, 2)

  // Dragged backwards, the same upright image.
  EXPECT_TRUE(CaptureClientArea(h, Rect{40, 12, 10, 2}) == part);

  // The capture goes through the clipboard unchanged.
  ASSERT_TRUE(CopyImageToClipboard(part));
  EXPECT_TRUE(ClipboardImage() == part);
}

TEST_F(Capture, AreaBeyondTheClientIsWhiteAndAnEmptyAreaIsNull) {
  Hwnd h = Shown(CreateWindow("CaptureBlocks", "blocks", kStyleVisible, 10, 10, 120, 90, nullptr));
  const Rect client = GetClientRect(h);
  const Image over = CaptureClientArea(h, Rect{-5, -5, client.right + 5, 20});
  EXPECT_EQ(over.Width(), client.Width() + 10);
  EXPECT_EQ(over.Pixel(0, 0), kWhite);
  EXPECT_EQ(over.Pixel(10, 9), kRed);  // client (5, 4)
  EXPECT_EQ(over.Pixel(client.right + 7, 10), kWhite);

  EXPECT_TRUE(CaptureClientArea(h, Rect{10, 10, 10, 30}).IsNull());
  EXPECT_TRUE(CaptureClientArea(nullptr, Rect{0, 0, 10, 10}).IsNull());
}

TEST_F(Capture, FrameCaptureIncludesItsChildWindows) {
  Hwnd frame = Shown(
      CreateWindow("CaptureFrame", "Frame", kStyleFrame | kStyleVisible, 0, 0, 800, 600, nullptr));
  Hwnd mdi = GetMdiClient(frame);
  ASSERT_NE(mdi, nullptr);
  Hwnd child = Shown(CreateMdiChild(mdi, "CaptureBlocks", "Child", 100, 80, 300, 200));
  ASSERT_NE(child, nullptr);
  const Point origin = ScreenToClient(mdi, ClientToScreen(child, {0, 0}));
  const Image whole = CaptureClientArea(frame);
  ASSERT_FALSE(whole.IsNull());
  EXPECT_EQ(whole.Pixel(origin.x + 5, origin.y + 4), kRed);
  EXPECT_EQ(whole.Pixel(origin.x + 30, origin.y + 10), kBlue);
  // Outside the child: the MDI client's background, not the child's pixels.
  EXPECT_NE(whole.Pixel(origin.x - 20, origin.y + 4), kRed);
  EXPECT_NE(whole.Pixel(5, 5), kRed);
}

}  // namespace
}  // namespace plat
