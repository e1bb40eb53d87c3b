/*
 * Turns port names into device paths and drives the opened terminal through termios. A port goes
 * from OpenSerialPort through ApplySerialSettings to the send functions and ends in
 * CloseSerialPort; the descriptor is the only handle passed between them. Opening, writing and
 * closing are also reported to the simulated turntable, which compares bytes sent with bytes
 * taken. The tick count stands apart and shares only its test offset.
 */
#include "platform/serial.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/serial/virtual_turntable.h"

namespace plat {
namespace {

// Returns 0 for an unsupported rate; that is also B0, the hang-up code, so it can't be mistaken
// for a usable speed. A rate added here must also join the list in ReadSerialSettings, or it could
// be set but not read back.
speed_t BaudCode(int32_t baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return 0;
  }
}

// A whole decimal number of at most 9 digits filling the text; -1 otherwise.
int32_t WholeNumber(const std::string& t) {
  // Nine digits give at most 999999999, which fits int32_t, so the sum below cannot overflow.
  if (t.empty() || t.size() > 9) return -1;
  int32_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string Trimmed(const std::string& t) {
  size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  return t.substr(a, b - a);
}

std::atomic<uint32_t> g_tickOffset{0};

}  // namespace

std::string SerialDevicePath(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (name.empty()) return {};
  std::string simulated = EnvironmentTurntableDevice(name);
  if (!simulated.empty()) return simulated;
  std::string variable = kSerialOverridePrefix;
  for (char c : name) variable += char(std::toupper(static_cast<unsigned char>(c)));
  if (const char* path = std::getenv(variable.c_str()); path != nullptr && path[0] != '\0') {
    return path;
  }
  // The prefix must be all capitals or all small letters: "Com1" gives an empty path, although the
  // override lookup above ignores case.
  if (name.size() < 4 || (name.compare(0, 3, "COM") != 0 && name.compare(0, 3, "com") != 0)) {
    return {};
  }
  const int32_t n = WholeNumber(name.substr(3));
  // Catches both COM0 and the -1 that WholeNumber returns for a malformed number.
  if (n < 1) return {};
  return "/dev/ttyS" + std::to_string(n - 1);
}

bool ParseSerialSettings(const std::string& text, SerialSettings& out) {
  std::string rest = text;
  const size_t colon = rest.find(':');
  if (colon != std::string::npos) rest = rest.substr(colon + 1);
  std::string parts[4];
  size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    const size_t comma = rest.find(',', start);
    // The first three parts must end in a comma and the fourth must not: "9600,n,8" fails at k =
    // 2, "9600,n,8,1,x" at k = 3.
    if ((k < 3) != (comma != std::string::npos)) return false;
    parts[k] = Trimmed(rest.substr(start, k < 3 ? comma - start : std::string::npos));
    start = comma + 1;
  }
  SerialSettings s;
  s.baud = WholeNumber(parts[0]);
  if (s.baud < 0 || BaudCode(s.baud) == 0) return false;
  if (parts[1].size() != 1) return false;
  // Setting bit 0x20 turns a capital into its small letter, so 'N' (0x4E) becomes 'n' (0x6E).
  s.parity = static_cast<char>(parts[1][0] | 0x20);
  if (s.parity != 'n' && s.parity != 'e' && s.parity != 'o') return false;
  s.data_bits = WholeNumber(parts[2]);
  if (s.data_bits < 5 || s.data_bits > 8) return false;
  s.stop_bits = WholeNumber(parts[3]);
  if (s.stop_bits != 1 && s.stop_bits != 2) return false;
  out = s;
  return true;
}

SerialPort OpenSerialPort(const std::string& name) {
  const std::string path = SerialDevicePath(name);
  if (path.empty()) return kNoSerialPort;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNoSerialPort;
  // A path that opens but is no terminal is turned away here, since the termios calls would fail
  // on it.
  if (::isatty(fd) == 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return kNoSerialPort;
  }
  NoteSerialPortOpened(fd);
  return fd;
}

bool ApplySerialSettings(SerialPort port, const SerialSettings& s) {
  const speed_t speed = BaudCode(s.baud);
  // The data bits must be checked before they index kSizes below.
  if (port < 0 || speed == 0 || s.data_bits < 5 || s.data_bits > 8) return false;
  termios t{};
  if (::tcgetattr(port, &t) != 0) return false;
  ::cfmakeraw(&t);
  // cfmakeraw leaves the size at CS8, so the size field has to be emptied before another size is
  // ORed in.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[s.data_bits - 5] | CLOCAL | CREAD;
  if (s.parity != 'n') t.c_cflag |= PARENB | (s.parity == 'o' ? PARODD : 0);
  if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
  return ::tcsetattr(port, TCSANOW, &t) == 0;
}

bool SendSerialByte(SerialPort port, uint8_t byte) {
  if (port < 0) return false;
  ssize_t n;
  do {
    n = ::write(port, &byte, 1);
  } while (n < 0 && errno == EINTR);
  // Counted before the drain, because the byte is already on its way even if the drain then fails.
  if (n > 0) NoteSerialBytesWritten(port, size_t(n));
  if (n != 1) return false;
  int rc;
  do {
    rc = ::tcdrain(port);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool ReadSerialSettings(SerialPort port, SerialSettings& out) {
  if (port < 0) return false;
  termios t{};
  if (::tcgetattr(port, &t) != 0) return false;
  SerialSettings s;
  for (int32_t baud : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
    // An unlisted speed matches nothing and leaves baud at 0, which the check below turns into a
    // failure.
    if (BaudCode(baud) == ::cfgetospeed(&t)) s.baud = baud;
  }
  if (s.baud == 0) return false;
  s.parity = (t.c_cflag & PARENB) == 0 ? 'n' : (t.c_cflag & PARODD) != 0 ? 'o' : 'e';
  static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
  for (int32_t bits = 5; bits <= 8; ++bits) {
    if ((t.c_cflag & CSIZE) == kSizes[bits - 5]) s.data_bits = bits;
  }
  s.stop_bits = (t.c_cflag & CSTOPB) != 0 ? 2 : 1;
  out = s;
  return true;
}

bool SendSerialBytes(SerialPort port, const void* bytes, size_t n) {
  if (port < 0 || (bytes == nullptr && n > 0)) return false;
  ssize_t written;
  do {
    written = ::write(port, bytes, n);
  } while (written < 0 && errno == EINTR);
  // Counts what the device accepted, even on a short write: if 6 of 10 bytes go out, 6 are noted
  // and the call still returns false.
  if (written > 0) NoteSerialBytesWritten(port, size_t(written));
  if (written < 0 || size_t(written) != n) return false;
  int rc;
  do {
    rc = ::tcdrain(port);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool CloseSerialPort(SerialPort port) {
  if (port < 0) return false;
  // Exclusive use stays on the device until every descriptor of it is closed; another holder
  // (a pseudo-terminal's own end) would otherwise keep the next open out.
  ::ioctl(port, TIOCNXCL);
  // Must come before close: afterwards another open could receive the same descriptor number, and
  // this call would wipe that port's record.
  NoteSerialPortClosed(port);
  return ::close(port) == 0;
}

uint32_t TickCountMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // The sum is made in 64 bits and then cut to the low 32, so 5 s and 250000000 ns give 5250.
  // Adding the offset wraps too, so unsigned differences between ticks stay right across a wrap.
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u) +
         g_tickOffset.load(std::memory_order_relaxed);
}

void SetTickCountOffsetForTest(uint32_t offsetMs) {
  g_tickOffset.store(offsetMs, std::memory_order_relaxed);
}

}  // namespace plat
