// The live-window table, window classes, creation and destruction of class
// windows (top-level, child, MDI frame and MDI children), the default message
// handling, geometry, titles and per-window words. Records of destroyed windows
// are kept until the message loop is back at its top level, so that a
// procedure that destroys its own window never leaves the layer with a
// dangling record.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/app.h"
#include "platform/draw.h"
#include "platform/ui/window_internal.h"
#include "platform/window_placement.h"

namespace plat::ui {
namespace {

// Keeps the program's windows as numbered handles and looks up the WindowData behind a handle
// whenever it is needed. SendMessage passes through Dispatch to the window's procedure, which may
// destroy windows, so creation, moving and destruction look the handle up again after sending. A
// class has to be registered before a window of it is created; Create then goes out before the
// first Size and Move, which ReportGeometry derives from the widgets. The table, the dispatch
// depth and the capture are shared state of the interface thread. The frame functions translate
// between outer rectangles, which callers use, and the client sizes Qt sets.
struct ClassRecord {
  std::string name;
  WindowClass cls;
};

// Allocated once and not freed, so the table still exists while other static objects are destroyed
// at exit. The same holds for the graveyard and the classes.
std::unordered_map<uintptr_t, std::unique_ptr<WindowData>>& Table() {
  static auto* table = new std::unordered_map<uintptr_t, std::unique_ptr<WindowData>>;
  return *table;
}
std::vector<std::unique_ptr<WindowData>>& Graveyard() {
  static auto* graves = new std::vector<std::unique_ptr<WindowData>>;
  return *graves;
}
std::map<std::string, ClassRecord>& Classes() {
  static auto* classes = new std::map<std::string, ClassRecord>;
  return *classes;
}

uintptr_t g_nextId = 0x10000;  // handles are multiples of 16, never reused
// Gives windows a creation order, which the unordered table cannot. AllWindows sorts by it, and
// FindControl uses it to choose between duplicates.
uint64_t g_nextOrder = 1;
// The number of window procedures now running inside one another. BuryDestroyedWindows frees
// records when it is 0, so a procedure higher up the stack keeps its record.
int g_dispatchDepth = 0;
// May still hold the handle of a window that is gone; GetCapture checks it before handing it out.
Hwnd g_capture = nullptr;

const char kHandleProperty[] = "plat_hwnd";

// The widget whose area counts as the client area. A frame answers with its MDI area, the MDI
// client with that area's viewport, and other windows with their surface, or with the outer widget
// when they have none.
QWidget* ClientWidgetOf(WindowData* d) {
  if (!d) return nullptr;
  if (d->kind == Kind::Frame) {
    WindowData* client = Lookup(d->mdiClient);
    return client ? client->outer.data() : nullptr;
  }
  if (d->kind == Kind::MdiClient) {
    auto* area = qobject_cast<QMdiArea*>(d->outer.data());
    return area ? area->viewport() : nullptr;
  }
  return d->surface ? d->surface.data() : d->outer.data();
}

// The client widget of a class window: the surface alone, or the surface with
// window scroll bars around it.
QWidget* BuildClassClient(WindowData* d, QWidget* parent) {
  Hwnd h = HandleOf(d);
  // Without scroll bar styles the surface itself becomes the client widget; otherwise a box holds
  // the surface in cell 0,0 with the bars to the right and below.
  if (!(d->style & (kStyleHScroll | kStyleVScroll))) {
    d->surface = MakeSurface(parent, h);
    return d->surface;
  }
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  d->surface = MakeSurface(box, h);
  grid->addWidget(d->surface, 0, 0);
  // The lambdas keep the handle, not the record, so a bar that outlives its window sends to a
  // handle that is no longer found, and nothing happens.
  auto hook = [h](QScrollBar* bar, Message message) {
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [h, bar, message](int action) {
      uint32_t code = kScrollEnd;
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
          code = kScrollLineDown;
          break;
        case QAbstractSlider::SliderSingleStepSub:
          code = kScrollLineUp;
          break;
        case QAbstractSlider::SliderPageStepAdd:
          code = kScrollPageDown;
          break;
        case QAbstractSlider::SliderPageStepSub:
          code = kScrollPageUp;
          break;
        case QAbstractSlider::SliderToMinimum:
          code = kScrollTop;
          break;
        case QAbstractSlider::SliderToMaximum:
          code = kScrollBottom;
          break;
        case QAbstractSlider::SliderMove:
          code = kScrollThumbTrack;
          break;
        default:
          return;
      }
      // Qt emits actionTriggered after moving sliderPosition but before changing value. The
      // message therefore carries the new position, while GetScrollPos called from the handler
      // still gives the old one.
      SendMessage(h, message, MakeWParam(code, uint32_t(bar->sliderPosition())), 0);
    });
    // Letting go of the thumb is not a slider action, so the final position needs a signal of its
    // own: a drag sends kScrollThumbTrack on the way and kScrollThumbPosition at the end.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [h, bar, message]() {
      SendMessage(h, message, MakeWParam(kScrollThumbPosition, uint32_t(bar->sliderPosition())), 0);
    });
  };
  if (d->style & kStyleVScroll) {
    d->vBar = new QScrollBar(Qt::Vertical, box);
    grid->addWidget(d->vBar, 0, 1);
    hook(d->vBar, Msg::VScroll);
  }
  if (d->style & kStyleHScroll) {
    d->hBar = new QScrollBar(Qt::Horizontal, box);
    grid->addWidget(d->hBar, 1, 0);
    hook(d->hBar, Msg::HScroll);
  }
  return box;
}

}  // namespace

LResult ControlProc(WindowData* d, Message message, WParam wParam, LParam lParam) {
  // A notification sent to a control goes on to its parent.
  if (message == Msg::Notify) return SendMessage(d->parent, message, wParam, lParam);
  return 0;
}

WindowData::WindowData() = default;
// DestroyWindow empties the map before it buries a record, so this deletes timers just for records
// that did not go that way.
WindowData::~WindowData() {
  for (auto& [id, timer] : timers) delete timer;
}

// Also finds a window that is being destroyed, since DestroyWindow itself still needs the record.
// Use IsWindow to ask whether a window is still alive.
WindowData* Lookup(Hwnd window) {
  // The table belongs to the interface thread: from any other thread no
  // window is found, so every call on a handle there does nothing.
  if (!window || !IsUiThread()) return nullptr;
  auto& table = Table();
  auto it = table.find(reinterpret_cast<uintptr_t>(window));
  return it == table.end() ? nullptr : it->second.get();
}

WindowData* AddWindow(std::unique_ptr<WindowData> data) {
  data->id = g_nextId;
  g_nextId += 16;
  data->order = g_nextOrder++;
  WindowData* raw = data.get();
  Table()[raw->id] = std::move(data);
  return raw;
}

// Returns a sorted copy of the pointers, so a caller may create windows while walking it. The
// pointers themselves are good until the records are freed; hold handles where messages are sent
// in between.
std::vector<WindowData*> AllWindows() {
  std::vector<WindowData*> all;
  for (auto& [id, d] : Table())
    if (!d->destroying) all.push_back(d.get());
  std::sort(all.begin(), all.end(),
            [](const WindowData* a, const WindowData* b) { return a->order < b->order; });
  return all;
}

std::vector<WindowData*> ChildrenOf(Hwnd window) {
  std::vector<WindowData*> children;
  for (WindowData* d : AllWindows())
    if (d->parent == window) children.push_back(d);
  return children;
}

// When two controls share an id, the one created first is found: with orders 7 and 12 the answer
// is 7, whatever order the table is walked in.
WindowData* FindControl(Hwnd dialog, int32_t id) {
  WindowData* found = nullptr;
  for (auto& [key, d] : Table()) {
    if (d->parent != dialog || d->destroying || d->kind != Kind::Control) continue;
    if (d->controlId == id && (!found || d->order < found->order)) found = d.get();
  }
  return found;
}

