// The turntable link against the simulated controller on a pseudo-terminal: the set-up lines
// with their waits and the port's settings, every move of the table with its timer, the stop
// pair, reconnection and close, every failure with its box and the state it leaves, and the
// busy wait across a wrap of the tick counter.
#include "directivity/processing/turntable_link.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/serial.h"
#include "platform/serial/virtual_turntable.h"
#include "platform/testing/open_files.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "store/side_files_state.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

struct Written {
  std::string bytes;
  int64_t doneUs;  // the controller's clock when the write returned
  bool ok;
};
std::vector<Written> g_written;
plat::VirtualTurntable* g_hangUpController = nullptr;
size_t g_hangUpAfter = 0;  // lines written before the far end goes

void RecordLine(const char* bytes, size_t length, bool written) {
  g_written.push_back({std::string(bytes, length), plat::VirtualTurntableClockUs(), written});
  if (g_hangUpController != nullptr && g_written.size() == g_hangUpAfter) {
    g_hangUpController->HangUp();
  }
}

int g_timers = 0;
plat::LResult PageProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::Msg::Timer && wp == TurntableMoveTimer) ++g_timers;
  return plat::DefWindowProc(w, m, wp, lp);
}

struct Painted {
  plat::Hwnd panel;
  int32_t state;
  bool runPanel;
};
std::vector<Painted> g_painted;
std::string g_connectedPort;

using plat::testfiles::OpenFdCount;

class TurntableLinkTest : public plat::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ResetTurntableState();
    controller_ = std::make_unique<plat::VirtualTurntable>();
    ASSERT_TRUE(controller_->Running());
    ::setenv("KELVANORA_SERIAL_COM3", controller_->DevicePath().c_str(), 1);
    g_written.clear();
    g_hangUpController = nullptr;
    g_timers = 0;
    g_painted.clear();
    g_connectedPort.clear();
    SetTurntableLineObserverForTest(RecordLine);
    InstallTurntablePanelPainters({[](plat::Hwnd p, int32_t s) {
                                     g_painted.push_back({p, s, false});
                                   },
                                   [](plat::Hwnd p, int32_t s) {
                                     g_painted.push_back({p, s, true});
                                   },
                                   [](const char* name) { g_connectedPort = name; }});
    plat::WindowClass wc;
    wc.name = "TurntableTestPage";
    wc.proc = PageProc;
    plat::RegisterClass(wc);
    page_ = plat::CreateWindow("TurntableTestPage", "page", 0, 0, 0, 100, 100, nullptr);
    ASSERT_NE(page_, nullptr);
    anglePanel_ = plat::CreateWindow("TurntableTestPage", "angle", 0, 0, 0, 79, 50, nullptr);
    runPanel_ = plat::CreateWindow("TurntableTestPage", "run", 0, 0, 0, 79, 50, nullptr);
  }
  void TearDown() override {
    SetTurntableLinkFaultForTest(TurntableLinkFault::None);
    SetTurntableLineObserverForTest(nullptr);
    InstallTurntablePanelPainters({nullptr, nullptr, nullptr});
    g_hangUpController = nullptr;
    ResetTurntableState();
    for (plat::Hwnd w : {page_, anglePanel_, runPanel_}) {
      if (w != nullptr) plat::DestroyWindow(w);
    }
    ::unsetenv("KELVANORA_SERIAL_COM3");
    controller_.reset();
    UiTest::TearDown();
  }

  // Connects and waits for the five set-up lines; clears the records of them.
  void Connect() {
    ConnectTurntablePort();
    ASSERT_EQ(Turntable.connected, 1);
    ASSERT_TRUE(controller_->WaitForLines(5));
    g_written.clear();
    plat::ClearMessageBoxRecord();
  }

  // The lines the controller received from the index on.
  Lines LinesFrom(size_t first) const {
    Lines out;
    const auto lines = controller_->Lines();
    for (size_t i = first; i < lines.size(); ++i) out.push_back(lines[i].text);
    return out;
  }

  // The boxes shown, each checked for the controller's title and the information icon.
  static Lines Boxes() {
    Lines out;
    for (const auto& b : plat::ShownMessageBoxes()) {
      EXPECT_EQ(b.title, "Turntable Controller");
      EXPECT_EQ(b.icon, plat::MbIcon::Information);
      out.push_back(b.text);
    }
    return out;
  }

  // The far end goes after `lines` more lines have been written (0: now).
  void HangUpAfter(size_t lines) {
    if (lines == 0) {
      controller_->HangUp();
      return;
    }
    g_hangUpAfter = g_written.size() + lines;
    g_hangUpController = controller_.get();
  }

  // Arrival of the controller's line `index` minus the end of the write before it, in ms: at
  // least the wait between the two whatever the load, since neither end can be early.
  double GapAfterWrite(size_t firstLine, size_t index) const {
    const auto lines = controller_->Lines();
    return (lines[firstLine + index].arrivalUs - g_written[index - 1].doneUs) / 1000.0;
  }

  std::unique_ptr<plat::VirtualTurntable> controller_;
  plat::Hwnd page_ = nullptr;
  plat::Hwnd anglePanel_ = nullptr;
  plat::Hwnd runPanel_ = nullptr;
};

