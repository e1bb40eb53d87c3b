// One run of a schematic template reader (filters ".FLT", crossovers ".CRS") for the template
// targets: the file written from the input, the editor mode set from its answer bits, the
// template read, and the paste buffer, the schematic counts and the driver slot texts checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness.h"

namespace kv::fuzz {

// Copies `n` bytes of `v` into the image at `at`.
void PutBytes(std::vector<uint8_t>& image, size_t at, const void* v, size_t n);

// Adds what a template reader may change: the paste buffer, the driver slots and the
// element, wire and node counts.
void AddTemplateRegions(Regions& regions);

struct TemplateSession {
  const char* file_name = nullptr;  // written into the working folder
  int32_t (*read)(const char* name) = nullptr;
  int32_t rows = 0;  // the template's rows: bound of the paste counts
  // What a loaded template must not put into the paste values; empty when they are sound.
  std::string (*check_values)() = nullptr;
};

// Runs one input through the session's reader over the base `image` and the target's
// `regions` (baseline taken). A refused file must leave the regions as they were; a loaded one
// must pass `check_values` and keep its paste counts within the rows. The regions are put
// back afterwards. Returns what went wrong, or empty.
std::string RunTemplateSession(const TemplateSession& session, const uint8_t* data, size_t size,
                               const std::vector<uint8_t>& image, Regions& regions);

}  // namespace kv::fuzz