// Climbs the parents until a tagged object turns up, so a widget deep inside a control or
// sub-window resolves to the window around it. TagWidget stores the handle as an integer, which is
// turned back here.
Hwnd HandleOfWidget(const QObject* widget) {
  for (const QObject* o = widget; o; o = o->parent()) {
    QVariant v = o->property(kHandleProperty);
    if (v.isValid()) return reinterpret_cast<Hwnd>(uintptr_t(v.toULongLong()));
  }
  return nullptr;
}

void TagWidget(QObject* widget, Hwnd window) {
  widget->setProperty(kHandleProperty, qulonglong(reinterpret_cast<uintptr_t>(window)));
}

// False as long as no application object exists, so Lookup finds nothing before start-up or after
// shutdown.
bool IsUiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

LResult Dispatch(WindowData* d, Message message, WParam wParam, LParam lParam) {
  if (!d) return 0;
  Hwnd h = HandleOf(d);
  if (d->kind == Kind::Control) {
    // A subclass procedure takes the control's place completely: ControlProc is not called after
    // it, whatever it returns.
    if (WndProc sub = d->subclassProc) {
      ++g_dispatchDepth;
      const LResult r = sub(h, message, wParam, lParam);
      --g_dispatchDepth;
      return r;
    }
    return ControlProc(d, message, wParam, lParam);
  }
  if (d->kind == Kind::MdiClient) return DefWindowProc(h, message, wParam, lParam);
  const bool isDialog = d->kind == Kind::Dialog || d->kind == Kind::ChildDialog;
  // Read before the call, because d must not be used once the procedure has run.
  WndProc proc = d->proc;
  ++g_dispatchDepth;
  // For a dialog, 0 means not handled, so default handling follows, but its answer is dropped and
  // 0 is returned. Another window's procedure has the last word and calls DefWindowProc itself if
  // it wants it.
  LResult r = proc ? proc(h, message, wParam, lParam) : 0;
  // The procedure may have destroyed the window: only the handle is used from here on.
  if (isDialog && r == 0 && IsWindow(h)) DefWindowProc(h, message, wParam, lParam);
  if (!proc && !isDialog) r = DefWindowProc(h, message, wParam, lParam);
  --g_dispatchDepth;
  return r;
}

void BuryDestroyedWindows() {
  // Freeing a record while a procedure is on the stack would pull it away from callers that still
  // hold its pointer.
  if (g_dispatchDepth == 0) Graveyard().clear();
}

// Starts with the window itself, so a frame is its own frame. The climb ends with null at a window
// without a parent or with an unknown one.
Hwnd FrameOf(Hwnd window) {
  for (WindowData* d = Lookup(window); d; d = Lookup(d->parent))
    if (d->kind == Kind::Frame) return HandleOf(d);
  return nullptr;
}

QWidget* ClientWidget(Hwnd window) {
  return ClientWidgetOf(Lookup(window));
}

int KeepSpanInside(int at, int size, int low, int high, int reach) {
  // A span that fits is kept whole: in 0 to 1000, size 300 asked for at 900 lands at 700.
  if (size <= high - low) return std::clamp(at, low, high - size);
  // A span that is too large keeps its start where at least reach units still show: in 0 to 1000
  // with reach 96 it starts between 0 and 904. The inner max keeps the clamp's bounds in order
  // when the range is shorter than reach.
  return std::clamp(at, low, std::max(low, high - reach));
}

QPoint KeepRectInside(QRect wanted, QRect area) {
  // What must stay in reach of a window larger than the area: the title bar's
  // row, and as much of its width as takes the window menu and a grip.
  QStyle* style = QApplication::style();
  const int title = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
  // QRect's right and bottom are the last pixels inside, so 1 is added to get the exclusive end
  // that KeepSpanInside works with.
  return {KeepSpanInside(wanted.x(), wanted.width(), area.left(), area.right() + 1, 4 * title),
          KeepSpanInside(wanted.y(), wanted.height(), area.top(), area.bottom() + 1, title)};
}

