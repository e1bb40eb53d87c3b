// Page "EnterBranches" (tab "Branches" of the crossover plot control): an empty page of its
// template's size until the crossover plots is built; its procedure handles nothing yet.
// Header-only until the page is built.
#pragma once

#include "platform/window.h"

namespace kv {

inline plat::LResult EnterBranches(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

}  // namespace kv
