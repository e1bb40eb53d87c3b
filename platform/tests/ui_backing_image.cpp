// Showing a window's backing image: the row copy made on the painting thread sets exactly the
// pixels QPainter::drawImage sets, and leaves every other case to drawImage; through a real
// widget paint (offscreen) the copy is taken, honours the region being repainted, and a class
// window's client area shows its image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <cstring>
#include <random>

#include "platform/draw.h"
#include "platform/testing/ui_test_support.h"
#include "platform/ui/surface_events.h"
#include "platform/ui/window_internal.h"
#include "platform/window.h"

namespace {

using namespace plat;

// Noise of the format: opaque formats keep alpha 0xff, premultiplied ones have each colour at
// or below its alpha.
QImage Noise(QSize size, QImage::Format format, uint32_t seed) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  std::mt19937 gen(seed);
  for (int y = 0; y < size.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int a = format == QImage::Format_ARGB32_Premultiplied ? int(gen() % 256) : 255;
      const int r = int(gen() % (a + 1)), g = int(gen() % (a + 1)), b = int(gen() % (a + 1));
      row[x] = qRgba(r, g, b, a);
    }
  }
  return image.convertToFormat(format);
}

bool SameBytes(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return false;
  const size_t bytes = size_t(a.width()) * size_t(a.depth() / 8);
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0) return false;
  return true;
}

// One painter set-up, applied alike before the row copy and before drawImage.
struct PaintSetup {
  const char* name;
  QImage::Format source, target;
  QSize sourceSize;
  QTransform place;
  QRegion systemClip;  // device pixels; empty: none
  bool painterClip;
  double opacity;
  bool copied;  // the rows are copied (else drawImage runs)
};

QImage Painted(const PaintSetup& s, const QImage& source, const QImage& background, bool viaCopy,
               bool* copied) {
  QImage target = background.copy();
  // As a widget's paint sets it: before the painter begins.
  if (!s.systemClip.isEmpty()) target.paintEngine()->setSystemClip(s.systemClip);
  QPainter painter(&target);
  painter.setTransform(s.place);
  if (s.painterClip) painter.setClipRect(QRect(3, 2, 40, 30));
  painter.setOpacity(s.opacity);
  if (viaCopy)
    *copied = ui::DrawBackingImage(painter, source);
  else
    painter.drawImage(0, 0, source);
  painter.end();
  return target;
}

TEST(BackingImage, RowCopySetsThePixelsDrawImageSets) {
  constexpr auto kRgb32 = QImage::Format_RGB32;
  constexpr auto kPremultiplied = QImage::Format_ARGB32_Premultiplied;
  const QRegion clip = QRegion(QRect(0, 0, 50, 40)) + QRegion(QRect(60, 20, 90, 200)) +
                       QRegion(QRect(-20, 150, 400, 7));  // the last one beyond the target
  const PaintSetup setups[] = {
      {"at the origin", kRgb32, kRgb32, {120, 90}, QTransform(), clip, false, 1.0, true},
      {"moved within", kRgb32, kRgb32, {120, 90}, QTransform::fromTranslate(13, 7), clip, false, 1.0, true},
      {"cut by the top left", kRgb32, kRgb32, {120, 90}, QTransform::fromTranslate(-9, -4), clip, false, 1.0, true},
      {"cut by the bottom right", kRgb32, kRgb32, {230, 190}, QTransform::fromTranslate(31, 17), clip, false, 1.0, true},
      {"whole target clipped", kRgb32, kRgb32, {120, 90}, QTransform::fromTranslate(5, 6),
       QRegion(QRect(0, 0, 200, 160)), false, 1.0, true},
      {"24-bit rows", QImage::Format_RGB888, QImage::Format_RGB888, {120, 90}, QTransform::fromTranslate(7, 3), clip, false, 1.0, true},
      {"no system clip", kRgb32, kRgb32, {120, 90}, QTransform::fromTranslate(13, 7), QRegion(), false, 1.0, false},
      {"half-pixel move", kRgb32, kRgb32, {120, 90}, QTransform::fromTranslate(13.5, 7), clip, false, 1.0, false},
      {"scaled", kRgb32, kRgb32, {120, 90}, QTransform::fromScale(2, 2), clip, false, 1.0, false},
      {"painter's own clip", kRgb32, kRgb32, {120, 90}, QTransform(), clip, true, 1.0, false},
      {"half opacity", kRgb32, kRgb32, {120, 90}, QTransform(), clip, false, 0.5, false},
      {"source with alpha", kPremultiplied, kPremultiplied, {120, 90}, QTransform(), clip, false, 1.0, false},
      {"target of another format", kRgb32, kPremultiplied, {120, 90}, QTransform(), clip, false, 1.0, false},
  };
  uint32_t seed = 1;
  for (const PaintSetup& s : setups) {
    SCOPED_TRACE(s.name);
    const QImage source = Noise(s.sourceSize, s.source, seed++);
    const QImage background = Noise({200, 160}, s.target, seed++);
    bool copied = !s.copied;
    const QImage viaCopy = Painted(s, source, background, true, &copied);
    const QImage viaDrawImage = Painted(s, source, background, false, nullptr);
    EXPECT_EQ(copied, s.copied);
    EXPECT_TRUE(SameBytes(viaCopy, viaDrawImage));
    EXPECT_FALSE(SameBytes(viaCopy, background));  // something was drawn
  }
}