// A point off the screens falls back to the primary one. An empty rectangle means there is no
// screen, and callers then leave positions as asked.
QRect ScreenAreaAt(QPoint at) {
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QRect VisibleAreaOf(Hwnd window, QPoint at) {
  QRect area = ScreenAreaAt(at);
  if (area.isEmpty()) return area;
  WindowData* frame = Lookup(FrameOf(window));
  auto* main = frame ? qobject_cast<QMainWindow*>(frame->outer.data()) : nullptr;
  // The menu bar matters to windows above a shown frame. The frame itself, or a window whose frame
  // is hidden or minimized, gets the whole screen area.
  if (main == nullptr || HandleOf(frame) == window || !main->isVisible() || main->isMinimized())
    return area;
  const QWidget* bar = main->menuWidget();
  if (bar == nullptr || !bar->isVisible()) return area;
  const int barBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
  // The frame's bar is in the way only where the frame lies on this screen.
  const QRect frameOnScreen = OuterRectOf(main) & area;
  // On a screen from 0 to 1080 with the bar ending at 60, the area starts at 60. A bar that ends
  // outside the screen's range changes nothing.
  if (!frameOnScreen.isEmpty() && barBottom > area.top() && barBottom < area.bottom())
    area.setTop(barBottom);
  return area;
}

namespace {

bool OnWindowManagerDisplay() {
  // X11 is the one platform treated as having a window manager; Wayland and offscreen both answer
  // false.
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

// What the platform itself reports round a window: the manager's frame under X11 (nothing until
// the manager has framed the window), the offscreen platform's thin border.
QMargins ReportedFrame(const QWidget* w) {
  // The platform window's own answer: a widget keeps the frame it read last until it moves.
  if (const QWindow* window = w->windowHandle(); window && window->handle() && w->isVisible())
    return window->frameMargins();
  // Both rectangles count their last pixel the same way, so plain differences are right: an outer
  // left of 100 and an inner left of 102 give a left margin of 2.
  const QRect outer = w->frameGeometry(), inner = w->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

std::optional<QMargins> g_toldAllowance;     // a test's manager on a platform without one
std::optional<QMargins> g_measuredAllowance;  // the last frame a manager reported

}  // namespace

// The best guess for a window not framed yet: the allowance a test gave, then the last frame
// measured on another window, then the style's title bar with 2 pixels on the other sides.
QMargins FrameAllowance() {
  if (g_toldAllowance && !OnWindowManagerDisplay()) return *g_toldAllowance;
  if (g_measuredAllowance) return *g_measuredAllowance;
  QStyle* style = QApplication::style();
  const int title = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
  const int border = 2;
  return {border, title, border, border};
}

QMargins DesktopFrameOf(const QWidget* w) {
  if (w == nullptr || !w->isWindow()) return {};
  if (g_toldAllowance && !OnWindowManagerDisplay()) return *g_toldAllowance;
  const QMargins reported = ReportedFrame(w);
  // All-zero margins are taken as not framed yet, so the guess is used and is not remembered as a
  // measurement.
  if (reported.isNull()) return FrameAllowance();
  g_measuredAllowance = reported;
  return reported;
}

// Screen coordinates for a top-level widget, but the parent's coordinates for one inside another,
// which has no desktop frame to add.
QRect OuterRectOf(const QWidget* w) {
  if (w == nullptr) return {};
  return w->isWindow() ? w->geometry().marginsAdded(DesktopFrameOf(w)) : w->geometry();
}

void MoveOuterTo(QWidget* w, QPoint corner) {
  const QMargins frame = DesktopFrameOf(w);
  const QPoint client = corner + QPoint(frame.left(), frame.top());
  // setGeometry places the client and not the frame, so the frame is added first: corner (100, 50)
  // with a frame 2 wide and 24 high puts the client at (102, 74). A client already there is left
  // alone, which avoids a needless move event.
  if (w->geometry().topLeft() != client) w->setGeometry(QRect(client, w->size()));
}

QSize FramedSize(QSize client) {
  // Before any window is shown: the allowance a test gave, else the style's title bar and border.
  if (g_toldAllowance && !OnWindowManagerDisplay()) return client.grownBy(*g_toldAllowance);
  QStyle* style = QApplication::style();
  const int title = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
  // A client of 400 by 300 under a 24-pixel title becomes 404 by 326.
  return client.grownBy({2, title, 2, 2});
}

QPoint KeepOnScreen(QPoint at, QSize client, QRect area) {
  if (area.isEmpty()) return at;
  return KeepRectInside(QRect(at, FramedSize(client)), area);
}

// Where a top-level window's client origin lies from its outer corner, as the Move message
// reports it: the edge and the caption of a dialog.
static QPoint NominalFrameOffset() {
  // Read once and kept, so Move messages and MovedOuterCorner use the same offset for the whole
  // run.
  static const ScreenMetrics m = GetScreenMetrics();
  return {m.edgeWidth + 1, m.captionHeight + m.edgeHeight + 1};
}

void ReportGeometry(WindowData* d) {
  ReportGeometry(d, true);
}

void ReportGeometry(WindowData* d, bool send) {
  // Nothing is reported until Create has been answered, so a procedure does not see Size before
  // Create. Windows without a surface, such as the frame, have nothing to report here.
  if (!d || !d->surface || d->destroying || !d->created) return;
  Hwnd h = HandleOf(d);
  QWidget* s = d->surface;
  // Maximized is tested last, so it wins if both states are set.
  uint32_t kind = kSizeRestored;
  if (d->outer && d->outer->isMinimized()) kind = kSizeMinimized;
  if (d->outer && d->outer->isMaximized()) kind = kSizeMaximized;
  const int w = s->width(), hgt = s->height();
  QPoint origin;
  QWidget* outer = d->outer;
  if (outer && !outer->isWindow() && outer->parentWidget()) {
    // A window inside another reports its surface's position in the parent widget, so for an MDI
    // child the title bar and border are included in the offset.
    origin = s->mapTo(outer->parentWidget(), QPoint(0, 0));
  } else if (outer) {
    // The desktop's decorations are its own business: a top-level window
    // reports the nominal dialog frame, so positions remembered from Move
    // come back exactly through MoveWindow (MovedOuterCorner).
    origin = OuterRectOf(outer).topLeft() + NominalFrameOffset();
  }
  // The kind counts as a change too: maximizing a window that already has that size still sends
  // Size.
  const bool sized = w != d->lastWidth || hgt != d->lastHeight || kind != d->lastSizeKind;
  // A grown window always repaints; a shrunk one only with kClassRedrawOnSize
  // (dialogs and controls always).
  const bool grew = w > d->lastWidth || hgt > d->lastHeight;
  const bool repaint = grew || (d->classStyle & kClassRedrawOnSize) || d->kind == Kind::Dialog ||
                       d->kind == Kind::ChildDialog;
  const bool moved = origin.x() != d->lastX || origin.y() != d->lastY;
  // Stored before any message goes out. A handler that moves or sizes the window comes back in
  // here, and with the old values still in place the same change would be reported again.
  d->lastWidth = w;
  d->lastHeight = hgt;
  d->lastSizeKind = kind;
  d->lastX = origin.x();
  d->lastY = origin.y();
  // The quiet form takes the new geometry as known and fits the backing image, so the next call
  // does not report this change.
  if (!send) {
    ResizeImage(d);
    return;
  }
  if (sized) {
    ResizeImage(d);
    if (repaint) InvalidateWindow(h, true);
    SendMessage(h, Msg::Size, kind, MakeLParam(w, hgt));
  }
  // The Size handler may have destroyed the window, so the handle is checked before Move is sent.
  if (moved && IsWindow(h)) SendMessage(h, Msg::Move, 0, MakeLParam(origin.x(), origin.y()));
}

}  // namespace plat::ui

namespace plat {
using namespace ui;

// Registering a name again replaces the class for windows created later; existing windows keep the
// procedure and style copied into their records.
bool RegisterClass(const WindowClass& windowClass) {
  if (!windowClass.name || !*windowClass.name || !windowClass.proc) return false;
  ClassRecord rec{windowClass.name, windowClass};
  auto& slot = Classes()[rec.name];
  slot = std::move(rec);
  // The copied structure still points at the caller's name, which may not live long. It is pointed
  // at the stored string, and a map entry stays at its address when others are added.
  slot.cls.name = slot.name.c_str();
  return true;
}

bool IsClassRegistered(const char* name) {
  return name && Classes().count(name) > 0;
}

// The record is not in the table yet, so a caller can still give up by dropping it, without a
// destroy message. Null means the class is not registered.
static std::unique_ptr<WindowData> NewClassWindow(const char* className, uint32_t style,
                                                  Hwnd parent) {
  auto it = Classes().find(className ? className : "");
  if (it == Classes().end()) return nullptr;
  auto d = std::make_unique<WindowData>();
  d->className = it->second.name;
  d->proc = it->second.cls.proc;
  d->classStyle = it->second.cls.style;
  d->background = it->second.cls.background;
  // Extra words start at 0, and a negative count is taken as none.
  d->words.assign(size_t(std::max(0, it->second.cls.extraWords)), 0);
  d->style = style;
  d->parent = parent;
  return d;
}

// The outer rectangle of a top-level window of the frame, asked for in screen
// coordinates, kept where the user reaches it: on the screen and clear of the
// frame's menu bar.
static QPoint KeepTopLevelInside(Hwnd window, QRect wanted) {
  // The frame, its dialogs and their dialogs; a window of no frame goes where it is asked.
  if (FrameOf(window) == nullptr) return wanted.topLeft();
  const QRect area = VisibleAreaOf(window, wanted.topLeft());
  return area.isEmpty() ? wanted.topLeft() : KeepRectInside(wanted, area);
}

// An MDI child's outer rectangle, asked for in MDI-client coordinates, kept
// inside the client area the user sees, while the frame is shown (a hidden or
// minimised frame has no size to keep it in).
static QPoint KeepMdiChildInside(WindowData* child, QRect wanted) {
  WindowData* client = Lookup(child->parent);
  auto* area = client ? qobject_cast<QMdiArea*>(client->outer.data()) : nullptr;
  QWidget* main = area ? area->window() : nullptr;
  if (!main || !main->isVisible() || main->isMinimized()) return wanted.topLeft();
  // The viewport leaves out the MDI area's scroll bars, and its top-left corner is the origin of
  // child coordinates.
  const QRect inside(QPoint(0, 0), area->viewport()->size());
  return inside.isEmpty() ? wanted.topLeft() : KeepRectInside(wanted, inside);
}

// Finishes what MoveWindow could not: it sized the window with a guessed frame and left the wanted
// outer rectangle in outerOnceFramed. While the window is hidden, minimized, maximized or unframed
// the request stays pending.
void ui::PlaceOnceFramed(WindowData* d) {
  if (!d || !d->outerOnceFramed || !d->outer || !d->outer->isWindow()) return;
  QWidget* w = d->outer;
  if (w->isMinimized() || w->isMaximized() || !w->isVisible()) return;
  if (ReportedFrame(w).isNull()) return;  // the desktop has not framed it yet
  // Cleared before anything is resized, so events caused by the resize do not start the placement
  // again.
  const QRect wanted = *std::exchange(d->outerOnceFramed, std::nullopt);
  const QMargins frame = DesktopFrameOf(w);
  // The outer size minus the real frame: 400 by 300 with margins 2, 24, 2, 2 leaves a client of
  // 396 by 274.
  const QSize client(std::max(1, wanted.width() - frame.left() - frame.right()),
                     std::max(1, wanted.height() - frame.top() - frame.bottom()));
  if (w->size() != client) {
    if (d->kind == Kind::Dialog)
      SetDialogClientSize(w, client);
    else
      w->resize(client);
  }
  MoveOuterTo(w, wanted.topLeft());
}

void ui::SetDialogClientSize(QWidget* dialog, QSize client) {
  auto* scroll = dialog->findChild<QScrollArea*>(kScrolledDialogArea, Qt::FindDirectChildrenOnly);
  if (scroll == nullptr) {
    dialog->setFixedSize(client);
    return;
  }
  // The content keeps its full size and scrolls inside the dialog, which is limited to the room
  // further down.
  if (QWidget* inner = scroll->widget()) inner->setFixedSize(client);
  // The frame: the client where the room takes it, plus a bar across what it does not.
  const QSize room = dialog->property(kScrolledDialogRoom).toSize();
  QStyle* style = QApplication::style();
  const int bar = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
  QSize size = client;
  // One bar can make the other necessary. With room for 800 by 600 and a 16-pixel bar, a client of
  // 790 by 700 needs a vertical bar, which makes it 806 wide, so a horizontal bar follows and the
  // dialog ends at 800 by 600. A client of 700 by 700 becomes 716 by 600.
  bool across = size.width() > room.width(), down = size.height() > room.height();
  if (down) size.rwidth() += bar;
  if (size.width() > room.width()) across = true;
  if (across) size.rheight() += bar;
  if (size.height() > room.height() && !down) size.rwidth() += bar;
  dialog->setFixedSize(size.boundedTo(room).expandedTo(QSize(1, 1)));
}

// Create, then the first Size and Move; a refused Create destroys the window.
static Hwnd FinishCreate(WindowData* d, LParam createParam) {
  Hwnd h = HandleOf(d);
  if (d->outer) {
    // Tagged before Create is sent, so code in the handler can already get from the widget to the
    // handle.
    TagWidget(d->outer, h);
    WatchOuter(d->outer, h);
  }
  const LResult answer = SendMessage(h, Msg::Create, 0, createParam);
  // Set even when the answer is a refusal, but not when the handler destroyed its own window,
  // whose record is no longer found.
  if (WindowData* live = Lookup(h)) live->created = true;
  // An answer of -1 refuses creation. The window still gets its Destroy message, through
  // DestroyWindow.
  if (answer == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (WindowData* live = Lookup(h)) ReportGeometry(live);
  // Looked up again because the Size and Move handlers run in ReportGeometry and may have
  // destroyed the window.
  if (WindowData* live = Lookup(h)) {
    ResizeImage(live);
    InvalidateWindow(h, true);
  }
  // Callers get null for a window that did not survive its own creation, not a dead handle.
  return IsWindow(h) ? h : nullptr;
}

Hwnd CreateWindow(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                  int32_t width, int32_t height, Hwnd parent, LParam createParam) {
  if (!IsUiThread()) return nullptr;
  auto owned = NewClassWindow(className, style, parent);
  if (!owned) return nullptr;
  const QString caption = QString::fromLatin1(title ? title : "");
  if (style & kStyleFrame) {
    owned->kind = Kind::Frame;
    // A frame has no parent, whatever was passed, so the climb in FrameOf ends here.
    owned->parent = nullptr;
    WindowData* d = AddWindow(std::move(owned));
    Hwnd h = HandleOf(d);
    auto* main = new QMainWindow;
    // Closing must not delete the widget behind the record's back: DestroyWindow decides when it
    // goes.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setWindowTitle(caption);
    auto* area = new QMdiArea(main);
    area->setBackground(
        QColor(int(RedOf(d->background)), int(GreenOf(d->background)), int(BlueOf(d->background))));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    main->setCentralWidget(area);
    d->outer = main;
    // The MDI area gets a record and handle of its own, with the frame as parent. MDI children
    // hang below it, which is what lets FrameOf climb from a child to the frame.
    auto client = std::make_unique<WindowData>();
    client->kind = Kind::MdiClient;
    client->className = "MdiClient";
    client->parent = h;
    client->outer = area;
    WindowData* c = AddWindow(std::move(client));
    TagWidget(area, HandleOf(c));
    d->mdiClient = HandleOf(c);
    QObject::connect(area, &QMdiArea::subWindowActivated, area,
                     [h](QMdiSubWindow*) { WindowListChanged(h); });
    main->move(x, y);
    main->resize(std::max(1, width), std::max(1, height));
    // A frame has no surface, so it does not go through FinishCreate and gets no first Size and
    // Move. Its widget is tagged and watched only after Create has succeeded.
    const LResult answer = SendMessage(h, Msg::Create, 0, createParam);
    if (WindowData* live = Lookup(h)) live->created = true;
    if (answer == -1) {
      DestroyWindow(h);
      return nullptr;
    }
    if (!IsWindow(h)) return nullptr;
    TagWidget(main, h);
    WatchOuter(main, h);
    if (style & kStyleVisible) main->show();
    return h;
  }
  WindowData* parentData = Lookup(parent);
  // A parent that was named but is not found is an error; no parent at all means a top-level
  // window.
  if (parent && !parentData) return nullptr;
  WindowData* d = AddWindow(std::move(owned));
  if (!parentData) {
    d->kind = Kind::TopLevel;
    QWidget* top = BuildClassClient(d, nullptr);
    top->setWindowTitle(caption);
    // The outer corner is moved if needed so the window can be reached on the screen holding the
    // asked point. Width and height are the client size here, unlike in MoveWindow, where they are
    // the outer size.
    top->move(KeepOnScreen(QPoint(x, y), QSize(width, height), ScreenAreaAt(QPoint(x, y))));
    top->resize(std::max(1, width), std::max(1, height));
    d->outer = top;
  } else {
    d->kind = Kind::Child;
    // Being built inside the parent's client widget makes x and y client coordinates of the
    // parent.
    QWidget* client = BuildClassClient(d, ClientWidgetOf(parentData));
    // A child may have size 0, where a top-level window is given at least one pixel each way.
    client->setGeometry(x, y, std::max(0, width), std::max(0, height));
    client->setWindowTitle(caption);
    d->outer = client;
  }
  if (style & kStyleVisible) d->outer->show();
  return FinishCreate(d, createParam);
}

Hwnd GetMdiClient(Hwnd frame) {
  WindowData* d = Lookup(frame);
  return d && d->kind == Kind::Frame ? d->mdiClient : nullptr;
}

// The class window becomes the content of a QMdiSubWindow, which is the outer widget; width and
// height are those of the sub-window with its title bar. The child is shown whether or not
// kStyleVisible is set.
Hwnd CreateMdiChild(Hwnd mdiClient, const char* className, const char* title, int32_t x, int32_t y,
                    int32_t width, int32_t height, uint32_t style, LParam createParam) {
  if (!IsUiThread()) return nullptr;
  WindowData* clientData = Lookup(mdiClient);
  if (!clientData || clientData->kind != Kind::MdiClient) return nullptr;
  auto* area = qobject_cast<QMdiArea*>(clientData->outer.data());
  if (!area) return nullptr;
  auto owned = NewClassWindow(className, style, mdiClient);
  if (!owned) return nullptr;
  owned->kind = Kind::MdiChild;
  WindowData* d = AddWindow(std::move(owned));
  QWidget* client = BuildClassClient(d, nullptr);
  auto* sub = new QMdiSubWindow;
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->setWidget(client);
  area->addSubWindow(sub);
  sub->setWindowTitle(QString::fromLatin1(title ? title : ""));
  const QPoint at = KeepMdiChildInside(d, QRect(x, y, width, height));
  sub->setGeometry(at.x(), at.y(), std::max(1, width), std::max(1, height));
  d->outer = sub;
  sub->show();
  Hwnd created = FinishCreate(d, createParam);
  // Done after creation has succeeded, so the frame's window list does not gain a child that
  // refused Create.
  if (created) WindowListChanged(FrameOf(created));
  return created;
}

void DestroyWindow(Hwnd window) {
  if (!IsUiThread()) return;
  WindowData* d = Lookup(window);
  // destroySent stops a Destroy handler that calls DestroyWindow on its own window; destroying
  // stops calls that come while the children are taken down.
  if (!d || d->destroying || d->destroySent) return;
  d->destroySent = true;
  if (d->modal && !d->modal->ended) {
    // Ending the modal loop first lets the code that waits in it return once the current message
    // is done.
    d->modal->ended = true;
    if (d->modal->loop) d->modal->loop->exit(0);
  }
  if (g_capture == window) ReleaseCapture();
  // Sent while the window and its children are still whole, so the handler can read titles, words
  // and controls one last time.
  SendMessage(window, Msg::Destroy);
  d = Lookup(window);
  if (!d || d->destroying) return;
  // From here on IsWindow answers false and AllWindows leaves the window out, though Lookup still
  // finds the record.
  d->destroying = true;
  if (d->outer) d->outer->hide();
  // Handles are collected first, because destroying one child may destroy another; a handle that
  // has gone by then is simply ignored.
  std::vector<Hwnd> children;
  for (WindowData* c : ChildrenOf(window)) children.push_back(HandleOf(c));
  for (Hwnd c : children) DestroyWindow(c);
  d = Lookup(window);
  for (auto& [id, timer] : d->timers) {
    timer->stop();
    // The call may come from this timer's own timeout, so the object is deleted later, from the
    // event loop.
    timer->deleteLater();
  }
  d->timers.clear();
  DropDcs(d);
  const bool wasMdiChild = d->kind == Kind::MdiChild;
  // Found while the window is still in the table; afterwards FrameOf would have nothing to climb
  // from.
  Hwnd frame = wasMdiChild ? FrameOf(window) : nullptr;
  // The widget may be in the middle of delivering the event that led here, so it too is deleted
  // later.
  if (d->outer) d->outer->deleteLater();
  auto& table = Table();
  auto it = table.find(d->id);
  // The record moves out of the table but stays in memory, so pointers held by callers further up
  // remain readable until BuryDestroyedWindows.
  Graveyard().push_back(std::move(it->second));
  table.erase(it);
  // Comes last, so the rebuilt list no longer holds the destroyed child.
  if (frame) WindowListChanged(frame);
}

bool IsWindow(Hwnd window) {
  WindowData* d = Lookup(window);
  return d && !d->destroying;
}

LResult DefWindowProc(Hwnd window, Message message, WParam wParam, LParam lParam) {
  WindowData* d = Lookup(window);
  if (!d) return 0;
  const bool isDialog = d->kind == Kind::Dialog || d->kind == Kind::ChildDialog;
  switch (message) {
    // Closing a dialog becomes a click on Cancel, which leaves the decision to its procedure.
    // Other windows are destroyed at once.
    case Msg::Close:
      if (isDialog)
        SendMessage(window, Msg::Command, MakeWParam(kIdCancel, Notification::Clicked), 0);
      else
        DestroyWindow(window);
      return 0;
    case Msg::Command:
      if (d->kind == Kind::Frame && d->windowListPopup && lParam == 0) {
        // The frame's window list numbers the MDI children from windowListFirstId in creation
        // order: with a first id of 500, command 502 activates the third child. An id outside the
        // list matches no child.
        const int32_t index = int32_t(LowWord(wParam)) - d->windowListFirstId;
        int32_t n = 0;
        for (WindowData* c : ChildrenOf(d->mdiClient)) {
          if (n++ != index) continue;
          auto* area = qobject_cast<QMdiArea*>(Lookup(d->mdiClient)->outer.data());
          auto* sub = qobject_cast<QMdiSubWindow*>(c->outer.data());
          if (area && sub) area->setActiveSubWindow(sub);
          break;
        }
      }
      return 0;
    case Msg::Notify:
      // This covers a subclass procedure that passes a notification on: it reaches the parent just
      // as it does through ControlProc.
      if (d->kind == Kind::Control) return SendMessage(d->parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

// Runs the procedure before returning. From another thread, or for an unknown handle, nothing runs
// and the answer is 0, the same value a procedure may return.
LResult SendMessage(Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (!IsUiThread()) return 0;
  WindowData* d = Lookup(window);
  if (!d) return 0;
  return Dispatch(d, message, wParam, lParam);
}

namespace {

// Shrinks and moves a frame window so that its outer rectangle lies in the work area, its frame
// as the manager reports it. A manager decorates a window after it is mapped: the first fit
// waits for that (at most half a second). Nothing without a manager (offscreen, unless a test
// gave a frame allowance).
// A manager that starts after the program, or frames its windows anew, reparents them and sets
// their _NET_FRAME_EXTENTS, neither of which moves or sizes the client: after such an X event each
// frame window is fitted again where its frame has changed.
class FrameExtentsWatcher : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (message == nullptr || type != "xcb_generic_event_t") return false;
    // An X event's first byte is its kind (the top bit marks one a client sent).
    constexpr uint8_t kReparentNotify = 21, kPropertyNotify = 28;
    const uint8_t kind = *static_cast<const uint8_t*>(message) & 0x7f;
    // Such events come in bursts and concern many properties, so one pending refit covers them
    // all. RefitFrameOnNewExtents then drops the windows whose frame is unchanged.
    if ((kind == kReparentNotify || kind == kPropertyNotify) && !pending_) {
      pending_ = true;
      // The zero timer puts the work off until Qt has handled the event itself and knows the new
      // frame.
      QTimer::singleShot(0, qApp, [this] {
        pending_ = false;
        for (auto& entry : Table()) RefitFrameOnNewExtents(entry.second.get());
      });
    }
    // The event is only observed; returning true would keep it from Qt.
    return false;
  }

 private:
  bool pending_ = false;
};

void FitFrameToWorkArea(WindowData* d) {
  // Events run during the wait below, and one may delete the widget; the guarded pointer then
  // becomes null and the fit stops.
  const QPointer<QWidget> w = d->outer;
  if (!OnWindowManagerDisplay() && !g_toldAllowance) return;
  if (OnWindowManagerDisplay() && !d->fittedFrame) {
    // The static makes this happen once per run, at the first fit of a frame, however many frames
    // follow.
    static FrameExtentsWatcher* watcher = [] {
      auto* filter = new FrameExtentsWatcher;
      QCoreApplication::instance()->installNativeEventFilter(filter);
      return filter;
    }();
    (void)watcher;
  }
  if (OnWindowManagerDisplay() && !d->fittedFrame) {
    QElapsedTimer waited;
    waited.start();
    while (w && ReportedFrame(w.data()).isNull() && waited.elapsed() < 500)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (!w) return;
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QMargins deco = DesktopFrameOf(w);
  // Remembered before the window is resized, so RefitFrameOnNewExtents has a frame to compare
  // with. Its being set also marks the first fit as done, and later fits skip the wait.
  d->fittedFrame = deco;
  // In a work area of 1920 by 1040 with margins 2, 24, 2, 2 the room is 1916 by 1014. A client of
  // 2000 by 900 shrinks to 1916 by 900, an outer size of 1920 by 926.
  const QSize room(area.width() - deco.left() - deco.right(),
                   area.height() - deco.top() - deco.bottom());
  const QSize fitted(std::min(w->width(), room.width()), std::min(w->height(), room.height()));
  QRect outer(OuterRectOf(w).topLeft(), fitted.grownBy(deco));
  // The outer rectangle has just been cut to the area, so the upper bound is not below the lower
  // one. In the example the left edge must be 0 and the top may lie between 0 and 114.
  outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
  outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
  if (fitted != w->size()) w->resize(fitted);
  MoveOuterTo(w, outer.topLeft());
}

}  // namespace

void ui::RefitFrameOnNewExtents(WindowData* d) {
  if (!d || d->kind != Kind::Frame || !d->fittedFrame || !d->outer) return;
  QWidget* w = d->outer;
  // A minimized, maximized or full-screen window has its size from that state, and fitting it
  // would break the state.
  if (!w->isVisible() || w->isMinimized() || w->isMaximized() || w->isFullScreen()) return;
  if (DesktopFrameOf(w) != *d->fittedFrame) FitFrameToWorkArea(d);
}

void SetFrameAllowance(Rect extents) {
  // The Rect carries four margin widths, not corners: {2, 24, 2, 2} means 24 above and 2 on the
  // other sides. WindowFrameExtents answers in the same form.
  g_toldAllowance = QMargins(extents.left, extents.top, extents.right, extents.bottom);
  // A manager that frames the windows anew: each frame window fits the work area again.
  for (auto& [id, data] : Table()) RefitFrameOnNewExtents(data.get());
}

Rect WindowFrameExtents(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d || !d->outer || !d->outer->isWindow()) return {};
  if (!OnWindowManagerDisplay() && !g_toldAllowance) return {};  // no window manager
  const QMargins m = DesktopFrameOf(d->outer);
  return {m.left(), m.top(), m.right(), m.bottom()};
}

void ShowWindow(Hwnd window, ShowCommand command) {
  WindowData* d = Lookup(window);
  if (!d || !d->outer) return;
  QWidget* w = d->outer;
  switch (command) {
    case kShowHide:
      w->hide();
      break;
    case kShowNormal:
      w->showNormal();
      // Just the first normal showing of a frame fits it to the work area; afterwards the user's
      // own size is respected, unless the desktop's frame changes.
      if (d->kind == Kind::Frame && !d->fittedFrame) FitFrameToWorkArea(d);
      break;
    case kShowMaximized:
      w->showMaximized();
      break;
    case kShowMinimized:
      w->showMinimized();
      break;
  }
  if (command != kShowHide) InvalidateWindow(window, true);
  // Showing can change the size kind without a move, so the new state is reported here, after the
  // repaint request.
  if (WindowData* live = Lookup(window)) ReportGeometry(live);
}

bool IsWindowVisible(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d || !d->outer) return false;
  return d->outer->isVisible();
}

// For a top-level window the rectangle is the outer one in screen coordinates, frame included; for
// others it is in the parent's coordinates. The window may end up elsewhere than asked, since the
// position is kept within reach.
void MoveWindow(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  WindowData* d = Lookup(window);
  if (!d || !d->outer) return;
  QWidget* w = d->outer;
  if (w->isWindow()) {
    // Outer size: the window manager's frame (its allowance before the manager has framed
    // the window) comes off; the client goes where that frame leaves it.
    const QMargins frame = DesktopFrameOf(w);
    const QPoint at = KeepTopLevelInside(window, QRect(x, y, width, height));
    // The allowance may differ from the frame the manager gives (a dialog has no sizing
    // border): the outer rectangle is made again once the frame is known.
    if (ReportedFrame(w).isNull() && !(g_toldAllowance && !OnWindowManagerDisplay()))
      d->outerOnceFramed = QRect(at, QSize(width, height));
    else
      d->outerOnceFramed.reset();
    const QSize client(std::max(1, width - frame.left() - frame.right()),
                       std::max(1, height - frame.top() - frame.bottom()));
    // A dialog's size is fixed, and it may scroll its content, so a plain resize would not do.
    if (d->kind == Kind::Dialog)
      SetDialogClientSize(w, client);
    else
      w->resize(client);
    MoveOuterTo(w, at);
  } else {
    if (d->kind == Kind::MdiChild) {
      const QPoint at = KeepMdiChildInside(d, QRect(x, y, width, height));
      x = at.x();
      y = at.y();
    }
    w->setGeometry(x, y, std::max(0, width), std::max(0, height));
  }
  if (WindowData* live = Lookup(window)) ReportGeometry(live);
  if (repaint) InvalidateWindow(window, true);
}

Rect GetWindowRect(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d || !d->outer) return {};
  const QRect r = OuterRectOf(d->outer);
  // Right and bottom are exclusive, so a window at x 100 that is 400 wide ends at 500.
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

void WidenToShowTitle(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d || !d->outer || !d->outer->isWindow()) return;
  // The left edge, top and height stay; only a window narrower than its title is changed.
  // MoveWindow may still shift it to keep it on the screen.
  const Rect r = GetWindowRect(window);
  const int needed = MessageBoxTitleWidth(d->outer->windowTitle());
  if (r.Width() < needed) MoveWindow(window, r.left, r.top, needed, r.Height());
}

Rect GetClientRect(Hwnd window) {
  WindowData* d = Lookup(window);
  QWidget* w = ClientWidgetOf(d);
  if (!w) return {};
  return {0, 0, w->width(), w->height()};
}

Rect VisibleArea(Hwnd window) {
  WindowData* d = Lookup(window);
  // The middle of the outer window chooses the screen. An unknown window uses the point (0, 0).
  const QPoint at = d && d->outer ? OuterRectOf(d->outer->window()).center() : QPoint();
  const QRect r = VisibleAreaOf(window, at);
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Point PlaceBeside(Rect wanted, Rect keepClear, Rect area) {
  const QRect room(area.left, area.top, area.Width(), area.Height());
  const QRect clear(keepClear.left, keepClear.top, keepClear.Width(), keepClear.Height());
  const int w = wanted.Width(), h = wanted.Height();
  const QPoint asked(wanted.left, wanted.top);
  // The asked place, then right of, left of, below and above the rectangle to keep clear. A window
  // of 200 by 100 asked for at (100, 100), with (150, 120) to (350, 220) to keep clear, goes to
  // (100, 20): above is 80 away, below 120 and right 250.
  const QPoint tries[] = {asked,
                          {clear.right() + 1, asked.y()},
                          {clear.left() - w, asked.y()},
                          {asked.x(), clear.bottom() + 1},
                          {asked.x(), clear.top() - h}};
  const auto inside = [&](QPoint p) {
    return QRect(room.isEmpty() ? p : KeepRectInside(QRect(p, QSize(w, h)), room), QSize(w, h));
  };
  // A window larger than the room shows only part of itself anywhere: a place beside must
  // show as much of it as the place asked for does.
  const auto shown = [&](const QRect& r) {
    const QRect part = room.isEmpty() ? r : r & room;
    return int64_t(part.width()) * part.height();
  };
  const int64_t asShown = shown(inside(asked));
  std::optional<QPoint> best;
  for (const QPoint& t : tries) {
    const QRect at = inside(t);
    // Checked after the place has been pushed back into the room, because the push may bring it
    // over the rectangle again: in the example, the left place -50 becomes 0 and overlaps.
    if (at.intersects(clear) || shown(at) < asShown) continue;
    if (!best || (at.topLeft() - asked).manhattanLength() < (*best - asked).manhattanLength())
      best = at.topLeft();
  }
  // If no place works, the asked one is used, moved into the room, even though it covers the
  // rectangle.
  if (!best) best = inside(asked).topLeft();
  return {best->x(), best->y()};
}

// Undoes the offset ReportGeometry adds for a top-level window. With an offset of (5, 25), a
// corner at (100, 50) is reported as (105, 75) and comes back as (100, 50). The halves are read as
// signed, for screens left of or above the primary.
Point MovedOuterCorner(LParam lParam) {
  const QPoint corner =
      QPoint(LowSigned(uintptr_t(lParam)), HighSigned(uintptr_t(lParam))) - NominalFrameOffset();
  return {corner.x(), corner.y()};
}

Point PlaceBeside(Rect wanted, Rect keepClear, Rect area, const std::vector<Rect>& ratherClear) {
  if (ratherClear.empty()) return PlaceBeside(wanted, keepClear, area);
  const auto toQ = [](const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); };
  const QRect room = toQ(area), clear = toQ(keepClear);
  const int w = wanted.Width(), h = wanted.Height();
  const QPoint asked(wanted.left, wanted.top);
  // Each column and row where the window starts as asked or meets an edge of a rectangle.
  std::vector<int> xs{asked.x(), clear.right() + 1, clear.left() - w};
  std::vector<int> ys{asked.y(), clear.bottom() + 1, clear.top() - h};
  std::vector<QRect> others;
  for (const Rect& r : ratherClear) {
    const QRect q = toQ(r);
    if (q.isEmpty()) continue;
    others.push_back(q);
    xs.insert(xs.end(), {q.right() + 1, q.left() - w});
    ys.insert(ys.end(), {q.bottom() + 1, q.top() - h});
  }
  const auto inside = [&](QPoint p) {
    return QRect(room.isEmpty() ? p : KeepRectInside(QRect(p, QSize(w, h)), room), QSize(w, h));
  };
  const auto areaOf = [](const QRect& r) {
    return r.isEmpty() ? 0 : int64_t(r.width()) * r.height();
  };
  const auto shown = [&](const QRect& r) { return areaOf(room.isEmpty() ? r : r & room); };
  const auto covered = [&](const QRect& r) {
    // An area covered by two of the rectangles counts twice, so places where they overlap are
    // avoided more strongly.
    int64_t sum = 0;
    for (const QRect& q : others) sum += areaOf(r & q);
    return sum;
  };
  const int64_t asShown = shown(inside(asked));
  std::optional<QRect> best;
  for (const int x : xs) {
    for (const int y : ys) {
      const QRect at = inside({x, y});
      // Keeping clear of this rectangle is required; the others only rank the places that are
      // left.
      if (at.intersects(clear) || shown(at) < asShown) continue;
      const auto better = [&] {
        const int64_t a = covered(at), b = covered(*best);
        // Less covered area wins, and distance from the asked place decides between equals. On a
        // full tie the earlier place stays.
        if (a != b) return a < b;
        return (at.topLeft() - asked).manhattanLength() <
               (best->topLeft() - asked).manhattanLength();
      };
      if (!best || better()) best = at;
    }
  }
  // As in the simpler version, the asked place is the last resort.
  const QPoint p = best ? best->topLeft() : inside(asked).topLeft();
  return {p.x(), p.y()};
}

// For a window without a client widget the point comes back unchanged, so a failure cannot be told
// from a client area at the screen's origin.
Point ClientToScreen(Hwnd window, Point p) {
  QWidget* w = ClientWidgetOf(Lookup(window));
  if (!w) return p;
  QPoint g = w->mapToGlobal(QPoint(p.x, p.y));
  return {g.x(), g.y()};
}

Point ScreenToClient(Hwnd window, Point p) {
  QWidget* w = ClientWidgetOf(Lookup(window));
  if (!w) return p;
  QPoint c = w->mapFromGlobal(QPoint(p.x, p.y));
  return {c.x(), c.y()};
}

void BringWindowToTop(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d || !d->outer) return;
  // An MDI child comes forward by becoming the area's active sub-window, which keeps the frame's
  // idea of the active child in step.
  if (d->kind == Kind::MdiChild) {
    WindowData* client = Lookup(d->parent);
    auto* area = client ? qobject_cast<QMdiArea*>(client->outer.data()) : nullptr;
    auto* sub = qobject_cast<QMdiSubWindow*>(d->outer.data());
    if (area && sub) area->setActiveSubWindow(sub);
    return;
  }
  d->outer->raise();
  if (d->outer->isWindow()) d->outer->activateWindow();
}

bool TitleTextRoom(Hwnd window, int32_t* needed, int32_t* room) {
  WindowData* d = Lookup(window);
  auto* sub = d && d->kind == Kind::MdiChild ? qobject_cast<QMdiSubWindow*>(d->outer.data())
                                             : nullptr;
  // For anything but an MDI child the two results are left untouched, so callers must check the
  // answer first.
  if (sub == nullptr) return false;
  // The title bar's options as the sub-window paints them: inside its 4-pixel border, the
  // label between the icon and the buttons.
  QStyleOptionTitleBar options;
  options.initFrom(sub);
  options.subControls = QStyle::SC_All;
  options.titleBarFlags = sub->windowFlags();
  options.titleBarState = sub->windowState();
  options.icon = sub->windowIcon();
  options.text = sub->windowTitle();
  const QFont font = QApplication::font("QMdiSubWindowTitleBar");
  options.fontMetrics = QFontMetrics(font);
  QStyle* style = sub->style();
  constexpr int kBorder = 4;
  // The border comes off both sides, so a sub-window 300 wide has a title bar 292 wide; the style
  // then takes the icon and buttons off that to get the label's room.
  options.rect = QRect(kBorder, kBorder, sub->width() - 2 * kBorder,
                       style->pixelMetric(QStyle::PM_TitleBarHeight, &options, sub) - kBorder);
  *room = style->subControlRect(QStyle::CC_TitleBar, &options, QStyle::SC_TitleBarLabel, sub)
              .width();
  *needed = QFontMetrics(font).horizontalAdvance(sub->windowTitle());
  return true;
}

void SetWindowText(Hwnd window, const std::string& text) {
  if (!IsUiThread()) {
    // Widgets belong to the interface thread. The task copies the handle and the text, and a
    // window destroyed by the time it runs is simply not found.
    PostTask([window, text]() { SetWindowText(window, text); });
    return;
  }
  WindowData* d = Lookup(window);
  if (!d) return;
  if (d->kind == Kind::Control) {
    SetControlText(d, text);
    return;
  }
  if (!d->outer) return;
  const QString title = QString::fromLatin1(text.data(), qsizetype(text.size()));
  if (title == d->outer->windowTitle()) return;  // the window list shows it already
  d->outer->setWindowTitle(title);
  // The frame's window list shows the children's titles, so it has to follow.
  if (d->kind == Kind::MdiChild) WindowListChanged(FrameOf(window));
}

std::string GetWindowText(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d) return {};
  if (d->kind == Kind::Control) {
    return GetControlText(d);
  }
  if (!d->outer) return {};
  return d->outer->windowTitle().toLatin1().toStdString();
}

void EnableWindow(Hwnd window, bool enable) {
  WindowData* d = Lookup(window);
  if (d && d->outer) d->outer->setEnabled(enable);
}

bool IsWindowEnabled(Hwnd window) {
  WindowData* d = Lookup(window);
  return d && d->outer && d->outer->isEnabled();
}

// An edit that gets the focus shows its whole text selected, so that typing replaces it.
static void SelectAllOfEdit(QWidget* w) {
  // A combo box that cannot be edited has no line edit; w is then null and the next cast yields
  // null too, so nothing is selected.
  if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
}

void SetFocus(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d) return;
  // A control takes the focus on its own widget, other windows on their client area, where the
  // surface receives the keys.
  QWidget* w = d->kind == Kind::Control ? d->outer.data() : ClientWidgetOf(d);
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  SelectAllOfEdit(w);
}

