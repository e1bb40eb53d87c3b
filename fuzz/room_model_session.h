// One run of a room model file reader ("Open FEM File", "Open DEL File") for the FEM and DEL
// targets. Both share one set-up: the base images written by the program's own writers from the
// start-up records, from a meshed model and from one whose room modes were solved, and one
// baseline of everything a reader may change (both records, the rows of the finite-element
// matrices the loaders fill, buffer 0 of both response stores, the element size and the DEL
// mesher's tables).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "platform/window.h"

namespace kv::fuzz {

struct RoomModelSession {
  Regions regions;
  std::vector<uint8_t> femImages[3];  // start-up, meshed, modes solved
  std::vector<uint8_t> delImages[3];
};

// Made once per process, after StartProgramStores.
RoomModelSession& RoomModelFiles();

struct RoomModelReader {
  const char* file_name;  // written into the working folder
  int32_t (*read)(plat::Hwnd owner, const char* path);
  const std::vector<uint8_t>* images;  // three base images
  // What a loaded model holds that it must not (a value that is not finite, a table entry
  // beyond the model); empty when it is sound.
  std::string (*check_loaded)();
};

// Runs one input through `reader` over the base image its first byte picks. A refused file must
// leave every region as it was; a loaded one must pass `check_loaded`. The regions are put back
// afterwards. Returns what went wrong, or empty.
std::string RunRoomModelReader(const RoomModelReader& reader, const uint8_t* data, size_t size);

// The checks of a loaded FEM and DEL model.
std::string FemModelLoadFault();
std::string DelModelLoadFault();

// The targets' runs: the stores started, then one input through "Open FEM File" or "Open DEL
// File" over the FEM or DEL base images.
std::string RunFemFileInput(const uint8_t* data, size_t size);
std::string RunDelFileInput(const uint8_t* data, size_t size);

}  // namespace kv::fuzz
