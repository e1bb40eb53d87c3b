// Windows and messages: order of posted messages (also across threads), send,
// timers, invalidation and paint, the loop and its quit code, the pump that
// lets an "Abort" press through a long computation, mouse input, window words
// and MDI child geometry.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/testing/ui_test_support.h"
#include "platform/wake_watch.h"
#include "platform/ui/window_internal.h"
#include "platform/window.h"
#include "platform/window_draws.h"

namespace {

using namespace plat;

std::vector<std::string> g_log;
int g_paints = 0;

void Log(const std::string& s) {
  g_log.push_back(s);
}

// Records every message of interest; User+0 posts two more and then notes
// that it finished, so the order shows whether posting waits for the current
// message.
LResult RecorderProc(Hwnd h, Message m, WParam w, LParam l) {
  switch (m) {
    case Msg::Create:
      Log("create");
      return 0;
    case Msg::MouseWheel:
      Log("wheel:" + std::to_string(HighSigned(w)));
      return 0;
    case Msg::EraseBackground: {
      Log("erase");
      if (GetUserData(h) != 1) return 0;  // the class background
      auto* dc = reinterpret_cast<Dc*>(w);
      dc->FillRect(GetClientRect(h), SolidBrush(Rgb(158, 194, 216)));
      return 1;
    }
    case Msg::User:
      PostMessage(h, Msg::User + 1);
      PostMessage(h, Msg::User + 2);
      Log("user0 done");
      return 0;
    case Msg::User + 1:
      Log("user1");
      return 0;
    case Msg::User + 2:
      Log("user2");
      return 0;
    case Msg::User + 3:
      Log("user3:" + std::to_string(w));
      return 0;
    case Msg::User + 4:  // a chain: repaints, and posts itself with one less down to 0
      Log("chain:" + std::to_string(w));
      InvalidateWindow(h);
      if (w > 0) PostMessage(h, Msg::User + 4, w - 1);
      return 0;
    case Msg::Paint: {
      ++g_paints;
      Log("paint");
      Dc* dc = BeginPaint(h);
      if (dc) {
        dc->SelectBrush(SolidBrush(Rgb(200, 10, 10)));
        dc->SelectPen(NullPen());
        dc->FillRect({0, 0, 8, 8}, SolidBrush(Rgb(200, 10, 10)));
      }
      EndPaint(h);
      return 0;
    }
    case Msg::Timer:
      Log("timer:" + std::to_string(w));
      return 0;
    case Msg::LButtonDown:
      Log("ldown:" + std::to_string(LowSigned(uintptr_t(l))) + "," +
          std::to_string(HighSigned(uintptr_t(l))));
      return 0;
    case Msg::LButtonDblClk:
      Log("ldbl");
      return 0;
    case Msg::Size:
      Log("size:" + std::to_string(LowWord(uintptr_t(l))) + "x" +
          std::to_string(HighWord(uintptr_t(l))));
      return 0;
    case Msg::Move:
      Log("move:" + std::to_string(LowSigned(uintptr_t(l))) + "," +
          std::to_string(HighSigned(uintptr_t(l))));
      return 0;
    case Msg::Destroy:
      Log("destroy");
      return 0;
    case Msg::KeyDown:
      Log("key:" + std::to_string(w));
      return 0;
    case Msg::Char:
      Log("char:" + std::string(1, char(w)));
      return 0;
    case Msg::VScroll:
      Log("vscroll:" + std::to_string(LowWord(w)) + "," + std::to_string(HighWord(w)));
      return 0;
    default:
      return DefWindowProc(h, m, w, l);
  }
}

LResult MessagesFrameProc(Hwnd h, Message m, WParam w, LParam l) {
  return DefWindowProc(h, m, w, l);
}

class Messages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterClass({"Recorder", RecorderProc, kClassRedrawOnSize, 2, Rgb(255, 255, 255)});
    RegisterClass(
        {"RecorderDbl", RecorderProc, kClassRedrawOnSize | kClassDblClks, 0, Rgb(255, 255, 255)});
    RegisterClass({"TestFrame", MessagesFrameProc, 0, 0, Rgb(158, 194, 216)});
  }
  void SetUp() override {
    PumpMessages();
    g_log.clear();
    g_paints = 0;
  }
  void TearDown() override {
    for (Hwnd h : windows_) DestroyWindow(h);
    PumpMessages();
  }
  Hwnd Make(const char* cls = "Recorder") {
    Hwnd h = CreateWindow(cls, "test", kStyleVisible, 10, 10, 120, 90, nullptr);
    windows_.push_back(h);
    return h;
  }
  std::vector<Hwnd> windows_;
};