Hwnd GetParent(Hwnd window) {
  WindowData* d = Lookup(window);
  return d ? d->parent : nullptr;
}

// A null class name or title matches anything. Among several matches the window created first is
// returned, and child windows and controls are searched as well.
Hwnd FindWindow(const char* className, const char* title) {
  for (WindowData* d : AllWindows()) {
    if (className && d->className != className) continue;
    if (title && GetWindowText(HandleOf(d)) != title) continue;
    return HandleOf(d);
  }
  return nullptr;
}

std::string GetClassName(Hwnd window) {
  WindowData* d = Lookup(window);
  return d ? d->className : std::string();
}

intptr_t GetWindowWord(Hwnd window, int32_t index) {
  WindowData* d = Lookup(window);
  // Index counts whole words from 0, not bytes. An index outside the class's extraWords reads as
  // 0.
  if (!d || index < 0 || size_t(index) >= d->words.size()) return 0;
  return d->words[size_t(index)];
}

intptr_t SetWindowWord(Hwnd window, int32_t index, intptr_t value) {
  WindowData* d = Lookup(window);
  // Nothing is stored for a bad index, and the 0 returned looks the same as an old value of 0.
  if (!d || index < 0 || size_t(index) >= d->words.size()) return 0;
  intptr_t old = d->words[size_t(index)];
  d->words[size_t(index)] = value;
  return old;
}

