// The one check of the data pages' number edits: typed, left and before use.
#include "data/checked_edits.h"

#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "shell/frame.h"

namespace kv {

namespace {

// Above 0 while a refused text is put back: that write is not the user's typing.
int32_t CheckedEditPuttingBack = 0;

CheckedEdit* Find(std::span<CheckedEdit> edits, int32_t id) {
  for (CheckedEdit& e : edits)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace

void FillCheckedEdits(plat::Hwnd page, std::span<CheckedEdit> edits) {
  for (CheckedEdit& e : edits) {
    e.kept = std::string(FieldText(e.field(), kDriverParameterTextSize));
    ++CheckedEditPuttingBack;
    plat::SetDlgItemText(page, e.id, e.kept);
    --CheckedEditPuttingBack;
  }
}

bool HandleCheckedEdit(plat::Hwnd page, std::span<CheckedEdit> edits, int32_t id, uint32_t code) {
  CheckedEdit* e = Find(edits, id);
  if (e == nullptr) return false;
  if (CheckedEditPuttingBack > 0) return true;
  const std::string text = plat::GetDlgItemText(page, id);
  const std::string fault = DriverTextFault(*e->range, text);
  if (code == plat::Notification::KillFocus) {
    if (fault.empty()) {
      e->kept = text;
      CopyFieldText(e->field(), kDriverParameterTextSize, text);
      return true;
    }
    plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    CopyFieldText(e->field(), kDriverParameterTextSize, e->kept);
    ++CheckedEditPuttingBack;
    plat::SetDlgItemText(page, id, e->kept);
    --CheckedEditPuttingBack;
    return true;
  }
  if (code == plat::Notification::EditChange && fault.empty())
    CopyFieldText(e->field(), kDriverParameterTextSize, text);
  return true;
}

bool CheckedEditsAccepted(plat::Hwnd page, std::span<const CheckedEdit> edits) {
  for (const CheckedEdit& e : edits) {
    const std::string fault =
        DriverTextFault(*e.range, FieldText(e.field(), kDriverParameterTextSize));
    if (fault.empty()) continue;
    plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
    return false;
  }
  return true;
}

}  // namespace kv
