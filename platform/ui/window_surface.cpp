// The client area of class windows and dialogs: a widget that shows the
// window's backing image and turns Qt's mouse, key, resize and close events
// into the window's messages.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/surface_events.h"
#include "platform/ui/window_internal.h"

namespace plat::ui {

// Turns Qt input and geometry events into messages sent to a window, and shows the window's
// backing image on its widget. An event reaches SurfaceEvent, which finds the window by its
// handle, leaves it alone unless it is created and not being destroyed, and sends the matching
// message; what it declines falls through to QWidget. A paint event only copies the image out,
// since drawing goes into it through device contexts, which ResizeImage suspends before it swaps
// the pixels. Events of the outer widget pass through one shared filter instead.
uint32_t KeyCodeOf(int qtKey) {
  // Qt numbers these keys by their upper-case ASCII codes, so Key_A gives 0x41 with or without
  // Shift.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return uint32_t(qtKey);
  // Both ranges are consecutive: Key_F5 gives Key::F1 + 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return Key::F1 + uint32_t(qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return Key::Back;
    case Qt::Key_Tab:
      return Key::Tab;
    // The main Return key and the keypad's Enter share one code, so a handler cannot tell them
    // apart.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::Return;
    case Qt::Key_Shift:
      return Key::Shift;
    case Qt::Key_Control:
      return Key::Control;
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_Space:
      return Key::Space;
    case Qt::Key_PageUp:
      return Key::PageUp;
    case Qt::Key_PageDown:
      return Key::PageDown;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Insert:
      return Key::Insert;
    case Qt::Key_Delete:
      return Key::Delete;
    default:
      return 0;
  }
}

WParam MouseKeysNow(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WParam flags = 0;
  if (buttons & Qt::LeftButton) flags |= kMouseLeft;
  if (buttons & Qt::RightButton) flags |= kMouseRight;
  if (buttons & Qt::MiddleButton) flags |= kMouseMiddle;
  if (modifiers & Qt::ShiftModifier) flags |= kMouseShift;
  if (modifiers & Qt::ControlModifier) flags |= kMouseControl;
  return flags;
}

namespace {

// Qt's buttons() holds the state after the event, so a left release carries no kMouseLeft unless
// the button is still down.
WParam MouseFlags(const QMouseEvent* e) {
  return MouseKeysNow(e->buttons(), e->modifiers());
}

class Surface : public QWidget {
 public:
  Surface(QWidget* parent, Hwnd window) : QWidget(parent), window_(window) {
    // Without tracking, Qt delivers moves only while a button is held, and MouseMove would stop
    // for a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Qt then skips clearing the widget before a paint; the pixels come from the backing image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    TagWidget(this, window);
  }

 protected:
  bool event(QEvent* e) override {
    if (SurfaceEvent(this, window_, e)) return true;
    return QWidget::event(e);
  }

 private:
  Hwnd window_;
};

// Close, move and state changes of the outer widget of a window.
class OuterWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    Hwnd h = HandleOfWidget(watched);
    switch (e->type()) {
      case QEvent::Close:
        // With no window left behind the widget, Qt closes it in its usual way.
        if (!IsWindow(h)) return false;
        // Ignoring the event keeps the widget open, so the window's answer to Msg::Close decides
        // what happens.
        e->ignore();
        SendMessage(h, Msg::Close);
        return true;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
      case QEvent::Show:
        // The record is looked up again for each step, so no pointer is kept across calls that may
        // end the window.
        PlaceOnceFramed(Lookup(h));
        RefitFrameOnNewExtents(Lookup(h));
        if (WindowData* d = Lookup(h)) ReportGeometry(d);
        return false;
      default:
        return false;
    }
  }
};

}  // namespace

// Returns true when the rows were copied straight into the target's memory and false when
// drawImage did the work; the image is drawn either way. The copy needs a raster target, an opaque
// source, a whole-pixel shift and no clip, opacity or scaling.
bool DrawBackingImage(QPainter& painter, const QImage& image) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
  const QTransform& place = painter.deviceTransform();
  const bool rows =
      device != nullptr && engine->type() == QPaintEngine::Raster &&
      device->devType() == QInternal::Image && !image.isNull() && !image.hasAlphaChannel() &&
      image.devicePixelRatio() == 1.0 && image.depth() % 8 == 0 && !painter.hasClipping() &&
      painter.opacity() == 1.0 &&
      (painter.compositionMode() == QPainter::CompositionMode_SourceOver ||
       painter.compositionMode() == QPainter::CompositionMode_Source) &&
      place.type() <= QTransform::TxTranslate && place.dx() == std::round(place.dx()) &&
      place.dy() == std::round(place.dy()) && !engine->systemClip().isEmpty();
  const auto* target = rows ? static_cast<const QImage*>(device) : nullptr;
  // Bytes are copied unconverted, so both images must have the same pixel format.
  if (target == nullptr || target->format() != image.format() || target->devicePixelRatio() != 1.0) {
    painter.drawImage(0, 0, image);
    return false;
  }
  // What drawImage would set: the image moved to its place on the target, within the target
  // and the system clip (the region being painted, in device pixels).
  const int dx = int(place.dx()), dy = int(place.dy());
  // An image of 100 x 50 placed at (10, 20) on an 80 x 60 target is cut to 70 x 40 before the
  // system clip narrows it further.
  const QRegion area = QRegion(QRect(QPoint(dx, dy), image.size()) & target->rect()) & engine->systemClip();
  const int bytes = image.depth() / 8;
  // The engine draws into these same bytes: the target is written as the painter writes it,
  // without detaching it.
  for (const QRect& r : area)
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::memcpy(const_cast<uchar*>(target->constScanLine(y)) + size_t(r.left()) * bytes,
                  image.constScanLine(y - dy) + size_t(r.left() - dx) * bytes, size_t(r.width()) * bytes);
  return true;
}

