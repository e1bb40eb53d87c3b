// The simulated turntable motor controller: a pseudo-terminal's master end read on a thread of
// its own, the command lines of motor 1 parsed as they complete.
#include "platform/serial/virtual_turntable.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace plat {
namespace {

// Counts of the most recently started controller, for the virtual loopback device.
std::atomic<int64_t> g_publishedCounts{0};

// How long VirtualTurntableAngle waits for bytes still on their way to the controller.
constexpr auto kVirtualTurntableDeliveryWait = std::chrono::seconds(5);

// The bytes the serial layer wrote to the most recently started controller's terminal against
// those the controller has taken, so that its angle is read only once every move sent arrived.
struct VirtualTurntableDelivery {
  std::mutex mutex;
  std::condition_variable taken;
  const VirtualTurntable* publisher = nullptr;  // serving, or null
  dev_t terminal = 0;
  int64_t sentBytes = 0;
  int64_t takenBytes = 0;
};

VirtualTurntableDelivery& TurntableDelivery() {
  static VirtualTurntableDelivery d;
  return d;
}

// The serial port opened onto that terminal, -1 when none: a write to any other port costs one
// load of it.
std::atomic<int> g_virtualTurntableClientPort{-1};

// A whole number "-123" or "123" of at most 12 digits filling the text.
bool ParseCounts(const std::string& t, int64_t* out) {
  size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
  if (t.size() == i || t.size() - i > 12) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  *out = t[0] == '-' ? -v : v;
  return true;
}

}  // namespace

int64_t VirtualTurntableClockUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double VirtualTurntableAngle() {
  {
    VirtualTurntableDelivery& d = TurntableDelivery();
    std::unique_lock<std::mutex> lock(d.mutex);
    d.taken.wait_for(lock, kVirtualTurntableDeliveryWait,
                     [&] { return d.publisher == nullptr || d.takenBytes >= d.sentBytes; });
  }
  return double(g_publishedCounts.load(std::memory_order_acquire)) /
         kVirtualTurntableCountsPerDegree;
}

VirtualTurntable::VirtualTurntable() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return;
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  char name[128] = {};
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  devicePath_ = name;
  ownTerminal_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ownTerminal_ >= 0) {
    // Raw from the start, so that a client that never sets the port up still passes its bytes.
    termios t{};
    if (::tcgetattr(ownTerminal_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(ownTerminal_, TCSANOW, &t);
    }
  }
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (ownTerminal_ < 0 || wake_ < 0) {
    HangUp();
    return;
  }
  struct stat terminal {};
  if (::fstat(ownTerminal_, &terminal) != 0) {
    HangUp();
    return;
  }
  g_publishedCounts.store(0, std::memory_order_release);
  {
    VirtualTurntableDelivery& d = TurntableDelivery();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.publisher = this;
    d.terminal = terminal.st_rdev;
    d.sentBytes = 0;
    d.takenBytes = 0;
    g_virtualTurntableClientPort.store(-1, std::memory_order_relaxed);
  }
  thread_ = std::thread([this] { Serve(); });
}

VirtualTurntable::~VirtualTurntable() {
  HangUp();
}

bool VirtualTurntable::Running() const {
  return thread_.joinable();
}

void VirtualTurntable::HangUp() {
  {
    VirtualTurntableDelivery& d = TurntableDelivery();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.publisher == this) {
      // Nothing more will be taken: a reader waiting for it goes on with the angle as it is.
      d.publisher = nullptr;
      g_virtualTurntableClientPort.store(-1, std::memory_order_relaxed);
      d.taken.notify_all();
    }
  }
  if (thread_.joinable()) {
    const uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int* fd : {&master_, &ownTerminal_, &wake_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void VirtualTurntable::Serve() {
  uint8_t buffer[512];
  for (;;) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      const int64_t now = VirtualTurntableClockUs();
      if (n > 0) {
        Take(buffer, size_t(n), now);
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    }
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL | POLLIN)) {
      // Not expected while our own end is open; wait for the stop rather than spin.
      pollfd wake{wake_, POLLIN, 0};
      if (::poll(&wake, 1, 5) > 0) return;
    }
  }
}