TEST_F(Messages, PostedMessagesArriveInOrderAfterTheCurrentOne) {
  Hwnd h = Make();
  PumpMessages();
  g_log.clear();
  SendMessage(h, Msg::User);  // posts user1 and user2 while it runs
  ASSERT_EQ(g_log, (std::vector<std::string>{"user0 done"}));
  PumpMessages();
  std::vector<std::string> messages;
  for (const auto& s : g_log)
    if (s.rfind("user", 0) == 0) messages.push_back(s);
  EXPECT_EQ(messages, (std::vector<std::string>{"user0 done", "user1", "user2"}));
}

TEST_F(Messages, MessagesPostedFromAnotherThreadArriveInOrder) {
  Hwnd h = Make();
  PumpMessages();
  g_log.clear();
  constexpr int kCount = 500;
  std::thread worker([h]() {
    for (int i = 0; i < kCount; ++i) PostMessage(h, Msg::User + 3, WParam(i));
    PostQuit(7);
  });
  const int code = RunMessageLoop();
  worker.join();
  EXPECT_EQ(code, 7);
  std::vector<int> seen;
  for (const auto& s : g_log)
    if (s.rfind("user3:", 0) == 0) seen.push_back(std::stoi(s.substr(6)));
  ASSERT_EQ(seen.size(), size_t(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[size_t(i)], i);
}

TEST_F(Messages, AWorkerThreadRetitlesAndInvalidatesThroughTheInterfaceThread) {
  Hwnd h = Make();
  PumpMessages();
  g_paints = 0;
  LResult sent = -1;
  Dc* dc = reinterpret_cast<Dc*>(1);
  std::thread worker([h, &sent, &dc]() {
    SetWindowText(h, "Sweep 120.0 Hz");
    InvalidateWindow(h);
    sent = SendMessage(h, Msg::User + 1);  // not allowed off the interface thread
    dc = GetDc(h);
  });
  worker.join();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(GetWindowText(h), "test") << "the worker touched the widget itself";
  PumpMessages();
  PumpMessages();
  EXPECT_EQ(GetWindowText(h), "Sweep 120.0 Hz");
  EXPECT_EQ(g_paints, 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "user1"), 0);
}

TEST_F(Messages, SendIsSynchronousAndDestroyedWindowsGetNothing) {
  Hwnd h = Make();
  PostMessage(h, Msg::User + 1);
  DestroyWindow(h);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, Msg::User + 2), 0);
  PumpMessages();
  for (const auto& s : g_log) EXPECT_NE(s, "user1") << "a message reached a destroyed window";
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "destroy"), 1);
}

TEST_F(Messages, TimerFiresRepeatedlyUntilKilled) {
  Hwnd h = Make();
  EXPECT_EQ(TimerIntervalMs(h, 17), 0u);
  ASSERT_TRUE(SetTimer(h, 17, 66000));
  EXPECT_EQ(TimerIntervalMs(h, 17), 66000u);
  ASSERT_TRUE(SetTimer(h, 17, 5));  // restarted with the new interval
  EXPECT_EQ(TimerIntervalMs(h, 17), 5u);
  EXPECT_EQ(TimerIntervalMs(h, 18), 0u);
  ASSERT_TRUE(plat::uitest::PumpUntil(
      [] { return std::count(g_log.begin(), g_log.end(), "timer:17") >= 3; }));
  ASSERT_TRUE(KillTimer(h, 17));
  const auto ticks = std::count(g_log.begin(), g_log.end(), "timer:17");
  for (int i = 0; i < 20; ++i) {
    PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "timer:17"), ticks);
  EXPECT_EQ(TimerIntervalMs(h, 17), 0u);
  EXPECT_FALSE(KillTimer(h, 17));
}

