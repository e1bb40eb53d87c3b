#include "shell/scroll_steps.h"

#include <algorithm>

#include "platform/window.h"

namespace kv {

int32_t ScrolledValue(uint32_t code, int32_t position, int32_t value, int32_t low, int32_t high) {
  switch (code) {
    case plat::kScrollLineUp:
      value -= 1;
      break;
    case plat::kScrollLineDown:
      value += 1;
      break;
    case plat::kScrollPageUp:
      value -= 10;
      break;
    case plat::kScrollPageDown:
      value += 10;
      break;
    case plat::kScrollThumbPosition:
    case plat::kScrollThumbTrack:
      value = position;
      break;
    case plat::kScrollTop:
      value = low;
      break;
    case plat::kScrollBottom:
      value = high;
      break;
    default:
      break;
  }
  return std::clamp(value, low, high);
}

}  // namespace kv
