// What wakes the program between actions: an application-wide event filter,
// installed only while a watch runs, counts Qt's timer events and paints per
// receiver; the message dispatch counts the program's own paint and timer
// messages.
#include "platform/wake_watch.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <utility>

#include "platform/ui/window_internal.h"

namespace plat::ui {
namespace {

// The class of `object`: its meta-object's, or for a class without a meta-object of its own
// (Qt's font cache among them) its C++ type, so that no receiver hides behind "QObject".
std::string ClassName(const QObject* object) {
  const QMetaObject* meta = object->metaObject();
  if (meta != &QObject::staticMetaObject) return meta->className();
  int status = -1;
  char* type = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && type != nullptr ? type : meta->className();
  std::free(type);
  return name;
}

// The receiver as the watch names it: its class, and the class and title of the
// program's window it belongs to (the nearest tagged widget at or above it).
std::string ReceiverName(const QObject* object) {
  std::string name = ClassName(object);
  if (!object->objectName().isEmpty()) name += " '" + object->objectName().toStdString() + "'";
  for (const QObject* o = object; o != nullptr; o = o->parent()) {
    const Hwnd h = HandleOfWidget(o);
    if (h == nullptr || !IsWindow(h)) continue;
    name += " in " + GetClassName(h) + " \"" + GetWindowText(h) + "\"";
    break;
  }
  return name;
}

class WakeFilter : public QObject {
 public:
  WakeRecord record;
  const QObject* ending = nullptr;  // the timer that ends the watch

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const bool timer = e->type() == QEvent::Timer;
    const bool paint = e->type() == QEvent::Paint;
    if ((!timer && !paint) || watched == ending) return false;
    std::string name = ReceiverName(watched);
    Wake* wake = nullptr;
    for (Wake& w : record.wakes)
      if (w.receiver == name) wake = &w;
    if (wake == nullptr) {
      record.wakes.push_back({std::move(name), 0, 0});
      wake = &record.wakes.back();
    }
    if (timer) {
      wake->timers++;
    } else {
      wake->paints++;
      const QRect r = static_cast<QPaintEvent*>(e)->region().boundingRect();
      wake->largestPaint = std::max(wake->largestPaint, int32_t(r.width() * r.height()));
    }
    return false;
  }
};

WakeFilter* g_watch = nullptr;

// Counts every event the user-interface thread delivers.
class EventCounter : public QObject {
 public:
  int64_t events = 0;

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    ++events;
    return false;
  }
};

// Every timer the event dispatcher holds for `object` and the objects below it.
void AddTimers(QAbstractEventDispatcher* dispatcher, QObject* object,
               std::vector<RunningTimer>* timers) {
  for (const QAbstractEventDispatcher::TimerInfo& t : dispatcher->registeredTimers(object))
    timers->push_back({ReceiverName(object), int32_t(t.interval)});
  for (QObject* child : object->children()) AddTimers(dispatcher, child, timers);
}

}  // namespace

void CountWakeMessage(Message message) {
  if (g_watch == nullptr) return;
  if (message == Msg::Paint) g_watch->record.paintMessages++;
  if (message == Msg::Timer) g_watch->record.timerMessages++;
}

}  // namespace plat::ui

namespace plat {
using namespace ui;

int32_t DrainPending(int32_t maxTurns) {
  if (!IsUiThread() || QCoreApplication::instance() == nullptr) return -1;
  EventCounter counter;
  QCoreApplication::instance()->installEventFilter(&counter);
  int32_t turns = -1;
  for (int32_t turn = 1; turn <= maxTurns; ++turn) {
    counter.events = 0;
    PumpMessages();
    // The objects deleted later, as the loop deletes them on its next turn (a pump outside the
    // loop leaves them).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (counter.events == 0) {
      turns = turn;
      break;
    }
  }
  QCoreApplication::instance()->removeEventFilter(&counter);
  return turns;
}

WakeRecord WatchIdle(int32_t milliseconds) {
  if (g_watch != nullptr || QCoreApplication::instance() == nullptr) return {};
  QEventLoop loop;
  QTimer end;
  end.setSingleShot(true);
  QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
  g_watch = new WakeFilter;
  g_watch->ending = &end;
  QCoreApplication::instance()->installEventFilter(g_watch);
  end.start(std::max(1, int(milliseconds)));
  loop.exec();
  QCoreApplication::instance()->removeEventFilter(g_watch);
  WakeRecord record = std::move(g_watch->record);
  delete g_watch;
  g_watch = nullptr;
  return record;
}

std::vector<RunningTimer> RunningTimers() {
  std::vector<RunningTimer> timers;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return timers;
  // The program's window timers have no parent: each is named by its window.
  for (WindowData* d : AllWindows())
    for (const auto& [id, timer] : d->timers)
      if (timer != nullptr && timer->isActive())
        timers.push_back({"timer " + std::to_string(id) + " of " + d->className + " \"" +
                              GetWindowText(HandleOf(d)) + "\"",
                          int32_t(timer->interval())});
  AddTimers(dispatcher, QCoreApplication::instance(), &timers);
  for (QWidget* top : QApplication::topLevelWidgets()) AddTimers(dispatcher, top, &timers);
  return timers;
}

}  // namespace plat
