#include "room/screens/room_control_frame.h"

#include <algorithm>

namespace kv {

void GrowFrameToHoldTabs(plat::Hwnd container, plat::Hwnd tabs) {
  // A move below resizes the client again, at once or once the desktop has framed the window
  // (which may take a frame other than the one guessed off the client): the resizes during the
  // move are answered by the next pass, the later ones by a call of their own.
  static bool growing = false;
  if (growing || container == nullptr || tabs == nullptr || !plat::IsWindow(container) ||
      !plat::IsWindow(tabs))
    return;
  growing = true;
  for (int32_t pass = 0; pass < 3 && plat::IsWindow(container); ++pass) {
    const plat::Rect client = plat::GetClientRect(container);
    const plat::Rect control = plat::GetWindowRect(tabs);  // in the container's client
    const int32_t wider = std::max(0, control.right + 1 - client.Width());
    const int32_t taller = std::max(0, control.bottom + 1 - client.Height());
    if (wider == 0 && taller == 0) break;
    const plat::Rect outer = plat::GetWindowRect(container);
    const plat::Rect room = plat::VisibleArea(container);
    int32_t width = outer.Width() + wider, height = outer.Height() + taller;
    if (room.Width() > 0) width = std::min(width, std::max(outer.Width(), room.Width()));
    if (room.Height() > 0) height = std::min(height, std::max(outer.Height(), room.Height()));
    if (width == outer.Width() && height == outer.Height()) break;
    plat::MoveWindow(container, outer.left, outer.top, width, height);
  }
  growing = false;
}

}  // namespace kv
