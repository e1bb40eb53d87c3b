// Do-nothing room view painter and floor-plan handlers.
#include "room/room_view_painter.h"

namespace kv {

void PaintPendingRoomView(plat::Hwnd, plat::Dc&) {}
void EditFloorPlan(plat::Message, plat::LParam) {}

}  // namespace kv
