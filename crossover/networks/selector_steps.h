// Steps the filter and crossover selectors share: their preview window, reading an edit back
// into its persistent text, the dialog's message handling and the insertion of the generated
// network into the schematic editor after "5. Done".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "crossover/networks/checked_number_edits.h"
#include "platform/window.h"

namespace kv {

// Destroys the preview child window `window` (a kWin* handle id) when it is open.
void DestroySelectorPreview(int32_t window);
// Creates the preview `window` with `create` when it is not open, repaints it otherwise.
void ShowSelectorPreview(int32_t window, int32_t (*create)());

// Reads an edit's whole text into the persistent buffer `field` of `capacity` bytes when it is
// at most `chars` characters; a longer text leaves the buffer as it is (it is refused whole
// where the edit is checked), never cut.
void ReadSelectorText(plat::Hwnd dialog, int32_t id, char* field, size_t capacity, int32_t chars);
template <size_t N>
void ReadSelectorText(plat::Hwnd dialog, int32_t id, char (&field)[N], int32_t chars) {
  ReadSelectorText(dialog, id, field, N, chars);
}

// The selector dialogs' message handling: `init` on InitDialog, a screen copy on a right click,
// `command` with the control id on Command (an edit of `checked` left: refused or kept as
// above), and Close as "Cancel" (preview `preview` destroyed,
// result 2).
plat::LResult SelectorDialogMessage(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    int32_t preview, void (*init)(plat::Hwnd),
                                    void (*command)(plat::Hwnd, int32_t),
                                    std::span<const CheckedNumberEdit> checked = {});

// After a confirmed selector: closes the driver, system and measurement workspaces and the
// optimizer, opens the schematic editor and the palette, asks before erasing a schematic that
// is not in Add mode, runs `run_alignment` (owner `frame`) and puts the editor in Paste mode
// when it read a template (`template_reads` moved), back in its former mode otherwise.
void InsertSelectedNetwork(plat::Hwnd frame, const uint32_t& template_reads,
                           void (*run_alignment)(plat::Hwnd));

}  // namespace kv
