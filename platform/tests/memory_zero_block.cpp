// Clearing a kept block: every byte of the block reads zero afterwards,
// whether its pages were written, never touched or handed back, and not one
// byte beside it changes.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/memory.h"
#include "platform/testing/memory_checks.h"

namespace {

struct ZeroBlockCase {
  const char* name;
  std::size_t offset;  // from a page boundary
  std::size_t pages;   // the block's length in pages, plus `extra` bytes
  std::size_t extra;
  int touchEvery;      // write every n-th page of the block before clearing (0: all)
};

class ZeroBlockTest : public ::testing::TestWithParam<ZeroBlockCase> {};

TEST_P(ZeroBlockTest, EveryByteOfTheBlockAndNoneBesideItIsCleared) {
  const ZeroBlockCase& c = GetParam();
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = c.pages * page + c.extra;
  // A private anonymous mapping with a guard page each side, as the
  // allocator's large blocks are.
  const std::size_t mapped = bytes + c.offset + 2 * page + page;
  auto* area = static_cast<unsigned char*>(
      mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(area, MAP_FAILED);
  std::memset(area, 0x5A, mapped);
  unsigned char* block = area + page + c.offset;
  std::memset(block, 0xAB, bytes);
  if (c.touchEvery > 1) {
    // Hand back the untouched pages first, so some of the block is not held.
    const auto first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    for (std::uintptr_t p = first, i = 0; p < last; p += page, ++i) {
      if (i % static_cast<std::uintptr_t>(c.touchEvery) != 0) {
        ASSERT_EQ(madvise(reinterpret_cast<void*>(p), page, MADV_DONTNEED), 0);
      }
    }
  }

  plat::ZeroBlock(block, bytes);

  EXPECT_EQ(plat::testing::NonZeroBytes(block, bytes), 0u);
  std::size_t changedBeside = 0;
  for (unsigned char* p = area; p < block; ++p) changedBeside += *p != 0x5A;
  for (unsigned char* p = block + bytes; p < area + mapped; ++p) changedBeside += *p != 0x5A;
  EXPECT_EQ(changedBeside, 0u);
  munmap(area, mapped);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ZeroBlockTest,
    ::testing::Values(ZeroBlockCase{"SmallerThanAPage", 100, 0, 1000, 0},
                      ZeroBlockCase{"WithinTwoPages", 3000, 0, 2000, 0},
                      ZeroBlockCase{"AlignedAllHeld", 0, 64, 0, 0},
                      ZeroBlockCase{"UnalignedAllHeld", 16, 64, 123, 0},
                      ZeroBlockCase{"UnalignedSomeHandedBack", 48, 64, 77, 3},
                      ZeroBlockCase{"AlignedMostlyHandedBack", 0, 64, 0, 16}),
    [](const ::testing::TestParamInfo<ZeroBlockCase>& info) { return info.param.name; });

}  // namespace

namespace memory_plain_block {

using plat::testing::kAddressSanitizer;
using plat::testing::NonZeroBytes;
using plat::testing::Poisoned;

// A plain block reads zero and takes writes over its whole length; under the
// address sanitiser the byte before it and every byte from its end to the
// end of the next page are poisoned, so running off either end is caught.
TEST(MapPlainBlock, ZeroFilledWritableAndGuardedAtBothEnds) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (const std::size_t bytes : {std::size_t{1}, page - 3, page, 3 * page + 5, 64 * page}) {
    auto* block = static_cast<unsigned char*>(plat::MapPlainBlock(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % page, 0u) << bytes;
    EXPECT_EQ(NonZeroBytes(block, bytes), 0u) << bytes;
    std::memset(block, 0xC3, bytes);
    EXPECT_EQ(block[bytes - 1], 0xC3) << bytes;
    EXPECT_FALSE(Poisoned(block)) << bytes;
    EXPECT_FALSE(Poisoned(block + bytes - 1)) << bytes;
    if (kAddressSanitizer) {
      EXPECT_TRUE(Poisoned(block - 1)) << bytes;
      EXPECT_TRUE(Poisoned(block - page)) << bytes;
      EXPECT_TRUE(Poisoned(block + bytes)) << bytes;
      const std::size_t end = (bytes + page - 1) / page * page + page;  // the guard page's end
      EXPECT_TRUE(Poisoned(block + end - 1)) << bytes;
    }
    plat::ZeroBlock(block, bytes);
    EXPECT_EQ(block[0], 0) << bytes;
    EXPECT_EQ(block[bytes - 1], 0) << bytes;
  }
}

}  // namespace memory_plain_block
