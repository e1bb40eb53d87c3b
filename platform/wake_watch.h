// What wakes the program between actions: a watch over the events the
// user-interface thread handles while nobody acts, and the timers that run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The watch counts the events the user-interface thread handles while it runs:
// the paint and timer messages of the program's windows, and Qt's own timer
// events and paints, each counted for its receiver, named by its class and, for
// a widget of one of the program's windows, that window's class and title.
struct Wake {
  std::string receiver;
  int32_t timers = 0;
  int32_t paints = 0;
  int32_t largestPaint = 0;  // pixels of the largest region one paint covered
};
struct WakeRecord {
  int32_t paintMessages = 0;
  int32_t timerMessages = 0;
  std::vector<Wake> wakes;  // in the order each receiver first woke
};
// Handles what is posted and pending (the program's messages and paints, Qt's posted events,
// its window-system events and due timers) turn after turn, as the loop does, until a whole
// turn handles no event at all: what a screen's opening set going has then run out, however
// slowly the machine ran it. Returns the turns taken, or -1 when every one of `maxTurns`
// turns still handled something (a timer or message that keeps firing at once).
int32_t DrainPending(int32_t maxTurns);

// Runs the event loop alone for `milliseconds`, as between a user's actions, and returns what
// woke it (the loop's own ending left out).
WakeRecord WatchIdle(int32_t milliseconds);

// Every timer running now: the program's window timers and the Qt timers of the
// widgets of every window (a text caret's blink among them), each with its owner
// named as the watch names it and its interval.
struct RunningTimer {
  std::string owner;
  int32_t intervalMs = 0;
};
std::vector<RunningTimer> RunningTimers();

}  // namespace plat
