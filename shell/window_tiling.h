// Tiling the windows a control serves side by side in the room the frame has beside the control,
// for a page that opens more windows than the screen holds at their own sizes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/types.h"

namespace kv {

// Each window keeps at least this share (in tenths) of its width and of its height; a layout
// that would make one smaller is not taken.
inline constexpr int32_t kLeastKeptTenths = 6;

// Windows of the sizes given laid out in a room, none over another.
struct TiledLayout {
  bool found = false;             // false: no layout keeps each window kLeastKeptTenths of it
  std::vector<plat::Rect> rects;  // one per size, in the room's coordinates
  int64_t keptArea = 0;           // the area the windows keep together
};

// The windows of `sizes` (x width, y height) inside `room`, none over another and none made
// larger: in columns (each a stack of windows one under another) or in rows (each windows side
// by side). Every way of sharing the windows out into columns, and into rows, is weighed: a
// column's stack must fit the room's height as the windows are, and where the columns together
// are wider than the room the widest are narrowed to one width, so that they fit (rows the same
// way across). Of those that keep each window kLeastKeptTenths of its sides, the one that keeps
// the most of the windows' area together; at their sizes where the room holds them so.
TiledLayout TileInRoom(const std::vector<plat::Point>& sizes, const plat::Rect& room);

// The open child windows of `childIds` (all served by the open control `controlId`), when any
// of them covers another or the control, or leaves the frame's client area on the screen: laid
// out by TileInRoom in the largest room of the frame's client area beside the control (left of,
// right of, above or below it) that keeps the most of them. Nothing moves when they stand clear
// already or no room holds them. A window made smaller keeps its own size remembered: it opens
// at it again, and ReturnToRememberedSize gives it back while it stays open.
void TileServedWindows(int32_t controlId, std::initializer_list<int32_t> childIds);

// The open child window `childId` back at the size its geometry entry remembers, its top-left
// corner where it is (as far as the frame's client area allows); nothing when it has that size.
void ReturnToRememberedSize(int32_t childId);

}  // namespace kv
