// The group editor "EditGroupComponent": one row per value of the selected group, the current
// value in a label (ids 20000 + row) and three columns of replacement values in edits (ids
// 20100 + row, 20200 + row, 20300 + row), with an Import and a Use button per column.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kGroupEditRows = 12;
constexpr int32_t kGroupEditColumns = 3;
constexpr int32_t kGroupCurrentCaption = 101;
constexpr int32_t kGroupImportedCaption = 102;
constexpr int32_t kGroupCurrentValue = 20000;  // + row
constexpr int32_t kGroupColumnEdit = 20100;    // + 100 x column (0..2) + row
constexpr int32_t kGroupImport = 20400;        // + column
constexpr int32_t kGroupRestore = 20410;
constexpr int32_t kGroupUse = 20411;  // + column
constexpr int32_t kGroupExit = 1;

constexpr int32_t GroupColumnEditId(int32_t column, int32_t row) {
  return kGroupColumnEdit + 100 * column + row;
}

const plat::DialogTemplate& EditGroupComponentTemplate();

}  // namespace kv
