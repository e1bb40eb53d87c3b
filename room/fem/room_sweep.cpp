#include "room/fem/room_sweep.h"

#include <algorithm>
#include <utility>

namespace kv {

RoomSweepControl RoomSweep;
std::function<void(int32_t point)> RoomSweepPointHook;
std::function<void()> RoomSweepEndHook;

namespace {

constexpr char kRoomSweepReceiverClass[] = "KvRoomSweepMailbox";
constexpr plat::Message kRoomSweepMessage = plat::Msg::User + 733;
constexpr uintptr_t kRoomSweepShowTimer = 1;

// Stores the points of the mailbox, the last of them shown when it is time; true when the
// worker has ended (its last points are shown whatever the time).
bool TakeRoomSweepPoints() {
  RoomSweepControl& c = RoomSweep;
  std::vector<RoomSweepPoint> points;
  bool ended;
  {
    std::lock_guard<std::mutex> lock(c.mailboxMutex);
    points.swap(c.mailbox);
    ended = c.workerEnded;
  }
  const auto now = std::chrono::steady_clock::now();
  const bool show = ended || now - c.lastShown >= kRoomSweepShowInterval;
  // A point stored but not shown is shown once it is time, if no later one came.
  if (points.empty() && show && c.unshown) points.push_back(std::move(*c.unshown));
  if (!points.empty()) {
    if (show) {
      c.lastShown = now;
      c.unshown.reset();
    } else {
      c.unshown = points.back();
    }
  }
  for (size_t k = 0; k < points.size(); ++k)
    if (c.model.store) c.model.store(points[k], show && k + 1 == points.size());
  // A worker that stands still (a long point, a held one) sends nothing: the timer shows the
  // point kept back once it is time.
  if (!ended && c.unshown && c.receiver != nullptr) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        kRoomSweepShowInterval - (now - c.lastShown));
    plat::SetTimer(c.receiver, kRoomSweepShowTimer, uint32_t(std::max<int64_t>(1, wait.count())));
  } else if (c.receiver != nullptr) {
    plat::KillTimer(c.receiver, kRoomSweepShowTimer);
  }
  return ended;
}

void EndRoomSweep() {
  RoomSweepControl& c = RoomSweep;
  if (c.thread.joinable()) c.thread.join();
  TakeRoomSweepPoints();  // the worker has ended: shown
  c.active = false;
  const RoomSweepModel model = std::move(c.model);
  c.model = {};
  if (c.receiver != nullptr) {
    plat::DestroyWindow(c.receiver);
    c.receiver = nullptr;
  }
  const RoomSweepEnd end = c.end;
  // The program's close, held back while the sweep ran, comes again once the scope ends.
  c.scope.reset();
  if (model.finish) model.finish(end);
  if (RoomSweepEndHook) RoomSweepEndHook();
}

plat::LResult RoomSweepReceiverProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  if (message == plat::Msg::Timer && wParam == kRoomSweepShowTimer) {
    plat::KillTimer(window, kRoomSweepShowTimer);
  } else if (message != kRoomSweepMessage) {
    return plat::DefWindowProc(window, message, wParam, lParam);
  }
  if (!RoomSweep.active || window != RoomSweep.receiver) return 0;
  if (plat::ComputationStopRequested()) RoomSweep.running.store(0);
  if (TakeRoomSweepPoints()) EndRoomSweep();
  return 0;
}

void RoomSweepWorker(int32_t points, plat::Hwnd receiver) {
  RoomSweepControl& c = RoomSweep;
  RoomSweepEnd end = RoomSweepEnd::Finished;
  for (int32_t b = 0; b < points; ++b) {
    if (c.running.load() == 0) {
      end = RoomSweepEnd::Aborted;
      break;
    }
    RoomSweepPoint point;
    point.index = b;
    if (!c.model.solve(b, point)) {
      end = RoomSweepEnd::Failed;
      break;
    }
    // One message for the points that gather before the interface thread takes them: it takes
    // the whole mailbox at each.
    bool first;
    {
      std::lock_guard<std::mutex> lock(c.mailboxMutex);
      first = c.mailbox.empty();
      c.mailbox.push_back(std::move(point));
    }
    if (first) plat::PostMessage(receiver, kRoomSweepMessage);
    if (RoomSweepPointHook) RoomSweepPointHook(b);
  }
  c.running.store(0);
  {
    std::lock_guard<std::mutex> lock(c.mailboxMutex);
    c.end = end;
    c.workerEnded = true;
  }
  plat::PostMessage(receiver, kRoomSweepMessage);
}

}  // namespace

bool StartRoomSweep(RoomSweepModel model, int32_t points) {
  RoomSweepControl& c = RoomSweep;
  if (c.active || !model.solve) return false;
  if (!plat::IsClassRegistered(kRoomSweepReceiverClass)) {
    plat::WindowClass wc;
    wc.name = kRoomSweepReceiverClass;
    wc.proc = RoomSweepReceiverProc;
    plat::RegisterClass(wc);
  }
  c.receiver = plat::CreateWindow(kRoomSweepReceiverClass, "", 0, 0, 0, 1, 1, nullptr);
  if (c.receiver == nullptr) return false;
  {
    std::lock_guard<std::mutex> lock(c.mailboxMutex);
    c.mailbox.clear();
    c.workerEnded = false;
    c.end = RoomSweepEnd::Finished;
  }
  c.model = std::move(model);
  // The first point is shown an interval after the start: a sweep done by then is drawn once.
  c.lastShown = std::chrono::steady_clock::now();
  c.unshown.reset();
  c.running.store(1);
  try {
    c.thread = std::thread(RoomSweepWorker, points, c.receiver);
  } catch (const std::system_error&) {
    c.running.store(0);
    c.model = {};
    plat::DestroyWindow(c.receiver);
    c.receiver = nullptr;
    return false;
  }
  c.active = true;
  c.scope = std::make_unique<plat::ComputationScope>();
  return true;
}

bool RoomSweepActive() {
  return RoomSweep.active;
}

void AbortRoomSweep() {
  RoomSweep.running.store(0);
}

void StopRoomSweepAndJoin() {
  if (!RoomSweep.active) return;
  RoomSweep.running.store(0);
  EndRoomSweep();
}

}  // namespace kv
