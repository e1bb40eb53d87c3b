// The one keeper of checked edits' texts: taken as typed, refused and put back when left.
#include "shell/kept_edit_texts.h"

#include <map>
#include <utility>

#include "platform/controls.h"
#include "platform/msgbox.h"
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

}  // namespace kv
