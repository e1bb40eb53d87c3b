// The DCX2496 serial link and its two commands: the port, the paced bytes, the frame series
// and the progress bar each command shows on the frame window while it sends.
#include "crossover/schematic/dcx_link.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "shell/frame.h"
#include "shell/program_messages.h"

namespace kv {

std::string Dcx2496PortName = kDcx2496DefaultPort;
plat::Hwnd Dcx2496DefaultsProgress = nullptr;
plat::Hwnd Dcx2496SyncProgress = nullptr;

namespace {

plat::SerialPort Dcx2496Port = plat::kNoSerialPort;
// The bytes the port took since the command began.
int32_t g_bytesSent = 0;

void ShowLinkMessage(const char* text, const char* title) {
  plat::MessageBox(FrameWindow, text, title, plat::MbIcon::Information);
}

// What a command that went through sent and where: the link is write-only, so the user is told
// that the processor's own display is the only confirmation.
void SaySent(const char* what) {
  const std::string device = plat::SerialDevicePath(Dcx2496PortName);
  std::string where = Dcx2496PortName;
  if (!device.empty() && device != Dcx2496PortName) where += " (" + device + ")";
  ShowLinkMessage((std::string(what) + ": " + std::to_string(g_bytesSent) + " Bytes Sent To " +
                   where + " At 38400 Baud\n\nNothing Is Read Back From The DCX2496: Check "
                   "Its Display To See That It Took Them")
                      .c_str(),
                  kDcx2496BoxTitle);
}

// The settings part of the fixed device-control string, with the port's own name: the name
// in the string is only the port's label.
bool BuildSettings(plat::SerialSettings& settings) {
  return plat::ParseSerialSettings(kDcx2496PortSettings, settings);
}

void DestroyProgress(plat::Hwnd& bar) {
  if (bar != nullptr) plat::DestroyWindow(bar);
  bar = nullptr;
}

}  // namespace

plat::Hwnd CreateDcx2496Progress(int32_t width, int32_t step) {
  if (FrameWindow == nullptr) return nullptr;
  constexpr int32_t kLeft = 300, kTop = 80, kHeight = 20;
  const plat::Hwnd bar =
      plat::CreateControl(FrameWindow, plat::ControlKind::ProgressBar, kDcx2496ProgressId, "",
                          plat::Rect{kLeft, kTop, kLeft + width, kTop + kHeight});
  if (bar != nullptr) plat::ProgressSetStep(FrameWindow, kDcx2496ProgressId, step);
  return bar;
}

int32_t WaitMilliseconds(int32_t n) {
  const uint32_t start = plat::TickCountMs();
  uint32_t passed = 0;
  while (n > 0 && passed < static_cast<uint32_t>(n)) passed = plat::TickCountMs() - start;
  return static_cast<int32_t>(passed);
}

bool OpenDcx2496Port() {
  if (Dcx2496Port != plat::kNoSerialPort) CloseDcx2496Port();
  Dcx2496Port = plat::OpenSerialPort(Dcx2496PortName);
  if (Dcx2496Port == plat::kNoSerialPort) {
    ShowLinkMessage("Error Opening Com Port", kDcx2496BoxTitle);
    return false;
  }
  plat::SerialSettings settings;
  const char* failure = nullptr;
  if (!BuildSettings(settings)) {
    failure = "Error Building DCB";
  } else if (!plat::ApplySerialSettings(Dcx2496Port, settings)) {
    failure = "Error Setting Com State";
  }
  if (failure != nullptr) {
    ShowLinkMessage(failure, kDcx2496BoxTitle);
    plat::CloseSerialPort(Dcx2496Port);
    Dcx2496Port = plat::kNoSerialPort;
    return false;
  }
  return true;
}

bool SendDcx2496Byte(uint8_t byte) {
  const bool sent = plat::SendSerialByte(Dcx2496Port, byte);
  if (sent) ++g_bytesSent;
  WaitMilliseconds(1);
  if (!sent) ShowLinkMessage("Error Sending Character", kDcx2496BoxTitle);
  return sent;
}

void CloseDcx2496Port() {
  if (Dcx2496Port == plat::kNoSerialPort) return;
  const bool closed = plat::CloseSerialPort(Dcx2496Port);
  Dcx2496Port = plat::kNoSerialPort;
  if (!closed) ShowLinkMessage("Error Closing Port", kDcx2496CloseBoxTitle);
}

bool SendDcx2496Frames(const std::vector<DcxFrame>& frames, plat::Hwnd progress) {
  for (const DcxFrame& frame : frames) {
    for (uint8_t byte : frame.bytes) {
      if (!SendDcx2496Byte(byte)) return false;
    }
    WaitMilliseconds(1);
    if (frame.step_after && progress != nullptr)
      plat::ProgressStepIt(plat::GetParent(progress), plat::GetDlgCtrlId(progress));
  }
  return true;
}

int32_t SendDcx2496Defaults() {
  constexpr int32_t kWidth = 280, kStep = 8;
  Dcx2496DefaultsProgress = CreateDcx2496Progress(kWidth, kStep);
  const bool sent = SendDcx2496Frames(BuildDcx2496Defaults(), Dcx2496DefaultsProgress);
  DestroyProgress(Dcx2496DefaultsProgress);
  return sent ? 0 : 2;
}

int32_t SyncDcx2496ToCad(std::string* refusal) {
  constexpr int32_t kWidth = 320, kStep = 5;
  Dcx2496SyncProgress = CreateDcx2496Progress(kWidth, kStep);
  const DcxSyncSeries series = BuildDcx2496Sync();
  if (series.result != 0) {
    DestroyProgress(Dcx2496SyncProgress);
    if (refusal != nullptr) *refusal = series.message;
    return 1;
  }
  const bool sent = SendDcx2496Frames(series.frames, Dcx2496SyncProgress);
  DestroyProgress(Dcx2496SyncProgress);
  return sent ? 0 : 2;
}

void RunDcx2496DefaultsCommand() {
  g_bytesSent = 0;
  const bool sent = OpenDcx2496Port() && SendDcx2496Defaults() == 0;
  CloseDcx2496Port();
  if (sent) SaySent("DCX2496 Defaults");
}

void RunDcx2496SyncCommand() {
  std::string refusal;
  int32_t result = 0;
  g_bytesSent = 0;
  const bool opened = OpenDcx2496Port();
  if (opened) result = SyncDcx2496ToCad(&refusal);
  CloseDcx2496Port();
  if (result == 1) {
    ShowProgramMessage(FrameWindow, refusal, plat::MbIcon::Information);
  } else if (opened && result == 0) {
    SaySent("Crossover Synchronised");
  }
}

}  // namespace kv
