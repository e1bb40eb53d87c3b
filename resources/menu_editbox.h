// The main menu "EditBox": eleven popups with every item text and command id,
// in menu order, separators included. The frame loads it as its menu bar.
#pragma once

#include <cstdint>

#include "platform/menu.h"

namespace kv {

constexpr int32_t kEditBoxPopupCount = 11;
constexpr int32_t kFileMenuIndex = 0;             // "File"; the window list goes here
constexpr int32_t kCrossoverDesignMenuIndex = 4;  // "Crossover Design"

// The whole menu bar, named "EditBox".
const plat::MenuDef& EditBoxMenu();

}  // namespace kv
