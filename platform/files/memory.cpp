/*
 * Clears blocks by splitting them into partial pages at the edges and whole pages between, and
 * maps new blocks that lie between guard areas. Whole pages are sorted by mincore into runs to
 * clear or drop; plain memset takes over when a system call fails. MapPlainBlock marks its guards
 * through PoisonBlock.
 */
#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace plat {

void ZeroBlock(void* block, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t end = begin + bytes;
  // With 4096-byte pages, 0x3000 bytes at 0x1010 give first 0x2000 and last 0x4000: 0xFF0 bytes of
  // head, two whole pages, 0x10 bytes of tail.
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);  // whole pages only
  const std::uintptr_t last = end & ~(page - 1);
  // Without a whole page inside, first can lie past the block's end, so the edge clearing below
  // would overrun it.
  if (page == 0 || first >= last) {
    std::memset(block, 0, bytes);
    return;
  }
  std::memset(block, 0, first - begin);
  std::memset(reinterpret_cast<void*>(last), 0, end - last);
  const std::size_t pages = (last - first) / page;
  std::vector<unsigned char> resident(pages);
  if (mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0) {
    std::memset(reinterpret_cast<void*>(first), 0, last - first);
    return;
  }
  // Runs of pages alike: resident ones cleared, the others dropped (a page
  // out on swap is dropped too, so nothing old comes back from it).
  for (std::size_t i = 0; i < pages;) {
    const bool held = resident[i] & 1;
    std::size_t j = i + 1;
    while (j < pages && static_cast<bool>(resident[j] & 1) == held) ++j;
    auto* run = reinterpret_cast<char*>(first + i * page);
    const std::size_t runBytes = (j - i) * page;
    if (held || madvise(run, runBytes, MADV_DONTNEED) != 0) std::memset(run, 0, runBytes);
    i = j;
  }
}

void* MapPlainBlock(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (page == 0 || bytes > SIZE_MAX - 3 * page) return nullptr;
  const std::size_t body = (bytes + page - 1) / page * page;
  const std::size_t total = page + body + page;
  void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  char* block = static_cast<char*>(mapping) + page;
  PoisonBlock(mapping, page);
  // For 5000 bytes and 4096-byte pages, total is 16384 and this poisons 7288 bytes: 3192 left in
  // the last page plus the guard page.
  PoisonBlock(block + bytes, total - page - bytes);
  return block;
}

void PoisonBlock(const void* block, std::size_t bytes) {
  ASAN_POISON_MEMORY_REGION(block, bytes);
}

void UnpoisonBlock(const void* block, std::size_t bytes) {
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
}

}  // namespace plat