intptr_t GetUserData(Hwnd window) {
  WindowData* d = Lookup(window);
  return d ? d->userData : 0;
}

void SetUserData(Hwnd window, intptr_t value) {
  if (WindowData* d = Lookup(window)) d->userData = value;
}

// Null for an unknown window and for one created without that bar's style, so the scroll functions
// below then do nothing or return 0 or false.
static QScrollBar* BarOf(Hwnd window, ScrollBar bar) {
  WindowData* d = Lookup(window);
  if (!d) return nullptr;
  return bar == kBarHorizontal ? d->hBar : d->vBar;
}

void SetScrollRange(Hwnd window, ScrollBar bar, int32_t minimum, int32_t maximum) {
  if (QScrollBar* b = BarOf(window, bar)) {
    // Signals are held back while the program sets the bar, so nothing connected to it takes this
    // for a user's action.
    const QSignalBlocker block(b);
    // A maximum below the minimum is raised to it: 10 and 5 give the single position 10.
    b->setRange(minimum, std::max(minimum, maximum));
  }
}

void SetScrollPos(Hwnd window, ScrollBar bar, int32_t position) {
  if (QScrollBar* b = BarOf(window, bar)) {
    const QSignalBlocker block(b);
    // Qt clamps the value to the current range, so the range has to be set before the position.
    b->setValue(position);
  }
}

