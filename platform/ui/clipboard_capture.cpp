// Screen captures and the clipboard image. A window's shown pixels come from
// rendering its client widget (the backing image and every child widget on
// it); a window without a widget falls back to its backing image.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/clipboard.h"
#include "platform/ui/dc_internal.h"
#include "platform/ui/window_internal.h"

namespace plat {
namespace {

// Same size and the same RGB value in every pixel (alpha ignored).
bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage ca = a.convertToFormat(QImage::Format_RGB32);
  const QImage cb = b.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < ca.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(ca.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(cb.constScanLine(y));
    for (int x = 0; x < ca.width(); ++x)
      if ((ra[x] & 0xFFFFFFu) != (rb[x] & 0xFFFFFFu)) return false;
  }
  return true;
}

// What the window shows over its whole client area, in its own pixels.
QImage ShownPixels(Hwnd window) {
  ui::WindowData* data = ui::Lookup(window);
  if (!data) return {};
  if (QWidget* client = ui::ClientWidget(window)) {
    ReleaseImageDcs(data->image);
    QImage shown = client->grab().toImage();
    // A grab comes at the screen's device pixel ratio; captures are in the
    // window's own pixels.
    if (!shown.isNull() && shown.size() != client->size())
      shown = shown.scaled(client->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return shown;
  }
  return data->image;
}

}  // namespace

bool CopyImageToClipboard(const Image& image) {
  if (image.IsNull()) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  const QImage& pixels = QImageOf(image);
  clipboard->setImage(pixels);
  return SamePixels(clipboard->image(), pixels);
}

Image ClipboardImage() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return Image();
  return ImageFromQImage(clipboard->image());
}

Image CaptureClientArea(Hwnd window, const Rect& area) {
  const QRect want(
      QPoint(std::min(area.left, area.right), std::min(area.top, area.bottom)),
      QPoint(std::max(area.left, area.right) - 1, std::max(area.top, area.bottom) - 1));
  if (want.isEmpty()) return Image();
  const QImage shown = ShownPixels(window);
  if (shown.isNull()) return Image();
  Image result(want.width(), want.height(), Rgb(255, 255, 255));
  QPainter painter(&QImageOf(result));
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(0, 0), shown, want);
  painter.end();
  return result;
}

Image CaptureClientArea(Hwnd window) {
  return ImageFromQImage(ShownPixels(window));
}

}  // namespace plat
