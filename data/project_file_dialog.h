// The modal dialog "ProjectFile" of the three project slots: edits the five driver paths of
// one project record (typed, or picked with "Browse"), and "Load" applies the project with its
// drivers. Results: 1 applied and loaded, 0 the apply failed (already reported), 2 cancelled.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Dialog procedures of project slots 1, 2 and 3 (records 0, 1, 2).
plat::LResult ProjectFileSlot1Proc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);
plat::LResult ProjectFileSlot2Proc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);
plat::LResult ProjectFileSlot3Proc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);

// Runs "ProjectFile" modally for slot 0..2 with its procedure; returns the dialog's result.
// With `clear_cad_on_load`, "Load" empties the working schematic as it applies the project (a
// new project), and not before. With `names_only` (a project about to be saved), "Load" ends the
// dialog with 1 and the paths as the fields show them, loading and applying nothing.
intptr_t RunProjectFileDialog(plat::Hwnd owner, int32_t slot, bool clear_cad_on_load = false,
                              bool names_only = false);

}  // namespace kv
