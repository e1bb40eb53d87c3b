// The checked number edits: one map of last accepted texts by persistent field, so every dialog
// that edits the same field puts back the same text.
#include "crossover/networks/checked_number_edits.h"

#include <map>
#include <string>

#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "shell/frame.h"

namespace kv {

namespace {

// The text accepted when the edit was last left, and whether keystrokes stored another since.
struct KeptText {
  std::string text;
  bool typed_since = false;
};
std::map<const char*, KeptText>& KeptTexts() {
  static std::map<const char*, KeptText> kept;
  return kept;
}

// True while a put-back text goes into its edit: its echo must not be taken as typed.
bool g_putting_back = false;

}  // namespace

std::string CheckedNumberEditFault(plat::Hwnd dialog, const CheckedNumberEdit& edit) {
  const std::string text = plat::GetDlgItemText(dialog, edit.id);
  return ProjectNumberTextFault(*edit.range, text.c_str(), nullptr, edit.prefix, edit.row);
}

void KeepCheckedNumberTexts(plat::Hwnd dialog, std::span<const CheckedNumberEdit> edits) {
  for (const CheckedNumberEdit& e : edits) {
    plat::SetEditTextLimit(dialog, e.id, e.chars);
    KeptTexts()[e.field] = {std::string(FieldText(e.field, e.capacity)), false};
  }
}

bool TakeCheckedNumberText(plat::Hwnd dialog, const CheckedNumberEdit& edit) {
  if (g_putting_back || !CheckedNumberEditFault(dialog, edit).empty()) return false;
  const std::string text = plat::GetDlgItemText(dialog, edit.id);
  if (KeptTexts().find(edit.field) == KeptTexts().end())
    KeptTexts()[edit.field] = {std::string(FieldText(edit.field, edit.capacity)), false};
  CopyFieldText(edit.field, edit.capacity, text);
  KeptTexts()[edit.field].typed_since = true;
  return true;
}

bool RefuseCheckedNumberEdit(plat::Hwnd dialog, const CheckedNumberEdit& edit) {
  const std::string refused = plat::GetDlgItemText(dialog, edit.id);
  const std::string fault = CheckedNumberEditFault(dialog, edit);
  if (fault.empty()) {
    KeptTexts()[edit.field] = {refused, false};
    return false;
  }
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  const auto kept = KeptTexts().find(edit.field);
  const bool found = kept != KeptTexts().end();
  const std::string text =
      found ? kept->second.text : std::string(FieldText(edit.field, edit.capacity));
  // A dialog that stores its texts only on its own "Done" keeps its field; one that stored a
  // text as it was typed (a step on the way to the refused one, or the refused one itself)
  // gets the kept one back.
  if ((found && kept->second.typed_since) || FieldText(edit.field, edit.capacity) == refused)
    CopyFieldText(edit.field, edit.capacity, text);
  if (found) kept->second.typed_since = false;
  g_putting_back = true;
  plat::SetDlgItemText(dialog, edit.id, text);
  g_putting_back = false;
  return true;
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
