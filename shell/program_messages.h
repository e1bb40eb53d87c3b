// The program's message boxes: every one is titled kFrameMessageTitle ("Kelvanora Message").
// The screens and solvers show their warnings, notes and questions through these, so the title
// and the refusal code live in one place.
#pragma once

#include <cstdint>
#include <string>

#include "platform/msgbox.h"
#include "platform/window.h"

namespace kv {

// A box with `icon` and `buttons` owned by `owner`; the pressed button.
int32_t ShowProgramMessage(plat::Hwnd owner, const std::string& text, plat::MbIcon icon,
                           plat::MbButtons buttons = plat::MbButtons::Ok);

// A warning with "OK" owned by `owner`; returns 1, the code with which a refused step ends.
int32_t WarnUser(plat::Hwnd owner, const std::string& text);

// WarnUser owned by the frame window.
int32_t WarnFromFrame(const std::string& text);

}  // namespace kv
