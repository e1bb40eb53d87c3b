// Dispatch of the menu commands: the file, project and import commands go to
// their modules, every other command to its action in the command tables.
// Every command then goes on to the default frame procedure in FrameWndProc.
#include "app/commands.h"

#include <cstring>
#include <string>

#include "app/commands_blocks.h"
#include "data/file_commands.h"
#include "data/import_commands.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "resources/command_ids.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

const CommandAction* FindAction(std::span<const CommandAction> table, int32_t id) {
  for (const CommandAction& action : table)
    if (action.id == id) return &action;
  return nullptr;
}

}  // namespace

void RunFrameCommand(plat::Hwnd frame, int32_t id) {
  if (RunFileCommand(frame, id)) return;
  if (RunImportCommand(frame, id)) return;
  for (std::span<const CommandAction> table : {FileCommandActions(), ToolCommandActions()}) {
    if (const CommandAction* action = FindAction(table, id)) {
      action->run(frame);
      return;
    }
  }
}

}  // namespace kv
