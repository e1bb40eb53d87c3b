/*
 * Sends prepared frames byte by byte over one serial port, whose handle is shared by all the
 * functions here. A port must be opened before anything is sent; the two Run commands open it,
 * send and close it again. Link failures are shown in a message box where they occur, while a
 * refused synchronisation travels back as text and is shown after the port is closed.
 */
#include "crossover/dcx_link.h"

#include "app/shell/frame.h"
#include "platform/msgbox.h"
#include "platform/serial.h"

namespace kv {

std::string Dcx2496PortName = kDcx2496DefaultPort;

namespace {

plat::SerialPort Dcx2496Port = plat::kNoSerialPort;

void ShowLinkMessage(const char* text, const char* title) {
  plat::MessageBox(FrameWindow, text, title, plat::MbIcon::Information);
}

// The settings part of the fixed device-control string, with the port's own name: the name
// in the string is only the port's label.
bool BuildSettings(plat::SerialSettings& settings) {
  return plat::ParseSerialSettings(kDcx2496PortSettings, settings);
}

}  // namespace

// Polls the clock without yielding and returns the time passed, 0 when n is not positive. The
// unsigned difference survives a wrap of the tick counter: from 0xFFFFFFFE to 3 it gives 5.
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
  // Closes the port directly, so a failed set-up shows one message and leaves no handle behind.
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
  WaitMilliseconds(1);
  if (!sent) ShowLinkMessage("Error Sending Character", kDcx2496BoxTitle);
  return sent;
}

// Does nothing when no port is open, so the commands can call it after a failed open. The handle
// is cleared before any message appears.
void CloseDcx2496Port() {
  if (Dcx2496Port == plat::kNoSerialPort) return;
  const bool closed = plat::CloseSerialPort(Dcx2496Port);
  Dcx2496Port = plat::kNoSerialPort;
  if (!closed) ShowLinkMessage("Error Closing Port", kDcx2496CloseBoxTitle);
}

bool SendDcx2496Frames(const std::vector<DcxFrame>& frames) {
  for (const DcxFrame& frame : frames) {
    for (uint8_t byte : frame.bytes) {
      if (!SendDcx2496Byte(byte)) return false;
    }
    WaitMilliseconds(1);
  }
  return true;
}

int32_t SendDcx2496Defaults() {
  return SendDcx2496Frames(BuildDcx2496Defaults()) ? 0 : 2;
}

// Returns 0 when all was sent, 1 when the series was refused, before any byte goes out, and 2 when
// sending failed. Only 1 fills `refusal`.
int32_t SyncDcx2496ToCad(std::string* refusal) {
  const DcxSyncSeries series = BuildDcx2496Sync();
  if (series.result != 0) {
    if (refusal != nullptr) *refusal = series.message;
    return 1;
  }
  return SendDcx2496Frames(series.frames) ? 0 : 2;
}

void RunDcx2496DefaultsCommand() {
  if (OpenDcx2496Port()) SendDcx2496Defaults();
  CloseDcx2496Port();
}

void RunDcx2496SyncCommand() {
  std::string refusal;
  int32_t result = 0;
  if (OpenDcx2496Port()) result = SyncDcx2496ToCad(&refusal);
  CloseDcx2496Port();
  if (result == 1) {
    plat::MessageBox(FrameWindow, refusal, kFrameMessageTitle, plat::MbIcon::Information);
  }
}

}  // namespace kv
