// The template of the DAAS converter "ImportDaasBox" (165 x 163 dialog units, Times New
// Roman 10): file statistics, one button per curve, the correction factors and the
// Thiele-Small import; the ids are those of the column converters.
#pragma once

#include "platform/dialog.h"
#include "resources/dialog_import_column.h"

namespace kv {

const plat::DialogTemplate& ImportDaasTemplate();

}  // namespace kv
