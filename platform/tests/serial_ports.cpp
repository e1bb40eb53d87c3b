// Serial port names and device-control strings, and a pseudo-terminal set up and written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/serial.h"

namespace plat {
namespace {

// A pseudo-terminal: its master end, and the port opened on its terminal end and set up from
// the device-control string.
struct PtyPort {
  // Both defaults mean "not opened", so a caller can tell from the port alone that the set-up
  // stopped early.
  int master = -1;
  SerialPort port = kNoSerialPort;
};
// The caller owns both ends afterwards and closes the port with CloseSerialPort and the master
// with close. Failed settings are reported with EXPECT because ASSERT can't be used in a function
// that returns a value.
PtyPort OpenPtyPort(const char* control) {
  PtyPort p;
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
  p.master = ::posix_openpt(O_RDWR | O_NOCTTY);
  // The terminal end can be opened only after it has been granted and unlocked, so this comes
  // before OpenSerialPort.
  if (p.master < 0 || ::grantpt(p.master) != 0 || ::unlockpt(p.master) != 0) return p;
  p.port = OpenSerialPort(::ptsname(p.master));
  SerialSettings s;
  EXPECT_TRUE(ParseSerialSettings(control, s));
  EXPECT_TRUE(ApplySerialSettings(p.port, s));
  return p;
}

// COM numbers start at 1 and device numbers at 0, so COM12 gives ttyS11 and COM0 has no device. A
// full device path passes through unchanged, and a refused name gives an empty path.
TEST(SerialPorts, NamesMapToDevices) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {{"COM1", "/dev/ttyS0"},
               {"COM4", "/dev/ttyS3"},
               {"COM12", "/dev/ttyS11"},
               {"/dev/pts/7", "/dev/pts/7"},
               {"COM0", ""},
               {"COM", ""},
               {"COMx", ""},
               {"COM-1", ""},
               {"ttyS0", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(SerialDevicePath(c.name), c.path) << c.name;
}

TEST(SerialPorts, DeviceControlStrings) {
  SerialSettings s;
  ASSERT_TRUE(ParseSerialSettings("COM1:38400,n,8,1", s));
  EXPECT_EQ(s.baud, 38400);
  EXPECT_EQ(s.parity, 'n');
  EXPECT_EQ(s.data_bits, 8);
  EXPECT_EQ(s.stop_bits, 1);
  // The port prefix may be left out and the parity letter is stored in lower case. Parsing into
  // the same `s` shows that all four fields are overwritten.
  ASSERT_TRUE(ParseSerialSettings("9600,E,7,2", s));
  EXPECT_EQ(s.baud, 9600);
  EXPECT_EQ(s.parity, 'e');
  EXPECT_EQ(s.data_bits, 7);
  EXPECT_EQ(s.stop_bits, 2);
  // Each string breaks one rule: an unlisted rate, parity, data bits or stop bits, a field too
  // few, a field too many, nothing at all, an empty rate.
  for (const char* bad :
       {"COM1:38401,n,8,1", "COM1:38400,x,8,1", "COM1:38400,n,9,1", "COM1:38400,n,8,3",
        "COM1:38400,n,8", "COM1:38400,n,8,1,1", "", "COM1:,n,8,1"}) {
    // A refused string must leave the settings alone, so a rate of 7 is planted and looked for
    // afterwards.
    SerialSettings untouched;
    untouched.baud = 7;
    EXPECT_FALSE(ParseSerialSettings(bad, untouched)) << bad;
    EXPECT_EQ(untouched.baud, 7) << bad;
  }
}

TEST(SerialPorts, PseudoTerminalIsSetUpRawAndPassesEveryByte) {
  const auto [master, port] = OpenPtyPort("COM1:38400,n,8,1");
  ASSERT_NE(port, kNoSerialPort);
  SerialSettings s;
  ASSERT_TRUE(ParseSerialSettings("COM1:38400,n,8,1", s));
  termios t{};
  ASSERT_EQ(::tcgetattr(port, &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), B38400);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  // With OPOST set the terminal could rewrite output, such as a newline into CR LF.
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  SerialSettings back;
  ASSERT_TRUE(ReadSerialSettings(port, back));
  EXPECT_EQ(back.baud, 38400);
  EXPECT_EQ(back.parity, 'n');
  EXPECT_EQ(back.data_bits, 8);
  EXPECT_EQ(back.stop_bits, 1);
  // A pseudo-terminal keeps 8 data bits whatever it is told; rate and stop bits it keeps.
  SerialSettings other;
  ASSERT_TRUE(ParseSerialSettings("1200,n,8,2", other));
  ASSERT_TRUE(ApplySerialSettings(port, other));
  ASSERT_TRUE(ReadSerialSettings(port, back));
  EXPECT_EQ(back.baud, 1200);
  EXPECT_EQ(back.stop_bits, 2);
  // Restores the first settings before the byte check, as the 1200 baud set above would otherwise
  // still apply.
  ASSERT_TRUE(ApplySerialSettings(port, s));
  EXPECT_FALSE(ReadSerialSettings(kNoSerialPort, back));
  // Bytes a cooked terminal would change: newline, carriage return, 0xFF, 0x00.
  const uint8_t bytes[] = {0x0A, 0x0D, 0xFF, 0x00, 0xF0, 0x7F};
  for (uint8_t b : bytes) ASSERT_TRUE(SendSerialByte(port, b));
  // The buffer is larger than the six bytes sent, so an inserted byte can show up as a count above
  // six.
  uint8_t got[16] = {};
  size_t n = 0;
  // A read may return only part of what was written, so pieces are added up until six bytes are
  // in. A result of zero or less fails the test instead of looping forever.
  while (n < sizeof bytes) {
    const ssize_t r = ::read(master, got + n, sizeof got - n);
    ASSERT_GT(r, 0);
    n += static_cast<size_t>(r);
  }
  EXPECT_EQ(n, sizeof bytes);
  for (size_t k = 0; k < sizeof bytes; ++k) EXPECT_EQ(got[k], bytes[k]) << k;
  EXPECT_TRUE(CloseSerialPort(port));
  EXPECT_FALSE(CloseSerialPort(kNoSerialPort));
  EXPECT_FALSE(SendSerialByte(kNoSerialPort, 1));
  ::close(master);
}

// A line goes out in one write: the far end can read it whole at once, raw.
TEST(SerialPorts, BytesOfALineLeaveInOneWrite) {
  const auto [master, port] = OpenPtyPort("COM3:9600,n,8,1");
  ASSERT_NE(port, kNoSerialPort);
  const char line[] = "P.1=-13890\r\n";
  // Ten visible characters plus CR and LF make 12; the string's closing zero is not sent.
  ASSERT_TRUE(SendSerialBytes(port, line, 12));
  char got[64] = {};
  // A single read without a loop is the point here: a line sent in pieces could come back shorter
  // than 12.
  const ssize_t r = ::read(master, got, sizeof got);
  ASSERT_EQ(r, 12);
  EXPECT_EQ(std::string(got, 12), std::string(line, 12));
  // Sending nothing succeeds even with a null pointer, while null with a length of 3 is refused.
  EXPECT_TRUE(SendSerialBytes(port, nullptr, 0));
  EXPECT_FALSE(SendSerialBytes(port, nullptr, 3));
  EXPECT_FALSE(SendSerialBytes(kNoSerialPort, line, 12));
  EXPECT_TRUE(CloseSerialPort(port));
  ::close(master);
}

}  // namespace
}  // namespace plat
