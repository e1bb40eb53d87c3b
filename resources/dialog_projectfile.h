// The template of the modal dialog "ProjectFile" ("Enter Driver FileNames"): the five driver
// paths of a project slot, each with its label, edit and "Browse" button, and "Load" and
// "Cancel".
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// Control ids, per driver kind woofer .. super tweeter.
constexpr int32_t kProjectFileLabelIds[5] = {10, 20, 30, 40, 50};
constexpr int32_t kProjectFileEditIds[5] = {1050, 1051, 1052, 1053, 1054};
constexpr int32_t kProjectFileBrowseIds[5] = {1055, 1056, 1057, 1058, 1059};
constexpr int32_t kProjectFileLoadId = 1;  // the default button
constexpr int32_t kProjectFileCancelId = 2;

const plat::DialogTemplate& ProjectFileTemplate();

}  // namespace kv
