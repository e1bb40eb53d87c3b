// The turntable's serial link: the program-wide link and run state, the ports offered, the
// connection with the controller set-up, one move and the stop pair that ends it, the close,
// and the millisecond busy wait that paces the lines. The link is write-only: every command is
// an ASCII line for motor 1 ended by CR LF, written in one write call of exactly its length,
// and a move counts as finished when the page's move timer expires. Every failure is shown in
// an information box owned by the frame, titled kTurntableControllerTitle. Interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/serial.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kTurntablePortCount = 12;
inline constexpr std::array<const char*, kTurntablePortCount> TurntablePortNames = {
    "COM1",  "COM2",  "COM3",  "COM4",  "COM5",  "COM6",
    "COM21", "COM22", "COM23", "COM24", "COM25", "COM26"};
// The settings part of the device-control string that follows the port's name.
constexpr const char* kTurntablePortSettings = ":9600,n,8,1";

// The controller moves in counts: 1389 to the degree, 139 in a fine step (about 0.1 degree).
constexpr int32_t TurntableCountsPerDegree = 1389;
constexpr int32_t kTurntableFineStepCounts = 139;

// The page timer that ends a move, and the one that ends each measurement of an automatic run.
constexpr uintptr_t TurntableMoveTimer = 4000;
constexpr uintptr_t TurntableDwellTimer = 4001;
constexpr uint32_t kTurntableDwellMs = 10000;

// Every turntable timer is armed here: the interval times TurntableTimerScale (1 but in tests,
// which run the real timers faster) goes to the window, the unscaled one is kept and read back
// by TurntableTimerInterval (0 once the timer was killed through KillTurntableTimer).
inline double TurntableTimerScale = 1.0;
bool ArmTurntableTimer(plat::Hwnd page, uintptr_t id, uint32_t intervalMs);
bool KillTurntableTimer(plat::Hwnd page, uintptr_t id);
uint32_t TurntableTimerInterval(uintptr_t id);

// The title of the link's boxes: the motor controller's name.
constexpr const char* kTurntableControllerTitle = "Turntable Controller";

constexpr int32_t kTurntableCommandBufferSize = 256;

// The link and run state, one record for the whole run; the turntable page is its only other
// user. `tenDegreeStride` is the store's TurntableStrideFlag itself.
struct TurntableState {
  int32_t portIndex;        // 0..11 into TurntablePortNames; 2 ("COM3") at start
  int32_t connected;        // 1 after a connection, 0 after the close
  int32_t moving;           // 1 from a sent move until it is finished or aborted
  int32_t autoRunActive;    // 1 while an automatic directivity run is in progress
  int32_t horizontalPlane;  // 1 the run measures the horizontal plane, 0 the vertical
  int32_t autoDirection;    // 1 automatic-run moves turn +, anything else -
  plat::SerialPort portHandle;
  char commandBuffer[kTurntableCommandBufferSize];  // the line being sent, zero-filled first
  plat::SerialSettings portSettings;                // built from the device-control string
  int32_t currentAngle;                             // degrees, counter of the manual moves
  int32_t runAngle;                                 // degrees, angle of the automatic run
  int32_t& tenDegreeStride;                         // 1 runs step 10 degrees, 0 five
};
extern TurntableState Turntable;

// Every field back to its start-up value; an open port is closed without a word sent.
void ResetTurntableState();

// The page's panel painters, installed by the page (each may be null): the angle panel and the
// run-status panel in a state (kTurntablePanelSpinning paints "Spinning...."), and the
// connection panel painted as connected with the port's name.
constexpr int32_t kTurntablePanelSpinning = 1;
struct TurntablePanelPainters {
  void (*anglePanel)(plat::Hwnd panel, int32_t state);
  void (*runStatusPanel)(plat::Hwnd panel, int32_t state);
  void (*connected)(const char* portName);
};
void InstallTurntablePanelPainters(const TurntablePanelPainters& painters);

// Opens the port of `portIndex` (closing an open one first), sets it up at 9600 baud, no
// parity, 8 data bits, 1 stop bit, and sends the controller set-up: "S.1=40", "A.1=20", 10 ms,
// "^.1", 100 ms, ").1", 100 ms, "|2.1". Reports each failure itself and stops; a failed line
// of the set-up leaves `connected` at 1.
void ConnectTurntablePort();

// One move: "(.1", 10 ms, "P.1=<counts>", 10 ms, "^.1", then TurntableMoveTimer armed on
// `page` for the step's time and "Spinning...." painted into the run-status panel during an
// automatic run, else into the angle panel; `moving` = 1. `stepCode` is 0 (fine), 1, 5, 10 or
// 180, `direction` +1 or -1. `currentAngle` changes by the step only once all three lines are
// written. 0 when the move was sent; 1 when it was refused (not connected: "Please Connect
// RS232 Link"; a step or direction outside the table: silently) or a line failed, with nothing
// armed and `moving` and `currentAngle` as they were.
int32_t SendTurntableMove(plat::Hwnd page, plat::Hwnd anglePanel, plat::Hwnd runStatusPanel,
                          int32_t stepCode, int32_t direction);

// The stop pair "|2.1", 10 ms, ").1" when the move timer expired (the page kills the timer
// first and clears `moving` itself).
void FinishTurntableMove();
// The same pair for the two Abort buttons; sent with or without a connection, so without one
// both failures are shown.
void StopTurntable();
// The page is destroyed: when connected, the stop pair without a word on failure; then the
// port is closed, `portHandle` none and `connected` 0.
void DisconnectTurntablePort();

// Spins on the tick counter until more than `ms` milliseconds of it have passed, so that at
// least `ms` have passed whatever the counter's phase at the start, also across its wrap.
// Returns the elapsed milliseconds. Does not pump messages.
int32_t BusyWaitMs(int32_t ms);

// ---- Move table -------------------------------------------------------------------------

struct TurntableStep {
  int32_t stepCode;
  int32_t counts;       // move distance of a + move
  int32_t angleChange;  // degrees of a + move
  uint32_t moveTimeMs;  // the move timer's interval
};
// The row of a step code; null for a code outside the table.
const TurntableStep* FindTurntableStep(int32_t stepCode);

// ---- Test hooks ----------------------------------------------------------------------

// A refusal the port cannot be made to give: the close of step 1, the device-control string of
// step 3 or the settings of step 4 fail (a pseudo-terminal takes every setting).
enum class TurntableLinkFault : int32_t { None, ClosePort, BuildSettings, ApplySettings };
void SetTurntableLinkFaultForTest(TurntableLinkFault fault);
// Called after each line's write with the line's bytes (CR LF included) and whether the write
// succeeded; null removes it.
using TurntableLineObserver = void (*)(const char* bytes, size_t length, bool written);
void SetTurntableLineObserverForTest(TurntableLineObserver observer);

}  // namespace kv
