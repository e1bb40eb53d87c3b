#include "shell/program_messages.h"

#include "shell/frame.h"

namespace kv {

int32_t ShowProgramMessage(plat::Hwnd owner, const std::string& text, plat::MbIcon icon,
                           plat::MbButtons buttons) {
  return plat::MessageBox(owner, text, kFrameMessageTitle, icon, buttons);
}

int32_t WarnUser(plat::Hwnd owner, const std::string& text) {
  ShowProgramMessage(owner, text, plat::MbIcon::Warning);
  return 1;
}

int32_t WarnFromFrame(const std::string& text) {
  return WarnUser(FrameWindow, text);
}

}  // namespace kv
