// Checks for tests of memory blocks: whether their bytes read zero, and whether
// the address sanitiser guards a byte, so that a program running off a block's
// ends or using it after release is caught.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace plat::testing {

// How many of the `bytes` bytes at p are not zero.
inline std::size_t NonZeroBytes(const void* p, std::size_t bytes) {
  const auto* b = static_cast<const unsigned char*>(p);
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes; ++i) count += b[i] != 0;
  return count;
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Whether the address sanitiser would report a load of the byte at p (never without it).
inline bool Poisoned(const void* p) {
#if defined(__SANITIZE_ADDRESS__)
  return __asan_address_is_poisoned(p) != 0;
#else
  (void)p;
  return false;
#endif
}

}  // namespace plat::testing
