// Serial ports on POSIX termios, write-only use: a port opened by name, set up from a
// device-control string, bytes written singly or a line at a time, closed again. A name "COMn"
// is the device "/dev/ttyS(n-1)"; a name that begins with "/" is used as it is; the environment
// can point a name at another device (a pseudo-terminal). Also the millisecond tick count that
// paces the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// An open port's descriptor; kNoSerialPort when none is open.
using SerialPort = int;
inline constexpr SerialPort kNoSerialPort = -1;

struct SerialSettings {
  int32_t baud = 0;       // one of the standard termios rates
  char parity = 'n';      // 'n' none, 'e' even, 'o' odd
  int32_t data_bits = 8;  // 5..8
  int32_t stop_bits = 1;  // 1 or 2
};

// The device path of a port name: "COM1" -> "/dev/ttyS0", "/dev/pts/3" as it is; an empty
// text for any other name (including "COM0" and "COMx"). Two overrides come first: the port
// that KELVANORA_VIRTUAL_TURNTABLE names is the simulated turntable controller's
// pseudo-terminal (started at the first use, see serial/virtual_turntable.h), and
// KELVANORA_SERIAL_<NAME>=path (the name in capitals, "KELVANORA_SERIAL_COM5") maps that name
// to the path.
std::string SerialDevicePath(const std::string& name);
inline constexpr const char* kSerialOverridePrefix = "KELVANORA_SERIAL_";

// Reads a device-control string "NAME:baud,parity,data,stop" (e.g. "COM1:38400,n,8,1"); the
// name part is optional. False, with `out` untouched, for a malformed string or a setting the
// port cannot take (a baud rate termios has no code for, parity other than n/e/o, data bits
// outside 5..8, stop bits other than 1 or 2).
bool ParseSerialSettings(const std::string& text, SerialSettings& out);

// Opens the named port for reading and writing (no controlling terminal, exclusive use, not
// shared); kNoSerialPort when it cannot be opened.
SerialPort OpenSerialPort(const std::string& name);

// Raw mode with the given settings, no flow control, receiver on; false when the port refuses.
bool ApplySerialSettings(SerialPort port, const SerialSettings& settings);
// The port's settings as the device holds them; false, with `out` untouched, when the port is
// not open or holds a rate or size the settings cannot name.
bool ReadSerialSettings(SerialPort port, SerialSettings& out);

// Writes one byte and waits until it has left the output queue; false on failure (including a
// port that is not open).
bool SendSerialByte(SerialPort port, uint8_t byte);

// Writes the n bytes in one write call, then waits until they have left the output queue;
// false on failure, on a short write, or when the port is not open.
bool SendSerialBytes(SerialPort port, const void* bytes, size_t n);

// Gives up exclusive use and closes; false when the port is not open or cannot be closed.
bool CloseSerialPort(SerialPort port);

// Milliseconds of a monotonic clock, wrapping like a 32-bit tick count.
uint32_t TickCountMs();
// Tests: added to every later TickCountMs, so that a wrap of the counter comes when a test wants.
void SetTickCountOffsetForTest(uint32_t offsetMs);

}  // namespace plat