// A timer never fires before its interval has passed since it was set. The
// toolkit's default timers may round their deadline to a boundary of the
// clock up to 5 % early: a 100 ms timer set 2 to 4 ms past a tenth of a second
// would fire on the next tenth, 2 to 4 ms early. Lateness (a loaded machine)
// cannot fail this test.
TEST_F(Messages, TimerNeverFiresBeforeItsInterval) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point fired;
  RegisterClass({"TimerClock",
                 [](Hwnd h, Message m, WParam w, LParam l) -> LResult {
                   if (m != Msg::Timer) return DefWindowProc(h, m, w, l);
                   if (fired == Clock::time_point{}) fired = Clock::now();
                   KillTimer(h, w);
                   return 0;
                 },
                 0, 0, 0});
  Hwnd h = Make("TimerClock");
  for (int past : {2, 3, 4}) {
    // Wait for the clock to stand `past` ms after a tenth of a second.
    const auto sinceTenth = [] {
      return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
                 .count() %
             100000;
    };
    while (sinceTenth() < past * 1000 || sinceTenth() >= past * 1000 + 500) {
    }
    fired = Clock::time_point{};
    const Clock::time_point set = Clock::now();
    ASSERT_TRUE(SetTimer(h, 5, 100));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return fired != Clock::time_point{}; }));
    EXPECT_GE(fired - set, std::chrono::milliseconds(100)) << "set " << past << " ms past a tenth";
  }
}

TEST_F(Messages, SeveralInvalidationsMakeOnePaintAfterThePostedMessages) {
  Hwnd h = Make();
  PumpMessages();
  g_log.clear();
  g_paints = 0;
  InvalidateWindow(h);
  PostMessage(h, Msg::User + 1);
  InvalidateWindow(h);
  InvalidateWindow(h, false);
  EXPECT_EQ(g_paints, 0) << "painted before the loop ran";
  PumpMessages();
  PumpMessages();
  EXPECT_EQ(g_paints, 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"user1", "erase", "paint"}));
}

TEST_F(Messages, PaintDrawsIntoTheBackingImageAndGetDcReadsIt) {
  Hwnd h = Make();
  PumpMessages();
  ASSERT_GE(g_paints, 1);
  Dc* dc = GetDc(h);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetPixel(3, 3), Rgb(200, 10, 10));
  EXPECT_EQ(dc->GetPixel(20, 20), Rgb(255, 255, 255)) << "erased with the class background";
  ReleaseDc(h, dc);
}

// The draw count: several invalidations make one paint and count once, a window DC drawn on
// and released outside a paint counts once; a destroyed window counts 0.
TEST_F(Messages, DrawCountCountsPaintsAndWindowDcs) {
  Hwnd h = Make();
  PumpMessages();
  const int32_t start = DrawCount(h);
  EXPECT_GE(start, 1) << "the first paint";
  InvalidateWindow(h);
  InvalidateWindow(h);
  PumpMessages();
  EXPECT_EQ(DrawCount(h) - start, 1);
  Dc* dc = GetDc(h);
  ASSERT_NE(dc, nullptr);
  dc->FillRect({0, 0, 4, 4}, SolidBrush(Rgb(0, 0, 0)));
  ReleaseDc(h, dc);
  EXPECT_EQ(DrawCount(h) - start, 2);
  DestroyWindow(h);
  PumpMessages();
  EXPECT_EQ(DrawCount(h), 0);
}

// The wake watch: a window's running timer is listed with its window and interval until it is
// killed; an invalidated window's paint while the loop idles is counted once, as a paint
// message and as Qt's paint of the window's client area (the whole of it).
TEST_F(Messages, TheWakeWatchListsRunningTimersAndCountsTheIdlePaint) {
  Hwnd h = Make();
  PumpMessages();
  const auto listed = [](uintptr_t id) {
    for (const RunningTimer& t : RunningTimers())
      if (t.owner == "timer " + std::to_string(id) + " of Recorder \"test\"") return t.intervalMs;
    return 0;
  };
  ASSERT_TRUE(SetTimer(h, 7, 5000));
  EXPECT_EQ(listed(7), 5000);
  ASSERT_TRUE(KillTimer(h, 7));
  EXPECT_EQ(listed(7), 0);

  InvalidateWindow(h);
  const WakeRecord r = WatchIdle(200);
  EXPECT_EQ(r.paintMessages, 1);
  EXPECT_EQ(r.timerMessages, 0);
  const Rect client = GetClientRect(h);
  int32_t largest = 0;
  for (const Wake& w : r.wakes) largest = std::max(largest, w.largestPaint);
  EXPECT_EQ(largest, client.Width() * client.Height());
}

