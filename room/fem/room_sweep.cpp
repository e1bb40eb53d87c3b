#include "room/fem/room_sweep.h"

#include <utility>

namespace kv {

RoomSweepControl RoomSweep;
std::function<void(int32_t point)> RoomSweepPointHook;
std::function<void()> RoomSweepEndHook;

namespace {

constexpr char kRoomSweepReceiverClass[] = "KvRoomSweepMailbox";
constexpr plat::Message kRoomSweepMessage = plat::Msg::User + 733;
constexpr uintptr_t kRoomSweepShowTimer = 1;

// Stores the points of the mailbox in order and shows the last of them; true when the worker
// has ended.
bool TakeRoomSweepPoints() {
  RoomSweepControl& c = RoomSweep;
  std::vector<RoomSweepPoint> points;
  bool ended;
  {
    std::lock_guard<std::mutex> lock(c.mailboxMutex);
    points.swap(c.mailbox);
    ended = c.workerEnded;
  }
  for (size_t k = 0; k < points.size(); ++k)
    if (c.model.store) c.model.store(points[k], k + 1 == points.size());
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
  const bool shown = message == plat::Msg::Timer && wParam == kRoomSweepShowTimer;
  if (!shown && message != kRoomSweepMessage)
    return plat::DefWindowProc(window, message, wParam, lParam);
  if (!RoomSweep.active || window != RoomSweep.receiver) return 0;
  if (plat::ComputationStopRequested()) RoomSweep.running.store(0);
  if (TakeRoomSweepPoints()) EndRoomSweep();
  return 0;
}

void RoomSweepWorker(int32_t points) {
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
    // No message: the interface thread takes the mailbox at its show timer, and at the end.
    {
      std::lock_guard<std::mutex> lock(c.mailboxMutex);
      c.mailbox.push_back(std::move(point));
    }
    if (RoomSweepPointHook) RoomSweepPointHook(b);
  }
  c.running.store(0);
  plat::Hwnd receiver;
  {
    std::lock_guard<std::mutex> lock(c.mailboxMutex);
    c.end = end;
    c.workerEnded = true;
    receiver = c.workerReceiver;
  }
  // Without a receiver yet, the start posts the end once it has made one.
  if (receiver != nullptr) plat::PostMessage(receiver, kRoomSweepMessage);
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
  {
    std::lock_guard<std::mutex> lock(c.mailboxMutex);
    c.mailbox.clear();
    c.workerEnded = false;
    c.end = RoomSweepEnd::Finished;
    c.workerReceiver = nullptr;
  }
  c.model = std::move(model);
  c.running.store(1);
  try {
    c.thread = std::thread(RoomSweepWorker, points);
  } catch (const std::system_error&) {
    c.running.store(0);
    c.model = {};
    return false;
  }
  // The receiver is made while the worker solves its first points (making a window takes as
  // long as a dozen small points).
  c.receiver = plat::CreateWindow(kRoomSweepReceiverClass, "", 0, 0, 0, 1, 1, nullptr);
  if (c.receiver == nullptr) {
    c.running.store(0);
    c.thread.join();
    std::lock_guard<std::mutex> lock(c.mailboxMutex);
    c.mailbox.clear();
    c.model = {};
    return false;
  }
  c.active = true;
  c.scope = std::make_unique<plat::ComputationScope>();
  // The points are taken and the last of them shown at every tick, and once more at the end: a
  // sweep done within one interval is drawn once.
  plat::SetTimer(c.receiver, kRoomSweepShowTimer, uint32_t(kRoomSweepShowInterval.count()));
  bool ended;
  {
    std::lock_guard<std::mutex> lock(c.mailboxMutex);
    c.workerReceiver = c.receiver;
    ended = c.workerEnded;
  }
  if (ended) plat::PostMessage(c.receiver, kRoomSweepMessage);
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
