// The checked number edits on the shell's keeper, their last accepted texts kept by persistent
// field rather than by edit: pages that share target inputs edit the same fields, and every
// dialog that edits one puts back the same text.
#include "crossover/networks/checked_number_edits.h"

#include <map>
#include <string>
#include <utility>

#include "platform/controls.h"
#include "records/record_text.h"
#include "shell/kept_edit_texts.h"

namespace kv {

namespace {

// The text accepted when the edit was last left (or its dialog started), and whether keystrokes
// stored another in the field since (`typing`).
std::map<const char*, KeptText>& KeptTexts() {
  static std::map<const char*, KeptText> kept;
  return kept;
}

KeptText& KeptTextOfField(const CheckedNumberEdit& edit) {
  const auto [at, added] = KeptTexts().try_emplace(edit.field);
  if (added) at->second.text = std::string(FieldText(edit.field, edit.capacity));
  return at->second;
}

// The range, then the field's length: a text longer than the field keeps is refused whole.
EditTextCheck CheckOf(const CheckedNumberEdit& edit) {
  std::string name = std::string(edit.prefix) + edit.range->name;
  if (edit.row > 0) name.append(" ").append(std::to_string(edit.row));
  return WithinField(std::move(name), size_t(edit.chars), [&edit](const std::string& text) {
    return ProjectNumberTextFault(*edit.range, text.c_str(), nullptr, edit.prefix, edit.row);
  });
}

}  // namespace

std::string CheckedNumberEditFault(plat::Hwnd dialog, const CheckedNumberEdit& edit) {
  return CheckOf(edit)(WholeEditText(dialog, edit.id));
}

void KeepCheckedNumberTexts(plat::Hwnd dialog, std::span<const CheckedNumberEdit> edits) {
  for (const CheckedNumberEdit& e : edits)
    KeptTexts()[e.field] = {std::string(FieldText(e.field, e.capacity)), false};
}

bool TakeCheckedNumberText(plat::Hwnd dialog, const CheckedNumberEdit& edit) {
  // A put-back's echo is not typing: the refusal already wrote the field.
  if (PuttingBackEditText()) return false;
  // A text longer than the field keeps gives the field back the text before the keys: it never
  // holds the part of the text that fits.
  if (WholeEditText(dialog, edit.id).size() > size_t(edit.chars)) {
    const KeptText& kept = KeptTextOfField(edit);
    if (kept.typing) CopyFieldText(edit.field, edit.capacity, kept.text);
    return false;
  }
  if (!TakeEditText(dialog, edit.id, plat::Notification::EditChange, CheckOf(edit)))
    return false;
  KeptTextOfField(edit).typing = true;
  CopyFieldText(edit.field, edit.capacity, WholeEditText(dialog, edit.id));
  return true;
}

bool RefuseCheckedNumberEdit(plat::Hwnd dialog, const CheckedNumberEdit& edit) {
  KeptText& kept = KeptTextOfField(edit);
  const std::string refused = WholeEditText(dialog, edit.id);
  // A dialog that stores its texts only on its own "Done" keeps its field; one that stored a
  // text as it was typed (a step on the way to the refused one, or the refused one itself)
  // gets the kept one back.
  if (!CheckOf(edit)(refused).empty() &&
      (kept.typing || FieldText(edit.field, edit.capacity) == refused))
    CopyFieldText(edit.field, edit.capacity, kept.text);
  return RefuseEditText(dialog, edit.id, CheckOf(edit), kept);
}

bool RefuseCheckedNumberEdits(plat::Hwnd dialog, std::span<const CheckedNumberEdit> edits) {
  for (const CheckedNumberEdit& e : edits)
    if (RefuseCheckedNumberEdit(dialog, e)) return true;
  return false;
}

const CheckedNumberEdit* FindCheckedNumberEdit(std::span<const CheckedNumberEdit> edits,
                                               int32_t id) {
  for (const CheckedNumberEdit& e : edits)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace kv
