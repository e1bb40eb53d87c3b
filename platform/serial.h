// Serial ports on POSIX termios, write-only use: a port opened by name, set up from a
// device-control string, single bytes written one at a time, closed again. A name "COMn" is the
// device "/dev/ttyS(n-1)"; a name that begins with "/" is used as it is. Also the millisecond
// tick count that paces the bytes.
#pragma once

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
// text for any other name (including "COM0" and "COMx").
std::string SerialDevicePath(const std::string& name);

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

// Writes one byte and waits until it has left the output queue; false on failure (including a
// port that is not open).
bool SendSerialByte(SerialPort port, uint8_t byte);

// False when the port is not open or cannot be closed.
bool CloseSerialPort(SerialPort port);

// Milliseconds of a monotonic clock, wrapping like a 32-bit tick count.
uint32_t TickCountMs();

}  // namespace plat
