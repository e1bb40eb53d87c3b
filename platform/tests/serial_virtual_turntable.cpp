// The simulated turntable controller through its pseudo-terminal: the lines it understands and
// the moves they make, the bytes it records, a far end that hangs up, and the port name the
// environment gives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/serial.h"
#include "platform/serial/virtual_turntable.h"

namespace plat {
namespace {

// A port on the controller's terminal end, set up as the turntable link sets it up.
SerialPort OpenControllerPort(const VirtualTurntable& controller) {
  const SerialPort port = OpenSerialPort(controller.DevicePath());
  SerialSettings s;
  if (port != kNoSerialPort && ParseSerialSettings("COM3:9600,n,8,1", s)) {
    ApplySerialSettings(port, s);
  }
  return port;
}

bool SendText(SerialPort port, const std::string& text) {
  return SendSerialBytes(port, text.data(), text.size());
}

TEST(VirtualTurntable, LinesMoveTheTableOnlyWhenEnabledAndStarted) {
  const struct {
    const char* what;
    std::vector<std::string> lines;  // each sent with CR LF
    int64_t counts;                  // position afterwards
  } cases[] = {
      {"a move", {"(.1", "P.1=13890", "^.1"}, 13890},
      {"back", {"(.1", "P.1=-13890", "^.1"}, -13890},
      {"fine", {"(.1", "P.1=139", "^.1"}, 139},
      {"the connection set-up", {"S.1=40", "A.1=20", "^.1", ").1", "|2.1"}, 0},
      {"no enable", {"P.1=1389", "^.1"}, 0},
      {"paused before start", {"(.1", "P.1=1389", ").1", "^.1"}, 0},
      {"reset forgets the distance", {"(.1", "P.1=1389", "|2.1", "(.1", "^.1"}, 0},
      {"a start uses the distance up", {"(.1", "P.1=1389", "^.1", "^.1"}, 1389},
      {"two moves", {"(.1", "P.1=6945", "^.1", "|2.1", ").1", "(.1", "P.1=250020", "^.1"}, 256965},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualTurntable controller;
    ASSERT_TRUE(controller.Running());
    const SerialPort port = OpenControllerPort(controller);
    ASSERT_NE(port, kNoSerialPort);
    for (const std::string& line : c.lines) ASSERT_TRUE(SendText(port, line + "\r\n"));
    ASSERT_TRUE(controller.WaitForLines(c.lines.size()));
    EXPECT_EQ(controller.PositionCounts(), c.counts);
    EXPECT_DOUBLE_EQ(controller.AngleDegrees(), double(c.counts) / 1389.0);
    EXPECT_DOUBLE_EQ(VirtualTurntableAngle(), double(c.counts) / 1389.0);
    const auto lines = controller.Lines();
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.lines[i]);
      EXPECT_TRUE(lines[i].known) << lines[i].text;
    }
    EXPECT_TRUE(CloseSerialPort(port));
  }
}

TEST(VirtualTurntable, RecordsEveryByteInOrderAndUnknownLinesAsSuch) {
  VirtualTurntable controller;
  const SerialPort port = OpenControllerPort(controller);
  ASSERT_NE(port, kNoSerialPort);
  const int64_t before = VirtualTurntableClockUs();
  // A line without its CR, words of another motor, a distance that is no number, a stray byte.
  const std::string sent = "S.1=40\r\nP.1=5\n^.2\r\nP.1=12x\r\n\x01\r\n(.1\r\n";
  ASSERT_TRUE(SendText(port, sent));
  ASSERT_TRUE(controller.WaitForLines(6));
  const auto bytes = controller.Bytes();
  ASSERT_EQ(bytes.size(), sent.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    EXPECT_EQ(bytes[i].value, uint8_t(sent[i])) << i;
    EXPECT_GE(bytes[i].arrivalUs, before);
    if (i > 0) {
      EXPECT_GE(bytes[i].arrivalUs, bytes[i - 1].arrivalUs);
    }
  }
  const struct {
    const char* text;
    bool known;
  } expected[] = {{"S.1=40", true},   {"P.1=5", false}, {"^.2", false},
                  {"P.1=12x", false}, {"\x01", false},  {"(.1", true}};
  const auto lines = controller.Lines();
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].text) << i;
    EXPECT_EQ(lines[i].known, expected[i].known) << i;
  }
  EXPECT_EQ(controller.Speed(), 40);
  EXPECT_TRUE(controller.Enabled());
  // The unknown distance stored nothing: a start moves nothing.
  ASSERT_TRUE(SendText(port, "^.1\r\n"));
  ASSERT_TRUE(controller.WaitForLines(7));
  EXPECT_EQ(controller.PositionCounts(), 0);
  CloseSerialPort(port);
}

// The virtual loopback reads the angle as soon as a move has been written, without waiting for
// the controller's lines: each read must already count the move just sent, however late the
// controller's thread gets to its bytes.
TEST(VirtualTurntable, AnAngleReadRightAfterAMoveCountsThatMove) {
  VirtualTurntable controller;
  const SerialPort port = OpenControllerPort(controller);
  ASSERT_NE(port, kNoSerialPort);
  for (int move = 1; move <= 20; ++move) {
    ASSERT_TRUE(SendText(port, "(.1\r\nP.1=13890\r\n"));
    for (char c : std::string("^.1\r\n")) ASSERT_TRUE(SendSerialByte(port, uint8_t(c)));
    ASSERT_DOUBLE_EQ(VirtualTurntableAngle(), 10.0 * move) << move;
  }
  EXPECT_TRUE(CloseSerialPort(port));
}

