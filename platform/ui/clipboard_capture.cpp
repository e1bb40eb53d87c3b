// Screen captures and the clipboard image. A window's shown pixels come from
// rendering its client widget (the backing image and every child widget on
// it); a window without a widget falls back to its backing image. What the screen shows over a
// window adds the dialogs it owns on top.
#include <vector>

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

Image CaptureScreenArea(Hwnd window, const Rect& area) {
  Image result = CaptureClientArea(window, area);
  QWidget* client = ui::ClientWidget(window);
  if (result.IsNull() || client == nullptr) return result;
  QWidget* top = client->window();
  const QPoint origin =
      client->mapToGlobal(QPoint(std::min(area.left, area.right), std::min(area.top, area.bottom)));
  // The dialogs the window's top-level window owns; the active one stands in front of the rest.
  std::vector<Hwnd> over;
  Hwnd active = nullptr;
  for (ui::WindowData* data : ui::AllWindows()) {
    QWidget* w = data->outer;
    if (w == nullptr || !w->isWindow() || w == top || !w->isVisible() || w->isMinimized()) continue;
    if (w->parentWidget() == nullptr || w->parentWidget()->window() != top) continue;
    if (w->isActiveWindow())
      active = ui::HandleOf(data);
    else
      over.push_back(ui::HandleOf(data));
  }
  if (active != nullptr) over.push_back(active);
  QPainter painter(&QImageOf(result));
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const Hwnd h : over) {
    const QImage shown = ShownPixels(h);
    QWidget* surface = ui::ClientWidget(h);
    if (shown.isNull() || surface == nullptr) continue;
    painter.drawImage(surface->mapToGlobal(QPoint(0, 0)) - origin, shown);
  }
  painter.end();
  return result;
}

Image CaptureClientArea(Hwnd window) {
  return ImageFromQImage(ShownPixels(window));
}

}  // namespace plat