TEST_F(TurntableLinkTest, InitialStateAndTheStoreSharedStride) {
  EXPECT_EQ(Turntable.portIndex, 2);
  EXPECT_STREQ(TurntablePortNames[size_t(Turntable.portIndex)], "COM3");
  EXPECT_EQ(Turntable.connected, 0);
  EXPECT_EQ(Turntable.moving, 0);
  EXPECT_EQ(Turntable.autoRunActive, 0);
  EXPECT_EQ(Turntable.horizontalPlane, 1);
  EXPECT_EQ(Turntable.autoDirection, 1);
  EXPECT_EQ(Turntable.portHandle, plat::kNoSerialPort);
  EXPECT_EQ(Turntable.currentAngle, 0);
  EXPECT_EQ(Turntable.runAngle, 0);
  EXPECT_EQ(Turntable.tenDegreeStride, 0);
  TurntableStrideFlag = 1;
  EXPECT_EQ(Turntable.tenDegreeStride, 1);
  Turntable.tenDegreeStride = 0;
  EXPECT_EQ(TurntableStrideFlag, 0);
  const Lines names = {"COM1",  "COM2",  "COM3",  "COM4",  "COM5",  "COM6",
                       "COM21", "COM22", "COM23", "COM24", "COM25", "COM26"};
  ASSERT_EQ(TurntablePortNames.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(TurntablePortNames[i], names[i]);
}

TEST_F(TurntableLinkTest, ConnectionSendsTheSetUpPacedOnARawPortAt9600) {
  ConnectTurntablePort();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Turntable.connected, 1);
  ASSERT_NE(Turntable.portHandle, plat::kNoSerialPort);
  EXPECT_EQ(g_connectedPort, "COM3");
  ASSERT_TRUE(controller_->WaitForLines(5));
  std::string bytes;
  for (const auto& b : controller_->Bytes()) bytes += char(b.value);
  EXPECT_EQ(bytes, "S.1=40\r\nA.1=20\r\n^.1\r\n).1\r\n|2.1\r\n");
  ASSERT_EQ(g_written.size(), 5u);
  for (const auto& w : g_written) EXPECT_TRUE(w.ok) << w.bytes;
  // The waits before "^.1", ").1" and "|2.1".
  EXPECT_GE(GapAfterWrite(0, 2), 10.0);
  EXPECT_GE(GapAfterWrite(0, 3), 100.0);
  EXPECT_GE(GapAfterWrite(0, 4), 100.0);
  const auto lines = controller_->Lines();
  std::printf("set-up gaps between arrivals: A.1 %.2f ms, ^.1 %.2f ms, ).1 %.2f ms, |2.1 %.2f ms\n",
              (lines[1].arrivalUs - lines[0].arrivalUs) / 1000.0,
              (lines[2].arrivalUs - lines[1].arrivalUs) / 1000.0,
              (lines[3].arrivalUs - lines[2].arrivalUs) / 1000.0,
              (lines[4].arrivalUs - lines[3].arrivalUs) / 1000.0);
  // The port as the controller's end of the link sees it.
  termios t{};
  ASSERT_EQ(::tcgetattr(Turntable.portHandle, &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), B9600);
  EXPECT_EQ(::cfgetispeed(&t), B9600);
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(Turntable.portSettings.baud, 9600);
  EXPECT_EQ(Turntable.portSettings.data_bits, 8);
  // The table has not moved: the set-up's start had nothing enabled.
  EXPECT_EQ(controller_->PositionCounts(), 0);
}

