// A whole file's bytes in one read, for tests that compare files byte for
// byte (reading them a character at a time through stream iterators costs
// seconds per megabyte in an unoptimised, sanitised test program); and the
// bytes of a record where it lies, for tests that check a record unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The bytes of an object where they lie. Converted to a vector, they are a
// copy to keep; compared with a kept copy, they are compared in place. A
// check that a record of megabytes is unchanged then copies nothing: in a
// sanitised test program each copy of that size is fresh pages, faulted in
// one by one. Keep the copy, never the view: it reads the object as it is
// when compared.
class BytesView {
 public:
  BytesView(const void* data, std::size_t size)
      : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  template <class T>
  explicit BytesView(const T& object) : BytesView(&object, sizeof(T)) {}
  BytesView(const BytesView&) = delete;
  BytesView& operator=(const BytesView&) = delete;

  operator std::vector<std::uint8_t>() const { return {data_, data_ + size_}; }
  std::vector<std::uint8_t> Copy() const { return *this; }
  std::size_t size() const { return size_; }

  friend bool operator==(const BytesView& now, const std::vector<std::uint8_t>& kept) {
    return now.size_ == kept.size() && (now.size_ == 0 || std::memcmp(now.data_, kept.data(), now.size_) == 0);
  }
  friend bool operator==(const BytesView& a, const BytesView& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace plat::testing
