// The templates of the modal dialogs "ProjectNotes" ("Enter Project Notes") and "DriverNotes"
// ("Enter Driver Notes"): one bordered multi-line edit with a vertical scroll bar and "Done".
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kNotesEdit = 1801;
constexpr int32_t kNotesDoneButton = 1;

const plat::DialogTemplate& ProjectNotesTemplate();
const plat::DialogTemplate& DriverNotesTemplate();

}  // namespace kv
