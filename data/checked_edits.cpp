// The one check of the data pages' number edits: typed, left and before use.
#include "data/checked_edits.h"

#include "platform/controls.h"
#include "records/record_text.h"
#include "shell/kept_edit_texts.h"

namespace kv {

namespace {

CheckedEdit* Find(std::span<CheckedEdit> edits, int32_t id) {
  for (CheckedEdit& e : edits)
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace

void FillCheckedEdits(plat::Hwnd page, std::span<CheckedEdit> edits) {
  for (CheckedEdit& e : edits) {
    e.kept = std::string(FieldText(e.field(), kDriverParameterTextSize));
    PutBackEditText(page, e.id, e.kept);
  }
}

bool HandleCheckedEdit(plat::Hwnd page, std::span<CheckedEdit> edits, int32_t id, uint32_t code) {
  CheckedEdit* e = Find(edits, id);
  if (e == nullptr) return false;
  // The page's own writes (its fill, a put-back) leave the record's bytes as they are.
  if (PuttingBackEditText()) return true;
  const EditTextCheck check = WithinField(e->range->name, e->most, [e](const std::string& text) {
    return DriverTextFault(*e->range, text);
  });
  if (code == plat::Notification::KillFocus) {
    // Accepted, the text is the kept one; refused, the kept one comes back into the record.
    RefuseEditText(page, id, check, e->kept);
    CopyFieldText(e->field(), kDriverParameterTextSize, e->kept);
    return true;
  }
  if (TakeEditText(page, id, code, check))
    CopyFieldText(e->field(), kDriverParameterTextSize, WholeEditText(page, id));
  else if (code == plat::Notification::EditChange && WholeEditText(page, id).size() > e->most)
    CopyFieldText(e->field(), kDriverParameterTextSize, e->kept);  // never a part of it
  return true;
}

bool CheckedEditsAccepted(plat::Hwnd page, std::span<const CheckedEdit> edits) {
  for (const CheckedEdit& e : edits) {
    const std::string fault =
        DriverTextFault(*e.range, FieldText(e.field(), kDriverParameterTextSize));
    if (fault.empty()) continue;
    ShowEditRefusal(page, fault);
    return false;
  }
  return true;
}

}  // namespace kv