// A receiver without a meta-object of its own (as Qt's font cache) is named by its C++ type, not
// as "QObject", so that the watch says whose timer woke the loop.
struct PlainTimerOwner : QObject {
  int32_t ticks = 0;
  void timerEvent(QTimerEvent*) override { ++ticks; }
};

TEST_F(Messages, TheWakeWatchNamesAReceiverWithoutAMetaObjectByItsType) {
  PlainTimerOwner owner;
  const int id = owner.startTimer(0);  // fires on every turn of the loop
  const WakeRecord r = WatchIdle(50);
  owner.killTimer(id);
  ASSERT_GT(owner.ticks, 0);
  std::vector<std::string> woken;
  for (const Wake& w : r.wakes)
    if (w.timers > 0) woken.push_back(w.receiver);
  EXPECT_EQ(woken, std::vector<std::string>{"(anonymous namespace)::PlainTimerOwner"});
}

// Draining what is pending runs a chain of posts, each repainting its window, out to its end and
// the last paint after it, then finds a turn with nothing to do; a chain that never ends is
// reported, and stops with its window.
TEST_F(Messages, DrainPendingRunsAChainOutAndReportsOneThatNeverEnds) {
  Hwnd h = Make();
  PumpMessages();
  g_log.clear();
  PostMessage(h, Msg::User + 4, 30);
  EXPECT_GT(DrainPending(1000), 0);
  std::vector<std::string> chain;
  for (const auto& s : g_log)
    if (s.rfind("chain:", 0) == 0) chain.push_back(s);
  ASSERT_EQ(chain.size(), 31u);
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(chain[size_t(i)], "chain:" + std::to_string(30 - i));
  EXPECT_EQ(g_log.back(), "paint");
  EXPECT_FALSE(PaintPending(h));
  EXPECT_EQ(DrainPending(1000), 1) << "a quiet loop takes one turn";

  PostMessage(h, Msg::User + 4, WParam(1) << 30);
  EXPECT_EQ(DrainPending(50), -1);
  DestroyWindow(h);
  EXPECT_GT(DrainPending(1000), 0);
}

TEST_F(Messages, UpdateWindowPaintsAtOnce) {
  Hwnd h = Make();
  PumpMessages();
  g_paints = 0;
  InvalidateWindow(h);
  UpdateWindow(h);
  EXPECT_EQ(g_paints, 1);
  PumpMessages();
  EXPECT_EQ(g_paints, 1) << "the pending paint was not cleared";
}

TEST_F(Messages, QuitEndsTheLoopWithItsCodeAfterEarlierMessages) {
  Hwnd h = Make();
  PumpMessages();
  g_log.clear();
  PostMessage(h, Msg::User + 1);
  PostQuit(3);
  EXPECT_EQ(RunMessageLoop(), 3);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "user1"), 1);
}

// A long computation started by a button: one step per pump, ended by "Abort".
constexpr int32_t kStart = 10, kAbort = 11;
bool g_aborted = false;
int g_steps = 0;

LResult LongWorkProc(Hwnd h, Message m, WParam w, LParam) {
  if (m != Msg::Command) return 0;
  if (LowWord(w) == kAbort) {
    g_aborted = true;
    return 1;
  }
  if (LowWord(w) == kStart) {
    g_aborted = false;
    for (g_steps = 0; g_steps < 100000 && !g_aborted; ++g_steps) PumpMessages();
    return 1;
  }
  return 0;
}

