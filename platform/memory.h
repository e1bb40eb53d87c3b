// Clearing large blocks that the program keeps for reuse.
#pragma once

#include <cstddef>

namespace plat {

// Sets the `bytes` bytes at `block` (memory from malloc) to zero. Pages the
// process holds in memory are cleared in place; whole pages it does not hold
// are handed back to the system, which gives them zero-filled when they are
// next touched. A large block that was mostly untouched costs next to nothing
// to clear, and one that was used is cleared without faulting in fresh pages.
void ZeroBlock(void* block, std::size_t bytes);

}  // namespace plat