TEST_F(TurntableLinkTest, EveryMoveOfTheTableWithItsLineAngleAndTimer) {
  Connect();
  const struct {
    int32_t step, direction;
    const char* line;
    int32_t angleChange;
    uint32_t intervalMs;
    double degrees;  // the controller's turn
  } cases[] = {
      {0, 1, "P.1=139", 0, 500, 139.0 / 1389.0}, {0, -1, "P.1=-139", 0, 500, -139.0 / 1389.0},
      {1, 1, "P.1=1389", 1, 1500, 1.0},          {1, -1, "P.1=-1389", -1, 1500, -1.0},
      {5, 1, "P.1=6945", 5, 3000, 5.0},          {5, -1, "P.1=-6945", -5, 3000, -5.0},
      {10, 1, "P.1=13890", 10, 5000, 10.0},      {10, -1, "P.1=-13890", -10, 5000, -10.0},
      {180, 1, "P.1=250020", 180, 66000, 180.0}, {180, -1, "P.1=-250020", -180, 66000, -180.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t first = controller_->Lines().size();
    const double angleBefore = controller_->AngleDegrees();
    const int32_t currentBefore = Turntable.currentAngle;
    g_written.clear();
    g_painted.clear();
    Turntable.moving = 0;
    ASSERT_EQ(SendTurntableMove(page_, anglePanel_, runPanel_, c.step, c.direction), 0);
    ASSERT_TRUE(controller_->WaitForLines(first + 3));
    EXPECT_EQ(LinesFrom(first), (Lines{"(.1", c.line, "^.1"}));
    ASSERT_EQ(g_written.size(), 3u);
    EXPECT_EQ(g_written[1].bytes, std::string(c.line) + "\r\n");
    EXPECT_GE(GapAfterWrite(first, 1), 10.0);
    EXPECT_GE(GapAfterWrite(first, 2), 10.0);
    EXPECT_EQ(Turntable.currentAngle - currentBefore, c.angleChange);
    EXPECT_EQ(plat::TimerIntervalMs(page_, TurntableMoveTimer), c.intervalMs);
    EXPECT_EQ(Turntable.moving, 1);
    EXPECT_NEAR(controller_->AngleDegrees() - angleBefore, c.degrees, 1e-12);
    ASSERT_EQ(g_painted.size(), 1u);
    EXPECT_EQ(g_painted[0].panel, anglePanel_);
    EXPECT_EQ(g_painted[0].state, kTurntablePanelSpinning);
    EXPECT_TRUE(Boxes().empty());
    // The timer expired: the page kills it and sends the stop pair.
    plat::KillTimer(page_, TurntableMoveTimer);
    const size_t stopFirst = controller_->Lines().size();
    g_written.clear();
    FinishTurntableMove();
    ASSERT_TRUE(controller_->WaitForLines(stopFirst + 2));
    EXPECT_EQ(LinesFrom(stopFirst), (Lines{"|2.1", ").1"}));
    EXPECT_GE(GapAfterWrite(stopFirst, 1), 10.0);
  }
  // -10 is exactly these 12 bytes.
  EXPECT_EQ(std::string("P.1=-13890\r\n").size(), 12u);
  EXPECT_EQ(Turntable.currentAngle, 0);
}

TEST_F(TurntableLinkTest, AMoveArmsARealTimerAndAnAutomaticRunPaintsTheRunPanel) {
  Connect();
  Turntable.autoRunActive = 1;
  ASSERT_EQ(SendTurntableMove(page_, anglePanel_, runPanel_, 0, 1), 0);
  ASSERT_EQ(g_painted.size(), 1u);
  EXPECT_EQ(g_painted[0].panel, runPanel_);
  EXPECT_TRUE(g_painted[0].runPanel);
  EXPECT_EQ(g_painted[0].state, kTurntablePanelSpinning);
  EXPECT_TRUE(plat::uitest::PumpUntil([] { return g_timers >= 1; }, 20000));
  plat::KillTimer(page_, TurntableMoveTimer);
  EXPECT_EQ(plat::TimerIntervalMs(page_, TurntableMoveTimer), 0u);
}

TEST_F(TurntableLinkTest, RefusedMovesWriteNothing) {
  // Not connected.
  EXPECT_EQ(SendTurntableMove(page_, anglePanel_, runPanel_, 10, 1), 1);
  EXPECT_EQ(Boxes(), (Lines{"Please Connect RS232 Link"}));
  EXPECT_EQ(Turntable.moving, 0);
  EXPECT_EQ(plat::TimerIntervalMs(page_, TurntableMoveTimer), 0u);
  Connect();
  const struct {
    int32_t step, direction;
  } outside[] = {{2, 1}, {90, -1}, {-10, 1}, {10, 0}, {10, 2}, {0, -2}};
  for (const auto& c : outside) {
    EXPECT_EQ(SendTurntableMove(page_, anglePanel_, runPanel_, c.step, c.direction), 1)
        << c.step << " " << c.direction;
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(g_written.empty());
  EXPECT_EQ(Turntable.currentAngle, 0);
  EXPECT_EQ(Turntable.moving, 0);
  EXPECT_EQ(plat::TimerIntervalMs(page_, TurntableMoveTimer), 0u);
  EXPECT_EQ(controller_->Lines().size(), 5u);
}

// The controller goes away before a line of a move: that line's message, no timer, not moving,
// and the angle where the table stands.
TEST_F(TurntableLinkTest, FarEndGoneDuringAMoveLeavesAngleAndTimer) {
  const struct {
    size_t goneAfter;  // lines of the move written before the far end goes
    const char* message;
  } cases[] = {
      {0, "Motor NOT Enabled ERROR"}, {1, "Failed to Transmitt 1"}, {2, "Failed to Transmitt 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TearDown();
    SetUp();
    Connect();
    Turntable.currentAngle = 25;
    HangUpAfter(c.goneAfter);
    EXPECT_EQ(SendTurntableMove(page_, anglePanel_, runPanel_, 10, -1), 1);
    EXPECT_EQ(Boxes(), (Lines{c.message}));
    EXPECT_EQ(Turntable.currentAngle, 25);
    EXPECT_EQ(Turntable.moving, 0);
    EXPECT_EQ(Turntable.connected, 1);
    EXPECT_EQ(plat::TimerIntervalMs(page_, TurntableMoveTimer), 0u);
    EXPECT_TRUE(g_painted.empty());
    ASSERT_EQ(g_written.size(), c.goneAfter + 1);
    EXPECT_FALSE(g_written.back().ok);
  }
}

// The controller goes away before a line of the set-up.
TEST_F(TurntableLinkTest, FarEndGoneDuringTheSetUp) {
  const struct {
    size_t goneAfter;
    Lines messages;
    size_t linesTried;
  } cases[] = {
      {0, {"Motor Speed NOT Stored ERROR"}, 1},
      {1, {"Motor Speed NOT Stored ERROR"}, 2},
      {2, {"Failed to Transmitt 2"}, 3},
      {3, {"Motor NOT Paused ERROR", "Motor NOT Reset ERROR"}, 5},
      {4, {"Motor NOT Reset ERROR"}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.goneAfter);
    TearDown();
    SetUp();
    if (c.goneAfter == 0) {
      // Gone after the port was set up: fail the first write.
      g_hangUpController = controller_.get();
      g_hangUpAfter = 0;
      InstallTurntablePanelPainters(
          {nullptr, nullptr, [](const char*) { g_hangUpController->HangUp(); }});
    } else {
      HangUpAfter(c.goneAfter);
    }
    ConnectTurntablePort();
    EXPECT_EQ(Boxes(), c.messages);
    EXPECT_EQ(Turntable.connected, 1);
    EXPECT_NE(Turntable.portHandle, plat::kNoSerialPort);
    EXPECT_EQ(g_written.size(), c.linesTried);
  }
}

TEST_F(TurntableLinkTest, PortsThatCannotBeOpenedOrSetUp) {
  char file[] = "/tmp/kv_turntable_not_a_tty_XXXXXX";
  const int fd = ::mkstemp(file);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const int fds = OpenFdCount();
  for (const char* path : {"/dev/kv_no_such_port", static_cast<const char*>(file)}) {
    SCOPED_TRACE(path);
    plat::ClearMessageBoxRecord();
    ::setenv("KELVANORA_SERIAL_COM3", path, 1);
    ConnectTurntablePort();
    EXPECT_EQ(Boxes(), (Lines{"Error Opening Com Port"}));
    EXPECT_EQ(Turntable.portHandle, plat::kNoSerialPort);
    EXPECT_EQ(Turntable.connected, 0);
    EXPECT_EQ(OpenFdCount(), fds);
  }
  ::unlink(file);
  ::setenv("KELVANORA_SERIAL_COM3", controller_->DevicePath().c_str(), 1);

  const struct {
    TurntableLinkFault fault;
    const char* message;
  } refusals[] = {{TurntableLinkFault::BuildSettings, "Error Building DCB"},
                  {TurntableLinkFault::ApplySettings, "Error Setting Com State"}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.message);
    plat::ClearMessageBoxRecord();
    SetTurntableLinkFaultForTest(r.fault);
    ConnectTurntablePort();
    EXPECT_EQ(Boxes(), (Lines{r.message}));
    EXPECT_NE(Turntable.portHandle, plat::kNoSerialPort);  // the port stays open
    EXPECT_EQ(Turntable.connected, 0);
    EXPECT_EQ(OpenFdCount(), fds + 1);
    EXPECT_TRUE(g_written.empty());
    EXPECT_TRUE(g_connectedPort.empty());
    // Closing the page writes nothing but closes the port the refusal left open.
    DisconnectTurntablePort();
    EXPECT_EQ(Turntable.portHandle, plat::kNoSerialPort);
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_TRUE(g_written.empty());
  }
  SetTurntableLinkFaultForTest(TurntableLinkFault::None);
  EXPECT_TRUE(controller_->Bytes().empty());

  // A close that fails on the second connection: the box, and the handle let go.
  Connect();
  SetTurntableLinkFaultForTest(TurntableLinkFault::ClosePort);
  ConnectTurntablePort();
  EXPECT_EQ(Boxes(), (Lines{"Error Closing Port"}));
  EXPECT_EQ(Turntable.portHandle, plat::kNoSerialPort);
  EXPECT_EQ(Turntable.connected, 0);
  EXPECT_EQ(OpenFdCount(), fds);
}

TEST_F(TurntableLinkTest, ConnectingTwiceClosesTheFirstPortFirst) {
  const int fds = OpenFdCount();
  ConnectTurntablePort();
  ASSERT_EQ(OpenFdCount(), fds + 1);
  const plat::SerialPort first = Turntable.portHandle;
  ConnectTurntablePort();
  EXPECT_EQ(OpenFdCount(), fds + 1);
  // An open takes the lowest free descriptor: the same one only when the first was closed
  // before the port was opened again.
  EXPECT_EQ(Turntable.portHandle, first);
  EXPECT_EQ(Turntable.connected, 1);
  EXPECT_TRUE(Boxes().empty());
  ASSERT_TRUE(controller_->WaitForLines(10));
  const Lines setUp = {"S.1=40", "A.1=20", "^.1", ").1", "|2.1"};
  EXPECT_EQ(LinesFrom(5), setUp);
}

TEST_F(TurntableLinkTest, StopPairAndClose) {
  // Abort without a connection: the pair is sent all the same, so both failures show.
  StopTurntable();
  EXPECT_EQ(Boxes(), (Lines{"Failed to Transmitt 3", "Motor NOT Paused ERROR"}));
  plat::ClearMessageBoxRecord();
  // Closing while disconnected writes nothing.
  g_written.clear();
  DisconnectTurntablePort();
  EXPECT_TRUE(g_written.empty());
  EXPECT_TRUE(Boxes().empty());

  const int fds = OpenFdCount();
  Connect();
  StopTurntable();
  ASSERT_TRUE(controller_->WaitForLines(7));
  EXPECT_EQ(LinesFrom(5), (Lines{"|2.1", ").1"}));
  EXPECT_GE(GapAfterWrite(5, 1), 10.0);
  EXPECT_TRUE(Boxes().empty());

  // Closing while connected: the pair, 10 ms apart, then the port closed.
  g_written.clear();
  DisconnectTurntablePort();
  ASSERT_TRUE(controller_->WaitForLines(9));
  EXPECT_EQ(LinesFrom(7), (Lines{"|2.1", ").1"}));
  EXPECT_GE(GapAfterWrite(7, 1), 10.0);
  EXPECT_EQ(Turntable.connected, 0);
  EXPECT_EQ(Turntable.portHandle, plat::kNoSerialPort);
  EXPECT_EQ(OpenFdCount(), fds);
  EXPECT_TRUE(Boxes().empty());

  // The end of a move with the far end gone: both failures, no stop.
  Connect();
  controller_->HangUp();
  FinishTurntableMove();
  EXPECT_EQ(Boxes(), (Lines{"Failed to Transmitt 3", "Motor NOT Paused ERROR"}));
  // And the close then says nothing.
  plat::ClearMessageBoxRecord();
  DisconnectTurntablePort();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Turntable.connected, 0);
}

TEST(TurntableBusyWait, WaitsAtLeastTheTimeAlsoAcrossTheCountersWrap) {
  const struct {
    const char* what;
    bool wrap;
  } cases[] = {{"plain", false}, {"across the wrap", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plat::SetTickCountOffsetForTest(0);
    if (c.wrap) {
      // The counter reads 0xFFFFFFFC now and wraps 4 ms into the wait.
      plat::SetTickCountOffsetForTest(0xFFFFFFFCu - plat::TickCountMs());
      EXPECT_GE(plat::TickCountMs(), 0xFFFFFFF0u);
    }
    const auto start = std::chrono::steady_clock::now();
    const int32_t elapsed = BusyWaitMs(10);
    const auto real = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 10);
    EXPECT_GE(real, std::chrono::milliseconds(10));
    if (c.wrap) {
      EXPECT_LT(plat::TickCountMs(), 0x80000000u);  // the counter did wrap
    }
  }
  plat::SetTickCountOffsetForTest(0);
}

}  // namespace
}  // namespace kv