Hwnd g_abortDialog = nullptr;
LResult UserProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::User) {
    PressButton(g_abortDialog, kAbort);  // the user's click, waiting in the queue
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(Messages, PumpLetsAQueuedAbortPressThroughALongLoop) {
  static const ControlDef controls[] = {{ControlKind::Button, kStart, "Start", 4, 4, 40, 14, 0},
                                        {ControlKind::Button, kAbort, "Abort", 50, 4, 40, 14, 0}};
  const DialogTemplate tmpl{"LongWork", "Long work", 0, 0, 100, 30, "", 8, kDlgSysMenu, controls};
  g_abortDialog = CreateDialog(tmpl, nullptr, LongWorkProc);
  ASSERT_NE(g_abortDialog, nullptr);
  windows_.push_back(g_abortDialog);
  RegisterClass({"UserStandIn", UserProc, 0, 0, 0});
  Hwnd user = Make("UserStandIn");
  PostMessage(user, Msg::User);
  ASSERT_TRUE(PressButton(g_abortDialog, kStart));
  EXPECT_TRUE(g_aborted);
  EXPECT_LT(g_steps, 100) << "the abort press waited for the loop to end";
}

// A message held for the running computations (the program's close): the pump reports the stop
// in every nested computation, the message is not delivered while any still runs, and it arrives
// once, after the outermost has ended. With none running it is posted at once.
TEST_F(Messages, AMessageHeldForRunningComputationsArrivesOnceAfterTheLastEnds) {
  Hwnd h = Make();
  PumpMessages();
  g_log.clear();
  auto delivered = [] {
    std::vector<std::string> users;
    for (const auto& s : g_log)
      if (s.rfind("user", 0) == 0) users.push_back(s);
    return users;
  };
  EXPECT_FALSE(ComputationRunning());
  {
    const ComputationScope outer;
    EXPECT_FALSE(PumpMessages());
    {
      const ComputationScope inner;
      ASSERT_TRUE(ComputationRunning());
      StopComputationsThenPost(h, Msg::User + 3, 7);
      StopComputationsThenPost(h, Msg::User + 3, 7);  // asked twice, delivered once
      EXPECT_TRUE(ComputationStopRequested());
      EXPECT_TRUE(PumpMessages());
    }
    EXPECT_TRUE(PumpMessages());  // the outer one is asked too
    EXPECT_TRUE(delivered().empty());
  }
  EXPECT_FALSE(ComputationRunning());
  EXPECT_FALSE(ComputationStopRequested());
  EXPECT_FALSE(PumpMessages());
  EXPECT_EQ(delivered(), (std::vector<std::string>{"user3:7"}));
  // Nothing running: at once, and the pump reports no stop.
  g_log.clear();
  StopComputationsThenPost(h, Msg::User + 3, 8);
  EXPECT_FALSE(PumpMessages());
  EXPECT_EQ(delivered(), (std::vector<std::string>{"user3:8"}));
}

TEST_F(Messages, MouseInputArrivesAsMessagesInClientCoordinates) {
  for (const char* cls : {"Recorder", "RecorderDbl"}) {
    Hwnd h = Make(cls);
    PumpMessages();
    g_log.clear();
    QWidget* surface = ui::ClientWidget(h);
    ASSERT_NE(surface, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 7), QPointF(5, 7), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 7), QPointF(5, 7), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &dbl);
    const std::string second = std::string(cls) == "RecorderDbl" ? "ldbl" : "ldown:5,7";
    EXPECT_EQ(g_log, (std::vector<std::string>{"ldown:5,7", second})) << cls;
  }
}

TEST_F(Messages, EraseBackgroundLetsTheProcedurePaintTheBackground) {
  Hwnd own = Make();
  Hwnd plain = Make();
  SetUserData(own, 1);
  InvalidateWindow(own);
  InvalidateWindow(plain);
  PumpMessages();
  for (Hwnd h : {own, plain}) {
    Dc* dc = GetDc(h);
    ASSERT_NE(dc, nullptr);
    const Colour expected = h == own ? Rgb(158, 194, 216) : Rgb(255, 255, 255);
    EXPECT_EQ(dc->GetPixel(50, 50), expected);
    EXPECT_EQ(dc->GetPixel(3, 3), Rgb(200, 10, 10)) << "the paint follows the erase";
    ReleaseDc(h, dc);
  }
  g_log.clear();
  InvalidateWindow(own, false);
  PumpMessages();
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "erase"), 0) << "no erase was asked for";
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "paint"), 1);
}

TEST_F(Messages, TheWheelArrivesWithASignedDelta) {
  Hwnd h = Make();
  PumpMessages();
  g_log.clear();
  for (int delta : {120, -240}) {
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(ui::ClientWidget(h), &wheel);
  }
  EXPECT_EQ(g_log, (std::vector<std::string>{"wheel:120", "wheel:-240"}));
}

TEST_F(Messages, KeysArriveAsKeyCodesAndCharacters) {
  Hwnd h = Make();
  PumpMessages();
  g_log.clear();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(ui::ClientWidget(h), &key);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(ui::ClientWidget(h), &del);
  EXPECT_EQ(g_log, (std::vector<std::string>{"key:65", "char:a", "key:46"}));
}

