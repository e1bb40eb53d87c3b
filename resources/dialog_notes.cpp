// The two notes templates: 270 x 105 dialog units at 141, 57.
#include "resources/dialog_notes.h"

#include <array>

namespace kv {

namespace dialog_notes {

using plat::ControlDef;
using plat::ControlKind;

// Both notes dialogs use this one array, so an edit here changes both, and the control ids do not
// tell which dialog is open. The edit ends at y 88, above the button at 92.
constexpr std::array<ControlDef, 2> kControls{{
    {ControlKind::Edit, kNotesEdit, "", 2, 1, 266, 87,
     plat::kCtlMultiline | plat::kCtlVScroll | plat::kCtlBorder},
    {ControlKind::Button, kNotesDoneButton, "Done", 236, 92, 30, 10},
}};

}  // namespace dialog_notes

// Built once on the first call; the reference stays valid afterwards.
const plat::DialogTemplate& ProjectNotesTemplate() {
  static const plat::DialogTemplate kTemplate{
      "ProjectNotes",    "Enter Project Notes",  141, 57, 270, 105, "", 8,
      plat::kDlgSysMenu, dialog_notes::kControls};
  return kTemplate;
}

// Differs from ProjectNotesTemplate only in name and title, so size changes belong in both.
const plat::DialogTemplate& DriverNotesTemplate() {
  static const plat::DialogTemplate kTemplate{
      "DriverNotes",     "Enter Driver Notes",   141, 57, 270, 105, "", 8,
      plat::kDlgSysMenu, dialog_notes::kControls};
  return kTemplate;
}

}  // namespace kv
