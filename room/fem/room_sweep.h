// The frequency sweep of a room model in a worker thread, shared by the brick and the wedge
// model: one sweep at a time. The worker solves one frequency after another through the
// model's solve routine and leaves each point's results in a mailbox guarded by a mutex; it
// writes no record, store or window. The user-interface thread takes the points out of the
// mailbox at a timer and hands them to the model's store routine, and joins the thread once it
// has posted its end.
//
// While a sweep runs it holds a computation scope, so that the program's close stops the sweep
// and comes again after the join; the frame drops its menu commands meanwhile.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window.h"

namespace kv {

constexpr int32_t kRoomSweepCurves = 13;
constexpr std::chrono::milliseconds kRoomSweepShowInterval{40};

// One point's results, as the worker leaves them.
struct RoomSweepPoint {
  int32_t index = 0;
  float frequency = 0.0f;
  float curves[kRoomSweepCurves] = {};
  bool written[kRoomSweepCurves] = {};  // the curves this point sets
  std::vector<float> nodeValues;        // one per node
  // The title line's name and the solve's time (ms): the line is formatted only for a point
  // that is shown.
  const char* titleText = "";
  double procMs = 0.0;
};

enum class RoomSweepEnd : int32_t { Finished, Aborted, Failed };

// What a model gives the sweep. `solve` runs on the worker and fills the point; false ends the
// sweep as failed. `store` and `finish` run on the user-interface thread. The worker posts no
// message per point (at a few microseconds a point the messages would cost more than the
// solves): the interface thread takes the points the mailbox holds every
// kRoomSweepShowInterval, from a timer, and once more at the worker's end, and hands them to
// `store` in order, `latest` set for the last of each take, the one to show (a title change
// costs the frame a rebuild of its window list, a picture its paint). A sweep done within one
// interval is thus drawn once; a worker that stands still has its last point shown.
struct RoomSweepModel {
  std::function<bool(int32_t point, RoomSweepPoint& out)> solve;
  std::function<void(const RoomSweepPoint& point, bool latest)> store;
  std::function<void(RoomSweepEnd end)> finish;
};

struct RoomSweepControl {
  std::atomic<int32_t> running{0};  // 1 while the worker is to go on
  std::thread thread;
  std::mutex mailboxMutex;
  std::vector<RoomSweepPoint> mailbox;  // points done and not yet stored
  bool workerEnded = false;             // under the mutex
  plat::Hwnd workerReceiver = nullptr;  // under the mutex: where the worker posts its end
  RoomSweepEnd end = RoomSweepEnd::Finished;
  // User-interface thread only.
  bool active = false;  // a worker was started and has not been joined
  RoomSweepModel model;
  plat::Hwnd receiver = nullptr;
  std::unique_ptr<plat::ComputationScope> scope;
};
extern RoomSweepControl RoomSweep;

// Starts the worker over points 0 .. points - 1. false (nothing started) while a sweep is
// active or when the thread cannot be created; false too when the receiver of its messages
// cannot be made, the worker then stopped and joined and its points dropped.
bool StartRoomSweep(RoomSweepModel model, int32_t points);
// True from the start until the worker has been joined.
bool RoomSweepActive();
// The worker ends after the point it is on; the end arrives later, as a message.
void AbortRoomSweep();
// Stops the worker, joins it, stores the points it finished and reports the end (Aborted
// unless it had finished or failed) now. Nothing when no sweep is active.
void StopRoomSweepAndJoin();
// Tests: the points the workers have taken in all, and a hook the worker calls after each
// point is in the mailbox (on the worker's thread).
extern std::function<void(int32_t point)> RoomSweepPointHook;
// Tests and benchmarks: called on the user-interface thread after a sweep's end was reported.
extern std::function<void()> RoomSweepEndHook;

}  // namespace kv
