/*
 * Decides whether an edit's text is taken, from a fault worked out beforehand, and keeps one
 * accepted text per control for use when focus leaves.
 */
#include "dsp/screens/checked_edit.h"

#include "dsp/solver/dsp_network_setup.h"
#include "platform/controls.h"

namespace kv {

// An unknown id gets an empty entry; adding it can move the vector, so references returned earlier
// may dangle.
AcceptedEditText& AcceptedTextOf(std::vector<AcceptedEditText>& texts, int32_t id) {
  for (AcceptedEditText& t : texts)
    if (t.id == id) return t;
  texts.push_back(AcceptedEditText{id, {}});
  return texts.back();
}

bool TakeCheckedEdit(plat::Hwnd dialog, int32_t id, uint32_t code, const std::string& fault,
                     AcceptedEditText& kept) {
  // The verdict is already in fault, so the text passed in is ignored.
  const EditTextCheck judged = [&fault](const std::string&) { return fault; };
  if (code != plat::Notification::KillFocus) return TakeEditText(dialog, id, code, judged);
  kept.id = id;
  return !RefuseEditText(dialog, id, judged, kept.text);
}

bool TakeDriverDelayOrLink(plat::Hwnd dialog, int32_t id, uint32_t code, bool delay,
                           bool refreshing, AcceptedEditText& kept, double* value) {
  const std::string text = WholeEditText(dialog, id);
  // While refreshing, the shown text becomes the accepted one unjudged, and value is left
  // untouched.
  if (refreshing) {
    kept.text = text;
    return false;
  }
  const std::string fault = delay ? DspDelayTextFault(text, value) : DspLinkTextFault(text, value);
  return TakeCheckedEdit(dialog, id, code, fault, kept);
}

}  // namespace kv
