// Do-nothing painter of the room views not built yet.
#include "room/room_view_painter.h"

namespace kv {

void PaintPendingRoomView(plat::Hwnd, plat::Dc&) {}

}  // namespace kv
