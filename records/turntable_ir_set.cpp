/*
 * Clears a caller-owned record in place, then sets the two non-zero header words, which a later
 * memset would erase.
 */
#include "records/turntable_ir_set.h"

#include <cstring>

namespace kv {

void SetDefaultTurntableIrSet(TurntableIrSetRecord& set) {
  std::memset(&set, 0, sizeof set);
  set.header.mlsLengthIndex = 2;
  set.header.horizontalPlane = 1;
}

}  // namespace kv
