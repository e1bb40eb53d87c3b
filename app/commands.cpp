// Dispatch of the menu commands. Only the shell's own commands act here so
// far; the commands of screens that are not built yet do nothing, and every
// command goes on to the default frame procedure in FrameWndProc.
#include "app/commands.h"

#include "app/shutdown.h"
#include "resources/command_ids.h"

namespace kv {

void RunFrameCommand(plat::Hwnd frame, int32_t id) {
  switch (id) {
    case cmd::kExit:
      RunExitPath(frame);
      break;
    default:
      break;
  }
}

}  // namespace kv