TEST_F(Messages, CaptureFollowsTheLastWindowThatTookIt) {
  Hwnd a = Make();
  Hwnd b = Make();
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr) << "a destroyed window keeps no capture";
}

TEST_F(Messages, WindowScrollBarsReportTheUsersScrollAndKeepTheirPosition) {
  Hwnd h = CreateWindow("Recorder", "scroll", kStyleVisible | kStyleVScroll | kStyleHScroll, 0, 0,
                        200, 150, nullptr);
  ASSERT_NE(h, nullptr);
  windows_.push_back(h);
  const Rect client = GetClientRect(h);
  EXPECT_LT(client.Width(), 200) << "the bars are not part of the client area";
  EXPECT_LT(client.Height(), 150);
  SetScrollRange(h, kBarVertical, 0, 500);
  SetScrollPos(h, kBarVertical, 120);
  EXPECT_EQ(GetScrollPos(h, kBarVertical), 120);
  SetScrollPos(h, kBarVertical, 900);
  EXPECT_EQ(GetScrollPos(h, kBarVertical), 500) << "kept inside the range";
  SetScrollPos(h, kBarVertical, 120);
  g_log.clear();
  ui::Lookup(h)->vBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0].rfind("vscroll:1,", 0), 0u) << g_log[0];
}

TEST_F(Messages, WindowWordsStayInsideTheClassExtraWords) {
  Hwnd h = Make();
  EXPECT_EQ(SetWindowWord(h, 1, 99), 0);
  EXPECT_EQ(GetWindowWord(h, 1), 99);
  EXPECT_EQ(SetWindowWord(h, 2, 5), 0);  // the class has two words
  EXPECT_EQ(GetWindowWord(h, 2), 0);
  EXPECT_EQ(GetWindowWord(h, -1), 0);
  SetUserData(h, 1234);
  EXPECT_EQ(GetUserData(h), 1234);
}

TEST_F(Messages, MdiChildGeometryIsInMdiClientCoordinates) {
  Hwnd frame =
      CreateWindow("TestFrame", "Frame", kStyleFrame | kStyleVisible, 0, 0, 800, 600, nullptr);
  ASSERT_NE(frame, nullptr);
  windows_.push_back(frame);
  Hwnd client = GetMdiClient(frame);
  ASSERT_NE(client, nullptr);
  PumpMessages();
  g_log.clear();
  Hwnd child = CreateMdiChild(client, "Recorder", "Child", 30, 40, 300, 200);
  ASSERT_NE(child, nullptr);
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.front(), "create") << "a message came before Create";
  EXPECT_EQ(GetParent(child), client);
  const Rect outer = GetWindowRect(child);
  EXPECT_EQ(outer.left, 30);
  EXPECT_EQ(outer.top, 40);
  EXPECT_EQ(outer.Width(), 300);
  EXPECT_EQ(outer.Height(), 200);
  // The client area lies inside the frame of the sub-window.
  const Rect inner = GetClientRect(child);
  EXPECT_GT(inner.Width(), 250);
  EXPECT_LT(inner.Width(), 300);
  EXPECT_GT(inner.Height(), 120);
  EXPECT_LT(inner.Height(), 200);
  const Point origin = ScreenToClient(client, ClientToScreen(child, {0, 0}));
  EXPECT_GE(origin.x, 30);
  EXPECT_LT(origin.x, 40);
  EXPECT_GT(origin.y, 40);
  EXPECT_LT(origin.y, 80);
  // Create reported the client size and the client origin in MDI-client coordinates.
  const std::string size =
      "size:" + std::to_string(inner.Width()) + "x" + std::to_string(inner.Height());
  const std::string move = "move:" + std::to_string(origin.x) + "," + std::to_string(origin.y);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), size), g_log.end());
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), move), g_log.end());
  // Moving it keeps the same convention.
  g_log.clear();
  MoveWindow(child, 100, 50, 300, 200);
  EXPECT_EQ(GetWindowRect(child).left, 100);
  EXPECT_EQ(GetWindowRect(child).top, 50);
  const std::string moved =
      "move:" + std::to_string(origin.x + 70) + "," + std::to_string(origin.y + 10);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), moved), g_log.end());
  // Destroying the frame destroys the child.
  DestroyWindow(frame);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(client));
}

}  // namespace
