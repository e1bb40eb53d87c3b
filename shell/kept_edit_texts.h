// An edit whose whole text is one checked number, held to its check the same way on every
// screen: a keystroke is taken only when the whole text passes; leaving the edit, or a command
// about to use it, with a text the check refuses shows the refusal (warning icon, "Kelvanora
// Message", owned by the dialog) and puts back the last accepted text whole. The check is the
// caller's, so each screen keeps its own ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace kv {

// A check of an edit's whole text: "" when it passes, else the refusal's message
// ("<Field> <text> Out Of Range (<low>-<high> <unit>)").
using EditTextCheck = std::function<std::string(const std::string& text)>;

// Every character of an edit's text, however long.
std::string WholeEditText(plat::Hwnd dialog, int32_t id);

// The refusal in a message box: warning icon, "Kelvanora Message", owned by `dialog`.
void ShowEditRefusal(plat::Hwnd dialog, const std::string& fault);

// Writes `text` into the edit as the keeper's put-back does. While it writes,
// PuttingBackEditText() is true: a screen that must not take the write's change notification
// as a key (its record keeps the bytes it had) can tell the two apart.
void PutBackEditText(plat::Hwnd dialog, int32_t id, const std::string& text);
bool PuttingBackEditText();

// A keystroke (`code` EditChange) whose whole text the check passes: true, and the caller
// stores the text or its number. Any other notification, or a refused text: false.
bool TakeEditText(plat::Hwnd dialog, int32_t id, uint32_t code, const EditTextCheck& check);

// The last accepted text of an edit, and whether keys are being typed into it since it was
// last left: from the first key on, `text` is the one the edit had before them.
struct KeptText {
  std::string text;
  bool typing = false;
};

// The first key into an edit whose store follows the keys: `stored`, what the store holds
// before them, is kept as the last accepted text until the edit is left.
void HoldKeptText(KeptText& kept, std::string_view stored);

// An edit left, or read before a command. A text the check passes becomes `accepted`, and ""
// is returned. A refused text gives way to `accepted`, put back whole into the edit
// (PutBackEditText), and the refusal is returned without being shown.
std::string PutBackRefusedText(plat::Hwnd dialog, int32_t id, const EditTextCheck& check,
                               std::string& accepted);
// The same with the refusal shown (ShowEditRefusal). True when refused.
bool RefuseEditText(plat::Hwnd dialog, int32_t id, const EditTextCheck& check,
                    std::string& accepted);
// The same for a kept text: the edit counts as left, so the next key holds afresh.
bool RefuseEditText(plat::Hwnd dialog, int32_t id, const EditTextCheck& check, KeptText& kept);

// The kept text of edit `id` of `dialog`, for a screen that keeps none of its own.
KeptText& KeptTextOf(plat::Hwnd dialog, int32_t id);
// Whether `dialog`'s edit `id` has a kept text yet.
bool HoldsKeptText(plat::Hwnd dialog, int32_t id);

// Before a command: each edit of `edits` checked in turn as RefuseEditText does with
// KeptTextOf; the first refused is shown and put back, and true returned.
struct CheckedEditText {
  int32_t id;
  EditTextCheck check;
};
bool RefuseEditTexts(plat::Hwnd dialog, std::span<const CheckedEditText> edits);

// The check of an edit whose text goes into a field of `most` characters: `check` first (when
// given), then a longer text is refused whole, "<name> <text> Too Long (At Most <most>
// Characters)", rather than kept cut.
EditTextCheck WithinField(std::string name, size_t most, EditTextCheck check = nullptr);

// An edit whose text (a label, a layer's name, a buffer's number) goes into a field of
// `capacity` bytes as it is typed, whole or not at all: at most `most` characters (the field's
// capacity - 1 when `most` is 0). The edit holds whatever is typed or pasted.
struct FieldTextEdit {
  int32_t id;
  const char* name;  // what its refusal calls it
  char* field;
  size_t capacity;
  size_t most = 0;
};
// At the dialog's start, once the edit shows its field: the field's text is the last accepted.
void KeepFieldText(plat::Hwnd dialog, const FieldTextEdit& edit);
// A keystroke (`code` EditChange): the whole text into the field when it fits; a longer one
// gives the field back the bytes it had before the keys. True when the notification was a
// keystroke of the edit.
bool TakeFieldText(plat::Hwnd dialog, const FieldTextEdit& edit, uint32_t code);
// The edit left, or read before a command: a text that fits becomes the last accepted one; a
// longer one is refused with its message, the last accepted text goes back into the edit and
// the field gets back the bytes it had before the keys. True when refused.
bool RefuseFieldText(plat::Hwnd dialog, const FieldTextEdit& edit);
// The same over `edits`, the first refused named.
bool RefuseFieldTexts(plat::Hwnd dialog, std::span<const FieldTextEdit> edits);

}  // namespace kv
