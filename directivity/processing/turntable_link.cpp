// The turntable link: lines built into the state's command buffer and written whole, the
// connection and move sequences with their waits and messages, and the stop pair.
#include "directivity/processing/turntable_link.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/msgbox.h"
#include "shell/frame.h"
#include "store/side_files_state.h"

namespace kv {

TurntableState Turntable = {
    2, 0, 0, 0, 1, 1, plat::kNoSerialPort, {}, {}, 0, 0, TurntableStrideFlag};

namespace {

constexpr std::array<TurntableStep, 5> kSteps = {{
    {0, kTurntableFineStepCounts, 0, 500},
    {1, 1 * TurntableCountsPerDegree, 1, 1500},
    {5, 5 * TurntableCountsPerDegree, 5, 3000},
    {10, 10 * TurntableCountsPerDegree, 10, 5000},
    {180, 180 * TurntableCountsPerDegree, 180, 66000},
}};

// Waits of the sequences, in milliseconds.
constexpr int32_t kLineGapMs = 10;
constexpr int32_t kSetupGapMs = 100;

TurntablePanelPainters g_painters = {nullptr, nullptr, nullptr};
TurntableLinkFault g_fault = TurntableLinkFault::None;
TurntableLineObserver g_observer = nullptr;
uint32_t g_intervals[2] = {0, 0};  // the move and dwell timers, unscaled

void ShowLinkMessage(const char* text) {
  plat::MessageBox(FrameWindow, text, kTurntableControllerTitle, plat::MbIcon::Information);
}

// Builds `text` and CR LF into the zero-filled command buffer and writes exactly that.
bool SendCommand(const char* text) {
  std::memset(Turntable.commandBuffer, 0, sizeof Turntable.commandBuffer);
  const int n =
      std::snprintf(Turntable.commandBuffer, sizeof Turntable.commandBuffer, "%s\r\n", text);
  if (n <= 0 || n >= kTurntableCommandBufferSize) return false;
  const bool written =
      plat::SendSerialBytes(Turntable.portHandle, Turntable.commandBuffer, size_t(n));
  if (g_observer != nullptr) g_observer(Turntable.commandBuffer, size_t(n), written);
  return written;
}

// Sends `text`; on failure shows `failure` (when given) and returns false.
bool SendOrReport(const char* text, const char* failure) {
  if (SendCommand(text)) return true;
  if (failure != nullptr) ShowLinkMessage(failure);
  return false;
}

// "|2.1", 10 ms, ").1", each failure reported (the end of a move and both aborts).
void SendStopPair() {
  SendOrReport("|2.1", "Failed to Transmitt 3");
  BusyWaitMs(kLineGapMs);
  SendOrReport(").1", "Motor NOT Paused ERROR");
}

void ClosePortHandle() {
  if (Turntable.portHandle != plat::kNoSerialPort) plat::CloseSerialPort(Turntable.portHandle);
  Turntable.portHandle = plat::kNoSerialPort;
}

}  // namespace

void ResetTurntableState() {
  ClosePortHandle();
  Turntable.portIndex = 2;
  Turntable.connected = 0;
  Turntable.moving = 0;
  Turntable.autoRunActive = 0;
  Turntable.horizontalPlane = 1;
  Turntable.autoDirection = 1;
  std::memset(Turntable.commandBuffer, 0, sizeof Turntable.commandBuffer);
  Turntable.portSettings = plat::SerialSettings{};
  Turntable.currentAngle = 0;
  Turntable.runAngle = 0;
  Turntable.tenDegreeStride = 0;
}

bool ArmTurntableTimer(plat::Hwnd page, uintptr_t id, uint32_t intervalMs) {
  const double scaled = std::max(1.0, std::round(double(intervalMs) * TurntableTimerScale));
  if (!plat::SetTimer(page, id, uint32_t(scaled))) return false;
  if (id == TurntableMoveTimer || id == TurntableDwellTimer) g_intervals[id - TurntableMoveTimer] = intervalMs;
  return true;
}

bool KillTurntableTimer(plat::Hwnd page, uintptr_t id) {
  if (id == TurntableMoveTimer || id == TurntableDwellTimer) g_intervals[id - TurntableMoveTimer] = 0;
  return plat::KillTimer(page, id);
}

uint32_t TurntableTimerInterval(uintptr_t id) {
  if (id != TurntableMoveTimer && id != TurntableDwellTimer) return 0;
  return g_intervals[id - TurntableMoveTimer];
}

void InstallTurntablePanelPainters(const TurntablePanelPainters& painters) {
  g_painters = painters;
}

const TurntableStep* FindTurntableStep(int32_t stepCode) {
  for (const TurntableStep& s : kSteps) {
    if (s.stepCode == stepCode) return &s;
  }
  return nullptr;
}

int32_t BusyWaitMs(int32_t ms) {
  const uint32_t start = plat::TickCountMs();
  uint32_t passed = 0;
  // Unsigned differences stay right across the counter's wrap. A counter in whole milliseconds
  // may tick just after the start, so ms ticks can be a little less than ms milliseconds.
  const uint32_t wanted = ms > 0 ? uint32_t(ms) : 0u;
  while (passed <= wanted) passed = plat::TickCountMs() - start;
  return int32_t(passed);
}

void ConnectTurntablePort() {
  if (Turntable.portHandle != plat::kNoSerialPort) {
    const bool closed = plat::CloseSerialPort(Turntable.portHandle);
    // A descriptor whose close failed is released all the same; keeping it could later close
    // an unrelated file that reused its number.
    Turntable.portHandle = plat::kNoSerialPort;
    Turntable.connected = 0;
    if (!closed || g_fault == TurntableLinkFault::ClosePort) {
      ShowLinkMessage("Error Closing Port");
      return;
    }
  }
  const int32_t index = Turntable.portIndex;
  if (index < 0 || index >= kTurntablePortCount) {
    ShowLinkMessage("Error Opening Com Port");
    return;
  }
  const std::string name = TurntablePortNames[size_t(index)];
  Turntable.portHandle = plat::OpenSerialPort(name);
  if (Turntable.portHandle == plat::kNoSerialPort) {
    ShowLinkMessage("Error Opening Com Port");
    return;
  }
  const std::string control = name + kTurntablePortSettings;
  if (g_fault == TurntableLinkFault::BuildSettings ||
      !plat::ParseSerialSettings(control, Turntable.portSettings)) {
    ShowLinkMessage("Error Building DCB");
    return;
  }
  if (g_fault == TurntableLinkFault::ApplySettings ||
      !plat::ApplySerialSettings(Turntable.portHandle, Turntable.portSettings)) {
    ShowLinkMessage("Error Setting Com State");
    return;
  }
  if (g_painters.connected != nullptr) g_painters.connected(name.c_str());
  Turntable.connected = 1;
  plat::ReadSerialSettings(Turntable.portHandle, Turntable.portSettings);

  if (!SendOrReport("S.1=40", "Motor Speed NOT Stored ERROR")) return;
  if (!SendOrReport("A.1=20", "Motor Speed NOT Stored ERROR")) return;
  BusyWaitMs(kLineGapMs);
  if (!SendOrReport("^.1", "Failed to Transmitt 2")) return;
  BusyWaitMs(kSetupGapMs);
  SendOrReport(").1", "Motor NOT Paused ERROR");
  BusyWaitMs(kSetupGapMs);
  SendOrReport("|2.1", "Motor NOT Reset ERROR");
}

int32_t SendTurntableMove(plat::Hwnd page, plat::Hwnd anglePanel, plat::Hwnd runStatusPanel,
                          int32_t stepCode, int32_t direction) {
  const TurntableStep* step = FindTurntableStep(stepCode);
  if (step == nullptr || (direction != 1 && direction != -1)) return 1;
  if (Turntable.connected == 0) {
    ShowLinkMessage("Please Connect RS232 Link");
    return 1;
  }
  if (!SendOrReport("(.1", "Motor NOT Enabled ERROR")) return 1;
  BusyWaitMs(kLineGapMs);
  char line[32];
  std::snprintf(line, sizeof line, "P.1=%d", int(direction * step->counts));
  if (!SendOrReport(line, "Failed to Transmitt 1")) return 1;
  BusyWaitMs(kLineGapMs);
  if (!SendOrReport("^.1", "Failed to Transmitt 2")) return 1;
  // Only now has the table been told to turn; a failed line above leaves the angle, so that a
  // later save at the angle fills the slot the table really stands at.
  Turntable.currentAngle += direction * step->angleChange;
  if (!ArmTurntableTimer(page, TurntableMoveTimer, step->moveTimeMs)) return 1;
  if (Turntable.autoRunActive == 1) {
    if (g_painters.runStatusPanel != nullptr)
      g_painters.runStatusPanel(runStatusPanel, kTurntablePanelSpinning);
  } else if (g_painters.anglePanel != nullptr) {
    g_painters.anglePanel(anglePanel, kTurntablePanelSpinning);
  }
  Turntable.moving = 1;
  return 0;
}

void FinishTurntableMove() {
  SendStopPair();
}

void StopTurntable() {
  SendStopPair();
}

void DisconnectTurntablePort() {
  if (Turntable.connected == 1) {
    SendCommand("|2.1");
    BusyWaitMs(kLineGapMs);
    SendCommand(").1");
  }
  // A port left open by a refused set-up is closed as well, without a word sent.
  ClosePortHandle();
  Turntable.connected = 0;
}

void SetTurntableLinkFaultForTest(TurntableLinkFault fault) {
  g_fault = fault;
}

void SetTurntableLineObserverForTest(TurntableLineObserver observer) {
  g_observer = observer;
}

}  // namespace kv
