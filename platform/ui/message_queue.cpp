// The posted-message queue, the message loop, the pump for long computations,
// timers and the paint pass. Posting locks the queue and wakes the interface
// thread with one Qt event per message, so messages from any thread arrive in
// the order posted; paints are low-priority events and so come after every
// message already posted, and several invalidations make one paint.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/ui/window_internal.h"

// A message posted from another thread reaches the window thread through the
// toolkit's own event queue, whose locking ThreadSanitizer cannot see (the
// library is not built with it): the post releases, the delivery acquires.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define KV_HANDED_OVER(address) __tsan_release(address)
#define KV_TAKEN_OVER(address) __tsan_acquire(address)
#else
#define KV_HANDED_OVER(address) ((void)(address))
#define KV_TAKEN_OVER(address) ((void)(address))
#endif

namespace plat::ui {
namespace {

struct Posted {
  Hwnd window = nullptr;
  Message message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  std::function<void()> task;  // internal work instead of a message
  bool quit = false;
};

const QEvent::Type kDeliverEvent = QEvent::Type(QEvent::User + 101);
const QEvent::Type kPaintEvent = QEvent::Type(QEvent::User + 102);

std::mutex g_queueMutex;
std::deque<Posted>& Queue() {
  static auto* queue = new std::deque<Posted>;
  return *queue;
}

bool g_paintScheduled = false;
int g_paintDepth = 0;
bool g_quitRequested = false;
int g_quitCode = 0;

// The computations that pump the queue, and the messages that wait for them to end.
int g_computations = 0;
struct Deferred {
  Hwnd window;
  Message message;
  WParam wParam;
  LParam lParam;
};
std::vector<Deferred>& DeferredMessages() {
  static auto* deferred = new std::vector<Deferred>;
  return *deferred;
}
QEventLoop* g_mainLoop = nullptr;

void DeliverOne() {
  Posted p;
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (Queue().empty()) return;
    p = std::move(Queue().front());
    Queue().pop_front();
  }
  if (p.quit) {
    g_quitRequested = true;
    g_quitCode = int(p.wParam);
    if (g_mainLoop) g_mainLoop->exit(g_quitCode);
    return;
  }
  if (p.task) {
    p.task();
    return;
  }
  if (WindowData* d = Lookup(p.window)) Dispatch(d, p.message, p.wParam, p.lParam);
}

void PaintAll() {
  std::vector<Hwnd> dirty;
  for (WindowData* d : AllWindows())
    if (d->dirty) dirty.push_back(HandleOf(d));
  for (Hwnd h : dirty)
    if (WindowData* d = Lookup(h))
      if (d->dirty) PaintNow(d);
}

class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    KV_TAKEN_OVER(e);
    if (e->type() == kDeliverEvent) {
      BuryDestroyedWindows();
      DeliverOne();
      return true;
    }
    if (e->type() == kPaintEvent) {
      BuryDestroyedWindows();
      g_paintScheduled = false;
      PaintAll();
      return true;
    }
    return QObject::event(e);
  }
};

Dispatcher* g_dispatcher = nullptr;

bool Enqueue(Posted p) {
  if (!g_dispatcher) return false;
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    Queue().push_back(std::move(p));
  }
  auto* event = new QEvent(kDeliverEvent);
  KV_HANDED_OVER(event);
  QCoreApplication::postEvent(g_dispatcher, event);
  return true;
}

}  // namespace

void StartMessageQueue() {
  if (!g_dispatcher) g_dispatcher = new Dispatcher;
}

void StopMessageQueue() {
  {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    Queue().clear();
  }
  delete g_dispatcher;
  g_dispatcher = nullptr;
  g_paintScheduled = false;
  g_quitRequested = false;
  DeferredMessages().clear();
}

void PostTask(std::function<void()> task) {
  Posted p;
  p.task = std::move(task);
  Enqueue(std::move(p));
}

void SchedulePaint() {
  if (g_paintScheduled || !g_dispatcher) return;
  g_paintScheduled = true;
  QCoreApplication::postEvent(g_dispatcher, new QEvent(kPaintEvent), Qt::LowEventPriority);
}

int PaintDepth() {
  return g_paintDepth;
}