int32_t GetScrollPos(Hwnd window, ScrollBar bar) {
  QScrollBar* b = BarOf(window, bar);
  return b ? b->value() : 0;
}

int32_t GetScrollTrackPos(Hwnd window, ScrollBar bar) {
  QScrollBar* b = BarOf(window, bar);
  // The thumb's own position. Inside a scroll handler it is already the new one, while
  // GetScrollPos still returns the value from before.
  return b ? b->sliderPosition() : 0;
}

bool DragScrollBar(Hwnd window, ScrollBar bar, int32_t position) {
  QScrollBar* b = BarOf(window, bar);
  if (!b) return false;
  // Plays a user's drag through Qt: with the thumb held, a new position triggers a slider move,
  // which sends kScrollThumbTrack, and letting go emits sliderReleased, which sends
  // kScrollThumbPosition.
  b->setSliderDown(true);
  b->setSliderPosition(position);
  b->setSliderDown(false);
  return true;
}

bool StepScrollBar(Hwnd window, ScrollBar bar, ScrollCode code) {
  QScrollBar* b = BarOf(window, bar);
  return b != nullptr && TriggerScrollStep(b, code);
}

// The reverse of the table in BuildClassClient. Thumb and end codes have no single slider action
// and give false, as does a widget that is not a slider.
bool ui::TriggerScrollStep(QWidget* widget, ScrollCode code) {
  auto* slider = qobject_cast<QAbstractSlider*>(widget);
  if (slider == nullptr) return false;
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  switch (code) {
    case kScrollLineUp:
      action = QAbstractSlider::SliderSingleStepSub;
      break;
    case kScrollLineDown:
      action = QAbstractSlider::SliderSingleStepAdd;
      break;
    case kScrollPageUp:
      action = QAbstractSlider::SliderPageStepSub;
      break;
    case kScrollPageDown:
      action = QAbstractSlider::SliderPageStepAdd;
      break;
    case kScrollTop:
      action = QAbstractSlider::SliderToMinimum;
      break;
    case kScrollBottom:
      action = QAbstractSlider::SliderToMaximum;
      break;
    default:
      return false;
  }
  // Emits the same signal as a click on the bar, so the window's procedure gets its scroll message
  // from here too.
  slider->triggerAction(action);
  return true;
}

