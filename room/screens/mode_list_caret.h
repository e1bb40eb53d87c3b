// The mode a room model's mode list names, for the pages that draw the selected mode.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "room/fem/room_text_rows.h"

namespace kv {

// The list's own notification code for "select the last mode": posted, so that it comes after the
// list has finished moving its selection for the key or click that asked for it.
inline constexpr uint32_t kSelectLastModeCode = 0x7E01;

// The row of `rows` the caret of list `listId` names, or -1 when it names no mode yet. The rows
// past the last mode hold none: a key or click that lands there (End, PageDown, Down off the last
// mode) names the last mode, and the list is moved onto it by a posted `kSelectLastModeCode`
// command (-1 until then), so the list and the view always name the same mode. `code` is the
// notification of the command being handled.
int32_t ModeListCaretRow(plat::Hwnd dialog, int32_t listId, const char (*rows)[kModeRowBytes],
                         int32_t rowCount, uint32_t code);

}  // namespace kv
