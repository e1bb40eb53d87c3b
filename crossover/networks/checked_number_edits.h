// Edits whose text a calculation reads as a number, on any dialog or page: each holds whatever
// is typed, a keystroke reaches the field only when its whole text is in range and fits it, and
// an edit left (or read before a command) with a text out of range or longer than its field is
// refused with its message and given back the last accepted text whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "data/project_file.h"
#include "platform/window.h"

namespace kv {

// An edit, its persistent text (`capacity` bytes, at most `chars` characters taken: `chars` is
// below `capacity`; a longer text is refused "Too Long"), its range,
// the word its message puts before the range's name ("System ") and the row it names (0: none).
struct CheckedNumberEdit {
  int32_t id;
  char* field;
  size_t capacity;
  int32_t chars;
  const ProjectNumberRange* range;
  int32_t row;
  const char* prefix = "";
};

// "" when the edit's whole text is in range and fits its field, else its "<Field> <text> Out Of
// Range (...)" or "<Field> <text> Too Long (At Most <chars> Characters)".
std::string CheckedNumberEditFault(plat::Hwnd dialog, const CheckedNumberEdit& edit);
// At the dialog's start: each edit's persistent text is its last accepted one.
void KeepCheckedNumberTexts(plat::Hwnd dialog, std::span<const CheckedNumberEdit> edits);
// A keystroke: the edit's whole text into its persistent text when it is in range and fits (the
// last accepted text stays the one the edit had when it was last left); a text longer than the
// field gives it back the last accepted text; otherwise nothing changes. True when stored.
bool TakeCheckedNumberText(plat::Hwnd dialog, const CheckedNumberEdit& edit);
// An edit left, or read before a command: a text in range is kept as the last accepted one;
// another is refused with its message (warning icon, "Kelvanora Message", owner `dialog`) and
// the last accepted text goes back whole into the edit, and into its persistent text where a
// keystroke stored another there since. True when refused.
bool RefuseCheckedNumberEdit(plat::Hwnd dialog, const CheckedNumberEdit& edit);
// The same over `edits`, the first refused named.
bool RefuseCheckedNumberEdits(plat::Hwnd dialog, std::span<const CheckedNumberEdit> edits);
// The edit of `edits` whose id is `id`, or null.
const CheckedNumberEdit* FindCheckedNumberEdit(std::span<const CheckedNumberEdit> edits,
                                               int32_t id);

}  // namespace kv
