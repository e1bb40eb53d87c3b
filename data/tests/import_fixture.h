// Helpers of the import tests: a defaulted driver record on the heap, fixture files in a
// fresh folder, texts as spans, and grid frequencies printed so that they read back
// exactly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "records/driver_record.h"

namespace kv::testing {

inline std::unique_ptr<DriverRecord> DefaultDriver() {
  auto record = std::make_unique<DriverRecord>();
  std::memset(record.get(), 0, sizeof(DriverRecord));
  int32_t state = 0;
  SetDefaultDriverRecord(*record, DriverDefaultSources{}, state);
  return record;
}

inline std::span<const char> Span(const std::string& text) {
  return std::span<const char>(text.data(), text.size());
}

// A float printed with every digit needed to read back as the same value in double.
inline std::string Exact(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", double(value));
  return text;
}

inline bool SameBytes(const DriverRecord& a, const DriverRecord& b) {
  return std::memcmp(&a, &b, sizeof(DriverRecord)) == 0;
}

// A fresh folder for fixture files, removed again at the end.
class FixtureFolder {
 public:
  FixtureFolder() {
    char pattern[] = "/tmp/kv_import_XXXXXX";
    if (::mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~FixtureFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return file;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kv::testing