Hwnd SetCapture(Hwnd window) {
  Hwnd previous = g_capture;
  WindowData* d = Lookup(window);
  QWidget* w = d ? ClientWidgetOf(d) : nullptr;
  // A window without a client widget leaves the present capture as it is.
  if (!w) return previous;
  // The old widget lets go before the new one grabs, so the two do not hold the mouse together.
  if (WindowData* old = Lookup(previous))
    if (QWidget* ow = ClientWidgetOf(old)) ow->releaseMouse();
  w->grabMouse();
  g_capture = window;
  return previous;
}

void ReleaseCapture() {
  if (WindowData* d = Lookup(g_capture))
    if (QWidget* w = ClientWidgetOf(d)) w->releaseMouse();
  g_capture = nullptr;
}

// A captured window that has been destroyed is reported as no capture.
Hwnd GetCapture() {
  return IsWindow(g_capture) ? g_capture : nullptr;
}

void SetCursor(Hwnd window, Cursor cursor) {
  QWidget* w = ClientWidgetOf(Lookup(window));
  if (!w) return;
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (cursor) {
    case Cursor::Arrow:
      shape = Qt::ArrowCursor;
      break;
    case Cursor::Cross:
      shape = Qt::CrossCursor;
      break;
    case Cursor::Wait:
      shape = Qt::WaitCursor;
      break;
    case Cursor::IBeam:
      shape = Qt::IBeamCursor;
      break;
    case Cursor::SizeAll:
      shape = Qt::SizeAllCursor;
      break;
    case Cursor::Hand:
      shape = Qt::PointingHandCursor;
      break;
  }
  w->setCursor(shape);
}

bool IsKeyDown(uint32_t key) {
  if (!QGuiApplication::instance()) return false;
  // Asks the system for the present state, not for the state at the last event. Keys other than
  // Shift and Control answer false.
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  if (key == Key::Shift) return mods & Qt::ShiftModifier;
  if (key == Key::Control) return mods & Qt::ControlModifier;
  return false;
}

namespace {
Point g_lastCursorWarp;
int32_t g_cursorWarps = 0;
}  // namespace

void SetCursorPos(Point screen) {
  // Recorded before the cursor is moved and even without an application, so LastCursorWarp and
  // CursorWarpCount show what was asked for.
  g_lastCursorWarp = screen;
  ++g_cursorWarps;
  if (QGuiApplication::instance()) QCursor::setPos(screen.x, screen.y);
}

Point LastCursorWarp() {
  return g_lastCursorWarp;
}

int32_t CursorWarpCount() {
  return g_cursorWarps;
}

void SetWaitCursor(bool on) {
  if (!QGuiApplication::instance()) return;
  // Qt stacks override cursors, so each call with true needs one with false. A false with nothing
  // on the stack does nothing.
  if (on)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else if (QGuiApplication::overrideCursor())
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace plat
