#include "dsp/screens/checked_edit.h"

#include "dsp/solver/dsp_network_setup.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/frame.h"

namespace kv {

std::string WholeEditText(plat::Hwnd dialog, int32_t id) {
  return plat::GetDlgItemText(dialog, id);
}

AcceptedEditText& AcceptedTextOf(std::vector<AcceptedEditText>& texts, int32_t id) {
  for (AcceptedEditText& t : texts)
    if (t.id == id) return t;
  texts.push_back(AcceptedEditText{id, {}});
  return texts.back();
}

bool TakeCheckedEdit(plat::Hwnd dialog, int32_t id, uint32_t code, const std::string& fault,
                     AcceptedEditText& kept) {
  const bool leaving = code == plat::Notification::KillFocus;
  if (!leaving && code != plat::Notification::EditChange) return false;
  if (fault.empty()) {
    if (leaving) kept = AcceptedEditText{id, WholeEditText(dialog, id)};
    return true;
  }
  if (!leaving) return false;
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  plat::SetDlgItemText(dialog, id, kept.text);
  return false;
}

bool TakeDriverDelayOrLink(plat::Hwnd dialog, int32_t id, uint32_t code, bool delay,
                           bool refreshing, AcceptedEditText& kept, double* value) {
  const std::string text = WholeEditText(dialog, id);
  if (refreshing) {
    kept.text = text;
    return false;
  }
  const std::string fault = delay ? DspDelayTextFault(text, value) : DspLinkTextFault(text, value);
  return TakeCheckedEdit(dialog, id, code, fault, kept);
}

}  // namespace kv
