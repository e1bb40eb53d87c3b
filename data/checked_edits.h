// Number edits of the data pages held to their ranges as the user types: a keystroke's text is
// stored only when the whole of it passes its range, leaving the edit with any other text shows
// the refusal and puts back the last accepted text whole, and a command checks the stored texts
// again before it computes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/window.h"
#include "records/driver_record.h"

namespace kv {

struct CheckedEdit {
  int32_t id;                    // the edit control
  const DriverTextRange* range;  // name, range and unit; the check is DriverTextFault's
  char* (*field)();              // the text the edit stores into, 11 bytes
  std::string kept;              // the last accepted text
  size_t most = kDriverParameterTextSize - 1;  // characters taken; a longer text is refused
};

// The page shows each edit's stored text, which becomes its last accepted text.
void FillCheckedEdits(plat::Hwnd page, std::span<CheckedEdit> edits);
// A notification of the edit `id`; false when no edit of `edits` has that id.
bool HandleCheckedEdit(plat::Hwnd page, std::span<CheckedEdit> edits, int32_t id, uint32_t code);
// Before a command: the first stored text its range refuses is shown, and false returned.
bool CheckedEditsAccepted(plat::Hwnd page, std::span<const CheckedEdit> edits);

}  // namespace kv
