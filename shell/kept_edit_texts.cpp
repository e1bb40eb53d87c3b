// The one keeper of checked edits' texts: taken as typed, refused and put back when left.
#include "shell/kept_edit_texts.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "shell/frame.h"

namespace kv {

namespace {

std::map<std::pair<plat::Hwnd, int32_t>, KeptText>& KeptTexts() {
  static std::map<std::pair<plat::Hwnd, int32_t>, KeptText> kept;
  return kept;
}

// Above 0 while the keeper writes a text back into an edit.
int32_t g_puttingBack = 0;

}  // namespace

std::string WholeEditText(plat::Hwnd dialog, int32_t id) {
  return plat::GetDlgItemText(dialog, id);
}

void PutBackEditText(plat::Hwnd dialog, int32_t id, const std::string& text) {
  ++g_puttingBack;
  plat::SetDlgItemText(dialog, id, text);
  --g_puttingBack;
}

bool PuttingBackEditText() {
  return g_puttingBack > 0;
}

void ShowEditRefusal(plat::Hwnd dialog, const std::string& fault) {
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
}

bool TakeEditText(plat::Hwnd dialog, int32_t id, uint32_t code, const EditTextCheck& check) {
  return code == plat::Notification::EditChange && check(WholeEditText(dialog, id)).empty();
}

void HoldKeptText(KeptText& kept, std::string_view stored) {
  if (kept.typing) return;
  kept.text = std::string(stored);
  kept.typing = true;
}

namespace {

// A text the check passes becomes `accepted`; a refused one is shown when `show` (before the
// put-back, so the box stands over the text the user left) and gives way to `accepted`.
std::string CheckLeftText(plat::Hwnd dialog, int32_t id, const EditTextCheck& check,
                          std::string& accepted, bool show) {
  const std::string text = WholeEditText(dialog, id);
  std::string fault = check(text);
  if (fault.empty()) {
    accepted = text;
    return fault;
  }
  if (show) ShowEditRefusal(dialog, fault);
  // A copy: the put-back's change notification may reach the caller's own kept text.
  const std::string back = accepted;
  PutBackEditText(dialog, id, back);
  return fault;
}

}  // namespace

std::string PutBackRefusedText(plat::Hwnd dialog, int32_t id, const EditTextCheck& check,
                               std::string& accepted) {
  return CheckLeftText(dialog, id, check, accepted, false);
}

bool RefuseEditText(plat::Hwnd dialog, int32_t id, const EditTextCheck& check,
                    std::string& accepted) {
  return !CheckLeftText(dialog, id, check, accepted, true).empty();
}

bool RefuseEditText(plat::Hwnd dialog, int32_t id, const EditTextCheck& check, KeptText& kept) {
  const bool refused = RefuseEditText(dialog, id, check, kept.text);
  kept.typing = false;
  return refused;
}

KeptText& KeptTextOf(plat::Hwnd dialog, int32_t id) {
  return KeptTexts()[{dialog, id}];
}

bool HoldsKeptText(plat::Hwnd dialog, int32_t id) {
  return KeptTexts().count({dialog, id}) != 0;
}

bool RefuseEditTexts(plat::Hwnd dialog, std::span<const CheckedEditText> edits) {
  for (const CheckedEditText& e : edits)
    if (RefuseEditText(dialog, e.id, e.check, KeptTextOf(dialog, e.id))) return true;
  return false;
}

EditTextCheck WithinField(std::string name, size_t most, EditTextCheck check) {
  return [name = std::move(name), most, check = std::move(check)](const std::string& text) {
    std::string fault = check ? check(text) : std::string();
    return fault.empty() ? TextLengthFault(name.c_str(), text, most) : fault;
  };
}

namespace {

size_t MostOf(const FieldTextEdit& edit) {
  return edit.most != 0 ? edit.most : edit.capacity - 1;
}

// The field's bytes before the first key since the edit was last left, by field.
std::map<const char*, std::vector<char>>& FieldBytesBeforeKeys() {
  static std::map<const char*, std::vector<char>> bytes;
  return bytes;
}

KeptText& KeptFieldText(plat::Hwnd dialog, const FieldTextEdit& edit) {
  if (!HoldsKeptText(dialog, edit.id))
    KeptTextOf(dialog, edit.id) = {std::string(FieldText(edit.field, edit.capacity)), false};
  return KeptTextOf(dialog, edit.id);
}

}  // namespace

void KeepFieldText(plat::Hwnd dialog, const FieldTextEdit& edit) {
  KeptTextOf(dialog, edit.id) = {std::string(FieldText(edit.field, edit.capacity)), false};
  FieldBytesBeforeKeys().erase(edit.field);
}

bool TakeFieldText(plat::Hwnd dialog, const FieldTextEdit& edit, uint32_t code) {
  if (code != plat::Notification::EditChange) return false;
  // A put-back's echo is not a key: the refusal has already restored the field.
  if (PuttingBackEditText()) return true;
  KeptText& kept = KeptFieldText(dialog, edit);
  if (!kept.typing) {
    kept.typing = true;
    FieldBytesBeforeKeys()[edit.field].assign(edit.field, edit.field + edit.capacity);
  }
  // A text too long for the field leaves it as it was before the keys, never holding the
  // part of the text that fits.
  const std::string text = WholeEditText(dialog, edit.id);
  if (text.size() <= MostOf(edit)) {
    CopyFieldText(edit.field, edit.capacity, text);
  } else {
    const std::vector<char>& before = FieldBytesBeforeKeys()[edit.field];
    std::copy(before.begin(), before.end(), edit.field);
  }
  return true;
}

bool RefuseFieldText(plat::Hwnd dialog, const FieldTextEdit& edit) {
  KeptText& kept = KeptFieldText(dialog, edit);
  const bool typed = kept.typing;
  const bool refused =
      RefuseEditText(dialog, edit.id, WithinField(edit.name, MostOf(edit)), kept);
  auto& before = FieldBytesBeforeKeys();
  if (const auto at = before.find(edit.field); at != before.end()) {
    if (refused && typed) std::copy(at->second.begin(), at->second.end(), edit.field);
    before.erase(at);
  }
  return refused;
}

bool RefuseFieldTexts(plat::Hwnd dialog, std::span<const FieldTextEdit> edits) {
  for (const FieldTextEdit& e : edits)
    if (RefuseFieldText(dialog, e)) return true;
  return false;
}

}  // namespace kv