void PaintNow(WindowData* d) {
  Hwnd h = HandleOf(d);
  d->dirty = false;
  if (d->resizePending || d->image.isNull()) ResizeImage(d);
  if (d->erase) {
    d->erase = false;
    EraseForPaint(d);
    d = Lookup(h);
    if (!d) return;
  }
  ++d->drawCount;
  CountWakeMessage(Msg::Paint);
  ++g_paintDepth;
  SendMessage(h, Msg::Paint);
  --g_paintDepth;
  if (WindowData* live = Lookup(h)) {
    if (live->paintDc) EndPaint(h);  // a procedure that forgot EndPaint
    if (live->surface) live->surface->update();
  }
}

}  // namespace plat::ui

namespace plat {
using namespace ui;

bool PostMessage(Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (!window) return false;
  Posted p;
  p.window = window;
  p.message = message;
  p.wParam = wParam;
  p.lParam = lParam;
  return Enqueue(std::move(p));
}

void PostQuit(int code) {
  Posted p;
  p.quit = true;
  p.wParam = WParam(code);
  Enqueue(std::move(p));
}

int RunMessageLoop() {
  if (!IsUiThread()) return -1;
  if (!g_quitRequested) {
    QEventLoop loop;
    QEventLoop* outer = g_mainLoop;
    g_mainLoop = &loop;
    loop.exec();
    g_mainLoop = outer;
  }
  g_quitRequested = false;
  return g_quitCode;
}

bool PumpMessages() {
  if (!IsUiThread()) return false;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return g_quitRequested || ComputationStopRequested();
}

ComputationScope::ComputationScope() {
  ++g_computations;
}

ComputationScope::~ComputationScope() {
  if (--g_computations > 0) return;
  g_computations = 0;
  std::vector<Deferred> waiting;
  waiting.swap(DeferredMessages());
  for (const Deferred& d : waiting) PostMessage(d.window, d.message, d.wParam, d.lParam);
}

bool ComputationRunning() {
  return g_computations > 0;
}

bool ComputationStopRequested() {
  return g_computations > 0 && !DeferredMessages().empty();
}

void StopComputationsThenPost(Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (g_computations == 0) {
    PostMessage(window, message, wParam, lParam);
    return;
  }
  for (const Deferred& d : DeferredMessages())
    if (d.window == window && d.message == message) return;  // one close is enough
  DeferredMessages().push_back({window, message, wParam, lParam});
}

bool SetTimer(Hwnd window, uintptr_t id, uint32_t intervalMs) {
  WindowData* d = Lookup(window);
  if (!d || d->destroying) return false;
  QTimer*& timer = d->timers[id];
  if (!timer) {
    timer = new QTimer;
    // Never before the interval: the default (coarse) timers may fire up to 5 % early.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [window, id]() {
      if (WindowData* live = Lookup(window)) {
        CountWakeMessage(Msg::Timer);
        Dispatch(live, Msg::Timer, id, 0);
      }
    });
  }
  timer->start(int(std::max<uint32_t>(1, intervalMs)));
  return true;
}

bool KillTimer(Hwnd window, uintptr_t id) {
  WindowData* d = Lookup(window);
  if (!d) return false;
  auto it = d->timers.find(id);
  if (it == d->timers.end()) return false;
  it->second->stop();
  it->second->deleteLater();  // may be inside its own timeout
  d->timers.erase(it);
  return true;
}

uint32_t TimerIntervalMs(Hwnd window, uintptr_t id) {
  WindowData* d = Lookup(window);
  if (!d) return 0;
  auto it = d->timers.find(id);
  if (it == d->timers.end() || !it->second->isActive()) return 0;
  return uint32_t(it->second->interval());
}

void InvalidateWindow(Hwnd window, bool erase) {
  if (!IsUiThread()) {
    PostTask([window, erase]() { InvalidateWindow(window, erase); });
    return;
  }
  WindowData* d = Lookup(window);
  if (!d || d->destroying || !d->surface) return;
  d->dirty = true;
  d->erase = d->erase || erase;
  SchedulePaint();
}

void UpdateWindow(Hwnd window) {
  WindowData* d = Lookup(window);
  if (d && d->dirty) PaintNow(d);
}

bool PaintPending(Hwnd window) {
  const WindowData* d = Lookup(window);
  return d != nullptr && d->dirty;
}

bool InsidePaint() {
  return IsUiThread() && g_paintDepth > 0;
}

}  // namespace plat
