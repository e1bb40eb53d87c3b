// What a command that replaces or clears the schematic as a whole keeps of the drawing it
// replaces: the schematic with its trace slots and origin, the drawing a file held, the paste
// buffer, the undo images and depth. Declared before the first change, it lets the command put
// everything back when it is cancelled after it cleared, and, when the command ends with the
// schematic replaced, leaves the replaced drawing as the newest undo image so that the palette's
// Undo brings it back.
#pragma once

#include <cstdint>
#include <memory>

#include "records/circuit_image.h"

namespace kv {

class CadReplacement {
 public:
  CadReplacement();
  ~CadReplacement();
  CadReplacement(const CadReplacement&) = delete;
  CadReplacement& operator=(const CadReplacement&) = delete;

  // True once the schematic was cleared or replaced as a whole since the construction.
  bool Replaced() const;
  // Everything kept put back, as before the command; the replacement is then forgotten (the
  // end pushes nothing). Nothing happens when nothing was kept (the tables do not exist).
  void PutBack();

 private:
  struct Kept;
  std::unique_ptr<Kept> kept_;
  uint64_t replaced_count_ = 0;
  bool done_ = false;
};

}  // namespace kv
