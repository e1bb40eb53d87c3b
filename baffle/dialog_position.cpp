#include "baffle/dialog_position.h"

#include "platform/window_placement.h"
#include "store/global_store.h"

namespace kv {

void RememberDialogPosition(int32_t geometryEntry, plat::LParam lParam) {
  const plat::Point corner = plat::MovedOuterCorner(lParam);
  int32_t x = corner.x;
  int32_t y = corner.y;
  if (x > UsableWidth || x < 0) x = 0;
  if (y > UsableHeight || y < 0) y = 0;
  WindowGeometryTable[geometryEntry].x = x;
  WindowGeometryTable[geometryEntry].y = y;
}

}  // namespace kv
