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

// A zero-filled block of `bytes` for values that hold no pointers (samples,
// spectra, tables of numbers), or null. It comes straight from the system
// and is never handed back. The leak checker does not scan it: a pointer
// kept in it would not count, and hundreds of megabytes of samples are no
// longer read through, page by page, at every exit. The page before the
// block and the rest of the page after it (at least one whole page) are
// poisoned for the address sanitiser, so running off either end is caught.
// ZeroBlock clears it for reuse.
void* MapPlainBlock(std::size_t bytes);

// Marks `bytes` at `block` as not to be touched (a kept block, a guard) for
// the address sanitiser, which then reports any load or store there; and
// clears the mark. Without the sanitiser both do nothing.
void PoisonBlock(const void* block, std::size_t bytes);
void UnpoisonBlock(const void* block, std::size_t bytes);

}  // namespace plat
