// A whole file's bytes in one read, for tests that compare files byte for
// byte (reading them a character at a time through stream iterators costs
// seconds per megabyte in an unoptimised, sanitised test program).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace plat::testing {

// The file's bytes, or nothing when it cannot be opened.
template <class Byte = std::uint8_t>
std::vector<Byte> FileBytes(const std::string& path) {
  static_assert(sizeof(Byte) == 1);
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<Byte> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace plat::testing
