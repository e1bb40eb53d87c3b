// The value a scroll bar's notification leaves: the steps every slider of the program
// shares.
#pragma once

#include <cstdint>

namespace kv {

// The value after a scroll bar's notification `code`: line -1/+1, page -10/+10, the thumb's
// `position`, the ends low and high; then held in low..high.
int32_t ScrolledValue(uint32_t code, int32_t position, int32_t value, int32_t low, int32_t high);

}  // namespace kv
