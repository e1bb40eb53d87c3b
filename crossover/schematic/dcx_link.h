// The DCX2496 serial link: the port opened, set up from "COM1:38400,n,8,1", written byte by
// byte with a wait of at least 1 ms after each byte and one more after each frame, and closed;
// and the two commands "DCX2496 Defaults" and "Synch DCX2496 to MC" that send the frame series
// of crossover/schematic/dcx_frames.h through it. Nothing is ever read from the port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crossover/schematic/dcx_frames.h"
#include "platform/window.h"

namespace kv {

// The port name; "COM1" unless a test points it at another device (a name beginning "/").
extern std::string Dcx2496PortName;
inline constexpr const char* kDcx2496DefaultPort = "COM1";
inline constexpr const char* kDcx2496PortSettings = "COM1:38400,n,8,1";
inline constexpr const char* kDcx2496BoxTitle = "DCX2496";
inline constexpr const char* kDcx2496CloseBoxTitle = "RF_Perform";

// Busy-waits on the tick count until at least n ms have passed; returns the milliseconds that
// passed (0 at once for n <= 0).
int32_t WaitMilliseconds(int32_t n);

// Opens and sets up the port; on failure shows "Error Opening Com Port", "Error Building DCB"
// or "Error Setting Com State" (title "DCX2496"), leaves no port open and returns false.
bool OpenDcx2496Port();
// Sends one byte and waits 1 ms; on failure shows "Error Sending Character" and returns false.
bool SendDcx2496Byte(uint8_t byte);
// Closes the open port; does nothing when none is open. "Error Closing Port" ("RF_Perform")
// when the close fails.
void CloseDcx2496Port();

// The progress bars of the two commands: children of the frame window at (300, 80), 20 pixels
// high, range 0..100; 280 pixels wide with step 8 for the defaults, 320 wide with step 5 for
// the synchronisation. Each handle is set only while its command runs (null without a frame).
inline constexpr int32_t kDcx2496ProgressId = 9601;
extern plat::Hwnd Dcx2496DefaultsProgress;
extern plat::Hwnd Dcx2496SyncProgress;
// Creates a command's bar on the frame window, `width` pixels wide, stepping by `step`; null
// without a frame window.
plat::Hwnd CreateDcx2496Progress(int32_t width, int32_t step);

// Sends the frames byte by byte, waiting 1 ms more after each frame and stepping `progress`
// (when given) after each frame marked to step. Stops at the first byte that cannot be sent
// (one message for the whole transfer) and returns false then.
bool SendDcx2496Frames(const std::vector<DcxFrame>& frames, plat::Hwnd progress = nullptr);

// `SendDcx2496Defaults`: sends the defaults series under its progress bar; 0 when all went out,
// 2 when the transfer stopped at a failed byte.
int32_t SendDcx2496Defaults();
// `SyncDcx2496ToCad`: under its progress bar, 1 when the schematic cannot be sent (nothing sent,
// the bar removed first; `refusal` receives the reason), 2 when the transfer stopped at a
// failed byte, 0 when all frames went out.
int32_t SyncDcx2496ToCad(std::string* refusal = nullptr);

// The two menu commands: open, send, close; the synchronisation's refusal is shown (title
// "Kelvanora Message") after the port is closed. A transfer that went through says how many
// bytes went to which port and device, and that nothing is read back (title "DCX2496").
void RunDcx2496DefaultsCommand();
void RunDcx2496SyncCommand();

}  // namespace kv