// A test counts the lines the program sent by waiting for the reader to take every byte
// written, not for a number of lines it guesses: each wait lets through exactly what was
// written before it, the last line in pieces included.
TEST(VirtualTurntable, WaitingForDeliveryCountsEveryLineWrittenBefore) {
  VirtualTurntable controller;
  const SerialPort port = OpenControllerPort(controller);
  ASSERT_NE(port, kNoSerialPort);
  for (size_t round = 1; round <= 20; ++round) {
    ASSERT_TRUE(SendText(port, "(.1\r\nP.1=13890\r\n"));
    for (char c : std::string("^.1\r\n")) ASSERT_TRUE(SendSerialByte(port, uint8_t(c)));
    ASSERT_TRUE(controller.WaitForDelivery()) << round;
    EXPECT_EQ(controller.Lines().size(), 3 * round);
  }
  EXPECT_EQ(controller.PositionCounts(), 20 * 13890);
  // Bytes written to an older controller are not counted: it says so rather than wait.
  VirtualTurntable newer;
  EXPECT_FALSE(controller.WaitForDelivery(0));
  EXPECT_TRUE(CloseSerialPort(port));
}

TEST(VirtualTurntable, HangingUpMakesEveryLaterWriteFail) {
  VirtualTurntable controller;
  const SerialPort port = OpenControllerPort(controller);
  ASSERT_NE(port, kNoSerialPort);
  ASSERT_TRUE(SendText(port, "(.1\r\n"));
  ASSERT_TRUE(controller.WaitForLines(1));
  controller.HangUp();
  EXPECT_FALSE(controller.Running());
  EXPECT_FALSE(SendText(port, "P.1=139\r\n"));
  EXPECT_FALSE(SendSerialByte(port, 'x'));
  controller.HangUp();  // twice is harmless
  EXPECT_EQ(controller.Lines().size(), 1u);
  CloseSerialPort(port);
}

TEST(VirtualTurntable, ThePortKeepsWorkingAcrossACloseAndAReopen) {
  VirtualTurntable controller;
  for (int round = 0; round < 2; ++round) {
    const SerialPort port = OpenControllerPort(controller);
    ASSERT_NE(port, kNoSerialPort) << round;
    ASSERT_TRUE(SendText(port, "(.1\r\nP.1=1389\r\n^.1\r\n"));
    ASSERT_TRUE(CloseSerialPort(port));
  }
  ASSERT_TRUE(controller.WaitForLines(6));
  EXPECT_EQ(controller.PositionCounts(), 2 * 1389);
}

// The variables reach the port names: KELVANORA_VIRTUAL_TURNTABLE starts the controller on the
// port it names, KELVANORA_SERIAL_<NAME> points a name at a path.
TEST(VirtualTurntable, EnvironmentGivesPortNamesTheirDevices) {
  ::setenv("KELVANORA_SERIAL_COM5", "/dev/pts/kv_mapped", 1);
  EXPECT_EQ(SerialDevicePath("COM5"), "/dev/pts/kv_mapped");
  EXPECT_EQ(SerialDevicePath("com5"), "/dev/pts/kv_mapped");
  EXPECT_EQ(SerialDevicePath("COM6"), "/dev/ttyS5");
  ::unsetenv("KELVANORA_SERIAL_COM5");
  EXPECT_EQ(SerialDevicePath("COM5"), "/dev/ttyS4");

  ::setenv(kVirtualTurntableVariable, "COM3", 1);
  const std::string path = SerialDevicePath("COM3");
  VirtualTurntable* controller = EnvironmentVirtualTurntable();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(path, controller->DevicePath());
  EXPECT_EQ(SerialDevicePath("COM4"), "/dev/ttyS3");
  // The controller lives to the end of the program: a run of this test before (a repeat) left
  // its lines and its position, from which this run's three lines and move count.
  const size_t lines = controller->Lines().size();
  const int64_t position = controller->PositionCounts();
  const SerialPort port = OpenSerialPort("COM3");
  ASSERT_NE(port, kNoSerialPort);
  ASSERT_TRUE(SendText(port, "(.1\r\nP.1=-1389\r\n^.1\r\n"));
  ASSERT_TRUE(controller->WaitForLines(lines + 3));
  EXPECT_EQ(controller->PositionCounts(), position - 1389);
  EXPECT_DOUBLE_EQ(VirtualTurntableAngle(), double(position - 1389) / 1389.0);
  CloseSerialPort(port);
  // One controller for the run, whichever name asks.
  EXPECT_EQ(SerialDevicePath("com3"), path);
  ::unsetenv(kVirtualTurntableVariable);
  EXPECT_EQ(SerialDevicePath("COM3"), "/dev/ttyS2");
}

}  // namespace
}  // namespace plat
