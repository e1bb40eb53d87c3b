// Start-up defaults of the room models with the frequency range codes the
// shell holds: the room store itself knows nothing of the shell's globals.
#include "records/room_store.h"
#include "store/preferences.h"

namespace kv {

int32_t InitRoomModelDefaults() {
  return InitRoomModelDefaults(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
}

}  // namespace kv
