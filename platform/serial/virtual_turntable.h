// A simulated turntable motor controller for tests and for a desktop without the hardware: it
// opens a pseudo-terminal pair, serves the master end on a thread of its own and records every
// byte that arrives with its arrival time. It understands the command lines of motor 1, each
// ended by CR LF, and never answers (the link is write-only):
//   "S.1=n" speed, "A.1=n" a second motion setting, "(.1" enable, "P.1=n" the move distance in
//   counts (a leading '-' turns the other way), "^.1" start, "|2.1" reset, ").1" pause.
// A move is made when "^.1" follows an enable "(.1" and a distance: the position, kept in
// counts, changes by the distance at once, and the distance is used up. "|2.1" forgets the
// distance and the enable, ").1" the enable. Any other line is recorded as unknown and does
// nothing. The angle is position / 1389 degrees.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {

inline constexpr int32_t kVirtualTurntableCountsPerDegree = 1389;
// KELVANORA_VIRTUAL_TURNTABLE=COM3 starts one controller inside the program and makes the port
// name "COM3" its pseudo-terminal.
inline constexpr const char* kVirtualTurntableVariable = "KELVANORA_VIRTUAL_TURNTABLE";

// Microseconds of the monotonic clock the arrival times are kept in.
int64_t VirtualTurntableClockUs();

struct VirtualTurntableByte {
  uint8_t value = 0;
  int64_t arrivalUs = 0;  // VirtualTurntableClockUs when the read that brought it returned
};

struct VirtualTurntableLine {
  std::string text;       // without its CR LF
  int64_t arrivalUs = 0;  // arrival of its first byte
  bool known = false;     // one of the command lines above, ended by CR LF
};

class VirtualTurntable {
 public:
  // Opens the pair and starts serving; Running() tells whether that worked.
  VirtualTurntable();
  // Stops the thread and closes both ends.
  ~VirtualTurntable();
  VirtualTurntable(const VirtualTurntable&) = delete;
  VirtualTurntable& operator=(const VirtualTurntable&) = delete;

  bool Running() const;
  // The terminal end a program opens as its serial port.
  const std::string& DevicePath() const { return devicePath_; }

  // Copies of what arrived so far (any thread).
  std::vector<VirtualTurntableByte> Bytes() const;
  std::vector<VirtualTurntableLine> Lines() const;
  int64_t PositionCounts() const;
  double AngleDegrees() const;
  int32_t Speed() const;
  bool Enabled() const;

  // Waits until at least `count` complete lines arrived, or `timeoutMs` passed; true when they
  // did. A guard for tests against a thread that is starved, not a pacing.
  bool WaitForLines(size_t count, int32_t timeoutMs = 10000) const;
  // Waits until this controller has taken (and obeyed) every byte the serial layer wrote to
  // its terminal so far, or `timeoutMs` passed; true when it has. Lines() read afterwards
  // holds everything the program sent before the call. False for a controller that is not
  // the most recently started one (its bytes are not counted).
  bool WaitForDelivery(int32_t timeoutMs = 10000) const;

  // The far end goes away: the thread stops and the master end is closed, so that every write
  // on the terminal end fails from now on. Safe to call twice.
  void HangUp();

 private:
  void Serve();
  void Take(const uint8_t* bytes, size_t n, int64_t arrivalUs);
  void Obey(const std::string& text, bool endedByCrLf, int64_t arrivalUs);

  int master_ = -1;
  int ownTerminal_ = -1;  // keeps the master from seeing a hang-up between a client's opens
  int wake_ = -1;         // eventfd that ends Serve
  std::string devicePath_;
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<VirtualTurntableByte> bytes_;
  std::vector<VirtualTurntableLine> lines_;
  std::string partial_;
  int64_t partialArrivalUs_ = 0;
  int64_t position_ = 0;
  int64_t distance_ = 0;
  bool haveDistance_ = false;
  bool enabled_ = false;
  int32_t speed_ = 0;
  int32_t motionSetting_ = 0;
};

// The angle, in degrees, that the most recently started controller has reached; 0 before any.
// Any thread (the virtual loopback device reads it when a stream opens). Bytes the serial layer
// has written to that controller's terminal but the controller has not yet taken (its thread
// starved, or the kernel still carrying them across) are waited for, up to a bounded time, so
// that a move sent just before is counted.
double VirtualTurntableAngle();

// For the serial layer: whether `port` is a descriptor of the most recently started
// controller's terminal; such a port is remembered (one at a time) until it is closed.
void NoteSerialPortOpened(int port);
void NoteSerialPortClosed(int port);
// For the serial layer: `n` bytes were written to `port`. Counted when it is the remembered
// controller port; a single atomic load otherwise.
void NoteSerialBytesWritten(int port, size_t n);

// The controller of KELVANORA_VIRTUAL_TURNTABLE: started at its first use and kept to the end
// of the program. The device path of `portName` when the variable names that port (letters in
// either case), else an empty text; also empty when the controller cannot start.
std::string EnvironmentTurntableDevice(const std::string& portName);
// The running controller of the variable, or null (started by the first call when set).
VirtualTurntable* EnvironmentVirtualTurntable();

}  // namespace plat