bool SurfaceEvent(QWidget* widget, Hwnd window, QEvent* e) {
  WindowData* d = Lookup(window);
  // Returning false here leaves the event to the widget's own handling.
  if (!d || d->destroying || !d->created) return false;
  switch (e->type()) {
    case QEvent::Paint: {
      if (d->surface != widget) return false;
      QPainter painter(widget);
      DrawBackingImage(painter, d->image);
      return true;
    }
    case QEvent::Resize:
    case QEvent::Show:
      ReportGeometry(d);
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = me->position().toPoint();
      const LParam at = MakeLParam(p.x(), p.y());
      // Dialogs get double-click messages whatever their class style; other windows need
      // kClassDblClks, or the second press arrives as a plain button-down.
      const bool dbl = d->kind == Kind::Dialog || d->kind == Kind::ChildDialog ||
                       (d->classStyle & kClassDblClks);
      const bool left = me->button() == Qt::LeftButton;
      const bool right = me->button() == Qt::RightButton;
      Message m = 0;
      switch (e->type()) {
        case QEvent::MouseButtonPress:
          m = left ? Msg::LButtonDown : right ? Msg::RButtonDown : 0;
          break;
        case QEvent::MouseButtonRelease:
          m = left ? Msg::LButtonUp : right ? Msg::RButtonUp : 0;
          break;
        case QEvent::MouseButtonDblClick:
          if (left) m = dbl ? Msg::LButtonDblClk : Msg::LButtonDown;
          if (right) m = dbl ? Msg::RButtonDblClk : Msg::RButtonDown;
          break;
        default:
          m = Msg::MouseMove;
          break;
      }
      // A press of another button, such as the middle one, leaves m at 0: nothing is sent, yet the
      // event counts as handled.
      if (m) SendMessage(window, m, MouseFlags(me), at);
      return true;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      const int delta = we->angleDelta().y();
      // A purely horizontal turn has no vertical delta and is swallowed without a message.
      if (delta == 0) return true;
      const QPoint at = we->globalPosition().toPoint();
      // The delta is clamped to 16 signed bits and passed as their bit pattern, so -120 becomes
      // 0xFF88. Unlike the other mouse messages, the position is in screen coordinates.
      SendMessage(window, Msg::MouseWheel,
                  MakeWParam(uint32_t(MouseKeysNow(we->buttons(), we->modifiers())),
                             uint32_t(uint16_t(int16_t(std::clamp(delta, -32768, 32767))))),
                  MakeLParam(at.x(), at.y()));
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      const uint32_t code = KeyCodeOf(ke->key());
      if (e->type() == QEvent::KeyRelease) {
        if (code) SendMessage(window, Msg::KeyUp, code, 0);
        return true;
      }
      if (code) SendMessage(window, Msg::KeyDown, code, 0);
      const QByteArray text = ke->text().toLatin1();
      // The KeyDown handler may have destroyed the window, hence the new check. Text below 0x08
      // gives no Char: 0x01 is dropped, while Backspace's 0x08 passes.
      if (IsWindow(window) && text.size() == 1 && uint8_t(text[0]) >= 0x08)
        SendMessage(window, Msg::Char, uint8_t(text[0]), 0);
      return true;
    }
    default:
      return false;
  }
}

QWidget* MakeSurface(QWidget* parent, Hwnd window) {
  return new Surface(parent, window);
}

void WatchOuter(QWidget* outer, Hwnd window) {
  // One filter serves every outer widget, because it finds the window from the tag on the watched
  // widget.
  static OuterWatcher* watcher = new OuterWatcher;
  TagWidget(outer, window);
  outer->installEventFilter(watcher);
}

// Keeps the old picture at the top left: growing from 100 to 120 pixels wide leaves 20 columns in
// the background colour, and shrinking crops.
void ResizeImage(WindowData* d) {
  if (!d || !d->surface) return;
  // A QImage with a zero side is null and cannot be painted on, so each side is at least 1.
  const QSize size(std::max(1, d->surface->width()), std::max(1, d->surface->height()));
  if (d->image.size() == size) return;
  SuspendImageDcs(d);  // open device contexts resume on the new pixels
  d->resizePending = false;
  QImage image(size, QImage::Format_RGB32);
  image.fill(
      QColor(int(RedOf(d->background)), int(GreenOf(d->background)), int(BlueOf(d->background))));
  if (!d->image.isNull()) {
    // This painter must end before the image is moved into the window, which the enclosing block
    // ensures.
    QPainter painter(&image);
    painter.drawImage(0, 0, d->image);
  }
  d->image = std::move(image);
}

}  // namespace plat::ui
