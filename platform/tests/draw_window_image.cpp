// Device contexts on a window's backing image: drawing outside a paint shows
// on the widget at once, and an image can be released, replaced and drawn on
// again through the same context.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "platform/draw.h"
#include "platform/ui/dc_internal.h"

namespace plat {
namespace {

class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(WindowImageDc, DrawingOutsideAPaintAsksTheWidgetToRepaint) {
  PaintCounter widget;
  widget.resize(50, 40);
  widget.show();
  QApplication::processEvents();
  const int before = widget.paints;

  QImage backing(50, 40, QImage::Format_RGB32);
  backing.fill(Qt::white);
  auto dc = MakeImageDc(backing, &widget);
  dc->MoveTo(0, 0);
  dc->LineTo(30, 30);
  QApplication::processEvents();
  EXPECT_GT(widget.paints, before);
  EXPECT_EQ(backing.pixel(10, 10) & 0xFFFFFFu, 0u);

  // Without a widget nothing is asked for.
  const int after = widget.paints;
  auto quiet = MakeImageDc(backing, nullptr);
  quiet->SetPixel(40, 5, Rgb(255, 0, 0));
  QApplication::processEvents();
  EXPECT_EQ(widget.paints, after);
  EXPECT_EQ(backing.pixel(40, 5), qRgb(255, 0, 0));
}

TEST(WindowImageDc, ContextOutlivingItsWidgetStillDraws) {
  QImage backing(20, 20, QImage::Format_RGB32);
  backing.fill(Qt::white);
  std::unique_ptr<Dc> dc;
  {
    QWidget widget;
    dc = MakeImageDc(backing, &widget);
  }
  dc->FillRect(Rect{0, 0, 5, 5}, SolidBrush(Rgb(0, 0, 255)));
  EXPECT_EQ(backing.pixel(2, 2), qRgb(0, 0, 255));
}

TEST(WindowImageDc, ReleasedImageCanBeReplacedAndDrawnOnAgain) {
  QImage backing(20, 20, QImage::Format_RGB32);
  backing.fill(Qt::white);
  auto dc = MakeImageDc(backing, nullptr);
  dc->SelectBrush(SolidBrush(Rgb(0, 128, 0)));
  dc->Rectangle(0, 0, 10, 10);
  ReleaseImageDcs(backing);
  // The window grows: a new, larger image takes the old one's place.
  QImage larger(60, 40, QImage::Format_RGB32);
  larger.fill(Qt::white);
  backing = larger;
  dc->Rectangle(30, 20, 50, 40);
  EXPECT_EQ(backing.pixel(40, 30), qRgb(0, 128, 0));
  EXPECT_EQ(dc->DeviceSize().cx, 60);
}

TEST(WindowImageDc, SharedImageDataIsNotWrittenThroughACopy) {
  QImage backing(20, 20, QImage::Format_RGB32);
  backing.fill(Qt::white);
  auto dc = MakeImageDc(backing, nullptr);
  dc->SetPixel(1, 1, Rgb(255, 0, 0));
  const QImage shown = backing;  // someone keeps the frame that was shown
  dc->FillRect(Rect{15, 15, 20, 20}, SolidBrush(Rgb(0, 0, 0)));
  const QImage shown2 = backing;
  dc->MoveTo(0, 5);
  dc->LineTo(10, 5);
  EXPECT_EQ(shown2.pixel(17, 17) & 0xFFFFFFu, 0u);
  EXPECT_EQ(shown2.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(backing.pixel(5, 5) & 0xFFFFFFu, 0u);
  EXPECT_EQ(backing.pixel(17, 17) & 0xFFFFFFu, 0u);
  EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(17, 17), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(1, 1), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace plat