// A child widget at (17, 11) of a top-level window showing `image` through the row copy.
class ImageWidget : public QWidget {
 public:
  using QWidget::QWidget;
  QImage image;
  int paints = 0, copies = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    ++paints;
    if (ui::DrawBackingImage(painter, image)) ++copies;
  }
};

const QImage* BackingImageOf(QWidget* topLevel) {
  QBackingStore* store = topLevel->backingStore();
  if (store == nullptr || store->paintDevice() == nullptr ||
      store->paintDevice()->devType() != QInternal::Image)
    return nullptr;
  return static_cast<const QImage*>(store->paintDevice());
}

// Whether the backing store shows `image` at `origin` over `area` (in the image's pixels).
bool Shows(const QImage& backing, QPoint origin, const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (backing.pixel(origin + QPoint(x, y)) != image.pixel(x, y)) return false;
  return true;
}

TEST(BackingImage, AWidgetPaintCopiesRowsOnlyWithinTheRegionRepainted) {
  QWidget top;
  top.resize(260, 200);
  auto* child = new ImageWidget(&top);
  child->setAttribute(Qt::WA_OpaquePaintEvent);
  child->setGeometry(17, 11, 200, 150);
  child->image = Noise({200, 150}, QImage::Format_RGB32, 77);
  top.show();
  ASSERT_TRUE(uitest::PumpUntil([&] { return child->paints > 0; }));
  const QImage* backing = BackingImageOf(&top);
  ASSERT_NE(backing, nullptr);
  ASSERT_EQ(backing->format(), QImage::Format_RGB32);
  const QPoint origin = child->mapTo(&top, QPoint(0, 0));
  ASSERT_EQ(origin, QPoint(17, 11));
  EXPECT_EQ(child->copies, child->paints);
  EXPECT_TRUE(Shows(*backing, origin, child->image, child->rect()));

  // A new image with only a part repainted: that part shows it, the rest the old one.
  const QImage old = child->image;
  child->image = Noise({200, 150}, QImage::Format_RGB32, 78);
  const QRect part(5, 9, 31, 17);
  const int paints = child->paints;
  child->repaint(part);
  EXPECT_EQ(child->paints, paints + 1);
  EXPECT_EQ(child->copies, child->paints);
  EXPECT_TRUE(Shows(*backing, origin, child->image, part));
  bool restKept = true;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      if (!part.contains(x, y) && backing->pixel(origin + QPoint(x, y)) != old.pixel(x, y)) restKept = false;
  EXPECT_TRUE(restKept);
}

// Stripes of three colours across the client area.
LResult StripesProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m != Msg::Paint) return DefWindowProc(h, m, w, l);
  if (Dc* dc = BeginPaint(h)) {
    const Rect client = GetClientRect(h);
    const Colour colours[3] = {Rgb(200, 10, 10), Rgb(10, 160, 20), Rgb(30, 40, 220)};
    for (int32_t x = 0, k = 0; x < client.right; x += 7, ++k)
      dc->FillRect({x, 0, x + 7, client.bottom}, SolidBrush(colours[k % 3]));
  }
  EndPaint(h);
  return 0;
}

TEST(BackingImage, AClassWindowShowsItsImage) {
  RegisterClass({"BackingStripes", StripesProc, 0, 0, Rgb(255, 255, 255)});
  const Hwnd h = CreateWindow("BackingStripes", "stripes", kStyleVisible, 10, 10, 300, 220, nullptr);
  ASSERT_NE(h, nullptr);
  UpdateWindow(h);
  QWidget* surface = ui::ClientWidget(h);
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(uitest::PumpUntil([&] { return BackingImageOf(surface->window()) != nullptr; }));
  PumpMessages();
  const QImage& image = ui::Lookup(h)->image;
  ASSERT_EQ(image.size(), surface->size());
  EXPECT_EQ(image.pixel(3, 5), qRgb(200, 10, 10));  // the first stripe, drawn
  EXPECT_EQ(image.pixel(10, 5), qRgb(10, 160, 20));
  const QImage* backing = BackingImageOf(surface->window());
  ASSERT_NE(backing, nullptr);
  EXPECT_TRUE(Shows(*backing, surface->mapTo(surface->window(), QPoint(0, 0)), image, image.rect()));
  DestroyWindow(h);
  PumpMessages();
}

}  // namespace