void VirtualTurntable::Take(const uint8_t* bytes, size_t n, int64_t arrivalUs) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < n; ++i) {
    bytes_.push_back({bytes[i], arrivalUs});
    if (partial_.empty()) partialArrivalUs_ = arrivalUs;
    if (bytes[i] != '\n') {
      partial_ += char(bytes[i]);
      continue;
    }
    const bool crlf = !partial_.empty() && partial_.back() == '\r';
    if (crlf) partial_.pop_back();
    Obey(partial_, crlf, partialArrivalUs_);
    partial_.clear();
  }
  arrived_.notify_all();
  // After the lines above are obeyed, so that a reader let through sees the angle they made.
  VirtualTurntableDelivery& d = TurntableDelivery();
  std::lock_guard<std::mutex> delivery(d.mutex);
  if (d.publisher == this) {
    d.takenBytes += int64_t(n);
    d.taken.notify_all();
  }
}

void VirtualTurntable::Obey(const std::string& text, bool endedByCrLf, int64_t arrivalUs) {
  bool known = true;
  int64_t value = 0;
  if (!endedByCrLf) {
    known = false;
  } else if (text.rfind("S.1=", 0) == 0 && ParseCounts(text.substr(4), &value)) {
    speed_ = int32_t(value);
  } else if (text.rfind("A.1=", 0) == 0 && ParseCounts(text.substr(4), &value)) {
    motionSetting_ = int32_t(value);
  } else if (text.rfind("P.1=", 0) == 0 && ParseCounts(text.substr(4), &value)) {
    distance_ = value;
    haveDistance_ = true;
  } else if (text == "(.1") {
    enabled_ = true;
  } else if (text == "^.1") {
    if (enabled_ && haveDistance_) {
      position_ += distance_;
      haveDistance_ = false;
      g_publishedCounts.store(position_, std::memory_order_release);
    }
  } else if (text == "|2.1") {
    enabled_ = false;
    haveDistance_ = false;
  } else if (text == ").1") {
    enabled_ = false;
  } else {
    known = false;
  }
  lines_.push_back({text, arrivalUs, known});
}

std::vector<VirtualTurntableByte> VirtualTurntable::Bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

std::vector<VirtualTurntableLine> VirtualTurntable::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

int64_t VirtualTurntable::PositionCounts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return position_;
}

double VirtualTurntable::AngleDegrees() const {
  return double(PositionCounts()) / kVirtualTurntableCountsPerDegree;
}

int32_t VirtualTurntable::Speed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return speed_;
}

bool VirtualTurntable::Enabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return enabled_;
}

bool VirtualTurntable::WaitForLines(size_t count, int32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return lines_.size() >= count; });
}

bool VirtualTurntable::WaitForDelivery(int32_t timeoutMs) const {
  VirtualTurntableDelivery& d = TurntableDelivery();
  std::unique_lock<std::mutex> lock(d.mutex);
  return d.taken.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return d.publisher != this || d.takenBytes >= d.sentBytes;
  }) && d.publisher == this;
}

void NoteSerialPortOpened(int port) {
  struct stat opened {};
  if (port < 0 || ::fstat(port, &opened) != 0 || !S_ISCHR(opened.st_mode)) return;
  VirtualTurntableDelivery& d = TurntableDelivery();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (d.publisher != nullptr && opened.st_rdev == d.terminal) {
    g_virtualTurntableClientPort.store(port, std::memory_order_relaxed);
  }
}

void NoteSerialPortClosed(int port) {
  int expected = port;
  g_virtualTurntableClientPort.compare_exchange_strong(expected, -1);
}

void NoteSerialBytesWritten(int port, size_t n) {
  if (n == 0 || port < 0 || g_virtualTurntableClientPort.load(std::memory_order_relaxed) != port)
    return;
  VirtualTurntableDelivery& d = TurntableDelivery();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (d.publisher != nullptr) d.sentBytes += int64_t(n);
}

namespace {

std::mutex g_environmentMutex;
std::unique_ptr<VirtualTurntable> g_environmentTurntable;
bool g_environmentTried = false;

bool SameName(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return a[i] == '\0' && i == b.size();
}

}  // namespace

VirtualTurntable* EnvironmentVirtualTurntable() {
  std::lock_guard<std::mutex> lock(g_environmentMutex);
  if (!g_environmentTried) {
    const char* port = std::getenv(kVirtualTurntableVariable);
    if (port != nullptr && port[0] != '\0') {
      g_environmentTried = true;
      auto started = std::make_unique<VirtualTurntable>();
      if (started->Running()) g_environmentTurntable = std::move(started);
    }
  }
  return g_environmentTurntable.get();
}

std::string EnvironmentTurntableDevice(const std::string& portName) {
  const char* port = std::getenv(kVirtualTurntableVariable);
  if (port == nullptr || port[0] == '\0' || !SameName(port, portName)) return {};
  VirtualTurntable* t = EnvironmentVirtualTurntable();
  return t != nullptr ? t->DevicePath() : std::string();
}

}  // namespace plat
