// One run of a converter dialog for the import targets: the file written, the column
// settings and the typed corrections set, a button pressed, and the driver record compared
// with its baseline after a refusal (the correction texts and column words, which Cancel and
// every curve import store, excepted).
#pragma once

#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "platform/window.h"

namespace kv::fuzz {

struct ImportSession {
  int32_t (*open)(plat::Hwnd owner, const char* path) = nullptr;  // the converter's opener
  int32_t button = 0;
  int32_t include_bits = 0;  // include columns 1..5
  std::string erase_lines;   // typed into the edits
  std::string total_columns;
  std::string efficiency, delay, scale;
  std::string file_name;
  std::span<const uint8_t> file;
};

// Runs the session; returns what went wrong, or empty. A dialog result of 0 (nothing
// imported) must leave the record as it was.
std::string RunImportSession(const ImportSession& session);

}  // namespace kv::fuzz
